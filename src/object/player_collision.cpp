#include "object/player_collision.h"

#include <algorithm>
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
// A push sideways stops this far before a wall of the room in its way.
constexpr float kPushWallGap = 0.3f;

// The sideways part of a push, cut short where the room's collision mesh lies across it: a push
// off an object's face goes along that face's normal, not where the forward ray looks, and could
// carry the player through a wall beside it (seen off a floating crate beside a pit's wall).
D3DXVECTOR3 ClippedByRoom(const D3DXVECTOR3& from, D3DXVECTOR3 push) {
    const float length = std::hypot(push.x, push.z);
    if (length <= 0) return push;
    const CObjectBase* room = CObjectManager::Instance()->GetRoom();
    if (!room) return push;
    const D3DXVECTOR3 direction(push.x / length, 0, push.z / length);
    const RayHit hit = IntersectPlaced(*room, from, direction);
    if (!hit.hit || hit.distance >= length + kPushWallGap) return push;
    const float allowed = std::max(hit.distance - kPushWallGap, 0.0f);
    push.x = direction.x * allowed;
    push.z = direction.z * allowed;
    return push;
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
        player->verticalSpeed = 0;
        player->isAirborne = 0;
        player->isGliding = 0;
        ground->ridden = 1;
    };
    float lift = 0;
    float groundDistance = down->distance;
    // Only a real floor stands the player: with nothing below, it keeps falling.
    bool standing = down->hitObject && down->distance < kStandBelow;
    if (up->hitObject && up->distance <= fell) {
        // The centre went through a surface from above during this frame's drop, at the edge of a
        // box or a step where the forward ray does not see it: the player lands on that surface.
        // Pushed down instead, it would end inside the box or under the floor.
        standOn(up->hitObject);
        lift = up->distance + kStandHeight;
        groundDistance = kStandHeight;
        standing = true;
    } else if (standing) {
        standOn(down->hitObject);
        lift = kStandHeight - down->distance;
    }
    const D3DXVECTOR3 f = PushOut(kWallReach, FindRay(kRayForward), *player);
    D3DXVECTOR3 u = PushOut(kWallReach, up, *player);
    // A player standing under something lower than the reach (a bench top) stays standing: pushed
    // down, it would sink into its floor, be lifted out again next frame and bob, or sink a little
    // more each frame and fall through.
    if (standing && u.y < 0) u = D3DXVECTOR3(0, 0, 0);
    // Nor does it push a player in the air (just jumped under a bench top) lower than standing on
    // the floor below: pushed all the way, its centre went under its standing height for a frame.
    if (u.y < 0 && down->hitObject) u.y = std::max(u.y, std::min(kStandHeight - down->distance, 0.0f));
    D3DXVECTOR3& p = player->position;
    const D3DXVECTOR3 push = ClippedByRoom(p, D3DXVECTOR3(u.x + f.x, 0, u.z + f.z));
    p = D3DXVECTOR3(p.x + push.x, p.y + (u.y + (f.y + lift)), p.z + push.z);
    player->groundDistance = groundDistance;
}

// For an object that is not rotated, distance * |m| is the player's distance from the plane of the
// hit face along its normal; the push moves the player along the normal, whichever way the face
// points, until that distance is `reach`.
D3DXVECTOR3 CPlayerCollision::PushOut(float reach, HitRay* ray, const CObjectBase& player) {
    const D3DXVECTOR3 none(0, 0, 0);
    if (!ray || !ray->hitObject) return none;
    const CObjectBase& object = *ray->hitObject;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &object.world)) return none;
    D3DXVECTOR3 n(0, 0, 0);
    if (object.hitMesh && ray->faceIndex < object.hitMesh->faceNormals.size()) {
        n = object.hitMesh->faceNormals[ray->faceIndex];
    }
    ray->faceNormal = n;
    // Normals go to world space by the inverse transpose of the world matrix: the inverse alone
    // turns them the wrong way round for a rotated object (by -yaw instead of +yaw).
    D3DXMATRIX normalMatrix;
    D3DXMatrixTranspose(&normalMatrix, &inverse);
    D3DXVec3TransformNormal(&n, &n, &normalMatrix);
    D3DXVec3Normalize(&n, &n);
    const D3DXVECTOR3 d = TurnedByYaw(-ray->direction, player.rotation.y);
    const float m = n.y * d.y + d.x * n.x + n.z * d.z;
    // A degenerate face has a zero normal and a face seen edge-on gives no direction out: reach / m
    // would be huge or infinite and the push meaningless.
    if (!(std::fabs(m) >= kMinFacing)) return none;
    const float h = std::fabs(reach / m);
    if (!(ray->distance < h)) return none;
    const float gap = h - ray->distance;
    return D3DXVECTOR3(gap * n.x * m, n.y * gap * m, n.z * gap * m);
}

void CPlayerCollision::ClearRays() { rays.clear(); }

void CPlayerCollision::Forget(const CObjectBase* object) {
    hitList.erase(std::remove(hitList.begin(), hitList.end(), object), hitList.end());
    for (HitRay& ray : rays) {
        if (ray.hitObject == object) ray.hitObject = nullptr;
    }
}
