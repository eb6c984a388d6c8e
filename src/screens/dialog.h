#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "state/DialogState.h"

namespace eng {
class Object;
class TextInput;
}  // namespace eng

// A modal dialog window. At most one exists at a time; the hub creates it for a request and the
// window runs itself through `sta` (DialogState): it zooms open, shows the request texts, keeps the ranking up to
// date while open, and zooms shut once a button (or the back key, or a new request) sets state 3.
class dialog : public eng::Component, public DialogState {
public:
    // A label of the window and the box its text must stay inside (local units at full size).
    // Texts are broken into lines to fit the width and shrunk, when need be, to fit the height.
    struct Slot {
        eng::Object* o = nullptr;
        float w = 0, h = 0;  // 0: no limit
        float size = 40;     // the size the text is shown at when it fits
        bool block = false;  // lines lined up on the left, centred as a block on x
        float x = 0;
        explicit operator bool() const { return o != nullptr; }
    };

    Slot title, text1, text2, text3, text4, text5, y, n;
    Slot rank1, rank2, rank3, name1, name2, name3, name4, name5, score1, score2, score3, score4, score5, score6;
    int count = 0;  // frame counter of the ranking window's waiting animation
    eng::TextInput* inputFieldComponent = nullptr;

    void created() override;
    void step() override;

    // The window's zoom in percent: 100 is full size. Kept as whole numbers so ten steps of 10 land
    // exactly on 100.
    int ScaleX() const { return zoomX_; }
    int ScaleY() const { return zoomY_; }
    void ScaleX(int v);
    void ScaleY(int v);

    // Shows `text` in the slot, broken into lines and sized to fit its box (eng::TextLayout).
    static void show(const Slot& s, const std::string& text);

private:
    bool artReady();
    void fillAll();
    void fillLast();
    void ranking();
    bool half() const;
    void apply();

    int zoomX_ = 0, zoomY_ = 0;
};
