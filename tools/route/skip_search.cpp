// skip_search: plays the real game headless, in-process, and searches for inputs that get past a
// room's puzzle without its key gimmick: into a place the puzzle is there to deny, or to the
// check point (skip_rooms.h has the places, from the room files). Every frame of every episode is
// also checked by an oracle of its own (skip_oracle.h): the character dipping into a floor,
// inside a solid, with nothing below or outside the room. Whatever it finds is written as an
// input file that the game plays back to the same frames:
//
//   silvermoth --headless --data DATA $(sed -n 's/^# args: //p' FILE) --input FILE --trace T
//
// The search: episodes of macro-actions (walk along a heading or to a point, a running jump with
// a glide or glide taps, strafe, turn, wait, blow the fan at anything but the key gimmick), each
// run from the room's start, from a cell of the archive of places reached before (its inputs
// replayed to get there), or as a mutation of one of the closest approaches so far. Scores are
// the 3D distance from the character's centre to each denied place. One process searches one
// room with one seed; tools/route/skip_search.sh runs many side by side.
//
//   skip_search --data DIR --room N [--seed S] [--frames BUDGET] [--out DIR] [--files K] [--no-glide-taps]
//   skip_search --data DIR --replay FILE [--out DIR]      (plays an input file through the checks)
//
// Exit code 0 when nothing was found, 1 when a skip or a fault was, 2 for bad flags or data.
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "field/check_point.h"
#include "field/field_manager.h"
#include "object/object_manager.h"
#include "platform/file_read.h"
#include "platform/input_script.h"
#include "player/player.h"
#include "player/player_camera.h"
#include "skip_game.h"
#include "skip_oracle.h"
#include "skip_rooms.h"

namespace {

namespace fs = std::filesystem;

// The game writes progress lines on standard output; the search's own report goes to the
// standard output it was started with, kept here before the game's is sent to /dev/null.
FILE* g_report = stdout;

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(g_report, format, args);
    va_end(args);
    std::fflush(g_report);
}

void QuietGameOutput() {
    std::fflush(stdout);
    const int kept = dup(STDOUT_FILENO);
    if (kept < 0) return;
    g_report = fdopen(kept, "w");
    if (!g_report) {
        g_report = stdout;
        return;
    }
    if (!std::freopen("/dev/null", "w", stdout)) g_report = stdout;
}

float Wrap(float degrees) { return std::remainder(degrees, 360.0f); }
float HeadingTo(const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * kRadToDeg;
}

std::string Vec(const D3DXVECTOR3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
    return text;
}
std::string ExactVec(const D3DXVECTOR3& p) { return FloatText(p.x) + " " + FloatText(p.y) + " " + FloatText(p.z); }

bool CheckPointFired() {
    for (const CObjectBase* object : CObjectManager::Instance()->objects)
        if (object->kind == Kind::CheckPoint && object->flg1 == 1) return true;
    return false;
}

// --- macro-actions ----------------------------------------------------------------------------

struct Macro {
    enum Type { Walk, WalkTo, Jump, Wait, Blow, Strafe, Back, Spin, kTypes } type = Wait;
    float heading = 0;   // degrees, 0 along +z, 90 along +x
    float heading2 = 0;  // Jump: steered toward in the air
    D3DXVECTOR3 point;   // WalkTo
    int frames = 1;      // Walk, WalkTo (most), Wait, Blow, Strafe, Back, Spin; Jump: the run-up
    bool airSteer = true;   // Jump: W held in the air
    int glideStart = -1;    // Jump: frames after leaving the ground the button goes down; -1 none
    int glideLength = 0;    // Jump: frames it stays down (or the taps go on)
    int tapOn = 0, tapOff = 0;  // Jump: glide taps, on and off frames; 0: held
    int after = 0;          // Jump: frames walked on along heading2 after landing
    int side = 0;           // Strafe: 0 A, 1 D; Spin: 0 Q, 1 E
    int aim = 0;            // Blow: mouse dy for the fan's pitch
};

const char* MacroName(Macro::Type type) {
    static const char* names[] = {"walk", "walk-to", "jump", "wait", "blow", "strafe", "back", "spin"};
    return names[type];
}

std::string MacroText(const Macro& m) {
    char text[200];
    switch (m.type) {
        case Macro::Jump:
            std::snprintf(text, sizeof text, "jump run %d at %.1f, air %.1f%s, glide %d+%d taps %d/%d, then %d",
                          m.frames, double(m.heading), double(m.heading2), m.airSteer ? "" : " (W up)", m.glideStart,
                          m.glideLength, m.tapOn, m.tapOff, m.after);
            break;
        case Macro::WalkTo:
            std::snprintf(text, sizeof text, "walk-to %s (%d)", Vec(m.point).c_str(), m.frames);
            break;
        default:
            std::snprintf(text, sizeof text, "%s %d at %.1f", MacroName(m.type), m.frames, double(m.heading));
    }
    return text;
}

// Turns the camera toward `heading` in one frame: the yaw moves by the cursor offset / 15.
int16_t TurnToward(float heading, float cameraYaw) {
    const float turn = Wrap(heading - cameraYaw);
    return int16_t(std::clamp(long(std::lround(turn * 15.0f)), -2700L, 2700L));
}

