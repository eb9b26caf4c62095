#include "event/object_handle.h"

#include <algorithm>
#include <vector>

#include "object/object_manager.h"

namespace {

// The handles that point at something; a few dozen at most (one scenario's events per object
// with a scenario), so a plain list does. Never destroyed: the event manager lets go of its
// handles at process exit, after function-local statics made later than it are gone.
std::vector<CObjectHandle*>& Registry() {
    static auto* handles = new std::vector<CObjectHandle*>;
    return *handles;
}

void Unlist(CObjectHandle* handle) {
    std::vector<CObjectHandle*>& handles = Registry();
    auto it = std::find(handles.begin(), handles.end(), handle);
    if (it == handles.end()) return;
    *it = handles.back();
    handles.pop_back();
}

}  // namespace

CObjectHandle& CObjectHandle::operator=(const CObjectHandle& other) {
    if (this != &other) Set(other.object_);
    return *this;
}

void CObjectHandle::Set(CObjectBase* object) {
    if (object_) Unlist(this);
    object_ = object;
    if (!object_) return;
    CObjectManager::SetDeleteListener(&CObjectHandle::ObjectDeleted);
    Registry().push_back(this);
}

void CObjectHandle::ObjectDeleted(CObjectBase* object) {
    std::vector<CObjectHandle*>& handles = Registry();
    size_t kept = 0;
    for (CObjectHandle* handle : handles) {
        if (handle->object_ == object) {
            handle->object_ = nullptr;
        } else {
            handles[kept++] = handle;
        }
    }
    handles.resize(kept);
}

int CObjectHandle::LiveCount() { return static_cast<int>(Registry().size()); }
