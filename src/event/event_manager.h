// CEventManager: owns the scenarios of the current room and runs them. The game scene calls
// Initialise when it starts (two letter-box bars, a fade overlay, the room's scenarios, its check
// points armed), Update first in every frame and Release when it ends. Check points and fans
// call StartTriggered when they fire; the point-check-start event arms the next room and
// reloads the scenarios (LoadScenarios), which adds a fresh fade overlay each time.
//
// One instance, made on first use, kept to process exit. The overlays it makes belong to the
// object manager; the scenarios and their events belong to it.
#pragma once

#include <memory>
#include <vector>

#include "event/scenario.h"

class CDirectX;
class CEventPointCheckStart;
struct SceneContext;

class CEventManager {
public:
    static CEventManager& Instance();
    ~CEventManager() { Release(); }
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    void Initialise(CDirectX* directX);
    // Marks every scenario finished (the sweep deletes them), adds a transparent fade overlay and
    // makes a scenario for each world object with one, then prints the list's size and capacity.
    void LoadScenarios();
    // The event of a "changecheck," line, bound.
    std::unique_ptr<CEventPointCheckStart> NewPointCheckStart();
    // Starts every waiting scenario whose owner has switched itself on (flg1 = 1); scenarios whose
    // owner has been deleted are passed over.
    void StartTriggered();
    // One frame of every running scenario, then the sweep of the finished ones.
    void Update();
    // Deletes every scenario.
    void Release();

    std::vector<std::unique_ptr<CScenario>> scenarios;
    CDirectX* device = nullptr;
    SceneContext* sceneContext = nullptr;

private:
    CEventManager() = default;
    void Sweep();
};

// Arms every check point of the room.
void ActivateCheckPoints();
