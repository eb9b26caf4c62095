// Vector, matrix and quaternion helpers with D3DX conventions: row vectors (p' = p * M),
// left-handed axes, translation in row 3, rotations positive clockwise when looking down
// the axis towards the origin. Products are single precision except the inverse, which
// works in double so that near-identity world matrices invert without visible drift.
#include "platform/d3dx_math.h"

#include <cmath>

#include "platform/ray_mesh.h"

D3DXMATRIX::D3DXMATRIX(float _11, float _12, float _13, float _14, float _21, float _22, float _23,
                       float _24, float _31, float _32, float _33, float _34, float _41, float _42,
                       float _43, float _44)
    : m{{_11, _12, _13, _14}, {_21, _22, _23, _24}, {_31, _32, _33, _34}, {_41, _42, _43, _44}} {}

// With row vectors, a * b applies a first and b second. The sum goes into a local, so assigning
// the result back to either operand is fine.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& o) const {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
        }
    }
    return r;
}

// Exact comparison without tolerance: matrices that differ by rounding are unequal, and one
// holding a NaN is not even equal to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& o) const {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (m[i][j] != o.m[i][j]) return false;
        }
    }
    return true;
}

// --- vectors -------------------------------------------------------------------------------

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }

float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    // Computed into a temporary: callers pass out == a or out == b.
    const D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    *out = r;
    return out;
}

// A zero-length vector gives the default vector instead of a division by zero, so callers must not
// count on a unit result. The length is taken before the write, which lets out and v be the same
// vector.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    const float length = D3DXVec3Length(v);
    *out = length > 0 ? *v / length : D3DXVECTOR3();
    return out;
}

// s is not clamped, so values outside 0 to 1 extrapolate. For a component going from 2 to 6, s =
// 0.25 gives 2 + 4 * 0.25 = 3.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
    *out = *a + (*b - *a) * s;
    return out;
}

// Treats v as a point with w = 1, which is why row 3, the translation, is added in full. The
// result keeps its own w, undivided.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const float x = v->x, y = v->y, z = v->z;
    const D3DXVECTOR4 r(x * m->m[0][0] + y * m->m[1][0] + z * m->m[2][0] + m->m[3][0],
                        x * m->m[0][1] + y * m->m[1][1] + z * m->m[2][1] + m->m[3][1],
                        x * m->m[0][2] + y * m->m[1][2] + z * m->m[2][2] + m->m[3][2],
                        x * m->m[0][3] + y * m->m[1][3] + z * m->m[2][3] + m->m[3][3]);
    *out = r;
    return out;
}

// Dividing by w completes a perspective projection; for a matrix made of scale, rotation and
// translation w is 1 and the division changes nothing. The matrix must not bring the point to w =
// 0.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 h;
    D3DXVec3Transform(&h, v, m);
    *out = D3DXVECTOR3(h.x / h.w, h.y / h.w, h.z / h.w);
    return out;
}

// Leaves out row 3, so a direction is turned and scaled but never moved. The result is not
// normalised: the collision rays rely on that to keep their distances in world units. The inputs
// are copied first because callers pass the same vector as out and v.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const float x = v->x, y = v->y, z = v->z;
    *out = D3DXVECTOR3(x * m->m[0][0] + y * m->m[1][0] + z * m->m[2][0],
                       x * m->m[0][1] + y * m->m[1][1] + z * m->m[2][1],
                       x * m->m[0][2] + y * m->m[1][2] + z * m->m[2][2]);
    return out;
}

// --- matrices ------------------------------------------------------------------------------

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX();
    return out;
}

// The product is complete before it is stored, so out may be a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    *out = *a * *b;
    return out;
}

namespace {

// Determinant of the 3x3 minor left after striking out row r and column c.
double Minor(const double a[4][4], int r, int c) {
    // Lists the three surviving indices in ascending order: for r = 1, rows becomes 0, 2, 3.
    int rows[3], cols[3];
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i != r) rows[k++] = i;
    }
    for (int j = 0, k = 0; j < 4; ++j) {
        if (j != c) cols[k++] = j;
    }
    auto at = [&](int i, int j) { return a[rows[i]][cols[j]]; };
    // Expands the 3x3 determinant along its first row, with signs plus, minus, plus.
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

}  // namespace

// Inverts by cofactors divided by the determinant. On failure it returns null and leaves both out
// and determinant as they were, so callers must test the result before using the matrix; the
// collision code takes null as a miss. The determinant pointer may be null, and out may be m.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    double a[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) a[i][j] = m->m[i][j];
    }
    double cofactor[4][4];
    for (int i = 0; i < 4; ++i) {
        // The signs alternate like a chessboard, positive where i + j is even.
        for (int j = 0; j < 4; ++j) cofactor[i][j] = ((i + j) % 2 ? -1.0 : 1.0) * Minor(a, i, j);
    }
    double det = 0;
    // The cofactors of row 0 are already at hand, so the determinant costs only four more
    // products.
    for (int j = 0; j < 4; ++j) det += a[0][j] * cofactor[0][j];
    // Only an exact zero or a non-finite value is refused; a very small determinant still gives an
    // inverse, with large entries.
    if (det == 0 || !std::isfinite(det)) return nullptr;

    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        // The swapped indices transpose the cofactors, as the inverse requires. For a scaling by
        // (2, 1, 1) the determinant is 2 and cofactor[0][0] is 1, so r.m[0][0] is 0.5.
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(cofactor[j][i] / det);
    }
    if (determinant) *determinant = static_cast<float>(det);
    *out = r;
    return out;
}

