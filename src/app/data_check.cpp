#include "app/data_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/scene.h"
#include "app/scene_title.h"
#include "audio/sound_manager.h"
#include "draw/camera.h"
#include "draw/directx.h"
#include "event/events.h"
#include "event/scenario.h"
#include "field/field_manager.h"
#include "field/field_population.h"
#include "object/object_manager.h"
#include "object/player_collision.h"
#include "platform/file_read.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/player_fan.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"

namespace {

// A world object that names a scenario, and the room file line that made it.
struct ScenarioOwner {
    std::string file;
    int line = 0;
    std::string event;
    bool checkPoint = false;
    CObjectBase* object = nullptr;
    D3DXVECTOR3 position;  // where the player stands when the owner starts the scenario
};

// One "playermove," of a scenario: it moves the player by `step` a frame from frame `first` on,
// for `frames` frames.
struct Walk {
    int64_t first = 0;
    int64_t frames = 0;
    D3DXVECTOR3 step;
};

// What the first read of a scenario found, for every owner that names it.
struct ScenarioFacts {
    std::vector<Walk> walks;
    int64_t stop = 0;  // the frame the player leaves the scenario's room or the scenario stops
};

// The room being read: the lines of its room record and player start, and the line that made
// each world object.
struct RoomRead {
    std::string file;
    int roomLine = 0;
    int playerLine = 0;
    D3DXVECTOR3 playerStart;
    std::vector<std::pair<const CObjectBase*, int>> madeBy;
    std::vector<ScenarioOwner> owners;
};

// The room's extent in the world, from its collision mesh.
struct Box {
    D3DXVECTOR3 low, high;
    bool Holds(const D3DXVECTOR3& p) const {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z;
    }
};

RoomRead g_room;
FieldCreator g_creators[kFieldRecordKinds] = {};
// Scenarios already read, by name and by whether a check point owned them. Rooms share scenarios;
// what is wrong in one is said once.
std::map<std::pair<std::string, bool>, ScenarioFacts> g_scenariosRead;

// Every creator runs as in the game; the objects it added are noted with their line.
template <size_t I>
void Tracked(FieldParse& parse, const FieldRecord& record) {
    const std::vector<CObjectBase*>& world = CObjectManager::Instance()->objects;
    const size_t before = world.size();
    if (g_creators[I]) g_creators[I](parse, record);
    const std::string keyword = FieldRecordKinds()[I].keyword;
    g_room.file = parse.fileName;
    if (keyword == "field,") g_room.roomLine = parse.lineNumber;
    if (keyword == "player,") {
        g_room.playerLine = parse.lineNumber;
        g_room.playerStart = record.pos;
    }
    for (size_t i = before; i < world.size(); ++i) {
        CObjectBase* object = world[i];
        g_room.madeBy.emplace_back(object, parse.lineNumber);
        if ((keyword == "point," || keyword == "fan") && record.event != "none" && object->eventName == record.event) {
            g_room.owners.push_back(
                {parse.fileName, parse.lineNumber, record.event, keyword == "point,", object, object->position});
        }
    }
}

template <size_t... I>
void TrackCreators(std::index_sequence<I...>) {
    ((g_creators[I] = FieldRecordKinds()[I].create), ...);
    // A kind the game cannot build yet stays so, and is reported as the game reports it.
    ((FieldRecordKinds()[I].create = g_creators[I] ? &Tracked<I> : nullptr), ...);
}

void RestoreCreators() {
    for (size_t i = 0; i < kFieldRecordKinds; ++i) FieldRecordKinds()[i].create = g_creators[i];
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Point(const D3DXVECTOR3& p) { return "(" + Number(p.x) + "," + Number(p.y) + "," + Number(p.z) + ")"; }

std::string Extent(const Box& box) {
    return "x " + Number(box.low.x) + " to " + Number(box.high.x) + ", y " + Number(box.low.y) + " to " +
           Number(box.high.y) + ", z " + Number(box.low.z) + " to " + Number(box.high.z);
}

D3DXVECTOR3 Corner(const CMeshData& mesh, size_t face, int corner) {
    const MeshVertex& v = mesh.vertices[mesh.indices[face * 3 + corner]];
    return D3DXVECTOR3(v.x, v.y, v.z);
}

// A face with an area: its two edges are not parallel (to a millionth of their lengths).
bool HasArea(const CMeshData& mesh, size_t face, D3DXVECTOR3* normal) {
    const D3DXVECTOR3 p0 = Corner(mesh, face, 0);
    const D3DXVECTOR3 e1 = Corner(mesh, face, 1) - p0, e2 = Corner(mesh, face, 2) - p0;
    D3DXVECTOR3 cross;
    D3DXVec3Cross(&cross, &e1, &e2);
    const float across = D3DXVec3Length(&cross);
    if (!(across > 1e-6f * D3DXVec3Length(&e1) * D3DXVec3Length(&e2)) || !std::isfinite(across)) return false;
    if (normal) *normal = cross / across;
    return true;
}

bool AnyFaceHasArea(const CMeshData& mesh) {
    for (size_t f = 0; f < mesh.FaceCount(); ++f) {
        if (HasArea(mesh, f, nullptr)) return true;
    }
    return false;
}

// Every face with an area lies in the plane of the first one: the mesh has no depth to stand in.
bool IsFlat(const CMeshData& mesh) {
    D3DXVECTOR3 normal, origin;
    bool havePlane = false;
    float size = 0;
    for (size_t f = 0; f < mesh.FaceCount(); ++f) {
        if (havePlane || !HasArea(mesh, f, &normal)) continue;
        origin = Corner(mesh, f, 0);
        havePlane = true;
    }
    if (!havePlane) return false;
    for (const MeshVertex& v : mesh.vertices) {
        const D3DXVECTOR3 d = D3DXVECTOR3(v.x, v.y, v.z) - origin;
        size = std::max(size, D3DXVec3Length(&d));
    }
    for (size_t f = 0; f < mesh.FaceCount(); ++f) {
        if (!HasArea(mesh, f, nullptr)) continue;
        for (int c = 0; c < 3; ++c) {
            const D3DXVECTOR3 d = Corner(mesh, f, c) - origin;
            if (std::fabs(D3DXVec3Dot(&d, &normal)) > 1e-4f * size) return false;
        }
    }
    return true;
}

// The room's collision mesh: faces that can stop the player, not all in one plane. The box it
// spans at the room's scale, when it can hold the player.
std::optional<Box> CheckRoomMesh(const CFieldManager& field) {
    const CMeshData* mesh = field.hitMesh;
    if (g_room.roomLine == 0 || !mesh || !mesh->loaded) return std::nullopt;
    const std::string name = "the collision mesh " + Printable(mesh->fileName);
    if (!AnyFaceHasArea(*mesh)) {
        ReportDataProblemAt(g_room.file, g_room.roomLine,
                            name + " has no face with an area (every face degenerate, or a frame matrix that "
                                   "collapses it): nothing in the room stops the player, who falls for ever");
        return std::nullopt;
    }
    if (IsFlat(*mesh)) {
        ReportDataProblemAt(g_room.file, g_room.roomLine,
                            name + " is flat, every face in one plane (a frame matrix that flattens it): the room "
                                   "has no floor and walls to hold the player");
        return std::nullopt;
    }
    Box box{D3DXVECTOR3(HUGE_VALF, HUGE_VALF, HUGE_VALF), D3DXVECTOR3(-HUGE_VALF, -HUGE_VALF, -HUGE_VALF)};
    for (const MeshVertex& v : mesh->vertices) {
        D3DXVECTOR3 p;
        const D3DXVECTOR3 local(v.x, v.y, v.z);
        D3DXVec3TransformCoord(&p, &local, &field.world);
        box.low = D3DXVECTOR3(std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z));
        box.high = D3DXVECTOR3(std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z));
    }
    if (!std::isfinite(box.low.x + box.low.y + box.low.z + box.high.x + box.high.y + box.high.z)) return std::nullopt;
    return box;
}

