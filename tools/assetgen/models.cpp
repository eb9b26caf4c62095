// The game's object meshes: the moth character's nine parts, the hand fan, the room
// furniture and gimmicks with their collision shapes, and the check point marker.
// Sizes are set by how the game places each mesh (noted at each builder).

#include "optimise.h"

#include <cmath>
#include <string>

#include "assetgen.h"

namespace ag {
namespace {

// --- palette ------------------------------------------------------------------------------
// Emissive shares are high on purpose: the only light comes from above and there is no
// ambient term, so anything facing sideways lives on its emissive part.
Material Fur() {
    return Mat("MothFur", {0.80f, 0.80f, 0.85f}, 0.50f, "texture/Model/Moth/Fur.png");
}
Material FurShade() {
    return Mat("MothFurShade", {0.58f, 0.58f, 0.66f}, 0.48f, "texture/Model/Moth/Fur.png");
}
Material Collar() {
    return Mat("MothCollar", {0.95f, 0.95f, 0.97f}, 0.60f, "texture/Model/Moth/Fur.png");
}
Material EyeMat() {
    Material m = Mat("MothEye", {0.10f, 0.10f, 0.16f}, 0.35f);
    m.power = 20;
    m.specular = {0.6f, 0.6f, 0.7f};
    return m;
}
Material Shine() {
    return Mat("Shine", {1, 1, 1}, 1.0f);
}
Material Blush() {
    return Mat("Blush", {0.98f, 0.62f, 0.70f}, 0.60f);
}
Material Feeler() {
    return Mat("Feeler", {0.42f, 0.40f, 0.48f}, 0.45f);
}
Material WingMat() {
    return Mat("MothWing", {0.86f, 0.87f, 0.93f}, 0.55f, "texture/Model/Moth/Wing.png");
}
Material WingSpot() {
    return Mat("WingSpot", {0.36f, 0.38f, 0.55f}, 0.50f);
}
Material ShoeMat() {
    return Mat("Shoe", {0.32f, 0.34f, 0.46f}, 0.45f);
}
Material SoleMat() {
    return Mat("Sole", {0.20f, 0.20f, 0.26f}, 0.45f);
}

constexpr int kSeg = 16;  // segments around for round parts

// A joint of the game's skeleton (content/shared_data.h) as a vector.
Vec3 Joint(const JointOffset& j) {
    return {j.x, j.y, j.z};
}

// --- the moth character -------------------------------------------------------------------
// Each part is modelled around the origin its motion matrices rotate it about: the head at
// the neck, the arms at the shoulder, the hands at the palm, the waist at the hip joint and
// the shoes at the sole. In the standing pose the neck is 0.38 above the centre, the hip
// 0.24 below and the soles 0.69 to 0.70 below; the head tops out about 0.58 above.

Mesh Head() {
    MeshBuilder b;
    b.UseMaterial(Fur());
    b.Ellipsoid({0, 0.03f, 0}, {0.21f, 0.185f, 0.195f}, 20, 14, "head");
    b.Limb({0, -0.1f, 0}, {0, 0.0f, 0}, 0.075f, 0.08f, 12, "neck");  // all but hidden in the head
    b.UseMaterial(EyeMat());
    for (float s : {-1.0f, 1.0f}) {
        b.Ellipsoid({s * 0.085f, 0.035f, 0.15f}, {0.062f, 0.078f, 0.05f}, 14, 10, "eye");
    }
    b.UseMaterial(Shine());
    for (float s : {-1.0f, 1.0f})
        b.Ellipsoid({s * 0.07f, 0.068f, 0.193f}, {0.017f, 0.02f, 0.012f}, 8, 6, "shine");
    b.UseMaterial(Blush());
    for (float s : {-1.0f, 1.0f})
        b.Ellipsoid({s * 0.145f, -0.045f, 0.135f}, {0.036f, 0.022f, 0.02f}, 10, 6, "cheek");
    // Feathery antennae: a bent stalk and a long leaf at its end.
    b.UseMaterial(Feeler());
    for (float s : {-1.0f, 1.0f}) {
        Vec3 root{s * 0.06f, 0.19f, 0.05f}, knee{s * 0.11f, 0.29f, 0.06f}, tip{s * 0.2f, 0.36f, 0.0f};
        b.Limb(root, knee, 0.012f, 0.011f, 8, "feeler");
        b.Limb(knee, tip, 0.011f, 0.009f, 8, "feeler");
        Mat4 saved = b.Transform();
        Mat4 leaf = FrameAlong(knee, tip);
        b.SetTransform(leaf * saved);
        b.Ellipsoid({0, Length(tip - knee) * 0.55f, 0}, {0.045f, 0.075f, 0.012f}, 10, 8, "feather");
        b.SetTransform(saved);
    }
    return b.Build();
}

Mesh Body() {
    MeshBuilder b;
    b.UseMaterial(Fur());
    b.Ellipsoid({0, 0.06f, 0}, {0.17f, 0.2f, 0.15f}, 18, 12, "torso");
    b.UseMaterial(Collar());
    b.Ellipsoid({0, 0.22f, 0}, {0.2f, 0.075f, 0.18f}, 18, 8, "collar");
    // Two pairs of wings on the back; thin ellipsoids so both sides are solid.
    for (float s : {-1.0f, 1.0f}) {
        b.UseMaterial(WingMat());
        b.SetTransform(RotZ(s * 28) * Translation(s * 0.2f, 0.16f, -0.17f));
        b.Ellipsoid({0, 0, 0}, {0.24f, 0.15f, 0.016f}, 16, 8, "forewing");
        b.UseMaterial(WingSpot());
        b.Ellipsoid({s * 0.06f, 0.02f, -0.012f}, {0.05f, 0.04f, 0.01f}, 10, 6, "spot");
        b.UseMaterial(WingMat());
        b.SetTransform(RotZ(-s * 22) * Translation(s * 0.14f, -0.04f, -0.15f));
        b.Ellipsoid({0, 0, 0}, {0.15f, 0.1f, 0.014f}, 14, 8, "hindwing");
        b.SetTransform(Mat4{});
    }
    return b.Build();
}

// The right arm runs from the shoulder towards the hand's resting joint; the left one mirrors it.
Mesh Arm(bool left) {
    MeshBuilder b;
    if (left) b.SetTransform(Scaling(-1, 1, 1));
    b.UseMaterial(Fur());
    const Vec3 hand = Joint(Skeleton::kRightHand);
    b.Limb({0, 0, 0}, hand * 0.85f, 0.048f, 0.038f, 12, "arm");
    b.UseMaterial(Collar());
    b.Ellipsoid({0.01f, 0, 0}, {0.07f, 0.065f, 0.065f}, 12, 8, "shoulder");
    return b.Build();
}

Mesh Hand(bool left) {
    MeshBuilder b;
    if (left) b.SetTransform(Scaling(-1, 1, 1));
    b.UseMaterial(Collar());
    b.Ellipsoid({0, 0, 0}, {0.062f, 0.068f, 0.058f}, 12, 10, "mitten");
    b.Ellipsoid({-0.03f, 0.02f, 0.045f}, {0.022f, 0.024f, 0.022f}, 8, 6, "thumb");
    return b.Build();
}

Mesh Waist() {
    MeshBuilder b;
    b.UseMaterial(FurShade());
    b.Ellipsoid({0, -0.03f, 0}, {0.165f, 0.13f, 0.145f}, 18, 12, "abdomen");
    b.UseMaterial(Fur());
    b.Torus(0.14f, 0.022f, 18, 8, "stripe");
    b.SetTransform(Translation(0, -0.08f, 0));
    b.Torus(0.12f, 0.02f, 18, 8, "stripe");
    b.SetTransform(Mat4{});
    b.UseMaterial(Collar());
    b.Ellipsoid({0, -0.02f, -0.14f}, {0.05f, 0.05f, 0.04f}, 10, 6, "tuft");
    return b.Build();
}

// Sole at y -0.01, toe towards +z, the leg rising to the hip 0.45 above.
Mesh Shoe(bool left) {
    MeshBuilder b;
    if (left) b.SetTransform(Scaling(-1, 1, 1));
    b.UseMaterial(FurShade());
    b.Limb({0, 0.06f, 0}, {-0.025f, 0.41f, 0}, 0.045f, 0.05f, 12, "leg");
    b.UseMaterial(ShoeMat());
    b.Ellipsoid({0, 0.055f, 0.035f}, {0.085f, 0.065f, 0.12f}, 16, 10, "boot");
    b.UseMaterial(SoleMat());
    b.Box({-0.07f, -0.01f, -0.07f}, {0.07f, 0.012f, 0.13f}, 0, "sole");
    return b.Build();
}

// --- the hand fan ---------------------------------------------------------------------------
// Drawn at scale 0.3 and held 0.333 down its handle (local y -0.333); it blows along +y.
Material FanBody() {
    return Mat("FanBody", {0.55f, 0.82f, 0.78f}, 0.50f);
}
Material FanTrim() {
    return Mat("FanTrim", {0.95f, 0.92f, 0.80f}, 0.55f);
}
Material FanBlade() {
    return Mat("FanBlade", {0.88f, 0.94f, 1.0f}, 0.60f);
}

Mesh HandFanMotor() {
    MeshBuilder b;
    b.UseMaterial(FanBody());
    b.Lathe({{0, -0.14f}, {0.1f, -0.12f}, {0.14f, -0.06f}, {0.15f, 0.04f}, {0.12f, 0.1f}, {0, 0.11f}}, kSeg,
            false, "housing");
    b.Limb({0, -0.1f, 0}, {0, -0.62f, 0}, 0.085f, 0.095f, 12, "handle");
    b.UseMaterial(FanTrim());
    b.SetTransform(Translation(0, 0.16f, 0));
    b.Torus(0.52f, 0.028f, 32, 8, "guard");
    b.SetTransform(Mat4{});
    for (int k = 0; k < 4; ++k) {
        float a = (45.0f + 90.0f * k) * kDeg;
        Vec3 d{std::cos(a), 0, std::sin(a)};
        b.Limb(d * 0.12f + Vec3{0, 0.02f, 0}, d * 0.5f + Vec3{0, 0.16f, 0}, 0.018f, 0.016f, 6, "strut");
    }
    b.Ellipsoid({0.0f, -0.45f, 0.09f}, {0.035f, 0.05f, 0.025f}, 8, 6, "switch");
    return b.Build();
}

Mesh HandFanBlades() {
    MeshBuilder b;
    b.UseMaterial(FanTrim());
    b.Lathe({{0.075f, 0.1f}, {0.075f, 0.15f}, {0.04f, 0.19f}, {0, 0.2f}}, 12, true, "hub");
    b.UseMaterial(FanBlade());
    for (int k = 0; k < 4; ++k) {
        b.SetTransform(RotX(22) * Translation(0.27f, 0.135f, 0) * RotY(90.0f * k));
        b.Ellipsoid({0, 0, 0}, {0.2f, 0.012f, 0.1f}, 12, 6, "blade");
    }
    return b.Build();
}

// --- the room's furniture and machinery -----------------------------------------------------
Material Rust() {
    return Mat("Rust", {0.66f, 0.40f, 0.24f}, 0.42f, "texture/Model/Rust.png");
}
Material Iron() {
    return Mat("Iron", {0.42f, 0.44f, 0.48f}, 0.42f, "texture/Model/Metal.png");
}
Material Brass() {
    Material m = Mat("Brass", {0.85f, 0.68f, 0.32f}, 0.40f, "texture/Model/Metal.png");
    m.power = 12;
    m.specular = {0.5f, 0.45f, 0.3f};
    return m;
}
Material Wood() {
    return Mat("Wood", {0.62f, 0.42f, 0.25f}, 0.42f, "texture/Model/Wood.png");
}

// A big hardcover book lying flat, 0.7 thick (stacks step 0.7), origin at the bottom centre.
Mesh Book() {
    MeshBuilder b;
    b.UseMaterial(Mat("BookCover", {0.62f, 0.20f, 0.22f}, 0.42f, "texture/Model/Cover.png"));
    b.Box({-1.2f, 0.0f, -0.85f}, {1.2f, 0.07f, 0.85f}, 0, "cover");
    b.Box({-1.2f, 0.63f, -0.85f}, {1.2f, 0.7f, 0.85f}, 0, "cover");
    b.Box({-1.2f, 0.07f, -0.85f}, {-1.1f, 0.63f, 0.85f}, 0, "spine");
    b.UseMaterial(Mat("BookPages", {0.95f, 0.91f, 0.78f}, 0.55f, "texture/Model/Pages.png"));
    b.Box({-1.1f, 0.07f, -0.8f}, {1.15f, 0.63f, 0.8f}, 0, "pages");
    b.UseMaterial(Mat("BookGilt", {0.95f, 0.78f, 0.35f}, 0.55f));
    for (float x : {-0.9f, 0.9f})
        b.Box({-1.225f, 0.15f, x * 0.5f - 0.04f}, {-1.19f, 0.55f, x * 0.5f + 0.04f}, 0, "band");
    return b.Build();
}

// A round brass cage, radius 1.5 and 3.4 high, origin at the bottom centre.
Mesh Cage() {
    MeshBuilder b;
    b.UseMaterial(Wood());
    b.Lathe({{1.55f, 0}, {1.55f, 0.18f}, {1.45f, 0.24f}}, 24, true, "base");
    b.UseMaterial(Brass());
    const int kBars = 20;
    for (int i = 0; i < kBars; ++i) {
        float a = 2 * kPi * i / kBars;
        Vec3 d{std::cos(a), 0, std::sin(a)};
        b.Rod(d * 1.4f + Vec3{0, 0.2f, 0}, d * 1.4f + Vec3{0, 2.62f, 0}, 0.03f, 6, "bar");
        if (i % 2 == 0)
            b.Limb(d * 1.4f + Vec3{0, 2.6f, 0}, d * 0.7f + Vec3{0, 3.15f, 0}, 0.03f, 0.03f, 6, "dome");
        if (i % 2 == 0) b.Limb(d * 0.7f + Vec3{0, 3.15f, 0}, Vec3{0, 3.35f, 0}, 0.03f, 0.03f, 6, "dome");
    }
    for (float y : {0.3f, 1.4f, 2.6f}) {
        b.SetTransform(Translation(0, y, 0));
        b.Torus(1.4f, 0.045f, 40, 6, "ring");
    }
    b.SetTransform(RotX(90) * Translation(0, 3.5f, 0));
    b.Torus(0.15f, 0.03f, 16, 6, "handle");
    b.SetTransform(Mat4{});
    return b.Build();
}

Mesh CageHit() {
    MeshBuilder b;
    b.UseMaterial(Wood());
    b.Lathe({{1.55f, 0}, {1.55f, 2.65f}, {0.7f, 3.2f}, {0, 3.4f}}, 16, true, "cage");
    return b.Build();
}

// A dust pile 1.4 high with its origin at its middle: it sinks 0.007 for every 0.01 it
// flattens, which keeps its base on the floor when placed 0.7 above it.
Mesh Dust() {
    MeshBuilder b;
    Material m = Mat("Dust", {0.66f, 0.63f, 0.60f}, 0.50f, "texture/Model/Dust.png");
    b.UseMaterial(m);
    b.Lathe({{1.3f, -0.7f},
             {1.26f, -0.5f},
             {1.12f, -0.22f},
             {0.9f, 0.08f},
             {0.62f, 0.38f},
             {0.32f, 0.6f},
             {0, 0.7f}},
            20, true, "mound");
    static const float kLumps[][4] = {{0.8f, -0.35f, 0.5f, 0.32f},  {-0.7f, -0.4f, 0.6f, 0.3f},
                                      {0.1f, -0.3f, -0.95f, 0.33f}, {-0.45f, 0.15f, -0.4f, 0.3f},
                                      {0.45f, 0.1f, -0.3f, 0.28f},  {0.2f, 0.35f, 0.25f, 0.25f}};
    for (auto& l : kLumps) b.Ellipsoid({l[0], l[1], l[2]}, {l[3] * 1.2f, l[3], l[3] * 1.1f}, 12, 8, "lump");
    return b.Build();
}

Mesh DustHit() {
    MeshBuilder b;
    b.UseMaterial(Mat("Dust", {0.66f, 0.63f, 0.60f}, 0.5f));
    b.Lathe({{1.3f, -0.7f}, {1.12f, -0.22f}, {0.62f, 0.38f}, {0, 0.7f}}, 12, true, "mound");
    return b.Build();
}

// A wooden crate 1 wide and 0.6 high floating on the rotor that spins just under it (the
// rotor is the rusty fan, drawn at 0.8 and 0.15 down, so it reaches 0.2 below the crate).
Mesh FlyBox() {
    MeshBuilder b;
    b.UseMaterial(Mat("Crate", {0.78f, 0.6f, 0.38f}, 0.45f, "texture/Model/Crate.png"));
    b.Box({-0.48f, 0.02f, -0.48f}, {0.48f, 0.58f, 0.48f}, 0, "crate");
    b.UseMaterial(Iron());
    for (int i = 0; i < 4; ++i) {
        float x = (i & 1) ? 0.44f : -0.5f, z = (i & 2) ? 0.44f : -0.5f;
        b.Box({x, 0.0f, z}, {x + 0.06f, 0.6f, z + 0.06f}, 0, "post");
    }
    b.Cylinder(0.07f, 0.05f, -0.08f, 0.02f, 12, true, "mount");
    return b.Build();
}

Mesh FlyBoxHit() {
    MeshBuilder b;
    b.UseMaterial(Iron());
    b.Box({-0.5f, -0.08f, -0.5f}, {0.5f, 0.6f, 0.5f}, 0, "box");
    return b.Build();
}

// The rusty fan: blades turning about z, its front (the hub's dome) towards +z, radius 0.55.
Mesh RustFan() {
    MeshBuilder b;
    b.UseMaterial(Rust());
    b.SetTransform(RotX(-90));  // lathe's +y becomes -z: the dome ends up at the front (+z)
    b.Lathe({{0, -0.11f}, {0.06f, -0.1f}, {0.1f, -0.05f}, {0.1f, 0.02f}, {0.14f, 0.06f}, {0.14f, 0.24f}},
            kSeg, true, "hub");
    b.SetTransform(RotX(90));
    b.Torus(0.52f, 0.03f, 40, 8, "ring");
    b.UseMaterial(Iron());
    for (int k = 0; k < 5; ++k) {
        b.SetTransform(RotX(25) * Translation(0.29f, 0, 0.02f) * RotZ(72.0f * k));
        b.Ellipsoid({0, 0, 0}, {0.22f, 0.1f, 0.014f}, 12, 6, "blade");
    }
    b.UseMaterial(Rust());
    for (int k = 0; k < 3; ++k) {
        float a = (90.0f + 120.0f * k) * kDeg;
        Vec3 d{std::cos(a), std::sin(a), 0};
        b.SetTransform(Mat4{});
        b.Limb(d * 0.12f + Vec3{0, 0, -0.05f}, d * 0.5f + Vec3{0, 0, -0.02f}, 0.015f, 0.015f, 6, "spoke");
    }
    return b.Build();
}

// A steel shutter 4.4 wide and 5.2 high (origin at its bottom centre): risen by 5.2 it
// clears a doorway 4 wide and up to 5 high.
Mesh Gate() {
    MeshBuilder b;
    b.UseMaterial(Mat("GatePaint", {0.82f, 0.42f, 0.3f}, 0.62f, "texture/Model/Gate.png"));
    b.Box({-2.2f, 0, -0.18f}, {2.2f, 5.2f, 0.18f}, 0, "panel");
    b.UseMaterial(Mat("GateRib", {0.56f, 0.58f, 0.62f}, 0.58f, "texture/Model/Metal.png"));
    for (float y : {0.0f, 1.3f, 2.6f, 3.9f, 5.0f}) {
        b.Box({-2.2f, y, -0.26f}, {2.2f, y + 0.2f, 0.26f}, 0, "rib");
    }
    for (float x : {-2.2f, 2.0f}) b.Box({x, 0, -0.24f}, {x + 0.2f, 5.2f, 0.24f}, 0, "stile");
    b.UseMaterial(Mat("Hazard", {0.95f, 0.75f, 0.2f}, 0.55f, "texture/Model/Hazard.png"));
    b.Box({-2.0f, 0.2f, -0.22f}, {2.0f, 0.55f, 0.22f}, 0, "stripe");
    return b.Build();
}

// A boiler drawn at scale 2: 2.6 high so that its two steam nozzles, 0.475 to either side
// and 0.4 back, open at 2.6 (5.2 in the room); origin at its base, front towards +z.
Mesh Tank() {
    MeshBuilder b;
    Material copper = Mat("Copper", {0.78f, 0.48f, 0.28f}, 0.42f, "texture/Model/Metal.png");
    copper.power = 10;
    copper.specular = {0.5f, 0.35f, 0.25f};
    b.UseMaterial(Iron());
    b.Lathe({{1.0f, 0}, {1.0f, 0.16f}, {0.93f, 0.2f}}, 24, true, "plinth");
    b.UseMaterial(copper);
    b.Lathe({{0.9f, 0.18f}, {0.9f, 2.05f}, {0.84f, 2.25f}, {0.68f, 2.42f}, {0.4f, 2.53f}, {0, 2.56f}}, 24,
            true, "boiler");
    b.UseMaterial(Iron());
    for (float y : {0.55f, 1.25f, 1.95f}) {
        b.SetTransform(Translation(0, y, 0));
        b.Torus(0.905f, 0.035f, 32, 6, "band");
    }
    b.SetTransform(Mat4{});
    for (float s : {-1.0f, 1.0f}) {
        b.SetTransform(Translation(s * 0.475f, 0, -0.4f));
        b.Cylinder(0.075f, 0.06f, 2.2f, 2.56f, 10, true, "pipe");
        b.Lathe({{0.085f, 2.5f}, {0.085f, 2.6f}}, 10, true, "nozzle");
    }
    // Pressure gauge at the front.
    b.SetTransform(RotX(90) * Translation(0, 1.55f, 0.88f));
    b.UseMaterial(Brass());
    b.Cylinder(0.2f, 0.2f, 0.0f, 0.06f, 16, true, "gauge");
    b.UseMaterial(Mat("GaugeFace", {0.95f, 0.93f, 0.85f}, 0.7f));
    b.Cylinder(0.16f, 0.16f, 0.06f, 0.075f, 16, true, "face");
    b.UseMaterial(Mat("Needle", {0.8f, 0.1f, 0.1f}, 0.6f));
    b.Box({-0.012f, 0.075f, -0.13f}, {0.012f, 0.085f, 0.01f}, 0, "needle");
    b.SetTransform(Mat4{});
    return b.Build();
}

Mesh TankHit() {
    MeshBuilder b;
    b.UseMaterial(Iron());
    b.Lathe({{1.0f, 0}, {1.0f, 0.2f}, {0.9f, 0.2f}, {0.9f, 2.05f}, {0.6f, 2.45f}, {0, 2.6f}}, 16, true,
            "tank");
    return b.Build();
}

// A gear wheel drawn at the wheel's scale, turning about z: rim 1.0, teeth to 1.12, 0.05
// thick either side of z = 0, so the boards riding at radius 1.2, 0.2 in front, pass clear.
Mesh Wheel() {
    MeshBuilder b;
    Material paint = Mat("WheelPaint", {0.32f, 0.5f, 0.56f}, 0.45f, "texture/Model/Metal.png");
    b.UseMaterial(paint);
    b.SetTransform(RotX(90));
    b.Torus(1.0f, 0.05f, 48, 8, "rim");
    b.SetTransform(Mat4{});
    const int kTeeth = 24;
    for (int i = 0; i < kTeeth; ++i) {
        b.SetTransform(RotZ(360.0f * i / kTeeth));
        b.Box({-0.04f, 1.02f, -0.04f}, {0.04f, 1.12f, 0.04f}, 0, "tooth");
    }
    for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * i / 8;
        Vec3 d{std::cos(a), std::sin(a), 0};
        b.SetTransform(Mat4{});
        b.Limb(d * 0.14f, d * 0.97f, 0.035f, 0.03f, 8, "spoke");
    }
    b.UseMaterial(Brass());
    b.SetTransform(RotX(-90));
    b.Lathe({{0.18f, -0.06f}, {0.18f, 0.05f}, {0.1f, 0.08f}}, 20, true, "hub");
    b.SetTransform(Mat4{});
    return b.Build();
}

Mesh WheelHit() {
    MeshBuilder b;
    b.UseMaterial(Iron());
    b.SetTransform(RotX(90));
    b.Cylinder(1.12f, 1.12f, -0.05f, 0.05f, 24, true, "disc");
    return b.Build();
}

// The cross behind the wheel, turning the other way: four arms to radius 1.2 with a peg at
// each end reaching forward to where the boards ride.
Mesh BackBoard() {
    MeshBuilder b;
    b.UseMaterial(Wood());
    for (int k = 0; k < 4; ++k) {
        b.SetTransform(RotZ(90.0f * k));
        b.Box({-0.09f, 0.0f, 0.08f}, {0.09f, 1.28f, 0.15f}, 0, "arm");
    }
    b.SetTransform(RotX(-90));
    b.Cylinder(0.32f, 0.32f, -0.15f, -0.08f, 24, true, "disc");
    b.UseMaterial(Iron());
    for (int k = 0; k < 4; ++k) {
        b.SetTransform(RotX(-90) * Translation(0, 1.2f, 0) * RotZ(90.0f * k));
        b.Cylinder(0.035f, 0.035f, -0.15f, 0.06f, 8, true, "peg");
    }
    b.SetTransform(Mat4{});
    return b.Build();
}

// A board drawn at scale 5 (2.5 x 0.3 x 1.4 in the room); its own mesh is its collision.
Mesh WheelBoard() {
    MeshBuilder b;
    b.UseMaterial(Mat("Plank", {0.74f, 0.55f, 0.34f}, 0.45f, "texture/Model/Wood.png"));
    b.Box({-0.25f, -0.02f, -0.14f}, {0.25f, 0.03f, 0.14f}, 0, "plank");
    b.UseMaterial(Iron());
    b.Box({-0.26f, -0.03f, -0.145f}, {-0.22f, 0.03f, 0.145f}, 0, "cap");
    b.Box({0.22f, -0.03f, -0.145f}, {0.26f, 0.03f, 0.145f}, 0, "cap");
    return b.Build();
}

// A lift platform drawn at three times this size: 3 x 3 in the room, its top at the origin.
Mesh UpStage() {
    MeshBuilder b;
    b.UseMaterial(Mat("StageTop", {0.62f, 0.66f, 0.72f}, 0.45f, "texture/Model/Plate.png"));
    b.Box({-0.5f, -0.06f, -0.5f}, {0.5f, 0.0f, 0.5f}, 0, "plate");
    b.UseMaterial(Iron());
    b.Box({-0.4f, -0.14f, -0.4f}, {0.4f, -0.06f, 0.4f}, 0, "frame");
    b.Cylinder(0.12f, 0.08f, -0.3f, -0.14f, 12, true, "piston");
    b.UseMaterial(Mat("StageGlow", {0.45f, 0.95f, 1.0f}, 0.9f));
    for (int k = 0; k < 4; ++k) {
        b.SetTransform(RotY(90.0f * k));
        b.Box({-0.46f, -0.045f, -0.515f}, {0.46f, -0.02f, -0.499f}, 0, "glow");
    }
    b.SetTransform(Mat4{});
    return b.Build();
}

// The check point is never drawn; a small upright ring marks where it is in the viewer.
Mesh CheckPoint() {
    MeshBuilder b;
    b.UseMaterial(Mat("Beacon", {0.6f, 0.9f, 1.0f}, 0.9f));
    b.SetTransform(RotX(90) * Translation(0, 1.0f, 0));
    b.Torus(0.8f, 0.06f, 32, 8, "ring");
    b.SetTransform(Mat4{});
    b.Cylinder(0.3f, 0.2f, 0.0f, 0.12f, 16, true, "base");
    return b.Build();
}

}  // namespace

