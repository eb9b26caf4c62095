// The player's eleven key poses, one CMotionBase each, grouped by the motion set that plays
// them (anime/anime_sets.h): standing (breathe in, breathe out), walking (upright, left and
// right stride), jumping (kick off, rising) and gliding (front, back, left, right sway).
// A motion only writes its key pose; the poses themselves are the table in motions.cpp.
#pragma once

#include "anime/motion_base.h"

class CFreeBreatheIn final : public CMotionBase {
public:
    void MakePose() override;
};
class CFreeBreatheOut final : public CMotionBase {
public:
    void MakePose() override;
};

class CMoveDefault final : public CMotionBase {
public:
    void MakePose() override;
};
class CMoveLeft final : public CMotionBase {
public:
    void MakePose() override;
};
class CMoveRight final : public CMotionBase {
public:
    void MakePose() override;
};

class CJumpKickGround final : public CMotionBase {
public:
    void MakePose() override;
};
class CJumpRiseUp final : public CMotionBase {
public:
    void MakePose() override;
};

class CFlyFront final : public CMotionBase {
public:
    void MakePose() override;
};
class CFlyBack final : public CMotionBase {
public:
    void MakePose() override;
};
class CFlyLeft final : public CMotionBase {
public:
    void MakePose() override;
};
class CFlyRight final : public CMotionBase {
public:
    void MakePose() override;
};
