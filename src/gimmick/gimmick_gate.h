// CGimmickGate (kind 9): a solid door that blocks the way until it is notified (by a standing fan
// switched on, through SendToDriven). Then it trembles, rises 5.2 units, trembles a little at the
// top and stays open. Its one mesh is drawn, blocks the camera's line of sight and stops the
// player, and its `world` carries the rise and the tremble, so all three follow the visible gate.
//
// Made by the "gate" room record: construct, Init, then placed from the line with its ondrive
// name. Owned by the object manager; goes at the next room change.
//
// The opening sound is this gate's own voice, loaded the first time it starts to rise and played
// once through; the gate never stops it, so it neither cuts itself off nor silences another gate.
#pragma once

#include "gimmick/gimmick_base.h"

class CDirectX;
struct CMeshData;

class CGimmickGate : public CGimmickBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/Gate.x";
    static constexpr float kTimerStep = 0.04f;
    static constexpr float kRiseStart = 0.8f;  // timer at which the trembling turns into the rise
    static constexpr float kRiseStep = 0.04f;
    static constexpr float kTremble = 0.04f, kSettleTremble = 0.05f;
    static constexpr int kSettleTrembles = 20;

    void Init(CDirectX* device);
    void Update() override;
    void Draw(SceneContext* context) override;
    // Any notification opens the gate; a second one changes nothing.
    void Receive(CObjectBase* sender, std::string message) override;

    CMeshData* gateMesh = nullptr;
    int isRising = 0;
    float timer = 0;
    D3DXVECTOR3 shake;
    int settleCount = 0;
    float riseEnd = 6.0f;
    int openingSounds = 0;  // times the opening sound was started: once in a gate's life

private:
    void Open();
    void PlayOpeningSound();
    void Place();
};
