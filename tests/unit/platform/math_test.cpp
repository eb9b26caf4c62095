// Vector, matrix and quaternion helpers against values worked out by hand: which way each
// rotation turns, the order yaw/pitch/roll compose in, the camera and projection matrices,
// inverses, slerp, and the quaternion and matrix forms agreeing with each other.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/d3dx_math.h"

namespace {

constexpr float kTol = 1e-5f;
// The sine and cosine of 45 degrees, about 0.7071.
const float kHalfSqrt2 = std::sqrt(0.5f);

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const std::string& what,
                float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const std::string& what,
                float tol = kTol) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual(r, c), expected(r, c), tol) << what << " at " << r << c;
    }
}

// Treats p as a position with w = 1, so translation counts and the result is divided by the
// transformed w. The by-value copy serves as both input and output of the call.
D3DXVECTOR3 Point(const D3DXMATRIX& m, D3DXVECTOR3 p) {
    D3DXVec3TransformCoord(&p, &p, &m);
    return p;
}

// Treats d as having w = 0: only the upper 3 x 3 part acts, and there is no division.
D3DXVECTOR3 Direction(const D3DXMATRIX& m, D3DXVECTOR3 d) {
    D3DXVec3TransformNormal(&d, &d, &m);
    return d;
}

D3DXMATRIX FromQuaternion(const D3DXQUATERNION& q) {
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

// Takes degrees in the order yaw (about y), pitch (about x), roll (about z); the turns themselves
// apply in the opposite order, roll first.
D3DXMATRIX YawPitchRoll(float yawDeg, float pitchDeg, float rollDeg) {
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, yawDeg * kDegToRad, pitchDeg * kDegToRad, rollDeg * kDegToRad);
    return m;
}

D3DXQUATERNION QuaternionYawPitchRoll(float yawDeg, float pitchDeg, float rollDeg) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, yawDeg * kDegToRad, pitchDeg * kDegToRad, rollDeg * kDegToRad);
    return q;
}

// The axis need not have unit length: callers pass (3, 0, 0) and (1, 1, 1) and expect a plain
// rotation.
D3DXQUATERNION AxisAngle(D3DXVECTOR3 axis, float degrees) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, degrees * kDegToRad);
    return q;
}

TEST(MathMatrix, ConstructorIsRowMajorAndEqualityComparesEveryElement) {
    const D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // Column-major filling would swap these two, giving 5 at (0, 1) and 2 at (1, 0).
    EXPECT_EQ(m(0, 1), 2);
    EXPECT_EQ(m(1, 0), 5);
    EXPECT_EQ(m(3, 0), 13);
    EXPECT_EQ(m(3, 3), 16);
    EXPECT_TRUE(m == m);
    // Changes one element at a time, so an equality that skipped one of the sixteen would be
    // caught. Adding 0.5 is exact in float at these sizes.
    for (int i = 0; i < 16; ++i) {
        D3DXMATRIX other = m;
        other.m[i / 4][i % 4] += 0.5f;
        EXPECT_FALSE(m == other) << "element " << i;
    }
}

// Points are row vectors, p * t * r, which is why the left factor of a product acts first.
TEST(MathMatrix, ProductAppliesTheLeftMatrixFirst) {
    D3DXMATRIX t, r, viaFunction;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixRotationY(&r, 90 * kDegToRad);
    // Move out along x, then turn: the point swings round to -z.
    ExpectNear(Point(t * r, {0, 0, 0}), {0, 0, -1}, "translate then rotate");
    ExpectNear(Point(r * t, {0, 0, 0}), {1, 0, 0}, "rotate then translate");
    D3DXMatrixMultiply(&viaFunction, &t, &r);
    EXPECT_TRUE(viaFunction == t * r);
    D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), b;
    D3DXMatrixTranspose(&b, &a);
    // Each entry is the dot product of two rows of a: 1 + 4 + 9 + 16 = 30, then 5 + 12 + 21 + 32 =
    // 70. Whole numbers this small are exact in float, so == can be used.
    const D3DXMATRIX expected(30, 70, 110, 150, 70, 174, 278, 382, 110, 278, 446, 614, 150, 382, 614, 846);
    EXPECT_TRUE(a * b == expected);
    // In place, the product must not read elements it has already overwritten. Order matters too:
    // b * a would start with 1 + 25 + 81 + 169 = 276.
    a *= b;
    EXPECT_TRUE(a == expected);
}

