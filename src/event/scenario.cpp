#include "event/scenario.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "event/event_manager.h"
#include "event/events.h"
#include "field/check_point.h"
#include "field/field_manager.h"
#include "field/field_parser.h"
#include "platform/file_read.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"
#include "resource/room_preload.h"

namespace {

// In the order a line is tested: where a line holds several, the last one found is kept.
const char* const kKeywords[] = {"camera,",  "inbar,",       "outbar,",     "fadein,", "fadeout,", "playermove,",
                                 "change,", "changecheck,", "playerlock,", "end,",    "totitle,"};

// The text of an attribute: after the word and the one character that follows it (normally
// "("), up to the first ")" or the end of the line. Nothing when the word is missing or the line
// ends right after it.
std::optional<std::string> AttributeText(const std::string& line, const std::string& word) {
    const size_t p = line.find(word);
    if (p == std::string::npos) return std::nullopt;
    // In "playermove,frame(20)" the word is found at 11, so the text starts at 11 + 5 + 1 = 17 and
    // "20" is left once the bracket is cut.
    const size_t start = p + word.size() + 1;
    // A start equal to the size is allowed and gives empty text; beyond it substr would throw.
    if (start > line.size()) return std::nullopt;
    const std::string rest = line.substr(start);
    return rest.substr(0, rest.find(')'));
}

size_t SkipBlanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

// Reads " -12abc" as -12 and gives nothing for "abc" or a lone sign.
std::optional<int> LenientInt(const std::string& text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps the next multiplication by ten well inside long long. One above
        // INT_MAX is let through because INT_MIN needs it once the sign is applied.
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;  // far more frames than a game has
    }
    if (digits == 0) return std::nullopt;
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> LenientFloat(const std::string& text) {
    const size_t i = SkipBlanks(text);
    // j only checks how the number begins; strtof reads again from i, so the sign and a leading
    // point count, as in "-.5".
    size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && text[j] == '.') ++j;
    // strtof also reads "inf", "nan" and hexadecimal; an angle is decimal digits first.
    if (j >= text.size() || !std::isdigit(static_cast<unsigned char>(text[j]))) return std::nullopt;
    const std::string number = text.substr(i);
    const float value = std::strtof(number.c_str(), nullptr);
    // A number too large for float, such as 1e99, comes back from strtof as infinity and is
    // refused here.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The comma belongs to the keyword: it keeps "change," from matching a line that says
// "changecheck,".
bool Has(const std::string& line, const char* keyword) { return line.find(keyword) != std::string::npos; }

}  // namespace

std::optional<int> ReadFrame(const std::string& line) {
    const std::optional<std::string> text = AttributeText(line, "frame");
    if (!text) return std::nullopt;
    return LenientInt(*text);
}

std::optional<float> ReadAngle(const std::string& line) {
    // Tested separately because AttributeText gives nothing both for a missing word and for a line
    // that ends right after it, and only the second is an error.
    if (!Has(line, "angle")) return -1.0f;
    const std::optional<std::string> text = AttributeText(line, "angle");
    if (!text) return std::nullopt;
    return LenientFloat(*text);
}

// --- CScenario --------------------------------------------------------------------------------

CScenario::~CScenario() {
    // A scene that read the next room ahead and goes without changing it (the game left for the
    // title) lets the preload go.
    if (preloadStarted_ && !RanRoomChange()) CRoomPreload::Instance().Discard();
    for (std::unique_ptr<CEventBase>& event : events) event.reset();
}

// Names the line being read, so it suits problems found while parsing; findings about the whole
// file go through ReportDataProblem instead.
void CScenario::Report(const std::string& what) const {
    ReportDataProblemAt(fileName, lineNumber, what);
}

void CScenario::Load(std::string path) { Load(path, nullptr); }

void CScenario::Load(const std::string& path, ScenarioFiles* files) {
    ScenarioFiles once;
    if (!files) files = &once;
    auto [known, fresh] = files->try_emplace(path);
    ScenarioFile& file = known->second;
    if (fresh) {
        file.path = DataPath(path);
        // A name the data folder refuses is said there, once, and leaves no error to say here.
        file.read = DataPath(path, &file.path) && ReadDataFile(file.path, &file.text, &file.error);
    }
    if (!file.read) {
        if (!file.error.empty()) ReportDataProblem(file.error + "; the scenario is empty");
        return;
    }
    LoadText(file.path, file.text);
}