const std::vector<MeshAsset>& ModelMeshes() {
    static const std::vector<MeshAsset> kMeshes = WithAtlases({
        // How far the game tilts each: the body leans 35 degrees in flight, the head with it; the
        // hips twist under it, the legs and arms swing freely; rotors and wheels spin.
        {"xfile/player/Head.x", Head, false, 35},
        {"xfile/player/Body.x", Body, false, 35},
        {"xfile/player/LeftArm.x", [] { return Arm(true); }, false, 180},
        {"xfile/player/RightArm.x", [] { return Arm(false); }, false, 180},
        {"xfile/player/LeftHand.x", [] { return Hand(true); }, false, 180},
        {"xfile/player/RightHand.x", [] { return Hand(false); }, false, 180},
        {"xfile/player/Waist.x", Waist, false, 90},
        {"xfile/player/LeftShoes.x", [] { return Shoe(true); }, false, 180},
        {"xfile/player/RightShoes.x", [] { return Shoe(false); }, false, 180},
        {"xfile/Item/Fan.x", HandFanBlades, false, 180},
        {"xfile/Item/Motor.x", HandFanMotor, false, 180},
        {"xfile/Object/Book.x", Book, false},
        {"xfile/Object/Cage.x", Cage, false},
        {"xfile/Object/Dust.x", Dust, false},
        {"xfile/Object/FlyBox.x", FlyBox, false},
        {"xfile/Object/Rust.x", RustFan, false, 180},
        {"xfile/Object/Gate.x", Gate, true},
        {"xfile/Object/Tank.x", Tank, false},
        {"xfile/Object/Wheel.x", Wheel, false, 180},
        {"xfile/Object/BackBoard.x", BackBoard, false, 180},
        {"xfile/Object/WheelBoard.x", WheelBoard, true},
        {"xfile/Object/UpStage.x", UpStage, true},
        {"xfile/Collision/Cage.x", CageHit, true},
        {"xfile/Collision/Dust.x", DustHit, true},
        {"xfile/Collision/FlyBox.x", FlyBoxHit, true},
        {"xfile/Collision/Tank.x", TankHit, true},
        {"xfile/Collision/Wheel.x", WheelHit, true},
        {"xfile/Field/CheckPoint.x", CheckPoint, false},
    });
    return kMeshes;
}

