// CGimmickFan (kind 4): the rusty standing fan the player brings to life by blowing into it with
// the hand fan. Blown from nearer than `reach`, from within `coneAngle` of its facing and faced
// squarely enough, its blades speed up; at full speed it switches on, once in its life: it
// notifies the objects whose ondrive name is its drive name, sets its own flg1 (which its
// scenario waits for), has the event manager start the triggered scenarios and plays its switch
// sound. A latched fan (the room line's flg1 not TRUE) then turns at full speed for ever; an
// unlatched one runs down again whenever it is no longer blown.
//
// Made by the "fan" room record; owned by the object manager. It reads the player through
// IDustTarget (hand fan blowing, body facing); with no player in the world it only turns.
#pragma once

#include "gimmick/gimmick_base.h"

class CDirectX;
class IDustTarget;
struct CMeshData;

class CGimmickFan : public CGimmickBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/Rust.x";

    void Init(CDirectX* device);
    void Update() override;
    void Draw(SceneContext* context) override;

    CMeshData* mesh = nullptr;
    float spinSpeed = 0;  // degrees a frame
    D3DXMATRIX scaleMatrix;
    bool switchedOn = false;
    int blown = 0;
    float blowStrength = 0;
    bool noLatch = false;
    bool sent = false;
    float spinAccel = 0.08f;
    float maxSpinSpeed = 12.0f;
    float reach = 10.0f;
    float coneAngle = 60.0f;
    float minFacing = 0.6f;

private:
    // 1: blown this frame; 0: not blown; -1: the player is out of reach or out of the cone, and
    // the blades keep their speed.
    int BlowTest(const CObjectBase& player, const IDustTarget& hand);
    void SwitchOn();
};
