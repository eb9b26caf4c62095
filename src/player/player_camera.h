// CPlayerCamera: the camera of ordinary play (camera kind 0). Once a frame it orbits behind the
// player at `distance`, steered by the mouse (unless the fan is up), Q, E and Shift, drifts out to
// maxDistance while the player walks and back to minDistance while it stands, turns after a player
// walking sideways, and moves in front of any wall between the player and the eye, though never
// closer to the player than a body's reach beyond the near plane, lowering the point it looks at
// as it comes in so the character stays framed.
//
// Owned by CCameraManager; made and attached by the game scene, which calls Update on the active
// camera after every object has updated and builds the view from eye, at and up. The player writes
// playerMoving and playerForward at the end of its own update; the player's steering and the fan's
// wind read `yaw`.
#pragma once

#include "draw/camera.h"
#include "platform/d3dx_math.h"

class CDirectX;
class CObjectManager;
class CPlayer;

class CPlayerCamera : public CCameraBase {
public:
    CPlayerCamera() { CPlayerCamera::Reset(); }

    void Update() override;
    // The lens defaults of every camera, and no target, heading 0, distance 0.
    void Reset() override;
    // Follows the first world object of kind 0 (null when it is not a CPlayer), from behind it.
    void Attach(CObjectManager* objects) override;

    // Shortens the orbit to the nearest view mesh between the player and `position`, when that
    // is no farther than minDistance, but never to less than NearestEyeDistance.
    void PullIn();
    // The nearest a pull-in brings the eye to the player's centre.
    float NearestEyeDistance() const;
    // How far above the player's centre the camera looks: 1.5 on its usual orbit, lowered in
    // proportion when the orbit is pulled in closer than minDistance.
    float LookAtHeight() const;

    float maxDistance = 6.0f;
    float minDistance = 5.0f;
    float distance = 0;
    D3DXVECTOR3 position;  // the eye as worked out this frame
    CPlayer* target = nullptr;  // not owned
    D3DXMATRIX yawMatrix;  // rotation about Y by yaw
    bool playerMoving = false;
    bool playerForward = false;
    CDirectX* device = nullptr;  // kept for whoever draws through the camera; unused here
    // The player's setting: moving the mouse up turns the camera down instead of up.
    static inline bool invertPitch = false;

private:
    // Returns whether the mouse moved far enough on both axes this frame to count as a swing.
    bool SteerByMouse();
    void Follow(bool swinging);
    void TurnTowardHeading();
    void SteerByKeys();
    void Orbit();
};