// --- the character assembled as the motion tables place it ---------------------------------
namespace {

struct PartPose {
    Mat4 head, body, leftArm, rightArm, leftHand, rightHand, waist, leftShoes, rightShoes;
};

// Builds a pose from the per-part local matrices in the hierarchy the motions use.
PartPose Assemble(const Mat4& body, const Mat4& headRot, const Mat4& lArmRot, const Mat4& rArmRot,
                  const Mat4& waistLocal, const Mat4& lShoe, const Mat4& rShoe, Vec3 lHandT, Vec3 rHandT) {
    PartPose p;
    p.body = body;
    p.head = headRot * Translation(Joint(Skeleton::kHead)) * body;
    p.leftArm = lArmRot * Translation(Joint(Skeleton::kLeftArm)) * body;
    p.rightArm = rArmRot * Translation(Joint(Skeleton::kRightArm)) * body;
    p.leftHand = Translation(lHandT) * p.leftArm;
    p.rightHand = Translation(rHandT) * p.rightArm;
    p.waist = waistLocal * body;
    p.leftShoes = lShoe * p.waist;
    p.rightShoes = rShoe * p.waist;
    return p;
}

PartPose PoseNamed(const std::string& name) {
    const Vec3 lh = Joint(Skeleton::kLeftHand), rh = Joint(Skeleton::kRightHand);
    const Mat4 lShoe = Translation(Joint(Skeleton::kLeftShoes)), rShoe = Translation(Joint(Skeleton::kRightShoes));
    if (name == "fan") {
        // Fan held up: arm pitch -70, looking ahead.
        return Assemble(Translation(0, -0.08f, 0), YawPitchRoll(0, 0, 0), Mat4{}, YawPitchRoll(0, -70, 0),
                        Translation(0, -0.16f, 0), lShoe, rShoe, lh, rh);
    }
    if (name == "walk") {
        return Assemble(YawPitchRoll(-10, 0, 0) * Translation(0, 0.04f, 0), RotY(5), RotX(30), RotX(-40),
                        YawPitchRoll(10, 0, -10) * Translation(0, -0.2f, 0),
                        RotX(-60) * Translation(-0.12f, -0.28f, 0.35f),
                        RotX(70) * Translation(0.12f, -0.3f, -0.35f), {-0.32f, -0.38f, 0.12f},
                        {0.32f, -0.38f, 0.12f});
    }
    if (name == "jump") {
        return Assemble(Mat4{}, Mat4{}, YawPitchRoll(0, 20, -10), YawPitchRoll(0, -20, 10),
                        Translation(0, -0.2f, 0), RotX(30) * Translation(-0.18f, -0.4f, -0.1f),
                        RotX(30) * Translation(0.18f, -0.4f, -0.1f), lh, rh);
    }
    if (name == "fly") {
        return Assemble(YawPitchRoll(0, -5, 30) * Translation(0, -0.04f, 0), Mat4{}, YawPitchRoll(0, 0, -10),
                        YawPitchRoll(0, 220, 20), YawPitchRoll(0, -50, -20) * Translation(0, -0.15f, 0),
                        RotX(-40) * Translation(-0.18f, -0.45f, 0.1f),
                        RotX(40) * Translation(0.18f, -0.45f, -0.1f), lh, rh);
    }
    // Standing: breathing in.
    return Assemble(Translation(0, -0.04f, 0), Mat4{}, YawPitchRoll(0, 0, -5), YawPitchRoll(0, 0, 5),
                    Translation(0, -0.2f, 0), lShoe, rShoe, lh, rh);
}

}  // namespace