// Each rotation, as a matrix and as a quaternion, turns the unit vectors the left-handed way.
TEST(MathRotation, UnitVectorsTurnAsHandWorked) {
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Passes the axis on unscaled, so the lengths 2 and sqrt(3) in the table check that the
    // function normalises it.
    const auto axisMatrix = [](D3DXVECTOR3 axis, float deg) {
        D3DXMATRIX m;
        D3DXMatrixRotationAxis(&m, &axis, deg * kDegToRad);
        return m;
    };
    const auto fixed = [](D3DXMATRIX* (*make)(D3DXMATRIX*, float), float deg) {
        D3DXMATRIX m;
        make(&m, deg * kDegToRad);
        return m;
    };
    struct Case {
        const char* name;
        D3DXMATRIX m;
        D3DXVECTOR3 in, out;
    };
    // A turn of 120 degrees about (1, 1, 1) cycles the axes, x to y to z to x, which gives
    // whole-number answers for an oblique axis. In the 45 degree case z ends halfway between z and
    // x.
    const Case cases[] = {
        {"X 90: y to z", fixed(D3DXMatrixRotationX, 90), y, z},
        {"X 90: z to -y", fixed(D3DXMatrixRotationX, 90), z, -y},
        {"Y 90: x to -z", fixed(D3DXMatrixRotationY, 90), x, -z},
        {"Y 90: z to x", fixed(D3DXMatrixRotationY, 90), z, x},
        {"Y -90: z to -x", fixed(D3DXMatrixRotationY, -90), z, -x},
        {"Z 90: x to y", fixed(D3DXMatrixRotationZ, 90), x, y},
        {"Z 90: y to -x", fixed(D3DXMatrixRotationZ, 90), y, -x},
        {"Y 45: z", fixed(D3DXMatrixRotationY, 45), z, {kHalfSqrt2, 0, kHalfSqrt2}},
        {"axis (0,0,2) 90: x to y", axisMatrix({0, 0, 2}, 90), x, y},
        {"axis (1,1,1) 120: x to y", axisMatrix({1, 1, 1}, 120), x, y},
        {"axis (1,1,1) 120: y to z", axisMatrix({1, 1, 1}, 120), y, z},
        {"axis (1,1,1) 120: z to x", axisMatrix({1, 1, 1}, 120), z, x},
        {"quaternion y 90: z to x", FromQuaternion(AxisAngle({0, 1, 0}, 90)), z, x},
        {"quaternion x 90: y to z", FromQuaternion(AxisAngle({3, 0, 0}, 90)), y, z},
        {"quaternion (1,1,1) 120: x to y", FromQuaternion(AxisAngle({1, 1, 1}, 120)), x, y},
    };
    for (const Case& c : cases) ExpectNear(Point(c.m, c.in), c.out, c.name);
}

