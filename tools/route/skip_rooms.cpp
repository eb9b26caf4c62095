#include "skip_rooms.h"

#include <algorithm>
#include <cmath>

#include "gimmick/gimmick_fan.h"
#include "gimmick/gimmick_flybox.h"
#include "object/object_base.h"
#include "object/object_manager.h"
#include "object/scenery.h"

namespace {

constexpr float kEntered = 0.55f;  // above a place's top: standing on it, or just dipping into it
constexpr float kHigh = 30;       // above everything in every room

Box3 Above(float x0, float x1, float top, float z0, float z1) { return Box3{x0, x1, top + kEntered, kHigh, z0, z1}; }
Box3 Floorplan(float x0, float x1, float z0, float z1) { return Box3{x0, x1, -kHigh, kHigh, z0, z1}; }

DeniedPlace Place(std::string name, std::string what, std::vector<Box3> boxes) {
    DeniedPlace p;
    p.name = std::move(name);
    p.what = std::move(what);
    p.boxes = std::move(boxes);
    return p;
}

// The check point fires when the centre comes nearer than 2 to its position.
DeniedPlace CheckPoint(float x, float y, float z) {
    DeniedPlace p;
    p.name = "checkpoint";
    p.what = "the check point";
    p.checkPoint = true;
    p.centre = D3DXVECTOR3(x, y, z);
    p.radius = 2.0f;
    return p;
}

std::vector<RoomPlan> MakePlans() {
    std::vector<RoomPlan> plans(5);

    // Room 0, the laboratory: the gallery (x -20 to -10, z -20 to 4, top 3.4) beyond the low arch
    // over the top of the steps (x -13 to -10, z -6.6 to -0.4), where the drift of dust lies. The
    // centre counts on the gallery 0.3 in from its east edge: a character perched on the very edge
    // (against the parapet there) has not got onto it.
    RoomPlan& labo = plans[0];
    labo.room = 0;
    labo.name = "the laboratory";
    labo.places.push_back(Place("gallery", "the gallery along the west wall",
                                {Above(-20, -13, 3.4f, -20, 4), Above(-13, -10.3f, 3.4f, -20, -6.6f),
                                 Above(-13, -10.3f, 3.4f, -0.4f, 4)}));
    labo.places.push_back(CheckPoint(0, 1.2f, 27));
    labo.key = KeyGimmick::DriftOfDust;
    labo.keyWhat = "the drift of dust in the arch";
    labo.extents = {Floorplan(-20, 20, -20, 20), Floorplan(-3.5f, 3.5f, 20, 30.5f)};
    labo.low = kEntered;
    labo.high = 14;

    // Room 1, the passage: the far floor beyond the pit (z 13 to 30, x -6 to 6, at 0) and the
    // alcove behind the north doorway.
    RoomPlan& passage = plans[1];
    passage.room = 1;
    passage.name = "the passage";
    passage.places.push_back(Place("farside", "the far side of the pit",
                                   {Above(-6, 6, 0, 13, 30), Above(-4, 4, 0, 30, 38)}));
    passage.places.push_back(CheckPoint(0, 1.2f, 34));
    passage.key = KeyGimmick::FlyBox;
    passage.keyWhat = "the floating fly box";
    passage.extents = {Floorplan(-6.5f, 6.5f, -27.5f, 30.5f), Floorplan(-2.5f, 2.5f, 30, 37.5f)};
    passage.low = -4 + kEntered;
    passage.high = 12;

    // Room 2, the loft: the loft along the north wall (x -16 to 4.2, z 11.9 to 20, top 7.3), the
    // ledge in the north-east corner (x 10 to 16, z 8 to 20, top 6.2), and the crate platform on
    // the west wall (x -16 to -10, z 0 to 12, top 3.8), which only the first lift reaches.
    RoomPlan& loft = plans[2];
    loft.room = 2;
    loft.name = "the loft";
    loft.places.push_back(Place("loft", "the loft along the north wall", {Above(-16, 4.2f, 7.3f, 11.9f, 20)}));
    loft.places.push_back(Place("ledge", "the ledge in the north-east corner", {Above(9.95f, 16, 6.2f, 7.95f, 20)}));
    loft.places.push_back(Place("platform", "the crate platform on the west wall", {Above(-16, -9.9f, 3.8f, -0.1f, 12)}));
    loft.places.push_back(CheckPoint(13, 7.4f, 14));
    loft.key = KeyGimmick::StandingFan;
    loft.keyWhat = "the rusty rotor before the first lift";
    loft.extents = {Floorplan(-16.5f, 16.5f, -20.5f, 20.5f)};
    loft.low = kEntered;
    loft.high = 16;

    // Room 3, the wheel hall: the gallery behind the wheel (z 7.9 to 16.5, top 11.5) and the
    // passage behind the doorway above it (x 7.5 to 12.5, z 16 to 26.5, at 11.5).
    RoomPlan& swing = plans[3];
    swing.room = 3;
    swing.name = "the wheel hall";
    swing.places.push_back(Place("gallery", "the brick gallery behind the wheel",
                                 {Above(-18, 18, 11.5f, 7.9f, 16.5f), Above(7.5f, 12.5f, 11.5f, 16, 26.5f)}));
    swing.places.push_back(CheckPoint(10, 12.7f, 22));
    swing.key = KeyGimmick::StandingFan;
    swing.keyWhat = "the rusty fan by the west wall";
    swing.extents = {Floorplan(-18.5f, 18.5f, -18.5f, 16.5f), Floorplan(7.5f, 12.5f, 16, 26.5f)};
    swing.low = kEntered;
    swing.high = 24;

    // Room 4, the boiler room: the gantry across the north end (z 13 to 22, top 8), and the west
    // walkway (x -16 to -10, z -10 to 8, top 4) with the second lift resting beside its north end
    // at its height (x -14.5 to -11.5, z 9.5 to 12.5), which only the first lift reaches.
    RoomPlan& boiler = plans[4];
    boiler.room = 4;
    boiler.name = "the boiler room";
    boiler.places.push_back(Place("gantry", "the gantry 8 high", {Above(-16, 16, 8, 13, 22)}));
    boiler.places.push_back(Place("walkway", "the walkway 4 high and the second lift",
                                  {Above(-16, -9.9f, 4, -10, 8), Above(-14.5f, -11.5f, 4, 8, 12.6f)}));
    boiler.places.push_back(CheckPoint(12, 9.2f, 16.5f));
    boiler.key = KeyGimmick::StandingFan;
    boiler.keyWhat = "the rotor in the middle of the floor";
    boiler.extents = {Floorplan(-16.5f, 16.5f, -22.5f, 22.5f)};
    boiler.low = kEntered;
    boiler.high = 20;
    return plans;
}

// The drift: four piles at x -11.6 from z -5.3 to -1.7 (they sink as they are blown, so the height
// does not find them).
bool InDrift(const CObjectBase& object) {
    return object.kind == Kind::ObjectDust && std::fabs(object.position.x + 11.6f) < 0.3f &&
           object.position.z > -5.6f && object.position.z < -1.4f;
}

}  // namespace