// Runs one macro frame by frame from the player's state: Next gives this frame's input, or false
// when the macro has ended (then it gives none).
class MacroRun {
public:
    MacroRun(const Macro& macro, const std::vector<D3DXVECTOR3>* keep) : m_(macro), keepAway_(keep) {}

    bool Next(const CPlayer& player, FrameInput* in) {
        *in = FrameInput{};
        const float yaw = player.camera ? player.camera->yaw : 0.0f;
        switch (m_.type) {
            case Macro::Walk:
            case Macro::Back:
                if (t_ >= m_.frames) return false;
                in->keys = m_.type == Macro::Walk ? kKeyW : kKeyS;
                in->dx = TurnToward(m_.type == Macro::Walk ? m_.heading : m_.heading + 180, yaw);
                break;
            case Macro::WalkTo: {
                D3DXVECTOR3 d = m_.point - player.position;
                d.y = 0;
                if (t_ >= m_.frames || D3DXVec3Length(&d) < 0.4f) return false;
                in->keys = kKeyW;
                in->dx = TurnToward(HeadingTo(player.position, m_.point), yaw);
                break;
            }
            case Macro::Wait:
                if (t_ >= m_.frames) return false;
                break;
            case Macro::Strafe:
                if (t_ >= m_.frames) return false;
                in->keys = m_.side ? kKeyD : kKeyA;
                if (t_ == 0) in->dx = TurnToward(m_.heading, yaw);
                break;
            case Macro::Spin:
                if (t_ >= m_.frames) return false;
                in->keys = uint16_t(kKeyW | (m_.side ? kKeyE : kKeyQ));
                break;
            case Macro::Blow:
                if (!NextBlow(player, yaw, in)) return false;
                break;
            case Macro::Jump:
                if (!NextJump(player, yaw, in)) return false;
                break;
            case Macro::kTypes: return false;
        }
        ++t_;
        return true;
    }

private:
    // Face the heading by walking a step or two, then hold the fan up, unless the key gimmick lies
    // within its reach and cone: then the macro ends without blowing.
    bool NextBlow(const CPlayer& player, float yaw, FrameInput* in) {
        if (phase_ == 0) {
            const float off = std::fabs(Wrap(player.rotation.y - m_.heading));
            if (off > 8 && t_ < 12) {
                in->keys = kKeyW;
                in->dx = TurnToward(m_.heading, yaw);
                return true;
            }
            const D3DXVECTOR3 facing = player.BodyFacing();
            for (const D3DXVECTOR3& key : *keepAway_) {
                D3DXVECTOR3 to = key - player.position;
                const float distance = D3DXVec3Length(&to);
                if (distance < 1e-3f) return false;
                to = to / distance;
                if (distance < 13 && D3DXVec3Dot(&to, &facing) > -0.1f) return false;
            }
            phase_ = 1;
            start_ = t_;
        }
        if (t_ - start_ >= m_.frames) return false;
        in->keys = kKeyButton;
        if (t_ - start_ == 8) in->dy = int16_t(m_.aim);
        return true;
    }

    bool NextJump(const CPlayer& player, float yaw, FrameInput* in) {
        if (phase_ == 0) {  // the run-up
            if (t_ < m_.frames) {
                in->keys = kKeyW;
                in->dx = TurnToward(m_.heading, yaw);
                return true;
            }
            if (player.isAirborne) return false;  // ran off an edge: the jump is lost
            phase_ = 1;
            start_ = t_;
            in->keys = uint16_t(kKeySpace | (m_.frames > 0 || m_.airSteer ? kKeyW : 0));
            in->dx = TurnToward(m_.heading2, yaw);
            return true;
        }
        const int air = t_ - start_;  // frames since the jump was pressed
        if (phase_ == 1) {
            if (air > 1 && !player.isAirborne) {
                phase_ = 2;
                start_ = t_;
            } else if (air > 600) {
                return false;
            } else {
                if (m_.airSteer) in->keys = kKeyW;
                in->dx = TurnToward(m_.heading2, yaw);
                if (m_.glideStart >= 0 && air >= m_.glideStart && air < m_.glideStart + m_.glideLength) {
                    const int into = air - m_.glideStart;
                    const bool down = m_.tapOn <= 0 || into % (m_.tapOn + m_.tapOff) < m_.tapOn;
                    if (down) in->keys = uint16_t(in->keys | kKeyButton);
                }
                return true;
            }
        }
        if (t_ - start_ >= m_.after) return false;
        in->keys = kKeyW;
        in->dx = TurnToward(m_.heading2, yaw);
        return true;
    }

    Macro m_;
    const std::vector<D3DXVECTOR3>* keepAway_;
    int t_ = 0, phase_ = 0, start_ = 0;
};

// --- the search -----------------------------------------------------------------------------

struct Options {
    std::string data;
    std::string out = ".";
    std::string replay;
    int room = -1;
    uint32_t seed = 1;
    uint64_t frames = 200000;
    int files = 5;  // files written per kind of finding and process
    bool glideTaps = true;  // jumps may tap the glide button instead of holding it
};

using Inputs = std::vector<FrameInput>;

struct MacroAt {
    Macro macro;
    uint32_t start = 0;  // the frame count when it began
};

struct Episode {
    std::shared_ptr<Inputs> inputs = std::make_shared<Inputs>();
    std::vector<MacroAt> macros;
    uint32_t suffixFrom = 0;  // frames replayed before the macros ran
};

