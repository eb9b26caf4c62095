#include "field/field_population.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "gimmick/gimmick_fan.h"
#include "gimmick/gimmick_flybox.h"
#include "gimmick/gimmick_gate.h"
#include "gimmick/gimmick_steam.h"
#include "gimmick/gimmick_upstage.h"
#include "gimmick/gimmick_wheel.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "resource/mesh_manager.h"

namespace {

constexpr uint32_t kPlaced = kAttrPos | kAttrAng;
constexpr uint32_t kPlacedScaled = kAttrPos | kAttrAng | kAttrScale;

// The test order of a line. The first six form the chain; the gimmicks without a creator are not
// in the game yet.
FieldRecordKind g_kinds[kFieldRecordKinds] = {
    {"field,", kAttrName | kAttrHitCheck | kAttrScale, CreateRoom},
    {"player,", kPlaced, CreatePlayerStart},
    {"book,", kPlaced, CreateBook},
    {"books,", kAttrNum | kAttrRot | kPlaced, CreateBooks},
    {"dust,", kPlaced, CreateDust},
    {"cage", kPlacedScaled, CreateCage},
    {"fan", kPlacedScaled | kAttrFlg1 | kAttrDrive | kAttrEvent, CreateFan},
    {"wheel", kPlacedScaled | kAttrOndrive | kAttrFlg1, CreateWheel},
    {"gate", kPlacedScaled | kAttrOndrive, CreateGate},
    {"flybox", kPlacedScaled, CreateFlyBox},
    {"object,", kAttrName | kPlacedScaled | kAttrFlg1 | kAttrHitCheck, CreateSceneryObject},
    {"point,", kPlacedScaled | kAttrNextLoom | kAttrEvent, nullptr},
    {"tank,", kPlaced | kAttrOndrive | kAttrFlg1, CreateSteamTank},
    {"steam,", kPlaced | kAttrOndrive | kAttrFlg1, CreateSteam},
    {"upstage,", kAttrPos | kAttrFrame | kAttrFlg1 | kAttrOndrive, CreateUpStage},
};

CMeshData* GetMesh(FieldParse& parse, const std::string& name) {
    return CMeshManager::Instance()->GetMesh(parse.device, name);
}

void Add(CObjectBase* object) { CObjectManager::Instance()->AddObject(object); }

// Whether a line's scale is given to what it builds, or only its pos and ang.
enum class Placing { PosAng, PosAngScale };

// The common shape of a creator: a new T built by its own Init (with the device and any further
// arguments, such as a mesh name), then placed by the line. The caller sets what is its own and
// adds it to the world.
template <class T, class... InitArgs>
T* InitThenPlace(FieldParse& parse, const FieldRecord& record, Placing placing, const InitArgs&... initArgs) {
    T* object = new T;
    object->Init(parse.device, initArgs...);
    if (placing == Placing::PosAngScale) {
        PlaceByRecord(object, record);
    } else {
        object->position = record.pos;
        object->rotation = record.ang;
    }
    return object;
}

CObject* MakeBook(FieldParse& parse, const FieldRecord& record) {
    return InitThenPlace<CObject>(parse, record, Placing::PosAng, kBookMeshName);
}

}  // namespace

FieldRecordKind* FieldRecordKinds() { return g_kinds; }

FieldCreator SetFieldCreator(const std::string& keyword, FieldCreator create) {
    for (FieldRecordKind& kind : g_kinds) {
        if (keyword != kind.keyword) continue;
        const FieldCreator previous = kind.create;
        kind.create = create;
        return previous;
    }
    return nullptr;
}

bool RoomScaleHolds(const D3DXVECTOR3& scale) {
    for (float s : {scale.x, scale.y, scale.z}) {
        if (!(std::fabs(s) >= kMinRoomScale && std::fabs(s) <= kMaxRoomScale)) return false;
    }
    return true;
}

void PlaceByRecord(CObjectBase* object, const FieldRecord& record) {
    object->position = record.pos;
    object->rotation = record.ang;
    object->scale = record.scale;
}

namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

// The room always stands at the origin, unrotated; its position and rotation are not read. What
// is wrong with the record is said, and the room is still built as written.
void CreateRoom(FieldParse& parse, const FieldRecord& record) {
    if (!parse.room) {
        parse.ReportUnavailable("field,");
        return;
    }
    if (parse.roomRecordLine != 0) {
        parse.Report("a second \"field,\" record (the first is on line " + std::to_string(parse.roomRecordLine) +
                     "): it replaces that room");
    }
    parse.roomRecordLine = parse.lineNumber;
    if (!RoomScaleHolds(record.scale)) {
        parse.Report("\"field,\" record: scale(" + Number(record.scale.x) + "," + Number(record.scale.y) + "," +
                     Number(record.scale.z) + ") leaves the room no collision a player can meet (each part must be " +
                     Number(kMinRoomScale) + " to " + Number(kMaxRoomScale) + " either way)");
    }
    CMeshData* mesh = GetMesh(parse, record.name);
    CMeshData* hitMesh = nullptr;
    if (record.hitCheck == "none") {
        parse.Report("\"field,\" record names no collision mesh (hitcheck(...)); "
                     "nothing in the room stops the player");
    } else {
        hitMesh = GetMesh(parse, record.hitCheck);
    }
    parse.room->SetRoom(mesh, hitMesh, record.scale);
}