float Box3::Distance(const D3DXVECTOR3& p) const {
    const float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
    const float dy = std::max({y0 - p.y, 0.0f, p.y - y1});
    const float dz = std::max({z0 - p.z, 0.0f, p.z - z1});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float DeniedPlace::Distance(const D3DXVECTOR3& p) const {
    if (checkPoint) {
        const D3DXVECTOR3 d = p - centre;
        return std::max(D3DXVec3Length(&d) - radius, 0.0f);
    }
    float best = 1e9f;
    for (const Box3& box : boxes) best = std::min(best, box.Distance(p));
    return best;
}

bool DeniedPlace::Contains(const D3DXVECTOR3& p) const {
    if (checkPoint) return false;  // the check point says itself when it fires
    for (const Box3& box : boxes)
        if (box.Contains(p)) return true;
    return false;
}

const RoomPlan* PlanOfRoom(int room) {
    static const std::vector<RoomPlan> plans = MakePlans();
    return room >= 0 && room < int(plans.size()) ? &plans[size_t(room)] : nullptr;
}

bool KeyWatch::Arm(const RoomPlan& plan, std::string* why) {
    key_ = plan.key;
    places_.clear();
    piles_ = 0;
    for (const CObjectBase* object : CObjectManager::Instance()->objects) {
        switch (key_) {
            case KeyGimmick::DriftOfDust:
                if (InDrift(*object)) places_.push_back(object->position);
                break;
            case KeyGimmick::FlyBox:
                if (object->kind == Kind::FlyBox) {
                    places_.push_back(object->position);
                    boxX_ = object->position.x;
                    boxZ_ = object->position.z;
                }
                break;
            case KeyGimmick::StandingFan:
                if (object->kind == Kind::GimmickFan) places_.push_back(object->position);
                break;
        }
    }
    piles_ = places_.size();
    const bool found = key_ == KeyGimmick::FlyBox ? places_.size() == 1 : !places_.empty();
    if (!found) *why = "room " + std::to_string(plan.room) + " holds no " + plan.keyWhat + " (or more than one fly box)";
    return found;
}

bool KeyWatch::Touched() const {
    size_t piles = 0, boxes = 0;
    for (const CObjectBase* object : CObjectManager::Instance()->objects) {
        switch (key_) {
            case KeyGimmick::DriftOfDust:
                if (InDrift(*object)) {
                    const auto* dust = dynamic_cast<const CObjectDust*>(object);
                    if (!dust || dust->height < 1.0f) return true;
                    ++piles;
                }
                break;
            case KeyGimmick::FlyBox:
                if (object->kind == Kind::FlyBox) {
                    const auto* box = dynamic_cast<const CGimmickFlyBox*>(object);
                    if (!box || box->rideSpeed > 0 || std::fabs(box->position.x - boxX_) > 1e-4f ||
                        std::fabs(box->position.z - boxZ_) > 1e-4f)
                        return true;
                    ++boxes;
                }
                break;
            case KeyGimmick::StandingFan:
                if (object->kind == Kind::GimmickFan) {
                    const auto* fan = dynamic_cast<const CGimmickFan*>(object);
                    if (!fan || fan->spinSpeed > 0) return true;
                }
                break;
        }
    }
    if (key_ == KeyGimmick::DriftOfDust) return piles < piles_;
    if (key_ == KeyGimmick::FlyBox) return boxes == 0;
    return false;
}
