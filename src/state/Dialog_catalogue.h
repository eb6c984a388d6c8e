#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

class Main;

// Every dialog the game can ask for, by its title: the window resource, where it stands, and the texts
// and captions the hub writes into Main before it makes the window. A text left null in an entry is not
// touched, so it keeps whatever an earlier dialog left there (empty once that one has closed).
class Dialog_catalogue {
public:
    // Entries whose first text is worked out when they open rather than fixed.
    enum class Kind { Plain, RankUp, Morning, WelcomeBack, Survey };

    struct Entry {
        const char* title;
        const char* resource;
        eng::Vec3 pos;
        std::array<const char*, 5> text;  // text1..text5; null: left as it is
        const char* y;
        const char* n;  // null: left as it is
        Kind kind;
    };

    static const std::vector<Entry>& all();
    static const Entry* find(const std::string& title);

    // Writes the entry's texts and captions into Main's request texts. The survey takes its answer
    // texts from the hub that serves it.
    static void fill(const Entry& e, const Main& hub);

    // The class-up message for a class value: the highest row whose threshold the value exceeds, none
    // at or below the first one.
    static std::optional<std::string> rankUpText(int uclass);
    // The morning greeting of a login day: fixed texts on days 4 and 5, a drawn one on the others.
    static std::string morningText(int log);
    static std::string welcomeBackText();

    // One text of the list: every pass gives each text, in order, a 1-in-`odds` chance to replace the
    // choice so far; passes repeat until one of them has chosen.
    static std::string draw(const std::vector<const char*>& texts, int odds);

    static const std::vector<const char*>& morningTexts();
    static const std::vector<const char*>& welcomeBackTexts();
};
