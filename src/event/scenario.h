// CScenario: one scenario file in memory, the timed events of one world object (a check point or
// a fan) that name it with their "event" attribute. Each line of the file names a command, a
// frame and, for some commands, an angle or a flag:
//     playermove,frame(20),angle(90)
// The parser finds keywords and attributes anywhere in a line; a line without a keyword is a note.
// Once its owner is triggered the scenario runs `endFrame` frames, updating each event from its
// start frame until it is done, and is then discarded.
//
// Made, loaded and owned by CEventManager; RunFrame is called by its Update. The owner is held in
// a handle: a room change deletes it while the scenario still exists.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "event/event_base.h"
#include "object/object_handle.h"

// Scenario files as read, by the name objects give them: a room's objects may all name the same
// file (a room of check points does), and one load of the room's scenarios reads each file once.
struct ScenarioFile {
    std::string path;  // in the data folder
    bool read = false;
    std::string text;  // what was read, or
    std::string error;  // why it could not be
};
using ScenarioFiles = std::unordered_map<std::string, ScenarioFile>;

class CScenario {
public:
    CScenario() = default;
    ~CScenario();
    CScenario(const CScenario&) = delete;
    CScenario& operator=(const CScenario&) = delete;

    // Reads the data file of that name line by line. A file that cannot be read leaves the
    // scenario empty and says so; afterwards scripts that can trap the player are reported.
    void Load(std::string path);
    // The same, taking the file from `files` when an earlier load read it, else reading it there.
    void Load(const std::string& path, ScenarioFiles* files);
    // The same for a file's text already in memory, named `name` in messages.
    void LoadText(const std::string& name, const std::string& text);
    // One line: every command keyword in it makes and binds its event, in the keyword table's
    // order, and the last one made is kept. A line whose frame (or angle) cannot be read is
    // skipped with a message naming the file and line.
    void ParseLine(std::string line);
    // One frame: the due events that are not done, in file order; finishes after endFrame calls.
    void RunFrame();

    // Whether a camera work of this scenario has made the event camera active, and whether it
    // changed the room (which gives the view back to the player camera by itself).
    bool RanCameraWork() const;
    bool RanRoomChange() const;

    std::vector<std::unique_ptr<CEventBase>> events;
    int frame = 0;
    int endFrame = 0;
    CObjectHandle owner;
    bool running = false;
    int index = 0;
    bool finished = false;
    uintptr_t context = 0;  // handed to every Bind; nothing reads it

    std::string fileName;  // for messages: the file Load read (in the data folder), or LoadText's name
    int lineNumber = 0;  // of the line being read, from 1

private:
    void Report(const std::string& what) const;
    bool preloadStarted_ = false;  // this scenario started reading its change's room ahead
    int commandLines_ = 0;  // lines read that hold a command keyword
    void ReportTraps() const;
    std::unique_ptr<CEventBase> MakeEvent(const std::string& keyword, const std::string& line, float angle);
};

// The attributes of a scenario line, found by their first occurrence: "frame(N)", "angle(X)",
// "flg1(TRUE)". The number is read leniently (leading blanks, a sign, digits up to the first other
// character), but there must be one: without the attribute, or without digits in it, ReadFrame
// gives nothing and so does ReadAngle for an angle without digits. A line without "angle" has the
// angle -1.0. The flag is read by the room files' ReadFlag (field/field_parser.h).
std::optional<int> ReadFrame(const std::string& line);
std::optional<float> ReadAngle(const std::string& line);
