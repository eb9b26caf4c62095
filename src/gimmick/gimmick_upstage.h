// CGimmickUpStage (kind 18): a platform that, once on, runs an endless lift cycle of 480 phases:
// it shakes while a ring of glowing dust rises around it (0-40), climbs 3 units (41-65), waits
// at the top (66-100) and sinks slowly back to its base (101-479). A player standing on it (it
// was ridden in the last collision pass) is moved by the stage's own movement, so it is carried
// up and down without sliding. Switched on by its room line's flg1 or by a notification.
//
// Made by the "upstage," room record: construct, position, start phase (brought into the cycle
// by the creator), flg1 and ondrive name, Init, AddObject. Its dust puffs are CEffectDust objects
// in the world list. Owned by the object manager.
#pragma once

#include "gimmick/gimmick_base.h"

class CDirectX;
struct CMeshData;

class CGimmickUpStage : public CGimmickBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/UpStage.x";
    static constexpr float kDrawScale = 3.0f;
    static constexpr float kRingHeight = 2.5f;  // of the dust ring above the base
    static constexpr int kDustEvery = 5;  // phases
    static constexpr int kRingPuffs = 32;

    // Places the stage where a stage that had run from phase 0 would be at its start phase.
    void Init(CDirectX* directX);
    void Update() override;
    void Draw(SceneContext* context) override;
    void Receive(CObjectBase* sender, std::string message) override;

    CDirectX* device = nullptr;
    CMeshData* mesh = nullptr;
    int phase = 0;
    float speed = 0;
    D3DXVECTOR3 shake;
    D3DXVECTOR3 lastPosition;
    D3DXVECTOR3 topPosition;
    D3DXVECTOR3 basePosition;
    int shakeEnd = 40;
    int riseStart = 40;
    int riseEnd = 65;
    int holdEnd = 100;
    int cycleLength = 480;
    float riseAccel = 0.01f;
    float riseMaxSpeed = 0.6f;
    float fallAccel = -0.0001f;
    float fallMaxSpeed = -0.05f;

private:
    // One phase of the cycle's movement; true where the phase makes dust.
    bool Move();
    void EmitDust();
};
