// CGimmickFlyBox (kind 10): a floating box with a spinning rotor underneath that bobs gently up
// and down. Blown by the player's hand fan from within 10 units it drifts along the wind; ridden
// (the player stood on it in the last collision pass) and blown, it carries the player backward
// against the wind, both moving by the same step, so the player stays where it stands on the box.
//
// Made by the "flybox" room record: construct, Init, then placed from the line. Init makes its
// shadow in the screen list. The box and its shadow hold each other's pointers; the destructor of
// either clears the other's (a box that goes takes its shadow with it).
#pragma once

#include "gimmick/gimmick_base.h"

class CDirectX;
class CEffectObjectShadow;
class CPlayer;
struct CMeshData;

class CGimmickFlyBox : public CGimmickBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/FlyBox.x";
    static constexpr const char* kRotorMeshName = "xfile/Object/Rust.x";
    static constexpr const char* kHitMeshName = "xfile/Collision/FlyBox.x";
    static constexpr const char* kShadowTexture = "texture/Effect/BoxShadow.png";
    static constexpr float kWindRange = 10.0f;
    static constexpr float kBlownSpeed = 0.04f;
    // The crate's size for meeting the room: its half diagonal and the height of its middle, in
    // units of its scale (it is 1 x 0.6 x 1 from its origin up).
    static constexpr float kHalfDiagonal = 0.71f;
    static constexpr float kMiddleHeight = 0.3f;
    static constexpr float kBlowCosine = 0.2f;  // about 78 degrees either side of the wind
    static constexpr float kRotorStep = 20.0f;

    ~CGimmickFlyBox() override;
    // Meshes, kind 10, hitCheck 1, the player, and the shadow (added to the screen list).
    void Init(CDirectX* device);
    void Update() override;
    void Draw(SceneContext* context) override;
    // The shadow tells its box that it is going.
    void ForgetShadow() { shadow = nullptr; }

    D3DXMATRIX scaleMatrix;
    CMeshData* boxMesh = nullptr;
    CMeshData* rotorMesh = nullptr;
    float bobOffset = 0;
    int bobRising = 0;
    float rotorAngle = 0;
    float rideSpeed = 0;  // never slows: every ride after the first starts at full speed
    float bobStep = 0.0005f;
    float bobLimit = 0.015f;
    float rideAccel = 0.001f;
    float rideMaxSpeed = 0.04f;
    CEffectObjectShadow* shadow = nullptr;  // owned by the screen list

private:
    void Blow(CPlayer& player);
    bool RoomAhead(const D3DXVECTOR3& step) const;
    void Bob();
    void Place();
};
