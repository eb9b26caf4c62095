/*
 * Draws one mesh from the mesh manager on its own, with the eye circling it by one degree a frame.
 * Init has to run first: it fetches the mesh and measures its bounding box, whose centre and half
 * diagonal then decide where Update puts the eye and the clip planes. Update returns 0 each time,
 * so the view never ends itself.
 */
#include "app/scene_view_mesh.h"

#include <algorithm>
#include <cmath>

#include "app/scene_manager.h"
#include "draw/directx.h"
#include "platform/services.h"
#include "resource/mesh_manager.h"

void SceneViewMesh::Init(SceneContext* context) {
    lastFrameTime_ = timeGetTime();
    mesh_ = CMeshManager::Instance()->GetMesh(context->directX, fileName_);
    if (!mesh_ || mesh_->vertices.empty()) return;
    D3DXVECTOR3 lo = {mesh_->vertices[0].x, mesh_->vertices[0].y, mesh_->vertices[0].z}, hi = lo;
    for (const MeshVertex& v : mesh_->vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    centre_ = (lo + hi) * 0.5f;
    D3DXVECTOR3 half = (hi - lo) * 0.5f;
    // Half the box's diagonal, so a sphere of this radius about the centre holds every vertex: a 2
    // x 2 x 2 box gives about 1.73. The floor keeps a one-point mesh from putting the eye on its
    // target.
    radius_ = std::max(D3DXVec3Length(&half), 0.01f);
}

bool SceneViewMesh::HasMesh() const { return mesh_ && mesh_->loaded && !mesh_->vertices.empty(); }

int SceneViewMesh::Update(SceneContext* context) {
    IRenderDevice* device = context->directX->device;
    device->BeginScene();
    device->Clear(0xFF141414, 1.0f);

    // Eye on a circle around the mesh, 25 degrees above it, far enough for a 45-degree view.
    float yaw = (-30.0f + static_cast<float>(frame_++)) * kDegToRad;
    float pitch = 25.0f * kDegToRad;
    // A sphere just fits a 45-degree cone at radius / sin(22.5 degrees); 5% is added as margin, so
    // radius 1 gives about 2.74.
    float distance = radius_ / std::sin(22.5f * kDegToRad) * 1.05f;
    D3DXVECTOR3 eye = centre_ + D3DXVECTOR3(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                            -std::cos(yaw) * std::cos(pitch)) * distance;
    D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view, projection, world;
    D3DXMatrixLookAtLH(&view, &eye, &centre_, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 45.0f * kDegToRad, 640.0f / 480.0f, distance * 0.05f, distance * 4.0f);
    device->SetTransform(D3DTS_VIEW, view);
    device->SetTransform(D3DTS_PROJECTION, projection);
    device->SetTransform(D3DTS_WORLD, world);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    if (mesh_) mesh_->Draw(device);

    device->EndScene();
    if (!device->Present()) device->Reset();
    PaceFrame(&lastFrameTime_);
    return 0;
}
