// Scenery that furnishes a room: CObject (a static mesh: books and the room file's generic
// "object," record), CObjectCage (a cage with its fixed pair of meshes) and CObjectDust (a pile of
// dust that the player's hand fan blows away). The room-file creators (field_population) make
// them and hand them to the object manager, which owns them; they go at the next room change, or,
// for a dust pile, once it has been blown flat. All three rebuild their matrices every update.
//
// A dust pile needs a few things of the player that CObjectBase does not carry. It finds the
// player as the first world object of kind 0 and reaches them through IDustTarget (a run-time
// type test), which the player class implements. Its puffs (CEffectDust) come from
// CObjectDust::puffFactory; while nothing is installed there, a blown pile makes no puffs.
#pragma once

#include <string>

#include "object/object_base.h"

class CDirectX;

class CObject : public CObjectBase {
public:
    ~CObject() override = default;
    // Displayed and line-of-sight mesh from the cache; kind 5, hitCheck 1, scale 1. No hitMesh.
    void Init(CDirectX* device, std::string meshName);
    void Update() override;
    void Draw(SceneContext* context) override;

    D3DXMATRIX drawMatrix;
    CMeshData* mesh = nullptr;
};

class CObjectCage : public CObjectBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/Cage.x";
    static constexpr const char* kHitMeshName = "xfile/Collision/Cage.x";

    ~CObjectCage() override = default;
    // Both meshes; kind 5, hitCheck 1. The scale stays as the creator set it.
    void Init(CDirectX* device);
    // The cage draws with its collision matrix.
    void Update() override;
    void Draw(SceneContext* context) override;

    CMeshData* mesh = nullptr;
};

// What a dust pile asks of the player.
//
// The pile updates after the player in the same frame, and the player has cleared its own
// isMoving by then, so "walking" is asked as WalkedThisFrame: the player took a walking step
// during this frame's update. Its answer must stay true until the player's next update.
class IDustTarget {
public:
    virtual ~IDustTarget() = default;
    // The hand fan is blowing (its blowing flag is exactly 1).
    virtual bool IsFanBlowing() const = 0;
    // (0, 0, 1) turned by the body's rotation, as a direction.
    virtual D3DXVECTOR3 BodyFacing() const = 0;
    virtual bool IsAirborne() const = 0;
    virtual bool IsGliding() const = 0;
    virtual bool WalkedThisFrame() const = 0;
    // Makes the player's next step a slow one.
    virtual void SetSlowed() = 0;
};

// Makes one dust puff at `position`, carried off along `blowYaw` (degrees), initialised with
// `device`; the pile adds what it returns to the world list. May return null.
using DustPuffFactory = CObjectBase* (*)(CDirectX* device, const D3DXVECTOR3& position, float blowYaw);

class CObjectDust : public CObjectBase {
public:
    static constexpr const char* kMeshName = "xfile/Object/Dust.x";
    static constexpr const char* kHitMeshName = "xfile/Collision/Dust.x";
    static constexpr int kPuffsPerBlownFrame = 2;

    ~CObjectDust() override = default;
    // Both meshes (no line-of-sight mesh: dust never blocks the camera); kind 6, hitCheck 1, height 1.
    void Init(CDirectX* device);
    // 1 when the player faces the pile from nearer than blowRange with the fan blowing; then
    // remembers the player's yaw for the puffs.
    int IsBlown(CObjectBase* player);
    // Flattens and sinks while blown, stops blocking at half height, goes at a tenth, and slows a
    // player walking over it until it is lower than a fifth.
    void Update() override;
    void Draw(SceneContext* context) override;

    CDirectX* device = nullptr;
    D3DXMATRIX drawMatrix;
    CMeshData* mesh = nullptr;
    float height = 0;
    float blowRange = 10.0f;
    float blowYaw = 0;

    // The maker of CEffectDust puffs; null until dust effects are in the game.
    inline static DustPuffFactory puffFactory = nullptr;

private:
    void Blow();
    void SlowWalker(CObjectBase* player) const;
};

// S·R·T from scale, rotation (degrees, yaw-pitch-roll) and position.
D3DXMATRIX SceneryTransform(const D3DXVECTOR3& scale, const D3DXVECTOR3& rotation, const D3DXVECTOR3& position);