// Only the place and facing change: speeds, states and the camera stay as they are.
void CreatePlayerStart(FieldParse& parse, const FieldRecord& record) {
    CObjectBase* player = CObjectManager::Instance()->GetPlayer();
    if (!player) {
        parse.Report("\"player,\" record but no player in the world; skipped");
        return;
    }
    player->position = record.pos;
    player->rotation = record.ang;
}

void CreateBook(FieldParse& parse, const FieldRecord& record) { Add(MakeBook(parse, record)); }

void CreateBooks(FieldParse& parse, const FieldRecord& record) {
    if (record.num > kMaxBooksInStack) {
        parse.Report("\"books,\" record: num(" + std::to_string(record.num) + ") is more than " +
                     std::to_string(kMaxBooksInStack) + " books; line skipped");
        return;
    }
    int32_t count = record.num;
    if (count > 0 && static_cast<size_t>(count) > parse.RoomLeft()) {
        count = static_cast<int32_t>(parse.RoomLeft());
        parse.ReportFull();
    }
    for (int32_t i = 0; i < count; ++i) {
        CObject* book = MakeBook(parse, record);
        const float step = static_cast<float>(i);
        book->position = record.pos + D3DXVECTOR3(0, kBookStackStep * step, 0);
        book->rotation = record.ang + D3DXVECTOR3(0, record.rot * step, 0);
        Add(book);
    }
}

void CreateDust(FieldParse& parse, const FieldRecord& record) {
    Add(InitThenPlace<CObjectDust>(parse, record, Placing::PosAng));
}

void CreateCage(FieldParse& parse, const FieldRecord& record) {
    CObjectCage* cage = InitThenPlace<CObjectCage>(parse, record, Placing::PosAngScale);
    cage->hitMesh = GetMesh(parse, CObjectCage::kHitMeshName);
    Add(cage);
}

// flg1 decides whether the player collides with it at all; only then does "hitcheck" count.
void CreateSceneryObject(FieldParse& parse, const FieldRecord& record) {
    CObject* object = InitThenPlace<CObject>(parse, record, Placing::PosAngScale, record.name);
    object->hitCheck = record.flg1;
    if (object->hitCheck == 1 && record.hitCheck != "none") object->hitMesh = GetMesh(parse, record.hitCheck);
    Add(object);
}

// Init makes the box's shadow, which the box keeps; the line then places the box.
void CreateFlyBox(FieldParse& parse, const FieldRecord& record) {
    Add(InitThenPlace<CGimmickFlyBox>(parse, record, Placing::PosAngScale));
}

void CreateGate(FieldParse& parse, const FieldRecord& record) {
    CGimmickGate* gate = InitThenPlace<CGimmickGate>(parse, record, Placing::PosAngScale);
    gate->ondriveName = record.ondrive;
    Add(gate);
}

// The line's flg1 says whether the fan runs down again once it is no longer blown.
void CreateFan(FieldParse& parse, const FieldRecord& record) {
    CGimmickFan* fan = InitThenPlace<CGimmickFan>(parse, record, Placing::PosAngScale);
    fan->noLatch = record.flg1;
    fan->driveName = record.drive;
    fan->eventName = record.event;
    Add(fan);
}

// A start frame outside the cycle is brought into it (a whole number of cycles on or back).
void CreateUpStage(FieldParse& parse, const FieldRecord& record) {
    CGimmickUpStage* stage = new CGimmickUpStage;
    stage->position = record.pos;
    const int cycle = stage->cycleLength;
    stage->phase = ((record.frame % cycle) + cycle) % cycle;
    if (stage->phase != record.frame) {
        parse.Report("\"upstage,\" record: frame(" + std::to_string(record.frame) + ") is outside the cycle of " +
                     std::to_string(cycle) + " frames; the stage starts at frame " + std::to_string(stage->phase));
    }
    stage->flg1 = record.flg1;
    stage->ondriveName = record.ondrive;
    stage->Init(parse.device);
    Add(stage);
}

// The wheel's Init adds its boards, so they stand before it in the world list.
void CreateWheel(FieldParse& parse, const FieldRecord& record) {
    CGimmickWheel* wheel = new CGimmickWheel;
    PlaceByRecord(wheel, record);
    wheel->Init(parse.device);
    wheel->ondriveName = record.ondrive;
    wheel->flg1 = record.flg1;
    Add(wheel);
}

// The tank's Init places its jets from its place and switch, so those come first; the jets stand
// before the tank in the world list.
void CreateSteamTank(FieldParse& parse, const FieldRecord& record) {
    CGimmickSteamTank* tank = new CGimmickSteamTank;
    tank->position = record.pos;
    tank->rotation = record.ang;
    tank->ondriveName = record.ondrive;
    tank->isActive = record.flg1;
    tank->Init(parse.device);
    Add(tank);
}

void CreateSteam(FieldParse& parse, const FieldRecord& record) {
    CGimmickSteam* jet = new CGimmickSteam;
    jet->directX = parse.device;
    jet->kind = Kind::Steam;
    jet->position = record.pos;
    jet->rotation = record.ang;
    jet->ondriveName = record.ondrive;
    jet->flg1 = record.flg1;
    Add(jet);
}
