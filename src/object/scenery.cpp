/*
 * Room scenery that turns scale, rotation and position into matrices once per update and draws
 * with them. Init must come first, since it sets the meshes and the flags; Update then refreshes
 * the matrices that Draw uses. The dust pile adds state: its height falls while the player blows
 * on it, and that one value decides its drawn shape, when it stops blocking, when it slows a
 * walker and when it is marked dead.
 */
#include "object/scenery.h"

#include <cmath>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "resource/mesh_manager.h"

namespace {

constexpr float kBlowCosine = 0.9f;  // about 25.8 degrees either side of the player's facing
// From height 1, about 50 blown frames reach kSoftHeight and about 90 reach kGoneHeight, by which
// time the pile has sunk about 0.63 units.
constexpr float kFlattenPerFrame = 0.01f;
constexpr float kSinkPerFrame = 0.007f;
constexpr float kSoftHeight = 0.5f;  // at or below: the player walks through
constexpr float kGoneHeight = 0.1f;
constexpr float kSlowsDownToHeight = 0.2f;
constexpr float kSlowRange = 2.0f;
// The collision shape is a little wider than the drawn pile and does not flatten.
const D3DXVECTOR3 kDustHitScale(1.2f, 1.0f, 1.2f);

CMeshData* GetMesh(CDirectX* device, const std::string& name) {
    return CMeshManager::Instance()->GetMesh(device, name);
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

}  // namespace

// With row vectors the leftmost matrix acts first. Scale 2 with position x 10 takes a point at x 1
// to 12; translating before scaling would give 22.
D3DXMATRIX SceneryTransform(const D3DXVECTOR3& scale, const D3DXVECTOR3& rotation, const D3DXVECTOR3& position) {
    D3DXMATRIX s, r, t, sr, out;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixRotationYawPitchRoll(&r, rotation.y * kDegToRad, rotation.x * kDegToRad, rotation.z * kDegToRad);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    D3DXMatrixMultiply(&sr, &s, &r);
    D3DXMatrixMultiply(&out, &sr, &t);
    return out;
}

// --- CObject -----------------------------------------------------------------------------------

void CObject::Init(CDirectX* device, std::string meshName) {
    mesh = GetMesh(device, meshName);
    kind = Kind::Object;
    viewMesh = mesh;
    hitCheck = 1;
    // Overwrites any scale set before Init, so a creator that wants another one must set it
    // afterwards.
    scale = D3DXVECTOR3(1, 1, 1);
}

void CObject::Update() {
    drawMatrix = SceneryTransform(scale, rotation, position);
    world = drawMatrix;
}

void CObject::Draw(SceneContext* context) { DrawMeshAt(context, drawMatrix, mesh); }

// --- CObjectCage -------------------------------------------------------------------------------

void CObjectCage::Init(CDirectX* device) {
    mesh = GetMesh(device, kMeshName);
    kind = Kind::Object;
    viewMesh = mesh;
    hitMesh = GetMesh(device, kHitMeshName);
    hitCheck = 1;
}

void CObjectCage::Update() { world = SceneryTransform(scale, rotation, position); }

void CObjectCage::Draw(SceneContext* context) { DrawMeshAt(context, world, mesh); }

// --- CObjectDust -------------------------------------------------------------------------------

void CObjectDust::Init(CDirectX* directX) {
    mesh = GetMesh(directX, kMeshName);
    hitMesh = GetMesh(directX, kHitMeshName);
    hitCheck = 1;
    kind = Kind::ObjectDust;
    height = 1.0f;
    // Kept because Blow hands it to the puff factory long after Init.
    device = directX;
}

int CObjectDust::IsBlown(CObjectBase* player) {
    const IDustTarget* target = dynamic_cast<const IDustTarget*>(player);
    if (!target || !target->IsFanBlowing()) return 0;
    // Points from the pile to the player, height difference included, so facing the pile gives a
    // negative dot product; hence the minus sign in the test below. At zero distance the
    // normalised vector is zero and the pile is not blown.
    const D3DXVECTOR3 d = player->position - position;
    if (D3DXVec3Length(&d) >= blowRange) return 0;
    D3DXVECTOR3 facing = target->BodyFacing(), n;
    D3DXVec3Normalize(&facing, &facing);
    D3DXVec3Normalize(&n, &d);
    if (-D3DXVec3Dot(&facing, &n) <= kBlowCosine) return 0;
    blowYaw = player->rotation.y;
    return 1;
}

void CObjectDust::Update() {
    CObjectBase* player = CObjectManager::Instance()->GetPlayer();
    // Runs before the height tests and the matrices, so both see this frame's loss of height and
    // sinking.
    if (IsBlown(player) == 1) Blow();
    if (height <= kSoftHeight) hitCheck = 0;
    if (height <= kGoneHeight) {
        height = kGoneHeight;
        dead = 1;
    }
    SlowWalker(player);
    drawMatrix = SceneryTransform(D3DXVECTOR3(1.0f, height, 1.0f), rotation, position);
    // Keeps full height but follows position, so it sinks with the pile.
    world = SceneryTransform(kDustHitScale, rotation, position);
}

// The puffs join the world list during the manager's pass, so they are updated in this same frame.
void CObjectDust::Blow() {
    height -= kFlattenPerFrame;
    position.y -= kSinkPerFrame;
    // Without a factory the pile still flattens and sinks.
    if (!puffFactory) return;
    for (int i = 0; i < kPuffsPerBlownFrame; ++i) {
        CObjectBase* puff = puffFactory(device, position, blowYaw);
        if (puff) CObjectManager::Instance()->AddObject(puff);
    }
}

void CObjectDust::SlowWalker(CObjectBase* player) const {
    IDustTarget* target = dynamic_cast<IDustTarget*>(player);
    // Both limits are inclusive: a walker exactly 2 units away, or a pile exactly 0.2 high, still
    // counts.
    if (!target || Distance(player->position, position) > kSlowRange || height < kSlowsDownToHeight) return;
    if (!target->IsAirborne() && !target->IsGliding() && target->WalkedThisFrame()) target->SetSlowed();
}

void CObjectDust::Draw(SceneContext* context) { DrawMeshAt(context, drawMatrix, mesh); }