// Roll about z first, then pitch about x, then yaw about y; the game's forward +z turns to +x at yaw 90.
TEST(MathRotation, YawPitchRollAppliesRollThenPitchThenYaw) {
    struct Case {
        float yaw, pitch, roll;
        D3DXVECTOR3 in, out;
    };
    // Worked one turn at a time: in the last case roll about z leaves z alone, pitch takes it to
    // -y, and yaw about y leaves that alone.
    const Case cases[] = {
        {90, 0, 0, {0, 0, 1}, {1, 0, 0}},
        {0, 90, 0, {0, 0, 1}, {0, -1, 0}},
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},
        {90, 90, 0, {0, 1, 0}, {1, 0, 0}},   // pitch first would leave it at +z
        {0, 90, 90, {1, 0, 0}, {0, 0, 1}},   // roll first would leave it at +y
        {90, 0, 90, {1, 0, 0}, {0, 1, 0}},   // roll first; yaw first would give -z
        {90, 90, 90, {1, 0, 0}, {1, 0, 0}},  // x -> y -> z -> x
        {90, 90, 90, {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        const std::string name = "ypr " + std::to_string(c.yaw) + " " + std::to_string(c.pitch) + " " +
                                 std::to_string(c.roll);
        ExpectNear(Point(YawPitchRoll(c.yaw, c.pitch, c.roll), c.in), c.out, name + " matrix");
        ExpectNear(Point(FromQuaternion(QuaternionYawPitchRoll(c.yaw, c.pitch, c.roll)), c.in), c.out,
                   name + " quaternion");
    }
}

TEST(MathCamera, LookAtPutsTheEyeAtTheOriginFacingPlusZ) {
    struct Case {
        const char* name;
        D3DXVECTOR3 eye, at, up, world, view;
    };
    // Distance from the eye (0, 5, -5) to the origin: sqrt(25 + 25), about 7.071.
    const float d = std::sqrt(50.0f);
    // View space has x right, y up and z forward. From (10, 0, 0) forward is -x, so right, up x
    // forward, is +z. In the tilted case the point is one unit above the eye; with forward (0, -1,
    // 1) / sqrt(2) it lies 0.7071 up and 0.7071 behind. An up vector of length 7 must not stretch
    // y.
    const Case cases[] = {
        {"behind origin: eye", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {0, 0, -5}, {0, 0, 0}},
        {"behind origin: target", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 5}},
        {"behind origin: right", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 0, 5}},
        {"from +x: target", {10, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 10}},
        {"from +x: +z is to the right", {10, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 10}},
        {"from +x: up stays up", {10, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 3, 10}},
        {"from above behind: target", {0, 5, -5}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, d}},
        {"from above behind: world up tilts", {0, 5, -5}, {0, 0, 0}, {0, 1, 0}, {0, 6, -5},
         {0, kHalfSqrt2, -kHalfSqrt2}},
        {"long up vector", {0, 0, -5}, {0, 0, 0}, {0, 7, 0}, {0, 1, 0}, {0, 1, 5}},
    };
    for (const Case& c : cases) {
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &c.eye, &c.at, &c.up);
        ExpectNear(Point(view, c.world), c.view, c.name);
    }
}

TEST(MathCamera, PerspectiveMapsNearAndFarToDepthZeroAndOne) {
    D3DXMATRIX proj;
    // With a 90 degree vertical angle y is scaled by cot 45 = 1, and aspect 2 halves x, so (2, 1)
    // at z = 1 lands on the corner (1, 1).
    D3DXMatrixPerspectiveFovLH(&proj, 90 * kDegToRad, 2.0f, 1.0f, 100.0f);
    // This 1 copies view z into w, which makes the later divide a divide by depth.
    EXPECT_NEAR(proj(2, 3), 1.0f, kTol);
    EXPECT_NEAR(proj(3, 3), 0.0f, kTol);
    struct Case {
        D3DXVECTOR3 view, clip;
    };
    // Depth is 100/99 * (1 - 1/z), which is not linear: 0 at z = 1, already 0.909 at z = 10, and 1
    // at z = 100.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}},
        {{0, 0, 100}, {0, 0, 1}},
        {{2, 1, 1}, {1, 1, 0}},             // top right corner of the near plane, aspect 2
        {{-200, -100, 100}, {-1, -1, 1}},   // bottom left of the far plane
        {{2, 1, 10}, {0.1f, 0.1f, (100.0f / 99.0f) * 0.9f}},
    };
    for (const Case& c : cases) ExpectNear(Point(proj, c.view), c.clip, "perspective");

    D3DXMATRIX narrow;
    D3DXMatrixPerspectiveFovLH(&narrow, 60 * kDegToRad, 1.0f, 0.5f, 10.0f);
    // The angle is the full vertical one, so the y scale is cot 30, about 1.732. The next element
    // is -near * far / (far - near) = -5 / 9.5.
    EXPECT_NEAR(narrow(1, 1), 1.0f / std::tan(30 * kDegToRad), kTol);
    EXPECT_NEAR(narrow(3, 2), -0.5f * 10.0f / 9.5f, kTol);
}

