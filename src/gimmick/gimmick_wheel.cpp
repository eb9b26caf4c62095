/*
 * Turns a wheel about z and sets level boards round it. The wheel creates the boards in Init and
 * keeps the angle; in its own Update each board reads the wheel's position, scale and rotation.z
 * to find its place, and moves a rider by the same step. Raw pointers run both ways, so each
 * destructor unhooks its object from the other side.
 */
#include "gimmick/gimmick_wheel.h"

#include <algorithm>

#include "content/shared_data.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "resource/mesh_manager.h"

namespace {

CMeshData* GetMesh(CDirectX* device, const char* name) { return CMeshManager::Instance()->GetMesh(device, name); }

D3DXMATRIX Scaling(const D3DXVECTOR3& s) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, s.x, s.y, s.z);
    return m;
}

}  // namespace

// --- CGimmickWheel -----------------------------------------------------------------------------

CGimmickWheel::~CGimmickWheel() {
    for (CGimmickWheelBoard* board : boards) {
        // Cleared so that the board's destructor doesn't call ForgetBoard on a wheel that is gone;
        // `dead` leaves the deleting to the manager.
        board->wheel = nullptr;
        board->dead = 1;
    }
}

void CGimmickWheel::Init(CDirectX* device) {
    wheelMesh = GetMesh(device, kMeshName);
    backBoardMesh = GetMesh(device, kBackBoardMeshName);
    kind = Kind::Wheel;
    hitMesh = GetMesh(device, kHitMeshName);
    hitCheck = 1;
    for (int i = 0; i < boardCount; ++i) {
        CGimmickWheelBoard* board = new CGimmickWheelBoard;
        // Wheel and angle have to be set before the board's Init, which places it from them. With
        // the default 4 boards 90 degrees apart, the angles are 0, 90, 180 and 270.
        board->wheel = this;
        board->angleOffset = static_cast<float>(i) * boardSpacing;
        board->Init(device);
        boards.push_back(board);
        CObjectManager::Instance()->AddObject(board);
    }
}

void CGimmickWheel::Receive(CObjectBase* sender, std::string message) {
    (void)sender;
    (void)message;
    flg1 = 1;
}

void CGimmickWheel::ForgetBoard(const CGimmickWheelBoard* board) { std::erase(boards, board); }

void CGimmickWheel::Update() {
    if (flg1 != 0) {
        rotation.z += kTurnStep;
        if (!soundStarted) {
            PlayOwnSound(this, SoundId::Wheel, 1);
            soundStarted = true;
        }
    }
    // From 0 a full turn takes 720 frames; 0.5 is exact in a float, so the sum meets 360 precisely
    // and the wrap shows no jump.
    if (rotation.z >= 360.0f) rotation.z = 0;
    Place(rotation.z);
    world = drawMatrix;
}

void CGimmickWheel::Place(float roll) {
    D3DXMatrixRotationYawPitchRoll(&rotMatrix, rotation.y * kDegToRad, 0, roll * kDegToRad);
    D3DXMatrixTranslation(&transMatrix, position.x, position.y, position.z);
    drawMatrix = Scaling(scale) * rotMatrix * transMatrix;
}

// The back board turns the other way; `world` keeps the wheel's own turn.
void CGimmickWheel::Draw(SceneContext* context) {
    DrawMeshAt(context, drawMatrix, wheelMesh);
    // Place overwrites drawMatrix, so the wheel itself has to be drawn before this call.
    Place(-rotation.z);
    DrawMeshAt(context, drawMatrix, backBoardMesh);
}

// --- CGimmickWheelBoard ------------------------------------------------------------------------

CGimmickWheelBoard::~CGimmickWheelBoard() {
    if (wheel) wheel->ForgetBoard(this);
}

void CGimmickWheelBoard::Init(CDirectX* device) {
    mesh = GetMesh(device, kMeshName);
    kind = Kind::WheelBoard;
    if (wheel) position = wheel->position + RingPoint(6.0f, angleOffset);
    scale = D3DXVECTOR3(5, 5, 5);
    hitCheck = 1;
    hitMesh = mesh;
}

// (0, radius, -1) turned about z by `angle` degrees.
D3DXVECTOR3 CGimmickWheelBoard::RingPoint(float radius, float angle) const {
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, angle * kDegToRad);
    const D3DXVECTOR3 up(0, radius, kNearer);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &up, &turn);
    return out;
}

// A board whose wheel has gone stays where it is until the manager deletes it.
void CGimmickWheelBoard::Update() {
    D3DXMatrixRotationYawPitchRoll(&rotMatrix, rotation.y * kDegToRad, 0, rotation.z * kDegToRad);
    if (!wheel) return;
    const D3DXVECTOR3 old = position;
    // A wheel with scale.x 5 gives a radius of 6. At wheel angle 0 the board with offset 90 is
    // turned by -90 and lands at (6, 0, -1) from the hub.
    position = wheel->position + RingPoint(wheel->scale.x * kRadius, -(wheel->rotation.z + angleOffset));
    D3DXMatrixTranslation(&transMatrix, position.x, position.y, position.z);
    CObjectBase* player = CObjectManager::Instance()->GetPlayer();
    // The cast gives null for a missing player as well as for one that is no IDustTarget, so
    // testing `body` covers both.
    const IDustTarget* body = dynamic_cast<const IDustTarget*>(player);
    if (ridden == 1 && body && !body->IsAirborne() && !body->IsGliding()) {
        const D3DXVECTOR3 toPlayer = player->position - position;
        if (D3DXVec3Length(&toPlayer) <= kCarryReach) player->position += position - old;
    }
    // Uses the board's own rotation, not the wheel's, which keeps the board level as it circles.
    world = Scaling(scale) * rotMatrix * transMatrix;
}

void CGimmickWheelBoard::Draw(SceneContext* context) {
    D3DXMATRIX r, t;
    D3DXMatrixRotationYawPitchRoll(&r, rotation.y * kDegToRad, 0, rotation.z * kDegToRad);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    drawMatrix = Scaling(scale) * r * t;
    DrawMeshAt(context, drawMatrix, mesh);
}
