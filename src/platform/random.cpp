// The portable linear congruential generator from the C standard's example rand(): unsigned
// 32-bit wrap-around, the top 15 bits of the low half returned. Written out here rather than
// taken from the C library, whose generator differs between glibc, musl and MSVC.
#include "platform/random.h"

namespace {

uint32_t g_next = 1;

}  // namespace

void GameSrand(uint32_t seed) { g_next = seed; }

int GameRand() {
    g_next = g_next * 1103515245u + 12345u;
    return static_cast<int>((g_next / 65536u) % 32768u);
}