TEST(MathCamera, OrthoOffCenterMapsTheScreenRectangleToClipSpace) {
    D3DXMATRIX ortho;
    // Passing bottom 480 and top 0 flips y, so pixel rows counted downwards start at +1. Depth
    // from 0 to 1 passes unchanged.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 640, 480, 0, 0, 1);
    ExpectNear(Point(ortho, {0, 0, 0}), {-1, 1, 0}, "top left");
    ExpectNear(Point(ortho, {640, 480, 1}), {1, -1, 1}, "bottom right");
    ExpectNear(Point(ortho, {320, 240, 0.5f}), {0, 0, 0.5f}, "centre");
}

TEST(MathMatrix, InverseUndoesTheMatrixAndReportsTheDeterminant) {
    D3DXMATRIX t, s, r, projection;
    D3DXMatrixTranslation(&t, 1, -2, 3);
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -1.1f, 2.0f);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 4.0f / 3.0f, 0.1f, 500.0f);
    struct Case {
        const char* name;
        D3DXMATRIX m;
        float determinant;
    };
    // A determinant of 0 in this table means the value is not compared: both such matrices are
    // invertible, the general one with determinant 53. Rotation and translation have determinant
    // 1, so the product keeps the scaling's 2 * 3 * 4 = 24.
    const Case cases[] = {
        {"translation", t, 1},
        {"scaling", s, 24},
        {"rotation", r, 1},
        {"scale rotate translate", s * r * t, 24},
        {"general", D3DXMATRIX(2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 1, 1, 0, 0, 2), 0},
        {"projection", projection, 0},
    };
    // Relies on the default constructor producing the identity matrix.
    D3DXMATRIX identity;
    for (const Case& c : cases) {
        D3DXMATRIX inverse;
        float det = 0;
        // Success is signalled by returning the output pointer; on null the test stops before
        // using an unfilled inverse.
        ASSERT_EQ(D3DXMatrixInverse(&inverse, &det, &c.m), &inverse) << c.name;
        ExpectNear(inverse * c.m, identity, std::string(c.name) + " inverse * m", 1e-4f);
        ExpectNear(c.m * inverse, identity, std::string(c.name) + " m * inverse", 1e-4f);
        if (c.determinant != 0) EXPECT_NEAR(det, c.determinant, 1e-4f) << c.name;
    }
    D3DXMATRIX inverse;
    ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &t), nullptr);
    D3DXMATRIX back;
    D3DXMatrixTranslation(&back, -1, 2, -3);
    ExpectNear(inverse, back, "inverse translation");
}

TEST(MathMatrix, SingularInverseReturnsNullAndLeavesTheOutputAlone) {
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    const D3DXMATRIX singular[] = {
        flat,
        D3DXMATRIX(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1),  // row 2 = 2 * row 1
        D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
        D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0),  // no w
    };
    for (const D3DXMATRIX& m : singular) {
        // Filled with sevens so that a write by the failing call shows up in the exact comparison
        // below.
        D3DXMATRIX out(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
        const D3DXMATRIX before = out;
        float det = 42;
        EXPECT_EQ(D3DXMatrixInverse(&out, &det, &m), nullptr);
        EXPECT_TRUE(out == before);
    }
}

