/*
 * Makes steam rise from a boiler, or from a jet standing alone, while its switch is on. The tank's
 * Init creates two jets, places them once from its own position and rotation, and hands them to
 * the object manager; after that tank and jets hold raw pointers to each other, which both
 * destructors clear. A notification sets a flag that Update reads later: the tank passes it on to
 * its jets, and a jet that is on adds one puff per call.
 */
#include "gimmick/gimmick_steam.h"

#include "content/shared_data.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_steam.h"
#include "object/object_manager.h"
#include "resource/mesh_manager.h"

namespace {

constexpr float kJetPitch = -20.0f;
constexpr float kJetRoll = 25.0f;
constexpr float kJetSide = 0.95f, kJetHeight = 5.2f, kJetBack = -0.8f;
constexpr float kTankScale = 2.0f;

}  // namespace

// --- CGimmickSteam -----------------------------------------------------------------------------

CGimmickSteam::~CGimmickSteam() {
    if (tank) tank->ForgetJet(this);
}

void CGimmickSteam::Receive(CObjectBase* sender, std::string message) {
    (void)sender;
    (void)message;
    flg1 = 1;
}

void CGimmickSteam::Update() {
    if (flg1 != 1) return;
    CEffectSteam* puff = new CEffectSteam;
    puff->Init(directX, *this);
    CObjectManager::Instance()->AddScreenObject(puff);
}

// --- CGimmickSteamTank -------------------------------------------------------------------------

CGimmickSteamTank::~CGimmickSteamTank() {
    // Without this, a jet that outlives the tank would call ForgetJet on a deleted object from its
    // own destructor.
    if (jetA) jetA->tank = nullptr;
    if (jetB) jetB->tank = nullptr;
}

void CGimmickSteamTank::ForgetJet(const CGimmickSteam* jet) {
    if (jetA == jet) jetA = nullptr;
    if (jetB == jet) jetB = nullptr;
}

// Position, rotation and isActive have to be set before this call: MakeJet reads them here, and
// the jets don't follow later moves of the tank.
void CGimmickSteamTank::Init(CDirectX* device) {
    tankMesh = CMeshManager::Instance()->GetMesh(device, kMeshName);
    hitMesh = CMeshManager::Instance()->GetMesh(device, kHitMeshName);
    hitCheck = 1;
    scale = D3DXVECTOR3(kTankScale, kTankScale, kTankScale);
    kind = Kind::SteamTank;
    jetA = MakeJet(device, kJetRoll, -kJetSide);
    jetB = MakeJet(device, -kJetRoll, kJetSide);
}

// The offset turns with the yaw; the tank's pitch and roll only tilt the jet.
CGimmickSteam* CGimmickSteamTank::MakeJet(CDirectX* device, float roll, float side) {
    CGimmickSteam* jet = new CGimmickSteam;
    jet->directX = device;
    jet->tank = this;
    jet->kind = Kind::Steam;
    jet->rotation = D3DXVECTOR3(rotation.x + kJetPitch, rotation.y, rotation.z + roll);
    D3DXMATRIX yaw;
    D3DXMatrixRotationY(&yaw, jet->rotation.y * kDegToRad);
    // World units, not multiplied by the tank's scale. With a yaw of 90 degrees jetA's offset
    // (-0.95, 5.2, -0.8) becomes (-0.8, 5.2, 0.95).
    const D3DXVECTOR3 offset(side, kJetHeight, kJetBack);
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &offset, &yaw);
    jet->position = position + turned;
    // A tank that is already on starts its jets here, without waiting for its own Update.
    jet->flg1 = isActive;
    CObjectManager::Instance()->AddObject(jet);
    return jet;
}

void CGimmickSteamTank::Receive(CObjectBase* sender, std::string message) {
    (void)sender;
    (void)message;
    isActive = true;
}

void CGimmickSteamTank::Update() {
    D3DXMatrixScaling(&scaleMatrix, scale.x, scale.y, scale.z);
    D3DXMatrixRotationYawPitchRoll(&rotMatrix, rotation.y * kDegToRad, 0, 0);
    D3DXMatrixTranslation(&transMatrix, position.x, position.y, position.z);
    drawMatrix = scaleMatrix * rotMatrix * transMatrix;
    world = drawMatrix;
    if (!isActive) return;
    // ForgetJet may have cleared either pointer, so both are tested on each pass.
    if (jetA) jetA->flg1 = 1;
    if (jetB) jetB->flg1 = 1;
    if (!soundStarted) {
        PlayOwnSound(this, SoundId::Steam, 1);
        soundStarted = true;
    }
}

void CGimmickSteamTank::Draw(SceneContext* context) {
    if (!tankMesh || !context || !context->directX || !context->directX->device) return;
    context->directX->device->SetTransform(D3DTS_WORLD, drawMatrix);
    tankMesh->Draw(context->directX->device);
}
