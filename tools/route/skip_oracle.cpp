#include "skip_oracle.h"

#include <cstdio>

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
    if (!down.object) {
        finding.fault = Fault::NothingBelow;
        finding.detail = "the ray down meets nothing";
    } else if (down.backFace) {
        finding.fault = Fault::InsideSolid;
        finding.detail = Describe("down", down);
    } else if (up.object && up.backFace) {
        finding.fault = Fault::InsideSolid;
        finding.detail = Describe("up", up);
    } else if (down.distance < kStandingHeight - kDipSlack) {
        char depth[64];
        std::snprintf(depth, sizeof depth, ": %.3f under standing height", double(kStandingHeight - down.distance));
        finding.fault = Fault::DipIntoFloor;
        finding.detail = Describe("down", down) + depth;
    }
    if (finding.fault != Fault::None) return finding;
    bool inside = false;
    for (const Box3& box : plan.extents) inside = inside || box.Contains(centre);
    if (!inside || centre.y < plan.low || centre.y > plan.high) {
        char text[160];
        std::snprintf(text, sizeof text, "the room's extents: its floor plan, and the centre from %.2f to %.2f high",
                      double(plan.low), double(plan.high));
        finding.fault = Fault::OutsideRoom;
        finding.detail = text;
    }
    return finding;
}
