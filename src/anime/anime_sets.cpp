/*
 * Plays four looping pose sequences from tables of successor indices. Init builds a set's motions
 * and must run before Start or Update. Start rewinds the set, and each Update hands StepCycle an
 * array whose order must match the set's table, since the table's numbers are positions in that
 * array.
 */
#include "anime/anime_sets.h"

#include "platform/services.h"

namespace {

// Each cycle as the index that follows each index.
constexpr int kFreeNext[] = {1, 0};  // in, out, in, ...
// Indices 0 and 2 are the same upright motion, listed twice so that it can lead to a different
// stride each time.
constexpr int kMoveNext[] = {1, 2, 3, 0};  // upright, left stride, upright, right stride
constexpr int kJumpNext[] = {1, 1};  // kick off, then rise and hold
// The motions are stored as front, left, back, right, so play runs through the indices downwards:
// 0, 3, 2, 1, 0.
constexpr int kFlyNext[] = {3, 0, 1, 2};  // front, right, back, left

}  // namespace

// --- standing -------------------------------------------------------------------------------

void CFreeAnime::Init() {
    breatheIn = MakeMotion<CFreeBreatheIn>();
    breatheOut = MakeMotion<CFreeBreatheOut>();
    Start();
}

void CFreeAnime::Start() {
    Restart(0, breatheIn.get());
    frameStep = breatheInStep;
}

void CFreeAnime::Update() {
    CMotionBase* const motions[] = {breatheIn.get(), breatheOut.get()};
    // The quick step covers only the first breath in; from the first change on, both breaths use
    // the slow step until Start runs again.
    if (StepCycle(frameStep, kFreeNext, motions)) frameStep = breathingStep;
}

void CFreeAnime::DrawDebug() { DrawFrameCount(); }

// --- walking --------------------------------------------------------------------------------

void CMoveAnime::Init() {
    moveDefault = MakeMotion<CMoveDefault>();
    moveLeft = MakeMotion<CMoveLeft>();
    moveRight = MakeMotion<CMoveRight>();
    currentMotion = moveLeft.get();
    currentMotion->CaptureStart(player);
}

// Every walk begins with the left stride.
void CMoveAnime::Start() { Restart(1, moveLeft.get()); }

void CMoveAnime::Update() {
    CMotionBase* const motions[] = {moveDefault.get(), moveLeft.get(), moveDefault.get(), moveRight.get()};
    StepCycle(frameStep, kMoveNext, motions);
}

void CMoveAnime::DrawDebug() { DrawFrameCount(); }

// --- jumping --------------------------------------------------------------------------------

void CJumpAnime::Init() {
    kickGround = MakeMotion<CJumpKickGround>();
    riseUp = MakeMotion<CJumpRiseUp>();
    currentMotion = kickGround.get();
}

void CJumpAnime::Start() {
    Restart(0, kickGround.get());
    frameStep = kickStep;
}

void CJumpAnime::Update() {
    CMotionBase* const motions[] = {kickGround.get(), riseUp.get()};
    // Index 1 follows itself: it restarts from its own finished pose, so start and target agree
    // and the pose holds.
    StepCycle(frameStep, kJumpNext, motions);
}

// --- gliding --------------------------------------------------------------------------------

void CFlyAnime::Init() {
    flyFront = MakeMotion<CFlyFront>();
    flyBack = MakeMotion<CFlyBack>();
    flyLeft = MakeMotion<CFlyLeft>();
    flyRight = MakeMotion<CFlyRight>();
}

void CFlyAnime::Start() {
    Restart(0, flyFront.get());
    ConsoleLine("Flyを初期化しました");
}

void CFlyAnime::Update() {
    CMotionBase* const motions[] = {flyFront.get(), flyLeft.get(), flyBack.get(), flyRight.get()};
    StepCycle(frameStep, kFlyNext, motions);
}
