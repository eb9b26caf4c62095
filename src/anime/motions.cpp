#include "anime/motions.h"

#include "content/shared_data.h"
#include "player/player.h"

namespace {

// A part's own rotation as D3DX yaw, pitch and roll in degrees: a turn about X by a is pitch a,
// a turn about Y is yaw a.
struct Turn {
    float yaw = 0, pitch = 0, roll = 0;
};
using Offset = JointOffset;
struct Placement {
    Turn turn;
    Offset offset;  // from the parent, after the turn
};

// One key pose: the body hangs on the player's centre, the head, arms and waist on the body,
// the hands on their arms and the shoes on the waist.
struct KeyPose {
    Placement body;
    Turn head, leftArm, rightArm;  // their offsets are fixed: the skeleton below
    Placement waist, leftShoes, rightShoes;
    Offset leftHand, rightHand;
};

// The skeleton every pose shares (the generator models the parts around the same joints).
constexpr Offset kHeadOffset = Skeleton::kHead;
constexpr Offset kLeftArmOffset = Skeleton::kLeftArm, kRightArmOffset = Skeleton::kRightArm;
constexpr Offset kLeftHand = Skeleton::kLeftHand, kRightHand = Skeleton::kRightHand;
constexpr Placement kLeftShoe{{}, Skeleton::kLeftShoes}, kRightShoe{{}, Skeleton::kRightShoes};

// Striding swings the hands wider and lower.
constexpr Offset kStrideLeftHand{-0.32f, -0.38f, 0.12f}, kStrideRightHand{0.32f, -0.38f, 0.12f};

// Gliding: the left arm hangs out, the right one holds the fan up over the head, the hips
// twist under it; the shoes trail one forward, one back, the other way round when swaying sideways.
constexpr Turn kFlyLeftArm{0, 0, -10}, kFlyRightArm{0, 220, 20};
constexpr Placement kFlyWaist{{0, -50, -20}, {0, -0.15f, 0}};
constexpr Placement kFlyLeftShoeFore{{0, -40, 0}, {-0.18f, -0.45f, 0.1f}};
constexpr Placement kFlyRightShoeBack{{0, 40, 0}, {0.18f, -0.45f, -0.1f}};
constexpr Placement kFlyLeftShoeBack{{0, 40, 0}, {-0.18f, -0.45f, -0.1f}};
constexpr Placement kFlyRightShoeFore{{0, -40, 0}, {0.18f, -0.45f, 0.1f}};

//                      body                            head        leftArm         rightArm
//                      waist                           leftShoes                   rightShoes
//                      leftHand, rightHand
constexpr KeyPose kFreeBreatheIn{{{}, {0, -0.04f, 0}}, {}, {0, 0, -5}, {0, 0, 5},
                                 {{}, {0, -0.2f, 0}}, kLeftShoe, kRightShoe,
                                 kLeftHand, kRightHand};
constexpr KeyPose kFreeBreatheOut{{{}, {0, -0.08f, 0}}, {}, {}, {},
                                  {{}, {0, -0.16f, 0}}, kLeftShoe, kRightShoe,
                                  kLeftHand, kRightHand};

constexpr KeyPose kMoveDefault{{{}, {0, -0.04f, 0}}, {}, {0, 0, -10}, {0, 0, 10},
                               {{}, {0, -0.2f, 0}}, kLeftShoe, kRightShoe,
                               kLeftHand, kRightHand};
constexpr KeyPose kMoveLeft{{{-10, 0, 0}, {0, 0.04f, 0}}, {5, 0, 0}, {0, 30, 0}, {0, -40, 0},
                            {{10, 0, -10}, {0, -0.2f, 0}}, {{0, -60, 0}, {-0.12f, -0.28f, 0.35f}},
                            {{0, 70, 0}, {0.12f, -0.3f, -0.35f}},
                            kStrideLeftHand, kStrideRightHand};
constexpr KeyPose kMoveRight{{{10, 0, 0}, {0, 0.04f, 0}}, {-5, 0, 0}, {0, -50, -10}, {0, 30, 0},
                             {{-10, 0, 10}, {0, -0.2f, 0}}, {{0, 70, 0}, {-0.12f, -0.3f, -0.35f}},
                             {{0, -60, 0}, {0.12f, -0.28f, 0.35f}},
                             kStrideLeftHand, kStrideRightHand};

constexpr KeyPose kJumpKickGround{{}, {}, {0, 20, -10}, {0, -20, 10},
                                  {{}, {0, -0.2f, 0}}, {{0, 30, 0}, {-0.18f, -0.36f, -0.1f}},
                                  {{0, 30, 0}, {0.18f, -0.36f, -0.1f}},
                                  kLeftHand, kRightHand};
constexpr KeyPose kJumpRiseUp{{}, {}, {0, 20, -10}, {0, -20, 10},
                              {{}, {0, -0.2f, 0}}, {{0, 30, 0}, {-0.18f, -0.4f, -0.1f}},
                              {{0, 30, 0}, {0.18f, -0.4f, -0.1f}},
                              kLeftHand, kRightHand};

constexpr KeyPose kFlyFront{{{0, -5, 30}, {0, -0.04f, 0}}, {}, kFlyLeftArm, kFlyRightArm,
                            kFlyWaist, kFlyLeftShoeFore, kFlyRightShoeBack,
                            kLeftHand, kRightHand};
constexpr KeyPose kFlyBack{{{0, 5, 30}, {0, -0.04f, 0}}, {}, kFlyLeftArm, kFlyRightArm,
                           kFlyWaist, kFlyLeftShoeFore, kFlyRightShoeBack,
                           kLeftHand, kRightHand};
constexpr KeyPose kFlyLeft{{{0, 0, 35}, {0, -0.04f, 0}}, {}, kFlyLeftArm, kFlyRightArm,
                           kFlyWaist, kFlyLeftShoeBack, kFlyRightShoeFore,
                           kLeftHand, kRightHand};
constexpr KeyPose kFlyRight{{{0, 0, 25}, {0, -0.04f, 0}}, {}, kFlyLeftArm, kFlyRightArm,
                            kFlyWaist, kFlyLeftShoeBack, kFlyRightShoeFore,
                            kLeftHand, kRightHand};

D3DXMATRIX Rotation(const Turn& turn) {
    D3DXMATRIX out;
    D3DXMatrixRotationYawPitchRoll(&out, turn.yaw * kDegToRad, turn.pitch * kDegToRad, turn.roll * kDegToRad);
    return out;
}

D3DXMATRIX Translation(const Offset& offset) {
    D3DXMATRIX out;
    D3DXMatrixTranslation(&out, offset.x, offset.y, offset.z);
    return out;
}

// Own rotation, then the offset from the parent, then the parent's placement.
D3DXMATRIX Place(const Turn& turn, const Offset& offset, const D3DXMATRIX& parent) {
    return Rotation(turn) * Translation(offset) * parent;
}

void Assemble(const KeyPose& key, PoseArray* pose) {
    if (!pose) return;  // MakePose before CreatePoses
    PoseArray& out = *pose;
    const D3DXMATRIX root;
    out[PART_BODY] = Place(key.body.turn, key.body.offset, root);
    const D3DXMATRIX& body = out[PART_BODY];
    out[PART_HEAD] = Place(key.head, kHeadOffset, body);
    out[PART_LEFT_ARM] = Place(key.leftArm, kLeftArmOffset, body);
    out[PART_RIGHT_ARM] = Place(key.rightArm, kRightArmOffset, body);
    out[PART_LEFT_HAND] = Place({}, key.leftHand, out[PART_LEFT_ARM]);
    out[PART_RIGHT_HAND] = Place({}, key.rightHand, out[PART_RIGHT_ARM]);
    out[PART_WAIST] = Place(key.waist.turn, key.waist.offset, body);
    out[PART_LEFT_SHOES] = Place(key.leftShoes.turn, key.leftShoes.offset, out[PART_WAIST]);
    out[PART_RIGHT_SHOES] = Place(key.rightShoes.turn, key.rightShoes.offset, out[PART_WAIST]);
}

}  // namespace

void CFreeBreatheIn::MakePose() { Assemble(kFreeBreatheIn, targetPose.get()); }
void CFreeBreatheOut::MakePose() { Assemble(kFreeBreatheOut, targetPose.get()); }
void CMoveDefault::MakePose() { Assemble(kMoveDefault, targetPose.get()); }
void CMoveLeft::MakePose() { Assemble(kMoveLeft, targetPose.get()); }
void CMoveRight::MakePose() { Assemble(kMoveRight, targetPose.get()); }
void CJumpKickGround::MakePose() { Assemble(kJumpKickGround, targetPose.get()); }
void CJumpRiseUp::MakePose() { Assemble(kJumpRiseUp, targetPose.get()); }
void CFlyFront::MakePose() { Assemble(kFlyFront, targetPose.get()); }
void CFlyBack::MakePose() { Assemble(kFlyBack, targetPose.get()); }
void CFlyLeft::MakePose() { Assemble(kFlyLeft, targetPose.get()); }
void CFlyRight::MakePose() { Assemble(kFlyRight, targetPose.get()); }
