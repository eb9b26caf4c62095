// CAnimeBase: a motion set, the small state machine that plays its motions (CMotionBase) one
// after the other in a fixed cycle. Each frame it blends the current motion by frameCount,
// which grows by the set's step; once frameCount passes frameLimit the set moves on to the
// next motion of its cycle and blends again from where the body is.
//
// The four sets (anime/anime_sets.h) are made, initialised and owned by the player's
// CAnimeController, which calls Start whenever it switches to a set and Update every frame
// the set runs.
#pragma once

#include <memory>
#include <span>

#include "anime/motion_base.h"

class CDirectX;
class CPlayer;

class CAnimeBase {
public:
    CAnimeBase() = default;
    virtual ~CAnimeBase();
    CAnimeBase(const CAnimeBase&) = delete;
    CAnimeBase& operator=(const CAnimeBase&) = delete;

    // Makes the set's motions and their key poses; once, after `player` is set.
    virtual void Init() {}
    // One frame of the set.
    virtual void Update() {}
    // Back to the first motion of the cycle, blending from the body's pose of this moment.
    virtual void Start() {}
    // The blend parameter as debug text (only the standing and walking sets show it).
    virtual void DrawDebug() {}

    CPlayer* player = nullptr;
    int motionIndex = 0;
    float frameCount = 0;
    float frameLimit = 1.0f;
    CMotionBase* currentMotion = nullptr;
    CDirectX* device = nullptr;

protected:
    // A motion ready to play: constructed, poses made, key pose written.
    template <class Motion>
    static std::unique_ptr<Motion> MakeMotion() {
        auto motion = std::make_unique<Motion>();
        motion->CreatePoses();
        motion->MakePose();
        return motion;
    }

    // Makes `motion` (at `index` of the cycle) current and blends it from the player's pose.
    void Restart(int index, CMotionBase* motion);
    // Blends the current motion, steps frameCount, and when it passes frameLimit moves on to
    // motions[next[motionIndex]], starting from the pose just blended. True on that frame.
    bool StepCycle(float step, std::span<const int> next, std::span<CMotionBase* const> motions);
    void DrawFrameCount();
};
