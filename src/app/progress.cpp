/*
 * Keeps the player's progress (furthest room, frames spent, best times) both as a small text file
 * and as counts that run during play. Load fills values_ from the file; GameStarted opens a run,
 * CountFrame adds to it, RoomInPlace books each room left, and GameEnded or GameLeft closes it.
 * Save writes only when values_ differs from saved_, the state last known to be on disk.
 * FormatProgress and ParseProgress must agree on names and ranges. A file with any problem is
 * moved aside before a new one is written in its place; if it cannot be moved, saving is switched
 * off.
 */
#include "app/progress.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/scene_game.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

namespace fs = std::filesystem;

namespace {

// Written by FormatProgress and the only version ParseProgress accepts: raising it makes every
// file saved before unreadable to the game.
constexpr int kVersion = 1;
// Indexed by room number. The names go only into remarks and are never read back, so their wording
// can change freely, but their order cannot.
constexpr const char* kRoomNames[kProgressRooms] = {"the laboratory", "the passage", "the loft", "the wheel hall",
                                                    "the boiler room"};

// Strips spaces and tabs only. The result is a view into the caller's text, so that text must
// outlive it; a blank input gives an empty view.
std::string_view Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

// The whole text must be the number: "12x", " 12" and "+12" fail, as does a value too large for 64
// bits. On failure *out keeps what it had.
bool WholeNumber(std::string_view text, int64_t low, int64_t high, int64_t* out) {
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < low || v > high) return false;
    *out = v;
    return true;
}

// What a line names: the version, the room reached, a room's time or best, the game's best.
enum class Name { Version, Room, Time, Best, GameBest, Unknown };

// *room is scratch space during the search and means something only when Time or Best is returned.
// The match is exact, so "time-2" gives room 2 while "time-02" is Unknown.
Name NameOf(std::string_view key, int* room) {
    if (key == "version") return Name::Version;
    if (key == "room") return Name::Room;
    if (key == "best-game") return Name::GameBest;
    for (int r = 0; r < kProgressRooms; ++r) {
        *room = r;
        if (key == "time-" + std::to_string(r)) return Name::Time;
        if (key == "best-" + std::to_string(r)) return Name::Best;
    }
    return Name::Unknown;
}

// A best time: "none", or a count of frames above 0.
bool BestTime(std::string_view value, std::optional<int64_t>* out) {
    // "none" is a valid value that clears the best time, unlike a bad value, which returns false
    // and leaves *out alone.
    if (value == "none") {
        out->reset();
        return true;
    }
    int64_t frames = 0;
    // Zero is refused because LeaveRoom and GameEnded never record a best time of 0 frames.
    if (!WholeNumber(value, 1, kMaxProgressFrames, &frames)) return false;
    *out = frames;
    return true;
}

std::string TimeRule(std::string_view key, bool best) {
    return std::string(key) + (best ? " is none or a count of frames from 1 to " : " is a count of frames from 0 to ") +
           std::to_string(kMaxProgressFrames);
}

// "broken-YYYYMMDD-HHMMSS", local time: the name a file that could not be read is kept under.
std::string BrokenTag() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // Stays plain "broken" if the local time cannot be worked out, so there is a usable tag either
    // way.
    char text[32] = "broken";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "broken-%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

// Rounds down to hundredths. At 60 frames a second, 3725 frames make 6208 hundredths, shown as
// "1:02.08". Minutes run on past 59, as there is no hours part.
std::string FormatFrames(int64_t frames) {
    if (frames < 0) frames = 0;
    const int64_t hundredths = frames * 100 / kFramesPerSecond;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                  static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
    return text;
}

// Only builds the path; nothing is created here. With neither variable usable it returns an empty
// string, which Load takes as play without saving.
std::string ProgressPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A relative $XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (data && *data && fs::path(data).is_absolute()) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return (base / "silvermoth" / "progress.ini").string();
}

std::string FormatProgress(const Progress& p) {
    auto best = [](const std::optional<int64_t>& t) { return t ? std::to_string(*t) : std::string("none"); };
    auto shown = [](const std::optional<int64_t>& t) { return t ? FormatFrames(*t) : std::string("not yet"); };
    std::string out =
        "# SilverMoth progress. Times are game frames, 60 a second; the remarks show them as m:ss.cc.\n"
        "version = " + std::to_string(kVersion) + "\n";
    // The clamp protects only the name lookup; the number itself is written as it stands.
    out += "room = " + std::to_string(p.roomReached) + "    # the furthest room reached: " +
           kRoomNames[std::clamp(p.roomReached, 0, kProgressRooms - 1)] + "\n";
    for (int r = 0; r < kProgressRooms; ++r) {
        const std::string n = std::to_string(r);
        out += "time-" + n + " = " + std::to_string(p.timeInRoom[r]) + "    # " + FormatFrames(p.timeInRoom[r]) +
               " played in " + kRoomNames[r] + "\n";
        out += "best-" + n + " = " + best(p.bestRoom[r]) + "    # best time in " + kRoomNames[r] + ": " +
               shown(p.bestRoom[r]) + "\n";
    }
    out += "best-game = " + best(p.bestGame) + "    # best time of the whole game: " + shown(p.bestGame) + "\n";
    return out;
}

