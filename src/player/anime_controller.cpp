#include "player/anime_controller.h"

#include "platform/services.h"
#include "player/player.h"

namespace {

// What each state announces when it is chosen; the fan states have no set and say nothing.
struct StateLine {
    AnimeState state;
    const char* line;
};
constexpr StateLine kStateLines[] = {
    {ANIME_FREE, "モーションをFREEに切り替えをしました"},
    {ANIME_MOVE, "モーションをMOVEに切り替えをしました"},
    {ANIME_JUMP, "モーションをJUMPに切り替えをしました"},
    {ANIME_FLY, "モーションをFlyに切り替えをしました"},
};

}  // namespace

CAnimeController::CAnimeController() = default;

// TODO(player): own and destroy the four motion sets once their headers are in the tree.
CAnimeController::~CAnimeController() = default;

// TODO(player): make, initialise and start the motion sets once their headers are in the tree.
void CAnimeController::CreateSets() {}

AnimeState CAnimeController::SelectState() const {
    const CPlayer& p = *player;
    if (p.isMoving && !p.isAirborne) return p.isFanOn ? ANIME_FAN_MOVE : ANIME_MOVE;
    if (p.isAirborne && !p.isGliding) return ANIME_JUMP;
    if (p.isGliding && !p.isFanOn) return ANIME_FLY;
    if (p.isFanOn && !p.isGliding) return ANIME_FAN;
    return ANIME_FREE;
}

void CAnimeController::Update() {
    const AnimeState chosen = SelectState();
    if (chosen != state) {
        state = chosen;
        for (const StateLine& entry : kStateLines) {
            if (entry.state == chosen) ConsoleLine(entry.line);
        }
    }
}

// TODO(player): copy the running motion's pose once the motion sets are in the tree.
void CAnimeController::ApplyPose() {}
