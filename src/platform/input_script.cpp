/*
 * Turns a text of timed input events into a list sorted by frame, plays such a list back as an
 * input, and writes what another input reports in the same text form. Parsing checks each line as
 * a whole and turns it into one InputEvent. Playback walks the list once: BeginFrame applies the
 * events that are due, and the queries then read the resulting state. The recorder works the other
 * way round, keeping a model of what a replay would show and writing a line only where the live
 * answer differs. BeginFrame has to come before a frame's queries, because it sets the frame
 * number that recorded lines carry.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/file_read.h"

namespace {

constexpr long long kMaxMotion = 100000;  // one mouse line's motion on each axis

// The one reader of every number in a line: at most one minus sign, then decimal digits or 0x and
// hex digits, nothing before, between or after, and the value within [lo, hi]. The digits are read
// as an unsigned magnitude, so no spelling of a number can overflow on the way in.
bool ParseWhole(std::string_view word, long long lo, long long hi, long long* out) {
    bool negative = false;
    if (!word.empty() && word.front() == '-') {
        negative = true;
        word.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short for this branch; it is read as decimal, stops at the x and is
    // refused below.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    // from_chars takes no sign for an unsigned type, but check the first digit anyway: "0x-5" and
    // "--5" are not numbers.
    if (word.empty() || !std::isxdigit(static_cast<unsigned char>(word.front()))) return false;
    uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
    // The whole word must be used up: "12a" stops at the a and fails, and a number too large for
    // 64 bits comes back as an error.
    if (ec != std::errc() || ptr != word.data() + word.size()) return false;
    // Both bounds lie well inside long long, so the magnitude is compared before it is negated.
    const uint64_t limit = negative ? uint64_t(lo < 0 ? -lo : 0) : uint64_t(hi < 0 ? 0 : hi);
    // This bounds only the end away from zero. With lo = -32768, "-32768" gives magnitude 32768
    // and passes; with lo = 1 any minus sign makes the limit 0, so "-5" fails.
    if (magnitude > limit) return false;
    const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // Catches what the magnitude test lets through on the side nearer zero, such as "0" where the
    // range starts at 1.
    if (value < lo || value > hi) return false;
    *out = value;
    return true;
}

// A word of the file, fit to quote in a message.
std::string Quoted(const std::string& word) { return "\"" + Printable(word, 40) + "\""; }

// A single letter or digit means that character's key, so "w" gives 0x57 and "5" gives 0x35; key
// code 5 has to be written "0x5" or "05". The result later indexes held_ and pressed_ in
// CInputScript, so the range check must stay.
bool ParseKey(const std::string& word, int* vk) {
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        *vk = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    long long value = 0;
    if (!ParseWhole(word, 1, 0xFE, &value)) return false;
    *vk = static_cast<int>(value);
    return true;
}

bool ParseDirection(const std::string& word, bool* down) {
    if (word == "down") *down = true;
    else if (word == "up") *down = false;
    else return false;
    return true;
}

// One line, its remark left off: false with the reason on a bad line, true with nothing for a blank.
bool ParseLine(std::string_view text, std::vector<InputEvent>* out, std::string* why) {
    // Without a '#', find returns npos and substr keeps the whole line.
    std::istringstream in(std::string(text.substr(0, text.find('#'))));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return true;

    InputEvent event;
    long long frame = 0;
    if (!ParseWhole(words[0], 1, static_cast<long long>(kMaxFrame), &frame)) {
        *why = "the frame number must be a whole number from 1 to " + std::to_string(kMaxFrame) + ", not " +
               Quoted(words[0]);
        return false;
    }
    event.frame = static_cast<uint64_t>(frame);
    const std::string& what = words.size() > 1 ? words[1] : std::string();
    // The key and button forms only fill in event.vk here and go on to the shared down/up check
    // after the chain; the other forms add their event and return inside their own branch. The
    // word counts in the conditions are what make words[2] and words[3] safe to read.
    if (what == "key" && words.size() == 4) {
        if (!ParseKey(words[2], &event.vk)) {
            *why = "unknown key " + Quoted(words[2]);
            return false;
        }
    } else if (what == "button" && words.size() == 4) {
        if (words[2] != "left") {
            *why = "only the left button is known";
            return false;
        }
        event.vk = VK_LBUTTON;
    } else if (what == "mouse" && words.size() == 4) {
        long long dx = 0, dy = 0;
        if (!ParseWhole(words[2], -kMaxMotion, kMaxMotion, &dx) || !ParseWhole(words[3], -kMaxMotion, kMaxMotion, &dy)) {
            *why = "mouse motion needs two whole numbers from -" + std::to_string(kMaxMotion) + " to " +
                   std::to_string(kMaxMotion) + ", not " + Quoted(words[2]) + " " + Quoted(words[3]);
            return false;
        }
        event.type = InputEvent::Type::Mouse;
        event.dx = static_cast<int>(dx);
        event.dy = static_cast<int>(dy);
        out->push_back(event);
        return true;
    } else if (what == "focus" && words.size() == 3) {
        if (words[2] != "lost" && words[2] != "gained") {
            *why = "expected focus lost or gained, found " + Quoted(words[2]);
            return false;
        }
        event.type = InputEvent::Type::Focus;
        // The down field also carries the two-way states: true for focus gained and for pad added.
        event.down = words[2] == "gained";
        out->push_back(event);
        return true;
    } else if (what == "pad" && words.size() == 3) {
        if (words[2] != "added" && words[2] != "removed") {
            *why = "expected pad added or removed, found " + Quoted(words[2]);
            return false;
        }
        event.type = InputEvent::Type::PadPlug;
        event.down = words[2] == "added";
        out->push_back(event);
        return true;
    } else if (what == "pad" && words.size() == 5 && words[2] == "button") {
        event.type = InputEvent::Type::PadButton;
        event.index = GamepadState::ButtonByName(words[3]);
        // An unknown name yields -1, which must not get through, since BeginFrame uses index
        // directly on the pad's arrays.
        if (event.index < 0) {
            *why = "unknown pad button " + Quoted(words[3]);
            return false;
        }
        if (!ParseDirection(words[4], &event.down)) {
            *why = "expected down or up, found " + Quoted(words[4]);
            return false;
        }
        out->push_back(event);
        return true;
    } else if (what == "pad" && words.size() == 5 && words[2] == "axis") {
        event.type = InputEvent::Type::PadAxis;
        event.index = GamepadState::AxisByName(words[3]);
        if (event.index < 0) {
            *why = "unknown pad axis " + Quoted(words[3]);
            return false;
        }
        long long value = 0;
        // Triggers rest at 0 and have no negative half, while sticks go down to -32768.
        bool trigger = event.index == GamepadState::LeftTrigger || event.index == GamepadState::RightTrigger;
        if (!ParseWhole(words[4], trigger ? 0 : -32768, 32767, &value)) {
            *why = std::string("a pad axis value is a whole number from ") + (trigger ? "0" : "-32768") +
                   " to 32767, not " + Quoted(words[4]);
            return false;
        }
        // An axis event carries its new position in dx; unlike mouse motion it replaces the old
        // value when played.
        event.dx = static_cast<int>(value);
        out->push_back(event);
        return true;
    } else {
        *why = "expected \"FRAME key VK down|up\", \"FRAME button left down|up\", \"FRAME mouse DX DY\", "
               "\"FRAME focus lost|gained\" or \"FRAME pad ...\"";
        return false;
    }
    if (!ParseDirection(words[3], &event.down)) {
        *why = "expected down or up, found " + Quoted(words[3]);
        return false;
    }
    out->push_back(event);
    return true;
}

// Any number of motions may fall into one frame: the cursor stops at the ends of its range.
int MovedCursor(int at, int by) {
    // Summed in long long, because adding two ints could overflow before the clamp gets to act.
    const long long moved = static_cast<long long>(at) + by;
    return static_cast<int>(std::clamp<long long>(moved, -kScriptCursorLimit, kScriptCursorLimit));
}

}  // namespace

// Events are appended to out, and the sort covers everything in it. On failure out keeps the
// events read before the bad line, unsorted, so callers should use it only when this returns true.
bool ParseInputScript(const std::string& text, const std::string& name, std::vector<InputEvent>* out,
                      std::string* error) {
    // The first bad line stops the reading: a replay that skipped it would play something else.
    bool good = true;
    ForEachTextLine(text, [&](std::string_view line, int number) {
        // Later lines are passed over, so error keeps the message of the first bad one.
        if (!good) return;
        std::string why;
        if (line.size() > kMaxTextLine) why = LineTooLong(line.size());
        if (why.empty() && ParseLine(line, out, &why)) return;
        good = false;
        *error = name + ":" + std::to_string(number) + ": " + why;
    });
    if (!good) return false;
    // Lines may stand in any frame order. The sort must be stable: "down" then "up" of one key in
    // the same frame, if swapped, would leave the key held.
    std::stable_sort(out->begin(), out->end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<InputEvent>* out, std::string* error) {
    std::string text;
    return ReadDataFile(path, &text, error) && ParseInputScript(text, path, out, error);
}

// The events must already be sorted by frame, as ParseInputScript leaves them: playback stops at
// the first one that lies in the future.
CInputScript::CInputScript(std::vector<InputEvent> events) : events_(std::move(events)) {}

void CInputScript::BeginFrame(uint64_t frame) {
    // Comparing with <= also applies events of frames that were skipped. The continue statements
    // below go on to the next event; only a Key event breaks out of the switch to reach the key
    // handling.
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const InputEvent& e = events_[next_];
        switch (e.type) {
            case InputEvent::Type::Mouse:
                cursorX_ = MovedCursor(cursorX_, e.dx);
                cursorY_ = MovedCursor(cursorY_, e.dy);
                continue;
            case InputEvent::Type::Focus:
                focused_ = e.down;
                continue;
            case InputEvent::Type::PadPlug:
                // Plugging in or out clears all buttons and axes, so nothing stays held across it.
                // The recorder's BeginFrame counts on this.
                pad_ = GamepadState();
                pad_.connected = e.down;
                continue;
            case InputEvent::Type::PadButton:
                // A button or axis event implies a connected pad, so a script needs no "pad added"
                // line first.
                pad_.connected = true;
                pad_.buttons[e.index] = e.down;
                continue;
            case InputEvent::Type::PadAxis:
                pad_.connected = true;
                pad_.axes[e.index] = e.dx;
                continue;
            case InputEvent::Type::Key: break;
        }
        held_[e.vk] = e.down;
        // Kept apart from held_ so that a key going down and up within one frame is still seen:
        // the next query returns 1, pressed but not held.
        if (e.down) pressed_[e.vk] = true;
        if (e.down && e.vk == VK_ESCAPE) endRequested_ = true;
    }
}

int16_t CInputScript::GetKeyState(int vk) {
    int16_t state = held_[vk] ? static_cast<int16_t>(0x8000) : 0;
    if (pressed_[vk]) state |= 1;
    // Asking uses up the pressed bit, so a second query returns only the held bit.
    pressed_[vk] = false;
    return state;
}

void CInputScript::GetCursorPos(int* x, int* y) {
    *x = cursorX_;
    *y = cursorY_;
}

void CInputScript::SetCursorPos(int x, int y) {
    cursorX_ = x;
    cursorY_ = y;
}

std::unique_ptr<CInputRecorder> CInputRecorder::Create(IInput* live, const std::string& path,
                                                       std::string* error) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        *error = path + ": cannot be written";
        return nullptr;
    }
    // Both header lines start with '#', so ParseLine reads them as blank.
    out << "# recorded input: FRAME key VK down|up, FRAME button left down|up, FRAME mouse DX DY,\n"
           "# FRAME focus lost|gained, FRAME pad added|removed, FRAME pad button NAME down|up, FRAME pad axis NAME V\n";
    return std::unique_ptr<CInputRecorder>(new CInputRecorder(live, std::move(out)));
}

void CInputRecorder::Write(const std::string& line) {
    out_ << frame_ << ' ' << line << '\n';
    // Flushed line by line, so that a recording is still usable up to its last line if the program
    // dies.
    out_.flush();
}

// Focus and the pad change only between frames: what changed is written at the frame's start.
void CInputRecorder::BeginFrame(uint64_t frame) {
    frame_ = frame;
    live_->BeginFrame(frame);
    if (live_->Focused() != focused_) {
        focused_ = live_->Focused();
        Write(focused_ ? "focus gained" : "focus lost");
    }
    const GamepadState& pad = live_->Pad();
    if (pad == pad_) return;
    // The model is reset just as a replay resets its pad on this event. The loops below then write
    // whatever the new pad already holds, for example a button that was down when it was plugged
    // in.
    if (pad.connected != pad_.connected) {
        Write(pad.connected ? "pad added" : "pad removed");
        pad_ = GamepadState();
        pad_.connected = pad.connected;
    }
    if (!pad.connected) return;
    for (int b = 0; b < GamepadState::kButtonCount; ++b)
        if (pad.buttons[b] != pad_.buttons[b])
            Write(std::string("pad button ") + GamepadState::ButtonName(b) + (pad.buttons[b] ? " down" : " up"));
    for (int a = 0; a < GamepadState::kAxisCount; ++a)
        if (pad.axes[a] != pad_.axes[a])
            Write(std::string("pad axis ") + GamepadState::AxisName(a) + " " + std::to_string(pad.axes[a]));
    pad_ = pad;
}

// The state of a key does not change within a frame (events arrive between frames), so the
// events needed to reproduce one answer can all be placed at the start of this frame.
int16_t CInputRecorder::GetKeyState(int vk) {
    int16_t state = live_->GetKeyState(vk);
    bool heldNow = (state & 0x8000) != 0;
    bool pressed = (state & 1) != 0;
    // What a replay would hold for this key after the lines written so far.
    bool& believed = held_[vk];
    auto name = [vk](bool down) {
        char buf[48];
        if (vk == VK_LBUTTON) std::snprintf(buf, sizeof buf, "button left %s", down ? "down" : "up");
        else std::snprintf(buf, sizeof buf, "key 0x%02X %s", vk, down ? "down" : "up");
        return std::string(buf);
    };
    // From believed up, an answer of 0x8001 writes "down"; an answer of 1 writes "down" here and
    // "up" below, a tap between two queries.
    if (pressed) {
        if (believed) Write(name(false));  // released and pressed again since the last query
        Write(name(true));
        believed = true;
    }
    if (believed != heldNow) {
        Write(name(heldNow));
        believed = heldNow;
    }
    return state;
}

void CInputRecorder::GetCursorPos(int* x, int* y) {
    live_->GetCursorPos(x, y);
    // The model is where the replayed cursor would stand. With the model at 400, 300 and the live
    // cursor at 412, 300, this writes "mouse 12 0".
    if (*x != modelX_ || *y != modelY_) {
        Write("mouse " + std::to_string(*x - modelX_) + " " + std::to_string(*y - modelY_));
        modelX_ = *x;
        modelY_ = *y;
    }
}

// No line is written, since a replayed game makes this call itself. The model must follow, or the
// next GetCursorPos would record the jump as mouse motion.
void CInputRecorder::SetCursorPos(int x, int y) {
    live_->SetCursorPos(x, y);
    modelX_ = x;
    modelY_ = y;
}

void CInputRecorder::ShowCursor(bool show) { live_->ShowCursor(show); }

// Ends the recording with an Escape press, which sets endRequested_ when CInputScript plays it.
void CInputRecorder::RecordEnd(uint64_t frame) {
    frame_ = frame;
    Write("key 0x1B down");
}
