/*
 * Spins the blades of a standing fan and switches it on when the player's blowing brings them up
 * to speed. Update turns the blades, then lets BlowTest's verdict raise, lower or hold their
 * speed. BlowTest leaves blowStrength behind, which Update needs when the verdict is 1.
 */
#include "gimmick/gimmick_fan.h"

#include <algorithm>
#include <cmath>

#include "content/shared_data.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "event/event_manager.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "resource/mesh_manager.h"

namespace {

constexpr float kRunDown = 2.0f;  // times spinAccel lost a frame when the hand fan is lowered

}  // namespace

void CGimmickFan::Init(CDirectX* device) {
    mesh = CMeshManager::Instance()->GetMesh(device, kMeshName);
    kind = Kind::GimmickFan;
}

void CGimmickFan::Update() {
    rotation.z -= spinSpeed;
    if (rotation.z <= 0) rotation.z = 360.0f;
    CObjectBase* player = CObjectManager::Instance()->GetPlayer();
    const IDustTarget* hand = dynamic_cast<const IDustTarget*>(player);
    if (!hand) {  // nobody to blow: the blades keep turning as they were
        blown = 0;
        return;
    }
    const int test = BlowTest(*player, *hand);
    if (test < 0) return;
    blown = test;
    if (blown == 1) {
        // Strength scales gain and ceiling alike, so under a steady blow a resting fan needs about
        // 150 frames at any strength: 12 / 0.08 at 1, 7.2 / 0.048 at 0.6.
        spinSpeed += spinAccel * blowStrength;
        if (spinSpeed >= maxSpinSpeed * blowStrength) {
            spinSpeed = maxSpinSpeed * blowStrength;
            switchedOn = true;
            if (!sent) SwitchOn();
        }
    } else {
        spinSpeed -= spinAccel * kRunDown;
        if (spinSpeed <= 0) spinSpeed = 0;
    }
    if (!noLatch && switchedOn) spinSpeed = maxSpinSpeed;
}

int CGimmickFan::BlowTest(const CObjectBase& player, const IDustTarget& hand) {
    if (!hand.IsFanBlowing()) return 0;
    const D3DXVECTOR3 facing = hand.BodyFacing();
    const float yaw = rotation.y * kDegToRad;
    const D3DXVECTOR3 fanFacing(std::sin(yaw), 0, std::cos(yaw));
    const D3DXVECTOR3 toPlayer = player.position - position;
    const float distance = D3DXVec3Length(&toPlayer);
    if (distance >= reach) return -1;
    if (distance <= 0) return -1;  // the player inside the fan: no direction to test
    const D3DXVECTOR3 u = toPlayer / distance;
    // Borrowing the height of u makes the cone test mostly horizontal: a player straight ahead
    // with u.y 0.6 measures about 6 degrees, not 37.
    D3DXVECTOR3 w(fanFacing.x, u.y, fanFacing.z);
    D3DXVec3Normalize(&w, &w);
    // Rounding can push the dot product just past 1, where acos gives NaN, and NaN would pass the
    // cone test below.
    const float angle = std::acos(std::clamp(D3DXVec3Dot(&w, &u), -1.0f, 1.0f)) * kRadToDeg;
    if (angle >= coneAngle) return -1;
    blowStrength = -D3DXVec3Dot(&facing, &fanFacing);
    return blowStrength >= minFacing ? 1 : 0;
}

void CGimmickFan::SwitchOn() {
    SendToDriven();
    // An unlatched fan can reach full speed again; this keeps it from notifying a second time.
    sent = true;
    flg1 = 1;
    CEventManager::Instance().StartTriggered();
    PlayOwnSound(this, SoundId::GimmickFanSwitch);
}

void CGimmickFan::Draw(SceneContext* context) {
    D3DXMatrixScaling(&scaleMatrix, scale.x, scale.y, scale.z);
    // Roll is applied before yaw, so the blades spin about the fan's own axis whichever way it
    // faces.
    D3DXMatrixRotationYawPitchRoll(&rotMatrix, rotation.y * kDegToRad, 0, rotation.z * kDegToRad);
    D3DXMatrixTranslation(&transMatrix, position.x, position.y, position.z);
    drawMatrix = scaleMatrix * rotMatrix * transMatrix;
    if (!mesh || !context || !context->directX || !context->directX->device) return;
    context->directX->device->SetTransform(D3DTS_WORLD, drawMatrix);
    mesh->Draw(context->directX->device);
}
