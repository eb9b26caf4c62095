// IWindow: the one game window (640 x 480 client area, title "SilverMoth", resizable, the
// frame presented letterboxed into it). PumpEvents drains the system's queue; it reports
// quit when the window was closed or Escape was pressed. Owned by main().
#pragma once

#include <memory>

class IRenderDevice;

class IWindow {
public:
    virtual ~IWindow() = default;
    // Drains pending events, handing input events to the input service. Returns false once
    // the program should end (window closed or Escape). F11 and Alt+Enter toggle full screen here.
    virtual bool PumpEvents() = 0;
    // Creates the GL device for this window; nullptr (and a message on stderr) on failure.
    virtual std::unique_ptr<IRenderDevice> CreateDevice(bool fullScreen) = 0;
    // Full screen (on the desktop's mode) or a window; the frame is letterboxed either way.
    virtual bool IsFullScreen() const { return false; }
    virtual void SetFullScreen(bool) {}
};
