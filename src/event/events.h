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
#include "event/object_handle.h"
#include "platform/d3dx_math.h"

class CBlackBar;
class CBlackScreen;
class CEventCamera;
class CPlayer;
struct SceneContext;

class CEventCameraWork : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override { done = 0; }
    void Update() override;

    CEventCamera* eventCamera = nullptr;  // found by Bind; looked up again by Update, which trusts the camera manager
    CObjectHandle target;
    D3DXVECTOR3 eyeFrom, eyeTo, atFrom, atTo;
    static constexpr float kDistance = 6.0f;
    static constexpr float kStep = 0.05f;
};

// The two fades share their fields; they differ in direction.
class CEventFade : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    CBlackScreen* Screen() const;

    CObjectHandle screen;
    int alpha = 0;
    int step = 5;
    int maximum = 255;
    int minimum = 0;
};

class CEventFadeIn : public CEventFade {
public:
    void Bind(uintptr_t context) override;
    void Reset() override;
    void Update() override;
};

class CEventFadeOut : public CEventFade {
public:
    void Bind(uintptr_t context) override;
    void Reset() override;
    void Update() override;
};

// The two bar events share their fields and their Bind; they differ in the values and the direction.
class CEventBar : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override;

protected:
    CEventBar(float upperFromY, float upperToY, float lowerFromY, float lowerToY);
    void PlaceUpper() const;
    void PlaceLower() const;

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
    CEventFadeInBar() : CEventBar(-20.0f, 20.0f, 500.0f, 460.0f) {}
    void Reset() override;  // also places the bars out of sight
    void Update() override;
};

class CEventFadeOutBar : public CEventBar {
public:
    CEventFadeOutBar() : CEventBar(20.0f, -20.0f, 460.0f, 500.0f) {}
    void Update() override;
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
    void Reset() override { done = 0; }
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
    void Reset() override { done = 0; }
    void Update() override;

    int nextLoom = 0;
};

class CEventPointCheckStart : public CEventBase {
public:
    void Bind(uintptr_t context) override;
    void Reset() override { done = 0; }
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
