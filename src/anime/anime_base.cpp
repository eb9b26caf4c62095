#include "anime/anime_base.h"

#include "draw/directx.h"

namespace {

constexpr int kDebugX = 0, kDebugY = 30;

}  // namespace

CAnimeBase::~CAnimeBase() = default;

void CAnimeBase::Restart(int index, CMotionBase* motion) {
    motionIndex = index;
    currentMotion = motion;
    if (currentMotion) currentMotion->CaptureStart(player);
    frameCount = 0;
}

bool CAnimeBase::StepCycle(float step, std::span<const int> next, std::span<CMotionBase* const> motions) {
    if (!currentMotion) return false;
    currentMotion->Blend(frameCount);
    frameCount += step;
    if (!(frameCount > frameLimit)) return false;
    // The step is strict and single precision: 0.2 blends up to 1.0, 0.1 only up to 0.9.
    const bool known = motionIndex >= 0 && static_cast<size_t>(motionIndex) < next.size();
    const CMotionBase* finished = currentMotion;
    motionIndex = next[known ? motionIndex : 0];
    currentMotion = motions[motionIndex];
    // Where the body is now is the pose just blended: the controller copies it into the player
    // only after this Update, so capturing from the player here would start a frame behind.
    currentMotion->StartFrom(*finished->currentPose);
    frameCount = 0;
    return true;
}

void CAnimeBase::DrawFrameCount() {
    if (device) device->DrawDebugValue("FrameCount:", kDebugX, kDebugY, frameCount);
}
