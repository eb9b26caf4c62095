// CGimmickSteamTank (kind 17) and CGimmickSteam (kind 15): a large solid boiler with two steam
// jets on its top, and the jets themselves. Once the tank is on (its room line's flg1 or a
// notification) it turns both jets on and starts its looping hiss, once. A jet that is on makes
// one CEffectSteam puff a frame in the screen list; a room may also hold stand-alone jets
// ("steam," lines) that a notification switches on. The steam never touches the player.
//
// The "tank," record makes the tank, whose Init makes its two jets and adds them to the world
// list (so they stand before it). The object manager owns all of them. A tank and its jets know
// each other: a jet that goes clears the tank's pointer, a tank that goes clears its jets'.
#pragma once

#include "gimmick/gimmick_base.h"

class CDirectX;
class CGimmickSteamTank;
struct CMeshData;

class CGimmickSteam : public CGimmickBase {
public:
    ~CGimmickSteam() override;
    void Update() override;
    void Receive(CObjectBase* sender, std::string message) override;

    CDirectX* directX = nullptr;
    CGimmickSteamTank* tank = nullptr;  // borrowed; null for a stand-alone jet or once the tank went
};

class CGimmickSteamTank : public CGimmickBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/Tank.x";
    static constexpr const char* kHitMeshName = "xfile/Collision/Tank.x";

    ~CGimmickSteamTank() override;
    // Meshes, kind 17, scale 2, and the two jets placed from the tank's yaw (added to the world list).
    void Init(CDirectX* device);
    void Update() override;
    void Draw(SceneContext* context) override;
    void Receive(CObjectBase* sender, std::string message) override;
    void ForgetJet(const CGimmickSteam* jet);

    CMeshData* tankMesh = nullptr;
    D3DXMATRIX scaleMatrix;
    bool isActive = false;
    CGimmickSteam* jetA = nullptr;  // borrowed; cleared when the jet goes
    CGimmickSteam* jetB = nullptr;
    bool soundStarted = false;

private:
    CGimmickSteam* MakeJet(CDirectX* device, float roll, float side);
};
