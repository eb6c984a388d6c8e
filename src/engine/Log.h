#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The game's one log: what a person running it may need to know (a library missing, a save that
// cannot be written, a sound that does not load, a script that failed). One line per message on the
// standard error, "<program>: <level>: <message>" (info without a level), so a line never runs into
// the next; the newest messages are also kept for tests and the driver to read. Secrets (the
// device id that is the key to the player's account, the server's keys and session) are never
// written: each is registered once known, and any message holding one shows "***" instead.
// Thread-safe.
class Log {
public:
    enum class Level { Info, Warning, Error };

    static void info(std::string_view message) { write(Level::Info, message); }
    static void warning(std::string_view message) { write(Level::Warning, message); }
    static void error(std::string_view message) { write(Level::Error, message); }
    static void write(Level level, std::string_view message);

    // A value no message may show; empty and very short values are ignored.
    static void secret(std::string_view value);

    // The name each printed line begins with (the program's own).
    static void setProgram(std::string name);

    // The newest messages as written (secrets masked, one line each, no program or level): when it
    // is full the older half goes. Enough for a test or a person to read what just happened; a
    // logger that writes every frame must not eat the phone's memory.
    static std::vector<std::string> lines();
    static void clear();
    static constexpr std::size_t kMaxLines = 256;
    // Whether messages are printed; they are kept either way.
    static void toStderr(bool on);
    static bool toStderr();

    // Longer messages are cut there: a hostile answer quoted in a message must not flood the log.
    static constexpr std::size_t kMaxMessage = 1000;

    static void reset();  // no lines, printing on; the program's name and the secrets stay
};

}  // namespace eng
