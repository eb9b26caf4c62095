// The platform services the game reaches where a Windows program would call the system:
// key state, cursor, the millisecond clock, sleeping, message boxes, the console. main()
// installs one set at start-up; tests install test implementations. Nothing here is owned:
// the installer keeps the objects alive while they are installed.
#pragma once

#include <cstdint>
#include <string>

class IInput;
class IClock;
class ISoundDevice;
class IDialogs;
class IRenderDevice;
class IWindow;

struct PlatformServices {
    IInput* input = nullptr;
    IClock* clock = nullptr;
    ISoundDevice* sound = nullptr;  // may be null: the game then runs silent
    IDialogs* dialogs = nullptr;
    IWindow* window = nullptr;  // null in headless runs, or when no window could be made
    bool headless = false;  // draw on the recorder device, no window
    bool hasSeed = false;  // a fixed seed for the random generator instead of the clock
    uint32_t seed = 0;
};

void InstallPlatform(const PlatformServices& services);
const PlatformServices& Platform();

// Stand-ins for the system calls the game makes. Safe to call with nothing installed
// (keys read as up, time stands still, dialogs answer "No").
int16_t GetAsyncKeyState(int vk);
void GetCursorPos(int* x, int* y);
void SetCursorPos(int x, int y);
void ShowCursor(bool show);
uint32_t timeGetTime();
// The game's clock (timeGetTime) leaves out `ms` more milliseconds: the time a pause took, so
// nothing that paces itself by the clock notices the pause or tries to catch it up.
void LeaveOutTime(uint32_t ms);
void Sleep(uint32_t ms);

// Progress lines on standard output (UTF-8), one per call, followed by a line feed.
void ConsoleLine(const std::string& text);
