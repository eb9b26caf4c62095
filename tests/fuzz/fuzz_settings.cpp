// The settings file from arbitrary bytes: every bad line gives one short message naming the file
// and line, without control bytes, and the values read are in their ranges. Then the rewrites: the
// same values written back keep the player's text as it was (only lines added after it) and read
// back the same; other values, taken from the input, read back as written; a second rewrite of
// either changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool InRange(const Settings& s) {
    return s.musicVolume >= 0 && s.musicVolume <= 100 && s.effectsVolume >= 0 && s.effectsVolume <= 100 &&
           s.mouseSensitivity >= 0.1 && s.mouseSensitivity <= 10;
}

void CheckMessages(const std::vector<std::string>& problems) {
    Check(problems.size() <= kMaxSettingsMessages + 1);
    for (const std::string& p : problems) {
        Check(p.rfind("fuzz.ini:", 0) == 0);
        Check(p.size() < 400);
        for (char c : p) Check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F);
    }
}

Settings ReadBack(const std::string& text) {
    std::vector<std::string> problems;
    const Settings s = ParseSettings(text, "fuzz.ini", &problems);
    CheckMessages(problems);
    return s;
}

// Values to write, drawn from the input's bytes (so the fuzzer steers them too).
Settings Other(const uint8_t* data, size_t size, const Settings& read) {
    uint64_t h = 1469598103934665603u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211u;
    Settings s;
    const int screen = int(h % 3);
    // An unanswered screen cannot take back an answer the file holds.
    s.screen = screen == 0 ? read.screen : screen == 1 ? Settings::Screen::Window : Settings::Screen::FullScreen;
    s.musicVolume = int((h >> 8) % 101);
    s.effectsVolume = int((h >> 16) % 101);
    const double sensitivities[] = {0.1, 10, 1, 2.5, 0.30000000000000004, 9.999999999999998, 1.0 / 3.0};
    s.mouseSensitivity = (h >> 24) % 2 ? sensitivities[(h >> 32) % 7] : double((h >> 32) % 991 + 10) / 100.0;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxSettingsFileBytes) return 0;  // never read: the file is refused whole
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const Settings read = ParseSettings(text, "fuzz.ini", &problems);
    CheckMessages(problems);
    Check(InRange(read));

    const std::string same = RewriteSettings(text, read);
    Check(same.compare(0, text.size(), text) == 0);  // nothing of the player's changed
    Check(ReadBack(same) == read);
    Check(RewriteSettings(same, read) == same);

    const Settings other = Other(data, size, read);
    const std::string changed = RewriteSettings(text, other);
    Check(ReadBack(changed) == other);
    Check(RewriteSettings(changed, other) == changed);
    return 0;
}
