// Scenario files from arbitrary bytes: every line is read, bad ones are reported, and the
// scenario is then run for up to 400 frames in a small world (the bars, a fade overlay, a player,
// the two cameras and, picked by the first byte, a check point or a fan as the owner). Nothing
// may crash, loop or leak, no event may touch an object after a room change or a fade has
// deleted it, and the overlay found for the events must stay the first of its kind in the screen
// list. The world is built again for every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "app/scene.h"
#include "draw/camera.h"
#include "event/event_camera.h"
#include "event/event_manager.h"
#include "event/events.h"
#include "field/check_point.h"
#include "object/object_manager.h"
#include "player/player.h"
#include "resource/data_folder.h"
#include "screen/black_overlays.h"

namespace {

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

constexpr int kMaxFrames = 400;

bool Setup() {
    // Messages and progress lines are expected by the thousand; drop them.
    // (libFuzzer and the sanitizers report on stderr itself, not through std::cerr).
    static NullBuffer sink;
    std::cerr.rdbuf(&sink);
    if (!std::freopen("/dev/null", "w", stdout)) return false;
    SetDataFolder("/nonexistent/silvermoth-fuzz-data");
    return true;
}

CObjectBase* BuildWorld(bool checkPointOwner) {
    CObjectManager* objects = CObjectManager::Instance();
    auto* player = new CPlayer;
    player->kind = Kind::Player;
    objects->AddObject(player);
    CObjectBase* owner = nullptr;
    if (checkPointOwner) {
        auto* point = new CFieldChangeCheckPoint;
        point->kind = Kind::CheckPoint;
        point->nextLoom = 1;  // a room of the list, in a data folder that does not exist: nothing is read
        owner = point;
    } else {
        owner = new CObjectBase;
        owner->kind = Kind::GimmickFan;
    }
    owner->rotation = {0, 30, 0};
    objects->AddObject(owner);
    for (int kind : {Kind::UpperBar, Kind::LowerBar, Kind::BlackScreen}) {
        CObjectBase* overlay = kind == Kind::BlackScreen ? static_cast<CObjectBase*>(new CBlackScreen)
                                                         : static_cast<CObjectBase*>(new CBlackBar);
        overlay->kind = kind;
        objects->AddScreenObject(overlay);
    }
    CCameraManager* cameras = CCameraManager::Instance();
    cameras->Add(new CEventCamera);
    cameras->Add(new CCameraBase);
    cameras->SetActive(0);
    return owner;
}

// The overlay the bar and fade events look up must be the first of its kind in the screen list,
// whatever the fades have deleted since.
void CheckOverlayLookup() {
    const CObjectManager* objects = CObjectManager::Instance();
    for (int kind : {Kind::UpperBar, Kind::LowerBar, Kind::BlackScreen}) {
        CObjectBase* walked = nullptr;
        for (CObjectBase* object : objects->screenObjects) {
            if (object->kind == kind) {
                walked = object;
                break;
            }
        }
        if (objects->FirstScreenObject(kind) != walked) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    const bool checkPointOwner = size > 0 && (data[0] & 1);
    CObjectBase* owner = BuildWorld(checkPointOwner);
    {
        CScenario scenario;
        scenario.owner.Set(owner);
        scenario.LoadText("fuzz.txt", std::string(reinterpret_cast<const char*>(data), size));
        for (int i = 0; i < kMaxFrames && !scenario.finished; ++i) {
            scenario.RunFrame();
            CEventManager::Instance().Update();
            CObjectManager::Instance()->Update();
            if (CCameraBase* camera = CCameraManager::Instance()->active) camera->Update();
            CheckOverlayLookup();
        }
    }
    CEventManager::Instance().Release();
    CObjectManager::Instance()->ResetForTests();
    CCameraManager::Instance()->ReleaseAll();
    g_nextScene = -1;
    if (CObjectHandle::LiveCount() != 0) __builtin_trap();  // a handle outlived its event
    return 0;
}
