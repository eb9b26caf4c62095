// CFieldManager (kind 3): the room itself. It draws the room's mesh at the room's scale, offers
// the room's collision mesh to the player's rays and its view mesh to the camera, and reads the
// room files: the first one at the start of the game, the others when a check point's scenario
// changes the room (LoadField). It survives room changes; each room's "field," record replaces
// its meshes and scale.
//
// Made once by the game scene (device, hitCheck 1, the first room read, kind 3, then added to the
// world list); owned by the object manager. The room-change event calls LoadField; the trace reads
// LastRoomRead.
#pragma once

#include <string>

#include "field/field_parser.h"
#include "object/object_base.h"

class CDirectX;

// The room object's own part: the device it loads with and the displayed mesh.
class CFieldBase : public CObjectBase {
public:
    ~CFieldBase() override = 0;

    CDirectX* device = nullptr;  // refreshed from the context at every draw
    CMeshData* mesh = nullptr;  // null until a "field," record is read
};

class CFieldManager : public CFieldBase, public IFieldRoom {
public:
    // The program's only list of rooms, by index.
    static constexpr int kRoomCount = 5;
    static constexpr const char* kRoomFiles[kRoomCount] = {
        "Field/Labo.txt", "Field/Passage.txt", "Field/Loft.txt", "Field/Swing.txt", "Field/Boiler.txt"};

    // Gives the room records the classes they need: dust piles blow CEffectDust puffs, "point,"
    // records make check points.
    CFieldManager();
    ~CFieldManager() override = default;

    // Reads one room file, named relative to the data folder, through this manager (its "field,"
    // record lands here). A file of the room list becomes the last room read; one that cannot be
    // opened makes nothing.
    void ReadFieldFile(CDirectX* directX, const std::string& fileName);
    // Reads the room of that index; any index outside the list reads nothing and says so.
    void LoadField(int index);
    // Starts reading that room's files ahead, on the room preloader's thread (nothing for an index
    // outside the list): a check point's scene calls it when it starts.
    static void PreloadRoom(int index);
    // The room change's reading, once the old room's objects are gone: waits for the preload when
    // it is for that room, frees what only the old room used (resource caches), reads the room,
    // and forgets what was read ahead for nothing.
    void ChangeRoom(int index);
    // The room's matrix: its scale at the origin, unrotated.
    void Update() override;
    void Draw(SceneContext* context) override;

    // The room record: displayed mesh (also the line-of-sight mesh), collision mesh and scale.
    void SetRoom(CMeshData* roomMesh, CMeshData* roomHitMesh, const D3DXVECTOR3& roomScale) override;

    // Index of the last room file read by any field manager, -1 before the first.
    static int LastRoomRead() { return lastRoomRead_; }
    // Tests: as if no room had been read.
    static void ResetLastRoomRead() { lastRoomRead_ = -1; }
    // The index of a room file, -1 when it is not in the list.
    static int RoomIndexOf(const std::string& fileName);

    D3DXMATRIX drawMatrix;
    D3DXVECTOR3 fieldScale;  // the base class's scale is not used

private:
    inline static int lastRoomRead_ = -1;
};
