// The player's control and movement steps, run by CPlayer::Update in the order they appear here.
#include <algorithm>
#include <cmath>

#include "audio/sound_manager.h"
#include "content/shared_data.h"
#include "effect/effect_dust.h"
#include "object/object_manager.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/services.h"
#include "player/player_camera.h"
#include "player/player.h"

namespace {

constexpr int VK_W = 0x57, VK_S = 0x53, VK_A = 0x41, VK_D = 0x44;

// Sound ids the player registers in Init.
constexpr int kSoundJump = 3, kSoundFanSwitch = 5, kSoundGlide = 6, kSoundFan = 4;

constexpr float kTerminalFall = -0.7f;
constexpr float kTurnLimit = 15.0f;
constexpr float kMinTurn = 0.1f;
// Braking takes 5 x 0.004 = 0.02 a frame, so the full speed of 0.12 is gone in 6 frames, against
// 30 to build it up.
constexpr float kBrakeFactor = 5.0f;
constexpr float kSlowedSpeed = 0.02f;
constexpr float kArmSwing = 15.0f;
constexpr float kArmRaised = -70.0f;
constexpr float kArmPitchMin = -100.0f, kArmPitchMax = -60.0f;
constexpr float kArmRollLimit = 30.0f;
// Cancels the raised arm's -70, so the head is level at that pitch; the arm's range of -100 to -60
// gives the head -30 to 10.
constexpr float kHeadOffset = 70.0f;
constexpr float kMouseDivisor = 10.0f;
constexpr int kCursorCentreX = 320, kCursorCentreY = 240;
constexpr int kDustInterval = 5;  // a puff once the counter passes this: every sixth walking frame

// Each move key adds its direction (in the camera's frame) to the wanted one.
struct MoveKey {
    int vk;
    D3DXVECTOR3 direction;
    int forward;
};
const MoveKey kMoveKeys[] = {
    {VK_W, {0, 0, 1}, 1},
    {VK_S, {0, 0, -1}, 1},
    {VK_A, {-1, 0, 0}, 0},
    {VK_D, {1, 0, 0}, 0},
};

bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

D3DXMATRIX YawPitchRoll(float yaw, float pitch, float roll) {
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, yaw * kDegToRad, pitch * kDegToRad, roll * kDegToRad);
    return m;
}

}  // namespace

// Adds the held keys into one camera-relative direction and swings the heading toward it by at
// most 15 degrees a frame. With W and D held, camera yaw 0 and heading 0, the angle is 45 and the
// turn takes three frames. During a glide or with the fan out it leaves at once, so the keys
// neither turn nor drive the player.
void CPlayer::SteerInput() {
    if (isGliding || isFanOn) return;
    const D3DXMATRIX cameraTurn = RotationYDegrees(camera ? camera->yaw : 0.0f);
    D3DXVECTOR3 wanted(0, 0, 0);
    for (const MoveKey& key : kMoveKeys) {
        if (!Held(key.vk)) continue;
        D3DXVECTOR3 turned;
        D3DXVec3TransformNormal(&turned, &key.direction, &cameraTurn);
        wanted += turned;
        isMoving = true;
        // The last held key in table order decides: W together with A counts as sideways.
        isForwardInput = key.forward;
    }
    if (isMoving) {
        bodyRotation = RotationYDegrees(rotation.y);
        const D3DXVECTOR3 facing = BodyFacing();
        D3DXVec3Normalize(&wanted, &wanted);
        // Opposite keys cancel out: with nothing wanted there is nothing to turn toward.
        if (D3DXVec3LengthSq(&wanted) > 0) {
            // Rounding can push the dot product just past 1, where acos has no result.
            const float cosine = std::clamp(D3DXVec3Dot(&facing, &wanted), -1.0f, 1.0f);
            const float angle = std::acos(cosine) * kRadToDeg;
            if (angle >= kMinTurn) {
                D3DXVECTOR3 axis;
                D3DXVec3Cross(&axis, &facing, &wanted);
                D3DXVec3Normalize(&axis, &axis);
                const float step = std::min(angle, kTurnLimit);
                // The sign of the axis's Y picks the shorter way round. For exactly opposite
                // directions the axis is zero and the turn goes the positive way.
                rotation.y += axis.y < -0.9f ? -step : step;
            }
        }
    }
    if (rotation.y > 360.0f) rotation.y = 0;
    if (rotation.y < 0) rotation.y = 360.0f;
    bodyRotation = RotationYDegrees(rotation.y);
}

