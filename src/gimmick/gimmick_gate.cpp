/*
 * Opens a gate in stages once a message arrives: it trembles, rises, trembles again and rests.
 * Receive only sets flg1; from then on each Update runs Open, which moves position and picks a
 * shake, then Place, which builds the matrix Draw uses.
 */
#include "gimmick/gimmick_gate.h"

#include "content/shared_data.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "platform/random.h"
#include "resource/mesh_manager.h"

namespace {

// A sign (+1 or -1) and then a tenth (0 .. 0.9) for each axis in turn, x first.
D3DXVECTOR3 RandomShake(float amount) {
    float axis[3];
    for (float& a : axis) {
        // Remainders 0 here and 7 below give -1 and 0.7, so that axis shakes by -0.7 * amount.
        const float sign = static_cast<float>(2 * (GameRand() % 2) - 1);
        const float tenth = static_cast<float>(GameRand() % 10) / 10.0f;
        a = sign * tenth * amount;
    }
    return D3DXVECTOR3(axis[0], axis[1], axis[2]);
}

}  // namespace

void CGimmickGate::Init(CDirectX* device) {
    gateMesh = CMeshManager::Instance()->GetMesh(device, kMeshName);
    viewMesh = gateMesh;
    hitMesh = gateMesh;
    kind = Kind::Gate;
    hitCheck = 1;
}

void CGimmickGate::Receive(CObjectBase* sender, std::string message) {
    (void)sender;
    (void)message;
    flg1 = 1;
}

void CGimmickGate::Update() {
    if (flg1 == 1) Open();
    Place();
}

void CGimmickGate::Open() {
    if (isRising == 0) {
        shake = RandomShake(kTremble);
        // The rise itself begins on the next frame, since isRising is tested first.
        if (timer >= kRiseStart) {
            isRising = 1;
            PlayOpeningSound();
        }
    } else {
        // Clearing the shake first leaves the gate still once the settling trembles are used up.
        shake = D3DXVECTOR3(0, 0, 0);
        // riseEnd is measured on the same running timer as kRiseStart, not from the start of the
        // rise.
        if (timer <= riseEnd) {
            position.y += kRiseStep;
        } else if (settleCount < kSettleTrembles) {
            shake = RandomShake(kSettleTremble);
            ++settleCount;
        }
    }
    timer += kTimerStep;
}

void CGimmickGate::PlayOpeningSound() {
    ++openingSounds;
    PlayOwnSound(this, SoundId::Gate);
}

void CGimmickGate::Place() {
    // The shake goes into a copy, so trembling never shifts position itself.
    const D3DXVECTOR3 at = position + shake;
    D3DXMATRIX s;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixRotationYawPitchRoll(&rotMatrix, rotation.y * kDegToRad, rotation.x * kDegToRad,
                                   rotation.z * kDegToRad);
    D3DXMatrixTranslation(&transMatrix, at.x, at.y, at.z);
    drawMatrix = s * rotMatrix * transMatrix;
    world = drawMatrix;
}

void CGimmickGate::Draw(SceneContext* context) {
    if (!gateMesh || !context || !context->directX || !context->directX->device) return;
    IRenderDevice* device = context->directX->device;
    device->SetTransform(D3DTS_WORLD, drawMatrix);
    gateMesh->Draw(device);
}
