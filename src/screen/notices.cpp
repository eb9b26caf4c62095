/*
 * Keeps a short queue of messages and draws them as boxes stacked upwards from the bottom left,
 * fading at the end. Post adds one with a full count of frames; Draw also does the counting down,
 * so it has to run once a frame.
 */
#include "screen/notices.h"

#include <algorithm>
#include <cstdint>

#include "resource/font.h"
#include "screen/screen_text.h"

namespace {

constexpr float kTextHeight = 16;
constexpr float kLeft = 12, kBottom = 468, kPadding = 5, kGap = 4;
// 606: with its padding a box is at most 616 wide and ends at x = 628.
constexpr float kMaxWidth = 616 - 2 * kPadding;

// The text cut at a whole character so that it, and "...", fit kMaxWidth.
std::string Fitted(const std::string& text, const CScreenText& screen) {
    if (screen.TextWidth(text, kTextHeight) <= kMaxWidth) return text;
    std::string cut;
    size_t at = 0;
    while (at < text.size()) {
        size_t next = at;
        NextCodePoint(text, &next);
        // at moves on only while the text and the dots still fit; if not even one character does,
        // the dots stand alone.
        if (screen.TextWidth(text.substr(0, next) + "...", kTextHeight) > kMaxWidth) break;
        at = next;
    }
    return text.substr(0, at) + "...";
}

}  // namespace

CNotices& CNotices::Instance() {
    static CNotices notices;
    return notices;
}

void CNotices::Post(std::string text) {
    if (text.empty()) return;
    if (shown_.size() == kMaxShown) shown_.pop_front();
    shown_.push_back({std::move(text), kShownFrames});
}

void CNotices::Draw(CScreenText* screen) {
    if (shown_.empty()) return;
    if (screen) {
        const float line = std::max(kTextHeight, screen->LineHeight(kTextHeight));
        float y = kBottom;
        // The newest at the bottom, the older ones above it.
        for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
            // Stays 1 until kFadeFrames are left; at half of them it is 0.5, giving alpha 85 for
            // the box and 127 for the text.
            const float fade = float(std::min(it->framesLeft, kFadeFrames)) / float(kFadeFrames);
            const std::string text = Fitted(it->text, *screen);
            const float w = screen->TextWidth(text, kTextHeight) + 2 * kPadding;
            const float h = line + 2 * kPadding;
            y -= h;
            screen->Box(kLeft, y, w, h, (uint32_t(170 * fade) << 24) | 0x0A0C18);
            screen->Text(kLeft + kPadding, y + kPadding, text, (uint32_t(255 * fade) << 24) | 0xF0E8D0, kTextHeight);
            y -= kGap;
        }
    }
    // Outside the screen test, so notices run out even when there is nothing to draw on.
    for (Notice& notice : shown_) --notice.framesLeft;
    std::erase_if(shown_, [](const Notice& n) { return n.framesLeft <= 0; });
}
