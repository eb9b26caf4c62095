// Text X reader. The lexer walks the buffer once, on demand; the parser is a recursive
// descent over the data objects the game's meshes use and skips every other object. Errors
// are thrown as XError inside this file and turned into one message at the entry points.
//
// Separators follow the format's own rule and let us catch wrong counts where they happen:
// every number is followed by ';' or ','; inside an array a ',' separates the elements and
// the last element is followed by ';' alone ("x;y;z;," ... "x;y;z;;").
#include "platform/xfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <string_view>

#include "platform/file_read.h"

namespace {

struct XError {
    int line;
    std::string what;
};

[[noreturn]] void Fail(int line, std::string what) {
    throw XError{line, std::move(what)};
}

// File text quoted in a message: bytes outside printable ASCII become '?', so a broken file
// cannot put control characters on the terminal.
std::string Quote(std::string_view text) {
    constexpr size_t kMaxShown = 40;
    std::string shown(text.substr(0, kMaxShown));
    for (char& c : shown) {
        // This holds whether char is signed or not: bytes from 0x80 up are negative and fail the
        // first test where it is signed, and fail the second where it is not.
        if (c < 0x20 || c >= 0x7F) c = '?';
    }
    if (text.size() > kMaxShown) shown += "...";
    return "'" + shown + "'";
}

// --- lexer ---------------------------------------------------------------------------------

enum class Tok { End, Name, Number, String, Guid, Open, Close, Semicolon, Comma, LBracket, RBracket };

// The text is a view into the caller's buffer, so a token is valid only as long as that buffer.
// Strings and GUIDs come without their delimiters, and End has empty text. No token spans a line
// break, so one line number is enough.
struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    int line = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// '-' and '.' let a name such as Body-01.a stay one token. Scan tests for a number first, so a
// word that begins with a digit does not become a name: "2nd" gives the number 2 and then the name
// nd.
bool IsNameChar(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == '.';
}
// This is deliberately loose: it also gathers text such as "1-2" into one token. ToFloat and
// ToCount reject it later because they insist on converting the whole text.
bool IsNumberChar(char c) {
    return IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

std::string DescribeChar(char c) {
    if (c >= 0x21 && c < 0x7F) return std::string("'") + c + "'";
    static const char kHex[] = "0123456789ABCDEF";
    // The cast matters where char is signed, since a negative value would index before the digit
    // table. For byte 0xE9, byte >> 4 is 14 and byte & 15 is 9, which gives "byte 0xE9".
    const auto byte = static_cast<unsigned char>(c);
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

// Scans with one token of lookahead. Peek keeps the token it scanned until Next hands it out, so
// repeated peeks cost nothing and the parser can choose a path before it consumes anything.
class Lexer {
public:
    Lexer(const char* begin, const char* end) : p_(begin), end_(end) {}

    const Token& Peek() {
        if (!hasPeek_) {
            peek_ = Scan();
            hasPeek_ = true;
        }
        // The reference points at the lexer's own slot, which the next scan overwrites. Next
        // therefore returns a copy, which callers may keep while they read on.
        return peek_;
    }
    Token Next() {
        Peek();
        hasPeek_ = false;
        return peek_;
    }
    // Bytes not yet scanned: an upper bound for what a count may still describe.
    size_t Remaining() const { return static_cast<size_t>(end_ - p_) + (hasPeek_ ? peek_.text.size() : 0); }
    // This is the line of the token still to come, not of the one last taken. It may have to scan
    // that token first, so it can throw like Peek.
    int Line() { return Peek().line; }

private:
    void SkipSpaceAndComments() {
        while (p_ < end_) {
            const char c = *p_;
            // A comment is skipped up to its line feed but not past it, so the line feed comes
            // back here and is counted. A carriage return counts as plain space, so CR LF endings
            // advance the line once.
            if (c == '\n') {
                ++line_;
                ++p_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++p_;
            } else if (c == '#' || (c == '/' && p_ + 1 < end_ && p_[1] == '/')) {
                while (p_ < end_ && *p_ != '\n') ++p_;
            } else {
                return;
            }
        }
    }

    // Moves the scan position to the end of the token as well as building it, so callers must not
    // advance over the text again.
    Token Make(Tok kind, const char* begin, const char* end) {
        p_ = end;
        return {kind, std::string_view(begin, static_cast<size_t>(end - begin)), line_};
    }

    // Strings and GUIDs end on their own line.
    Token Delimited(Tok kind, char close, const char* what) {
        const char* q = p_ + 1;
        while (q < end_ && *q != close && *q != '\n') ++q;
        if (q >= end_ || *q != close) Fail(line_, std::string("unterminated ") + what);
        Token token = Make(kind, p_ + 1, q);
        // Make left the position on the closing delimiter, so this steps over it. Otherwise a
        // closing quote would be scanned as the start of another string.
        p_ = q + 1;
        return token;
    }

    Token Run(Tok kind, bool (*accept)(char)) {
        // The caller has already checked the first character, so the run starts with the second.
        // The token is thus at least one character long and the scan always moves forward.
        const char* q = p_ + 1;
        while (q < end_ && accept(*q)) ++q;
        return Make(kind, p_, q);
    }

    // Tells "-5", ".5" and "-.5" from names that begin with '-'. A sign may be followed by one
    // point, but then a digit must come, so "-x" falls through to the name test and "..5" does not
    // count as a number. It reads *p_ unchecked, so the position must be before the end.
    bool StartsNumber() const {
        if (IsDigit(*p_)) return true;
        if (*p_ != '-' && *p_ != '+' && *p_ != '.') return false;
        const char* q = p_ + 1;
        if (q < end_ && *q == '.' && *p_ != '.') ++q;
        return q < end_ && IsDigit(*q);
    }

    Token Scan() {
        SkipSpaceAndComments();
        // The position stays at the end, so asking again gives End again. Loops that look for End
        // can rely on that.
        if (p_ >= end_) return {Tok::End, {}, line_};
        static constexpr std::array<std::pair<char, Tok>, 6> kSingles = {{{'{', Tok::Open},
                                                                          {'}', Tok::Close},
                                                                          {';', Tok::Semicolon},
                                                                          {',', Tok::Comma},
                                                                          {'[', Tok::LBracket},
                                                                          {']', Tok::RBracket}}};
        for (const auto& [c, kind] : kSingles) {
            if (*p_ == c) return Make(kind, p_, p_ + 1);
        }
        if (*p_ == '"') return Delimited(Tok::String, '"', "string");
        if (*p_ == '<') return Delimited(Tok::Guid, '>', "GUID");
        // The number test must come before the name test, because digits, '-' and '.' are name
        // characters too and "1.5" would otherwise be read as a name.
        if (StartsNumber()) return Run(Tok::Number, IsNumberChar);
        if (IsNameChar(*p_)) return Run(Tok::Name, IsNameChar);
        Fail(line_, "unexpected character " + DescribeChar(*p_));
    }

    const char* p_;
    const char* end_;
    int line_ = 1;
    bool hasPeek_ = false;
    Token peek_;
};

// --- matrices ------------------------------------------------------------------------------

using Matrix = std::array<float, 16>;  // row-major, translation in elements 12..14

// Multiplies the position as a row vector, so with an identity matrix whose element 12 is 5, x = 1
// becomes 6. The old coordinates are copied first because all three results need them. The
// division by w is left out for 1, where it changes nothing, and for 0, where it has no result.
void TransformPosition(const Matrix& m, MeshVertex* v) {
    const float x = v->x, y = v->y, z = v->z;
    const float tx = x * m[0] + y * m[4] + z * m[8] + m[12];
    const float ty = x * m[1] + y * m[5] + z * m[9] + m[13];
    const float tz = x * m[2] + y * m[6] + z * m[10] + m[14];
    const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
    const bool divide = w != 0.0f && w != 1.0f;
    v->x = divide ? tx / w : tx;
    v->y = divide ? ty / w : ty;
    v->z = divide ? tz / w : tz;
}

// Normals go through the inverse transpose of the upper 3 x 3. It equals the cofactor matrix
// divided by the determinant; as the result is normalised, only the determinant's sign is
// needed, so a nearly singular matrix cannot blow up. A singular one keeps its own rows.
std::array<float, 9> NormalMatrix(const Matrix& m) {
    const float a00 = m[0], a01 = m[1], a02 = m[2];
    const float a10 = m[4], a11 = m[5], a12 = m[6];
    const float a20 = m[8], a21 = m[9], a22 = m[10];
    // These are the cofactors, row by row. For a scale of (2, 1, 1) the diagonal is 1, 2, 2, which
    // is the inverse scale 0.5, 1, 1 times the determinant 2; normalising removes that factor.
    std::array<float, 9> c = {a11 * a22 - a12 * a21, a12 * a20 - a10 * a22, a10 * a21 - a11 * a20,
                              a02 * a21 - a01 * a22, a00 * a22 - a02 * a20, a01 * a20 - a00 * a21,
                              a01 * a12 - a02 * a11, a02 * a10 - a00 * a12, a00 * a11 - a01 * a10};
    // Expands the determinant along the first row, using the first row of cofactors already
    // computed.
    const float det = a00 * c[0] + a01 * c[1] + a02 * c[2];
    if (det == 0.0f || !std::isfinite(det)) return {a00, a01, a02, a10, a11, a12, a20, a21, a22};
    // For a mirroring matrix the cofactors point the wrong way. With scale (-1, 1, 1) they are 1,
    // -1, -1 and the determinant is -1; negated they become -1, 1, 1, so a normal along +x turns
    // to -x as it must.
    if (det < 0.0f) {
        for (float& value : c) value = -value;
    }
    return c;
}

void TransformNormal(const std::array<float, 9>& n, MeshVertex* v) {
    const float x = v->nx, y = v->ny, z = v->nz;
    const float tx = x * n[0] + y * n[3] + z * n[6];
    const float ty = x * n[1] + y * n[4] + z * n[7];
    const float tz = x * n[2] + y * n[5] + z * n[8];
    const float length = std::sqrt(tx * tx + ty * ty + tz * tz);
    // A zero normal, as vertices of a mesh without normals have, stays zero instead of becoming
    // NaN through a division by zero. A length that overflows also gives zero, so the result is
    // finite in either case.
    const bool usable = length > 0.0f && std::isfinite(length);
    v->nx = usable ? tx / length : 0.0f;
    v->ny = usable ? ty / length : 0.0f;
    v->nz = usable ? tz / length : 0.0f;
}

// --- one mesh as the file gives it -------------------------------------------------------

struct Vec3 {
    float x = 0, y = 0, z = 0;
    // Comparison is exact, with no tolerance. MeshBuilder shares a vertex between corners when
    // their normals compare equal, so normals that differ in the last digit give separate
    // vertices.
    bool operator==(const Vec3&) const = default;
};

// Polygons are stored flat: polygon p has the indices [starts[p], starts[p + 1]).
struct Polygons {
    // The leading 0 gives the first polygon its start and makes Count zero for an empty list. A
    // triangle followed by a quad gives starts 0, 3, 7, so Size(1) is 7 - 3 = 4.
    std::vector<uint32_t> starts{0};
    std::vector<uint32_t> indices;
    size_t Count() const { return starts.size() - 1; }
    uint32_t Size(size_t p) const { return starts[p + 1] - starts[p]; }
};

// Collects the whole mesh before anything is merged, as its child objects may come in any order.
// The has flags also serve to detect a repeated child. Material indices here count from the mesh's
// own first material, and MeshBuilder shifts them to the merged list.
struct MeshIn {
    int line = 0;
    std::vector<Vec3> positions;
    Polygons faces;
    bool hasNormals = false;
    std::vector<Vec3> normals;
    Polygons normalFaces;
    bool hasUv = false;
    std::vector<std::pair<float, float>> uv;
    bool hasMaterials = false;
    std::vector<uint32_t> polygonMaterial;
    std::vector<XMaterial> materials;
};

XMaterial DefaultMaterial() {
    XMaterial material;
    material.material.Diffuse = {1, 1, 1, 1};
    return material;
}

// Appends one mesh to the merged output, fanning polygons into triangles. A file vertex keeps
// its index for its first normal; a corner that gives it a different normal gets a copy.
class MeshBuilder {
public:
    // base_ is the number of vertices merged so far, which is what this mesh's own indices must be
    // shifted by. The mesh is held by reference and must outlive the builder.
    MeshBuilder(const MeshIn& mesh, XMeshData* out) : mesh_(mesh), out_(out), base_(out->vertices.size()) {}

    void Build() {
        AddFileVertices();
        // Taken before this mesh's materials are appended below. With two materials already
        // merged, the mesh's material 1 becomes 3.
        const uint32_t materialBase = static_cast<uint32_t>(out_->materials.size());
        for (size_t p = 0; p < mesh_.faces.Count(); ++p) {
            const uint32_t first = mesh_.faces.starts[p];
            // Each pass makes one triangle from the first corner and two neighbours, so a quad
            // gives corners 0, 1, 2 and then 0, 2, 3. The corners are positions in the flat index
            // list, not vertex numbers; Resolve turns them into vertices.
            for (uint32_t k = 1; k + 1 < mesh_.faces.Size(p); ++k) {
                for (uint32_t corner : {first, first + k, first + k + 1})
                    out_->indices.push_back(Resolve(corner));
                // One entry per triangle, not per polygon, so a quad adds its material twice.
                // SortFacesByMaterial relies on there being three indices for each entry.
                out_->faceMaterial.push_back(materialBase + mesh_.polygonMaterial[p]);
            }
        }
        if (mesh_.hasMaterials) {
            out_->materials.insert(out_->materials.end(), mesh_.materials.begin(), mesh_.materials.end());
        } else {
            // ParseMesh gave the faces of such a mesh material 0, so exactly one material has to
            // be added for that index to be valid.
            out_->materials.push_back(DefaultMaterial());
        }
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    void AddFileVertices() {
        const size_t count = mesh_.positions.size();
        // ReadVectors limits one mesh; this limits the sum over the meshes merged so far. The
        // casts to 16-bit indices in Resolve depend on it.
        if (base_ + count > kMaxXVertices) TooManyVertices();
        for (size_t i = 0; i < count; ++i) {
            // Zeroes the fields the file does not give. A vertex keeps a zero normal until a
            // corner assigns it one, and zero texture coordinates if the mesh has none.
            MeshVertex v{};
            v.x = mesh_.positions[i].x;
            v.y = mesh_.positions[i].y;
            v.z = mesh_.positions[i].z;
            if (mesh_.hasUv) {
                v.u = mesh_.uv[i].first;
                v.v = mesh_.uv[i].second;
            }
            out_->vertices.push_back(v);
        }
        assigned_.assign(count, false);
        firstCopy_.assign(count, kNone);
    }

    [[noreturn]] void TooManyVertices() const {
        Fail(mesh_.line, "more than " + std::to_string(kMaxXVertices) + " vertices (indices are 16-bit)");
    }

    static Vec3 NormalOf(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }
    static void SetNormal(MeshVertex* v, const Vec3& n) {
        v->nx = n.x;
        v->ny = n.y;
        v->nz = n.z;
    }

    // Turns a corner into an output vertex with the corner's normal. With base 100, file vertex 5
    // is vertex 105 for the first normal it meets; another normal gets a copy at the end of the
    // list, and later corners with that same normal find the copy again.
    uint16_t Resolve(uint32_t corner) {
        const uint32_t position = mesh_.faces.indices[corner];
        if (!mesh_.hasNormals) return static_cast<uint16_t>(base_ + position);
        // The same corner position is used in both index lists. That is valid because ParseNormals
        // has checked that the two have the same number of faces and the same size for each.
        const Vec3 normal = mesh_.normals[mesh_.normalFaces.indices[corner]];
        MeshVertex& original = out_->vertices[base_ + position];
        if (!assigned_[position]) {
            assigned_[position] = true;
            SetNormal(&original, normal);
            return static_cast<uint16_t>(base_ + position);
        }
        if (NormalOf(original) == normal) return static_cast<uint16_t>(base_ + position);
        // The copies of one file vertex form a linked list through copyNext_, so only they are
        // searched and not the whole output.
        for (uint32_t copy = firstCopy_[position]; copy != kNone; copy = copyNext_[copy]) {
            if (NormalOf(out_->vertices[copy]) == normal) return static_cast<uint16_t>(copy);
        }
        return AddCopy(position, normal);
    }

    uint16_t AddCopy(uint32_t position, const Vec3& normal) {
        if (out_->vertices.size() >= kMaxXVertices) TooManyVertices();
        // Copied by value, since push_back below may move the vector's storage. The copy takes the
        // position and texture coordinates along, and only its normal changes.
        MeshVertex copy = out_->vertices[base_ + position];
        SetNormal(&copy, normal);
        const uint32_t index = static_cast<uint32_t>(out_->vertices.size());
        out_->vertices.push_back(copy);
        // The list is indexed by output vertex, so it is stretched to reach the new one. The
        // entries in between stay kNone. The new copy then goes in at the head of its vertex's
        // chain.
        copyNext_.resize(index + 1, kNone);
        copyNext_[index] = firstCopy_[position];
        firstCopy_[position] = index;
        return static_cast<uint16_t>(index);
    }

    const MeshIn& mesh_;
    XMeshData* out_;
    size_t base_;
    std::vector<bool> assigned_;
    std::vector<uint32_t> firstCopy_;
    std::vector<uint32_t> copyNext_;  // indexed by output vertex
};

// Stable counting sort of the faces by material, so each material is one contiguous run.
void SortFacesByMaterial(XMeshData* out) {
    const size_t faceCount = out->faceMaterial.size();
    std::vector<size_t> start(out->materials.size() + 1, 0);
    // Each count goes one slot too high, so that the running sum turns start[m] into the first
    // place for material m. Face materials 1, 0, 1 give the counts 0, 1, 2 and then the starts 0,
    // 1, 3.
    for (uint32_t m : out->faceMaterial) ++start[m + 1];
    for (size_t m = 1; m < start.size(); ++m) start[m] += start[m - 1];
    std::vector<uint16_t> indices(out->indices.size());
    std::vector<uint32_t> materials(faceCount);
    for (size_t f = 0; f < faceCount; ++f) {
        // The increment moves the material's next free place on. In the example the faces go to
        // places 1, 0 and 2; faces of one material keep their order because they are taken in file
        // order.
        const size_t to = start[out->faceMaterial[f]]++;
        materials[to] = out->faceMaterial[f];
        std::memcpy(&indices[to * 3], &out->indices[f * 3], 3 * sizeof(uint16_t));
    }
    out->indices.swap(indices);
    out->faceMaterial.swap(materials);
}

// --- parser --------------------------------------------------------------------------------

struct Separators {
    // Which separators followed a number, in any amount or order: "3;;" sets semicolon alone and
    // "3;," sets both.
    bool comma = false, semicolon = false;
};

// A number not yet converted. It keeps its text and line for messages and its separators for
// CheckElementEnd, and the caller decides whether it becomes a float or a count.
struct Number {
    std::string_view text;
    int line = 0;
    Separators after;
};

// Reads one file. Each mesh is appended to the shared output as soon as its closing brace is read,
// and the frames around it then transform the vertices in place, innermost first. Failures leave
// by exception at any depth, so no method restores the parser's state and a parser that failed
// cannot be used again.
class Parser {
public:
    Parser(const char* begin, const char* end) : lex_(begin, end) {}

    void ParseFile(XMeshData* out) {
        out_ = out;
        allHadNormals_ = true;
        while (lex_.Peek().kind != Tok::End) ParseTopLevel();
        if (meshCount_ == 0) Fail(lex_.Line(), "no Mesh in the file");
        // A single mesh without faces is accepted as long as another mesh brings some.
        if (out_->faceMaterial.empty()) Fail(lex_.Line(), "the file's meshes have no faces");
        out_->hadNormals = allHadNormals_;
        // Sorting has to wait for the last mesh, because each mesh appends its faces behind those
        // of the earlier ones.
        SortFacesByMaterial(out_);
    }

private:
    // --- tokens ---

    Token Expect(Tok kind, std::string_view what) {
        Token token = lex_.Next();
        if (token.kind != kind) Unexpected(token, what);
        return token;
    }

    [[noreturn]] void Unexpected(const Token& token, std::string_view wanted) {
        if (token.kind == Tok::End)
            Fail(token.line, "file ends where " + std::string(wanted) + " was expected");
        Fail(token.line, "expected " + std::string(wanted) + ", found " + Quote(token.text));
    }

    // Takes separators that do not follow a number, such as the ';' after a quoted file name.
    // Those after a number are already consumed by ReadNumber.
    void SkipSeparators() {
        while (lex_.Peek().kind == Tok::Semicolon || lex_.Peek().kind == Tok::Comma) lex_.Next();
    }

    // Reads a number together with the whole run of separators behind it, so the next token is the
    // next value or a brace. At least one separator is required: "1 2;" fails at the 1.
    Number ReadNumber(std::string_view what) {
        const Token token = lex_.Next();
        if (token.kind != Tok::Number) Unexpected(token, what);
        Number number{token.text, token.line, {}};
        for (;;) {
            const Tok next = lex_.Peek().kind;
            if (next == Tok::Comma) {
                number.after.comma = true;
            } else if (next == Tok::Semicolon) {
                number.after.semicolon = true;
            } else {
                break;
            }
            lex_.Next();
        }
        if (!number.after.comma && !number.after.semicolon) {
            Fail(lex_.Line(), "expected ';' or ',' after " + std::string(what) + " " + Quote(token.text));
        }
        return number;
    }

    static float ToFloat(const Number& number, std::string_view what) {
        std::string_view text = number.text;
        // from_chars does not accept a leading '+', though the lexer lets one into a number.
        if (!text.empty() && text[0] == '+') text.remove_prefix(1);
        float value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc::result_out_of_range)
            Fail(number.line, std::string(what) + " out of range: " + Quote(number.text));
        // The end test refuses text that converts only in part, such as "1.0-2", which the lexer
        // passes on as one token.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            Fail(number.line, "malformed " + std::string(what) + " " + Quote(number.text));
        }
        return value;
    }

    // Accepts plain digits alone: "-1", "+3" and "3.0" all fail. It converts in 64 bits so that
    // 5000000000 is reported as too large instead of wrapping round; a number too long even for
    // that gets the whole-number message.
    static uint32_t ToCount(const Number& number, std::string_view what) {
        uint64_t value = 0;
        const char* end = number.text.data() + number.text.size();
        const auto [stop, ec] = std::from_chars(number.text.data(), end, value);
        if (ec != std::errc() || stop != end) {
            Fail(number.line,
                 "expected a whole number >= 0 for " + std::string(what) + ", found " + Quote(number.text));
        }
        if (value > UINT32_MAX) Fail(number.line, std::string(what) + " too large: " + Quote(number.text));
        return static_cast<uint32_t>(value);
    }

    float ReadFloat(std::string_view what) { return ToFloat(ReadNumber(what), what); }
    uint32_t ReadCount(std::string_view what) { return ToCount(ReadNumber(what), what); }

    // Every number takes at least two bytes (a digit and a separator), so a count that needs
    // more than the rest of the file is refused before anything is reserved for it.
    void CheckFits(uint32_t count, uint32_t numbersEach, std::string_view what, int line) {
        // Computed in 64 bits, so a huge count cannot wrap to a small product. A count of 1000
        // vertices with 3 numbers each needs 6000 bytes.
        const uint64_t needed = uint64_t{count} * numbersEach * 2;
        if (needed > uint64_t{lex_.Remaining()} + 1) {
            Fail(line, "count " + std::to_string(count) + " of " + std::string(what) +
                           " is larger than the rest of the file holds");
        }
    }

    // Checks the separators after element i of an array of n against the count.
    static void CheckElementEnd(const Number& last, uint32_t i, uint32_t n, std::string_view what) {
        // In a list of three, the first two elements must have a comma among their separators and
        // the third must not. A missing comma means the list is shorter than its count, a surplus
        // one that it is longer.
        const bool isLast = i + 1 == n;
        if (!isLast && !last.after.comma) {
            Fail(last.line, "the list of " + std::string(what) + " ends after " + std::to_string(i + 1) +
                                " of " + std::to_string(n));
        }
        if (isLast && last.after.comma) {
            Fail(last.line, "more " + std::string(what) + " than the count " + std::to_string(n));
        }
    }

    // --- objects ---

    // After the type name: optional object name, '{', optional GUID. Returns the name.
    std::string OpenObject(const std::string& type) {
        std::string name;
        // The name is optional, and an object without one returns an empty string.
        if (lex_.Peek().kind == Tok::Name) name = std::string(lex_.Next().text);
        Expect(Tok::Open, "'{' to open " + type);
        if (lex_.Peek().kind == Tok::Guid) lex_.Next();
        return name;
    }

    // Skips to the '}' that closes an object whose '{' has been read.
    void SkipObjectBody(const std::string& type, int line) {
        int depth = 1;
        while (depth > 0) {
            // Depth is counted in tokens, so a brace inside a string or a comment does not disturb
            // it. The skipped text must still consist of valid tokens, or the lexer fails.
            const Token token = lex_.Next();
            if (token.kind == Tok::End) Fail(line, "file ends inside " + type);
            if (token.kind == Tok::Open) ++depth;
            if (token.kind == Tok::Close) --depth;
        }
    }

    // This also handles templates: "template" is taken as the type and the word after it as the
    // object's name. Their array brackets are tokens just so that they can be passed over here.
    void SkipObject(const std::string& type) {
        const int line = lex_.Line();
        OpenObject(type);
        SkipObjectBody(type, line);
    }

    void ParseTopLevel() {
        const Token token = lex_.Next();
        if (token.kind != Tok::Name) Unexpected(token, "a template or data object");
        const std::string type(token.text);
        if (type == "Frame") {
            ParseFrame();
        } else if (type == "Mesh") {
            ParseMesh();
        } else if (type == "Material") {
            const int line = token.line;
            XMaterial material;
            const std::string name = ParseMaterial(&material);
            // An unnamed material is read and dropped, since nothing can refer to it. A named one
            // must come before the mesh that refers to it, because ResolveReference looks it up at
            // once.
            if (!name.empty() && !namedMaterials_.emplace(name, material).second) {
                Fail(line, "material " + Quote(name) + " defined twice");
            }
        } else {
            SkipObject(type);  // templates, Header, animations and everything else we do not draw
        }
    }

    void ParseFrame() {
        const int line = lex_.Line();
        OpenObject("Frame");
        // Frames are read by recursion, so the limit bounds the use of the call stack by a deeply
        // nested file.
        if (++depth_ > kMaxXNesting) Fail(line, "frames nested deeper than " + std::to_string(kMaxXNesting));
        // Everything appended from here to the closing brace belongs to this frame, including the
        // meshes of its child frames.
        const size_t firstVertex = out_->vertices.size();
        // The identity stands in when the frame has no matrix. ApplyTransform still runs then and
        // brings the normals to unit length, whereas a mesh outside any frame keeps its normals as
        // the file gives them.
        Matrix local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        bool hasMatrix = false;
        for (;;) {
            const Token token = lex_.Next();
            if (token.kind == Tok::Close) break;
            if (token.kind == Tok::Open) Fail(token.line, "references inside a Frame are not supported");
            if (token.kind != Tok::Name) Unexpected(token, "a data object or '}' in Frame");
            const std::string type(token.text);
            if (type == "FrameTransformMatrix") {
                if (hasMatrix) Fail(token.line, "second FrameTransformMatrix in one Frame");
                hasMatrix = true;
                local = ParseMatrix();
            } else if (type == "Frame") {
                ParseFrame();
            } else if (type == "Mesh") {
                ParseMesh();
            } else {
                SkipObject(type);
            }
        }
        --depth_;
        // Done at the closing brace because the matrix may come after the meshes it applies to.
        // Child frames have already moved their own vertices: with a child shift of 1 inside a
        // parent shift of 10, a vertex at 0 goes to 1 and then to 11.
        ApplyTransform(local, firstVertex, line);
    }

    // `line` is the frame's, for the message when the matrix throws a vertex out of range.
    void ApplyTransform(const Matrix& m, size_t firstVertex, int line) {
        const std::array<float, 9> normalMatrix = NormalMatrix(m);
        for (size_t i = firstVertex; i < out_->vertices.size(); ++i) {
            MeshVertex& v = out_->vertices[i];
            TransformPosition(m, &v);
            TransformNormal(normalMatrix, &v);
            // Large but finite elements can still overflow when multiplied. Normals need no such
            // test, as TransformNormal gives a finite result.
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                Fail(line, "the Frame's transform moves vertex " + std::to_string(i) + " out of float range");
            }
        }
    }

    Matrix ParseMatrix() {
        const int line = lex_.Line();
        OpenObject("FrameTransformMatrix");
        Matrix m{};
        for (uint32_t i = 0; i < 16; ++i) {
            const Number number = ReadNumber("matrix element");
            m[i] = ToFloat(number, "matrix element");
            // The sixteen elements count as one array, so the first fifteen need a comma and the
            // last needs semicolons alone.
            CheckElementEnd(number, i, 16, "matrix elements");
        }
        Close("FrameTransformMatrix", line);
        return m;
    }

    // `line` is where the object began, so a file that breaks off is reported at the object left
    // open and not at the last line.
    void Close(const std::string& type, int line) {
        SkipSeparators();
        const Token token = lex_.Next();
        if (token.kind == Tok::End) Fail(line, "file ends inside " + type);
        if (token.kind != Tok::Close) Unexpected(token, "'}' to close " + type);
    }

    // --- Mesh ---

    void ParseMesh() {
        MeshIn mesh;
        mesh.line = lex_.Line();
        OpenObject("Mesh");
        ReadVectors(&mesh.positions, "vertices", kMaxXVertices);
        // The vertices must be read first, since their number is the limit for the face indices.
        ReadPolygons(&mesh.faces, static_cast<uint32_t>(mesh.positions.size()), "faces", "vertex index");
        for (;;) {
            const Token token = lex_.Next();
            if (token.kind == Tok::Close) break;
            if (token.kind != Tok::Name) Unexpected(token, "a data object or '}' in Mesh");
            ParseMeshChild(std::string(token.text), token.line, &mesh);
        }
        if (!mesh.hasMaterials) mesh.polygonMaterial.assign(mesh.faces.Count(), 0);
        // One mesh without normals clears the flag for the whole file, and a later mesh cannot set
        // it again.
        allHadNormals_ = allHadNormals_ && mesh.hasNormals;
        ++meshCount_;
        MeshBuilder(mesh, out_).Build();
    }

    // Looks the child up in a table of its name, its has flag and its parser. Opening, closing and
    // the check for repeats are done here, so the three parsers read just the contents and must
    // stop before the closing brace.
    void ParseMeshChild(const std::string& type, int line, MeshIn* mesh) {
        struct Child {
            const char* type;
            bool MeshIn::*seen;
            void (Parser::*parse)(MeshIn*);
        };
        static const Child kChildren[] = {
            {"MeshNormals", &MeshIn::hasNormals, &Parser::ParseNormals},
            {"MeshTextureCoords", &MeshIn::hasUv, &Parser::ParseTextureCoords},
            {"MeshMaterialList", &MeshIn::hasMaterials, &Parser::ParseMaterialList},
        };
        for (const Child& child : kChildren) {
            if (type != child.type) continue;
            if (mesh->*child.seen) Fail(line, std::string("second ") + child.type + " in one Mesh");
            mesh->*child.seen = true;
            const int openLine = lex_.Line();
            OpenObject(type);
            (this->*child.parse)(mesh);
            Close(type, openLine);
            return;
        }
        SkipObject(type);
    }

    void ReadVectors(std::vector<Vec3>* out, const std::string& what, size_t limit) {
        const Number countNumber = ReadNumber("count of " + what);
        const uint32_t count = ToCount(countNumber, "count of " + what);
        if (count > limit)
            Fail(countNumber.line, std::to_string(count) + " " + what + ": more than " +
                                       std::to_string(limit) + " (indices are 16-bit)");
        // Must come before the resize, so that a false count cannot claim memory the file could
        // never fill. For normals, which have no limit of their own, this is the only bound.
        CheckFits(count, 3, what, countNumber.line);
        out->resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            Vec3& v = (*out)[i];
            v.x = ReadFloat("coordinate");
            v.y = ReadFloat("coordinate");
            const Number z = ReadNumber("coordinate");
            v.z = ToFloat(z, "coordinate");
            // Only the last coordinate's separators tell whether another element follows; x and y
            // may end in either kind.
            CheckElementEnd(z, i, count, what);
        }
    }

