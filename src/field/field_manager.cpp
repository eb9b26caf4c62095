#include "field/field_manager.h"

#include <set>
#include <utility>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_dust.h"
#include "field/check_point.h"
#include "object/scenery.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"
#include "resource/mesh_manager.h"
#include "resource/room_preload.h"
#include "resource/texture_manager.h"

CFieldBase::~CFieldBase() = default;

namespace {

// Stands between the parser and the manager while one file is read, to tell whether the file
// gave the room a record of its own.
class RoomRecordCount : public IFieldRoom {
public:
    explicit RoomRecordCount(IFieldRoom* room) : room_(room) {}
    void SetRoom(CMeshData* mesh, CMeshData* hitMesh, const D3DXVECTOR3& scale) override {
        ++records;
        room_->SetRoom(mesh, hitMesh, scale);
    }
    int records = 0;

private:
    IFieldRoom* room_;
};

// Without a room that loaded the player drops out of the world at once; say why.
void SayWhatTheRoomLacks(const std::string& fileName, int records, const CMeshData* mesh,
                         const CMeshData* hitMesh) {
    if (records == 0) {
        ReportDataProblem(fileName + ": no \"field,\" record could be read; the room has no mesh of its own");
    } else if (!mesh || !mesh->loaded) {
        ReportDataProblem(fileName + ": the room's mesh did not load; the room is not drawn");
    } else if (hitMesh && !hitMesh->loaded) {
        ReportDataProblem(fileName + ": the room's collision mesh did not load; nothing in the room stops the player");
    }
}

}  // namespace

// The room records whose classes live outside the scenery are plugged in here, where the rooms are
// read, rather than in the creator table.
CFieldManager::CFieldManager() {
    CObjectDust::puffFactory = &MakeDustPuff;
    SetFieldCreator("point,", &CreateCheckPoint);
}

int CFieldManager::RoomIndexOf(const std::string& fileName) {
    for (int i = 0; i < kRoomCount; ++i) {
        if (fileName == kRoomFiles[i]) return i;
    }
    return -1;
}

void CFieldManager::ReadFieldFile(CDirectX* directX, const std::string& fileName) {
    const int index = RoomIndexOf(fileName);
    if (index >= 0) lastRoomRead_ = index;
    RoomRecordCount counted(this);
    const RoomReadScope roomRead;  // what the room asks the caches for is the room's own
    const std::string path = DataPath(fileName);
    if (::ReadFieldFile(directX, path, &counted)) SayWhatTheRoomLacks(path, counted.records, mesh, hitMesh);
}

// The old room's objects are already gone when this runs, so a bad index leaves the room empty
// with the old room's meshes still drawn.
void CFieldManager::LoadField(int index) {
    if (index < 0 || index >= kRoomCount) {
        ReportDataProblem("no room has the index " + std::to_string(index) + " (rooms are 0 to " +
                          std::to_string(kRoomCount - 1) + "); no room file read");
        return;
    }
    ReadFieldFile(device, kRoomFiles[index]);
}

void CFieldManager::PreloadRoom(int index) {
    if (index < 0 || index >= kRoomCount) return;
    std::set<std::string> held;
    CMeshManager::Instance()->AddNamesTo(&held);
    CTextureManager::Instance()->AddNamesTo(&held);
    CRoomPreload::Instance().Start(kRoomFiles[index], &RoomMeshNames, std::move(held));
}

// The old room's objects are gone when this runs. What only rooms asked the caches for and the
// next room does not name goes before the next room is read, so that the two rooms' pictures are
// never held at once. This manager's own pointers into the old room are let go first; a next
// room that gives no room record of its own keeps the old room's meshes, as it always did, by
// asking for them again.
void CFieldManager::ChangeRoom(int index) {
    if (index < 0 || index >= kRoomCount) {
        LoadField(index);  // says what is wrong
        return;
    }
    CRoomPreload& preload = CRoomPreload::Instance();
    // A change no scene announced reads the same way, only all at once.
    if (!preload.IsFor(kRoomFiles[index])) PreloadRoom(index);
    preload.Wait();
    const std::string oldMesh = mesh ? mesh->fileName : std::string();
    const std::string oldHitMesh = hitMesh ? hitMesh->fileName : std::string();
    const bool hadHitMesh = hitMesh != nullptr;
    mesh = nullptr;
    viewMesh = nullptr;
    hitMesh = nullptr;
    CMeshManager::Instance()->ReleaseRoomEntries(device, preload.Names());
    LoadField(index);
    if (!mesh && !viewMesh && !hitMesh && !oldMesh.empty()) {
        const RoomReadScope roomRead;
        mesh = CMeshManager::Instance()->GetMesh(device, oldMesh);
        viewMesh = mesh;
        if (hadHitMesh) hitMesh = CMeshManager::Instance()->GetMesh(device, oldHitMesh);
    }
    // What was read ahead for nothing is not kept.
    preload.Discard();
}

void CFieldManager::Update() {
    D3DXMatrixScaling(&drawMatrix, fieldScale.x, fieldScale.y, fieldScale.z);
    world = drawMatrix;
}

void CFieldManager::Draw(SceneContext* context) {
    if (!context || !context->directX) return;
    device = context->directX;
    IRenderDevice* renderDevice = device->device;
    if (!renderDevice) return;
    renderDevice->SetTransform(D3DTS_WORLD, drawMatrix);
    if (mesh) mesh->Draw(renderDevice);
}

void CFieldManager::SetRoom(CMeshData* roomMesh, CMeshData* roomHitMesh, const D3DXVECTOR3& roomScale) {
    mesh = roomMesh;
    viewMesh = roomMesh;
    hitMesh = roomHitMesh;
    fieldScale = roomScale;
}
