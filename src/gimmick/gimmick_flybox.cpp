#include "gimmick/gimmick_flybox.h"

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_shadow.h"
#include "object/object_manager.h"
#include "object/player_collision.h"
#include "player/player.h"
#include "resource/mesh_manager.h"

namespace {

CMeshData* GetMesh(CDirectX* device, const char* name) { return CMeshManager::Instance()->GetMesh(device, name); }

// The shadow's destructor lets its box know; the box's destructor lets the shadow know.
class CBoxShadow : public CEffectObjectShadow {
public:
    ~CBoxShadow() override {
        if (auto* box = dynamic_cast<CGimmickFlyBox*>(target)) box->ForgetShadow();
    }
};

}  // namespace

CGimmickFlyBox::~CGimmickFlyBox() {
    if (!shadow) return;
    shadow->target = nullptr;
    shadow->dead = 1;
}

void CGimmickFlyBox::Init(CDirectX* device) {
    boxMesh = GetMesh(device, kMeshName);
    rotorMesh = GetMesh(device, kRotorMeshName);
    hitMesh = GetMesh(device, kHitMeshName);
    kind = Kind::FlyBox;
    hitCheck = 1;
    bobRising = 1;
    CBoxShadow* made = new CBoxShadow;
    made->textureName = kShadowTexture;
    made->target = this;
    made->Init(device);
    shadow = made;
    CObjectManager::Instance()->AddScreenObject(made);
}

void CGimmickFlyBox::Update() {
    CPlayer* player = dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer());
    if (player) Blow(*player);
    Bob();
    Place();
    rotorAngle += kRotorStep;
    if (rotorAngle >= 360.0f) rotorAngle = 0;
}

void CGimmickFlyBox::Blow(CPlayer& player) {
    const D3DXVECTOR3 toBox = position - player.position;
    const float distance = D3DXVec3Length(&toBox);
    if (!player.isFanOn || distance > kWindRange) return;
    D3DXMATRIX body, arm;
    D3DXMatrixRotationY(&body, player.rotation.y * kDegToRad);
    D3DXMatrixRotationY(&arm, player.rightArmRoll * kDegToRad);
    const D3DXMATRIX turn = body * arm;
    const D3DXVECTOR3 ahead(0, 0, 1);
    D3DXVECTOR3 wind;
    D3DXVec3TransformNormal(&wind, &ahead, &turn);
    if (ridden) {
        rideSpeed += rideAccel;
        if (rideSpeed > rideMaxSpeed) rideSpeed = rideMaxSpeed;
        const D3DXVECTOR3 step = wind * rideSpeed;
        if (RoomAhead(-step)) return;
        player.position -= step;
        position -= step;
        return;
    }
    if (distance <= 0) return;  // the player inside the box: no way to tell where it is blown
    const D3DXVECTOR3 away = toBox / distance;
    if (D3DXVec3Dot(&wind, &away) >= kBlowCosine && !RoomAhead(wind * kBlownSpeed)) position += wind * kBlownSpeed;
}

// A box drifts through the air, not through the room: a wall or the side of a pit within its half
// width (corner to centre) and the coming step, at the height of its middle, stops it. Without
// this a box blown into a wall sank into it out of reach, and a room that needs the box was lost.
bool CGimmickFlyBox::RoomAhead(const D3DXVECTOR3& step) const {
    const CObjectBase* room = CObjectManager::Instance()->GetRoom();
    const float length = D3DXVec3Length(&step);
    if (!room || length <= 0) return false;
    const D3DXVECTOR3 middle = position + D3DXVECTOR3(0, kMiddleHeight * scale.y, 0);
    const RayHit hit = IntersectPlaced(*room, middle, step / length);
    return hit.hit && hit.distance <= kHalfDiagonal * scale.x + length;
}

void CGimmickFlyBox::Bob() {
    position.y += bobOffset;
    bobOffset += bobRising == 1 ? bobStep : -bobStep;
    if (bobOffset >= bobLimit) bobRising = 0;
    if (bobOffset <= -bobLimit) bobRising = 1;
}

void CGimmickFlyBox::Place() {
    D3DXMatrixScaling(&scaleMatrix, scale.x, scale.y, scale.z);
    D3DXMatrixRotationYawPitchRoll(&rotMatrix, rotation.y * kDegToRad, 0, 0);
    D3DXMatrixTranslation(&transMatrix, position.x, position.y, position.z);
    world = scaleMatrix * rotMatrix * transMatrix;
}

void CGimmickFlyBox::Draw(SceneContext* context) {
    Place();
    drawMatrix = world;
    DrawMeshAt(context, drawMatrix, boxMesh);
    D3DXMATRIX spin, upright, drop, shrink;
    D3DXMatrixRotationZ(&spin, rotorAngle * kDegToRad);
    D3DXMatrixRotationX(&upright, 90.0f * kDegToRad);
    D3DXMatrixTranslation(&drop, 0, -0.15f, 0);
    D3DXMatrixScaling(&shrink, 0.8f, 0.8f, 0.8f);
    DrawMeshAt(context, spin * upright * drop * shrink * drawMatrix, rotorMesh);
}
