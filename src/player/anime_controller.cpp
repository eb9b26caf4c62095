/*
 * Each update turns the player's flags into a state, switches sets when that state differs from
 * the last, advances the current set and copies its pose to the player. player and device must be
 * assigned before CreateSets, which hands both to the sets it makes. The unique_ptr members own
 * the sets; current only points at one of them.
 */
#include "player/anime_controller.h"

#include "anime/anime_sets.h"
#include "platform/services.h"
#include "player/player.h"

namespace {

// A set as the controller makes it: player first (Init reads it), then the device.
template <class Set>
void MakeSet(std::unique_ptr<Set>* set, CPlayer* player, CDirectX* device) {
    if (*set) return;
    *set = std::make_unique<Set>();
    (*set)->player = player;
    (*set)->Init();
    (*set)->device = device;
}

}  // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete set types to
// delete them, and the header only forward-declares those.
CAnimeController::CAnimeController() = default;
CAnimeController::~CAnimeController() = default;

void CAnimeController::CreateSets() {
    MakeSet(&moveAnime, player, device);
    MakeSet(&freeAnime, player, device);
    MakeSet(&jumpAnime, player, device);
    MakeSet(&flyAnime, player, device);
    current = freeAnime.get();
    current->Start();
}

// The order of the tests decides: a player in the air with the fan on but not gliding gets
// ANIME_JUMP, since that test comes before ANIME_FAN. Gliding with the fan on while airborne
// passes no test and ends as ANIME_FREE.
AnimeState CAnimeController::SelectState() const {
    const CPlayer& p = *player;
    if (p.isMoving && !p.isAirborne) return p.isFanOn ? ANIME_FAN_MOVE : ANIME_MOVE;
    if (p.isAirborne && !p.isGliding) return ANIME_JUMP;
    if (p.isGliding && !p.isFanOn) return ANIME_FLY;
    if (p.isFanOn && !p.isGliding) return ANIME_FAN;
    return ANIME_FREE;
}

CAnimeBase* CAnimeController::SetOf(AnimeState chosen, const char** line) const {
    struct Choice {
        AnimeState state;
        CAnimeBase* set;
        const char* line;
    };
    const Choice choices[] = {
        {ANIME_FREE, freeAnime.get(), "モーションをFREEに切り替えをしました"},
        {ANIME_MOVE, moveAnime.get(), "モーションをMOVEに切り替えをしました"},
        {ANIME_JUMP, jumpAnime.get(), "モーションをJUMPに切り替えをしました"},
        {ANIME_FLY, flyAnime.get(), "モーションをFlyに切り替えをしました"},
    };
    for (const Choice& choice : choices) {
        if (choice.state == chosen) {
            *line = choice.line;
            return choice.set;
        }
    }
    *line = nullptr;
    return nullptr;
}

void CAnimeController::Update() {
    if (!current) return;  // CreateSets has not run
    const AnimeState chosen = SelectState();
    if (chosen != state) {
        state = chosen;
        const char* line = nullptr;
        if (CAnimeBase* set = SetOf(chosen, &line)) {
            current = set;
            ConsoleLine(line);
        }
        // Also when a fan state kept the old set: it starts again from its first motion.
        current->Start();
    }
    current->Update();
    // Runs after the set's update so that the player gets this frame's pose, not the previous one.
    ApplyPose();
}

void CAnimeController::ApplyPose() {
    // With no motion or pose yet, the part matrices keep their last values.
    if (!current || !current->currentMotion || !current->currentMotion->currentPose) return;
    const PoseArray& pose = *current->currentMotion->currentPose;
    for (int part = 0; part < PART_COUNT; ++part) player->PartPose(part) = pose[part];
}
