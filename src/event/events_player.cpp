#include <cstdio>
#include <cstdlib>

#include "app/scene.h"
#include "audio/sound_manager.h"
#include "draw/camera.h"
#include "event/event_manager.h"
#include "event/events.h"
#include "field/field_manager.h"
#include "object/object_manager.h"
#include "player/anime_controller.h"
#include "player/player.h"
#include "screen/title_objects.h"

CPlayer* FindEventPlayer() { return dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer()); }

// --- walk -------------------------------------------------------------------------------------

void CEventPlayerWalk::Bind(uintptr_t) { player.Set(FindEventPlayer()); }

void CEventPlayerWalk::Reset() {
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, angle * kDegToRad);
    const D3DXVECTOR3 ahead(0, 0, 1);
    D3DXVec3TransformNormal(&velocity, &ahead, &turn);
    velocity *= speed;
}

// With the defaults: 60 frames, 3.0 units.
void CEventPlayerWalk::Update() {
    CPlayer* walker = player.As<CPlayer>();
    if (!walker) return;
    if (count == 0) {
        D3DXMatrixRotationY(&walker->bodyRotation, angle * kDegToRad);
        walker->rotation = D3DXVECTOR3(0, angle, 0);
    }
    walker->position += velocity;
    walker->isMoving = true;  // so the walking motion plays
    if (++count >= duration) {
        walker->isMoving = false;
        done = true;
    }
}

// --- lock -------------------------------------------------------------------------------------

void CEventPlayerLock::Bind(uintptr_t) { kind = EventKind::PlayerLock; }

// The lock gives control back by itself after kDuration updates, if its scenario lasts that long.
void CEventPlayerLock::Update() {
    if (count == 0) {
        CPlayer* locked = FindEventPlayer();
        if (!locked) return;
        player.Set(locked);
        locked->lock = lockValue;
        if (locked->motion) locked->motion->Update();
        locked->isGliding = false;
        locked->isMoving = false;
        locked->isAirborne = false;
        locked->glideSpent = false;
    }
    CPlayer* locked = player.As<CPlayer>();
    if (!locked) return;
    if (++count >= kDuration) {
        locked->lock = 0;
        done = true;
    }
}

// --- room change ------------------------------------------------------------------------------

void CEventChangeField::Bind(uintptr_t) { kind = EventKind::ChangeField; }

// All in one frame: the old room goes (this scenario's check point with it), what only it used
// leaves the caches, the next one is built from what the room preloader read while the scene ran
// (waiting for it if it is not done), and the player camera takes over again behind the player.
void CEventChangeField::Update() {
    // SILVERMOTH_SLOW_FRAMES=1 marks the room change on stderr, before the frame time the loop prints.
    static const bool mark = std::getenv("SILVERMOTH_SLOW_FRAMES") != nullptr;
    if (mark) std::fprintf(stderr, "room-change to %d\n", nextLoom);
    CObjectManager* objects = CObjectManager::Instance();
    CFieldManager* field = nullptr;
    for (CObjectBase* object : objects->objects) {
        if (object->kind == Kind::FieldManager) {
            field = dynamic_cast<CFieldManager*>(object);
            break;
        }
    }
    objects->ClearRoom();
    CSoundManager::Instance()->ReleaseRoomSounds();
    if (field) field->ChangeRoom(nextLoom);
    objects->RebuildHitList();
    CCameraManager* cameras = CCameraManager::Instance();
    cameras->SetActive(0);
    if (cameras->active && cameras->active->kind == 0) cameras->active->Attach(objects);
    done = true;
}

// --- point-check start ------------------------------------------------------------------------

void CEventPointCheckStart::Bind(uintptr_t) { kind = EventKind::PointCheckStart; }

// Reloading marks every scenario finished, this event's own among them.
void CEventPointCheckStart::Update() {
    ActivateCheckPoints();
    CEventManager::Instance().LoadScenarios();
    done = true;
}

// --- game end ---------------------------------------------------------------------------------

void CEventGameEnd::Update() {
    ++count;
    if (count == kPictureAt) {
        auto* picture = new CTobeContinued;
        picture->alpha = 0;
        picture->red = picture->green = picture->blue = 255;
        picture->Init(sceneContext ? sceneContext->directX : nullptr);
        CObjectManager::Instance()->AddScreenObject(picture);
    }
    if (count > limit) {
        done = true;
        g_nextScene = 0;
    }
}
