#include "object/object_manager.h"

#include <cmath>
#include <optional>

#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/player_collision.h"
#include "resource/mesh_manager.h"

namespace {

constexpr float kNearPlayerDistance = 4.0f;

CObjectManager::DeleteListener g_deleteListener = nullptr;

// The only place objects are deleted. Voices and the listener follow an object's position every
// frame, the collision keeps candidates from one frame to the next and scripted events keep
// handles to what they drive, so all of them let go of it first.
void DestroyObject(CObjectBase* object, CPlayerCollision* collision) {
    CSoundManager::Instance()->DetachObject(object);
    if (collision) collision->Forget(object);
    if (g_deleteListener) g_deleteListener(object);
    delete object;
}

// Deletes and removes, front to back, every object the predicate picks; the rest keep their order.
template <typename Pred>
void DestroyWhere(std::vector<CObjectBase*>* list, CPlayerCollision* collision, Pred pick) {
    size_t kept = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        CObjectBase* object = (*list)[i];
        if (pick(object)) {
            DestroyObject(object, collision);
        } else {
            (*list)[kept++] = object;
        }
    }
    list->resize(kept);
}

bool IsOneOf(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds) {
        if (k == kind) return true;
    }
    return false;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

template <typename Pred>
std::vector<CObjectBase*> Select(const std::vector<CObjectBase*>& list, Pred pick) {
    std::vector<CObjectBase*> found;
    for (CObjectBase* object : list) {
        if (pick(object)) found.push_back(object);
    }
    return found;
}

}  // namespace

CObjectManager::CObjectManager() = default;
CObjectManager::~CObjectManager() = default;

void CObjectManager::SetDeleteListener(DeleteListener listener) { g_deleteListener = listener; }

CObjectManager* CObjectManager::Instance() {
    static CObjectManager manager;
    return &manager;
}

void CObjectManager::AddObject(CObjectBase* object) { objects.push_back(object); }

void CObjectManager::AddScreenObject(CObjectBase* object) {
    screenObjects.push_back(object);
    // Added last: it becomes the first of its kind only when there was none.
    auto known = firstScreen_.find(object->kind);
    if (known != firstScreen_.end() && !known->second) known->second = object;
}

CObjectBase* CObjectManager::FirstScreenObject(int kind) const {
    auto known = firstScreen_.find(kind);
    if (known != firstScreen_.end()) return known->second;
    CObjectBase* first = nullptr;
    for (CObjectBase* object : screenObjects) {
        if (object->kind == kind) {
            first = object;
            break;
        }
    }
    firstScreen_.emplace(kind, first);
    return first;
}

void CObjectManager::ForgetScreenObject(const CObjectBase* object) {
    auto known = firstScreen_.find(object->kind);
    if (known != firstScreen_.end() && known->second == object) firstScreen_.erase(known);
}

void CObjectManager::Init(CDirectX*) {
    collision_ = std::make_unique<CPlayerCollision>();
    RebuildHitList();
}

void CObjectManager::Update() {
    UpdateWorldList(GetPlayer());
    DestroyWhere(&objects, collision_.get(), [](const CObjectBase* o) { return o->dead == 1; });
    if (collision_ && FirstOfKind(Kind::PlayerFan)) {
        collision_->CastRays();
        collision_->ResolvePlayer();
    }
    UpdateScreenList();
}

// The length is read again on every step so that objects spawned during the pass (dust, effects)
// are updated in the same pass. `ridden` is cleared right after each update: the collision pass
// sets it again after all updates, so an object sees 1 exactly when the player stood on it last frame.
void CObjectManager::UpdateWorldList(const CObjectBase* player) {
    for (size_t i = 0; i < objects.size(); ++i) {
        CObjectBase* object = objects[i];
        object->Update();
        object->ridden = 0;
        if (player && Distance(player->position, object->position) <= kNearPlayerDistance) {
            object->OnNearPlayer();
        }
    }
}