    // "n; i,i,i;," lists: faces of a mesh or of its normals. Indices must be below `range`.
    void ReadPolygons(Polygons* out, uint32_t range, const std::string& what, const std::string& indexWhat) {
        const Number countNumber = ReadNumber("count of " + what);
        const uint32_t count = ToCount(countNumber, "count of " + what);
        // The four numbers are a face's index count and the three indices it must at least have.
        CheckFits(count, 4, what, countNumber.line);
        out->starts.reserve(size_t{count} + 1);
        for (uint32_t f = 0; f < count; ++f) {
            const Number sizeNumber = ReadNumber("index count");
            const uint32_t size = ToCount(sizeNumber, "index count");
            if (size < 3)
                Fail(sizeNumber.line,
                     "a face needs at least 3 indices, this one has " + std::to_string(size));
            CheckFits(size, 1, "face indices", sizeNumber.line);
            // Declared outside the loop because the last index's separators also end the face
            // within the list of faces. The minimum size of 3 ensures it has been read by then.
            Number index;
            for (uint32_t k = 0; k < size; ++k) {
                index = ReadNumber(indexWhat);
                const uint32_t value = ToCount(index, indexWhat);
                if (value >= range) {
                    Fail(index.line, indexWhat + " " + std::to_string(value) + " out of range (" +
                                         std::to_string(range) + " available)");
                }
                // Inside a face only commas may follow an index. For "4;0,1,2;," the semicolon
                // after the 2 shows that the face ended at three of four indices.
                if (k + 1 < size && (!index.after.comma || index.after.semicolon)) {
                    Fail(index.line, "face " + std::to_string(f) + " has fewer indices than its count " +
                                         std::to_string(size));
                }
                out->indices.push_back(value);
            }
            out->starts.push_back(static_cast<uint32_t>(out->indices.size()));
            CheckElementEnd(index, f, count, what);
        }
    }