// Bad lines do not stop the reading: the first one's text and the count of all are kept, and each
// value that could not be read stays at its default. A missing or wrong version refuses the whole
// file, whatever else it holds.
ParsedProgress ParseProgress(std::string_view text, const std::string& name) {
    ParsedProgress parsed;
    Progress values;
    bool versionSeen = false;
    int goodLines = 0;
    std::string versionProblem;
    std::vector<std::string> seen;  // names given so far: a second line for one is not read
    ForEachTextLine(text, [&](std::string_view line, int number) {
        std::string why;
        // The remark is cut off before "=" is looked for, so a remark may hold any text.
        const std::string_view content = Trim(line.substr(0, line.find('#')));
        if (line.size() > kMaxTextLine) {
            why = LineTooLong(line.size());
        } else if (content.empty()) {
            return;
        } else if (const size_t eq = content.find('='); eq == std::string_view::npos || Trim(content.substr(0, eq)).empty()) {
            why = "expected \"name = value\", not " + Quoted(content);
        } else {
            const std::string_view key = Trim(content.substr(0, eq));
            const std::string_view value = Trim(content.substr(eq + 1));
            int room = 0;
            int64_t number64 = 0;
            const Name kind = NameOf(key, &room);
            if (kind != Name::Unknown && std::find(seen.begin(), seen.end(), key) != seen.end()) {
                why = std::string(key) + " is given twice; the first line holds";
            } else {
                switch (kind) {
                    case Name::Version:
                        // Set even when the value is wrong, so the message speaks of the wrong
                        // version and not of a missing line.
                        versionSeen = true;
                        if (!WholeNumber(value, kVersion, kVersion, &number64))
                            versionProblem = name + ":" + std::to_string(number) + ": version " + Quoted(value) +
                                              " is not one this game reads (it reads version " +
                                              std::to_string(kVersion) + ")";
                        break;
                    case Name::Room:
                        if (WholeNumber(value, 0, kProgressRooms - 1, &number64)) values.roomReached = int(number64);
                        else why = "room is a whole number from 0 to " + std::to_string(kProgressRooms - 1) +
                                   ", not " + Quoted(value);
                        break;
                    case Name::Time:
                        if (WholeNumber(value, 0, kMaxProgressFrames, &number64)) values.timeInRoom[room] = number64;
                        else why = TimeRule(key, false) + ", not " + Quoted(value);
                        break;
                    case Name::Best:
                        if (!BestTime(value, &values.bestRoom[room])) why = TimeRule(key, true) + ", not " + Quoted(value);
                        break;
                    case Name::GameBest:
                        if (!BestTime(value, &values.bestGame)) why = TimeRule(key, true) + ", not " + Quoted(value);
                        break;
                    case Name::Unknown:
                        why = "unknown name " + Quoted(key);
                        break;
                }
                // A name counts as given even if its value was bad, so a later line for it is
                // still refused.
                if (kind != Name::Unknown) seen.emplace_back(key);
            }
            // The version line is no progress: a file with bad lines and nothing good but its
            // version is not readable.
            if (why.empty() && kind != Name::Version) ++goodLines;
        }
        if (why.empty()) return;
        if (parsed.badLines++ == 0) parsed.problem = name + ":" + std::to_string(number) + ": " + why;
    });
    if (!versionProblem.empty()) {
        parsed.problem = versionProblem;
        return parsed;
    }
    if (!versionSeen) {
        parsed.problem = name + (text.empty() ? ": is empty" : ": has no \"version = 1\" line") +
                         "; it is not a progress file this game can read";
        return parsed;
    }
    // With three bad lines the message is the first one's, then "(and 2 more lines that cannot be
    // read)".
    if (parsed.badLines > 1)
        parsed.problem += " (and " + std::to_string(parsed.badLines - 1) + " more lines that cannot be read)";
    // Not one value read beside bad lines: nothing of it is the player's progress as we know it.
    parsed.readable = parsed.badLines == 0 || goodLines > 0;
    if (parsed.readable) parsed.values = values;
    return parsed;
}

CProgress& CProgress::Instance() {
    static CProgress progress;
    return progress;
}

void CProgress::Reset() { *this = CProgress(); }

