// CAnimeController: picks which of the player's four motion sets runs from the player's
// flags (standing, walking, jumping, gliding), restarts a set whenever the choice changes and
// copies the running motion's blended pose into the player's nine part matrices.
//
// Owned by CPlayer (`motion`); CPlayer::Init makes it and calls CreateSets. The player runs
// Update every frame the fan is down, and the player-lock event runs it once when it locks.
#pragma once

#include <memory>

class CDirectX;
class CPlayer;
class CAnimeBase;
class CMoveAnime;
class CFreeAnime;
class CJumpAnime;
class CFlyAnime;

// The fan states (raised standing, raised walking) have no motion set of their own.
enum AnimeState {
    ANIME_FREE = 0,
    ANIME_MOVE = 1,
    ANIME_JUMP = 2,
    ANIME_FAN = 3,
    ANIME_FLY = 4,
    ANIME_FAN_MOVE = 5,
};

class CAnimeController {
public:
    CAnimeController();
    ~CAnimeController();
    CAnimeController(const CAnimeController&) = delete;
    CAnimeController& operator=(const CAnimeController&) = delete;

    // Makes the sets that are not there yet and starts the standing one.
    void CreateSets();
    AnimeState SelectState() const;
    void Update();
    void ApplyPose();

    CPlayer* player = nullptr;
    int state = ANIME_FREE;
    CAnimeBase* current = nullptr;
    // The four sets, made by CreateSets. The fan states have none: they keep the one running.
    std::unique_ptr<CMoveAnime> moveAnime;
    std::unique_ptr<CFreeAnime> freeAnime;
    std::unique_ptr<CJumpAnime> jumpAnime;
    std::unique_ptr<CFlyAnime> flyAnime;
    CDirectX* device = nullptr;

private:
    // The set a state runs, with the line that announces it; null for the fan states.
    CAnimeBase* SetOf(AnimeState chosen, const char** line) const;
};
