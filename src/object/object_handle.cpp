#include "object/object_handle.h"

#include <unordered_map>

#include "object/object_manager.h"

namespace {

// For every object some handle points at, the first handle of its chain; and how many handles
// are chained in all. Never destroyed: the event manager lets go of its handles at process exit,
// after function-local statics made later than it are gone.
struct Registry {
    std::unordered_map<const CObjectBase*, CObjectHandle*> first;
    int live = 0;
};

Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

}  // namespace

CObjectHandle& CObjectHandle::operator=(const CObjectHandle& other) {
    if (this != &other) Set(other.object_);
    return *this;
}

void CObjectHandle::Set(CObjectBase* object) {
    if (object_) Unlink();
    object_ = object;
    if (!object_) return;
    CObjectManager::SetDeleteListener(&CObjectHandle::ObjectDeleted);
    Link();
}

// At the front of its object's chain.
void CObjectHandle::Link() {
    Registry& registry = TheRegistry();
    auto [it, made] = registry.first.try_emplace(object_, this);
    previous_ = nullptr;
    next_ = nullptr;
    if (!made) {
        next_ = it->second;
        next_->previous_ = this;
        it->second = this;
    }
    ++registry.live;
}

void CObjectHandle::Unlink() {
    Registry& registry = TheRegistry();
    if (previous_) {
        previous_->next_ = next_;
    } else if (next_) {
        registry.first[object_] = next_;
    } else {
        registry.first.erase(object_);
    }
    if (next_) next_->previous_ = previous_;
    previous_ = nullptr;
    next_ = nullptr;
    --registry.live;
}

void CObjectHandle::ObjectDeleted(CObjectBase* object) {
    Registry& registry = TheRegistry();
    auto it = registry.first.find(object);
    if (it == registry.first.end()) return;
    CObjectHandle* handle = it->second;
    registry.first.erase(it);
    while (handle) {
        CObjectHandle* next = handle->next_;
        handle->object_ = nullptr;
        handle->previous_ = nullptr;
        handle->next_ = nullptr;
        --registry.live;
        handle = next;
    }
}

int CObjectHandle::LiveCount() { return TheRegistry().live; }
