// CObjectHandle: a reference to an object of the object manager that turns null when the
// manager deletes the object. Scenarios and events keep what they drive (their owner, the
// overlays, the player) in these, because they outlive it: a fade-in deletes its overlay, a room
// change deletes the scenario's own check point, a release deletes everything.
//
// The handles that point at one object are chained together, and the chains are found by the
// object in one registry; the object manager's delete listener (installed by the first handle
// made) clears the chain of each object it deletes. Pointing a handle elsewhere, dropping it and
// deleting an object cost the same however many handles and objects there are: a room of
// thousands of check points deletes hundreds of thousands of depth marks in one room change
// while tens of thousands of handles are live. Main thread only, like the objects themselves.
#pragma once

class CObjectBase;

class CObjectHandle {
public:
    CObjectHandle() = default;
    explicit CObjectHandle(CObjectBase* object) { Set(object); }
    CObjectHandle(const CObjectHandle& other) { Set(other.object_); }
    CObjectHandle& operator=(const CObjectHandle& other);
    ~CObjectHandle() { Set(nullptr); }

    // The object, or null when there was none or it has been deleted since.
    CObjectBase* Get() const { return object_; }
    template <typename T>
    T* As() const { return dynamic_cast<T*>(object_); }
    explicit operator bool() const { return object_ != nullptr; }

    void Set(CObjectBase* object);

    // How many handles point at something (for the tests of the registry).
    static int LiveCount();

private:
    static void ObjectDeleted(CObjectBase* object);
    void Link();
    void Unlink();

    CObjectBase* object_ = nullptr;
    // The other handles of the same object; both null while object_ is null.
    CObjectHandle* previous_ = nullptr;
    CObjectHandle* next_ = nullptr;
};