// The closest approach to one place: the episode that made it and the frame it was made at.
struct Approach {
    float distance = 1e9f;
    uint32_t frame = 0;
    D3DXVECTOR3 position;
    uint64_t episode = 0;
    std::shared_ptr<Inputs> inputs;
    std::vector<MacroAt> macros;
};

struct Cell {
    std::shared_ptr<Inputs> inputs;
    uint32_t length = 0;  // frames of `inputs` that lead here
    D3DXVECTOR3 position;
    float score = 0;  // the nearest denied place, from here
    uint32_t chosen = 0;
};

struct Finding {
    std::string kind;  // the place's name or the fault's word
    std::string file;
    uint64_t episode = 0;
    uint32_t frame = 0;
    D3DXVECTOR3 position;
    std::string detail;
};

class Search {
public:
    Search(const Options& options, const RoomPlan& plan, HeadlessGame& game)
        : o_(options), plan_(plan), game_(game), random_(options.seed * 0x9E3779B97F4A7C15ull + 17) {
        best_.resize(plan.places.size());
        elites_.resize(plan.places.size());
    }

    bool Run(std::string* error);
    void PrintReport(double seconds) const;
    // The closest approach to each place, as an input file cut at its frame.
    void WriteClosest();
    bool FoundAnything() const { return !skips_.empty() || violations_ > 0 || mismatches_ > 0; }

private:
    enum class End { Budget, Touched, Skip, Fault, Stuck, Locked, Mismatch };

