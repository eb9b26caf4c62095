// CGimmickWheel (kind 7) and CGimmickWheelBoard (kind 8): a big turning wheel with a back board
// turning the other way and a ring of level boards that circle the hub like the cars of a big
// wheel, carrying a player who stands on one. The wheel is still until it is switched on (its
// room line's flg1 or a notification); then it turns 0.5 degrees a frame for good and plays its
// looping drive sound.
//
// The "wheel" room record makes the wheel; the wheel's Init makes its boards and adds them to the
// world list, so (as for every object made in an Init) the boards stand before their wheel and
// update before it each frame, following the angle the wheel had at the end of the last frame.
// The object manager owns all of them. A wheel and its boards know each other: a board that goes
// leaves the wheel's list, and a wheel that goes clears its boards' pointer and takes them along.
#pragma once

#include <vector>

#include "gimmick/gimmick_base.h"

class CDirectX;
class CGimmickWheelBoard;
struct CMeshData;

class CGimmickWheel : public CGimmickBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/Wheel.x";
    static constexpr const char* kBackBoardMeshName = "xfile/Object/BackBoard.x";
    static constexpr const char* kHitMeshName = "xfile/Collision/Wheel.x";
    static constexpr float kTurnStep = 0.5f;  // degrees a frame

    ~CGimmickWheel() override;
    // Meshes, kind 7, hitCheck 1, and the boards (added to the world list).
    void Init(CDirectX* device);
    void Update() override;
    void Draw(SceneContext* context) override;
    void Receive(CObjectBase* sender, std::string message) override;
    void ForgetBoard(const CGimmickWheelBoard* board);

    CMeshData* wheelMesh = nullptr;
    CMeshData* backBoardMesh = nullptr;
    int boardCount = 4;
    float boardSpacing = 90.0f;
    bool soundStarted = false;
    std::vector<CGimmickWheelBoard*> boards;  // borrowed; each clears itself when it goes

private:
    void Place(float roll);
};

class CGimmickWheelBoard : public CGimmickBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/WheelBoard.x";
    static constexpr float kRadius = 1.2f;  // times the wheel's scale.x
    static constexpr float kNearer = -1.0f;  // in front of the hub, towards the viewer
    static constexpr float kCarryReach = 4.0f;

    ~CGimmickWheelBoard() override;
    void Init(CDirectX* device);
    void Update() override;
    void Draw(SceneContext* context) override;

    CMeshData* mesh = nullptr;
    float angleOffset = 0;  // degrees on the ring
    CGimmickWheel* wheel = nullptr;  // borrowed; cleared by the wheel when it goes

private:
    D3DXVECTOR3 RingPoint(float radius, float angle) const;
};
