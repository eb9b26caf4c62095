// What the player did to a menu in one pass, read from the game's input: the arrows or the
// walking keys (and so the gamepad's d-pad and left stick, which walk) move and change; Enter,
// Space or the gamepad's A chooses; Backspace or the gamepad's B goes back; the pointer selects
// what it is over and the left button clicks. The gamepad's B also reads as the left button; a
// pass with B is a step back, never a click.
#pragma once

#include "menu/menu.h"

class IInput;

class CMenuInputReader {
public:
    // Forgets what was pressed before now (call when a menu opens, so a key already down or a
    // click still latched does not work the new menu) and where the pointer was.
    void Begin(IInput* input);
    MenuInput Read(IInput* input);

private:
    int lastX_ = 0, lastY_ = 0;
};
