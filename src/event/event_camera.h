// CEventCamera: the camera scripted scenes look through (camera kind 1). A camera work event gives
// it key poses for the eye and the point looked at, makes it the active camera, and it then moves
// between them; afterwards it holds the end pose until the next camera work.
//
// One instance, made by the game scene on its first entry and owned by CCameraManager. The game
// scene calls Update on it while it is active; the camera work event (events.h) sets its poses.
#pragma once

#include "draw/camera.h"
#include "platform/d3dx_math.h"

class CEventCamera : public CCameraBase {
public:
    CEventCamera() { kind = 1; }

    // One step of the move: t grows by step, the eye and the point looked at go that far between
    // their key poses (rotations by quaternion slerp); once t has passed 1 the camera holds still.
    void Update() override;

    // Key poses: rotation in the upper 3x3, position in the translation row.
    D3DXMATRIX eyeFrom, eyeTo;
    D3DXMATRIX eyeNow;
    D3DXMATRIX atFrom, atTo;
    D3DXMATRIX atNow;
    float t = 0;
    float step = 0;  // added to t each update; 0 holds the camera still
    bool finished = false;  // set once t has passed 1
};
