// What each room's puzzle is there to keep the character from, for the short-cut search: the
// places it denies while its key gimmick is untouched (boxes the character's centre must not
// enter, and the check point), the key gimmick itself, and the room's extents for the oracle.
// The numbers come from the room files (data/Field/*.txt) and the room-kit descriptions
// (tools/assetgen/rooms/*.room); a standing centre is 0.7 above its floor, so a place whose top
// is at T is entered at a height of T + 0.55 (0.15 of slack for a centre dipping into it).
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx_math.h"

struct Box3 {
    float x0, x1, y0, y1, z0, z1;
    bool Contains(const D3DXVECTOR3& p) const {
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1 && p.z >= z0 && p.z <= z1;
    }
    // Euclidean distance from p to the box (0 inside).
    float Distance(const D3DXVECTOR3& p) const;
};

// One denied place: a union of boxes, or (the check point) a sphere round the point that fires
// the room's change, which counts when the check point itself says it fired.
struct DeniedPlace {
    std::string name;  // one word, used in file names
    std::string what;  // for the report
    std::vector<Box3> boxes;
    bool checkPoint = false;
    D3DXVECTOR3 centre{0, 0, 0};
    float radius = 0;
    // How far the centre is from the place (0 inside).
    float Distance(const D3DXVECTOR3& p) const;
    bool Contains(const D3DXVECTOR3& p) const;
};

enum class KeyGimmick { DriftOfDust, FlyBox, StandingFan };

struct RoomPlan {
    int room = 0;
    std::string name;
    std::vector<DeniedPlace> places;
    KeyGimmick key = KeyGimmick::StandingFan;
    std::string keyWhat;  // for the report
    // Where the character's centre may be (x0 x1 z0 z1 boxes, y ignored) and the lowest and
    // highest it may go: the soak's boxes (tests/e2e/soak_rooms.sh), the lowest being the
    // room's lowest floor plus standing height less the oracle's 0.15 of slack for a dip.
    std::vector<Box3> extents;
    float low = 0, high = 0;
};

// The plan of room 0-4; null for any other index.
const RoomPlan* PlanOfRoom(int room);

// Watches the room's key gimmick from the game's object list: Arm once the room is loaded (after
// the game scene's Init), then Touched every frame.
class KeyWatch {
public:
    // False with the reason when the room holds no such gimmick (a changed room file).
    bool Arm(const RoomPlan& plan, std::string* why);
    // The key gimmick has been set going: a pile of the drift blown lower or gone, the fly box
    // moved off its place or carrying its rider, a key fan turning.
    bool Touched() const;
    // Where the key gimmick is, to keep the searcher's fan from blowing toward it.
    const std::vector<D3DXVECTOR3>& Places() const { return places_; }

private:
    KeyGimmick key_ = KeyGimmick::StandingFan;
    std::vector<D3DXVECTOR3> places_;
    size_t piles_ = 0;
    float boxX_ = 0, boxZ_ = 0;
};
