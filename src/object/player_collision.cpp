#include "object/player_collision.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "object/object_manager.h"
#include "platform/ray_bvh.h"
#include "player/player.h"
#include "resource/mesh_manager.h"

namespace {

constexpr float kStandBelow = 0.72f;  // a floor hit nearer than this stands the player
constexpr float kStandHeight = 0.7f;  // the body's centre above the floor when standing
constexpr float kWallReach = 1.0f;    // the centre stays this far from walls ahead and from ceilings
// Below this cosine between a ray and the face it hit, the face is seen edge-on and pushes nothing.
constexpr float kMinFacing = 1e-4f;
// A push stops this far before a surface in its way.
constexpr float kPushWallGap = 0.3f;
// A surface met this near a ray's start is the one the ray started on: the next look goes past it.
constexpr float kPastSurface = 1e-3f;
// Where the character last stood clear: kept this far apart, this many of them.
constexpr float kClearSpacing = 0.25f;
constexpr size_t kClearKept = 16;

// Faster than anything the player rides rises in a frame (a lift climbs 0.12): a top that came up
// this much past the centre in one frame is landed on, not taken for a ceiling.
constexpr float kRiseMargin = 0.15f;

// A face's normal in world space: by the inverse transpose of the object's world matrix, so a
// rotated or scaled object's faces point where the object shows them. Zero for a degenerate face.
D3DXVECTOR3 WorldFaceNormal(const CObjectBase& object, const D3DXMATRIX& inverse, uint32_t face) {
    D3DXVECTOR3 n(0, 0, 0);
    if (object.hitMesh && face < object.hitMesh->faceNormals.size()) n = object.hitMesh->faceNormals[face];
    D3DXMATRIX normalMatrix;
    D3DXMatrixTranspose(&normalMatrix, &inverse);
    D3DXVec3TransformNormal(&n, &n, &normalMatrix);
    D3DXVec3Normalize(&n, &n);
    return n;
}

struct RayLayout {
    int32_t id;
    D3DXVECTOR3 direction;
};
// Creation order is cast order: forward, up, down.
const RayLayout kRayLayout[] = {
    {CPlayerCollision::kRayForward, {0, 0, 1}},
    {CPlayerCollision::kRayUp, {0, 1, 0}},
    {CPlayerCollision::kRayDown, {0, -1, 0}},
};

// The player's fan exists only in the game scene; without it nothing collides.
bool PlayerFanPresent() {
    for (const CObjectBase* object : CObjectManager::Instance()->objects) {
        if (object->kind == Kind::PlayerFan) return true;
    }
    return false;
}

// On its feet: no fall, no jump, no glide, and a glide to come again.
void Landed(CPlayer* player) {
    player->verticalSpeed = 0;
    player->isAirborne = false;
    player->isGliding = false;
    player->glideSpent = false;
}

// Whether the ray met the back of its face: the ray started inside that face's solid.
bool SeenFromBehind(const HitRay& ray) {
    if (!ray.hitObject) return false;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &ray.hitObject->world)) return false;
    const D3DXVECTOR3 n = WorldFaceNormal(*ray.hitObject, inverse, ray.faceIndex);
    return D3DXVec3Dot(&n, &ray.direction) > 0;
}

}  // namespace

RayHit IntersectMesh(const CMeshData& mesh, const D3DXVECTOR3& pos, const D3DXVECTOR3& dir) {
    if (mesh.FaceCount() == 0) return RayHit{};
    return mesh.Bvh().Intersect(pos, dir);
}

RayHit IntersectPlaced(const CObjectBase& object, const D3DXVECTOR3& from, const D3DXVECTOR3& direction) {
    D3DXMATRIX inverse;
    if (!object.hitMesh || !D3DXMatrixInverse(&inverse, nullptr, &object.world)) return RayHit{};
    D3DXVECTOR3 origin, along;
    D3DXVec3TransformCoord(&origin, &from, &inverse);
    D3DXVec3TransformNormal(&along, &direction, &inverse);
    return IntersectMesh(*object.hitMesh, origin, along);
}

