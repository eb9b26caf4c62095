// Preloaded into a program that draws through SDL2 (LD_PRELOAD), it notes the time of every
// SDL_GL_SwapWindow and writes them, one millisecond figure a line, to $SWAP_TIMES_OUT every 60
// frames and at exit. The time between two swaps is that frame's whole cost, whatever the program
// counts itself: bench/neverball_frames.sh measures another game and ours the same way with it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kMaxSwaps = 200000 };
static double swaps[kMaxSwaps];
static int swapCount;

static double NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Also runs at the exit of every other program the variable reaches (the X server, the shell):
// those have no swaps and must not empty the file.
__attribute__((destructor)) static void WriteSwaps(void) {
    const char* path = getenv("SWAP_TIMES_OUT");
    if (!path || swapCount == 0) return;
    FILE* out = fopen(path, "w");
    if (!out) return;
    for (int i = 0; i < swapCount; ++i) fprintf(out, "%.3f\n", swaps[i]);
    fclose(out);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    if (swapCount < kMaxSwaps) swaps[swapCount++] = NowMs();
    // A program stopped by a signal never reaches the destructor.
    if (swapCount % 60 == 0) WriteSwaps();
}