    void ParseNormals(MeshIn* mesh) {
        const int line = lex_.Line();
        ReadVectors(&mesh->normals, "normals", SIZE_MAX);
        ReadPolygons(&mesh->normalFaces, static_cast<uint32_t>(mesh->normals.size()), "normal faces",
                     "normal index");
        // Both the number of faces and their sizes must match the mesh, whose faces have already
        // been read. MeshBuilder uses one corner position for both lists and would otherwise pair
        // corners with the wrong normals or read past the end.
        if (mesh->normalFaces.Count() != mesh->faces.Count()) {
            Fail(line, "MeshNormals has " + std::to_string(mesh->normalFaces.Count()) + " faces, the Mesh " +
                           std::to_string(mesh->faces.Count()));
        }
        for (size_t p = 0; p < mesh->faces.Count(); ++p) {
            if (mesh->normalFaces.Size(p) != mesh->faces.Size(p)) {
                Fail(line, "MeshNormals face " + std::to_string(p) + " has " +
                               std::to_string(mesh->normalFaces.Size(p)) + " indices, the Mesh face " +
                               std::to_string(mesh->faces.Size(p)));
            }
        }
    }

    void ParseTextureCoords(MeshIn* mesh) {
        const Number countNumber = ReadNumber("count of texture coordinates");
        const uint32_t count = ToCount(countNumber, "count of texture coordinates");
        // Texture coordinates belong to file vertices and not to corners, so there must be one
        // pair for each. AddFileVertices reads both lists with the same index.
        if (count != mesh->positions.size()) {
            Fail(countNumber.line, std::to_string(count) + " texture coordinates for " +
                                       std::to_string(mesh->positions.size()) + " vertices");
        }
        CheckFits(count, 2, "texture coordinates", countNumber.line);
        mesh->uv.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            mesh->uv[i].first = ReadFloat("texture coordinate");
            const Number v = ReadNumber("texture coordinate");
            mesh->uv[i].second = ToFloat(v, "texture coordinate");
            CheckElementEnd(v, i, count, "texture coordinates");
        }
    }

    void ParseMaterialList(MeshIn* mesh) {
        const uint32_t materialCount = ReadCount("count of materials");
        const Number indexCountNumber = ReadNumber("count of face materials");
        const uint32_t indexCount = ToCount(indexCountNumber, "count of face materials");
        const size_t faceCount = mesh->faces.Count();
        // One index for all faces is a common shorthand.
        if (indexCount != faceCount && !(indexCount == 1 && faceCount > 0)) {
            Fail(indexCountNumber.line,
                 std::to_string(indexCount) + " face materials for " + std::to_string(faceCount) + " faces");
        }
        CheckFits(indexCount, 1, "face materials", indexCountNumber.line);
        // Sized by the faces and not by the indices given, so that MeshBuilder finds an entry for
        // each face even in the short form.
        mesh->polygonMaterial.resize(faceCount);
        for (uint32_t i = 0; i < indexCount; ++i) {
            const Number number = ReadNumber("material index");
            const uint32_t value = ToCount(number, "material index");
            // Tested against the promised count, since the materials themselves come later.
            // ReadListMaterials then insists on exactly that many, which makes the index valid in
            // the merged list.
            if (value >= materialCount) {
                Fail(number.line, "material index " + std::to_string(value) + " out of range (" +
                                      std::to_string(materialCount) + " materials)");
            }
            CheckElementEnd(number, i, indexCount, "face materials");
            mesh->polygonMaterial[i] = value;
        }
        // Spreads the one index over the mesh: for 12 faces and the index 2, all 12 entries become
        // 2. The check above admits a single index only when there is a face, so entry 0 exists.
        if (indexCount == 1) {
            const uint32_t all = mesh->polygonMaterial[0];
            mesh->polygonMaterial.assign(faceCount, all);
        }
        SkipSeparators();
        ReadListMaterials(materialCount, mesh);
    }

    // The materials of a list: inline Material objects or {Name} references, in index order.
    void ReadListMaterials(uint32_t count, MeshIn* mesh) {
        // Stops in front of the closing brace, which ParseMeshChild reads through Close.
        while (lex_.Peek().kind != Tok::Close && lex_.Peek().kind != Tok::End) {
            const Token token = lex_.Next();
            XMaterial material;
            if (token.kind == Tok::Open) {
                material = ResolveReference();
            } else if (token.kind == Tok::Name && token.text == "Material") {
                ParseMaterial(&material);
            } else if (token.kind == Tok::Name) {
                SkipObject(std::string(token.text));
                // Other objects in the list are passed over and do not count towards the number of
                // materials.
                continue;
            } else {
                Unexpected(token, "a Material or a {reference} in MeshMaterialList");
            }
            if (mesh->materials.size() == count)
                Fail(token.line, "more materials than the count " + std::to_string(count));
            mesh->materials.push_back(std::move(material));
        }
        if (mesh->materials.size() != count) {
            Fail(lex_.Line(), "MeshMaterialList gives " + std::to_string(mesh->materials.size()) +
                                  " materials, its count says " + std::to_string(count));
        }
    }

    // The opening brace has already been read. The result is a copy, so a material used by several
    // meshes appears once for each of them in the output.
    XMaterial ResolveReference() {
        const Token name = lex_.Next();
        if (name.kind != Tok::Name) Unexpected(name, "a material name in {reference}");
        if (lex_.Peek().kind == Tok::Guid) lex_.Next();
        Expect(Tok::Close, "'}' after the material name");
        const auto found = namedMaterials_.find(name.text);
        if (found == namedMaterials_.end()) Fail(name.line, "unknown material " + Quote(name.text));
        return found->second;
    }

    // After the word "Material": the object itself. Returns its name (may be empty).
    std::string ParseMaterial(XMaterial* out) {
        const int line = lex_.Line();
        const std::string name = OpenObject("Material");
        D3DMATERIAL9& m = out->material;
        // These values have no names in the file, so they must be read in this fixed order: four
        // numbers of face colour, the power, then three each for specular and emissive colour.
        m.Diffuse = ReadColor(4, "faceColor");
        m.Power = ReadFloat("power");
        m.Specular = ReadColor(3, "specularColor");
        m.Emissive = ReadColor(3, "emissiveColor");
        for (;;) {
            SkipSeparators();
            const Token token = lex_.Next();
            if (token.kind == Tok::Close) break;
            if (token.kind == Tok::End) Fail(line, "file ends inside Material");
            if (token.kind != Tok::Name) Unexpected(token, "TextureFilename or '}' in Material");
            // Both spellings are accepted. If a material has more than one, the last one read
            // stays.
            if (token.text == "TextureFilename" || token.text == "TextureFileName") {
                out->textureFileName = ParseTextureFilename();
            } else {
                SkipObject(std::string(token.text));
            }
        }
        return name;
    }

    D3DCOLORVALUE ReadColor(int components, std::string_view what) {
        // A colour with three components keeps the alpha of 1 set here. More than four components
        // would not fit the array.
        float c[4] = {0, 0, 0, 1};
        for (int i = 0; i < components; ++i) c[i] = ReadFloat(what);
        return {c[0], c[1], c[2], c[3]};
    }

    std::string ParseTextureFilename() {
        const int line = lex_.Line();
        OpenObject("TextureFilename");
        const Token name = Expect(Tok::String, "a quoted file name");
        Close("TextureFilename", line);
        // The name is copied exactly as it stands between the quotes. The lexer knows no escapes,
        // so a doubled backslash stays doubled.
        return std::string(name.text);
    }

    Lexer lex_;
    XMeshData* out_ = nullptr;
    // The transparent comparison lets ResolveReference search with a token's view without first
    // making a string of it.
    std::map<std::string, XMaterial, std::less<>> namedMaterials_;
    int depth_ = 0;
    int meshCount_ = 0;
    bool allHadNormals_ = true;
};