// A line feed, a carriage return and line feed, or a carriage return alone ends a line.
void CScenario::LoadText(const std::string& name, const std::string& text) {
    fileName = name;
    lineNumber = 0;
    ForEachTextLine(text, [this](std::string_view line, int number) {
        lineNumber = number;
        if (line.size() > kMaxTextLine) {
            Report(LineTooLong(line.size()) + "; skipped");
        } else {
            ParseLine(std::string(line));
        }
    });
    if (commandLines_ == 0) ReportDataProblem(fileName + ": no command in the file; the scenario does nothing");
    ReportTraps();
}

void CScenario::ParseLine(std::string line) {
    bool any = false;
    for (const char* keyword : kKeywords) any = any || Has(line, keyword);
    if (!any) return;
    ++commandLines_;
    const std::optional<int> start = ReadFrame(line);
    if (!start) {
        Report("the frame attribute is missing or holds no number (or one too large), as in \"frame(20)\"; "
               "the line \"" + Printable(line) + "\" is skipped");
        return;
    }
    const std::optional<float> angle = Has(line, "playermove,") ? ReadAngle(line) : std::optional<float>(-1.0f);
    if (!angle) {
        Report("the angle attribute holds no number, as in \"angle(90)\"; the line \"" + Printable(line) +
               "\" is skipped");
        return;
    }
    // Every command of the line is made and bound (their Bind and Reset act at once); only the
    // last one made stays, the earlier ones are freed here.
    std::unique_ptr<CEventBase> candidate;
    for (const char* keyword : kKeywords) {
        if (!Has(line, keyword)) continue;
        if (std::string(keyword) == "end,") {
            endFrame = *start;
            continue;
        }
        if (std::unique_ptr<CEventBase> made = MakeEvent(keyword, line, *angle)) candidate = std::move(made);
    }
    if (!candidate) return;
    candidate->Reset();
    candidate->startFrame = *start;
    events.push_back(std::move(candidate));
}

std::unique_ptr<CEventBase> CScenario::MakeEvent(const std::string& keyword, const std::string& line,
                                                 float angle) {
    if (keyword == "changecheck,") return CEventManager::Instance().NewPointCheckStart();
    if (keyword == "camera,") {
        auto event = std::make_unique<CEventCameraWork>();
        event->Bind(context);
        event->kind = EventKind::CameraWork;
        // Copying the handle lists the target in the registry by itself, so it too turns null when
        // the owner is deleted.
        event->target = owner;
        return event;
    }
    struct Screen { const char* keyword; int kind; std::unique_ptr<CEventBase> (*make)(); };
    static const Screen kScreens[] = {
        {"inbar,", EventKind::FadeInBar, [] { return std::unique_ptr<CEventBase>(new CEventFadeInBar); }},
        {"outbar,", EventKind::FadeOutBar, [] { return std::unique_ptr<CEventBase>(new CEventFadeOutBar); }},
        {"fadein,", EventKind::FadeIn, [] { return std::unique_ptr<CEventBase>(new CEventFadeIn); }},
        {"fadeout,", EventKind::FadeOut, [] { return std::unique_ptr<CEventBase>(new CEventFadeOut); }},
    };
    for (const Screen& s : kScreens) {
        if (keyword != s.keyword) continue;
        std::unique_ptr<CEventBase> event = s.make();
        event->Bind(context);
        event->kind = s.kind;
        event->Reset();
        return event;
    }
    if (keyword == "playermove,") {
        auto event = std::make_unique<CEventPlayerWalk>();
        event->Bind(context);
        event->kind = EventKind::PlayerWalk;
        event->angle = angle;
        return event;
    }
    if (keyword == "change,") {
        // The room number is read now: the change deletes the check point before it loads the room.
        const auto* point = owner.As<CFieldChangeCheckPoint>();
        if (!point) {
            Report("\"change,\" belongs in the scenario of a check point, which names the next room; skipped");
            return nullptr;
        }
        // Checked at load, where the message can still name the line, rather than when the event
        // hands the number to LoadField.
        if (point->nextLoom < 0 || point->nextLoom >= CFieldManager::kRoomCount) {
            Report("\"change,\": the check point's nextloom(" + std::to_string(point->nextLoom) +
                   ") names no room (rooms are 0 to " + std::to_string(CFieldManager::kRoomCount - 1) + "); skipped");
            return nullptr;
        }
        auto event = std::make_unique<CEventChangeField>();
        event->Bind(context);
        event->nextLoom = point->nextLoom;
        return event;
    }
    if (keyword == "playerlock,") {
        auto event = std::make_unique<CEventPlayerLock>();
        event->Bind(context);
        event->kind = EventKind::PlayerLock;
        event->lockValue = ReadFlag(line);
        return event;
    }
    if (keyword == "totitle,") {
        auto event = std::make_unique<CEventGameEnd>();
        event->Bind(context);
        event->kind = EventKind::GameEnd;
        // Taken over at load, so the manager must hold it by then; the game end gets the device
        // for its closing picture from it.
        event->sceneContext = CEventManager::Instance().sceneContext;
        return event;
    }
    return nullptr;
}