void CProgress::Load(const std::string& path, std::vector<std::string>* messages) {
    Reset();
    path_ = path;
    // An empty path leaves progress in memory only, as Save then does nothing.
    writable_ = !path.empty();
    if (path.empty()) return;
    std::error_code ec;
    // Nothing there (a link to nothing included): the first day.
    if (fs::status(path, ec).type() == fs::file_type::not_found) return;
    std::string text, error;
    ParsedProgress parsed;
    if (!ReadDataFile(path, &text, &error, kMaxProgressFileBytes)) parsed.problem = error;
    else parsed = ParseProgress(text, path);
    if (parsed.problem.empty()) {
        values_ = parsed.values;
        // Marks the values as already on disk, so Save writes nothing until they change.
        saved_ = values_;
        return;
    }
    // The file as it was is kept under another name, never written over.
    std::string why;
    const std::string aside = MoveAside(path, BrokenTag(), &why);
    if (aside.empty()) {
        writable_ = false;
        messages->push_back(parsed.problem + "; the file cannot be kept aside (" + why +
                            "), so it is left as it is and this game's progress is not saved");
        // The values still count for this run, though Save will not write them.
        if (parsed.readable) values_ = parsed.values;
        return;
    }
    if (!parsed.readable) {
        messages->push_back(parsed.problem + "; the file is kept as " + aside + " and the game starts afresh");
        return;
    }
    messages->push_back(parsed.problem + "; the other lines hold, and the file as it was is kept as " + aside);
    values_ = parsed.values;
    // The old file has just been moved away, so the values that survived are written at once
    // rather than at the next room change.
    Save();
}

std::optional<int64_t> CProgress::BestRoomTime(int room) const {
    if (room < 0 || room >= kProgressRooms) return std::nullopt;
    return values_.bestRoom[room];
}

bool CProgress::StartGameInRoom(int room) {
    if (room < 0 || room >= kProgressRooms) return false;
    SceneGame::SetStartRoom(room);
    return true;
}

// A room out of range leaves running_ false, which turns the later calls of the run into no-ops;
// room_ still gets a valid index.
void CProgress::GameStarted(int room) {
    running_ = room >= 0 && room < kProgressRooms;
    room_ = running_ ? room : 0;
    fromLaboratory_ = room == 0;
    roomFrames_ = 0;
    gameFrames_ = 0;
}

void CProgress::CountFrame() {
    if (!running_) return;
    ++roomFrames_;
    ++gameFrames_;
}

// Books the frames into room_, so callers check running_ first and change room_ only afterwards.
// Sums are capped at kMaxProgressFrames because ParseProgress refuses more. With a best of 3000, a
// room played through in 2900 frames sets 2900, and one in 3000 changes nothing. Saving is left to
// the caller.
void CProgress::LeaveRoom(bool playedThrough) {
    values_.timeInRoom[room_] = std::min(values_.timeInRoom[room_] + roomFrames_, kMaxProgressFrames);
    std::optional<int64_t>& best = values_.bestRoom[room_];
    if (playedThrough && roomFrames_ > 0 && (!best || roomFrames_ < *best)) best = std::min(roomFrames_, kMaxProgressFrames);
    roomFrames_ = 0;
}

void CProgress::RoomInPlace(int room) {
    // The same room again is ignored, so its count simply runs on.
    if (!running_ || room == room_ || room < 0 || room >= kProgressRooms) return;
    LeaveRoom(true);
    room_ = room;
    // Only ever rises: going back to an earlier room does not lower it.
    values_.roomReached = std::max(values_.roomReached, room);
    Save();
}

void CProgress::GameEnded() {
    if (!running_) return;
    LeaveRoom(true);
    std::optional<int64_t>& best = values_.bestGame;
    // Only a run begun in room 0 can set the whole game's best time.
    if (fromLaboratory_ && gameFrames_ > 0 && (!best || gameFrames_ < *best)) best = std::min(gameFrames_, kMaxProgressFrames);
    // A GameLeft that follows now does nothing, so the last room is not booked twice.
    running_ = false;
    Save();
}

// The unfinished room adds to its time played but cannot set a best time, and neither can the
// game.
void CProgress::GameLeft() {
    if (!running_) return;
    LeaveRoom(false);
    running_ = false;
    Save();
}

void CProgress::Save() {
    if (!writable_ || values_ == saved_) return;
    std::string why;
    FileWriteOptions options;
    options.folderMode = 0700;
    if (WriteFileReplacing(path_, FormatProgress(values_), &why, options)) {
        // Moved on only after a successful write, so a failed save is tried again at the next
        // call.
        saved_ = values_;
        saveProblem_.clear();
        return;
    }
    const std::string problem = path_ + ": the progress cannot be saved (" + why + ")";
    // Said once, not at every room change while the folder stays unwritable.
    if (problem != saveProblem_) std::fprintf(stderr, "silvermoth: %s\n", problem.c_str());
    // Kept for comparison with the next failure; a successful save clears it, so the same trouble
    // coming back later is reported again.
    saveProblem_ = problem;
}