// The collision meshes of the room's objects: one whose faces are all degenerate stops nothing.
void CheckObjectMeshes() {
    std::set<const CMeshData*> said;
    for (const auto& [object, line] : g_room.madeBy) {
        const CMeshData* mesh = object->hitMesh;
        if (!mesh || !mesh->loaded || AnyFaceHasArea(*mesh) || !said.insert(mesh).second) continue;
        ReportDataProblemAt(g_room.file, line,
                            "the collision mesh " + Printable(mesh->fileName) +
                                " has no face with an area (every face degenerate, or a frame matrix that collapses "
                                "it): the player passes through the object");
    }
}

// Whether the first face of the room straight below `at` is seen from above (a floor's top);
// below a floor, or inside its slab, the first face met is an underside.
bool FloorBelow(const CFieldManager& field, const D3DXVECTOR3& at) {
    const D3DXVECTOR3 down(0, -1, 0);
    const RayHit hit = IntersectPlaced(field, at, down);
    if (!hit.hit) return false;
    const CMeshData& mesh = *field.hitMesh;
    D3DXVECTOR3 normal;
    if (!HasArea(mesh, hit.face, &normal)) return false;
    // Normals go to the world by the inverse transpose: a mirrored room keeps its floors' tops.
    D3DXMATRIX inverse, toWorld;
    if (!D3DXMatrixInverse(&inverse, nullptr, &field.world)) return false;
    D3DXMatrixTranspose(&toWorld, &inverse);
    D3DXVECTOR3 up;
    D3DXVec3TransformNormal(&up, &normal, &toWorld);
    return D3DXVec3Dot(&up, &down) < 0;
}

