#include "player/player_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "object/object_manager.h"
#include "object/player_collision.h"
#include "platform/input.h"
#include "platform/services.h"
#include "player/player.h"
#include "resource/mesh_manager.h"

namespace {

constexpr int kCursorCentreX = 320, kCursorCentreY = 240;
constexpr float kMouseDivisor = 15.0f;
constexpr float kMinPitch = 0.0f, kMaxPitch = 60.0f;
constexpr float kAttachPitch = 30.0f;
constexpr float kSwingMove = 50.0f;  // per axis, after the divisor
constexpr float kGrowStep = 0.05f, kShrinkStep = 0.008f;
constexpr float kMinTurn = 0.1f, kMaxTurn = 2.0f;  // degrees
constexpr float kKeyTurn = 2.0f;
constexpr float kFloorY = -10.0f;
constexpr float kLookAtHeight = 1.5f;
// How far beyond the near clip plane a pulled-in eye stays from the player's centre: about the
// body's reach, so no part of the character is cut away.
constexpr float kBodyReach = 0.5f;
constexpr int kKeyQ = 0x51, kKeyE = 0x45;

struct TurnKey {
    int vk;
    float yawStep;
};
constexpr TurnKey kTurnKeys[] = {{kKeyQ, -kKeyTurn}, {kKeyE, kKeyTurn}};

bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

D3DXVECTOR3 Turned(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

// The nearest crossing of a ray with a view mesh, in lengths of `dir`: the same query the
// player's collision rays use.
bool IntersectViewMesh(const CMeshData& mesh, const D3DXVECTOR3& origin, const D3DXVECTOR3& dir,
                       float* distance) {
    const RayHit hit = IntersectMesh(mesh, origin, dir);
    if (hit.hit) *distance = hit.distance;
    return hit.hit;
}

// The ray from `from` along the unit vector `toward`, in the object's own space. The direction is
// not normalised again there, so the distance comes back in world units however the object is
// scaled or turned.
bool IntersectObject(const CObjectBase& object, const D3DXVECTOR3& from, const D3DXVECTOR3& toward,
                     float* distance) {
    if (!object.viewMesh) return false;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &object.world)) return false;  // squashed flat: nothing to see
    D3DXVECTOR3 origin, dir;
    D3DXVec3TransformCoord(&origin, &from, &inverse);
    D3DXVec3TransformNormal(&dir, &toward, &inverse);
    return IntersectViewMesh(*object.viewMesh, origin, dir, distance);
}

}  // namespace

void CPlayerCamera::Reset() {
    CCameraBase::Reset();
    target = nullptr;
    yaw = 0;
    distance = 0;
    kind = 0;
}

void CPlayerCamera::Attach(CObjectManager* objects) {
    target = objects ? dynamic_cast<CPlayer*>(objects->GetPlayer()) : nullptr;
    if (target) yaw = target->rotation.y;
    pitch = kAttachPitch;
    kind = 0;
}

void CPlayerCamera::Update() {
    if (!target) return;
    const bool swinging = SteerByMouse();
    Follow(swinging);
    SteerByKeys();
    Orbit();
    PullIn();
    eye = position;
    at = target->position + D3DXVECTOR3(0, LookAtHeight(), 0);
    up = D3DXVECTOR3(0, 1, 0);
}

bool CPlayerCamera::SteerByMouse() {
    if (target->isFanOn) return false;  // the mouse aims the fan instead
    int x = kCursorCentreX, y = kCursorCentreY;
    GetCursorPos(&x, &y);
    const float dx = static_cast<float>(x - kCursorCentreX) / kMouseDivisor;
    const float dy = static_cast<float>(invertPitch ? kCursorCentreY - y : y - kCursorCentreY) / kMouseDivisor;
    yaw += dx;
    pitch = std::clamp(pitch + dy, kMinPitch, kMaxPitch);
    return std::fabs(dx) >= kSwingMove && std::fabs(dy) >= kSwingMove;
}

