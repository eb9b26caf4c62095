#include "field/field_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "field/check_point.h"
#include "field/field_population.h"
#include "gimmick/gimmick_fan.h"
#include "gimmick/gimmick_flybox.h"
#include "gimmick/gimmick_gate.h"
#include "gimmick/gimmick_steam.h"
#include "gimmick/gimmick_upstage.h"
#include "gimmick/gimmick_wheel.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "platform/file_read.h"
#include "resource/data_report.h"
#include "resource/room_preload.h"

namespace {

// Where the value of `name` starts in `line`: just after the first "name(", npos when there is none.
size_t ValueStart(const std::string& line, const std::string& name) {
    // With "pos(1,2,3)" found at index 7 the result is 7 + 3 + 1 = 11, the index of the "1".
    const size_t p = line.find(name + "(");
    return p == std::string::npos ? std::string::npos : p + name.size() + 1;
}

// Room text quoted in a message: control bytes masked, long values cut.
std::string Quoted(const std::string& text) { return "\"" + Printable(text, 40) + "\""; }

// The text without the spaces and tabs around it.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone ends here, so the search from the back below always finds a character.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Writes *out only on success; on failure *error quotes the untrimmed text.
bool ToFloat(const std::string& text, float* out, std::string* error) {
    const std::string number = Trimmed(text);
    const char* begin = number.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(begin, &end);
    // The empty test is needed because strtof consumes nothing from "" and leaves end equal to
    // begin + 0, which would pass as the number 0. For "12abc" end stops after "12", short of the
    // full length.
    if (number.empty() || end != begin + number.size()) {
        *error = Quoted(text) + " is not a number";
        return false;
    }
    // ERANGE may also be set for a number too small for a float; that one is accepted with the
    // tiny or zero result, and only overflow is refused.
    if (errno == ERANGE && std::fabs(value) == HUGE_VALF) {
        *error = Quoted(text) + " is out of range";
        return false;
    }
    // strtof reads "inf" and "nan" as valid numbers without setting ERANGE, so they get this far.
    if (!std::isfinite(value)) {
        *error = Quoted(text) + " is not a finite number";
        return false;
    }
    *out = value;
    return true;
}

bool ToInt(const std::string& text, int32_t* out, std::string* error) {
    const std::string number = Trimmed(text);
    const char* begin = number.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (number.empty() || end != begin + number.size()) {
        *error = Quoted(text) + " is not a whole number";
        return false;
    }
    // 2147483648 fits a long long but not an int32_t, so the limits are compared as well as errno.
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        *error = Quoted(text) + " is out of range";
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

std::string Missing(const std::string& name) { return "no " + name + "(...)"; }

// The records of a line: the first chain keyword found, else every independent keyword found.
std::vector<const FieldRecordKind*> RecordsOf(const std::string& line) {
    // Matches come out in table order, not in the order they stand in the line. A line holding
    // both "cage" and "fan" gives the cage alone, since "cage" is the last of the chain; one
    // holding "gate" and "fan" gives the fan, then the gate.
    const FieldRecordKind* kinds = FieldRecordKinds();
    for (size_t i = 0; i < kFieldChainLength; ++i) {
        if (line.find(kinds[i].keyword) != std::string::npos) return {&kinds[i]};
    }
    std::vector<const FieldRecordKind*> found;
    for (size_t i = kFieldChainLength; i < kFieldRecordKinds; ++i) {
        if (line.find(kinds[i].keyword) != std::string::npos) found.push_back(&kinds[i]);
    }
    return found;
}

// Reader is one of the optional-returning readers; an empty `why` after a failed read means the
// attribute is absent, which is an error here.
template <typename T, typename Reader>
bool ReadRequired(const std::string& line, const char* name, Reader read, T* out, std::string* error) {
    std::string why;
    const std::optional<T> value = read(line, name, &why);
    if (!value) {
        *error = why.empty() ? Missing(name) : std::string(name) + ": " + why;
        return false;
    }
    *out = *value;
    return true;
}

// Names of files and of links between objects: an empty one names nothing.
bool ReadRequiredText(const std::string& line, const char* name, std::string* out, std::string* error) {
    std::string why;
    const std::optional<std::string> value = ReadText(line, name, &why);
    if (!value) {
        *error = why.empty() ? Missing(name) : std::string(name) + ": " + why;
        return false;
    }
    if (value->empty()) {
        *error = std::string(name) + ": the value is empty";
        return false;
    }
    *out = *value;
    return true;
}

// An optional attribute may be left out, but when it is written it must be whole.
bool CheckOptional(const std::string& line, const char* name, std::string* error) {
    std::string why;
    // Passes when the value was read or the name is absent; what remains is an attribute that was
    // opened but not properly closed.
    if (ReadText(line, name, &why) || why.empty()) return true;
    *error = std::string(name) + ": " + why;
    return false;
}

}  // namespace

// --- attribute readers -----------------------------------------------------------------------

std::optional<std::string> ReadText(const std::string& line, const std::string& name, std::string* error) {
    // Callers tell absent from malformed by whether this is empty, so text left from an earlier
    // read must not survive.
    error->clear();
    const size_t s = ValueStart(line, name);
    if (s == std::string::npos) return std::nullopt;
    const size_t end = line.find(')', s);
    if (end == std::string::npos) {
        *error = "no \")\" closes the value";
        return std::nullopt;
    }
    // For "pos(1,2,3 ang(0,0,0)" this is "1,2,3 ang(0,0,0", which the next test refuses. "name()"
    // gives an empty string, which still counts as a value.
    std::string value = line.substr(s, end - s);
    // A value cannot hold "(": it is the next attribute, reached because this one was not closed.
    if (value.find('(') != std::string::npos) {
        *error = "the value " + Quoted(value) + " holds a \"(\": a \")\" is missing";
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ReadHitCheck(const std::string& line, std::string* error) {
    const std::optional<std::string> text = ReadText(line, "hitcheck", error);
    if (!text && error->empty()) return "none";
    return text;
}

std::optional<D3DXVECTOR3> ReadVector(const std::string& line, const std::string& name, std::string* error) {
    const std::optional<std::string> text = ReadText(line, name, error);
    if (!text) return std::nullopt;
    // Starts with one empty part and adds one per comma, so "1,2,3," counts as four parts and is
    // refused. "1,,3" has three, and fails in ToFloat on the empty middle one.
    std::vector<std::string> parts(1);
    for (char c : *text) {
        if (c == ',') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    if (parts.size() != 3) {
        *error = "needs three numbers x,y,z, not " + std::to_string(parts.size()) + " in " + Quoted(*text);
        return std::nullopt;
    }
    float v[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!ToFloat(parts[i], &v[i], error)) return std::nullopt;
    }
    return D3DXVECTOR3(v[0], v[1], v[2]);
}

std::optional<float> ReadFloat(const std::string& line, const std::string& name, std::string* error) {
    const std::optional<std::string> text = ReadText(line, name, error);
    float value = 0;
    // When the text is missing the conversion is not tried, so the error stays as ReadText left
    // it.
    if (!text || !ToFloat(*text, &value, error)) return std::nullopt;
    return value;
}

std::optional<int32_t> ReadInt(const std::string& line, const std::string& name, std::string* error) {
    const std::optional<std::string> text = ReadText(line, name, error);
    int32_t value = 0;
    if (!text || !ToInt(*text, &value, error)) return std::nullopt;
    return value;
}

int ReadFlag(const std::string& line, const std::string& name) {
    std::string error;
    // The error is dropped here, which is why ReadFieldRecord runs CheckOptional first. The
    // comparison is case-sensitive: "true" gives 0.
    return ReadText(line, name, &error).value_or("") == "TRUE" ? 1 : 0;
}

// --- records ---------------------------------------------------------------------------------

bool ReadFieldRecord(const std::string& line, const FieldRecordKind& kind, FieldRecord* out, std::string* error) {
    // The tables below tie each attribute bit to its name in the line and its field in *out.
    // Reading stops at the first failure, so one message is given per record and *out may be left
    // partly filled.
    const uint32_t a = kind.attributes;
    struct VectorAttr { FieldAttr bit; const char* name; D3DXVECTOR3* value; };
    struct TextAttr { FieldAttr bit; const char* name; std::string* value; };
    struct IntAttr { FieldAttr bit; const char* name; int32_t* value; };
    const TextAttr texts[] = {{kAttrName, "name", &out->name}, {kAttrDrive, "drive", &out->drive},
                              {kAttrOndrive, "ondrive", &out->ondrive}, {kAttrEvent, "event", &out->event}};
    const VectorAttr vectors[] = {{kAttrPos, "pos", &out->pos}, {kAttrAng, "ang", &out->ang},
                                  {kAttrScale, "scale", &out->scale}};
    const IntAttr ints[] = {{kAttrNum, "num", &out->num}, {kAttrNextLoom, "nextloom", &out->nextLoom},
                            {kAttrFrame, "frame", &out->frame}};
    for (const TextAttr& t : texts) {
        if ((a & t.bit) && !ReadRequiredText(line, t.name, t.value, error)) return false;
    }
    for (const VectorAttr& v : vectors) {
        if ((a & v.bit) && !ReadRequired(line, v.name, ReadVector, v.value, error)) return false;
    }
    for (const IntAttr& n : ints) {
        if ((a & n.bit) && !ReadRequired(line, n.name, ReadInt, n.value, error)) return false;
    }
    if ((a & kAttrRot) && !ReadRequired(line, "rot", ReadFloat, &out->rot, error)) return false;
    if (a & kAttrHitCheck) {
        if (!CheckOptional(line, "hitcheck", error)) return false;
        // CheckOptional has ruled out a malformed value, so ReadHitCheck returns either the text
        // or "none" and the dereference has a value.
        out->hitCheck = *ReadHitCheck(line, error);
    }
    if (a & kAttrFlg1) {
        if (!CheckOptional(line, "flg1", error)) return false;
        out->flg1 = ReadFlag(line);
    }
    return true;
}

void FieldParse::Report(const std::string& what) const {
    ReportDataProblemAt(fileName, lineNumber, what);
}

size_t FieldParse::ObjectsBuilt() const {
    const size_t now = CObjectManager::Instance()->objects.size();
    return now > objectsAtStart ? now - objectsAtStart : 0;
}

size_t FieldParse::RoomLeft() const {
    const size_t built = ObjectsBuilt();
    return built < maxObjects ? maxObjects - built : 0;
}

void FieldParse::ReportFull() {
    if (full) return;
    full = true;
    Report("the room reaches " + std::to_string(maxObjects) +
           " objects, the most one room may hold: nothing past them is built, from this line to the end of the file");
}

void FieldParse::ReportUnavailable(const std::string& keyword) {
    // insert gives false in `second` when the keyword is already in the set, which silences
    // repeats.
    if (!reportedUnavailable.insert(keyword).second) return;
    Report("\"" + keyword + "\" records cannot be built yet; skipped (said once per file)");
}

namespace {

// The room record and the player's start place what is there; every other record adds objects.
bool BuildsObjects(const FieldRecordKind& kind) {
    const std::string keyword = kind.keyword;
    return keyword != "field," && keyword != "player,";
}

}  // namespace

// Every record of the line is read before anything is built. A record that cannot be read is
// reported and left out; the others of the line are still built, in their order.
void ParseLine(FieldParse& parse, const std::string& line) {
    const std::vector<const FieldRecordKind*> kinds = RecordsOf(line);
    std::vector<FieldRecord> records(kinds.size());
    std::vector<bool> readable(kinds.size(), false);
    for (size_t i = 0; i < kinds.size(); ++i) {
        std::string error;
        readable[i] = ReadFieldRecord(line, *kinds[i], &records[i], &error);
        if (!readable[i]) {
            std::string what = "\"";
            what.append(kinds[i]->keyword).append("\" record: ").append(error);
            parse.Report(what.append(kinds.size() == 1 ? "; line skipped" : "; record skipped"));
        }
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (!readable[i]) continue;
        if (BuildsObjects(*kinds[i]) && parse.RoomLeft() == 0) {
            parse.ReportFull();
            continue;
        }
        if (kinds[i]->create) {
            // A mesh, texture or sound the record needs and cannot have is this line's problem.
            const DataReportScope here(parse.fileName, parse.lineNumber);
            kinds[i]->create(parse, records[i]);
        } else {
            parse.ReportUnavailable(kinds[i]->keyword);
        }
    }
}

bool ReadFieldFile(CDirectX* device, const std::string& fileName, IFieldRoom* room) {
    std::string text, error;
    bool read = false;
    // A room change takes the text the room preloader read, else it is read here.
    if (!CRoomPreload::Instance().TakeText(fileName, &text, &error, &read)) read = ReadDataFile(fileName, &text, &error);
    if (!read) {
        ReportDataProblem(error + "; the room stays empty");
        return false;
    }
    ReadFieldText(device, text, fileName, room);
    return true;
}

void ReadFieldText(CDirectX* device, const std::string& text, const std::string& fileName, IFieldRoom* room,
                   size_t maxObjects) {
    FieldParse parse{device, room, fileName};
    parse.maxObjects = maxObjects;
    parse.objectsAtStart = CObjectManager::Instance()->objects.size();
    // Files saved on any system read alike: LF, CR LF or a lone CR ends a line.
    ForEachTextLine(text, [&parse](std::string_view line, int number) {
        parse.lineNumber = number;
        if (line.size() > kMaxTextLine) {
            parse.Report(LineTooLong(line.size()) + "; skipped");
            return;
        }
        ParseLine(parse, std::string(line));
    });
}

// What the room reader would ask the mesh cache for, found the way the reader finds records but
// without building anything: a line's "name(" and "hitcheck(" values, and the meshes of the
// classes whose keywords it holds. It may name more than a reading builds (a keyword in a remark);
// what it names that is no mesh is only read ahead for nothing.
std::vector<std::string> RoomMeshNames(const std::string& text) {
    struct Fixed {
        const char* keyword;
        std::vector<const char*> meshes;
    };
    static const Fixed kFixed[] = {
        {"point,", {CFieldChangeCheckPoint::kMeshName}},
        {"book", {kBookMeshName}},
        {"dust,", {CObjectDust::kMeshName, CObjectDust::kHitMeshName}},
        {"cage", {CObjectCage::kMeshName, CObjectCage::kHitMeshName}},
        {"fan", {CGimmickFan::kMeshName}},
        {"wheel", {CGimmickWheel::kMeshName, CGimmickWheel::kBackBoardMeshName, CGimmickWheel::kHitMeshName,
                   CGimmickWheelBoard::kMeshName}},
        {"gate", {CGimmickGate::kMeshName}},
        {"flybox", {CGimmickFlyBox::kMeshName, CGimmickFlyBox::kRotorMeshName, CGimmickFlyBox::kHitMeshName}},
        {"tank,", {CGimmickSteamTank::kMeshName, CGimmickSteamTank::kHitMeshName}},
        {"upstage,", {CGimmickUpStage::kMeshName}},
    };
    std::vector<std::string> names;
    std::set<std::string> seen;
    const auto add = [&](const std::string& name) {
        if (!name.empty() && name != "none" && seen.insert(name).second) names.push_back(name);
    };
    ForEachTextLine(text, [&](std::string_view view, int) {
        if (view.size() > kMaxTextLine) return;
        const std::string line(view);
        std::string error;
        for (const char* attribute : {"name", "hitcheck"}) {
            if (const std::optional<std::string> value = ReadText(line, attribute, &error)) add(*value);
        }
        for (const Fixed& fixed : kFixed) {
            if (line.find(fixed.keyword) == std::string::npos) continue;
            for (const char* mesh : fixed.meshes) add(mesh);
        }
    });
    return names;
}
