// CNotices: what a player started from the desktop menu would never see on standard error, shown
// in the game for a few seconds at the bottom of the screen: where F12 saved its picture, a
// settings or progress line ignored, no sound device. Whoever reports it still prints it; posting
// here only shows it too.
//
// A notice lasts kShownFrames drawn frames (about four seconds), its last kFadeFrames fading out;
// at most kMaxShown stand at once, the oldest giving way. Counted in drawn frames, not in time,
// so a replay shows the same notices in the same frames. One instance, main thread only; the
// scenes draw it last in every frame, over everything, through DrawOverlay of the CDirectX.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class CScreenText;

class CNotices {
public:
    static constexpr int kShownFrames = 240;
    static constexpr int kFadeFrames = 40;
    static constexpr size_t kMaxShown = 4;

    static CNotices& Instance();

    // Text in the player's language; a long line is cut to what the screen holds when drawn.
    void Post(std::string text);
    // Draws the notices standing and ages each by one frame.
    void Draw(CScreenText* screen);
    void Clear() { shown_.clear(); }

    struct Notice {
        std::string text;
        int framesLeft = 0;
    };
    const std::deque<Notice>& Shown() const { return shown_; }

private:
    std::deque<Notice> shown_;
};