void CPlayerCamera::Follow(bool swinging) {
    // A fresh camera has distance 0; walking from there would creep out of the player's head at
    // 0.05 a frame. A pull-in never leaves 0, so this only catches a camera not yet placed.
    if (distance <= 0) distance = minDistance;
    if (playerMoving && !swinging) {
        distance = std::min(distance + kGrowStep, maxDistance);
        TurnTowardHeading();
    } else {
        distance = std::max(distance - kShrinkStep, minDistance);
    }
}

// Only a player walking sideways (A or D) drags the camera round; walking ahead or back never does.
void CPlayerCamera::TurnTowardHeading() {
    const D3DXVECTOR3 ahead(0, 0, 1);
    const D3DXVECTOR3 heading = Turned(ahead, RotationYDegrees(target->rotation.y));
    yawMatrix = RotationYDegrees(yaw);
    const D3DXVECTOR3 looking = Turned(ahead, yawMatrix);
    const float cosine = std::clamp(D3DXVec3Dot(&heading, &looking), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kRadToDeg;
    if (angle < kMinTurn) return;
    D3DXVECTOR3 axis;
    D3DXVec3Cross(&axis, &heading, &looking);
    D3DXVec3Normalize(&axis, &axis);
    const float step = std::min(angle, kMaxTurn);
    if (!playerForward) yaw += axis.y <= -0.9f ? -step : step;
}

void CPlayerCamera::SteerByKeys() {
    for (const TurnKey& key : kTurnKeys) {
        if (Held(key.vk)) yaw += key.yawStep;
    }
    if (Held(VK_SHIFT)) {  // snap behind the player
        yaw = target->rotation.y;
        distance = minDistance;
    }
}

void CPlayerCamera::Orbit() {
    yawMatrix = RotationYDegrees(yaw);
    D3DXMATRIX aroundX;
    D3DXMatrixRotationX(&aroundX, pitch * kDegToRad);
    const D3DXMATRIX turn = aroundX * yawMatrix;
    const D3DXVECTOR3 behind(0, 0, -1);
    D3DXVECTOR3 offset;
    D3DXVec3TransformCoord(&offset, &behind, &turn);
    position = target->position + offset * distance;
    if (position.y <= kFloorY) position.y = kFloorY;
}

void CPlayerCamera::PullIn() {
    if (!target) return;
    D3DXVECTOR3 toEye = position - target->position;
    D3DXVec3Normalize(&toEye, &toEye);
    const std::vector<CObjectBase*>& world = CObjectManager::Instance()->objects;
    float nearest = -1;
    for (const CObjectBase* object : world) {
        if (object->kind == Kind::Player || object->kind == Kind::PlayerFan) continue;
        float hit = 0;
        if (!IntersectObject(*object, target->position, toEye, &hit)) continue;
        // A hit right at the player's centre tells nothing about what stands behind it, and taken
        // as the nearest it would mask every wall farther out.
        if (hit > 0 && (nearest < 0 || hit <= nearest)) nearest = hit;
    }
    if (nearest > 0 && nearest <= minDistance) {
        distance = std::max(nearest, NearestEyeDistance());
        Orbit();
    }
}

// An eye nearer than this sees the character cut by the near plane or not at all. Something
// closer to the player than that (a bench leg just behind it) is left in front of the eye, which
// then looks past it; the eye may end up behind a wall the player hugs, which is drawn from the
// front only, so the character stays in sight.
float CPlayerCamera::NearestEyeDistance() const { return nearZ + kBodyReach; }

// Pulled in, the camera looks at a point lowered in proportion, so that it frames the character
// from the same angle as from its usual orbit: with the point kept 1.5 above the player an eye
// pulled in close would look up past its head at the ceiling.
float CPlayerCamera::LookAtHeight() const {
    if (minDistance <= 0 || distance >= minDistance) return kLookAtHeight;
    return kLookAtHeight * distance / minDistance;
}
