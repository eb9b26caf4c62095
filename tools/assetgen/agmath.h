// Small vector and matrix helpers for the asset generator, with the game's conventions: row
// vectors, left-handed coordinates, A * B applies A first, angles in degrees at the call.
// Owned by tools/assetgen; used by the mesh builder, the models, the room kit and the
// software renderer. Header-only so that tests which include the writers need no extra link.
#pragma once

#include <cmath>

namespace ag {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = 0.017453292f;  // the game's degree factor

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
};

inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& a) {
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalize(const Vec3& a) {
    float l = Length(a);
    return l > 1e-12f ? a / l : Vec3{0, 0, 0};
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    float Det3() const {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }
};

inline Mat4 Translation(float x, float y, float z) {
    Mat4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}
inline Mat4 Translation(const Vec3& v) {
    return Translation(v.x, v.y, v.z);
}
inline Mat4 Scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}
inline Mat4 Scaling(float s) {
    return Scaling(s, s, s);
}
inline Mat4 RotX(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    Mat4 r;
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}
inline Mat4 RotY(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    Mat4 r;
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}
inline Mat4 RotZ(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    Mat4 r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}
// The yaw-pitch-roll rotation of the game: roll about z first, then pitch about x, then yaw.
inline Mat4 YawPitchRoll(float yawDeg, float pitchDeg, float rollDeg) {
    return RotZ(rollDeg) * RotX(pitchDeg) * RotY(yawDeg);
}

inline Vec3 TransformPoint(const Vec3& v, const Mat4& a) {
    return {v.x * a.m[0][0] + v.y * a.m[1][0] + v.z * a.m[2][0] + a.m[3][0],
            v.x * a.m[0][1] + v.y * a.m[1][1] + v.z * a.m[2][1] + a.m[3][1],
            v.x * a.m[0][2] + v.y * a.m[1][2] + v.z * a.m[2][2] + a.m[3][2]};
}
inline Vec3 TransformDir(const Vec3& v, const Mat4& a) {
    return {v.x * a.m[0][0] + v.y * a.m[1][0] + v.z * a.m[2][0],
            v.x * a.m[0][1] + v.y * a.m[1][1] + v.z * a.m[2][1],
            v.x * a.m[0][2] + v.y * a.m[1][2] + v.z * a.m[2][2]};
}

// Normals go through the inverse transpose of the upper 3x3 part.
inline Mat4 NormalMatrix(const Mat4& a) {
    float d = a.Det3();
    Mat4 r;
    if (std::fabs(d) < 1e-20f) return r;
    float inv = 1.0f / d;
    // Cofactor matrix of the 3x3 part is the inverse transpose times the determinant.
    r.m[0][0] = (a.m[1][1] * a.m[2][2] - a.m[1][2] * a.m[2][1]) * inv;
    r.m[0][1] = (a.m[1][2] * a.m[2][0] - a.m[1][0] * a.m[2][2]) * inv;
    r.m[0][2] = (a.m[1][0] * a.m[2][1] - a.m[1][1] * a.m[2][0]) * inv;
    r.m[1][0] = (a.m[0][2] * a.m[2][1] - a.m[0][1] * a.m[2][2]) * inv;
    r.m[1][1] = (a.m[0][0] * a.m[2][2] - a.m[0][2] * a.m[2][0]) * inv;
    r.m[1][2] = (a.m[0][1] * a.m[2][0] - a.m[0][0] * a.m[2][1]) * inv;
    r.m[2][0] = (a.m[0][1] * a.m[1][2] - a.m[0][2] * a.m[1][1]) * inv;
    r.m[2][1] = (a.m[0][2] * a.m[1][0] - a.m[0][0] * a.m[1][2]) * inv;
    r.m[2][2] = (a.m[0][0] * a.m[1][1] - a.m[0][1] * a.m[1][0]) * inv;
    return r;
}

// A frame whose y axis runs from a to b (used for limbs and struts between two points).
inline Mat4 FrameAlong(const Vec3& a, const Vec3& b) {
    Vec3 y = Normalize(b - a);
    Vec3 helper = std::fabs(y.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 x = Normalize(Cross(helper, y));
    Vec3 z = Cross(x, y);
    Mat4 r;
    r.m[0][0] = x.x;
    r.m[0][1] = x.y;
    r.m[0][2] = x.z;
    r.m[1][0] = y.x;
    r.m[1][1] = y.y;
    r.m[1][2] = y.z;
    r.m[2][0] = z.x;
    r.m[2][1] = z.y;
    r.m[2][2] = z.z;
    r.m[3][0] = a.x;
    r.m[3][1] = a.y;
    r.m[3][2] = a.z;
    return r;
}

}  // namespace ag
