// Shared set-up of the gimmick tests: the event fixture's caches, data folder and event manager, plus hand-laid
// collision meshes (a floor quad), a room surface standing in for the field manager, and a player
// that falls under gravity unless the real collision pass stands it on something. Frames run
// through the real object manager: every update, the deletions, then the collision pass.
#pragma once

#include <vector>

#include "gimmick/gimmick_flybox.h"
#include "object/object_manager.h"
#include "player/player.h"
#include "player/player_fan.h"
#include "unit/event/event_fixture.h"

// Keeps still and (unless told not to) falls under gravity every update; the collision pass
// stands it (verticalSpeed back to 0, lifted to its standing height) whenever its down ray finds
// a floor within reach. isAirborne and isGliding stay as the case sets them.
class FallingPlayer : public CPlayer {
public:
    void Update() override {
        if (!falls) return;
        verticalSpeed -= gravity;
        position.y += verticalSpeed;
    }
    bool falls = true;  // false: held where the case put it
};

inline MeshVertex GimmickVertex(float x, float y, float z) { return {x, y, z, 0, 1, 0, 0, 0}; }

// A horizontal square of side 2 * half at height y, centred on the origin, with its face normals.
inline CMeshData FloorQuad(float half, float y) {
    CMeshData mesh;
    mesh.loaded = true;
    mesh.vertices = {GimmickVertex(-half, y, -half), GimmickVertex(half, y, -half), GimmickVertex(half, y, half),
                     GimmickVertex(-half, y, half)};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.faceMaterial.assign(mesh.FaceCount(), 0);
    mesh.CreateNormal();
    return mesh;
}

class GimmickFixture : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        for (const char* name : kGimmickTextures) WritePicture(name, 8, 8);
    }

    static constexpr const char* kGimmickTextures[] = {"texture/Effect/BoxShadow.png"};

    // The player (and, unless told not to, its fan, without which nothing collides) first in the
    // world list, as the game scene has them before a room is read.
    FallingPlayer* AddPlayer(const D3DXVECTOR3& at, bool withFan = true) {
        FallingPlayer* player = new FallingPlayer;
        player->position = at;
        player->fan = &handFan;  // its blowing flag, set by the case; not in the world list
        manager->AddObject(player);
        if (withFan) {
            auto* fan = new CObjectBase;
            fan->kind = Kind::PlayerFan;
            manager->AddObject(fan);
        }
        return player;
    }

    // The room: kind 3 with `mesh` as its collision mesh, placed at the origin.
    CObjectBase* AddRoom(CMeshData* mesh) {
        auto* room = new CObjectBase;
        room->kind = Kind::FieldManager;
        room->hitMesh = mesh;
        room->hitCheck = 1;
        manager->AddObject(room);
        return room;
    }

    // A unit fly box (its top 0.5 above its centre) at `at`, made as the room record makes it.
    CGimmickFlyBox* AddBox(const D3DXVECTOR3& at) {
        auto* box = new CGimmickFlyBox;
        box->Init(&directX);
        box->hitMesh = &boxTop;
        box->position = at;
        box->scale = D3DXVECTOR3(1, 1, 1);
        manager->AddObject(box);
        return box;
    }

    // One game frame as the game scene runs it; the candidates are rebuilt once, on the first.
    void Frame() {
        if (!manager->Collision()) manager->Init(nullptr);
        manager->Update();
    }

    bool Listed(const CObjectBase* object, const std::vector<CObjectBase*>& list) const {
        for (const CObjectBase* o : list) {
            if (o == object) return true;
        }
        return false;
    }

    CObjectManager* manager = CObjectManager::Instance();
    CPlayerFan handFan;
    CMeshData boxTop = FloorQuad(1.0f, 0.5f);
};