// --- CPlayerCollision ---------------------------------------------------------------------------

CPlayerCollision::CPlayerCollision() { CreateRays(); }

void CPlayerCollision::CreateRays() {
    for (const RayLayout& layout : kRayLayout) {
        HitRay ray;
        ray.id = layout.id;
        ray.direction = layout.direction;
        rays.push_back(ray);
    }
}

void CPlayerCollision::ResetRays() {
    for (HitRay& ray : rays) {
        ray.distance = noHitDistance;
        ray.hitObject = nullptr;
        ray.faceIndex = 0;
        ray.faceNormal = D3DXVECTOR3(0, 0, 0);
    }
}

// hitCheck is read at this moment, so a dust pile flattened during this frame's updates is already
// left out, without a rebuild of the list.
void CPlayerCollision::CastRays() {
    if (!PlayerFanPresent()) return;
    ResetRays();
    for (HitRay& ray : rays) {
        for (CObjectBase* object : hitList) {
            if (object->hitCheck == 1) TestRay(&ray, object);
        }
    }
}

// The direction is carried into the object's space but not normalised again, so the distance the
// mesh query reports along it is in world units, also for a scaled object.
int CPlayerCollision::TestRay(HitRay* ray, CObjectBase* object) {
    const CObjectBase* player = CObjectManager::Instance()->GetPlayer();
    if (!player || !ray || !object || !object->hitMesh) return 0;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &object->world)) return 0;  // flattened to nothing: no surface
    D3DXVECTOR3 origin, direction;
    D3DXVec3TransformCoord(&origin, &player->position, &inverse);
    const D3DXVECTOR3 turned = TurnedByYaw(ray->direction, player->rotation.y);
    D3DXVec3TransformNormal(&direction, &turned, &inverse);
    const RayHit hit = IntersectMesh(*object->hitMesh, origin, direction);
    if (!hit.hit) return 0;
    // An equal distance keeps the candidate met first.
    if (ray->distance > hit.distance || ray->distance < 0) {
        ray->hitObject = object;
        ray->distance = hit.distance;
        ray->faceIndex = hit.face;
    }
    return 1;
}

HitRay* CPlayerCollision::FindRay(int32_t id) {
    for (HitRay& ray : rays) {
        if (ray.id == id) return &ray;
    }
    return nullptr;
}