TEST(MathVector, TransformCoordMovesAndDividesTransformNormalOnlyTurns) {
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixTranslation(&t, 1, 2, 3);
    // Scale first, then move: (1, 0, 0) becomes (2, 0, 0) and then (3, 2, 3).
    const D3DXMATRIX m = s * t;
    ExpectNear(Point(m, {1, 0, 0}), {3, 2, 3}, "point is scaled and moved");
    ExpectNear(Direction(m, {1, 0, 0}), {2, 0, 0}, "direction is scaled, not moved, not renormalised");

    // A projective matrix: the point is divided by w, the direction is not.
    const D3DXMATRIX p(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);
    ExpectNear(Point(p, {4, 6, 2}), {2, 3, 1}, "divided by w = z");
    ExpectNear(Direction(p, {4, 6, 2}), {4, 6, 2}, "no division");
    D3DXVECTOR4 h;
    const D3DXVECTOR3 v(4, 6, 2);
    // This form keeps w instead of dividing by it, giving (4, 6, 2, 2).
    D3DXVec3Transform(&h, &v, &p);
    EXPECT_FLOAT_EQ(h.w, 2);
    EXPECT_FLOAT_EQ(h.x, 4);
}

TEST(MathVector, BasicsHandleZeroAndAliasedOutputs) {
    D3DXVECTOR3 zero, out(5, 5, 5);
    // A zero vector has no direction: the result must be zero, not the NaN of 0 / 0. The fives in
    // out show that it is written.
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out, D3DXVECTOR3(0, 0, 0));
    D3DXVECTOR3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 5);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&v), 25);
    D3DXVec3Normalize(&v, &v);
    ExpectNear(v, {0.6f, 0, 0.8f}, "normalised in place");

    D3DXVECTOR3 a(1, 0, 0), b(0, 1, 0);
    // Storing a.x = 0 too early would turn z = 1 * 1 - 0 * 0 into 0, so the function has to read
    // its inputs before it writes.
    D3DXVec3Cross(&a, &a, &b);  // out aliases the first input
    EXPECT_EQ(a, D3DXVECTOR3(0, 0, 1));
    D3DXVECTOR3 c(0, 0, 1), d(1, 0, 0);
    D3DXVec3Cross(&d, &c, &d);  // out aliases the second input
    EXPECT_EQ(d, D3DXVECTOR3(0, 1, 0));
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&c, &d), 0);

    D3DXVECTOR3 from(0, 10, -2), to(4, 20, 2), mid;
    D3DXVec3Lerp(&mid, &from, &to, 0.25f);
    ExpectNear(mid, {1, 12.5f, -1}, "lerp");
}

// Quaternions are compared by the rotation they stand for: q and -q are the same one.
void ExpectSameRotation(const D3DXQUATERNION& a, const D3DXQUATERNION& b, const std::string& what) {
    // Matrix elements depend on products of two components, so flipping all four signs changes
    // nothing.
    ExpectNear(FromQuaternion(a), FromQuaternion(b), what, 1e-4f);
    EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w, 1.0f, 1e-4f) << what << " unit length";
}

TEST(MathQuaternion, SlerpHitsTheEndsAndTakesTheShorterArc) {
    const D3DXVECTOR3 up(0, 1, 0);
    const D3DXQUATERNION identity;
    const D3DXQUATERNION y90 = AxisAngle(up, 90);
    // Its dot product with the identity is -0.7071, so slerp has to flip one end or it would
    // travel the long way round.
    const D3DXQUATERNION y90Negated(-y90.x, -y90.y, -y90.z, -y90.w);
    struct Case {
        const char* name;
        D3DXQUATERNION a, b;
        float t, expectedDegreesAboutY;
    };
    // At 270 degrees w is cos 135, also negative, so the turn counts as -90 and its middle is -45.
    // For nearly equal inputs the sine that the slerp formula divides by is close to zero.
    const Case cases[] = {
        {"start", identity, y90, 0, 0},
        {"end", identity, y90, 1, 90},
        {"midpoint", identity, y90, 0.5f, 45},
        {"quarter", identity, y90, 0.25f, 22.5f},
        {"negated end, midpoint", identity, y90Negated, 0.5f, 45},
        {"270 is the long way round to -90", identity, AxisAngle(up, 270), 0.5f, -45},
        {"across zero", AxisAngle(up, -30), AxisAngle(up, 30), 0.5f, 0},
        {"nearly equal", AxisAngle(up, 10), AxisAngle(up, 10.02f), 0.5f, 10.01f},
    };
    for (const Case& c : cases) {
        D3DXQUATERNION out;
        D3DXQuaternionSlerp(&out, &c.a, &c.b, c.t);
        ExpectSameRotation(out, AxisAngle(up, c.expectedDegreesAboutY), c.name);
    }
    // The endpoints come back as the inputs themselves, not just the same rotation.
    D3DXQUATERNION end;
    // Comparing y and w themselves catches a flipped sign, which ExpectSameRotation would let
    // pass.
    D3DXQuaternionSlerp(&end, &identity, &y90, 1);
    EXPECT_NEAR(end.y, y90.y, kTol);
    EXPECT_NEAR(end.w, y90.w, kTol);
}

