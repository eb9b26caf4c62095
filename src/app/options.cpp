/*
 * Holds the command line's help texts and turns the argument list into an Options. ParseOptions
 * walks the arguments once from left to right, and a flag that needs a value takes the argument
 * after it. Only then does it check the flags against one another, so those checks do not depend
 * on the order they were given in. The first problem ends the parsing with false and a message in
 * *error, and *out keeps what was stored up to then.
 */
#include "app/options.h"

#include <charconv>
#include <string>

#include "platform/file_read.h"
#include "platform/input_script.h"

// Kept by hand beside the branches of ParseOptions: a flag added there has to be added here and in
// kHelp. The text has no newline at its end.
const char* const kUsage =
    "usage: silvermoth [--windowed | --fullscreen] [--data DIR] [--seed N] [--headless] [--input FILE]\n"
    "                  [--record FILE] [--frames N] [--trace FILE] [--screenshot FRAME:FILE]...\n"
    "                  [--room N] [--view-mesh FILE] [--check-data] [--reset-settings] [--frame-stats]\n"
    "                  [--progress] [--effects full|fast|auto] [--help] [--version]";

// The limits in this text, such as rooms 0-4 and the last frame, are written out as plain words,
// so they must be changed together with the checks in ParseOptions.
const char* const kHelp =
    "  --windowed, --fullscreen   answer the start-up question without asking\n"
    "  --data DIR                 the data folder (else $SILVERMOTH_DATA, else data/ beside the\n"
    "                             executable, else ../share/silvermoth)\n"
    "  --seed N                   seed the random generator with N instead of the clock\n"
    "  --headless                 no window, no sound output, a virtual clock: for tests and replays\n"
    "  --input FILE               play an input file (FRAME key VK down|up, FRAME button left down|up,\n"
    "                             FRAME mouse DX DY); Escape in it ends the program; a headless run\n"
    "                             without --frames ends 60 frames after its last event\n"
    "  --record FILE              write an input file while you play (needs a window, not --input)\n"
    "  --frames N                 end after frame N (1 to 2147483647, the last frame a run or an input\n"
    "                             file may reach: over a year at 60 frames a second)\n"
    "  --trace FILE               write the game's state, one JSON object per frame\n"
    "  --screenshot FRAME:FILE    save the 640 x 480 picture of that frame (1 to 2147483647) as PNG\n"
    "                             (needs a window)\n"
    "  --room N                   start the game directly in room N (0-4)\n"
    "  --view-mesh FILE           show one mesh of the data folder, lit as in the game\n"
    "  --check-data               read every room, scenario, mesh, texture and sound of the data folder,\n"
    "                             print each problem as file:line: message and end (1 if any)\n"
    "  --reset-settings           forget the settings file (screen, volumes, mouse) and start afresh\n"
    "  --progress                 with --input: read and save the player's progress as a game played by\n"
    "                             hand does (without it an input file plays as a first-time player's\n"
    "                             game, whatever progress is saved, and saves none)\n"
    "  --frame-stats              time each frame's work (update, draw, present) on the wall clock and\n"
    "                             print at the end: frame-stats: frames N mean MS p95 MS p99 MS worst MS\n"
    "                             start MS (the time to the end of the first frame), then the same for\n"
    "                             the frames the player steered and those a scripted scene held\n"
    "                             (needs a window, --input and --frames)\n"
    "  --effects full|fast|auto   draw the depth marks at full size, at half size, or as the settings\n"
    "                             say, for this run only (settings.ini's effects is left as it is)\n"
    "  --help, --version          print this help or the version and end\n"
    "exit codes: 0 normal end, 1 start-up failure, a screenshot not taken or a data problem found,\n"
    "            2 bad flags";