// The fan goes from down to raising to on, and letting go of the button ends either state at once.
// Raising starts only on the ground and takes 15 degrees a frame: from 0 the arm passes -15, -30,
// -45 and -60, then is held at -70 on the fifth frame, when the fan turns on.
void CPlayer::FanInput() {
    if (Held(VK_LBUTTON)) {
        if (!isAirborne && !isFanOn) isFanRaising = true;
    } else {
        isFanRaising = false;
        isFanOn = false;
    }
    if (isFanRaising) {
        rightArmPitch -= kArmSwing;
        if (rightArmPitch <= kArmRaised) {
            rightArmPitch = kArmRaised;
            isFanRaising = false;
            isFanOn = true;
            GetCursorPos(&cursorX, &cursorY);
            CSoundManager::Instance()->Play(kSoundFanSwitch, 0);
            CSoundManager::Instance()->Play(kSoundFan, 1);
        }
    }
    if (isFanOn) {
        int x = 0, y = 0;
        GetCursorPos(&x, &y);
        // The cursor's distance from the centre is added to the angle, not assigned to it: 30
        // pixels to the right adds 3 degrees this frame.
        rightArmRoll = std::clamp(rightArmRoll + static_cast<float>(x - kCursorCentreX) / kMouseDivisor,
                                  -kArmRollLimit, kArmRollLimit);
        rightArmPitch = std::clamp(rightArmPitch + static_cast<float>(y - kCursorCentreY) / kMouseDivisor,
                                   kArmPitchMin, kArmPitchMax);
        headPitch = rightArmPitch + kHeadOffset;
        headYaw = rightArmRoll;
        cursorX = x;
        cursorY = y;
    } else {
        CSoundManager::Instance()->Stop(kSoundFan);
    }
    // GlideInput runs later, so isGliding is still the previous frame's value here. The arm comes
    // down from -70 in five frames.
    if (!isFanRaising && !isFanOn && !isGliding) {
        rightArmPitch = std::min(rightArmPitch + kArmSwing, 0.0f);
        rightArmRoll = std::min(rightArmRoll + kArmSwing, 0.0f);
        headPitch = 0;
        headYaw = 0;
    }
}

// Space must be seen released on the ground before it jumps again, so holding it through a landing
// does not bounce. At 0.2 with gravity 0.012 a plain jump rises for 17 frames, about 1.77 units.
void CPlayer::JumpInput() {
    if (!isAirborne) {
        if (Held(VK_SPACE)) {
            if (!jumpKeyHeld) {
                isAirborne = true;
                verticalSpeed = jumpSpeed;
                jumpKeyHeld = true;
                CSoundManager::Instance()->Play(kSoundJump, 0);
            }
        } else {
            jumpKeyHeld = false;
        }
    }
    position.y += verticalSpeed;
    verticalSpeed -= gravity;
    if (verticalSpeed <= kTerminalFall) verticalSpeed = kTerminalFall;
}

