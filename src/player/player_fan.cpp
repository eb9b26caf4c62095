/*
 * Runs the hand fan from the player's state: the blade speeds up, reverses or coasts each update,
 * and while the fan is on, wind ribbons go to the object manager. Drawing works out the grip
 * afresh from the player's right hand. That leaves fanMatrix behind, and the next update builds
 * the blade's matrix on it.
 */
#include "player/player_fan.h"

#include "content/shared_data.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "platform/random.h"
#include "platform/services.h"
#include "player/fan_wind.h"
#include "player/player.h"
#include "resource/mesh_manager.h"

void CPlayerFan::Init(CDirectX* directX) {
    // A fixed seed makes a recorded run replay with the same dust and wind.
    const PlatformServices& platform = Platform();
    // Dust puffs and ribbons draw from the same generator, so adding or reordering a draw changes
    // what a seeded run shows.
    GameSrand(platform.hasSeed ? platform.seed : timeGetTime());
    device = directX;
    fanMesh = CMeshManager::Instance()->GetMesh(directX, "xfile/Item/Fan.x");
    motorMesh = CMeshManager::Instance()->GetMesh(directX, "xfile/Item/Motor.x");
    windDelay = 0;
}

void CPlayerFan::Update() {
    if (!player) return;
    // Cleared before the fan test so that a lowered fan reads as not blowing. Spin still runs,
    // letting the blade coast down.
    isBlowing = 0;
    Spin();
    if (!player->isFanOn) return;
    isBlowing = 1;
    Blow();
    bladeMatrix = RotationYDegrees(spinAngle) * fanMatrix;
}

void CPlayerFan::Spin() {
    const bool fanOn = player->isFanOn, gliding = player->isGliding;
    if (fanOn && !gliding) {
        spinSpeed += spinAccel;
        if (spinSpeed > spinMax) spinSpeed = spinMax;
    } else if (gliding && !fanOn) {
        // Gliding, the air drives the blade backward.
        spinSpeed -= spinAccel;
        if (spinSpeed < -spinMax) spinSpeed = -spinMax;
    } else if (spinSpeed <= 0) {
        spinSpeed += spinAccel;
    } else {
        spinSpeed -= spinAccel;
    }
    spinAngle += spinSpeed;
    if (spinAngle >= 360.0f) spinAngle = 0;
}

// windCounter advances only in these calls, so with a windInterval of 3 ribbons come on blowing
// frames 1, 4 and 7.
void CPlayerFan::Blow() {
    if (windCounter >= windDelay) {
        auto* wind = new CFanWindEffect();
        wind->player = player;
        wind->playerFan = this;
        // The ribbon takes the blade's placement in Init, so its player and fan are filled in
        // first.
        wind->Init(device);
        CObjectManager::Instance()->AddScreenObject(wind);
        windDelay = windInterval;
        windCounter = 0;
    }
    ++windCounter;
}

void CPlayerFan::Pose() {
    // How the fan sits in the hand (FanGrip: the generator's pictures hold it the same way).
    D3DXMatrixScaling(&scaleMatrix, FanGrip::kScale, FanGrip::kScale, FanGrip::kScale);
    offsetMatrix = TranslationMatrix(FanGrip::kOffset.x, FanGrip::kOffset.y, FanGrip::kOffset.z);
    fanPitch = FanGrip::kPitch;
    D3DXMatrixRotationX(&pitchMatrix, fanPitch * kDegToRad);
    D3DXMATRIX roll;
    D3DXMatrixRotationZ(&roll, FanGrip::kRoll * kDegToRad);
    const D3DXMATRIX inHand = scaleMatrix * offsetMatrix * pitchMatrix * roll;
    // Grip first, then hand, then heading. The player's position is left out, and Draw adds it.
    fanMatrix = inHand * player->rightHandPose * RotationYDegrees(player->rotation.y);
}

void CPlayerFan::Draw(SceneContext* context) {
    if (!player || !context || !context->directX || !context->directX->device) return;
    IRenderDevice* renderDevice = context->directX->device;
    Pose();
    const D3DXMATRIX atPlayer = TranslationMatrix(player->position);
    renderDevice->SetTransform(D3DTS_WORLD, fanMatrix * atPlayer);
    if (motorMesh) motorMesh->Draw(renderDevice);
    // The spin comes first, so the blade turns about its own axis while the motor, drawn with
    // fanMatrix alone, stays still in the hand.
    bladeMatrix = RotationYDegrees(spinAngle) * fanMatrix;
    renderDevice->SetTransform(D3DTS_WORLD, bladeMatrix * atPlayer);
    if (fanMesh) fanMesh->Draw(renderDevice);
}
