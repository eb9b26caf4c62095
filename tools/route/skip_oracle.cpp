#include "skip_oracle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "object/object_base.h"
#include "object/object_manager.h"
#include "object/player_collision.h"
#include "resource/mesh_manager.h"
#include "skip_rooms.h"

namespace {

D3DXVECTOR3 Corner(const CMeshData& mesh, size_t face, int corner) {
    const MeshVertex& v = mesh.vertices[mesh.indices[face * 3 + size_t(corner)]];
    return D3DXVECTOR3(v.x, v.y, v.z);
}

// The outward normal of a face of an object's collision mesh, in world space: from the winding in
// the mesh's own space, carried out by the inverse transpose of the object's world matrix (so a
// scaled or turned object keeps its faces pointing out).
bool WorldNormal(const CObjectBase& object, uint32_t face, D3DXVECTOR3* out) {
    const CMeshData& mesh = *object.hitMesh;
    if (size_t(face) * 3 + 2 >= mesh.indices.size()) return false;
    const D3DXVECTOR3 p = Corner(mesh, face, 0), q = Corner(mesh, face, 1), r = Corner(mesh, face, 2);
    D3DXVECTOR3 a = q - p, b = r - p, n;
    D3DXVec3Cross(&n, &a, &b);
    D3DXMATRIX inverse, normalMatrix;
    if (!D3DXMatrixInverse(&inverse, nullptr, &object.world)) return false;
    D3DXMatrixTranspose(&normalMatrix, &inverse);
    D3DXVec3TransformNormal(&n, &n, &normalMatrix);
    if (D3DXVec3LengthSq(&n) <= 0) return false;
    D3DXVec3Normalize(out, &n);
    return true;
}

const char* KindName(int kind) {
    switch (kind) {
        case Kind::FieldManager: return "the room";
        case Kind::ObjectDust: return "a dust pile";
        case Kind::Object: return "an object";
        case Kind::FlyBox: return "the fly box";
        case Kind::Wheel: return "the wheel";
        case Kind::WheelBoard: return "a wheel board";
        case Kind::Gate: return "the gate";
        case Kind::UpStage: return "a lift";
        case Kind::SteamTank: return "a boiler";
        case Kind::GimmickFan: return "a standing fan";
        default: return "an object";
    }
}

std::string Describe(const char* ray, const RayLook& look) {
    char text[200];
    const char* mesh = look.object && look.object->hitMesh ? look.object->hitMesh->fileName.c_str() : "?";
    std::snprintf(text, sizeof text, "the ray %s meets %s (%s) %.3f away, the face %s", ray,
                  look.object ? KindName(look.object->kind) : "nothing", mesh, double(look.distance),
                  look.backFace ? "from behind" : "from its front");
    return text;
}

// A collision mesh's faces as the crossing count reads them: corners in the mesh's own space, in
// double precision, with each face's extent across x and z to skip it for a vertical ray.
struct CountedMesh {
    struct Face {
        double p[3][3];
        float x0, x1, z0, z1;
    };
    std::vector<Face> faces;
};

const CountedMesh& Counted(const CMeshData& mesh) {
    static std::map<const CMeshData*, std::unique_ptr<CountedMesh>> cache;
    std::unique_ptr<CountedMesh>& entry = cache[&mesh];
    if (entry) return *entry;
    entry = std::make_unique<CountedMesh>();
    for (size_t f = 0; f * 3 + 2 < mesh.indices.size(); ++f) {
        CountedMesh::Face face{};
        bool usable = true;
        for (int c = 0; c < 3; ++c) {
            const uint16_t index = mesh.indices[f * 3 + size_t(c)];
            if (index >= mesh.vertices.size()) usable = false;
            if (!usable) break;
            const MeshVertex& v = mesh.vertices[index];
            face.p[c][0] = v.x;
            face.p[c][1] = v.y;
            face.p[c][2] = v.z;
        }
        if (!usable) continue;
        face.x0 = float(std::min({face.p[0][0], face.p[1][0], face.p[2][0]}));
        face.x1 = float(std::max({face.p[0][0], face.p[1][0], face.p[2][0]}));
        face.z0 = float(std::min({face.p[0][2], face.p[1][2], face.p[2][2]}));
        face.z1 = float(std::max({face.p[0][2], face.p[1][2], face.p[2][2]}));
        entry->faces.push_back(face);
    }
    return *entry;
}

// How many of the mesh's faces the ray crosses from behind, less how many from the front: for a
// mesh of closed pieces, the number of them whose inside the ray starts in. Every crossing counts,
// however the pieces overlap or touch, so faces lying on one another (a box standing on a floor)
// need no tie broken. The face test is a plain one in double precision, edges included.
int Winding(const CObjectBase& object, const D3DXVECTOR3& from, const D3DXVECTOR3& direction) {
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &object.world)) return 0;
    D3DXVECTOR3 o, d;
    D3DXVec3TransformCoord(&o, &from, &inverse);
    D3DXVec3TransformNormal(&d, &direction, &inverse);
    const bool vertical = std::fabs(d.x) + std::fabs(d.z) <= 1e-7f * std::fabs(d.y);
    const double ro[3] = {o.x, o.y, o.z}, rd[3] = {d.x, d.y, d.z};
    int winding = 0;
    for (const CountedMesh::Face& f : Counted(*object.hitMesh).faces) {
        if (vertical && (o.x < f.x0 || o.x > f.x1 || o.z < f.z0 || o.z > f.z1)) continue;
        double e1[3], e2[3], h[3], sv[3], q[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = f.p[1][k] - f.p[0][k];
            e2[k] = f.p[2][k] - f.p[0][k];
            sv[k] = ro[k] - f.p[0][k];
        }
        h[0] = rd[1] * e2[2] - rd[2] * e2[1];
        h[1] = rd[2] * e2[0] - rd[0] * e2[2];
        h[2] = rd[0] * e2[1] - rd[1] * e2[0];
        const double a = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
        if (a == 0) continue;  // along the face
        const double u = (sv[0] * h[0] + sv[1] * h[1] + sv[2] * h[2]) / a;
        if (u < 0 || u > 1) continue;
        q[0] = sv[1] * e1[2] - sv[2] * e1[1];
        q[1] = sv[2] * e1[0] - sv[0] * e1[2];
        q[2] = sv[0] * e1[1] - sv[1] * e1[0];
        const double v = (rd[0] * q[0] + rd[1] * q[1] + rd[2] * q[2]) / a;
        if (v < 0 || u + v > 1) continue;
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / a;
        if (t < 0) continue;
        // The outward normal is e1 x e2; the ray meets the face from behind when it runs along it.
        const double nx = e1[1] * e2[2] - e1[2] * e2[1], ny = e1[2] * e2[0] - e1[0] * e2[2],
                     nz = e1[0] * e2[1] - e1[1] * e2[0];
        winding += nx * rd[0] + ny * rd[1] + nz * rd[2] > 0 ? 1 : -1;
    }
    return winding;
}

