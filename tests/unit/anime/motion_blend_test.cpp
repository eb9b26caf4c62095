// Blending one motion: the endpoints give the start and the key pose, a midpoint turns along
// the shorter arc and moves in a straight line, and every part blends from its own matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "anime/motion_base.h"
#include "player/player.h"
#include "unit/anime/pose_compare.h"

namespace {

// A motion whose poses the test writes by hand.
class HandMadeMotion : public CMotionBase {
public:
    // Does nothing, so that the start and target poses stay as the test writes them.
    void MakePose() override {}
};

// Angles in degrees, in the order PlacementOf takes them.
struct Turn {
    float yaw, pitch, roll;
};

struct BlendCase {
    const char* what;
    Turn startTurn;
    D3DXVECTOR3 startAt;
    Turn targetTurn;
    D3DXVECTOR3 targetAt;
    float t;
    Turn expectedTurn;
    D3DXVECTOR3 expectedAt;
};

D3DXMATRIX Placement(const Turn& turn, const D3DXVECTOR3& at) {
    return PlacementOf(turn.yaw, turn.pitch, turn.roll, at);
}

// In the quarter case the roll goes from 20 toward 60, so it is 20 + 0.25 * 40 = 30. The position
// goes from (1, 1, 1) toward (-1, 3, 5), which gives 1 - 0.5 = 0.5, 1 + 0.5 = 1.5 and 1 + 1 = 2.
TEST(MotionBlend, EndpointsMidpointsAndTheShorterArc) {
    const BlendCase cases[] = {
        {"t = 0 is the start", {0, 10, 0}, {0, 0, 0}, {90, 0, 0}, {1, 2, 3}, 0, {0, 10, 0}, {0, 0, 0}},
        {"t = 1 is the key pose", {0, 10, 0}, {0, 0, 0}, {90, 0, 0}, {1, 2, 3}, 1, {90, 0, 0}, {1, 2, 3}},
        {"midpoint", {0, 0, 0}, {0, 0, 0}, {90, 0, 0}, {1, 2, 3}, 0.5f, {45, 0, 0}, {0.5f, 1, 1.5f}},
        {"a quarter from a turned start", {0, 0, 20}, {1, 1, 1}, {0, 0, 60}, {-1, 3, 5}, 0.25f, {0, 0, 30},
         {0.5f, 1.5f, 2}},
        // 220 degrees one way is 140 the other: halfway is -70, not 110.
        {"the shorter arc", {0, 0, 0}, {0, 0, 0}, {0, 220, 0}, {0, 0, 0}, 0.5f, {0, -70, 0}, {0, 0, 0}},
    };
    for (const BlendCase& c : cases) {
        HandMadeMotion motion;
        motion.CreatePoses();
        // Each part a little apart from the others, so a part blended from another's matrices shows.
        for (int part = 0; part < kPosePartCount; ++part) {
            // The same shift is added to start, target and expected result. Movement is in a
            // straight line, so a blend of two shifted points is shifted by just as much: part 3
            // is expected 3 further along x at any t.
            const D3DXVECTOR3 apart(static_cast<float>(part), 0, 0);
            (*motion.startPose)[part] = Placement(c.startTurn, c.startAt + apart);
            (*motion.targetPose)[part] = Placement(c.targetTurn, c.targetAt + apart);
        }
        motion.Blend(c.t);
        for (int part = 0; part < kPosePartCount; ++part) {
            const D3DXVECTOR3 apart(static_cast<float>(part), 0, 0);
            const D3DXMATRIX expected = Placement(c.expectedTurn, c.expectedAt + apart);
            EXPECT_TRUE(MatrixNear((*motion.currentPose)[part], expected, 1e-5f))
                << c.what << ", part " << part;
        }
    }
}

TEST(MotionBlend, TheStartIsKeptExactlyInTranslation) {
    HandMadeMotion motion;
    motion.CreatePoses();
    (*motion.startPose)[PART_WAIST] = Placement({30, -20, 10}, {0.1f, -0.37f, 0.0123f});
    (*motion.targetPose)[PART_WAIST] = Placement({-60, 45, 0}, {5, 7, -9});
    motion.Blend(0);
    const D3DXMATRIX& start = (*motion.startPose)[PART_WAIST];
    const D3DXMATRIX& blended = (*motion.currentPose)[PART_WAIST];
    // Compared bit for bit: at 0 no trace of the target may get into the position. The rotation
    // below is allowed a little rounding.
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(blended.m[3][axis], start.m[3][axis]) << axis;
    EXPECT_TRUE(MatrixNear(blended, start, 1e-6f));
}

// Calling CreatePoses again must neither put new arrays in place nor clear the old ones. The
// address shows the first and the key written into the head shows the second.
TEST(MotionBlend, CreatePosesKeepsPosesThatExist) {
    HandMadeMotion motion;
    motion.CreatePoses();
    for (const PoseArray* pose : {motion.startPose.get(), motion.targetPose.get(), motion.currentPose.get()}) {
        for (const D3DXMATRIX& m : *pose) EXPECT_EQ(m, D3DXMATRIX());
    }
    const D3DXMATRIX key = Placement({10, 0, 0}, {1, 0, 0});
    (*motion.targetPose)[PART_HEAD] = key;
    const PoseArray* target = motion.targetPose.get();
    motion.CreatePoses();
    EXPECT_EQ(motion.targetPose.get(), target);
    EXPECT_EQ((*motion.targetPose)[PART_HEAD], key);
}

TEST(MotionBlend, CaptureStartTakesThePlayersPartsInPoseIndexOrder) {
    // Spells out which field belongs to which pose index, from 0 for the head to 8 for the right
    // shoe. If the order of the parts changes, this table must change with it.
    D3DXMATRIX CPlayer::*const byIndex[kPosePartCount] = {
        &CPlayer::headPose,      &CPlayer::bodyPose,  &CPlayer::leftArmPose,
        &CPlayer::rightArmPose,  &CPlayer::leftHandPose, &CPlayer::rightHandPose,
        &CPlayer::waistPose,     &CPlayer::leftShoesPose, &CPlayer::rightShoesPose,
    };
    CPlayer player;
    for (int part = 0; part < kPosePartCount; ++part) {
        // Yaw and x both grow with the index, so two parts taken in the wrong order cannot compare
        // equal.
        player.*byIndex[part] = Placement({10.0f * part, 0, 0}, {static_cast<float>(part), 1, 2});
    }
    HandMadeMotion motion;
    motion.CreatePoses();
    motion.CaptureStart(&player);
    for (int part = 0; part < kPosePartCount; ++part) {
        // Exact equality, because capturing is expected to copy the matrices and not to recompute
        // them.
        EXPECT_EQ((*motion.startPose)[part], player.*byIndex[part]) << part;
    }
}

}  // namespace