// The player starts inside the room, with the room's floor below it.
void CheckPlayerStart(const CFieldManager& field, const std::optional<Box>& box) {
    if (g_room.playerLine == 0) return;
    const D3DXVECTOR3 start = g_room.playerStart;
    const std::string what = "\"player,\" record: the start " + Point(start);
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(start.z)) {
        ReportDataProblemAt(g_room.file, g_room.playerLine, what + " is not a finite place");
        return;
    }
    if (!box) return;
    if (!box->Holds(start)) {
        ReportDataProblemAt(g_room.file, g_room.playerLine,
                            what + " is outside the room, which spans " + Extent(*box));
    } else if (!FloorBelow(field, start)) {
        ReportDataProblemAt(g_room.file, g_room.playerLine,
                            what + " is under the room's floor: no floor of the room lies below it, facing up");
    }
}

// The frame an event first runs on; events due before frame 0 run from frame 0.
int64_t FirstRun(const CEventBase& event) { return event.startFrame < 0 ? 0 : event.startFrame; }

// The line holding the scenario's "end,", as the scenario reads it: the last line with "end,"
// whose frame (and angle, on a "playermove," line) can be read; 0 when there is none.
int EndLine(const std::string& text) {
    int found = 0;
    ForEachTextLine(text, [&found](std::string_view view, int number) {
        if (view.size() > kMaxTextLine) return;
        const std::string line(view);
        if (line.find("end,") == std::string::npos || !ReadFrame(line)) return;
        if (line.find("playermove,") != std::string::npos && !ReadAngle(line)) return;
        found = number;
    });
    return found;
}

// A scenario that ends at frame 0 or before runs nothing: the check point fires and the player
// waits for ever.
void CheckEnd(const ScenarioOwner& owner, const std::string& path, const std::string& text, const CScenario& scenario) {
    if (scenario.endFrame > 0) return;
    const int line = EndLine(text);
    const std::string runsNothing = "the scenario stops before its first frame and nothing of it runs";
    if (line == 0) {
        ReportDataProblemAt(owner.file, owner.line,
                            "event(" + Printable(owner.event) + "): no \"end,\" line: " + runsNothing +
                                " (the player is left waiting); end it with a line such as \"end,frame(200)\"");
    } else {
        ReportDataProblemAt(path, line,
                            "\"end,\" at frame " + std::to_string(scenario.endFrame) + ": " + runsNothing +
                                " (the player is left waiting); the end must come after frame 0");
    }
}

ScenarioFacts FactsOf(const CScenario& scenario) {
    ScenarioFacts facts;
    facts.stop = scenario.endFrame;
    for (const auto& event : scenario.events) {
        const int64_t first = FirstRun(*event);
        if (dynamic_cast<const CEventChangeField*>(event.get())) facts.stop = std::min(facts.stop, first);
        if (event->kind == EventKind::PointCheckStart) facts.stop = std::min(facts.stop, first + 1);
    }
    for (const auto& event : scenario.events) {
        const auto* walk = dynamic_cast<const CEventPlayerWalk*>(event.get());
        if (walk && walk->duration > 0) facts.walks.push_back({FirstRun(*walk), walk->duration, walk->velocity});
    }
    return facts;
}