// The solids the ray's start is inside, over every colliding object.
int SolidsAround(const D3DXVECTOR3& from, const D3DXVECTOR3& direction) {
    int inside = 0;
    for (const CObjectBase* object : CObjectManager::Instance()->objects) {
        if (object->hitCheck != 1 || !object->hitMesh || object->kind == Kind::Player ||
            object->kind == Kind::PlayerFan)
            continue;
        inside += std::max(Winding(*object, from, direction), 0);
    }
    return inside;
}

// Inside some solid, counted along the ray down and along the ray up.
bool InsideAt(const D3DXVECTOR3& at) {
    return SolidsAround(at, D3DXVECTOR3(0, -1, 0)) > 0 && SolidsAround(at, D3DXVECTOR3(0, 1, 0)) > 0;
}

constexpr float kSkin = 0.05f;
constexpr const char* kSkinText = "0.05";

// Still inside kSkin away along each axis, both ways.
bool DeeplyInside(const D3DXVECTOR3& at) {
    const D3DXVECTOR3 steps[] = {{kSkin, 0, 0}, {-kSkin, 0, 0}, {0, kSkin, 0}, {0, -kSkin, 0}, {0, 0, kSkin}, {0, 0, -kSkin}};
    for (const D3DXVECTOR3& step : steps)
        if (!InsideAt(at + step)) return false;
    return true;
}

}  // namespace