bool PlayerPose(const std::string& pose, std::vector<RenderItem>* items, std::vector<Mesh>* storage) {
    static const char* kPoses[] = {"stand", "fan", "walk", "jump", "fly"};
    bool known = false;
    for (const char* p : kPoses) known = known || pose == p;
    if (!known) return false;
    PartPose p = PoseNamed(pose);
    storage->clear();
    storage->reserve(11);
    const auto& meshes = ModelMeshes();
    Mat4 mats[9] = {p.head,      p.body,  p.leftArm,   p.rightArm,  p.leftHand,
                    p.rightHand, p.waist, p.leftShoes, p.rightShoes};
    for (int i = 0; i < 9; ++i) {
        storage->push_back(meshes[i].build());
        items->push_back({nullptr, mats[i]});
    }
    // The hand fan as the game hangs it on the right hand.
    Mat4 fan = Scaling(FanGrip::kScale) * Translation(Joint(FanGrip::kOffset)) * RotX(FanGrip::kPitch) *
               RotZ(FanGrip::kRoll) * p.rightHand;
    for (const MeshAsset& a : meshes) {
        if (std::string(a.path) == "xfile/Item/Motor.x") {
            storage->push_back(a.build());
            items->push_back({nullptr, fan});
        }
        if (std::string(a.path) == "xfile/Item/Fan.x") {
            storage->push_back(a.build());
            items->push_back({nullptr, RotY(30) * fan});
        }
    }
    for (size_t i = 0; i < items->size(); ++i) (*items)[i].mesh = &(*storage)[i];
    return true;
}

}  // namespace ag
