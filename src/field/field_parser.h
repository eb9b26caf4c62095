// Room files ("Field/*.txt"): one record a line, each naming a kind of thing to put into the room
// and its attributes, written name(value) or name(x,y,z). A line is classified by searching for
// keyword texts anywhere in it, and every attribute is taken from the first place "name(" occurs
// in the line, so a value that happens to contain a keyword, or a name that ends another one
// ("drive(" inside "ondrive("), changes what the line means; the room files are written with that
// in mind.
//
// Owned by the field code. The game scene reads the first room through ReadFieldFile at start, the
// room change (the field manager's LoadField) the later ones. What each record creates lives in
// field_population. ReadFlag is shared with the scenario parser.
//
// Lines end at LF, CR LF or a lone CR (platform/file_read.h's ForEachTextLine); room text quoted in
// a message has its control bytes masked.
//
// A record that cannot be read (a required attribute missing or empty, a value without its ")",
// a vector that is not three numbers, a number with anything else in its place) is skipped with
// one message "<file>:N: <what>" on stderr; the other records of its line are still built
// and reading goes on with the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/d3dx_math.h"

class CDirectX;
struct CMeshData;

// --- attribute readers -----------------------------------------------------------------------
// Each searches `line` for the first occurrence of `name` followed by "("; the value is the text
// from there to the first ")" after it. Nothing is trimmed from text values. A number must be the
// whole of its text, spaces and tabs around it aside; a vector is three such numbers separated by
// ",". An attribute that is absent gives nullopt with *error empty; one that is written wrong
// (no ")", not a number, out of range, not finite, not three numbers) gives nullopt with *error
// saying why.

std::optional<std::string> ReadText(const std::string& line, const std::string& name, std::string* error);
// The "hitcheck" value, "none" when the line has none.
std::optional<std::string> ReadHitCheck(const std::string& line, std::string* error);
std::optional<D3DXVECTOR3> ReadVector(const std::string& line, const std::string& name, std::string* error);
std::optional<float> ReadFloat(const std::string& line, const std::string& name, std::string* error);
std::optional<int32_t> ReadInt(const std::string& line, const std::string& name, std::string* error);
// 1 exactly when the value is the text "TRUE"; 0 when it is anything else, not closed, or the name
// is absent.
int ReadFlag(const std::string& line, const std::string& name = "flg1");

// --- records ---------------------------------------------------------------------------------

// Attributes a record can read, as bits of FieldRecordKind::attributes.
enum FieldAttr : uint32_t {
    kAttrName = 1u << 0,
    kAttrPos = 1u << 1,
    kAttrAng = 1u << 2,
    kAttrScale = 1u << 3,
    kAttrRot = 1u << 4,
    kAttrNum = 1u << 5,
    kAttrHitCheck = 1u << 6,  // optional: "none" when absent
    kAttrDrive = 1u << 7,
    kAttrOndrive = 1u << 8,
    kAttrNextLoom = 1u << 9,
    kAttrEvent = 1u << 10,
    kAttrFrame = 1u << 11,
    kAttrFlg1 = 1u << 12,  // optional: off when absent
};

// The values of one record, read from its line. Attributes the record does not read keep these.
struct FieldRecord {
    std::string name;
    D3DXVECTOR3 pos, ang, scale;
    float rot = 0;
    int32_t num = 0;
    std::string hitCheck = "none";
    std::string drive, ondrive, event;
    int32_t nextLoom = 0;
    int32_t frame = 0;
    int flg1 = 0;
};

// Receives the room record ("field,"). The field manager implements it: the room always stands at
// the origin, unrotated; `mesh` is also its line-of-sight mesh; `hitMesh` is null when the record
// names no collision mesh.
class IFieldRoom {
public:
    virtual ~IFieldRoom() = default;
    virtual void SetRoom(CMeshData* mesh, CMeshData* hitMesh, const D3DXVECTOR3& fieldScale) = 0;
};

// The most world objects one room file may build. The rooms of the game hold about 35 each; a
// room crowded with 10,000 check points (the loading benchmark's) still fits. A record is built
// only while the file has built fewer than this; a stack of books stops at it. What a record makes
// of its own (a wheel's boards) may take the count a few past.
constexpr size_t kMaxRoomObjects = 16384;

// One file being read: where records go and where messages point.
struct FieldParse {
    CDirectX* device = nullptr;
    IFieldRoom* room = nullptr;  // null: "field," records are reported and skipped
    std::string fileName;
    int lineNumber = 0;
    std::set<std::string> reportedUnavailable;  // record kinds already reported as not in the game yet
    size_t objectsAtStart = 0;  // the world list's length before the file was read
    size_t maxObjects = kMaxRoomObjects;  // the fuzz target reads with a smaller one
    bool full = false;  // the file has built maxObjects objects (and said so)
    int roomRecordLine = 0;  // the line of the "field," record built, 0 before the first

    // "<file>:N: <what>" on stderr (resource/data_report.h).
    void Report(const std::string& what) const;
    // World objects this file has added so far, and how many more it may add.
    size_t ObjectsBuilt() const;
    size_t RoomLeft() const;
    // Says once per file, at the current line, that the room is full.
    void ReportFull();
    // Says once per record kind and file that the kind cannot be built yet.
    void ReportUnavailable(const std::string& keyword);
};

using FieldCreator = void (*)(FieldParse& parse, const FieldRecord& record);

struct FieldRecordKind {
    const char* keyword;  // the exact text searched for, case-sensitive
    uint32_t attributes;  // FieldAttr bits the record reads
    FieldCreator create;  // null: the class is not in the game yet
};

// The fifteen record kinds in the order a line is tested (field_population.cpp). The first
// kFieldChainLength form a chain: the first one found decides the line. Only when none of them is
// found are the others tested, each on its own, so one line can make several objects.
constexpr size_t kFieldRecordKinds = 15;
constexpr size_t kFieldChainLength = 6;
FieldRecordKind* FieldRecordKinds();
// Installs the creator of a record kind; returns the one it replaces. Unknown keywords change nothing.
FieldCreator SetFieldCreator(const std::string& keyword, FieldCreator create);

// Reads every attribute the kind reads into *out. On failure says why in *error.
bool ReadFieldRecord(const std::string& line, const FieldRecordKind& kind, FieldRecord* out, std::string* error);

// Classifies one line of parse.fileName (line parse.lineNumber) and builds its records.
void ParseLine(FieldParse& parse, const std::string& line);
// Reads a room file line by line. A file that cannot be read (missing, a folder, ...) makes nothing
// and says so; returns whether it could be read.
bool ReadFieldFile(CDirectX* device, const std::string& fileName, IFieldRoom* room);
// The same on text already in memory; `fileName` names it in messages. `maxObjects` is the bound
// on the world objects the text may build.
void ReadFieldText(CDirectX* device, const std::string& text, const std::string& fileName, IFieldRoom* room,
                   size_t maxObjects = kMaxRoomObjects);

// The meshes (data names) reading this room text would ask the mesh cache for, or a few more; the
// room preloader reads them ahead. Reads nothing and says nothing; any thread may call it.
std::vector<std::string> RoomMeshNames(const std::string& text);
