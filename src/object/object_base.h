// CObjectBase: everything the game updates and draws each frame (player, room, scenery,
// gimmicks, effects, overlays, title pictures) derives from it. The object manager owns
// every object handed to it and deletes it once `dead` is 1, at a room change (all but the
// survivors) and when a scene is released. Meshes are borrowed from the mesh cache.
//
// CEffectBase marks a class as an effect (drawn from memory, usually in the screen list).
#pragma once

#include <string>

#include "platform/d3dx_math.h"

struct SceneContext;
struct CMeshData;

class CObjectBase {
public:
    CObjectBase() = default;
    virtual ~CObjectBase() = default;
    CObjectBase(const CObjectBase&) = delete;
    CObjectBase& operator=(const CObjectBase&) = delete;

    virtual void Setup(int) {}
    virtual void Update() {}
    virtual void Draw(SceneContext*) {}
    virtual void Receive(CObjectBase* sender, std::string message) { (void)sender; (void)message; }
    // Notifies every world object whose ondriveName equals this object's driveName.
    virtual void SendToDriven();
    virtual void OnNearPlayer() {}
    // A screen object that, drawn now, would leave nothing of what was drawn before it showing.
    virtual bool HidesTheFrame() const { return false; }

    std::string GetOndriveName() const { return ondriveName; }
    std::string GetEventName() const { return eventName; }

    int kind = 0;
    // dead, lock, hitCheck, ridden and flg1 are switches kept as ints: the sweeps and the collision
    // pass act on a value of exactly 1, and room lines write their numbers into them.
    int dead = 0;  // 1: the manager deletes the object at the end of its update pass
    D3DXVECTOR3 position;
    int lock = 0;  // 1: an event holds the player still; only the player reads it
    D3DXVECTOR3 rotation;  // degrees: x pitch, y yaw, z roll
    D3DXVECTOR3 scale;
    int hitCheck = 0;  // 1: a candidate for the player's collision rays (with a hitMesh)
    int ridden = 0;  // 1: the player stood on it at the end of the last frame
    D3DXMATRIX world;
    const CMeshData* viewMesh = nullptr;  // line-of-sight mesh for the player camera
    CMeshData* hitMesh = nullptr;  // collision mesh with its face normals
    std::string driveName = "none";
    std::string ondriveName;
    std::string eventName = "none";
    int flg1 = 0;  // the object's switch, as room files name it: 1 = switched on (starts its scenario)
};

class CEffectBase : public CObjectBase {};

// Sets the world transform and draws the mesh; nothing without a mesh or a device. The one way a
// world object draws one of its meshes.
void DrawMeshAt(SceneContext* context, const D3DXMATRIX& world, CMeshData* mesh);

// Kind ids.
namespace Kind {
constexpr int Player = 0, PlayerFan = 1, PlayerShadow = 2, FieldManager = 3, GimmickFan = 4, Object = 5,
              ObjectDust = 6, Wheel = 7, WheelBoard = 8, Gate = 9, FlyBox = 10, CheckPoint = 11,
              BlackScreen = 12, UpperBar = 13, LowerBar = 14, Steam = 15, EffectSteam = 16, SteamTank = 17,
              UpStage = 18, EffectDust = 19, EffectObjectShadow = 20;
}