const char* FaultWord(Fault fault) {
    switch (fault) {
        case Fault::DipIntoFloor: return "dip";
        case Fault::InsideSolid: return "inside";
        case Fault::NothingBelow: return "nothing-below";
        case Fault::OutsideRoom: return "outside";
        case Fault::None: break;
    }
    return "none";
}

const char* FaultPhrase(Fault fault) {
    switch (fault) {
        case Fault::DipIntoFloor: return "dipped into the floor";
        case Fault::InsideSolid: return "was inside a solid";
        case Fault::NothingBelow: return "had no floor below";
        case Fault::OutsideRoom: return "was outside the room";
        case Fault::None: break;
    }
    return "";
}

RayLook LookAlong(const D3DXVECTOR3& from, const D3DXVECTOR3& direction) {
    RayLook best;
    for (const CObjectBase* object : CObjectManager::Instance()->objects) {
        if (object->hitCheck != 1 || !object->hitMesh || object->kind == Kind::Player ||
            object->kind == Kind::PlayerFan)
            continue;
        const RayHit hit = IntersectPlaced(*object, from, direction);
        if (!hit.hit || (best.object && hit.distance >= best.distance)) continue;
        D3DXVECTOR3 n;
        if (!WorldNormal(*object, hit.face, &n)) continue;  // a degenerate face faces nowhere
        best.object = object;
        best.distance = hit.distance;
        best.normal = n;
        best.backFace = D3DXVec3Dot(&n, &direction) > 0;
    }
    return best;
}

OracleFinding CheckPosition(const RoomPlan& plan, const D3DXVECTOR3& centre) {
    OracleFinding finding;
    const RayLook down = LookAlong(centre, D3DXVECTOR3(0, -1, 0));
    const RayLook up = LookAlong(centre, D3DXVECTOR3(0, 1, 0));
    // Inside takes both rays: counted along the ray down and along the ray up, the centre is inside
    // some closed piece. A nearest face seen from behind alone is no proof: right over the rim of a
    // solid the ray down grazes its side and meets the edge of its bottom first. Nor is a centre a
    // few thousandths past a face, where the collision leaves it against a wall: it counts as
    // inside when it is so kSkin from the face every way (x, y and z).
    const bool inside = down.object && InsideAt(centre);
    if (!down.object) {
        finding.fault = Fault::NothingBelow;
        finding.detail = "the ray down meets nothing";
    } else if (inside && DeeplyInside(centre)) {
        finding.fault = Fault::InsideSolid;
        finding.detail = Describe("down", down) + "; " + Describe("up", up) +
                         "; counted along both rays the centre is inside a solid, and so it is " + kSkinText +
                         " from it every way";
    } else if (inside && up.object && up.backFace && up.distance < kSkin) {
        // Just under the top of what it stands on: sunk into its floor by all of standing height.
        char depth[64];
        std::snprintf(depth, sizeof depth, ": %.3f under standing height", double(kStandingHeight + up.distance));
        finding.fault = Fault::DipIntoFloor;
        finding.detail = Describe("up", up) + depth;
    } else if (!down.backFace && down.distance < kStandingHeight - kDipSlack) {
        char depth[64];
        std::snprintf(depth, sizeof depth, ": %.3f under standing height", double(kStandingHeight - down.distance));
        finding.fault = Fault::DipIntoFloor;
        finding.detail = Describe("down", down) + depth;
    }
    if (finding.fault != Fault::None) return finding;
    bool inRoom = false;
    for (const Box3& box : plan.extents) inRoom = inRoom || box.Contains(centre);
    if (!inRoom || centre.y < plan.low || centre.y > plan.high) {
        char text[160];
        std::snprintf(text, sizeof text, "the room's extents: its floor plan, and the centre from %.2f to %.2f high",
                      double(plan.low), double(plan.high));
        finding.fault = Fault::OutsideRoom;
        finding.detail = text;
    }
    return finding;
}
