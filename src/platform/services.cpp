/*
 * Forwards the game's system calls to one shared set of installed services, and returns zeros or
 * does nothing when the service a call needs is null.
 */
#include "platform/services.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/input.h"

namespace {
PlatformServices g_services;
uint32_t g_leftOutMs = 0;
}

void InstallPlatform(const PlatformServices& services) {
    g_services = services;
    // Otherwise the new clock would read short by the pauses left out under the old one.
    g_leftOutMs = 0;
}

const PlatformServices& Platform() { return g_services; }

int16_t GetAsyncKeyState(int vk) { return g_services.input ? g_services.input->GetKeyState(vk) : 0; }

void GetCursorPos(int* x, int* y) {
    if (g_services.input) {
        g_services.input->GetCursorPos(x, y);
        return;
    }
    *x = 0;
    *y = 0;
}

void SetCursorPos(int x, int y) {
    if (g_services.input) g_services.input->SetCursorPos(x, y);
}

void ShowCursor(bool show) {
    if (g_services.input) g_services.input->ShowCursor(show);
}

// With the clock at 5000 and 1200 left out, the game reads 3800.
uint32_t timeGetTime() { return g_services.clock ? g_services.clock->Milliseconds() - g_leftOutMs : 0; }

void LeaveOutTime(uint32_t ms) { g_leftOutMs += ms; }

void Sleep(uint32_t ms) {
    if (g_services.clock) g_services.clock->Sleep(ms);
}

void ConsoleLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
