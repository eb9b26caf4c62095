// The four motion sets as the controller drives them: each cycle's order, frames per motion and
// how far each blend gets; every change carrying on from the pose just shown; starting from
// whatever the body looks like; the gliding set's line; the debug text; and the key poses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "anime/anime_sets.h"
#include "draw/directx.h"
#include "platform/render_recorder.h"
#include "player/player.h"
#include "unit/anime/pose_compare.h"

namespace {

// One motion of a cycle: what it blends toward, for how many frames, and the last blend parameter.
struct Segment {
    // Borrowed from the set's own unique_ptr, so a Segment is good only while the set it came from
    // is alive.
    const CMotionBase* motion;
    // Counts the blend at 0 as well as the last one. A motion that runs from 0 to 1 in steps of
    // 0.2 therefore takes 6 frames, not 5.
    int frames;
    float lastT;
};

// A set made as the controller makes it (player, Init, device) and the cycle it plays after Start.
struct SetUnderTest {
    // Owns the motions that cycle and first point into, so those pointers must not outlive this
    // struct. Moving the struct is fine, because the set itself stays where it is on the heap.
    std::unique_ptr<CAnimeBase> set;
    std::vector<Segment> cycle;
    const CMotionBase* first;  // the motion Start begins with
};

// The result keeps its concrete type, so that callers can reach the named motions before the set
// is handed on as a CAnimeBase. The device may be null, as it is for the key pose tests, which
// only read target poses.
template <class Set>
std::unique_ptr<Set> Made(CPlayer* player, CDirectX* directX) {
    auto set = std::make_unique<Set>();
    set->player = player;
    set->Init();
    set->device = directX;
    return set;
}

SetUnderTest Standing(CPlayer* player, CDirectX* directX) {
    auto set = Made<CFreeAnime>(player, directX);
    // The raw pointers are taken before std::move(set). A braced list is evaluated from left to
    // right, so reading set-> inside the list after the move would go through an empty unique_ptr.
    const CMotionBase* in = set->breatheIn.get();
    const CMotionBase* out = set->breatheOut.get();
    // The motion after Start is quick, 6 frames from 0 to 1, so the body soon leaves whatever pose
    // it was in. Each later breath takes 51 frames, which is 50 steps of 0.02 and the blend at 0.
    return {std::move(set), {{in, 6, 1.0f}, {out, 51, 1.0f}, {in, 51, 1.0f}, {out, 51, 1.0f}}, in};
}

SetUnderTest Walking(CPlayer* player, CDirectX* directX) {
    auto set = Made<CMoveAnime>(player, directX);
    const CMotionBase* upright = set->moveDefault.get();
    const CMotionBase* left = set->moveLeft.get();
    const CMotionBase* right = set->moveRight.get();
    // The upright pose comes between the two strides, and the closing left stride proves that the
    // cycle wraps round instead of stopping after four motions.
    return {std::move(set),
            {{left, 6, 1.0f}, {upright, 6, 1.0f}, {right, 6, 1.0f}, {upright, 6, 1.0f}, {left, 6, 1.0f}},
            left};
}

SetUnderTest Jumping(CPlayer* player, CDirectX* directX) {
    auto set = Made<CJumpAnime>(player, directX);
    const CMotionBase* kick = set->kickGround.get();
    const CMotionBase* rise = set->riseUp.get();
    // Five frames from 0 to 1 are steps of 0.25. The rise is listed twice because it follows
    // itself: the second round starts from the pose it is already blending toward, which is how a
    // long jump holds still.
    return {std::move(set), {{kick, 5, 1.0f}, {rise, 5, 1.0f}, {rise, 5, 1.0f}}, kick};
}

SetUnderTest Gliding(CPlayer* player, CDirectX* directX) {
    auto set = Made<CFlyAnime>(player, directX);
    const CMotionBase* front = set->flyFront.get();
    const CMotionBase* back = set->flyBack.get();
    const CMotionBase* left = set->flyLeft.get();
    const CMotionBase* right = set->flyRight.get();
    // Ten frames in steps of 0.1 end at 0.9, so this set changes motion without a blend at 1. Each
    // key pose is left a tenth short, and the next motion has to start from that unfinished pose,
    // not from the key pose.
    return {std::move(set),
            {{front, 10, 0.9f}, {right, 10, 0.9f}, {back, 10, 0.9f}, {left, 10, 0.9f}, {front, 10, 0.9f}},
            front};
}

struct SetCase {
    const char* name;
    // A factory instead of a finished set, so that each test builds its own against the fixture's
    // player and device and no progress leaks from one test to another.
    SetUnderTest (*make)(CPlayer*, CDirectX*);
    const char* startLine;  // what Start prints
    bool drawsFrameCount;
};

// The order matters: the long jump test takes entry 2 and casts it to CJumpAnime, so a new set
// belongs at the end.
const SetCase kSets[] = {
    {"standing", Standing, "", true},
    {"walking", Walking, "", true},
    {"jumping", Jumping, "", false},
    {"gliding", Gliding, "Flyを初期化しました\n", false},
};

// One frame as the controller runs it: the set's Update, then its current motion's pose into the player.
struct Frame {
    const CMotionBase* motion;  // blended this frame
    // Read before Update, so it is the parameter this frame's blend used, not the one the next
    // frame will use.
    float t;
    PoseArray blended;  // what that motion blended
    PoseArray shown;  // what the player got
};

// Stands in for the controller. Set and player both keep their state afterwards, so a second call
// carries on from where the first stopped.
std::vector<Frame> Play(CAnimeBase& set, CPlayer& player, int frames) {
    std::vector<Frame> played;
    for (int i = 0; i < frames; ++i) {
        Frame frame{set.currentMotion, set.frameCount, {}, {}};
        set.Update();
        // Update may already have moved currentMotion on, so what was blended is read through the
        // pointer saved before the call, and what is shown through the current one. On the last
        // frame of a motion these are two different objects, and the tests demand the same pose
        // from both.
        frame.blended = *frame.motion->currentPose;
        frame.shown = *set.currentMotion->currentPose;
        // The pose has to reach the player, because the body is what a later Start blends from.
        for (int part = 0; part < kPosePartCount; ++part) player.PartPose(part) = frame.shown[part];
        played.push_back(frame);
    }
    return played;
}

// Every motion's first blend is at exactly 0.
std::vector<Segment> Segments(const std::vector<Frame>& played) {
    std::vector<Segment> segments;
    for (const Frame& frame : played) {
        // A new segment is told by the parameter alone, not by a change of motion. That keeps the
        // two rises of a jump apart, although both have the same pointer.
        if (frame.t == 0) segments.push_back({frame.motion, 0, 0});
        EXPECT_FALSE(segments.empty()) << "the first frame did not blend at 0";
        // An expectation does not stop the function, and back() on an empty vector is undefined,
        // so the loop has to end here.
        if (segments.empty()) break;
        EXPECT_EQ(frame.motion, segments.back().motion);
        segments.back().frames += 1;
        segments.back().lastT = frame.t;
    }
    return segments;
}

// A pose that no key pose has, different for each part.
PoseArray OddPose() {
    PoseArray pose;
    for (int part = 0; part < kPosePartCount; ++part) {
        // Part 2, for example, gets 54 and an x of 0.6, so a pose that lands on the wrong part
        // does not compare equal.
        pose[part] = PlacementOf(40.0f + 7 * part, -25, 12, D3DXVECTOR3(0.3f * part, 1, -0.5f));
    }
    return pose;
}

void PutPlayerIn(CPlayer& player, const PoseArray& pose) {
    for (int part = 0; part < kPosePartCount; ++part) player.PartPose(part) = pose[part];
}

class AnimeSetsTest : public ::testing::Test {
protected:
    void SetUp() override { directX_.device = &recorder_; }