void CPlayerCollision::ResolvePlayer() {
    if (!PlayerFanPresent()) return;
    auto* player = dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer());
    HitRay* down = FindRay(kRayDown);
    HitRay* up = FindRay(kRayUp);
    if (!player || !down || !up) return;

    const float fell = player->verticalSpeed < 0 ? -player->verticalSpeed : 0;  // this frame's drop
    auto standOn = [player](CObjectBase* ground) {
        Landed(player);
        ground->ridden = 1;
    };
    float lift = 0;
    float groundDistance = down->distance;
    // Only a real floor stands the player: with nothing below, it keeps falling.
    bool standing = down->hitObject && down->distance < kStandBelow;
    bool landedThrough = false;
    if (up->hitObject && (up->distance <= fell || (SeenFromBehind(*up) && up->distance <= fell + kRiseMargin))) {
        // The centre went through a surface from above during this frame's drop, at the edge of a
        // box or a step where the forward ray does not see it, or the top of a crate or a lift
        // rising under it came up through it: the player lands on that surface. Pushed down
        // instead, it would end inside the box or under the floor.
        standOn(up->hitObject);
        lift = up->distance + kStandHeight;
        groundDistance = kStandHeight;
        standing = true;
        landedThrough = true;
    } else if (standing) {
        standOn(down->hitObject);
        lift = kStandHeight - down->distance;
    }
    D3DXVECTOR3 f = PushOut(kWallReach, FindRay(kRayForward), *player);
    D3DXVECTOR3 u = PushOut(kWallReach, up, *player);
    // A player standing under something lower than the reach (a bench top) stays standing: pushed
    // down, it would sink into its floor, be lifted out again next frame and bob, or sink a little
    // more each frame and fall through. A face ahead that leans over the player (the underside of a
    // rim, a slope's far side) does not push a standing player down either; the push keeps its
    // sideways part, so the face still stops the walk.
    if (standing && u.y < 0) u = D3DXVECTOR3(0, 0, 0);
    if (standing && f.y < 0) f.y = 0;
    // A slope ahead lifts a player walking up it, not one in the air: lifted along the slope's
    // normal frame after frame, a gliding player climbed a boiler's dome it could not jump onto.
    if (!standing && f.y > 0) f.y = 0;
    float pushY = u.y + f.y;
    // In the air a push goes no lower than standing height above the floor below (just jumped
    // under a bench top, pushed all the way, the centre went under its standing height for a
    // frame), and no higher than the gap under what is above.
    if (pushY < 0 && down->hitObject) pushY = std::max(pushY, std::min(kStandHeight - down->distance, 0.0f));
    if (pushY > 0 && up->hitObject && !landedThrough) {
        pushY = std::min(pushY, std::max(up->distance - kPushWallGap, 0.0f));
    }
    D3DXVECTOR3& p = player->position;
    const D3DXVECTOR3 wanted(u.x + f.x, 0, u.z + f.z);
    const D3DXVECTOR3 push = ClippedByWay(p, wanted);
    const D3DXVECTOR3 cut = wanted - push;
    if (haveLastEnd && D3DXVec3Length(&cut) > kPastSurface) {
        // Squeezed: the way out of the face ahead is blocked (a cage behind the player as it walks
        // into a wall). The push cannot undo this frame's step, so the step is undone instead.
        p = D3DXVECTOR3(lastEnd.x, p.y + (pushY + lift), lastEnd.z);
    } else {
        p = D3DXVECTOR3(p.x + push.x, p.y + (pushY + lift), p.z + push.z);
    }
    player->groundDistance = groundDistance;

    // Whatever let the centre end inside a solid or under the floor, the character goes back to
    // where it last stood clear; left there, no ray of its own would find a way out. Then a push
    // that carried the centre over a ledge or up a slope from where the down ray looked, or a lift
    // risen under the place it went back to, stands it on what is under it now rather than sinking
    // it into that for a frame.
    bool putBack = InsideSolid(p) && Restore(player);
    const Surface below = NearestFront(p, D3DXVECTOR3(0, -1, 0));
    if (below.hit && below.distance < kStandHeight - kPastSurface && below.object) {
        p.y += kStandHeight - below.distance;
        standOn(below.object);
        standing = true;
        // Stood up under a low lintel, the centre may now be inside it.
        if (!putBack && InsideSolid(p)) putBack = Restore(player);
    }
    if (standing && !putBack) RememberClear(p);
    lastEnd = player->position;
    haveLastEnd = true;
}

// The move goes along the face's normal, away from the face on the player's side of it, until the
// centre is `reach` from the surface, measured by a look straight along that normal: a wall met
// head on or at a slant keeps the centre `reach` from it. A face the ray met further off than
// `reach` pushes only if the surface really lies within `reach` along its normal, so the push never
// exceeds how far that look, or the ray itself, went into the surface. (Dividing the reach by the
// cosine between the ray and the face, as the push once did, took every face for an endless
// plane: the facets of a wheel's rim, met nearly edge-on several units away, pushed the player
// along their downward normals into the floor.)
D3DXVECTOR3 CPlayerCollision::PushOut(float reach, HitRay* ray, const CObjectBase& player) {
    const D3DXVECTOR3 none(0, 0, 0);
    if (!ray || !ray->hitObject) return none;
    const CObjectBase& object = *ray->hitObject;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &object.world)) return none;
    ray->faceNormal = object.hitMesh && ray->faceIndex < object.hitMesh->faceNormals.size()
                          ? object.hitMesh->faceNormals[ray->faceIndex]
                          : D3DXVECTOR3(0, 0, 0);
    const D3DXVECTOR3 n = WorldFaceNormal(object, inverse, ray->faceIndex);
    const D3DXVECTOR3 d = TurnedByYaw(-ray->direction, player.rotation.y);
    const float m = n.y * d.y + d.x * n.x + n.z * d.z;
    // A degenerate face has a zero normal and a face seen edge-on gives no direction out.
    if (!(std::fabs(m) >= kMinFacing)) return none;
    const D3DXVECTOR3 out = m > 0 ? n : -n;  // the side of the face the player is on
    // The surface along the normal, where the look meets it; and in any case as far as the ray
    // itself went past the face (a small facet of a curved solid lies off the normal's line).
    const RayHit look = IntersectPlaced(object, player.position, -out);
    float gap = look.hit ? reach - look.distance : 0;
    gap = std::max(gap, reach - ray->distance);
    if (!(gap > 0)) return none;
    return D3DXVECTOR3(gap * out.x, gap * out.y, gap * out.z);
}

