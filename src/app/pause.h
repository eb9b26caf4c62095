// CPauseScreen: the game stops while the player is away or asks for the pause menu. Losing the
// focus (or being minimised), P or the gamepad's Start pauses: the scene's Update is not called
// (no logic frame passes), every voice is held, the mouse is let go and the pointer shown, and the
// last picture stays on screen under a veil. Over it stands the pause menu (Resume, Options, Back
// to the title, Quit; on the title: Resume, Options, Quit), worked by keyboard, mouse and gamepad
// (menu/menu_input.h). P or Start (with the focus) plays on at once, as does getting the focus
// back after a pause the focus loss began while the menu was left untouched. The scenes' frame
// pacing starts again from the time of the first frame after the pause, so nothing tries to catch
// the paused time up.
//
// The menu is drawn over a copy of the held picture (screen/held_picture.h), again only when it
// changed or the window lost the picture; a pause without menus (SetMenus never called) shows the
// "PAUSED" picture as before.
//
// main() calls Update once a loop pass after the input's BeginFrame and runs the scene only when
// it returns false. A paused pass shows the held picture only when the window needs it shown
// again (or RequestRedraw asked for it) and waits at least one frame's time; a live game in a
// window waits for the window's next event between paused passes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "app/game_menus.h"
#include "menu/menu.h"
#include "menu/menu_input.h"

class IInput;
class CDirectX;
class CSprite;
class CHeldPicture;
class CScreenText;

class CPauseScreen {
public:
    CPauseScreen();
    ~CPauseScreen();

    // The pages of the pause menu and what they do (their resume, toTitle and quit are this
    // screen's own: set them through TakeToTitle and TakeQuit).
    void SetMenus(MenuHost host);
    // The game scene runs (the menu then offers "Back to the title").
    void SetInGame(bool inGame) { inGame_ = inGame; }

    // True when this pass is paused (the scene must not run).
    bool Update(IInput* input, CDirectX* directX);
    bool Paused() const { return paused_; }
    // Something new was drawn over the held picture: the next paused pass shows it.
    void RequestRedraw() { redraw_ = true; }
    // How long a paused live game sleeps at most between passes waiting for an event.
    static constexpr uint32_t kWaitMs = 250;

    // Lets go of what it holds on the device (the held picture, the menu's text): before the
    // device goes at the end of the run, paused or not.
    void ReleaseDeviceObjects();

    // The menu chose to go to the title, or to end the program: true once for each choice.
    bool TakeToTitle() { return std::exchange(toTitle_, false); }
    bool TakeQuit() { return std::exchange(quit_, false); }
    // The menu on screen, or null.
    const CMenu* Menu() const { return paused_ && menu_.IsOpen() ? &menu_ : nullptr; }
    const CGameMenus* Menus() const { return menus_.get(); }

private:
    void Enter(IInput* input, CDirectX* directX, bool byFocus);
    void Leave(IInput* input);
    void Hold(CDirectX* directX);
    void DrawMenu(CDirectX* directX);
    // While the keys page waits for a key: the key the live input caught, bound.
    void TakeCapturedKey();

    std::unique_ptr<CSprite> veil_, word_;
    std::unique_ptr<CHeldPicture> held_;
    std::unique_ptr<CScreenText> text_;
    CMenu menu_;
    CMenuInputReader reader_;
    std::unique_ptr<CGameMenus> menus_;
    CInputSDL* liveInput_ = nullptr;
    bool inGame_ = false;
    bool paused_ = false;
    bool byFocus_ = false;      // the focus loss began this pause
    bool menuWorked_ = false;   // the player has worked the menu since
    bool leave_ = false, toTitle_ = false, quit_ = false;
    bool redraw_ = false;
    bool lastFocused_ = true;
    uint32_t lastFrameTime_ = 0;
    uint32_t pausedAt_ = 0;
    int cursorX_ = 0, cursorY_ = 0;  // where the pointer was as the pause began
};
