#include "app/scene_title.h"

#include <iterator>
#include <string>

#include "app/progress.h"
#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "object/object_manager.h"
#include "platform/input.h"
#include "platform/services.h"
#include "menu/screen_painter.h"
#include "platform/input_sdl.h"
#include "resource/sprite.h"
#include "screen/screen_text.h"
#include "screen/title_objects.h"

namespace {

constexpr float kLetterBaseX = 175.0f;
constexpr float kLetterBaseY = 130.0f;
constexpr int kFadeStep = 5;
constexpr D3DCOLOR kClearColour = 0xFF141414;

}  // namespace

const char SceneTitle::kTitleWord[] = "SilverMoth";
std::optional<MenuHost> SceneTitle::menuHost;

// Two rows: the first six letters, then the last four.
const SceneTitle::LetterOffset SceneTitle::kLetterOffsets[10] = {
    {0, 0},    {50, 0},   {100, 0},   {150, 0},   {210, 0},
    {275, 20}, {40, 130}, {105, 150}, {180, 130}, {250, 170},
};

SceneTitle::SceneTitle() = default;
SceneTitle::~SceneTitle() = default;

void SceneTitle::Init(SceneContext* context) {
    CDirectX* directX = context->directX;
    auto* back = new CTitleBack();
    back->Init(directX);
    CObjectManager::Instance()->AddObject(back);

    letterBaseX = kLetterBaseX;
    letterBaseY = kLetterBaseY;
    AddLetters(directX);

    fade = 0;
    clicked = false;
    CreateFadeSprite(directX);
    lastFrameTime = timeGetTime();
    ConsoleLine("TitleSceneの初期化に成功しました");

    // The menu is for a player whose progress is kept: a run that keeps none (an input file without
    // --progress) meets every title as a first-time player, even after playing rooms in this run.
    const CProgress& progress = CProgress::Instance();
    if (menuHost && !progress.Path().empty() && progress.HasProgress()) {
        OpenMenu();
    } else {
        auto* prompt = new CPleaseClick();
        prompt->Init(directX);
        CObjectManager::Instance()->AddScreenObject(prompt);
    }

    CSoundManager* sound = CSoundManager::Instance();
    sound->Load(0, SoundId::TitleMusic, nullptr, GameSoundFile(SoundId::TitleMusic));
    sound->Play(SoundId::TitleMusic, 1);
    sound->Load(0, SoundId::Click, nullptr, GameSoundFile(SoundId::Click));
    sound->listenerObject = nullptr;
}

void SceneTitle::AddLetters(CDirectX* directX) {
    for (size_t i = 0; i < std::size(kLetterOffsets); ++i) {
        auto* chara = new CCharaBase();
        chara->Init(directX, std::string(1, kTitleWord[i]));
        chara->posX = letterBaseX + kLetterOffsets[i].dx;
        chara->posY = letterBaseY + kLetterOffsets[i].dy;
        chara->rotation = 0;
        CObjectManager::Instance()->AddObject(chara);
    }
}

// The same veil as the game scene's fade.
void SceneTitle::CreateFadeSprite(CDirectX* directX) {
    fadeSprite = MakeScreenVeil(directX);
}

int SceneTitle::Update(SceneContext* context) {
    CObjectManager::Instance()->Update();
    // The gamepad's A counts as the click; with the menu open, the menu takes them.
    bool click = !WorkMenu() && ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_GAMEPAD_A) & 0x8000));
    if (click && !clicked) {
        CSoundManager::Instance()->Play(SoundId::Click, 0);
        clicked = true;
    }
    if (clicked) fade += kFadeStep;
    fadeSprite->alpha = fade;
    fadeSprite->red = fadeSprite->green = fadeSprite->blue = 0;
    if (fade > 254) return 1;

    DrawFrame(context);
    // The time is stored after the sleep, as the game scene does. Keeping the time from before
    // the sleep let every other frame skip its wait, so the title ran unevenly and up to twice
    // the game's speed (the fade and the prompt's pulse with it).
    PaceFrame(&lastFrameTime);
    return 0;
}

void SceneTitle::DrawFrame(SceneContext* context) {
    CDirectX* directX = context->directX;
    IRenderDevice* device = directX->device;
    device->BeginScene();
    device->Clear(kClearColour, 1.0f);
    D3DXMatrixPerspectiveFovLH(&directX->projection, 0.7853982f, 1.3333334f, 1.0f, 2000.0f);
    device->SetTransform(D3DTS_PROJECTION, directX->projection);
    D3DXMATRIX view;
    directX->UpdateView(&view);
    CObjectManager::Instance()->Draw(context);
    if (menu.IsOpen()) DrawMenu(directX);
    fadeSprite->Draw();
    directX->DrawOverlay();
    device->EndScene();
    if (!device->Present()) device->Reset();
}

void SceneTitle::OpenMenu() {
    MenuHost host = *menuHost;
    CInputSDL* live = host.liveInput;
    host.startInRoom = [this](int room) {
        if (!CProgress::StartGameInRoom(room)) return;
        menu.Close();
        CSoundManager::Instance()->Play(SoundId::Click, 0);
        clicked = true;
    };
    host.quit = [] { g_quitRequested = true; };
    host.resume = [] {};
    host.toTitle = [] {};
    host.captureKey = [this, live](Action) {
        if (live) live->CaptureNextKey(true);
        else menus->awaiting.reset();
    };
    host.languageChanged = [this] { menus->Rebuild(); };
    menus = std::make_unique<CGameMenus>(std::move(host), &menu);
    menu.Open(menus->TitlePage());
    // Backing out of the title's own page keeps it: there is nothing under it to go back to.
    menu.onClose = [this] { menu.Open(menus->TitlePage()); };
    menuInput.Begin(Platform().input);
}

bool SceneTitle::WorkMenu() {
    if (!menu.IsOpen()) return false;
    IInput* input = Platform().input;
    if (menus->awaiting) {
        CInputSDL* live = menus->Host().liveInput;
        if (!live) {
            menus->awaiting.reset();
        } else if (std::optional<PhysicalKey> key = live->CapturedKey()) {
            live->CaptureNextKey(false);
            menus->Bind(*menus->awaiting, *key);
        }
        return true;
    }
    menu.Handle(menuInput.Read(input));
    return true;
}

void SceneTitle::DrawMenu(CDirectX* directX) {
    if (!menuText) menuText = std::make_unique<CScreenText>(directX);
    CScreenMenuPainter painter(menuText.get());
    menu.Draw(&painter);
}

void SceneTitle::Release(SceneContext*) {
    menu.Close();
    menus.reset();
    menuText.reset();
    CObjectManager::Instance()->Release();
    if (fadeSprite) fadeSprite->Release();
    fadeSprite.reset();
    CSoundManager::Instance()->ReleaseAll();
}
