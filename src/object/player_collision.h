// CPlayerCollision: the player's collision against the room. Once a frame, after every world
// object has updated, the object manager has it cast the player's three rays (forward along its
// facing, up, down) from the centre of its body against the collision meshes of its candidates,
// in each candidate's own space, and then stand the player on what is below and push it out of
// walls and ceilings. Owned by the object manager (made by its Init); the candidate list is
// rebuilt by the manager's RebuildHitList at a scene's start and after every room change.
//
// Departures from the old behaviour, on purpose: a down ray that meets nothing leaves the player
// falling (it used to count as standing and lift the player by 1.7 every frame); a candidate whose
// `world` cannot be inverted is skipped; a face without a normal (a degenerate one) or seen
// edge-on pushes nothing instead of pushing by NaN or by a huge amount; a face normal goes to
// world space by the inverse transpose of `world`, so a rotated object pushes along its own
// normal; a standing player is never pushed down into its floor by something lower than the reach
// above it; a falling player whose centre went through a surface during this frame's drop lands on
// it; and an object the manager deletes leaves the candidates and the rays at once. A push goes
// no further than a look along the face's normal reaches into the surface (never from a face seen
// nearly edge-on several units away), pushes a standing player no lower and one in the air no
// lower than standing height, lifts only a player on the ground, and stops before any surface in
// its way; a player whose centre still ends inside a solid or under the floor is put back where it
// last stood clear.
//
// IntersectMesh is the one ray-against-mesh query of the game: the player's rays here, the player
// camera's line of sight and the fly box shadow's ground test all call it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx_math.h"
#include "platform/ray_mesh.h"

class CObjectBase;
class CPlayer;
struct CMeshData;

struct HitRay {
    int32_t id = 0;                      // CPlayerCollision::kRayUp, kRayDown or kRayForward
    CObjectBase* hitObject = nullptr;    // nearest object hit this frame; borrowed
    float distance = 0;                  // world units from the player's position; noHitDistance if none
    D3DXVECTOR3 direction;               // in the player's frame, before turning by its yaw
    uint32_t faceIndex = 0;              // hit face of hitObject's collision mesh
    D3DXVECTOR3 faceNormal;              // object-space normal of that face, stored by PushOut
};

class CPlayerCollision {
public:
    static constexpr int32_t kRayUp = 0, kRayDown = 1, kRayForward = 2;

    // noHitDistance -1 and the three rays.
    CPlayerCollision();

    // Appends the forward, up and down rays, in that order.
    void CreateRays();
    void ResetRays();
    // Every ray against every candidate whose hitCheck is 1 right now; nothing without the
    // player's fan in the world list (the title scene).
    void CastRays();
    // One ray against one candidate's collision mesh; keeps the nearer hit in the ray (an equal
    // one does not replace it). 1 if the candidate was hit.
    int TestRay(HitRay* ray, CObjectBase* object);
    HitRay* FindRay(int32_t id);
    // Stands the player on what the down ray hit, pushes it out of what the forward and up rays
    // hit, and writes its groundDistance.
    void ResolvePlayer();
    // The move out of the ray's hit face, along the face's normal, that takes the centre to `reach`
    // from the surface as a look along that normal finds it; zero when the ray hit nothing, the
    // surface is `reach` or further that way, or the face has no normal.
    D3DXVECTOR3 PushOut(float reach, HitRay* ray, const CObjectBase& player);
    // Whether a point is inside one of the candidates' solids or under the room's floor.
    bool InsideSolid(const D3DXVECTOR3& at) const;
    void ClearRays();
    // Empties the candidate list; the objects are not touched.
    void ClearHitList() { hitList.clear(); }
    // Drops every reference to an object about to be deleted: from the candidates and from the
    // rays that hit it. The object manager calls it for every object it deletes.
    void Forget(const CObjectBase* object);

    // The object manager's RebuildHitList fills the list through these.
    // A new room also forgets where the player stood in the old one.
    void ClearCandidates() {
        ClearHitList();
        clearPositions.clear();
        haveLastEnd = false;
    }
    void AddCandidate(CObjectBase* object) { hitList.push_back(object); }

    float noHitDistance = -1.0f;
    std::vector<HitRay> rays;
    // Borrowed; never names a deleted object (see Forget).
    std::vector<CObjectBase*> hitList;
    // Where the player last stood clear, oldest first, a little apart; where it goes back to when
    // it ends a frame inside a solid.
    std::vector<D3DXVECTOR3> clearPositions;
    // How many times it was put back so (the trace shows it).
    uint32_t restores = 0;
    // Where the last frame's response left the player: a step the push cannot undo goes back there.
    D3DXVECTOR3 lastEnd;
    bool haveLastEnd = false;

private:
    struct Surface {
        bool hit = false;
        float distance = 0;
        CObjectBase* object = nullptr;
    };
    // The nearest face of any candidate along a ray that is seen from the front.
    Surface NearestFront(const D3DXVECTOR3& from, const D3DXVECTOR3& direction) const;
    // Faces of one object the ray leaves it by less those it enters by; `anything` set if it met one.
    int CrossingBalance(const CObjectBase& object, const D3DXVECTOR3& from, const D3DXVECTOR3& direction,
                        bool* anything) const;
    D3DXVECTOR3 ClippedByWay(const D3DXVECTOR3& from, D3DXVECTOR3 push) const;
    void RememberClear(const D3DXVECTOR3& at);
    // Puts the player back at the newest clear place; false when none is known.
    bool Restore(CPlayer* player);
};

// Nearest face of the mesh record's CPU copy crossed by the ray at or in front of pos, either
// winding; distance in lengths of dir (so a direction carried into a scaled object's space by its
// inverse world matrix gives world distances). The same answer as IntersectMeshBruteForce.
// It walks the record's own bounding volume hierarchy (CMeshData::Bvh), built on the first query.
RayHit IntersectMesh(const CMeshData& mesh, const D3DXVECTOR3& pos, const D3DXVECTOR3& dir);
// A ray in world space against an object's collision mesh as the object is placed (its world
// matrix); a miss when it has no collision mesh or its world cannot be inverted.
RayHit IntersectPlaced(const CObjectBase& object, const D3DXVECTOR3& from, const D3DXVECTOR3& direction);