namespace {

// The frame an event first runs on; events due before frame 0 run from frame 0. Wide, so that a
// frame near the largest an int holds can have a duration added to it.
int64_t FirstRun(const CEventBase& event) { return event.startFrame < 0 ? 0 : event.startFrame; }

}  // namespace

// A lock that is switched on and never off before the scenario stops leaves the player without
// control, and a game end that stops short never reaches the title: both are said once, here.
// The scenario stops at endFrame or in the frame a point-check start reloads the scenarios.
void CScenario::ReportTraps() const {
    int64_t stop = endFrame;
    for (const auto& event : events) {
        if (event->kind == EventKind::PointCheckStart && FirstRun(*event) < stop) stop = FirstRun(*event) + 1;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const CEventBase& event = *events[i];
        const int64_t first = FirstRun(event);
        if (event.kind == EventKind::GameEnd && first + CEventGameEnd::kLimit + 1 > stop) {
            ReportDataProblem(fileName + ": \"totitle,\" at frame " + std::to_string(event.startFrame) + " needs " +
                              std::to_string(CEventGameEnd::kLimit + 1) + " frames, but the scenario stops at frame " +
                              std::to_string(stop) + ": the game never returns to the title");
        }
        const auto* lock = dynamic_cast<const CEventPlayerLock*>(&event);
        if (!lock || lock->lockValue != 1 || first >= stop) continue;
        bool released = first + CEventPlayerLock::kDuration <= stop;
        for (size_t j = 0; j < events.size() && !released; ++j) {
            const auto* other = dynamic_cast<const CEventPlayerLock*>(events[j].get());
            if (!other || other->lockValue != 0) continue;
            const int64_t at = FirstRun(*other);
            released = at < stop && (at > first || (at == first && j > i));
        }
        if (!released) {
            ReportDataProblem(fileName + ": the player lock at frame " + std::to_string(event.startFrame) +
                              " is never released before the scenario stops at frame " + std::to_string(stop) +
                              ": the player keeps no control");
        }
    }
}

void CScenario::RunFrame() {
    // The room a change of this scene reads is known from its start: its files are read ahead
    // while the scene runs. Nothing the game does depends on when that is done.
    if (frame == 0 && !preloadStarted_) {
        for (const auto& event : events) {
            const auto* change = dynamic_cast<const CEventChangeField*>(event.get());
            if (!change) continue;
            CFieldManager::PreloadRoom(change->nextLoom);
            preloadStarted_ = true;
            break;
        }
    }
    if (frame < endFrame) {
        for (size_t i = 0; i < events.size(); ++i) {
            CEventBase* event = events[i].get();
            if (event->startFrame <= frame && !event->done) event->Update();
        }
    }
    ++frame;
    if (frame >= endFrame) {
        frame = endFrame;
        finished = true;
    }
}

bool CScenario::RanCameraWork() const {
    for (const auto& event : events) {
        if (event->kind == EventKind::CameraWork && event->done) return true;
    }
    return false;
}

bool CScenario::RanRoomChange() const {
    for (const auto& event : events) {
        if (dynamic_cast<const CEventChangeField*>(event.get()) && event->done) return true;
    }
    return false;
}