// In a half turn w is 0, so a conversion that divides by w breaks down and has to start from x, y
// or z instead.
TEST(MathQuaternion, MatrixAndQuaternionFormsAgree) {
    // 180-degree turns take each branch of the matrix-to-quaternion conversion.
    const D3DXVECTOR3 angles[] = {{0, 0, 0},     {30, 0, 0},    {0, -45, 0},  {0, 0, 60},  {10, 20, 30},
                                  {180, 0, 0},   {0, 180, 0},   {0, 0, 180},  {179, 1, 0}, {-120, 75, 200},
                                  {90, 180, 45}, {250, -80, 10}};
    // The vector's x, y and z carry yaw, pitch and roll, so {180, 0, 0} is a half turn about the y
    // axis.
    for (const D3DXVECTOR3& a : angles) {
        const std::string name = "ypr " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
                                 std::to_string(a.z);
        const D3DXMATRIX m = YawPitchRoll(a.x, a.y, a.z);
        const D3DXQUATERNION q = QuaternionYawPitchRoll(a.x, a.y, a.z);
        ExpectNear(FromQuaternion(q), m, name + ": quaternion to matrix", 1e-4f);
        D3DXQUATERNION back;
        // The result may be -q, which is why the comparison goes through matrices.
        D3DXQuaternionRotationMatrix(&back, &m);
        ExpectSameRotation(back, q, name + ": matrix to quaternion");
    }
}

TEST(MathQuaternion, MultiplyComposesInMatrixOrderAndNormalizeHandlesZero) {
    const D3DXQUATERNION a = AxisAngle({1, 0, 0}, 90), b = AxisAngle({0, 1, 0}, 90);
    D3DXQUATERNION ab;
    // The first operand acts first, the reverse of the usual Hamilton product. Swapped, y would
    // stay put under b and then go to +z, not +x.
    D3DXQuaternionMultiply(&ab, &a, &b);
    ExpectNear(FromQuaternion(ab), FromQuaternion(a) * FromQuaternion(b), "a then b", 1e-5f);
    ExpectNear(Point(FromQuaternion(ab), {0, 1, 0}), {1, 0, 0}, "y -> z -> x");

    D3DXQUATERNION n;
    const D3DXQUATERNION scaled(0, 0, 3, 4);
    D3DXQuaternionNormalize(&n, &scaled);
    EXPECT_FLOAT_EQ(n.z, 0.6f);
    EXPECT_FLOAT_EQ(n.w, 0.8f);
    const D3DXQUATERNION zero(0, 0, 0, 0);
    D3DXQuaternionNormalize(&n, &zero);
    // For the zero quaternion the test asks for no particular value, just that w is not NaN.
    EXPECT_FALSE(std::isnan(n.w));
    D3DXQuaternionIdentity(&n);
    EXPECT_EQ(n.w, 1);
    EXPECT_EQ(n.x, 0);
}

}  // namespace
