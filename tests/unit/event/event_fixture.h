// Shared set-up of the scenario and event tests: the effect fixture's recorder device, caches
// and scratch data folder, plus the white texture the overlays load, an empty event manager and
// camera manager around every case, and helpers to write scenario files, make the overlays the
// event manager makes and find them in the screen list.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "draw/camera.h"
#include "event/event_camera.h"
#include "event/event_manager.h"
#include "event/events.h"
#include "field/check_point.h"
#include "screen/black_overlays.h"
#include "unit/effect/effect_fixture.h"

class EventFixture : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        WritePicture("texture/White.bmp", 1, 1);
        ResetManagers();
        CEventManager::Instance().device = &directX;
        CEventManager::Instance().sceneContext = &context;
    }
    void TearDown() override {
        ResetManagers();
        EffectFixture::TearDown();
    }

    static void ResetManagers() {
        testing::internal::CaptureStdout();
        CEventManager::Instance().Release();
        testing::internal::GetCapturedStdout();
        CEventManager::Instance().device = nullptr;
        CEventManager::Instance().sceneContext = nullptr;
        CCameraManager::Instance()->ReleaseAll();
    }

    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(DataFile(name), std::ios::binary) << text;
    }

    // The two bars as the event manager's Initialise makes them, without its scenario load.
    void AddBars() {
        for (int kind : {Kind::UpperBar, Kind::LowerBar}) {
            auto* bar = new CBlackBar;
            bar->Init(&directX);
            bar->kind = kind;
            CObjectManager::Instance()->AddScreenObject(bar);
        }
    }
    CBlackScreen* AddScreen() {
        auto* screen = new CBlackScreen;
        screen->Init(&directX);
        screen->kind = Kind::BlackScreen;
        CObjectManager::Instance()->AddScreenObject(screen);
        return screen;
    }

    template <typename T>
    static T* FirstOverlay(int kind) {
        for (CObjectBase* object : CObjectManager::Instance()->screenObjects) {
            if (object->kind == kind) return dynamic_cast<T*>(object);
        }
        return nullptr;
    }
    static CBlackBar* UpperBar() { return FirstOverlay<CBlackBar>(Kind::UpperBar); }
    static CBlackBar* LowerBar() { return FirstOverlay<CBlackBar>(Kind::LowerBar); }
    static CBlackScreen* Screen() { return FirstOverlay<CBlackScreen>(Kind::BlackScreen); }
    static int CountOverlays(int kind) {
        int n = 0;
        for (CObjectBase* object : CObjectManager::Instance()->screenObjects) n += object->kind == kind;
        return n;
    }

    // A check point of the world list, as a room's "point," record makes it.
    CFieldChangeCheckPoint* AddCheckPoint(const D3DXVECTOR3& at, float yaw, int nextLoom, const std::string& event) {
        auto* point = new CFieldChangeCheckPoint;
        point->position = at;
        point->rotation = {0, yaw, 0};
        point->nextLoom = nextLoom;
        point->eventName = event;
        point->Init(&directX);
        CObjectManager::Instance()->AddObject(point);
        return point;
    }

    // Both cameras as the game scene makes them, the player camera active.
    void AddCameras() {
        CCameraManager* cameras = CCameraManager::Instance();
        cameras->Add(new CEventCamera);
        cameras->Add(new CPlayerCameraStandIn);
        cameras->SetActive(0);
    }

    // The player camera's part the events use: its kind and its Attach.
    class CPlayerCameraStandIn : public CCameraBase {
    public:
        void Attach(CObjectManager*) override { ++attached; }
        int attached = 0;
    };
};

// The worked example of a check point's scenario: ten events, 200 frames.
inline const char* kWorkedExample =
    "end,frame(200)\n"
    "playerlock,frame(0),flg1(TRUE)\n"
    "inbar,frame(0)\n"
    "camera,frame(0)\n"
    "playermove,frame(20),angle(90)\n"
    "fadeout,frame(80)\n"
    "change,frame(140)\n"
    "fadein,frame(141)\n"
    "outbar,frame(160)\n"
    "playerlock,frame(190),flg1(FALSE)\n"
    "changecheck,frame(199)\n";
