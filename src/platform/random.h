// The game's pseudo-random generator: the srand/rand contract (values 0..32767), with the
// same sequence on every compiler and library, so a recorded run replays identically.
#pragma once

#include <cstdint>

constexpr int GAME_RAND_MAX = 32767;

void GameSrand(uint32_t seed);
int GameRand();