// Faces seen from behind are looked past: a few steps at most, since a mesh's faces seen from
// behind along one line are few.
CPlayerCollision::Surface CPlayerCollision::NearestFront(const D3DXVECTOR3& from, const D3DXVECTOR3& direction) const {
    Surface nearest;
    for (CObjectBase* object : hitList) {
        if (object->hitCheck != 1 || !object->hitMesh) continue;
        D3DXMATRIX inverse;
        if (!D3DXMatrixInverse(&inverse, nullptr, &object->world)) continue;
        float travelled = 0;
        for (int step = 0; step < 4; ++step) {
            const RayHit hit = IntersectPlaced(*object, from + direction * travelled, direction);
            if (!hit.hit) break;
            const float at = travelled + hit.distance;
            if (nearest.hit && at > nearest.distance - kPastSurface) break;  // only a nearer one counts
            const D3DXVECTOR3 n = WorldFaceNormal(*object, inverse, hit.face);
            if (D3DXVec3Dot(&n, &direction) < 0) {
                nearest = Surface{true, at, object};
                break;
            }
            travelled = at + kPastSurface;
        }
    }
    return nearest;
}

// The room and the solids in it are closed, their faces outward: a ray from inside a solid leaves
// it through one face more than it enters by, whichever of two faces lying together (a crate's
// bottom on the floor) it meets first. Inside means so straight up and straight down, through the
// faces of one object (a dust pile, open underneath, does not spoil the count of the room it lies
// in); under the room, where nothing at all lies below, counts too.
bool CPlayerCollision::InsideSolid(const D3DXVECTOR3& at) const {
    bool anything = false;
    for (const CObjectBase* object : hitList) {
        if (object->hitCheck != 1 || !object->hitMesh) continue;
        if (CrossingBalance(*object, at, D3DXVECTOR3(0, -1, 0), &anything) > 0 &&
            CrossingBalance(*object, at, D3DXVECTOR3(0, 1, 0), nullptr) > 0) {
            return true;
        }
    }
    return !anything;
}