// Where the scenario's walks put the player, walls aside, from where its owner stands: every
// place on the way must lie inside the room. Between two frames where a walk starts or stops the
// player goes in a straight line, and the room's box holds that line when it holds both ends.
void CheckWalks(const ScenarioOwner& owner, const ScenarioFacts& facts, const Box& room) {
    if (facts.walks.empty() || !room.Holds(owner.position)) return;
    struct Change {
        int64_t frame;
        double x, z, y;
    };
    std::vector<Change> changes;
    for (const Walk& walk : facts.walks) {
        if (walk.first >= facts.stop) continue;
        const int64_t last = std::min(walk.first + walk.frames, facts.stop);
        changes.push_back({walk.first, walk.step.x, walk.step.z, walk.step.y});
        changes.push_back({last, -static_cast<double>(walk.step.x), -static_cast<double>(walk.step.z),
                           -static_cast<double>(walk.step.y)});
    }
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.frame < b.frame; });
    double x = owner.position.x, y = owner.position.y, z = owner.position.z;
    double vx = 0, vy = 0, vz = 0;
    int64_t at = 0;
    for (const Change& change : changes) {
        const double frames = static_cast<double>(change.frame - at);
        x += vx * frames;
        y += vy * frames;
        z += vz * frames;
        at = change.frame;
        vx += change.x;
        vy += change.y;
        vz += change.z;
        const D3DXVECTOR3 there(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        if (room.Holds(there)) continue;
        ReportDataProblemAt(owner.file, owner.line,
                            "event(" + Printable(owner.event) + "): its \"playermove,\" walks carry the player from " +
                                Point(owner.position) + " to " + Point(there) + " by frame " + std::to_string(at) +
                                ", outside the room, which spans " + Extent(room));
        return;
    }
}

// The scenario is read as the game reads it when the room starts, with its owner (a fan's may not
// change the room, a check point's may change only to a room of the list).
void CheckScenario(const ScenarioOwner& owner, const std::optional<Box>& room) {
    std::string path, text, error;
    {
        const DataReportScope here(owner.file, owner.line);  // a refused name is said at the line
        if (!DataPath(owner.event, &path)) return;
    }
    if (!ReadDataFile(path, &text, &error)) {
        ReportDataProblemAt(owner.file, owner.line, "event(" + Printable(owner.event) + "): " + error);
        return;
    }
    const std::pair<std::string, bool> key{owner.event, owner.checkPoint};
    auto read = g_scenariosRead.find(key);
    if (read == g_scenariosRead.end()) {
        CScenario scenario;
        scenario.owner.Set(owner.object);
        scenario.LoadText(path, text);
        CheckEnd(owner, path, text, scenario);
        read = g_scenariosRead.emplace(key, FactsOf(scenario)).first;
    }
    if (room) CheckWalks(owner, read->second, *room);
}

// The character as the game scene makes it: its parts, its fan and its shadow.
void AddPlayer(CDirectX* directX) {
    auto* player = new CPlayer();
    player->Init(directX);
    player->kind = Kind::Player;
    auto* fan = new CPlayerFan();
    fan->Init(directX);
    fan->kind = Kind::PlayerFan;
    fan->player = player;
    player->fan = fan;
    CObjectManager::Instance()->AddObject(player);
    CObjectManager::Instance()->AddObject(fan);
    player->CreateShadow(directX);
}

void CheckRoom(CDirectX* directX, int index) {
    CObjectManager* objects = CObjectManager::Instance();
    AddPlayer(directX);
    auto* field = new CFieldManager();  // installs the check point's creator, tracked below
    field->device = directX;
    field->kind = Kind::FieldManager;
    g_room = RoomRead{};
    TrackCreators(std::make_index_sequence<kFieldRecordKinds>());
    field->ReadFieldFile(directX, CFieldManager::kRoomFiles[index]);
    RestoreCreators();
    objects->AddObject(field);
    field->Update();  // the room's world matrix: its scale
    std::optional<Box> room = CheckRoomMesh(*field);
    if (!RoomScaleHolds(field->fieldScale)) room.reset();  // said by the room record; no box to hold a player
    CheckObjectMeshes();
    CheckPlayerStart(*field, room);
    for (const ScenarioOwner& owner : g_room.owners) CheckScenario(owner, room);
    g_room = RoomRead{};
    objects->Release();  // the sounds stay loaded: one broken file is said once, not once a room
}

void CheckTitle(CDirectX* directX) {
    SceneContext context;
    context.directX = directX;
    SceneTitle title;
    title.Init(&context);
    title.Release(&context);
}

}  // namespace

int CheckData() {
    const int before = DataProblemCount();
    CDirectX directX;
    if (!directX.Init(false)) return DataProblemCount() - before + 1;
    CSoundManager* sounds = CSoundManager::Instance();
    sounds->Init(Platform().sound);
    for (const GameSound& sound : kGameSounds) sounds->Load(sound.positional ? 1 : 0, sound.id, nullptr, sound.fileName);
    CheckTitle(&directX);
    for (int i = 0; i < CFieldManager::kRoomCount; ++i) CheckRoom(&directX, i);
    g_scenariosRead.clear();
    CCameraManager::Instance()->ReleaseAll();
    sounds->ReleaseAll();
    CMeshManager::Instance()->ReleaseAll();
    CTextureManager::Instance()->ReleaseAll();
    directX.ReleaseDevice();
    return DataProblemCount() - before;
}