    // Must be called while no capture is running, since googletest allows only one capture of
    // stdout at a time. The tests therefore start their own capture after this returns.
    SetUnderTest Make(const SetCase& c) {
        testing::internal::CaptureStdout();
        SetUnderTest made = c.make(&player_, &directX_);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name << ": Init prints nothing";
        return made;
    }

    // Shared by all the sets of one test, so each set after the first starts from the pose the one
    // before left behind.
    CPlayer player_;
    CRenderDeviceRecorder recorder_;
    CDirectX directX_;
};

TEST_F(AnimeSetsTest, EachSetPlaysItsCycleWithItsFramesPerMotion) {
    for (const SetCase& c : kSets) {
        SetUnderTest made = Make(c);
        testing::internal::CaptureStdout();
        made.set->Start();
        // Standing, for example, plays 1 + 6 + 51 + 51 + 51 = 160 frames. The extra frame opens
        // one more segment, which proves that the last motion really ended after its count; hence
        // the size of the cycle plus one below.
        int frames = 1;  // and the first blend of the motion after the last
        for (const Segment& expected : made.cycle) frames += expected.frames;
        const std::vector<Segment> played = Segments(Play(*made.set, player_, frames));
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(played.size(), made.cycle.size() + 1) << c.name;
        for (size_t i = 0; i < made.cycle.size(); ++i) {
            EXPECT_EQ(played[i].motion, made.cycle[i].motion) << c.name << ", motion " << i;
            EXPECT_EQ(played[i].frames, made.cycle[i].frames) << c.name << ", motion " << i;
            EXPECT_NEAR(played[i].lastT, made.cycle[i].lastT, 1e-4f) << c.name << ", motion " << i;
        }
    }
}

TEST_F(AnimeSetsTest, EveryFrameShowsThePoseJustBlendedAndAChangeCarriesOnFromIt) {
    for (const SetCase& c : kSets) {
        SetUnderTest made = Make(c);
        testing::internal::CaptureStdout();
        made.set->Start();
        // 130 frames take even the slow standing set through three changes, at frames 6, 57 and
        // 108.
        const std::vector<Frame> played = Play(*made.set, player_, 130);
        testing::internal::GetCapturedStdout();
        for (size_t k = 0; k < played.size(); ++k) {
            // The tolerance is 0 because the pose is handed over as it is. On the frame of a
            // change, the new motion must already hold exactly what the old one blended.
            EXPECT_TRUE(PoseNear(played[k].shown, played[k].blended, 0)) << c.name << ", frame " << k;
            if (k + 1 < played.size() && played[k + 1].t == 0) {
                // A blend at 0 gives its starting pose, so the first frame of a new motion repeats
                // the frame before it, apart from rounding. A jump here would show as a twitch.
                EXPECT_TRUE(PoseNear(played[k + 1].shown, played[k].shown, 1e-5f)) << c.name << ", frame " << k;
            }
        }
    }
}

TEST_F(AnimeSetsTest, StartBlendsFromTheBodyAsItIs) {
    for (const SetCase& c : kSets) {
        SetUnderTest made = Make(c);
        testing::internal::CaptureStdout();
        made.set->Start();
        Play(*made.set, player_, 3);
        // Stopped mid-motion while the body took another pose (the fan pose, another set) ...
        PutPlayerIn(player_, OddPose());
        made.set->Start();
        const std::vector<Frame> first = Play(*made.set, player_, 2);
        EXPECT_EQ(first[0].motion, made.first) << c.name;
        EXPECT_EQ(first[0].t, 0.0f) << c.name;
        EXPECT_TRUE(PoseNear(first[0].shown, OddPose(), 1e-5f)) << c.name;
        EXPECT_FALSE(PoseNear(first[1].shown, OddPose(), 1e-3f)) << c.name << ": the second frame moves on";

        // ... and already in the first key pose, where the body keeps still.
        const PoseArray key = *made.first->targetPose;
        PutPlayerIn(player_, key);
        made.set->Start();
        for (const Frame& frame : Play(*made.set, player_, made.cycle[0].frames)) {
            EXPECT_TRUE(PoseNear(frame.shown, key, 1e-5f)) << c.name << ", t " << frame.t;
        }
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(AnimeSetsTest, ALongJumpHoldsTheRisingPose) {
    SetUnderTest made = Make(kSets[2]);
    made.set->Start();
    const PoseArray rising = *static_cast<CJumpAnime&>(*made.set).riseUp->targetPose;
    const std::vector<Frame> played = Play(*made.set, player_, 60);
    // The kick takes frames 0 to 4 and the rise 5 to 9. Frame 8 is blended at 0.75 and still on
    // its way; frame 9 is the first at 1, and each later round blends from the rising pose to
    // itself.
    EXPECT_FALSE(PoseNear(played[8].shown, rising, 1e-3f));
    for (size_t k = 9; k < played.size(); ++k) {
        EXPECT_TRUE(PoseNear(played[k].shown, rising, 1e-5f)) << "frame " << k;
    }
}

TEST_F(AnimeSetsTest, OnlyTheGlidingSetPrintsAndOnlyWhenStarted) {
    for (const SetCase& c : kSets) {
        SetUnderTest made = Make(c);
        for (int round = 0; round < 2; ++round) {
            testing::internal::CaptureStdout();
            made.set->Start();
            EXPECT_EQ(testing::internal::GetCapturedStdout(), c.startLine) << c.name << ", start " << round;
            testing::internal::CaptureStdout();
            // 45 frames take the gliding set past its changes at 10, 20, 30 and 40, so a line
            // printed on a change would be caught too.
            Play(*made.set, player_, 45);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name << ": playing prints nothing";
        }
    }
}

TEST_F(AnimeSetsTest, StandingAndWalkingShowTheirBlendParameter) {
    for (const SetCase& c : kSets) {
        SetUnderTest made = Make(c);
        testing::internal::CaptureStdout();
        made.set->Start();
        testing::internal::GetCapturedStdout();
        Play(*made.set, player_, 2);
        // The recorder is shared and keeps the records of the sets before, so only the growth
        // counts.
        const size_t before = recorder_.records.size();
        made.set->DrawDebug();
        const std::vector<DrawRecord>& records = recorder_.records;
        if (!c.drawsFrameCount) {
            EXPECT_EQ(records.size(), before) << c.name;
            continue;
        }
        ASSERT_EQ(records.size(), before + 1) << c.name;
        const DrawRecord& text = records.back();
        EXPECT_EQ(text.kind, DrawRecord::Kind::Text) << c.name;
        EXPECT_EQ(text.x, 0) << c.name;
        EXPECT_EQ(text.y, 30) << c.name;
        // Two frames in steps of 0.2 leave the parameter at 0.40, the value for the next blend.
        // The doubled colon is part of the expected text.
        EXPECT_EQ(text.text, "FrameCount: : 0.40") << c.name;
    }
    CFreeAnime alone;  // no device: nothing to draw on, and no crash
    alone.Init();
    alone.DrawDebug();
}

// --- key poses -------------------------------------------------------------------------------

struct NamedMotion {
    // PartsSitWhereTheHierarchyPutsThem finds its motions by this text, so it must match the names
    // in that table.
    std::string name;
    const CMotionBase* motion;
    bool striding;  // hands swing wider while striding
};

class KeyPoseTest : public AnimeSetsTest {
protected:
    void SetUp() override {
        AnimeSetsTest::SetUp();
        testing::internal::CaptureStdout();
        free_ = Made<CFreeAnime>(&player_, nullptr);
        move_ = Made<CMoveAnime>(&player_, nullptr);
        jump_ = Made<CJumpAnime>(&player_, nullptr);
        fly_ = Made<CFlyAnime>(&player_, nullptr);
        testing::internal::GetCapturedStdout();
    }

    std::vector<NamedMotion> All() const {
        return {{"CFreeBreatheIn", free_->breatheIn.get(), false},
                {"CFreeBreatheOut", free_->breatheOut.get(), false},
                {"CMoveDefault", move_->moveDefault.get(), false},
                {"CMoveLeft", move_->moveLeft.get(), true},
                {"CMoveRight", move_->moveRight.get(), true},
                {"CJumpKickGround", jump_->kickGround.get(), false},
                {"CJumpRiseUp", jump_->riseUp.get(), false},
                {"CFlyFront", fly_->flyFront.get(), false},
                {"CFlyBack", fly_->flyBack.get(), false},
                {"CFlyLeft", fly_->flyLeft.get(), false},
                {"CFlyRight", fly_->flyRight.get(), false}};
    }

    std::unique_ptr<CFreeAnime> free_;
    std::unique_ptr<CMoveAnime> move_;
    std::unique_ptr<CJumpAnime> jump_;
    std::unique_ptr<CFlyAnime> fly_;
};

// With row vectors, rows 0 to 2 are the part's axes and row 3 is its position.
D3DXVECTOR3 Row(const D3DXMATRIX& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

float Distance(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    const D3DXVECTOR3 d = Row(a, 3) - Row(b, 3);
    return D3DXVec3Length(&d);
}

testing::AssertionResult IsPlacement(const D3DXMATRIX& m) {
    // This has to come first: a comparison with NaN is false, so a NaN would pass the tolerance
    // checks further down.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!std::isfinite(m.m[r][c])) return testing::AssertionFailure() << "not finite at " << r << c;
        }
    }
    for (int r = 0; r < 3; ++r) {
        if (m.m[r][3] != 0) return testing::AssertionFailure() << "projective column in row " << r;
    }
    if (m.m[3][3] != 1) return testing::AssertionFailure() << "w is " << m.m[3][3];
    const D3DXVECTOR3 x = Row(m, 0), y = Row(m, 1), z = Row(m, 2);
    D3DXVECTOR3 xy;
    // For a rotation the cross product of x and y is z, and its dot product with z is 1. A
    // mirrored matrix gives -1, which shows below as off by -2.
    D3DXVec3Cross(&xy, &x, &y);
    // Orthonormal and right-handed in its rows: no scale, no mirror.
    const float checks[] = {D3DXVec3Length(&x) - 1, D3DXVec3Length(&y) - 1, D3DXVec3Length(&z) - 1,
                            D3DXVec3Dot(&x, &y),    D3DXVec3Dot(&y, &z),    D3DXVec3Dot(&x, &z),
                            D3DXVec3Dot(&xy, &z) - 1};
    for (float off : checks) {
        if (std::abs(off) > 1e-5f) return testing::AssertionFailure() << "rotation off by " << off;
    }
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &m);
    const float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (std::abs(norm - 1) > 1e-5f) return testing::AssertionFailure() << "quaternion length " << norm;
    return testing::AssertionSuccess();
}

TEST_F(KeyPoseTest, EveryKeyPoseIsNinePlacementsHungOnTheSkeleton) {
    // Turning a parent moves its child but keeps the distance between their origins, so one length
    // serves all the poses. The head is at y 0.38 in CFreeBreatheIn and at 0.46 in CMoveLeft, yet
    // 0.42 from the body in both.
    const float headToBody = 0.42f, armToBody = 0.180278f;
    for (const NamedMotion& m : All()) {
        const PoseArray& pose = *m.motion->targetPose;
        for (int part = 0; part < kPosePartCount; ++part) {
            EXPECT_TRUE(IsPlacement(pose[part])) << m.name << " " << part;
        }
        // Fixed lengths: a part hung on the wrong parent, or placed before its turn, breaks them.
        const float handToArm = m.striding ? 0.511077f : 0.447661f;
        EXPECT_NEAR(Distance(pose[PART_HEAD], pose[PART_BODY]), headToBody, 1e-5f) << m.name;
        EXPECT_NEAR(Distance(pose[PART_LEFT_ARM], pose[PART_BODY]), armToBody, 1e-5f) << m.name;
        EXPECT_NEAR(Distance(pose[PART_RIGHT_ARM], pose[PART_BODY]), armToBody, 1e-5f) << m.name;
        EXPECT_NEAR(Distance(pose[PART_LEFT_HAND], pose[PART_LEFT_ARM]), handToArm, 1e-5f) << m.name;
        EXPECT_NEAR(Distance(pose[PART_RIGHT_HAND], pose[PART_RIGHT_ARM]), handToArm, 1e-5f) << m.name;
    }
}

TEST_F(KeyPoseTest, PartsSitWhereTheHierarchyPutsThem) {
    // Worked by hand from the pose tables (row vectors, yaw-pitch-roll = Rz * Rx * Ry).
    struct Case {
        std::string motion;
        PlayerPart part;
        D3DXVECTOR3 origin;
        // The left hand of CFreeBreatheIn has 0.087156 and 0.996195, the sine and cosine of 5
        // degrees: its y axis leans 5 degrees toward +x.
        D3DXVECTOR3 up;  // the part's own y axis in the body frame
    } cases[] = {
        {"CFreeBreatheIn", PART_HEAD, {0, 0.38f, 0}, {0, 1, 0}},
        {"CFreeBreatheIn", PART_LEFT_HAND, {-0.456824f, -0.234379f, 0.14f}, {0.087156f, 0.996195f, 0}},
        {"CFreeBreatheOut", PART_RIGHT_SHOES, {0.18f, -0.69f, 0}, {0, 1, 0}},
        {"CMoveLeft", PART_HEAD, {0, 0.46f, 0}, {0, 1, 0}},
        {"CMoveLeft", PART_LEFT_SHOES, {-0.166798f, -0.414908f, 0.35f}, {0.086824f, 0.492404f, -0.866025f}},
        {"CMoveRight", PART_LEFT_HAND, {-0.467273f, 0.027095f, 0.40859f}, {0.040009f, 0.633022f, -0.773099f}},
        {"CJumpKickGround", PART_BODY, {0, 0, 0}, {0, 1, 0}},
        {"CFlyFront", PART_RIGHT_HAND, {0.27906f, 0.52177f, -0.024571f},
         {0.063725f, -0.844036f, -0.532486f}},
        {"CFlyFront", PART_RIGHT_SHOES, {0.282188f, -0.469808f, 0.345588f},
         {-0.250655f, 0.942457f, -0.221241f}},
    };
    const std::vector<NamedMotion> all = All();
    for (const Case& c : cases) {
        const CMotionBase* motion = nullptr;
        for (const NamedMotion& m : all) {
            if (m.name == c.motion) motion = m.motion;
        }
        // A misspelt name in the table stops the test here, before the null pointer is followed.
        ASSERT_NE(motion, nullptr) << c.motion;
        const D3DXMATRIX& placed = (*motion->targetPose)[c.part];
        // Both are needed: a part's own rotation does not move its origin, so a wrong angle shows
        // in the axis, and a wrong offset or parent in the origin.
        const D3DXVECTOR3 origin = Row(placed, 3), up = Row(placed, 1);
        EXPECT_NEAR(origin.x, c.origin.x, 1e-5f) << c.motion << " " << c.part;
        EXPECT_NEAR(origin.y, c.origin.y, 1e-5f) << c.motion << " " << c.part;
        EXPECT_NEAR(origin.z, c.origin.z, 1e-5f) << c.motion << " " << c.part;
        EXPECT_NEAR(up.x, c.up.x, 1e-5f) << c.motion << " " << c.part;
        EXPECT_NEAR(up.y, c.up.y, 1e-5f) << c.motion << " " << c.part;
        EXPECT_NEAR(up.z, c.up.z, 1e-5f) << c.motion << " " << c.part;
    }
}

}  // namespace