namespace {

// True only when the whole text is one number that fits T. from_chars stops at the first character
// it cannot use, so "12x" is caught by comparing the end pointer; it also takes no leading space
// or plus sign, and reports a number too large for T as an error. *out may have been written even
// when the result is false: "12x" leaves 12 in it.
template <typename T>
bool ParseNumber(const std::string& text, T* out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

// Fields whose flags are absent are left alone, so *out should come in holding its defaults. A
// flag given twice overwrites its earlier value, except --screenshot, which collects.
bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves the loop's own index on to the value, so that the loop does not read it as a flag
        // next: with "--seed 7" at 0 and 1, i becomes 1 here and 2 at the next turn. Whatever
        // follows is taken, even another flag: "--data --headless" names a folder called
        // "--headless".
        auto value = [&](std::string* v) {
            if (i + 1 >= args.size()) {
                *error = flag + " needs a value";
                return false;
            }
            *v = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--windowed") {
            out->screen = Options::Screen::Windowed;
        } else if (flag == "--fullscreen") {
            // Shares one field with --windowed, so the later of the two wins.
            out->screen = Options::Screen::FullScreen;
        } else if (flag == "--headless") {
            out->headless = true;
        } else if (flag == "--reset-settings") {
            out->resetSettings = true;
        } else if (flag == "--progress") {
            out->keepProgress = true;
        } else if (flag == "--help" || flag == "-h") {
            // Only noted here. The remaining arguments are still parsed and checked, so a bad flag
            // after --help is an error all the same.
            out->help = true;
        } else if (flag == "--version") {
            out->version = true;
        } else if (flag == "--check-data") {
            out->checkData = true;
        } else if (flag == "--frame-stats") {
            out->frameStats = true;
        } else if (flag == "--data" || flag == "--input" || flag == "--record" || flag == "--trace" ||
                   flag == "--view-mesh") {
            if (!value(&v)) return false;
            // An empty name in these fields means that the flag was not given, as the checks after
            // the loop read it, so an empty argument is refused rather than silently ignored.
            if (v.empty()) {
                *error = flag + " needs a file or folder name";
                return false;
            }
            // The last arm takes whatever the others leave, so a flag added to the condition above
            // needs an arm of its own before it.
            std::string* target = flag == "--data"     ? &out->dataDir
                                  : flag == "--input"  ? &out->inputFile
                                  : flag == "--record" ? &out->recordFile
                                  : flag == "--trace"  ? &out->traceFile
                                                       : &out->viewMesh;
            *target = v;
        } else if (flag == "--seed") {
            // Parsed into a local, so that out->seed changes only when the text is good.
            uint32_t seed = 0;
            if (!value(&v)) return false;
            if (!ParseNumber(v, &seed)) {
                *error = "--seed needs a whole number from 0 to 4294967295, not \"" + Printable(v) + "\"";
                return false;
            }
            out->seed = seed;
        } else if (flag == "--frames") {
            if (!value(&v)) return false;
            // 0 is refused because it stands for no limit, both in the checks below and in the
            // frame loop.
            if (!ParseNumber(v, &out->frames) || out->frames == 0 || out->frames > kMaxFrame) {
                *error = "--frames needs a whole number from 1 to " + std::to_string(kMaxFrame) + ", not \"" +
                         Printable(v) + "\"";
                return false;
            }
        } else if (flag == "--effects") {
            if (!value(&v)) return false;
            // Compared exactly, so "Full" with a capital is refused.
            if (v == "full") out->effects = EffectsMode::Full;
            else if (v == "fast") out->effects = EffectsMode::Fast;
            else if (v == "auto") out->effects = EffectsMode::Auto;
            else {
                *error = "--effects needs full, fast or auto, not \"" + Printable(v) + "\"";
                return false;
            }
        } else if (flag == "--room") {
            if (!value(&v)) return false;
            // The upper limit matches the five names in RoomName; one more room would need this
            // check, its message and the help changed too.
            if (!ParseNumber(v, &out->room) || out->room < 0 || out->room > 4) {
                *error = "--room needs a room number from 0 to 4, not \"" + Printable(v) + "\"";
                return false;
            }
        } else if (flag == "--screenshot") {
            if (!value(&v)) return false;
            // The first colon divides the value, so the file name may hold more of them:
            // "120:C:/a.png" is frame 120 and "C:/a.png".
            size_t colon = v.find(':');
            uint64_t frame = 0;
            // The missing colon is tested first, because the later terms use its position. The
            // last one refuses "120:", which names no file.
            if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), &frame) || frame == 0 ||
                frame > kMaxFrame || colon + 1 >= v.size()) {
                *error = "--screenshot needs FRAME:FILE with a frame from 1 to " + std::to_string(kMaxFrame) +
                         ", not \"" + Printable(v) + "\"";
                return false;
            }
            // Added to a list, so several pictures can be asked for, even of the same frame.
            out->screenshots.emplace_back(frame, v.substr(colon + 1));
        } else {
            *error = "unknown flag \"" + Printable(flag) + "\"";
            return false;
        }
    }
    // From here on flags are checked in combination, which has to wait until all of them have been
    // read. When several rules are broken, the first one met here gives the message.
    if (!out->screenshots.empty() && out->headless) {
        *error = "--screenshot needs a window: it cannot be used with --headless";
        return false;
    }
    if (!out->inputFile.empty() && !out->recordFile.empty()) {
        *error = "--input and --record cannot be used together";
        return false;
    }
    if (out->headless && !out->recordFile.empty()) {
        *error = "--record writes what a player does in the window: it cannot be used with --headless";
        return false;
    }
    // frames is 0 here only if --frames was not given, since the flag itself refuses 0.
    if (out->frameStats && (out->headless || out->inputFile.empty() || !out->frames)) {
        *error = "--frame-stats times a window's frames through a fixed input: it needs --input and --frames, "
                 "not --headless";
        return false;
    }
    for (const auto& [frame, file] : out->screenshots) {
        // The last frame itself is allowed, because the loop saves a frame's pictures before it
        // tests the limit: with --frames 100, a picture of frame 100 passes and one of frame 101
        // is refused. Without --frames there is no last frame to compare with.
        if (out->frames && frame > out->frames) {
            *error = "--screenshot " + std::to_string(frame) + ":" + Printable(file) +
                     " comes after the last frame (--frames " + std::to_string(out->frames) + ")";
            return false;
        }
    }
    return true;
}
