// The player's progress: the furthest room reached, the time played in each room, the best time of
// each room and of the whole game. Kept in $XDG_DATA_HOME/silvermoth/progress.ini (else
// ~/.local/share/silvermoth/progress.ini; missing folders are made 0700), a small text file in the
// settings file's style, one "name = value" a line, '#' starts a remark:
//   version = 1
//   room = 0..4                  the furthest room reached (0 the laboratory)
//   time-N = FRAMES              played in room N, in all
//   best-N = FRAMES | none       room N's best time
//   best-game = FRAMES | none    the whole game's best time
// Times are game frames (60 a second), so a replay measures the same on any machine; the remarks
// the game writes beside them show them as m:ss.cc, the way a person reads them.
//
// What is kept and when:
// - the room reached, when a room change completes (the new room is in place): the file is written
//   then, atomically;
// - the time played in a room is added to when the player leaves it: the room change, the fade back
//   to the title, the closing scene, the end of the program (Escape, closing the window);
// - a room's best time: the frames from its first frame to the completed change out of it (for the
//   boiler room, the closing scene's change back to the title), only for a room played from its
//   start, as every room is (a game's first room, or one a room change brought in); a room left
//   any other way gives no best time. The whole game's best: from the laboratory's first frame to
//   the ending, in one game started in the laboratory. A best only ever falls.
// Paused frames are not game frames: the pause leaves them out.
//
// A file that cannot be read (empty, no version line or one this game does not know, not one line
// it can read, a folder, a pipe, unreadable, larger than kMaxProgressFileBytes) gives one message
// naming it and is moved aside unread by anything else (progress.ini.broken-YYYYMMDD-HHMMSS); the
// game then starts as for a first-time player. A readable file with some bad lines keeps every
// good line (so the player's best times hold); the bad lines give one message naming the file and
// the first of them, the file is moved aside the same way, so nothing in it is lost, and a new
// file with the good values is written in its place. When even the move fails, the progress of
// this run is not saved and the file is left as it is.
//
// Nothing is written until Load has been called with a path: tools and tests that run the game
// scene without it never touch the player's files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kProgressRooms = 5;
constexpr int kFramesPerSecond = 60;
// A progress file is a few hundred bytes; anything past this is not one.
constexpr uint64_t kMaxProgressFileBytes = uint64_t{64} << 10;
// The largest time a file may give: about 530 years of play, far past any real one, far below
// where sums could overflow.
constexpr int64_t kMaxProgressFrames = int64_t{1} << 40;

struct Progress {
    int roomReached = 0;
    int64_t timeInRoom[kProgressRooms] = {};
    std::optional<int64_t> bestRoom[kProgressRooms];
    std::optional<int64_t> bestGame;

    bool operator==(const Progress&) const = default;
};

// Frames as minutes, seconds and hundredths, "m:ss.cc" (rounded down): 1404 is "0:23.40".
std::string FormatFrames(int64_t frames);

// Where the progress lives; empty when neither $XDG_DATA_HOME (absolute) nor $HOME is set.
std::string ProgressPath();

// A file's text for `progress`, each line with a remark (its time as m:ss.cc).
std::string FormatProgress(const Progress& progress);

struct ParsedProgress {
    Progress values;
    bool readable = false;  // a known version and at least one good line; else values are the defaults
    int badLines = 0;       // lines ignored
    std::string problem;    // empty, or one message: "<name>:<line>: <why>" (the first bad line) or "<name>: <why>"
};
// Reads a progress file's text; `name` is what messages call it.
ParsedProgress ParseProgress(std::string_view text, const std::string& name);

// The progress of this program: loaded once at start, then kept up by the game scene.
class CProgress {
public:
    static CProgress& Instance();

    // --- the start-up and the title -----------------------------------------------------------
    // Reads the file at `path` (a problem adds one message to *messages, see above) and keeps
    // `path` for the saves. An empty path reads nothing and saves nothing.
    void Load(const std::string& path, std::vector<std::string>* messages);
    // The player has been somewhere past the laboratory: a first-time player has not.
    bool HasProgress() const { return values_.roomReached > 0; }
    // The furthest room reached, 0..4; every room up to it may be chosen to start in.
    int RoomReached() const { return values_.roomReached; }
    // A room's best time in frames (FormatFrames shows it), none before it was once played through.
    std::optional<int64_t> BestRoomTime(int room) const;
    std::optional<int64_t> BestGameTime() const { return values_.bestGame; }
    const Progress& Values() const { return values_; }
    // The next game (and every one after, until this is called again) starts in `room`, exactly as
    // --room does: the title calls this, then starts the game scene as its click does. Rooms outside
    // 0..4 are refused (false).
    static bool StartGameInRoom(int room);

    // --- the game scene ------------------------------------------------------------------------
    // A game began in `room`, at that room's start.
    void GameStarted(int room);
    // One game frame ran (called once each game scene update).
    void CountFrame();
    // The room now in place is `room` (asked after the frame's scripted events): when it is not the
    // one the game was in, a room change has completed; saves then.
    void RoomInPlace(int room);
    // The closing scene hands back to the title: the last room is left played through; saves.
    void GameEnded();
    // The game scene goes (to the title, or the program ends): the time in the room is added and
    // saved. Nothing happens when no game is running.
    void GameLeft();

    // The path saves go to ("" when none), and the last save's problem ("" when it went well).
    const std::string& Path() const { return path_; }
    const std::string& LastSaveProblem() const { return saveProblem_; }
    // Forgets everything: no path, no progress, no game running (tests; a program that never loads).
    void Reset();

private:
    void LeaveRoom(bool playedThrough);
    void Save();

    std::string path_;
    bool writable_ = false;  // false: nothing is to be written at path_
    Progress values_;
    Progress saved_;  // what the file holds (a save with nothing new writes nothing)
    std::string saveProblem_;

    bool running_ = false;      // a game scene is running
    int room_ = 0;              // the room it is in
    bool fromLaboratory_ = false;  // the game began in the laboratory
    int64_t roomFrames_ = 0;
    int64_t gameFrames_ = 0;
};
