// CFieldChangeCheckPoint (kind 11): the way out of a room. It lays a line of 40 faint depth marks
// behind itself, waits unarmed until a scenario arms it (`active` set, the event manager's
// ActivateCheckPoints), and fires once when the player's centre comes strictly nearer than
// touchRadius: it switches itself on (flg1 = 1), which starts its scenario, says so on standard
// output and disarms. The scenario then changes to room `nextLoom`.
//
// Made by the room file's "point," record (CreateCheckPoint, which the field manager installs in
// the room-file creator table); owned by the object manager and removed, with its marks, by the room change
// it starts.
#pragma once

#include "field/field_parser.h"
#include "object/object_base.h"
#include "object/object_handle.h"

class CDirectX;
class CPlayer;

class CFieldChangeCheckPoint : public CObjectBase {
public:
    static constexpr const char* kMeshName = "xfile/Field/CheckPoint.x";
    static constexpr const char* kFiredLine = "部屋の切り替えイベント発生";
    static constexpr int kMarkTextureSize = 128;
    static constexpr double kMarksPerUnit = 10.0;

    // Loads the (never drawn) mesh, finds the player, lays the depth marks behind the check point's
    // position and facing, which the creator sets first; kind 11, unarmed.
    void Init(CDirectX* directX);
    // While armed: fires when the player is nearer than touchRadius.
    void Update() override;

    bool active = false;
    CMeshData* mesh = nullptr;
    CDirectX* device = nullptr;
    // The player it waits for: null when the first world object of kind 0 is no CPlayer, and
    // cleared when the object manager deletes the player before the check point.
    CObjectHandle player;
    int depthMarkCount = 40;
    float touchRadius = 2.0f;
    int nextLoom = 0;  // the room its scenario changes to, as room files spell the attribute

private:
    void LayDepthMarks();
};

// The "point," record: position, facing, scale, next room and scenario, then Init.
void CreateCheckPoint(FieldParse& parse, const FieldRecord& record);