    End RunEpisode(const std::shared_ptr<Inputs>& prefix, uint32_t prefixLength, const D3DXVECTOR3* expected,
                   std::vector<Macro> macros, uint32_t suffixFrames, Episode* episode);
    Macro RandomMacro(const CPlayer& player);
    Macro Mutated(const Macro& m);
    float RandomHeading(const CPlayer& player);
    D3DXVECTOR3 NearestPointOf(const DeniedPlace& place, const D3DXVECTOR3& from);
    void Archive(const CPlayer& player, const Episode& episode);
    void Note(const Episode& episode, uint32_t frame, const D3DXVECTOR3& position);
    std::string WriteFile(const std::string& name, const Inputs& inputs, uint32_t frames, const std::string& remark,
                          const D3DXVECTOR3& position);
    void Elect(size_t place, const Approach& approach);

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    float UniformF(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    float Normal(float sigma) { return std::normal_distribution<float>(0, sigma)(random_); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    const Options& o_;
    const RoomPlan& plan_;
    HeadlessGame& game_;
    std::mt19937_64 random_;
    KeyWatch key_;

    uint64_t framesRun_ = 0, framesReplayed_ = 0;
    uint64_t episodes_ = 0, fromStart_ = 0, fromCell_ = 0, mutations_ = 0;
    uint64_t touched_ = 0, stuck_ = 0, mismatches_ = 0, violations_ = 0;
    std::vector<Approach> best_;
    std::vector<std::vector<Approach>> elites_;  // a few of the closest, per place
    std::unordered_map<uint64_t, Cell> cells_;
    std::vector<Finding> skips_;
    std::vector<Finding> faults_;  // one per fault and cell of the room
    std::map<uint64_t, int> faultCells_;
    std::map<std::string, int> filesOf_;
    std::map<std::string, uint64_t> countOf_;
    uint64_t episode_ = 0;
};

D3DXVECTOR3 Search::NearestPointOf(const DeniedPlace& place, const D3DXVECTOR3& from) {
    if (place.checkPoint) return place.centre;
    D3DXVECTOR3 best = from;
    float bestDistance = 1e9f;
    for (const Box3& b : place.boxes) {
        const D3DXVECTOR3 p(std::clamp(from.x, b.x0, b.x1), std::clamp(from.y, b.y0, b.y1), std::clamp(from.z, b.z0, b.z1));
        const D3DXVECTOR3 d = p - from;
        if (D3DXVec3Length(&d) < bestDistance) {
            bestDistance = D3DXVec3Length(&d);
            best = p;
        }
    }
    return best;
}

// Toward one of the denied places, give or take, more often than anywhere at all.
float Search::RandomHeading(const CPlayer& player) {
    if (Chance(0.35)) return UniformF(0, 360);
    const DeniedPlace& place = plan_.places[size_t(Uniform(0, int(plan_.places.size()) - 1))];
    const float toward = HeadingTo(player.position, NearestPointOf(place, player.position));
    return Wrap(toward + Normal(Chance(0.5) ? 8.0f : 30.0f));
}

Macro Search::RandomMacro(const CPlayer& player) {
    Macro m;
    const double pick = UniformF(0, 1);
    m.heading = RandomHeading(player);
    if (pick < 0.22) {
        m.type = Macro::Walk;
        m.frames = Uniform(3, Chance(0.5) ? 25 : 90);
    } else if (pick < 0.36) {
        m.type = Macro::WalkTo;
        m.frames = 400;
        if (Chance(0.5)) {
            const DeniedPlace& place = plan_.places[size_t(Uniform(0, int(plan_.places.size()) - 1))];
            m.point = NearestPointOf(place, player.position) + D3DXVECTOR3(Normal(3), 0, Normal(3));
        } else {
            const Box3& b = plan_.extents[size_t(Uniform(0, int(plan_.extents.size()) - 1))];
            m.point = D3DXVECTOR3(UniformF(b.x0, b.x1), player.position.y, UniformF(b.z0, b.z1));
        }
    } else if (pick < 0.74) {
        m.type = Macro::Jump;
        m.frames = Chance(0.25) ? 0 : Uniform(1, 45);
        m.heading2 = Chance(0.5) ? m.heading : Wrap(m.heading + Normal(15));
        m.airSteer = Chance(0.85);
        if (Chance(0.85)) {
            m.glideStart = Uniform(0, 40);
            m.glideLength = Uniform(5, 150);
            if (o_.glideTaps && Chance(0.2)) {
                m.tapOn = Uniform(1, 8);
                m.tapOff = Uniform(1, 5);
                m.glideLength = Uniform(40, 400);
            }
        }
        m.after = Chance(0.4) ? 0 : Uniform(1, 60);
    } else if (pick < 0.79) {
        m.type = Macro::Wait;
        m.frames = Uniform(1, 40);
    } else if (pick < 0.84) {
        m.type = Macro::Blow;
        m.heading = UniformF(0, 360);
        m.frames = Uniform(10, 90);
        m.aim = Uniform(-300, 300);
    } else if (pick < 0.92) {
        m.type = Macro::Strafe;
        m.side = Uniform(0, 1);
        m.frames = Uniform(3, 60);
    } else if (pick < 0.96) {
        m.type = Macro::Back;
        m.frames = Uniform(3, 40);
    } else {
        m.type = Macro::Spin;
        m.side = Uniform(0, 1);
        m.frames = Uniform(5, 90);
    }
    return m;
}

// A small change of one macro: its heading, its timings or its length.
Macro Search::Mutated(const Macro& original) {
    Macro m = original;
    const int what = Uniform(0, 4);
    const float turn = Normal(Chance(0.5) ? 2.0f : 8.0f);
    switch (m.type) {
        case Macro::Jump:
            if (what == 0) m.heading = Wrap(m.heading + turn);
            else if (what == 1) m.heading2 = Wrap(m.heading2 + turn);
            else if (what == 2) m.frames = std::max(0, m.frames + Uniform(-6, 6));
            else if (what == 3) {
                if (m.glideStart < 0) m.glideStart = Uniform(0, 30), m.glideLength = Uniform(10, 120);
                else m.glideStart = std::max(0, m.glideStart + Uniform(-4, 4));
                m.glideLength = std::max(1, m.glideLength + Uniform(-15, 15));
            } else {
                m.after = std::max(0, m.after + Uniform(-20, 40));
                m.airSteer = Chance(0.9) ? m.airSteer : !m.airSteer;
            }
            break;
        case Macro::WalkTo:
            m.point += D3DXVECTOR3(Normal(0.7f), 0, Normal(0.7f));
            break;
        default:
            if (what < 2) m.heading = Wrap(m.heading + turn);
            else m.frames = std::max(1, m.frames + Uniform(-10, 10));
    }
    return m;
}

// The macros an episode ran after its replayed start, a remark line each.
std::string MacroLines(const Episode& episode) {
    std::string text = "\nthe first " + std::to_string(episode.suffixFrom) + " frames replay an earlier episode; then:";
    for (const MacroAt& m : episode.macros) text += "\n  frame " + std::to_string(m.start + 1) + ": " + MacroText(m.macro);
    return text;
}

uint64_t CellKey(const CPlayer& player) {
    const D3DXVECTOR3& p = player.position;
    const int64_t ix = int64_t(std::floor(p.x)) + 512, iz = int64_t(std::floor(p.z)) + 512;
    const int64_t iy = int64_t(std::lround((p.y - 0.7f) * 2.0f)) + 256;
    // Running or not, and which quarter it runs toward: a run-up is part of where it stands.
    int64_t gait = 0;
    if (player.moveSpeed > 0.08f) gait = 1 + int64_t(std::floor(std::fmod(player.rotation.y + 405.0f, 360.0f) / 90.0f)) % 4;
    return uint64_t((ix << 40) | (iz << 24) | (iy << 8) | gait);
}

void Search::Archive(const CPlayer& player, const Episode& episode) {
    if (player.isAirborne || player.isGliding || player.isFanOn || player.lock) return;
    const uint32_t length = uint32_t(episode.inputs->size());
    auto [it, added] = cells_.try_emplace(CellKey(player));
    Cell& cell = it->second;
    if (!added && cell.length <= length) return;
    cell.inputs = episode.inputs;
    cell.length = length;
    cell.position = player.position;
    cell.score = 1e9f;
    for (const DeniedPlace& place : plan_.places) cell.score = std::min(cell.score, place.Distance(player.position));
}

void Search::Elect(size_t place, const Approach& approach) {
    std::vector<Approach>& elite = elites_[place];
    elite.push_back(approach);
    std::sort(elite.begin(), elite.end(), [](const Approach& a, const Approach& b) { return a.distance < b.distance; });
    if (elite.size() > 8) elite.pop_back();
}

std::string Search::WriteFile(const std::string& name, const Inputs& inputs, uint32_t frames,
                              const std::string& remark, const D3DXVECTOR3& position) {
    const std::string path = (fs::path(o_.out) / (name + ".txt")).string();
    std::string header = "# args: --room " + std::to_string(plan_.room) + " --seed " + std::to_string(o_.seed) +
                         " --frames " + std::to_string(frames) + "\n";
    std::istringstream lines(remark);
    for (std::string line; std::getline(lines, line);) header += "# " + line + "\n";
    header += "# position: " + ExactVec(position) + "\n";
    std::ofstream file(path, std::ios::trunc);
    file << InputFileText(inputs, frames, header);
    if (!file) {
        Report("skip_search: %s: cannot be written\n", path.c_str());
        return "";
    }
    return path;
}

Search::End Search::RunEpisode(const std::shared_ptr<Inputs>& prefix, uint32_t prefixLength,
                               const D3DXVECTOR3* expected, std::vector<Macro> macros, uint32_t suffixFrames,
                               Episode* episode) {
    game_.Restart();
    std::string why;
    if (!key_.Arm(plan_, &why)) return End::Locked;
    ++episode_;
    Inputs& inputs = *episode->inputs;
    inputs.reserve(prefixLength + suffixFrames + 64);
    for (uint32_t f = 0; f < prefixLength; ++f) {
        inputs.push_back((*prefix)[f]);
        game_.Step(inputs.back());
        ++framesRun_;
        ++framesReplayed_;
    }
    CPlayer* player = HeadlessGame::Player();
    if (!player) return End::Fault;
    // The archive's cell was reached by these same inputs: a different place now means the game
    // did not start the same way twice.
    if (expected && player->position != *expected) {
        ++mismatches_;
        if (mismatches_ <= 3)
            Report("skip_search: room %d: replaying %u frames of inputs reached %s, not %s as before: the game "
                   "does not start the same way each time\n",
                   plan_.room, prefixLength, ExactVec(player->position).c_str(), ExactVec(*expected).c_str());
        return End::Mismatch;
    }
    episode->suffixFrom = prefixLength;
    size_t nextMacro = 0;
    std::unique_ptr<MacroRun> running;
    const uint32_t end = prefixLength + suffixFrames;
    D3DXVECTOR3 anchor = player->position;
    uint32_t anchorFrame = prefixLength;
    bool dipped = false;
    while (inputs.size() < end) {
        if (framesRun_ >= o_.frames) return End::Budget;
        FrameInput in;
        for (;;) {
            if (!running) {
                if (nextMacro >= macros.size()) macros.push_back(RandomMacro(*player));
                episode->macros.push_back(MacroAt{macros[nextMacro], uint32_t(inputs.size())});
                running = std::make_unique<MacroRun>(macros[nextMacro++], &key_.Places());
            }
            if (running->Next(*player, &in)) break;
            running.reset();
        }
        inputs.push_back(in);
        game_.Step(in);
        ++framesRun_;
        const uint32_t frame = uint32_t(inputs.size());
        player = HeadlessGame::Player();
        if (!player || !game_.InGame()) return End::Locked;
        if (key_.Touched()) {
            ++touched_;
            return End::Touched;
        }
        const D3DXVECTOR3 p = player->position;
        Note(*episode, frame, p);
        // A skip: the check point fired, or the centre is in a denied place.
        const DeniedPlace* reached = nullptr;
        for (const DeniedPlace& place : plan_.places)
            if ((place.checkPoint && CheckPointFired()) || place.Contains(p)) reached = &place;
        if (reached) {
            Finding f{reached->name, "", episode_, frame, p, ""};
            const std::string key = "skip_" + reached->name;
            if (filesOf_[key]++ < o_.files) {
                std::string remark = "skip_search, room " + std::to_string(plan_.room) + " seed " +
                                     std::to_string(o_.seed) + " episode " + std::to_string(episode_) + ": reached " +
                                     reached->what + " at frame " + std::to_string(frame) + ", at " + Vec(p) +
                                     ",\nwith " + plan_.keyWhat + " untouched." + MacroLines(*episode);
                f.file = WriteFile("skip_room" + std::to_string(plan_.room) + "_" + reached->name + "_seed" +
                                       std::to_string(o_.seed) + "_" + std::to_string(filesOf_[key]),
                                   inputs, frame, remark, p);
            }
            skips_.push_back(f);
            return End::Skip;
        }
        if (player->lock) return End::Locked;
        const OracleFinding fault = CheckPosition(plan_, p);
        // A dip is noted once an episode and the episode goes on (the next frame usually stands the
        // character up again); the other faults end it, as what follows them is their doing.
        if (fault.fault == Fault::DipIntoFloor && dipped) {
        } else if (fault.fault != Fault::None) {
            dipped = dipped || fault.fault == Fault::DipIntoFloor;
            ++violations_;
            const std::string word = FaultWord(fault.fault);
            ++countOf_[word];
            Finding f{word, "", episode_, frame, p, fault.detail};
            // One file per fault and cell of the room: the same dip found again is only counted.
            const uint64_t place = (uint64_t(fault.fault) << 56) | (CellKey(*player) >> 8);
            if (faultCells_[place]++ == 0) {
                if (filesOf_[word]++ < o_.files) {
                    std::string remark = "skip_search, room " + std::to_string(plan_.room) + " seed " +
                                         std::to_string(o_.seed) + " episode " + std::to_string(episode_) +
                                         ": the character " + FaultPhrase(fault.fault) + " at frame " +
                                         std::to_string(frame) + ", at " + Vec(p) + ":\n" + fault.detail + "." +
                                         MacroLines(*episode);
                    f.file = WriteFile("violation_room" + std::to_string(plan_.room) + "_" + word + "_seed" +
                                           std::to_string(o_.seed) + "_" + std::to_string(filesOf_[word]),
                                       inputs, frame, remark, p);
                }
                faults_.push_back(f);
            }
            if (fault.fault != Fault::DipIntoFloor) return End::Fault;
        }
        Archive(*player, *episode);
        // Stuck against something: hardly moved for 150 frames.
        D3DXVECTOR3 moved = p - anchor;
        if (D3DXVec3Length(&moved) > 0.5f) {
            anchor = p;
            anchorFrame = frame;
        } else if (frame - anchorFrame > 150) {
            ++stuck_;
            return End::Stuck;
        }
    }
    return End::Budget;
}

void Search::Note(const Episode& episode, uint32_t frame, const D3DXVECTOR3& position) {
    for (size_t i = 0; i < plan_.places.size(); ++i) {
        const float d = plan_.places[i].Distance(position);
        if (d < best_[i].distance) {
            best_[i].distance = d;
            best_[i].frame = frame;
            best_[i].position = position;
            best_[i].episode = episode_;
            best_[i].inputs = episode.inputs;
        }
    }
}

bool Search::Run(std::string* error) {
    game_.Restart();
    if (!key_.Arm(plan_, error)) return false;
    while (framesRun_ < o_.frames) {
        Episode episode;
        std::shared_ptr<Inputs> prefix;
        uint32_t prefixLength = 0;
        // Where the archived start was reached (a copy: the archive grows during the episode).
        D3DXVECTOR3 expectedAt;
        const D3DXVECTOR3* expected = nullptr;
        std::vector<Macro> macros;
        bool haveElites = false;
        for (const auto& e : elites_) haveElites = haveElites || !e.empty();
        const double pick = UniformF(0, 1);
        if (cells_.empty() || pick < 0.08) {
            ++fromStart_;
        } else if (haveElites && pick < 0.38) {
            // A mutation of one of the closest approaches: its inputs up to one of its macros, that
            // macro changed a little, the macros after it kept or not.
            size_t place;
            do place = size_t(Uniform(0, int(elites_.size()) - 1));
            while (elites_[place].empty());
            const Approach& a = elites_[place][size_t(Uniform(0, int(elites_[place].size()) - 1))];
            std::vector<size_t> before;
            for (size_t i = 0; i < a.macros.size(); ++i)
                if (a.macros[i].start < a.frame) before.push_back(i);
            if (before.empty()) continue;
            // Mostly one of the last few before the closest frame.
            const size_t back = std::min<size_t>(before.size() - 1, size_t(std::abs(Normal(1.5f))));
            const size_t index = before[before.size() - 1 - back];
            prefix = a.inputs;
            prefixLength = a.macros[index].start;
            macros.push_back(Mutated(a.macros[index].macro));
            if (Chance(0.7))
                for (size_t i = index + 1; i < a.macros.size(); ++i) macros.push_back(a.macros[i].macro);
            ++mutations_;
        } else {
            // A cell of the archive: the rarely chosen and those near a denied place first.
            double total = 0;
            std::vector<std::pair<double, Cell*>> weights;
            weights.reserve(cells_.size());
            for (auto& [key, cell] : cells_) {
                const double w = (0.25 + std::exp(-cell.score / 2.5)) / std::sqrt(1.0 + cell.chosen);
                total += w;
                weights.emplace_back(total, &cell);
            }
            const double at = UniformF(0, 1) * total;
            auto it = std::lower_bound(weights.begin(), weights.end(), at,
                                       [](const std::pair<double, Cell*>& w, double v) { return w.first < v; });
            Cell* cell = it == weights.end() ? weights.back().second : it->second;
            ++cell->chosen;
            prefix = cell->inputs;
            prefixLength = cell->length;
            expectedAt = cell->position;
            expected = &expectedAt;
            ++fromCell_;
        }
        const uint32_t suffix = uint32_t(Uniform(120, 520));
        const End end = RunEpisode(prefix, prefixLength, expected, macros, suffix, &episode);
        ++episodes_;
        // The closest approaches of this episode become elites, unless it went on to touch the key
        // gimmick (its frames before that still count as approaches).
        for (size_t i = 0; i < plan_.places.size(); ++i) {
            if (best_[i].episode != episode_) continue;
            best_[i].macros = episode.macros;
            if (end != End::Touched) Elect(i, best_[i]);
        }
    }
    return true;
}

void Search::PrintReport(double seconds) const {
    Report("room %d (%s), seed %u: %llu frames in %.1f s (%.0f frames/s; %llu of them replaying the way to an archived "
           "start), %llu episodes (%llu from the start, %llu from %zu archived places, %llu mutations); %llu touched %s "
           "and were dropped, %llu stuck\n",
           plan_.room, plan_.name.c_str(), o_.seed, (unsigned long long)framesRun_, seconds,
           seconds > 0 ? double(framesRun_) / seconds : 0.0, (unsigned long long)framesReplayed_,
           (unsigned long long)episodes_,
           (unsigned long long)fromStart_, (unsigned long long)fromCell_, cells_.size(),
           (unsigned long long)mutations_, (unsigned long long)touched_, plan_.keyWhat.c_str(),
           (unsigned long long)stuck_);
    for (size_t i = 0; i < plan_.places.size(); ++i) {
        const Approach& a = best_[i];
        Report("  closest to %s: %.2f at %s (episode %llu, frame %u)\n", plan_.places[i].what.c_str(),
               double(a.distance), Vec(a.position).c_str(), (unsigned long long)a.episode, a.frame);
    }
    Report("  skips: %zu\n", skips_.size());
    for (const Finding& f : skips_)
        if (!f.file.empty())
            Report("    %s at frame %u at %s: %s\n", f.kind.c_str(), f.frame, Vec(f.position).c_str(), f.file.c_str());
    Report("  violations: %llu (%zu places)\n", (unsigned long long)violations_, faults_.size());
    for (const Finding& f : faults_)
        if (!f.file.empty())
            Report("    %s at frame %u at %s (%s): %s\n", f.kind.c_str(), f.frame, Vec(f.position).c_str(),
                   f.detail.c_str(), f.file.c_str());
    if (mismatches_) Report("  replays that did not reach their place again: %llu\n", (unsigned long long)mismatches_);
    // One line for scripts to add up.
    Report("summary room=%d seed=%u frames=%llu episodes=%llu seconds=%.2f skips=%zu violations=%llu places=%zu "
           "mismatches=%llu cells=%zu",
           plan_.room, o_.seed, (unsigned long long)framesRun_, (unsigned long long)episodes_, seconds, skips_.size(),
           (unsigned long long)violations_, faults_.size(), (unsigned long long)mismatches_, cells_.size());
    for (size_t i = 0; i < plan_.places.size(); ++i)
        Report(" best.%s=%.3f", plan_.places[i].name.c_str(), double(best_[i].distance));
    Report("\n");
}

void Search::WriteClosest() {
    for (size_t i = 0; i < plan_.places.size(); ++i) {
        const Approach& a = best_[i];
        if (!a.inputs || a.frame == 0) continue;
        char distance[32];
        std::snprintf(distance, sizeof distance, "%.3f", double(a.distance));
        const std::string remark = "skip_search, room " + std::to_string(plan_.room) + " seed " +
                                   std::to_string(o_.seed) + " episode " + std::to_string(a.episode) +
                                   ": the closest approach to " + plan_.places[i].what + ", " + distance +
                                   " from it at frame " + std::to_string(a.frame) + ", at " + Vec(a.position) + ".";
        WriteFile("closest_room" + std::to_string(plan_.room) + "_" + plan_.places[i].name + "_seed" +
                      std::to_string(o_.seed),
                  *a.inputs, a.frame, remark, a.position);
    }
}

// --- playing an input file through the checks --------------------------------------------------

struct ReplayArgs {
    int room = -1;
    uint32_t seed = 0;
    bool hasSeed = false;
    uint64_t frames = 0;
};

// The "# args:" line of an input file: --room N, --seed S and --frames F, as the replays give them.
bool ReadReplayArgs(const std::string& path, ReplayArgs* out, std::string* error) {
    std::string text;
    if (!ReadDataFile(path, &text, error)) return false;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.rfind("# args:", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        const std::string where = path + ":" + std::to_string(number) + ": ";
        for (size_t i = 0; i < w.size(); ++i) {
            const bool hasValue = i + 1 < w.size();
            unsigned long long value = 0;
            const char* valueText = hasValue ? w[i + 1].c_str() : "";
            char* end = nullptr;
            if (hasValue) value = std::strtoull(valueText, &end, 10);
            const bool number_ok = hasValue && *valueText && end && *end == '\0';
            if (w[i] == "--room" || w[i] == "--seed" || w[i] == "--frames") {
                if (!number_ok) {
                    *error = where + w[i] + " needs a whole number";
                    return false;
                }
                if (w[i] == "--room") {
                    if (value >= unsigned(CFieldManager::kRoomCount)) {
                        *error = where + "--room must be 0 to 4, not " + w[i + 1];
                        return false;
                    }
                    out->room = int(value);
                } else if (w[i] == "--seed") {
                    if (value > 0xFFFFFFFFull) {
                        *error = where + "--seed is too large";
                        return false;
                    }
                    out->seed = uint32_t(value);
                    out->hasSeed = true;
                } else {
                    out->frames = value;
                }
                ++i;
            }
        }
        if (out->room < 0) {
            *error = where + "the args name no --room: only a replay started in a room can be checked";
            return false;
        }
        return true;
    }
    *error = path + ": no \"# args:\" line giving --room (and --seed)";
    return false;
}

int PlayReplay(const Options& o) {
    ReplayArgs args;
    std::string error;
    std::vector<InputEvent> events;
    if (!ReadReplayArgs(o.replay, &args, &error) || !LoadInputScript(o.replay, &events, &error)) {
        Report("skip_search: %s\n", error.c_str());
        return 2;
    }
    CInputScript script(events);
    HeadlessGame game;
    if (!game.Start(o.data, args.room, args.hasSeed ? args.seed : 0, &error, &script)) {
        Report("skip_search: %s\n", error.c_str());
        return 2;
    }
    const uint64_t frames = args.frames ? args.frames : script.LastEventFrame() + 60;
    const RoomPlan& start = *PlanOfRoom(args.room);
    KeyWatch key;
    if (!key.Arm(start, &error)) {
        Report("skip_search: %s: %s\n", o.replay.c_str(), error.c_str());
        return 2;
    }
    uint64_t touchedAt = 0, firedAt = 0, skipAt = 0, faults = 0;
    std::string skipped;
    D3DXVECTOR3 skipPosition;
    std::map<std::string, uint64_t> faultCounts;
    for (uint64_t frame = 1; frame <= frames; ++frame) {
        game.Step(FrameInput{});
        if (script.EndRequested() || !game.InGame()) break;
        CPlayer* player = HeadlessGame::Player();
        if (!player) break;
        const int room = CFieldManager::LastRoomRead();
        const D3DXVECTOR3 p = player->position;
        if (room == args.room && !firedAt) {
            if (!touchedAt && key.Touched()) touchedAt = frame;
            if (CheckPointFired()) firedAt = frame;
            if (!touchedAt && !skipAt) {
                for (const DeniedPlace& place : start.places)
                    if ((place.checkPoint && firedAt) || place.Contains(p)) {
                        skipAt = frame;
                        skipped = place.what;
                        skipPosition = p;
                    }
            }
        }
        const RoomPlan* plan = PlanOfRoom(room);
        if (!plan || player->lock) continue;
        const OracleFinding f = CheckPosition(*plan, p);
        if (f.fault == Fault::None) continue;
        ++faultCounts[FaultWord(f.fault)];
        if (faults++ < 10)
            Report("%s: frame %llu, room %d: the character %s at %s (%s)\n", o.replay.c_str(),
                   (unsigned long long)frame, room, FaultPhrase(f.fault), ExactVec(p).c_str(), f.detail.c_str());
    }
    Report("%s: room %d, %llu frames: %s touched %s; check point %s; ", o.replay.c_str(), args.room,
           (unsigned long long)frames, start.keyWhat.c_str(),
           touchedAt ? ("at frame " + std::to_string(touchedAt)).c_str() : "never",
           firedAt ? ("fired at frame " + std::to_string(firedAt)).c_str() : "not reached");
    if (skipAt) Report("skip: %s at frame %llu at %s; ", skipped.c_str(), (unsigned long long)skipAt, Vec(skipPosition).c_str());
    else Report("no skip; ");
    Report("%llu violations", (unsigned long long)faults);
    for (const auto& [word, count] : faultCounts) Report(" %s=%llu", word.c_str(), (unsigned long long)count);
    Report("\nreplay room=%d touched=%llu fired=%llu skip=%llu violations=%llu\n", args.room,
           (unsigned long long)touchedAt, (unsigned long long)firedAt, (unsigned long long)skipAt,
           (unsigned long long)faults);
    return skipAt || faults ? 1 : 0;
}

constexpr const char* kUsage =
    "usage: skip_search --data DIR --room N [--seed S] [--frames BUDGET] [--out DIR] [--files K] [--no-glide-taps]\n"
    "       skip_search --data DIR --replay FILE\n";

bool ParseWhole(const std::string& text, unsigned long long max, unsigned long long* out) {
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno || *end || text[0] == '-' || value > max) return false;
    *out = value;
    return true;
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--no-glide-taps") {
            o->glideTaps = false;
            continue;
        }
        if (i + 1 >= argc) {
            *error = flag + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        unsigned long long n = 0;
        if (flag == "--data") o->data = value;
        else if (flag == "--out") o->out = value;
        else if (flag == "--replay") o->replay = value;
        else if (flag == "--room" && ParseWhole(value, 4, &n)) o->room = int(n);
        else if (flag == "--seed" && ParseWhole(value, 0xFFFFFFFFull, &n)) o->seed = uint32_t(n);
        else if (flag == "--frames" && ParseWhole(value, 1ull << 40, &n) && n > 0) o->frames = n;
        else if (flag == "--files" && ParseWhole(value, 100000, &n)) o->files = int(n);
        else {
            *error = (flag == "--room" || flag == "--seed" || flag == "--frames" || flag == "--files")
                         ? flag + ": \"" + value + "\" is not a whole number in its range"
                         : "unknown flag " + flag;
            return false;
        }
    }
    if (o->data.empty()) *error = "--data DIR is needed";
    else if (o->replay.empty() && o->room < 0) *error = "--room N (0 to 4) or --replay FILE is needed";
    return error->empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, &o, &error)) {
        std::fprintf(stderr, "skip_search: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    QuietGameOutput();
    if (!o.replay.empty()) return PlayReplay(o);

    std::error_code ec;
    fs::create_directories(o.out, ec);
    if (!fs::is_directory(o.out, ec)) {
        Report("skip_search: %s: the output folder cannot be made\n", o.out.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    HeadlessGame game;
    if (!game.Start(o.data, o.room, o.seed, &error)) {
        Report("skip_search: %s\n", error.c_str());
        return 2;
    }
    Search search(o, *PlanOfRoom(o.room), game);
    if (!search.Run(&error)) {
        Report("skip_search: %s\n", error.c_str());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    search.WriteClosest();
    search.PrintReport(seconds);
    return search.FoundAnything() ? 1 : 0;
}