// One glide per jump: once the button is let go in the air, the glide is spent until the
// character lands. Restarted by every press, each glide's rise undid the fall, and tapping the
// button climbed without limit, up to the ceiling, over every puzzle.
void CPlayer::GlideInput() {
    if (isAirborne && !isFanOn) {
        if (Held(VK_LBUTTON) && !glideSpent) {
            if (!isGliding) {
                CSoundManager::Instance()->Play(kSoundFanSwitch, 0);
                CSoundManager::Instance()->Play(kSoundGlide, 0);
            }
            isGliding = true;
            // JumpInput has just added a frame of gravity; clearing it each frame leaves
            // glideSpeed as the glide's own motion and lets the later fall start from rest.
            verticalSpeed = 0;
        } else {
            if (isGliding) glideSpent = true;
            isGliding = false;
        }
    }
    if (isGliding) {
        ++glideFrame;
        position.y += glideSpeed;
        // The speed reaches 0.03 on frame 15, then loses 0.004 a frame; it turns negative on frame
        // 23, so the player starts to sink on frame 24.
        glideSpeed += glideFrame > glideRiseFrames ? -2.0f * glideAccel : glideAccel;
        if (glideSpeed >= glideMaxSpeed) glideSpeed = glideMaxSpeed;
        // Faster than this the floor test, which looks 0.72 down, would miss the floor.
        if (glideSpeed <= kTerminalFall) glideSpeed = kTerminalFall;
    } else {
        glideSpeed = 0;
        glideFrame = 0;
    }
}

// Movement follows the body's facing, not the keys, so a turning player walks an arc. With no move
// key the speed is kept in the air and braked only on the ground.
void CPlayer::MoveStep() {
    const D3DXVECTOR3 facing = BodyFacing();
    D3DXVECTOR3 dir(0, 0, 0);
    if (isMoving) {
        dir = facing;
        if (!isAirborne && !isGliding) SpawnDust();
        moveSpeed = std::min(moveSpeed + moveAccel, maxMoveSpeed);
        walkedThisFrame = true;
    } else if (moveSpeed >= 0) {
        dir = facing;
        if (!isAirborne) moveSpeed = std::max(moveSpeed - kBrakeFactor * moveAccel, 0.0f);
    }
    if (isSlowed) {
        dir = facing;
        moveSpeed = kSlowedSpeed;
        // The slowdown lasts one frame unless it is asked for again; from 0.02 a walking player
        // needs 25 frames to regain 0.12.
        isSlowed = false;
    }
    position += dir * moveSpeed;
}

void CPlayer::SpawnDust() {
    ++dustCounter;
    if (dustCounter <= kDustInterval) return;
    // The puff is handed to the object manager below and no pointer is kept here. Its fields are
    // set after Init so that these values are the ones that stand.
    auto* puff = new CEffectDust;
    // At the feet, slightly behind them, spread sideways by up to a quarter unit.
    const D3DXVECTOR3 offset(static_cast<float>(GameRand() % 100) / 200.0f - 0.25f, -0.7f, -0.08f);
    D3DXVECTOR3 at;
    D3DXVec3TransformCoord(&at, &offset, &bodyRotation);
    puff->Init(device);
    // A small puff that grows, rises and drifts backward, gone in 20 frames.
    puff->position = at + position;
    puff->alpha = 100;
    puff->fadeStep = 5;
    puff->size = -0.2f;
    puff->shrink = 0.01f;
    puff->riseSpeed = 0.02f;
    puff->driftSpeed = 0.02f;
    puff->yaw = rotation.y + 180.0f;
    CObjectManager::Instance()->AddObject(puff);
    dustCounter = 0;
}

// Each product turns a part about its own joint, shifts it to the joint, then applies the parent's
// matrix, so parents must be computed first: body, then arms and waist, then hands and shoes. The
// heading is left out because Draw adds it.
void CPlayer::PoseWithFan() {
    const auto joint = [](const JointOffset& j) { return TranslationMatrix(j.x, j.y, j.z); };
    bodyPose = TranslationMatrix(0, -0.08f, 0);
    headPose = YawPitchRoll(headYaw, headPitch, 0) * joint(Skeleton::kHead) * bodyPose;
    leftArmPose = joint(Skeleton::kLeftArm) * bodyPose;
    leftHandPose = joint(Skeleton::kLeftHand) * leftArmPose;
    rightArmPose = YawPitchRoll(0, rightArmPitch, rightArmRoll) * joint(Skeleton::kRightArm) * bodyPose;
    rightHandPose = joint(Skeleton::kRightHand) * rightArmPose;
    waistPose = TranslationMatrix(0, -0.16f, 0) * bodyPose;
    leftShoesPose = joint(Skeleton::kLeftShoes) * waistPose;
    rightShoesPose = joint(Skeleton::kRightShoes) * waistPose;
}
