/*
 * Keeps three poses per motion and fills the current one by blending each part from start to
 * target. CreatePoses must run first: until then capturing, starting and blending return without
 * doing anything.
 */
#include "anime/motion_base.h"

#include "player/player.h"

static_assert(kPosePartCount == PART_COUNT, "a pose holds one matrix per player part");

namespace {

std::unique_ptr<PoseArray> IdentityPose() {
    // D3DXMATRIX starts as the identity.
    return std::make_unique<PoseArray>();
}

}  // namespace

CMotionBase::~CMotionBase() = default;

void CMotionBase::CreatePoses() {
    if (!startPose) startPose = IdentityPose();
    if (!targetPose) targetPose = IdentityPose();
    if (!currentPose) currentPose = IdentityPose();
}

void CMotionBase::CaptureStart(CPlayer* player) {
    if (!player || !startPose) return;
    for (int part = 0; part < kPosePartCount; ++part) (*startPose)[part] = player->PartPose(part);
}

void CMotionBase::StartFrom(const PoseArray& pose) {
    if (!startPose || !currentPose) return;
    const PoseArray copy = pose;  // pose may be this motion's own currentPose
    *startPose = copy;
    *currentPose = copy;
}

// Reads the start pose without changing it, so the result depends on t alone and not on earlier
// blends.
void CMotionBase::Blend(float t) {
    if (!startPose || !targetPose || !currentPose) return;
    for (int part = 0; part < kPosePartCount; ++part) {
        (*currentPose)[part] = InterpolateRigid((*startPose)[part], (*targetPose)[part], t);
    }
}
