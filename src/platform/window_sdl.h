// The SDL window: one resizable window titled "SilverMoth" with a 640 x 480 client area, asking
// for an OpenGL 3.3 core context, its class and app id the desktop entry's name (kDesktopId) and
// its icon the desktop icon the build draws (window_icon.h). PumpEvents feeds the live input and reports quit on closing
// or Escape; CreateDevice makes the GL render device (full screen on the desktop's mode when
// asked). Made by main() and kept until after the device is gone. No SDL header here.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

class CInputSDL;
struct SDL_Window;

// Returns nullptr with *error when SDL's video or the window cannot be had. `input` may be null;
// it is not owned and must outlive the window.
std::unique_ptr<IWindow> CreateWindowSDL(CInputSDL* input, std::string* error);

// The SDL window behind one made by CreateWindowSDL (for message box owners); null otherwise.
SDL_Window* NativeWindow(IWindow* window);
