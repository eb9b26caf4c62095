#include "event/event_camera.h"

namespace {

// The rotation of `from` turned towards that of `to` by t, moved to the point t of the way
// between their positions; t may run a little past 1 on the last step.
D3DXMATRIX Between(const D3DXMATRIX& from, const D3DXMATRIX& to, float t) {
    D3DXQUATERNION a, b, q;
    D3DXQuaternionRotationMatrix(&a, &from);
    D3DXQuaternionRotationMatrix(&b, &to);
    D3DXQuaternionSlerp(&q, &a, &b, t);
    D3DXMATRIX out;
    D3DXMatrixRotationQuaternion(&out, &q);
    for (int i = 0; i < 3; ++i) out.m[3][i] = from.m[3][i] + (to.m[3][i] - from.m[3][i]) * t;
    return out;
}

D3DXVECTOR3 Position(const D3DXMATRIX& m) { return D3DXVECTOR3(m.m[3][0], m.m[3][1], m.m[3][2]); }

}  // namespace

void CEventCamera::Update() {
    if (finished == 1) return;
    t += step;
    if (t > 1.0f) finished = 1;
    eyeNow = Between(eyeFrom, eyeTo, t);
    atNow = Between(atFrom, atTo, t);
    eye = Position(eyeNow);
    at = Position(atNow);
    up = D3DXVECTOR3(0, 1, 0);
}
