// SceneTitle: scene 0, the title screen the program starts with and returns to. It shows the
// background, the title word built from ten wobbling letters and the pulsing prompt, and plays
// the title music. A left click plays the click sound and fades to black; once the veil is
// opaque Update returns 1 and the scene manager hands over to the game.
//
// A player with saved progress finds the title's menu in the prompt's place instead: Continue
// (in the furthest room reached), New game, Choose a room (each with its best time), Options and
// Quit. Choosing a room plays the click and fades as the click does, into the game in that room.
// Owned by the scene manager, which calls Init, Update once a frame, and Release.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/game_menus.h"
#include "app/scene.h"
#include "menu/menu.h"
#include "menu/menu_input.h"

class CSprite;
class CScreenText;

class SceneTitle : public SceneBase {
public:
    SceneTitle();
    ~SceneTitle() override;

    void Init(SceneContext* context) override;
    // Returns 0 to stay, 1 once the fade after the click is complete (nothing is drawn then).
    int Update(SceneContext* context) override;
    void Release(SceneContext* context) override;

    // Letter i of the title word is drawn at the origin plus offset i (pixels, y downwards).
    struct LetterOffset {
        float dx, dy;
    };
    static const char kTitleWord[];
    static const LetterOffset kLetterOffsets[10];

    uint32_t lastFrameTime = 0;
    std::unique_ptr<CSprite> fadeSprite;  // the full-screen black veil
    int fade = 0;  // veil opacity, 0 clear .. 255 black
    bool clicked = false;
    float letterBaseX = 0, letterBaseY = 0;

    // What the title's menu works on; unset (tests, the mesh viewer), the title has no menu.
    static std::optional<MenuHost> menuHost;
    // The title's menu, open while a player with progress chooses.
    const CMenu* Menu() const { return menu.IsOpen() ? &menu : nullptr; }
    const CGameMenus* Menus() const { return menus.get(); }

private:
    void OpenMenu();
    // One pass of the open menu; false when it is not open.
    bool WorkMenu();
    void DrawMenu(CDirectX* directX);

    CMenu menu;
    CMenuInputReader menuInput;
    std::unique_ptr<CGameMenus> menus;
    std::unique_ptr<CScreenText> menuText;
    void AddLetters(CDirectX* directX);
    void CreateFadeSprite(CDirectX* directX);
    void DrawFrame(SceneContext* context);
};
