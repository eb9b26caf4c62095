// CObjectManager: owns every live object in two lists, the world list (drawn lit) and the screen
// list (drawn unlit, afterwards), runs their per-frame update, deletes the ones that have marked
// themselves dead, runs the player's collision between the two lists, and answers the queries by
// which objects find each other (the player, check points, by name, by scenario).
//
// One instance, made on first use. Both scenes update, draw and release through it; only the game
// scene calls Init, which gives it the collision object. Whoever spawns an object creates it with
// new and hands it over with AddObject or AddScreenObject; the manager deletes it. Objects must not
// call Release or ClearRoom from inside their own Update (the pass holds pointers into the lists).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "object/object_base.h"

class CDirectX;
class CPlayerCollision;
struct SceneContext;

class CObjectManager {
public:
    static CObjectManager* Instance();
    // Objects still listed at process exit are left alone: the scenes release them before.
    ~CObjectManager();
    CObjectManager(const CObjectManager&) = delete;
    CObjectManager& operator=(const CObjectManager&) = delete;

    void AddObject(CObjectBase* object);
    void AddScreenObject(CObjectBase* object);

    // Makes a fresh collision object (dropping any earlier one) and fills its candidates.
    void Init(CDirectX* directX);
    void Update();
    void Draw(SceneContext* context);
    // Deletes every object of both lists, world list first.
    void Release();
    // Deletes what does not survive a room change: all but the player, its fan and the field
    // manager in the world list, all but the fade screen and the two bars in the screen list.
    void ClearRoom();

    // The queries return new arrays of borrowed pointers, in world-list order.
    std::vector<CObjectBase*> FindCheckPoints() const;
    std::vector<CObjectBase*> FindByName(const std::string& name) const;
    std::vector<CObjectBase*> FindWithEvent() const;
    void RebuildHitList();

    // The first object of that kind in the screen list, front to back, or null: the overlays the
    // scripted scenes drive. Answered from what the manager notes as objects come and go, not by
    // a walk of the list each time (a room's check points lay thousands of depth marks ahead of
    // the overlays). An object's kind must be set before it is added.
    CObjectBase* FirstScreenObject(int kind) const;

    // The first world object of kind 0, or null.
    CObjectBase* GetPlayer() const;
    // The room (the field manager, kind 3), whose collision mesh is the room's walls and floors.
    CObjectBase* GetRoom() const;
    CPlayerCollision* Collision() const { return collision_.get(); }

    // Told about every object just before the manager deletes it, so that references kept
    // outside the lists (the scripted events' handles) can let go. One listener; null for none.
    using DeleteListener = void (*)(CObjectBase* object);
    static void SetDeleteListener(DeleteListener listener);

    // Deletes every object and the collision object, as if the game had just started.
    void ResetForTests();

    std::vector<CObjectBase*> objects;  // world list, in insertion order
    std::vector<CObjectBase*> screenObjects;  // screen list, in insertion order

private:
    CObjectManager();

    void UpdateWorldList(const CObjectBase* player);
    void UpdateScreenList();
    CObjectBase* FirstOfKind(int kind) const;
    // An object about to leave the screen list: the first of its kind is no longer known.
    void ForgetScreenObject(const CObjectBase* object);

    std::unique_ptr<CPlayerCollision> collision_;
    // For a kind, the first screen object of that kind (null: there is none). A kind not listed
    // is not known: the first question about it walks the list once, and the answer is kept.
    mutable std::unordered_map<int, CObjectBase*> firstScreen_;
};
