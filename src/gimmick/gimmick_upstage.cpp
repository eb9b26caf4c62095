/*
 * Runs a platform through a cycle counted in phases, one per Update while it is on. Move does the
 * motion of the current phase and tells Update whether to call EmitDust; Init replays Move alone
 * to reach a later start phase. The shaking is added in Draw and stays out of `position`, so
 * neither `world` nor a carried player trembles.
 */
#include "gimmick/gimmick_upstage.h"

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_dust.h"
#include "object/object_manager.h"
#include "platform/random.h"
#include "resource/mesh_manager.h"

namespace {

// (r mod 20) / 200 with a random sign drawn after it: within +-19/200.
float RandomJitter() {
    const float amount = static_cast<float>(GameRand() % 20) / 200.0f;
    return GameRand() % 2 == 0 ? -amount : amount;
}

}  // namespace

// Position and phase have to be set before this call: the position becomes the base of the lift,
// and the phase is the number of steps to replay.
void CGimmickUpStage::Init(CDirectX* directX) {
    device = directX;
    mesh = CMeshManager::Instance()->GetMesh(directX, kMeshName);
    hitMesh = mesh;
    hitCheck = 1;
    basePosition = position;
    topPosition = position + D3DXVECTOR3(0, kRingHeight, 0);
    kind = Kind::UpStage;
    // The whole cycle up to the start phase, without dust or shaking: a start past the wait at the
    // top finds the stage on its way down, not left climbing.
    const int start = phase;
    for (phase = 0; phase < start; ++phase) Move();
    phase = start;
    // Keeps the replayed distance out of the first carry in Update.
    lastPosition = position;
}

void CGimmickUpStage::Receive(CObjectBase* sender, std::string message) {
    (void)sender;
    (void)message;
    flg1 = 1;
}

bool CGimmickUpStage::Move() {
    if (phase <= shakeEnd) {
        speed = 0;
        return true;
    }
    if (phase <= riseStart) {
        speed = 0;
        return false;
    }
    if (phase <= riseEnd) {
        // Moving before speeding up makes phase 41 stand still; phases 42 to 65 then move by 0.01
        // up to 0.24, which adds up to 3 units. The limit of 0.6 isn't reached with these values.
        position.y += speed;
        speed += riseAccel;
        if (speed >= riseMaxSpeed) speed = riseMaxSpeed;
        return true;
    }
    if (phase <= holdEnd) {
        speed = 0;
        return true;
    }
    // The speed is 0 in phase 101 and changes by -0.0001 a phase, so the 3 units down last until
    // about phase 346. From there the clamp holds the base height and the dust stops.
    position.y += speed;
    bool dust = true;
    if (position.y <= basePosition.y) {
        position.y = basePosition.y;
        dust = false;
    }
    speed += fallAccel;
    if (speed <= fallMaxSpeed) speed = fallMaxSpeed;
    return dust;
}

void CGimmickUpStage::Update() {
    if (flg1 == 1) {
        shake = D3DXVECTOR3(0, 0, 0);
        if (phase <= shakeEnd) {
            shake.x = RandomJitter();
            shake.z = RandomJitter();
        }
        // EmitDust tests the phase that was just moved, so it has to run before the phase
        // advances.
        if (Move()) EmitDust();
        if (++phase >= cycleLength) {
            speed = 0;
            phase = 0;
        }
    }
    CObjectBase* player = CObjectManager::Instance()->GetPlayer();
    if (ridden == 1 && player) player->position += position - lastPosition;
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, kDrawScale, kDrawScale, kDrawScale);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    world = s * t;
    // Has to come after the carry above, which needs the position of the frame before.
    lastPosition = position;
    OnNearPlayer();
}

// The border of a 9 x 9 grid 0.4 apart: a square ring of 32 puffs round the top position.
void CGimmickUpStage::EmitDust() {
    if (phase % kDustEvery != 0) return;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            // Skips the inner 7 x 7 points, leaving 81 - 49 = 32. Indices 0 to 8 give offsets from
            // -1.6 to 1.6.
            if (i != 0 && i != 8 && j != 0 && j != 8) continue;
            CEffectDust* puff = new CEffectDust;
            puff->Init(device);
            puff->position = topPosition + D3DXVECTOR3(static_cast<float>(i - 4) * 0.4f, 0,
                                                       static_cast<float>(j - 4) * 0.4f);
            puff->yaw = 0;
            puff->size = 0.5f;
            puff->riseSpeed = 0.05f;
            puff->driftSpeed = 0;
            puff->shrink = 0.02f;
            puff->alpha = 150;
            puff->fadeStep = 10;
            puff->additive = true;
            CObjectManager::Instance()->AddObject(puff);
        }
    }
}

void CGimmickUpStage::Draw(SceneContext* context) {
    const D3DXVECTOR3 at = position + shake;
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, kDrawScale, kDrawScale, kDrawScale);
    D3DXMatrixTranslation(&t, at.x, at.y, at.z);
    drawMatrix = s * t;
    if (!mesh || !context || !context->directX || !context->directX->device) return;
    context->directX->device->SetTransform(D3DTS_WORLD, drawMatrix);
    mesh->Draw(context->directX->device);
}
