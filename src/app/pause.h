// CPauseScreen: the game stops while the player is away. Losing the focus (or being minimised),
// P or the gamepad's Start pauses: the scene's Update is not called (no logic frame passes),
// every voice is held, the mouse is let go and the pointer shown, and the last picture stays on
// screen under a veil with the "PAUSED" picture. Getting the focus back, a click, P or Start
// (with the focus) plays on. The scenes' frame pacing starts again from the time of the first
// frame after the pause, so nothing tries to catch the paused time up.
//
// main() calls Update once a loop pass after the input's BeginFrame and runs the scene only when
// it returns false. A paused pass shows the held picture only when the window needs it shown
// again (or RequestRedraw asked for it) and waits at least one frame's time; a live game in a
// window waits for the window's next event between paused passes.
#pragma once

#include <cstdint>
#include <memory>

class IInput;
class CDirectX;
class CSprite;

class CPauseScreen {
public:
    CPauseScreen();
    ~CPauseScreen();

    // True when this pass is paused (the scene must not run).
    bool Update(IInput* input, CDirectX* directX);
    bool Paused() const { return paused_; }
    // Something new was drawn over the held picture: the next paused pass shows it.
    void RequestRedraw() { redraw_ = true; }
    // How long a paused live game sleeps at most between passes waiting for an event.
    static constexpr uint32_t kWaitMs = 250;

private:
    void Enter(IInput* input, CDirectX* directX);
    void Leave(IInput* input);
    void Hold(CDirectX* directX);

    std::unique_ptr<CSprite> veil_, word_;
    bool paused_ = false;
    bool redraw_ = false;
    bool lastFocused_ = true;
    uint32_t lastFrameTime_ = 0;
    uint32_t pausedAt_ = 0;
};
