// CEventBase: one command of a scenario file, a small state machine. The scenario parser makes
// it, binds it (it looks up what it will drive) and resets it while the file is read; the
// scenario then updates it once a frame from its start frame until it sets `done`, and deletes
// it with itself. An event is never restarted.
//
// The kinds live in events.h. What an event drives it keeps in handles (object/object_handle.h):
// when the thing is gone the event's update does nothing.
#pragma once

#include <cstdint>
#include <string>

class CEventBase {
public:
    CEventBase() = default;
    virtual ~CEventBase() = default;
    CEventBase(const CEventBase&) = delete;
    CEventBase& operator=(const CEventBase&) = delete;

    // The context is never read; the parser passes 0.
    virtual void Bind(uintptr_t context) { (void)context; }
    virtual void Reset() {}
    virtual void Update() {}
    virtual void Receive(uintptr_t) {}

    int kind = 0;
    std::string name;
    bool done = false;
    int startFrame = 0;
};

// Event kind numbers, as a scenario's events carry them in `kind`.
namespace EventKind {
constexpr int ChangeField = 0, FadeInBar = 1, FadeOutBar = 2, FadeIn = 3, FadeOut = 4, CameraWork = 5,
              PointCheckStart = 7, PlayerWalk = 8, PlayerLock = 9, GameEnd = 10;
}