// Goes through a local so that out may be m; swapping in place would overwrite entries still to be
// read.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) {
    *out = D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +y towards +z: at 90 degrees row 1 becomes (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +z towards +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0). The yaw of
// objects and of the player's rays rests on this sign.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +x towards +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// The axis may have any length except zero, since it is normalised first. With the axis (0, 1, 0)
// the entries reduce to those of D3DXMatrixRotationY.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float radians) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    const float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    *out = D3DXMATRIX(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0,
                      t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0,
                      t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0,
                      0, 0, 0, 1);
    return out;
}

// The arguments come as yaw, pitch, roll but act in the opposite order: roll about z, then pitch
// about x, then yaw about y. All three are radians.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    *out = rz * rx * ry;
    return out;
}

// Expects a unit quaternion; another length would add scale or shear to the result. A quarter turn
// about y, roughly (0, 0.707, 0, 0.707), puts 1 into row 2, column 0, so +z goes to +x as in
// D3DXMatrixRotationY.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                      2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                      2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                      0, 0, 0, 1);
    return out;
}

// Builds the inverse of the camera's placement: the axes stand in columns, and the dot products in
// row 3 bring the eye to the origin. With the eye at (0, 0, -5) looking at the origin, the origin
// lands at z = 5. The eye must differ from the target, and up must not be parallel to the view
// direction, or an axis collapses to zero.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    D3DXVECTOR3 zaxis, xaxis, yaxis;
    const D3DXVECTOR3 forward = *at - *eye;
    D3DXVec3Normalize(&zaxis, &forward);
    D3DXVec3Cross(&xaxis, up, &zaxis);
    // up need not be perpendicular to the view, so this cross product can be shorter than 1; the
    // next one joins two perpendicular unit vectors and needs no normalising.
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

// fovy is the full vertical angle in radians. The 1 in row 2 copies view depth into w, and after
// the division by w depth runs from 0 at zn to 1 at zf. With zn = 1 and zf = 101, q is 1.01, and a
// point at 101 gives (102.01 - 1.01) / 101 = 1.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovy / 2);
    const float xScale = yScale / aspect;
    const float q = zf / (zf - zn);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Maps l to r onto -1 to 1, b to t onto -1 to 1 and zn to zf onto 0 to 1. b may be larger than t
// for a y axis that points down: with l = 0, r = 800, b = 600, t = 0, the point (0, 0) lands at
// (-1, 1).
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf) {
    *out = D3DXMATRIX(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// --- quaternions ---------------------------------------------------------------------------

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
    *out = D3DXQUATERNION();
    return out;
}

// Stores half the angle, as rotation quaternions do: a turn of 90 degrees about y has y and w both
// about 0.707. The axis must not be zero, or the result is not a unit quaternion.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float radians) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    const float s = std::sin(radians / 2);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(radians / 2));
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch,
                                                   float roll) {
    // Same order as the matrix version: roll first, then pitch, then yaw.
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    D3DXQUATERNION qz, qx, qy, r;
    D3DXQuaternionRotationAxis(&qz, &zAxis, roll);
    D3DXQuaternionRotationAxis(&qx, &xAxis, pitch);
    D3DXQuaternionRotationAxis(&qy, &yAxis, yaw);
    // D3DXQuaternionMultiply applies its first argument first, so r is roll then pitch, and yaw is
    // added last.
    D3DXQuaternionMultiply(&r, &qz, &qx);
    D3DXQuaternionMultiply(out, &r, &qy);
    return out;
}

// Reads only the upper 3x3 part, which must be a pure rotation; scale would distort the result,
// while translation is ignored.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
    // Pick the largest of w, x, y, z to divide by, so the result stays accurate near 180 degrees.
    const auto& a = m->m;
    const float trace = a[0][0] + a[1][1] + a[2][2];
    D3DXQUATERNION q;
    if (trace > 0) {
        // For a rotation the trace is 4w² - 1, so s is 4 times w. The identity has trace 3, which
        // gives s = 4 and w = 1.
        const float s = 2 * std::sqrt(trace + 1);
        q = {(a[1][2] - a[2][1]) / s, (a[2][0] - a[0][2]) / s, (a[0][1] - a[1][0]) / s, s / 4};
    } else if (a[0][0] >= a[1][1] && a[0][0] >= a[2][2]) {
        // Here the root holds 4x², so s is 4 times x. A half turn about x has the diagonal 1, -1,
        // -1: the trace is -1, s is 4, x is 1 and w is 0. The two branches below do the same for y
        // and z.
        const float s = 2 * std::sqrt(1 + a[0][0] - a[1][1] - a[2][2]);
        q = {s / 4, (a[0][1] + a[1][0]) / s, (a[2][0] + a[0][2]) / s, (a[1][2] - a[2][1]) / s};
    } else if (a[1][1] >= a[2][2]) {
        const float s = 2 * std::sqrt(1 + a[1][1] - a[0][0] - a[2][2]);
        q = {(a[0][1] + a[1][0]) / s, s / 4, (a[1][2] + a[2][1]) / s, (a[2][0] - a[0][2]) / s};
    } else {
        const float s = 2 * std::sqrt(1 + a[2][2] - a[0][0] - a[1][1]);
        q = {(a[2][0] + a[0][2]) / s, (a[1][2] + a[2][1]) / s, s / 4, (a[0][1] - a[1][0]) / s};
    }
    *out = q;
    return out;
}

