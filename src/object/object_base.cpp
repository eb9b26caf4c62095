#include "object/object_base.h"

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "resource/mesh_manager.h"

// The name is copied first: a receiver may rename things while it is being notified.
void CObjectBase::SendToDriven() {
    const std::string name = driveName;
    for (CObjectBase* target : CObjectManager::Instance()->FindByName(name)) {
        target->Receive(this, "");
    }
}

void DrawMeshAt(SceneContext* context, const D3DXMATRIX& world, CMeshData* mesh) {
    if (!mesh || !context || !context->directX || !context->directX->device) return;
    IRenderDevice* device = context->directX->device;
    device->SetTransform(D3DTS_WORLD, world);
    mesh->Draw(device);
}