// --- header ----------------------------------------------------------------------------------

constexpr size_t kHeaderSize = 16;

std::string Printable(const char* text, size_t size) {
    return Quote(std::string_view(text, size));
}

// A UTF-8 byte-order mark, which editors put before the text; the header follows it.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Checks the 16 bytes in front of the objects, four fields of four bytes, as in "xof 0303txt
// 0032". The signature is tested before the full length, so a short file of another kind is called
// not an X file instead of cut short.
void CheckHeader(const char* data, size_t size) {
    const std::string_view start(data, std::min<size_t>(size, 2));
    if (start == "\xFF\xFE" || start == "\xFE\xFF")
        Fail(1, "not an X file: it begins with a UTF-16 byte-order mark (X text files are 8-bit text)");
    if (size < 4 || std::memcmp(data, "xof ", 4) != 0) Fail(1, "not an X file (no 'xof ' header)");
    if (size < kHeaderSize) Fail(1, "X header cut short");
    const std::string_view version(data + 4, 4), format(data + 8, 4), floatSize(data + 12, 4);
    if (version != "0302" && version != "0303") Fail(1, "unsupported X version " + Printable(data + 4, 4));
    if (format == "bin ") Fail(1, "binary X files are not supported (only text)");
    if (format == "tzip" || format == "bzip") Fail(1, "compressed X files are not supported (only text)");
    if (format != "txt ") Fail(1, "unknown X format " + Printable(data + 8, 4));
    // Both sizes lead to the same reading, as the numbers are text and are converted to float
    // either way.
    if (floatSize != "0032" && floatSize != "0064")
        Fail(1, "unsupported float size " + Printable(data + 12, 4));
}

}  // namespace

