// CPlayerCollision: the player's collision against the room. Once a frame, after every world
// object has updated, the object manager has it cast the player's rays (forward, up, down)
// against the collision meshes of its candidates and then move the player out of what they hit.
// Owned by the object manager (made by its Init); the candidate list is rebuilt by the manager's
// RebuildHitList at a scene's start and after every room change.
#pragma once

#include <vector>

class CObjectBase;

class CPlayerCollision {
public:
    void ClearCandidates() { hitList.clear(); }
    void AddCandidate(CObjectBase* object) { hitList.push_back(object); }

    void CastRays();
    void ResolvePlayer();

    // Borrowed; may name deleted objects between a room's ClearRoom and the next rebuild.
    std::vector<CObjectBase*> hitList;
};
