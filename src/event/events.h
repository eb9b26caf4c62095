// The ten event kinds of scenario files (see event_base.h for their life):
//   camera,       CEventCameraWork       swings the event camera to look at the scenario's owner
//   inbar, outbar CEventFadeInBar/-Out   slide the letter-box bars in or out, 2 pixels a frame
//   fadein,       CEventFadeIn           clears the fade overlay from black, then deletes it
//   fadeout,      CEventFadeOut          blackens the fade overlay
//   playermove,   CEventPlayerWalk       walks the player 60 frames along a yaw
//   playerlock,   CEventPlayerLock       takes control from the player (or gives it back)
//   change,       CEventChangeField      replaces the room by the check point's next room
//   changecheck,  CEventPointCheckStart  arms the new room's check points, reloads the scenarios
//   totitle,      CEventGameEnd          shows the closing picture, then returns to the title
// Screen and camera kinds are in events_screen.cpp, the others in events_player.cpp.
#pragma once

#include "event/event_base.h"
#include "object/object_handle.h"
#include "platform/d3dx_math.h"

class CBlackBar;
class CBlackScreen;
class CEventCamera;
class CPlayer;
struct SceneContext;

class CEventCameraWork : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override { done = false; }
    void Update() override;

    CEventCamera* eventCamera = nullptr;  // found by Bind; looked up again by Update, which trusts the camera manager
    CObjectHandle target;
    D3DXVECTOR3 eyeFrom, eyeTo, atFrom, atTo;
    static constexpr float kDistance = 6.0f;
    static constexpr float kStep = 0.05f;
};

// Which way a fade or the letter-box bars go: in clears the overlay and brings the bars into
// sight, out blackens the overlay and takes the bars away.
enum class EventDirection { In, Out };

// One body for both fades. Coming in starts black and ends by deleting the overlay; going out
// starts clear and stays black.
class CEventFade : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override;
    void Update() override;
    CBlackScreen* Screen() const;

    CObjectHandle screen;
    int alpha = 0;
    int step = 5;
    int maximum = 255;
    int minimum = 0;

protected:
    explicit CEventFade(EventDirection direction) : direction(direction) {}
    int StartAlpha() const { return direction == EventDirection::In ? maximum : minimum; }

    EventDirection direction;
};

class CEventFadeIn : public CEventFade {
public:
    CEventFadeIn() : CEventFade(EventDirection::In) {}
};

class CEventFadeOut : public CEventFade {
public:
    CEventFadeOut() : CEventFade(EventDirection::Out) {}
};

// One body for both bar events; the direction gives where the bars start and stop. Bringing the
// bars in also places them out of sight when reset; taking them away leaves them where they are.
class CEventBar : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override;
    void Update() override;

protected:
    explicit CEventBar(EventDirection direction);
    void PlaceUpper() const;
    void PlaceLower() const;

    EventDirection direction;

public:
    CObjectHandle upperBar;
    CObjectHandle lowerBar;
    float upperY = 0;
    float lowerY = 0;
    float upperFrom, upperTo, lowerFrom, lowerTo;
    float barX = 320.0f;
    float speed = 2.0f;
};

class CEventFadeInBar : public CEventBar {
public:
    CEventFadeInBar() : CEventBar(EventDirection::In) {}
};

class CEventFadeOutBar : public CEventBar {
public:
    CEventFadeOutBar() : CEventBar(EventDirection::Out) {}
};

class CEventPlayerWalk : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override;
    void Update() override;

    CObjectHandle player;
    int count = 0;
    D3DXVECTOR3 velocity;
    float angle = 0;
    int duration = 60;
    float speed = 0.05f;
};

class CEventPlayerLock : public CEventBase {
public:
    static constexpr int kDuration = 220;
    void Bind(uintptr_t context) override;
    void Reset() override { done = false; }
    void Update() override;

    CObjectHandle player;
    int lockValue = 0;
    int count = 0;
};

// The room to change to is taken from the owning check point while the line is read: the check
// point itself is deleted by the change.
class CEventChangeField : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override { done = false; }
    void Update() override;

    int nextLoom = 0;
};

class CEventPointCheckStart : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override { done = false; }
    void Update() override;
};

class CEventGameEnd : public CEventBase {
public:
    static constexpr int kPictureAt = 120;
    static constexpr int kLimit = 300;
    void Update() override;

    SceneContext* sceneContext = nullptr;
    int count = 0;
    int limit = kLimit;  // the title follows on the first update after this many
};

// The first world object of kind 0 when it is a CPlayer, else null.
CPlayer* FindEventPlayer();
