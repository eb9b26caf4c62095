// The player's four motion sets: standing (CFreeAnime, breathing in and out), walking
// (CMoveAnime, a three-pose stride), jumping (CJumpAnime, kick off, then a held rising pose)
// and gliding (CFlyAnime, a four-pose sway). CAnimeController (player/anime_controller.h)
// makes each one, sets `player`, calls Init, sets `device`, and then Starts whichever fits the
// player's state; the set's Update runs every frame it is current.
#pragma once

#include <memory>

#include "anime/anime_base.h"
#include "anime/motions.h"

class CFreeAnime : public CAnimeBase {
public:
    void Init() override;
    void Update() override;
    void Start() override;
    void DrawDebug() override;

    float frameStep = 0;
    float breatheInStep = 0.2f;  // the first move into the breathing pose
    float breathingStep = 0.02f;  // each half breath after it
    std::unique_ptr<CFreeBreatheIn> breatheIn;
    std::unique_ptr<CFreeBreatheOut> breatheOut;
};

class CMoveAnime : public CAnimeBase {
public:
    void Init() override;
    void Update() override;
    void Start() override;
    void DrawDebug() override;

    float frameStep = 0.2f;
    std::unique_ptr<CMoveDefault> moveDefault;
    std::unique_ptr<CMoveLeft> moveLeft;
    std::unique_ptr<CMoveRight> moveRight;
};

class CJumpAnime : public CAnimeBase {
public:
    void Init() override;
    void Update() override;
    void Start() override;

    float frameStep = 0;
    float kickStep = 0.25f;
    std::unique_ptr<CJumpKickGround> kickGround;
    std::unique_ptr<CJumpRiseUp> riseUp;
};

class CFlyAnime : public CAnimeBase {
public:
    void Init() override;
    void Update() override;
    void Start() override;

    std::unique_ptr<CFlyFront> flyFront;
    std::unique_ptr<CFlyBack> flyBack;
    std::unique_ptr<CFlyLeft> flyLeft;
    std::unique_ptr<CFlyRight> flyRight;
    float frameStep = 0.1f;
};
