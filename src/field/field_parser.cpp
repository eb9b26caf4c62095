#include "field/field_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

// Where the value of `name` starts in `line`, or npos when there is none.
size_t ValueStart(const std::string& line, const std::string& name) {
    const size_t p = line.find(name);
    if (p == std::string::npos) return std::string::npos;
    const size_t s = p + name.size() + 1;
    return s <= line.size() ? s : std::string::npos;
}

// The text from `from` up to the first `stop` at or after it, or to the end of the line.
std::string TextUpTo(const std::string& line, size_t from, char stop, size_t* next = nullptr) {
    const size_t end = line.find(stop, from);
    if (next) *next = end == std::string::npos ? std::string::npos : end + 1;
    return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string Quoted(const std::string& text) {
    constexpr size_t kShown = 40;
    return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

bool ToFloat(const std::string& text, float* out, std::string* error) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin) {
        *error = Quoted(text) + " is not a number";
        return false;
    }
    if (errno == ERANGE && std::fabs(value) == HUGE_VALF) {
        *error = Quoted(text) + " is out of range";
        return false;
    }
    if (!std::isfinite(value)) {
        *error = Quoted(text) + " is not a finite number";
        return false;
    }
    *out = value;
    return true;
}

bool ToInt(const std::string& text, int32_t* out, std::string* error) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin) {
        *error = Quoted(text) + " is not a whole number";
        return false;
    }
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

bool ReadRequiredText(const std::string& line, const char* name, std::string* out, std::string* error) {
    const std::optional<std::string> value = ReadText(line, name);
    if (!value) {
        *error = Missing(name);
        return false;
    }
    *out = *value;
    return true;
}

}  // namespace

// --- attribute readers -----------------------------------------------------------------------

std::optional<std::string> ReadText(const std::string& line, const std::string& name) {
    const size_t s = ValueStart(line, name);
    if (s == std::string::npos) return std::nullopt;
    return TextUpTo(line, s, ')');
}

std::string ReadHitCheck(const std::string& line) { return ReadText(line, "hitcheck").value_or("none"); }

std::optional<D3DXVECTOR3> ReadVector(const std::string& line, const std::string& name, std::string* error) {
    error->clear();
    size_t at = ValueStart(line, name);
    if (at == std::string::npos) return std::nullopt;
    const char stops[3] = {',', ',', ')'};
    float parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (at == std::string::npos) {
            *error = "needs three numbers x,y,z";
            return std::nullopt;
        }
        if (!ToFloat(TextUpTo(line, at, stops[i], &at), &parts[i], error)) return std::nullopt;
    }
    return D3DXVECTOR3(parts[0], parts[1], parts[2]);
}

std::optional<float> ReadFloat(const std::string& line, const std::string& name, std::string* error) {
    error->clear();
    const std::optional<std::string> text = ReadText(line, name);
    float value = 0;
    if (!text || !ToFloat(*text, &value, error)) return std::nullopt;
    return value;
}

std::optional<int32_t> ReadInt(const std::string& line, const std::string& name, std::string* error) {
    error->clear();
    const std::optional<std::string> text = ReadText(line, name);
    int32_t value = 0;
    if (!text || !ToInt(*text, &value, error)) return std::nullopt;
    return value;
}

int ReadFlag(const std::string& line, const std::string& name) {
    return ReadText(line, name).value_or("") == "TRUE" ? 1 : 0;
}

// --- records ---------------------------------------------------------------------------------

bool ReadFieldRecord(const std::string& line, const FieldRecordKind& kind, FieldRecord* out, std::string* error) {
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
    if (a & kAttrHitCheck) out->hitCheck = ReadHitCheck(line);
    if (a & kAttrFlg1) out->flg1 = ReadFlag(line);
    return true;
}

void FieldParse::Report(const std::string& what) const {
    std::cerr << fileName << ": line " << lineNumber << ": " << what << "\n";
}

void FieldParse::ReportUnavailable(const std::string& keyword) {
    if (!reportedUnavailable.insert(keyword).second) return;
    Report("\"" + keyword + "\" records cannot be built yet; skipped (said once per file)");
}

// Every record of the line is read before anything is built, so a bad line builds nothing.
void ParseLine(FieldParse& parse, const std::string& line) {
    const std::vector<const FieldRecordKind*> kinds = RecordsOf(line);
    std::vector<FieldRecord> records(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        std::string error;
        if (!ReadFieldRecord(line, *kinds[i], &records[i], &error)) {
            parse.Report("\"" + std::string(kinds[i]->keyword) + "\" record: " + error + "; line skipped");
            return;
        }
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i]->create) {
            kinds[i]->create(parse, records[i]);
        } else {
            parse.ReportUnavailable(kinds[i]->keyword);
        }
    }
}

namespace {

void ParseStream(std::istream& in, FieldParse& parse) {
    std::string line;
    while (std::getline(in, line)) {
        ++parse.lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ParseLine(parse, line);
    }
}

}  // namespace

bool ReadFieldFile(CDirectX* device, const std::string& fileName, IFieldRoom* room) {
    std::error_code ec;
    std::ifstream in;
    // A directory opens as a stream that reads nothing: refuse it like a missing file.
    if (!std::filesystem::is_directory(fileName, ec)) in.open(fileName, std::ios::binary);
    if (!in.is_open()) {
        std::cerr << fileName << ": cannot open the room file; the room stays empty\n";
        return false;
    }
    FieldParse parse{device, room, fileName};
    ParseStream(in, parse);
    return true;
}

void ReadFieldText(CDirectX* device, const std::string& text, const std::string& fileName, IFieldRoom* room) {
    std::istringstream in(text);
    FieldParse parse{device, room, fileName};
    ParseStream(in, parse);
}