// A zero quaternion stays zero and does not become the identity, so the result is a rotation only
// for nonzero input.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    *out = length > 0 ? D3DXQUATERNION(q->x / length, q->y / length, q->z / length, q->w / length)
                      : D3DXQUATERNION(0, 0, 0, 0);
    return out;
}

// Both inputs are copied before the write, so out may be a or b. A quarter turn about y multiplied
// by itself gives y = 0.5 + 0.5 = 1 and w = 0.5 - 0.5 = 0, a half turn.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                       const D3DXQUATERNION* b) {
    // The rotation of a followed by that of b, like a matrix product a * b: the Hamilton product b a.
    const D3DXQUATERNION p = *b, q = *a;
    *out = D3DXQUATERNION(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                          p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                          p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
                          p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
    return out;
}

// Expects unit quaternions and does not normalise the result. Halfway from the identity to a
// quarter turn about y, theta is 45 degrees and both weights are about 0.541, so y is about 0.383,
// the sine of 22.5 degrees: a turn of 45 degrees.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                    const D3DXQUATERNION* b, float t) {
    float cosine = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    // q and -q are the same rotation: flip b when that makes the arc shorter.
    const float sign = cosine < 0 ? -1.0f : 1.0f;
    cosine *= sign;
    float wa = 1 - t, wb = t;
    // Nearly equal rotations: sin(theta) is too small to divide by, and a straight blend is exact enough.
    if (1 - cosine > 1e-5f) {
        // The test above also keeps a cosine that rounding has pushed over 1 away from acos, which
        // would return NaN. It sends rotations less than about half a degree apart to the straight
        // blend.
        const float theta = std::acos(cosine);
        const float sine = std::sin(theta);
        wa = std::sin((1 - t) * theta) / sine;
        wb = std::sin(t * theta) / sine;
    }
    // Puts the sign into the weight of b, which has the effect of negating b without changing the
    // caller's quaternion.
    wb *= sign;
    *out = D3DXQUATERNION(wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z,
                          wa * a->w + wb * b->w);
    return out;
}

// --- intersection --------------------------------------------------------------------------

bool D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, float* u, float* v,
                      float* dist) {
    RayHit hit;
    // A miss returns before the outputs are touched, so u, v and dist keep their old values. Each
    // of them may be null when the caller does not need it.
    if (!IntersectTriangle(*p0, *p1, *p2, *rayPos, *rayDir, &hit)) return false;
    if (u) *u = hit.u;
    if (v) *v = hit.v;
    if (dist) *dist = hit.distance;
    return true;
}

// Takes degrees, as object rotations are stored, while the D3DX functions take radians.
D3DXMATRIX RotationYDegrees(float degrees) {
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, degrees * kDegToRad);
    return m;
}

D3DXMATRIX TranslationMatrix(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// Keeps the length and the y component of v: at 90 degrees (0, 0, 1) becomes (1, 0, 0). The
// collision code turns its rays and its push directions with it, so both follow the same yaw.
D3DXVECTOR3 TurnedByYaw(const D3DXVECTOR3& v, float degrees) {
    const D3DXMATRIX turn = RotationYDegrees(degrees);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &turn);
    return out;
}

// Blends the rotation along the shorter arc and the position along a straight line. Both matrices
// must be rotation plus translation only; a blend of the raw entries would shrink the axes between
// two orientations.
D3DXMATRIX InterpolateRigid(const D3DXMATRIX& from, const D3DXMATRIX& to, float t) {
    D3DXQUATERNION a, b, turn;
    D3DXQuaternionRotationMatrix(&a, &from);
    D3DXQuaternionRotationMatrix(&b, &to);
    D3DXQuaternionSlerp(&turn, &a, &b, t);
    D3DXMATRIX out;
    D3DXMatrixRotationQuaternion(&out, &turn);
    // Must follow D3DXMatrixRotationQuaternion, which writes the whole matrix and leaves the
    // translation at zero.
    for (int axis = 0; axis < 3; ++axis) out.m[3][axis] = from.m[3][axis] + (to.m[3][axis] - from.m[3][axis]) * t;
    out.m[3][3] = 1;
    return out;
}
