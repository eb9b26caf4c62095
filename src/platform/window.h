// IWindow: the one game window (640 x 480 client area, title "SilverMoth", resizable, the
// frame presented letterboxed into it). PumpEvents drains the system's queue; it reports
// quit when the window was closed or Escape was pressed. Owned by main().
#pragma once

#include <cstdint>
#include <memory>

class IRenderDevice;
struct Image;

// The desktop's name for the game, as its desktop entry and icons are named: the launcher and the
// running window are matched by it (X11's WM_CLASS, Wayland's app id).
inline constexpr const char* kDesktopId = "io.github.silvermoth.SilverMoth";

class IWindow {
public:
    virtual ~IWindow() = default;
    // Drains pending events, handing input events to the input service. Returns false once
    // the program should end (window closed or Escape). F11 and Alt+Enter toggle full screen here.
    virtual bool PumpEvents() = 0;
    // As PumpEvents, but first sleeps until an event arrives or `timeoutMs` has passed: a paused
    // game waits here instead of drawing frames nobody needs.
    virtual bool WaitEvents(uint32_t timeoutMs) {
        (void)timeoutMs;
        return PumpEvents();
    }
    // True once since the window last needed its picture shown again (uncovered, resized, a
    // change between full screen and a window); reading it clears it.
    virtual bool TakeRedraw() { return false; }
    // Creates the GL device for this window; nullptr (and a message on stderr) on failure.
    virtual std::unique_ptr<IRenderDevice> CreateDevice(bool fullScreen) = 0;
    // Full screen (on the desktop's mode) or a window; the frame is letterboxed either way.
    virtual bool IsFullScreen() const { return false; }
    virtual void SetFullScreen(bool) {}
    // The picture the desktop shows for the window (task bar, switcher); false when it was refused.
    virtual bool SetIcon(const Image&) { return false; }
};