// A dead screen object was still drawn in the frame it died; it goes here without another update.
void CObjectManager::UpdateScreenList() {
    size_t i = 0;
    while (i < screenObjects.size()) {
        CObjectBase* object = screenObjects[i];
        if (object->dead == 1) {
            ForgetScreenObject(object);
            screenObjects.erase(screenObjects.begin() + static_cast<std::ptrdiff_t>(i));
            DestroyObject(object, collision_.get());
        } else {
            object->Update();
            ++i;
        }
    }
}

// Indexed loops: an object that spawns another while drawing must not invalidate the walk.
void CObjectManager::Draw(SceneContext* context) {
    CDirectX* directX = context ? context->directX : nullptr;
    // What a screen object hides wholly (the black screen at the end of a fade) reaches no picture:
    // on a software rasteriser the world behind it costs as much as one that shows. It is still
    // drawn, onto a device that keeps the states and drops the pictures, since objects work things
    // out while they draw (the dust's spin, the hand fan's pose, where the shadows lie).
    std::optional<size_t> cover;  // the last screen object that hides all drawn before it
    for (size_t i = 0; i < screenObjects.size(); ++i)
        if (screenObjects[i]->HidesTheFrame()) cover = i;
    {
        std::optional<CDirectX::DiscardDraws> hidden;
        if (cover && directX && directX->device) hidden.emplace(directX);
        IRenderDevice* device = directX ? directX->device : nullptr;
        if (device) device->SetRenderState(D3DRS_LIGHTING, 1);
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->Draw(context);
        if (device) device->SetRenderState(D3DRS_LIGHTING, 0);
        for (size_t i = 0; i < cover.value_or(0) && i < screenObjects.size(); ++i) screenObjects[i]->Draw(context);
    }
    for (size_t i = cover.value_or(0); i < screenObjects.size(); ++i) screenObjects[i]->Draw(context);
}

void CObjectManager::Release() {
    DestroyWhere(&objects, collision_.get(), [](const CObjectBase*) { return true; });
    DestroyWhere(&screenObjects, collision_.get(), [](const CObjectBase*) { return true; });
    firstScreen_.clear();
}

void CObjectManager::ClearRoom() {
    DestroyWhere(&objects, collision_.get(), [](const CObjectBase* o) {
        return !IsOneOf(o->kind, {Kind::Player, Kind::PlayerFan, Kind::FieldManager});
    });
    DestroyWhere(&screenObjects, collision_.get(), [this](const CObjectBase* o) {
        const bool goes = !IsOneOf(o->kind, {Kind::BlackScreen, Kind::UpperBar, Kind::LowerBar});
        if (goes) ForgetScreenObject(o);
        return goes;
    });
}

std::vector<CObjectBase*> CObjectManager::FindCheckPoints() const {
    return Select(objects, [](const CObjectBase* o) { return o->kind == Kind::CheckPoint; });
}

std::vector<CObjectBase*> CObjectManager::FindByName(const std::string& name) const {
    return Select(objects, [&name](const CObjectBase* o) { return o->ondriveName == name; });
}

std::vector<CObjectBase*> CObjectManager::FindWithEvent() const {
    return Select(objects, [](const CObjectBase* o) { return o->eventName != "none"; });
}

void CObjectManager::RebuildHitList() {
    if (!collision_) return;
    collision_->ClearCandidates();
    for (CObjectBase* object : objects) {
        if (object->hitCheck != 1 || !object->hitMesh) continue;
        object->hitMesh->CreateNormal();  // the push-out reads them; made once per mesh
        collision_->AddCandidate(object);
    }
}

CObjectBase* CObjectManager::GetPlayer() const { return FirstOfKind(Kind::Player); }
CObjectBase* CObjectManager::GetRoom() const { return FirstOfKind(Kind::FieldManager); }

CObjectBase* CObjectManager::FirstOfKind(int kind) const {
    for (CObjectBase* object : objects) {
        if (object->kind == kind) return object;
    }
    return nullptr;
}

void CObjectManager::ResetForTests() {
    Release();
    collision_.reset();
}