bool ReadXFileMemory(const char* data, size_t size, const std::string& name, XMeshData* out,
                     std::string* error) {
    *out = XMeshData{};
    // substr clips to the data there is, so input shorter than the mark simply does not match.
    if (std::string_view(data, size).substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        data += kUtf8ByteOrderMark.size();
        size -= kUtf8ByteOrderMark.size();
    }
    try {
        CheckHeader(data, size);
        // The parser starts right behind the header, still on the first line, so its line numbers
        // agree with the file's. It copies all it stores in *out, and nothing there points into
        // the data afterwards.
        Parser(data + kHeaderSize, data + size).ParseFile(out);
        return true;
    } catch (const XError& e) {
        // The message has the form name:line: text. As *out may hold part of the meshes by now, it
        // is emptied below before false is returned.
        if (error) *error = name + ":" + std::to_string(e.line) + ": " + e.what;
    } catch (const std::bad_alloc&) {
        if (error) *error = name + ": out of memory";
    }
    *out = XMeshData{};
    return false;
}

bool ReadXFile(const std::string& path, XMeshData* out, std::string* error) {
    *out = XMeshData{};
    std::string bytes;
    // On a failed read *out is already empty, and the message is left to ReadDataFile.
    if (!ReadDataFile(path, &bytes, error)) return false;
    // The tokens are views into these bytes, which live until the parse has returned.
    return ReadXFileMemory(bytes.data(), bytes.size(), path, out, error);
}
