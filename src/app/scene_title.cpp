#include "app/scene_title.h"

#include <iterator>
#include <string>

#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "object/object_manager.h"
#include "platform/input.h"
#include "platform/services.h"
#include "resource/sprite.h"
#include "screen/title_objects.h"

namespace {

constexpr float kLetterBaseX = 175.0f;
constexpr float kLetterBaseY = 130.0f;
constexpr int kFadeStep = 5;
constexpr D3DCOLOR kClearColour = 0xFF141414;

}  // namespace

const char SceneTitle::kTitleWord[] = "SilverMoth";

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

    auto* prompt = new CPleaseClick();
    prompt->Init(directX);
    CObjectManager::Instance()->AddScreenObject(prompt);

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
    // The gamepad's A counts as the click.
    bool click = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_GAMEPAD_A) & 0x8000);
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
    fadeSprite->Draw();
    device->EndScene();
    if (!device->Present()) device->Reset();
}

void SceneTitle::Release(SceneContext*) {
    CObjectManager::Instance()->Release();
    if (fadeSprite) fadeSprite->Release();
    fadeSprite.reset();
    CSoundManager::Instance()->ReleaseAll();
}
