/*
 * Moves both key-pose pairs by one shared t and keeps only their translations for the view, with
 * up fixed to the y axis.
 */
#include "event/event_camera.h"

namespace {

D3DXVECTOR3 Position(const D3DXMATRIX& m) { return D3DXVECTOR3(m.m[3][0], m.m[3][1], m.m[3][2]); }

}  // namespace

void CEventCamera::Update() {
    if (finished) return;
    t += step;
    if (t > 1.0f) finished = true;
    eyeNow = InterpolateRigid(eyeFrom, eyeTo, t);
    atNow = InterpolateRigid(atFrom, atTo, t);
    eye = Position(eyeNow);
    at = Position(atNow);
    up = D3DXVECTOR3(0, 1, 0);
}
