#include "anime/motion_base.h"

#include "player/player.h"

static_assert(kPosePartCount == PART_COUNT, "a pose holds one matrix per player part");

namespace {

std::unique_ptr<PoseArray> IdentityPose() {
    // D3DXMATRIX starts as the identity.
    return std::make_unique<PoseArray>();
}

D3DXMATRIX BlendPart(const D3DXMATRIX& start, const D3DXMATRIX& target, float t) {
    D3DXQUATERNION from, to, turn;
    D3DXQuaternionRotationMatrix(&from, &start);
    D3DXQuaternionRotationMatrix(&to, &target);
    D3DXQuaternionSlerp(&turn, &from, &to, t);
    D3DXMATRIX out;
    D3DXMatrixRotationQuaternion(&out, &turn);
    for (int axis = 0; axis < 3; ++axis) {
        out.m[3][axis] = start.m[3][axis] + (target.m[3][axis] - start.m[3][axis]) * t;
    }
    out.m[3][3] = 1;
    return out;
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

void CMotionBase::Blend(float t) {
    if (!startPose || !targetPose || !currentPose) return;
    for (int part = 0; part < kPosePartCount; ++part) {
        (*currentPose)[part] = BlendPart((*startPose)[part], (*targetPose)[part], t);
    }
}