// Faces a ray crosses from behind (leaving a solid) less those it crosses from the front, over
// an object's every face: two faces lying together the opposite ways (a crate's bottom on
// the floor's top) cancel out, two lying together the same way both count, and a crossing met
// twice, on the edge two triangles share, counts once. Every face is tested, not the nearest: a
// collision mesh has a thousand or two.
int CPlayerCollision::CrossingBalance(const CObjectBase& object, const D3DXVECTOR3& from,
                                      const D3DXVECTOR3& direction, bool* anything) const {
    constexpr float kSameCrossing = 1e-4f;
    constexpr float kOnEdge = 1e-5f;
    struct Crossing {
        float distance;
        int side;
    };
    const CMeshData& mesh = *object.hitMesh;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &object.world)) return 0;
    D3DXVECTOR3 origin, along;
    D3DXVec3TransformCoord(&origin, &from, &inverse);
    D3DXVec3TransformNormal(&along, &direction, &inverse);
    // Edge crossings kept to match their twins against; a line meets few edges of one mesh.
    constexpr size_t kMostEdgeCrossings = 32;
    std::array<Crossing, kMostEdgeCrossings> onEdges;
    size_t edgeCount = 0;
    bool met = false;
    int balance = 0;
    auto at = [&mesh](uint16_t i) { return D3DXVECTOR3(mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z); };
    for (size_t face = 0; face < mesh.FaceCount(); ++face) {
        const uint16_t* corner = &mesh.indices[face * 3];
        if (corner[0] >= mesh.vertices.size() || corner[1] >= mesh.vertices.size() ||
            corner[2] >= mesh.vertices.size()) {
            continue;
        }
        RayHit hit;
        if (!IntersectTriangle(at(corner[0]), at(corner[1]), at(corner[2]), origin, along, &hit)) continue;
        const D3DXVECTOR3 n = WorldFaceNormal(object, inverse, static_cast<uint32_t>(face));
        const float facing = D3DXVec3Dot(&n, &direction);
        const int side = facing > 0 ? 1 : (facing < 0 ? -1 : 0);
        if (side == 0) continue;
        // Met on an edge, the crossing may be met again by the triangle across it; two faces
        // lying together (a column's base on the floor) are each met inside and both count.
        met = true;
        if (std::min({hit.u, hit.v, 1.0f - hit.u - hit.v}) <= kOnEdge) {
            const auto end = onEdges.begin() + static_cast<std::ptrdiff_t>(edgeCount);
            const bool twice = std::any_of(onEdges.begin(), end, [&](const Crossing& c) {
                return c.side == side && std::fabs(c.distance - hit.distance) < kSameCrossing;
            });
            if (twice) continue;
            if (edgeCount < onEdges.size()) onEdges[edgeCount++] = {hit.distance, side};
        }
        balance += side;
    }
    if (anything && met) *anything = true;
    return balance;
}

// The sideways part of a push, cut short before a surface lying across it: a push off a face goes
// along that face's normal, not where the forward ray looks, and could carry the player through a
// wall or into a crate beside it (seen off a floating crate beside a pit's wall).
D3DXVECTOR3 CPlayerCollision::ClippedByWay(const D3DXVECTOR3& from, D3DXVECTOR3 push) const {
    const float length = std::hypot(push.x, push.z);
    if (length <= 0) return push;
    const D3DXVECTOR3 direction(push.x / length, 0, push.z / length);
    const Surface hit = NearestFront(from, direction);
    if (!hit.hit || hit.distance >= length + kPushWallGap) return push;
    const float allowed = std::max(hit.distance - kPushWallGap, 0.0f);
    push.x = direction.x * allowed;
    push.z = direction.z * allowed;
    return push;
}

void CPlayerCollision::RememberClear(const D3DXVECTOR3& at) {
    if (!clearPositions.empty()) {
        const D3DXVECTOR3 step = at - clearPositions.back();
        if (D3DXVec3Length(&step) < kClearSpacing) {
            clearPositions.back() = at;
            return;
        }
    }
    if (clearPositions.size() == kClearKept) clearPositions.erase(clearPositions.begin());
    clearPositions.push_back(at);
}

// The newest place it stood that is still clear: a crate it stood on may since have moved into
// the latest one.
bool CPlayerCollision::Restore(CPlayer* player) {
    for (auto it = clearPositions.rbegin(); it != clearPositions.rend(); ++it) {
        if (InsideSolid(*it)) continue;
        player->position = *it;
        player->moveSpeed = 0;
        Landed(player);
        ++restores;
        clearPositions.erase(it.base(), clearPositions.end());
        return true;
    }
    return false;
}

void CPlayerCollision::ClearRays() { rays.clear(); }

void CPlayerCollision::Forget(const CObjectBase* object) {
    hitList.erase(std::remove(hitList.begin(), hitList.end(), object), hitList.end());
    for (HitRay& ray : rays) {
        if (ray.hitObject == object) ray.hitObject = nullptr;
    }
}
