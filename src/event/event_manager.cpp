#include "event/event_manager.h"

#include <string>

#include "draw/camera.h"
#include "event/events.h"
#include "field/check_point.h"
#include "object/object_manager.h"
#include "platform/services.h"
#include "screen/black_overlays.h"

namespace {

constexpr const char* kScenarioMade = "シナリオを確保";
constexpr const char* kScenarioDropped = "シナリオを破棄";
const std::string kSeparator(48, '=');

void DropScenario(std::unique_ptr<CScenario>* scenario) {
    for (std::unique_ptr<CEventBase>& event : (*scenario)->events) event.reset();
    ConsoleLine(kScenarioDropped);
    scenario->reset();
}

// A scenario that has swung the event camera and not changed the room (which hands the view back
// by itself) still looks through the event camera while it runs.
bool HoldsTheEventCamera(const CScenario& scenario) {
    return !scenario.finished && scenario.RanCameraWork() && !scenario.RanRoomChange();
}

// A scenario without a room change (a fan's) would leave the view on the event camera for good:
// the player camera takes over again, behind the player, unless another scene still running has
// the event camera at work (a check point's scene begun while a fan's was showing).
template <typename StillHeld>
void GiveTheViewBack(const CScenario& scenario, StillHeld stillHeld) {
    CCameraManager* cameras = CCameraManager::Instance();
    if (!scenario.RanCameraWork() || scenario.RanRoomChange() || stillHeld()) return;
    if (!cameras->active || cameras->active->kind != 1) return;
    cameras->SetActive(0);
    if (cameras->active && cameras->active->kind == 0) cameras->active->Attach(CObjectManager::Instance());
}

}  // namespace

CEventManager& CEventManager::Instance() {
    static CEventManager manager;
    return manager;
}

void CEventManager::Initialise(CDirectX* directX) {
    device = directX;
    for (int kind : {Kind::UpperBar, Kind::LowerBar}) {
        auto* bar = new CBlackBar;
        bar->Init(device);
        // Set after Init, so the loop's value stands whatever Init assigned.
        bar->kind = kind;
        CObjectManager::Instance()->AddScreenObject(bar);
    }
    LoadScenarios();
    ActivateCheckPoints();
}

void CEventManager::LoadScenarios() {
    for (std::unique_ptr<CScenario>& scenario : scenarios) scenario->finished = true;
    auto* screen = new CBlackScreen;
    screen->width = 640.0f;
    screen->height = 480.0f;
    screen->Init(device);
    screen->kind = Kind::BlackScreen;
    CObjectManager::Instance()->AddScreenObject(screen);
    const std::vector<CObjectBase*> owners = CObjectManager::Instance()->FindWithEvent();
    ScenarioFiles files;
    for (size_t i = 0; i < owners.size(); ++i) {
        auto scenario = std::make_unique<CScenario>();
        ConsoleLine(kScenarioMade);
        scenario->owner.Set(owners[i]);
        scenario->Load(owners[i]->GetEventName(), &files);
        scenario->index = static_cast<int>(i);
        scenarios.push_back(std::move(scenario));
    }
    ConsoleLine(kSeparator);
    ConsoleLine("Size:" + std::to_string(scenarios.size()));
    ConsoleLine(kSeparator);
    ConsoleLine("Capacity:" + std::to_string(scenarios.capacity()));
    ConsoleLine(kSeparator);
}

std::unique_ptr<CEventPointCheckStart> CEventManager::NewPointCheckStart() {
    auto event = std::make_unique<CEventPointCheckStart>();
    event->Bind(reinterpret_cast<uintptr_t>(device));
    return event;
}

void CEventManager::StartTriggered() {
    for (std::unique_ptr<CScenario>& scenario : scenarios) {
        const CObjectBase* owner = scenario->owner.Get();
        if (owner && owner->flg1 == 1 && !scenario->running) scenario->running = true;
    }
}

// An event may reload the scenarios, which appends to the list: the length is read again on
// every step, and the new ones (not running yet) are visited but not run.
void CEventManager::Update() {
    for (size_t i = 0; i < scenarios.size(); ++i) {
        CScenario* scenario = scenarios[i].get();
        if (scenario->running && !scenario->finished) scenario->RunFrame();
    }
    Sweep();
}

void CEventManager::Sweep() {
    // Asked only when a scene that swung the camera ends; the entries already moved or dropped
    // are empty, and every one that stays is still somewhere in the list.
    auto stillHeld = [this] {
        for (const std::unique_ptr<CScenario>& scenario : scenarios)
            if (scenario && HoldsTheEventCamera(*scenario)) return true;
        return false;
    };
    size_t kept = 0;
    for (size_t i = 0; i < scenarios.size(); ++i) {
        if (scenarios[i]->finished) {
            GiveTheViewBack(*scenarios[i], stillHeld);
            DropScenario(&scenarios[i]);
        } else {
            scenarios[kept++] = std::move(scenarios[i]);
        }
    }
    scenarios.resize(kept);
}

void CEventManager::Release() {
    for (std::unique_ptr<CScenario>& scenario : scenarios) DropScenario(&scenario);
    // Swapping with an empty vector also gives up the capacity, which clear would keep.
    std::vector<std::unique_ptr<CScenario>>().swap(scenarios);  // the next game starts a new list
}

void ActivateCheckPoints() {
    for (CObjectBase* object : CObjectManager::Instance()->FindCheckPoints()) {
        if (auto* point = dynamic_cast<CFieldChangeCheckPoint*>(object)) point->active = true;
    }
}
