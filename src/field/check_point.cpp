/*
 * Turns a room file's record into a trigger that waits for the player. CreateCheckPoint must place
 * the object before calling Init, because the marks are laid from the position and yaw it has
 * then. Update does nothing until other code sets `active`, and firing clears it again.
 */
#include "field/check_point.h"

#include "effect/effect_depth.h"
#include "field/field_population.h"
#include "event/event_manager.h"
#include "object/object_manager.h"
#include "platform/services.h"
#include "player/player.h"
#include "resource/mesh_manager.h"

namespace {

// Gives null for a player object of another class, and Update then never fires.
CPlayer* FindPlayer() { return dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer()); }

}  // namespace

void CFieldChangeCheckPoint::Init(CDirectX* directX) {
    device = directX;
    mesh = CMeshManager::Instance()->GetMesh(directX, kMeshName);
    player.Set(FindPlayer());
    kind = Kind::CheckPoint;
    LayDepthMarks();
    player.Set(FindPlayer());
    active = false;
}

// kMarksPerUnit marks a unit along the check point's local -Z, the first at its centre, all
// facing the check point's way.
void CFieldChangeCheckPoint::LayDepthMarks() {
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, rotation.y * kDegToRad);
    const D3DXVECTOR3 back(0, 0, -1);
    D3DXVECTOR3 offset;
    // At a yaw of 90 degrees, (0,0,-1) becomes (-1,0,0).
    D3DXVec3TransformCoord(&offset, &back, &turn);
    for (int i = 0; i < depthMarkCount; ++i) {
        CEffectDepth* mark = new CEffectDepth;
        mark->textureWidth = mark->textureHeight = kMarkTextureSize;
        mark->Init(device);
        // Dividing by a double keeps the fraction: i = 7 gives 0.7, and 40 marks end at 3.9 units.
        mark->position = position + offset * static_cast<float>(i / kMarksPerUnit);
        mark->rotation = D3DXVECTOR3(0, rotation.y, 0);
        CObjectManager::Instance()->AddScreenObject(mark);
    }
}

void CFieldChangeCheckPoint::Update() {
    const CObjectBase* target = player.Get();
    if (!active || !target) return;
    const D3DXVECTOR3 d = target->position - position;
    // The negated test also returns on a NaN distance.
    if (!(D3DXVec3Length(&d) < touchRadius)) return;
    // Set first, so that StartTriggered runs with the flag already up.
    flg1 = 1;
    CEventManager::Instance().StartTriggered();
    ConsoleLine(kFiredLine);
    active = false;
}

void CreateCheckPoint(FieldParse& parse, const FieldRecord& record) {
    CFieldChangeCheckPoint* point = new CFieldChangeCheckPoint;
    PlaceByRecord(point, record);
    point->nextLoom = record.nextLoom;
    point->eventName = record.event;
    point->Init(parse.device);
    CObjectManager::Instance()->AddObject(point);
}
