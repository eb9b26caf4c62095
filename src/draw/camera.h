// Cameras: the game scene draws the world through exactly one active camera. CCameraBase holds
// what every camera works out once a frame (eye, point looked at, up, heading and elevation) and
// the lens the game scene builds its projection from; the game scene writes `view` and
// `projection` back each frame. The player camera (kind 0) and the event camera (kind 1) derive
// from it and live elsewhere.
//
// CCameraManager owns every camera added to it and knows the active one. The game scene fills it
// on entry and empties it on release; events switch the active camera by kind; the sound manager
// orients the listener by the active camera's GetOrientation.
#pragma once

#include <memory>
#include <vector>

#include "platform/d3dx_math.h"

class CObjectManager;
class CPlayerCamera;

class CCameraBase {
public:
    CCameraBase() { CCameraBase::Reset(); }
    virtual ~CCameraBase() = default;
    CCameraBase(const CCameraBase&) = delete;
    CCameraBase& operator=(const CCameraBase&) = delete;

    virtual void Update() {}
    // Puts back the lens and the look-at defaults; every constructor starts from it.
    virtual void Reset();
    virtual void Attach(CObjectManager*) {}
    virtual void DrawDebug() {}

    // Rotation about X by pitch, then about Y by yaw: turns the camera's local +Z into its view direction.
    D3DXMATRIX GetOrientation() const;

    int kind = 0;  // 0 player camera, 1 event camera
    D3DXVECTOR3 eye;
    D3DXVECTOR3 at;
    D3DXVECTOR3 up;
    float yaw = 0;  // degrees, 0 looks along +Z; never wrapped
    float pitch = 0;  // degrees, positive puts the eye above the point looked at
    D3DXMATRIX view;
    D3DXMATRIX projection;
    float fovDeg = 0;
    float aspect = 0;
    float nearZ = 0;
    float farZ = 0;
};

class CCameraManager {
public:
    static CCameraManager* Instance();
    ~CCameraManager() { ReleaseAll(); }

    // Takes ownership. A camera already held, or null, is ignored.
    void Add(CCameraBase* camera);
    // The first camera of that kind in the order they were added, or null.
    CCameraBase* Find(int kind) const;
    // Makes the first camera of that kind active; with none of that kind the active one stays.
    void SetActive(int kind);
    // Destroys every camera; no camera is active afterwards.
    void ReleaseAll();
    size_t Count() const { return cameras_.size(); }

    CCameraBase* active = nullptr;

private:
    CCameraManager() = default;

    std::vector<std::unique_ptr<CCameraBase>> cameras_;
};
