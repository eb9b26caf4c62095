/*
 * Runs the playing scene: Init fills the shared managers with the world, Update advances and draws
 * one frame, Release empties them again. The scene itself holds little more than the fade veil and
 * its timing; player, cameras and field live in the singletons and are looked up when needed.
 * Init's order matters, because later steps find the player through the object manager and the ray
 * volumes need the objects' meshes.
 */
#include "app/scene_game.h"

#include "app/progress.h"
#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "draw/camera.h"
#include "draw/directx.h"
#include "event/event_camera.h"
#include "event/event_manager.h"
#include "field/field_manager.h"
#include "object/object_manager.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/player_camera.h"
#include "player/player_fan.h"
#include "player/player_shadow.h"
#include "resource/mesh_manager.h"

// Static, so the choice outlives the scene and holds for later games until it is set again. Init
// uses it directly as an index into kRoomFiles.
int SceneGame::startRoom_ = 0;

namespace {
constexpr int kQuitKey = 0x30;  // the 0 key of the main keyboard
constexpr D3DCOLOR kClearColour = 0xFF141414;

// The ray queries' bounding volumes, built with the room: left to the first query, the camera's
// line of sight and the character's collision built them during the first frame.
void BuildRayVolumes() {
    for (const CObjectBase* object : CObjectManager::Instance()->objects) {
        // Either pointer may be null and a mesh may have no faces; both cases are skipped. The
        // cast gives the two pointers one type for the list.
        for (const CMeshData* mesh : {object->viewMesh, static_cast<const CMeshData*>(object->hitMesh)})
            if (mesh && mesh->FaceCount() > 0) mesh->Bvh();
    }
}
}  // namespace

void SceneGame::CreatePlayerAndFan(SceneContext* context) {
    auto* player = new CPlayer();
    player->Init(context->directX);
    player->kind = Kind::Player;
    auto* fan = new CPlayerFan();
    fan->Init(context->directX);
    fan->kind = Kind::PlayerFan;
    fan->player = player;
    player->fan = fan;
    CObjectManager::Instance()->AddObject(player);
    CObjectManager::Instance()->AddObject(fan);
}

void SceneGame::CreateCameras(SceneContext* context) {
    CCameraManager* cameras = CCameraManager::Instance();
    // With camera 0 already there, nothing is made, attached or put in the context, so a new game
    // relies on Release having emptied the manager.
    if (cameras->Find(0)) return;
    auto* eventCamera = new CEventCamera();
    eventCamera->kind = 1;
    cameras->Add(eventCamera);
    auto* playerCamera = new CPlayerCamera();
    cameras->Add(playerCamera);
    cameras->SetActive(0);
    if (auto* player = dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer())) player->camera = playerCamera;
    playerCamera->Attach(CObjectManager::Instance());
    context->camera = playerCamera;
    playerCamera->device = context->directX;
}

void SceneGame::CreateFadeSprite(SceneContext* context) {
    fadeSprite = MakeScreenVeil(context->directX);
}

void SceneGame::Init(SceneContext* context) {
    ShowCursor(false);
    // Asking once forgets a tap of the quit key made before this game began (on the title), which
    // would otherwise end the game in its first frame.
    GetAsyncKeyState(kQuitKey);
    lastFrameTime = timeGetTime();
    CreatePlayerAndFan(context);

    auto* field = new CFieldManager();
    field->device = context->directX;
    field->hitCheck = 1;
    field->ReadFieldFile(context->directX, CFieldManager::kRoomFiles[startRoom_]);
    field->kind = Kind::FieldManager;
    CObjectManager::Instance()->AddObject(field);
    CProgress::Instance().GameStarted(startRoom_);

    if (auto* player = dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer()))
        player->CreateShadow(context->directX);
    CreateCameras(context);

    CSoundManager* sound = CSoundManager::Instance();
    sound->Load(0, SoundId::StageMusic, nullptr, GameSoundFile(SoundId::StageMusic));
    sound->Play(SoundId::StageMusic, 1);
    sound->listenerObject = CObjectManager::Instance()->GetPlayer();

    fade = 250;
    fadingOut = false;
    CreateFadeSprite(context);
    // Game-end events take the device from the context; only this scene runs events.
    CEventManager::Instance().sceneContext = context;
    CEventManager::Instance().Initialise(context->directX);
    CObjectManager::Instance()->Init(context->directX);
    BuildRayVolumes();
    SetCursorPos(320, 240);
}

// The camera's Update comes first because both matrices are built from the values it leaves. With
// no active camera the device keeps its previous transforms.
void SceneGame::ViewFromActiveCamera(SceneContext* context) {
    CCameraBase* camera = CCameraManager::Instance()->active;
    if (!camera) return;
    IRenderDevice* device = context->directX->device;
    camera->Update();
    D3DXMatrixPerspectiveFovLH(&camera->projection, camera->fovDeg * kDegToRad, camera->aspect, camera->nearZ,
                               camera->farZ);
    device->SetTransform(D3DTS_PROJECTION, camera->projection);
    D3DXMatrixLookAtLH(&camera->view, &camera->eye, &camera->at, &camera->up);
    device->SetTransform(D3DTS_VIEW, camera->view);
}

// One frame, in this order. A change of this order changes how the game plays.
int SceneGame::Update(SceneContext* context) {
    IRenderDevice* device = context->directX->device;
    // Counted before the events, so the frame in which a room change completes still belongs to
    // the room being left.
    CProgress::Instance().CountFrame();
    CEventManager::Instance().Update();
    // A room change or the closing scene's hand-back to the title happens among the events.
    CProgress::Instance().RoomInPlace(CFieldManager::LastRoomRead());
    if (g_nextScene == 0) CProgress::Instance().GameEnded();
    CObjectManager::Instance()->Update();
    // The low bit reports a press since the last ask, so a tap between two frames is not lost.
    // Update never clears fadingOut: a fade out, once begun, runs to its end.
    if (GetAsyncKeyState(kQuitKey) & 1) fadingOut = true;
    // With the 5 taken off below, a fade out gains 5 a frame: from 0 it stands at 245 after 49
    // frames, and the 50th makes it 255 and returns before BeginScene, undrawn. The opening fade
    // falls from 250 to 0 in 50 frames.
    if (fadingOut) fade += 10;
    if (fade > 254) return 0;

    device->BeginScene();
    device->Clear(kClearColour, 1.0f);
    ViewFromActiveCamera(context);
    SetCursorPos(320, 240);
    fade -= 5;
    if (fade <= 0) fade = 0;
    fadeSprite->alpha = fade;
    fadeSprite->red = fadeSprite->green = fadeSprite->blue = 0;

    CSoundManager::Instance()->Update();
    CObjectManager::Instance()->Draw(context);
    if (auto* player = dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer()); player && player->shadow)
        player->shadow->Draw(context);
    // Drawn after the world and the shadow, so the veil darkens both.
    fadeSprite->Draw();
    if (CCameraBase* camera = CCameraManager::Instance()->active) camera->DrawDebug();

    device->EndScene();
    if (!device->Present()) device->Reset();
    PaceFrame(&lastFrameTime);
    return 1;
}

void SceneGame::Release(SceneContext* context) {
    CProgress::Instance().GameLeft();
    if (fadeSprite) fadeSprite->Release();
    fadeSprite.reset();
    CObjectManager::Instance()->Release();
    CEventManager::Instance().Release();
    CCameraManager::Instance()->ReleaseAll();
    // The context outlives this scene, so it must not keep a pointer to the released camera.
    context->camera = nullptr;
    CSoundManager::Instance()->ReleaseAll();
    ShowCursor(true);
}
