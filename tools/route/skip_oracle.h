// The search's own check of where the character is, frame by frame, made apart from the game's
// collision code: two rays from the character's centre, straight up and straight down, against
// the collision mesh of every world object that collides right now (hitCheck 1), each face's
// facing worked out here from its winding (faces are wound clockwise seen from outside, so the
// outward normal is (q - p) x (r - p) in the game's left-handed space).
//
//   dip into a floor: the nearest surface below faces up and is nearer than standing height less
//                     0.15 (the centre stands 0.7 above its floor);
//   inside a solid:   counting the faces each ray crosses, those seen from behind less those seen
//                     from the front, both the ray up and the ray down start inside a piece
//                     (every piece of the rooms and the objects is closed, so the count is the
//                     number of pieces the centre is inside), and still so 0.05 away along each
//                     axis both ways (a centre left a hair past a wall's face is not counted; one
//                     just under the top of what it stands on is a dip);
//   nothing below:    the ray down meets nothing at all (under the floor, or off the room);
//   outside the room: the centre is outside the room's extents or above or below its range.
#pragma once

#include <string>

#include "platform/d3dx_math.h"

class CObjectBase;
struct RoomPlan;

enum class Fault { None, DipIntoFloor, InsideSolid, NothingBelow, OutsideRoom };

// One word for file names ("dip", "inside", "nothing-below", "outside") and a phrase for reports.
const char* FaultWord(Fault fault);
const char* FaultPhrase(Fault fault);

struct RayLook {
    const CObjectBase* object = nullptr;  // the nearest object met; null when none
    float distance = -1;
    bool backFace = false;  // the face met is seen from behind
    D3DXVECTOR3 normal{0, 0, 0};  // its outward normal in world space
};

// The nearest face straight along `direction` (a unit vector) from `from`, over every world object
// with hitCheck 1 and a collision mesh, the player and its fan left out, by the game's own query
// (IntersectPlaced).
RayLook LookAlong(const D3DXVECTOR3& from, const D3DXVECTOR3& direction);

struct OracleFinding {
    Fault fault = Fault::None;
    std::string detail;  // what was met, and how far
};

// The standing height less this is a dip.
constexpr float kDipSlack = 0.15f;
constexpr float kStandingHeight = 0.7f;

OracleFinding CheckPosition(const RoomPlan& plan, const D3DXVECTOR3& centre);
