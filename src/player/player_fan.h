// CPlayerFan: the electric fan in the player's right hand, a world object of kind 1. The game
// scene makes it right after the player, sets `player` (and the player's `fan`) and adds it to
// the world list behind the player, so it updates after the player has read its input. While
// the fan is up it spins up and leaves one wind ribbon (CFanWindEffect) in the screen list per
// frame; while the player glides it spins backward. The standing fans read `isBlowing`, the
// wind reads `bladeMatrix`.
//
// Its creation seeds the game's random generator: the only seeding in the program.
#pragma once

#include "object/object_base.h"
#include "platform/d3dx_math.h"

class CDirectX;
class CPlayer;
struct CMeshData;

class CPlayerFan : public CObjectBase {
public:
    // Seeds the random generator (the clock, or --seed), then takes the two meshes.
    void Init(CDirectX* directX);
    void Update() override;
    void Draw(SceneContext* context) override;

    // Places the fan in the player's right hand: fanMatrix from the hand's pose and the yaw.
    void Pose();

    CDirectX* device = nullptr;
    CMeshData* fanMesh = nullptr;  // the blade
    CMeshData* motorMesh = nullptr;  // the housing
    float fanPitch = 0;  // degrees
    float spinAngle = 0;  // degrees
    float spinSpeed = 0;  // degrees per frame
    float spinAccel = 1.0f;
    float spinMax = 45.0f;
    int isBlowing = 0;
    int windDelay = 0;
    int windCounter = 0;
    int windInterval = 1;
    D3DXMATRIX offsetMatrix, pitchMatrix, scaleMatrix;
    D3DXMATRIX fanMatrix;  // the housing, relative to the player's position
    D3DXMATRIX bladeMatrix;  // the blade, relative to the player's position
    CPlayer* player = nullptr;

private:
    void Spin();
    void Blow();
};
