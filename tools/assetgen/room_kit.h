// The room kit: a small text description of a room (floors, boxes, walls with door
// openings, flights of steps, ramps, columns and pipes, each with a material) compiled into
// the room's display mesh and its collision mesh. The format is documented in ROOMS.md.
// Owned by tools/assetgen; header-only so that tests can compile descriptions in memory.
// rooms.cpp reads tools/assetgen/rooms/*.room with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "xwriter.h"

namespace ag {

struct RoomMaterial {
    Material material;
    float tile = 0;  // texture repeat in units; 0 = once per face
};

// One solid piece, already resolved into boxes, prisms and cylinders.
struct RoomPiece {
    // The kind decides which fields below hold data. Boxes and prisms both fill lo and hi, and a
    // prism uses them as the bounds of its wedge. Steps and walls have no kind of their own,
    // because the parser turns them into several boxes.
    enum Kind { kBox, kPrism, kColumn, kPipe } kind = kBox;
    std::string material;
    // Both start true, so a piece without a flag goes into both meshes.
    bool show = true, hit = true;
    Vec3 lo, hi;                                   // box
    std::vector<std::pair<float, float>> polygon;  // prism outline in x-z (clockwise from above)
    float y0 = 0, y1 = 0;                          // prism, column
    Vec3 a, b;                                     // column base centre (a), pipe ends
    float radius = 0;
    // Only columns read this; AddPiece draws pipes with a fixed count.
    int sides = 12;
    int line = 0;
};

struct RoomDesc {
    std::string name;
    // Keyed by the material's name. Every piece refers to its material by this key, and the parser
    // accepts a 'use' only for a name already in here.
    std::map<std::string, RoomMaterial> materials;
    // Names in the order of first definition, which the map loses because it sorts by key.
    // Defining a name again adds no second entry.
    std::vector<std::string> materialOrder;
    // Flattened, in file order. One wall or one flight of steps can give several entries that
    // share the same line number.
    std::vector<RoomPiece> pieces;
};

// The highest step the character walks up without jumping is a little under 0.7.
constexpr float kMaxStepRise = 0.7f;

namespace roomdetail {

// A cursor over the words of one line. The readers move pos only past words they accept, so after
// a refusal pos rests on the offending word and Next() can quote it in the message.
struct LineReader {
    std::vector<std::string> words;
    // Word 0 is the keyword, so reading begins behind it.
    size_t pos = 1;
    bool Number(float* f) {
        if (pos >= words.size()) return false;
        char* end = nullptr;
        const char* s = words[pos].c_str();
        double v = std::strtod(s, &end);
        // The whole word must be a number: "2x" stops strtod early and is refused, and so are
        // "inf" and "nan", which strtod itself accepts.
        if (end == s || *end != 0 || !std::isfinite(v)) return false;
        *f = float(v);
        ++pos;
        return true;
    }
    // Stops at the first bad word. The numbers before it are then already consumed and written to
    // out, so callers give up on the line instead of trying another reading.
    bool Numbers(float* out, int n) {
        for (int i = 0; i < n; ++i)
            if (!Number(&out[i])) return false;
        return true;
    }
    // Consumes the word only on a match, which lets callers try one option name after another in
    // an if-else chain.
    bool Word(const std::string& w) {
        if (pos < words.size() && words[pos] == w) {
            ++pos;
            return true;
        }
        return false;
    }
    bool Done() const { return pos >= words.size(); }
    std::string Next() const { return pos < words.size() ? words[pos] : std::string("(end of line)"); }
};

// Returns false every time, so a parser can report and leave in one statement.
inline bool Fail(std::string* error, const std::string& file, int line, const std::string& what) {
    *error = file + ": line " + std::to_string(line) + ": " + what;
    return false;
}

}  // namespace roomdetail

// Parses a room description. On error sets *error to "<file>: line N: <what>".
inline bool ParseRoom(const std::string& text, const std::string& file, RoomDesc* out, std::string* error) {
    using namespace roomdetail;
    *out = RoomDesc{};
    // The result was cleared on entry. After an error it holds whatever was read before the bad
    // line, so callers must use it only when the return value is true.
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::string current;
    // Captures lineNo by reference, so each message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& what) { return Fail(error, file, lineNo, what); };
    while (std::getline(in, raw)) {
        ++lineNo;
        size_t hash = raw.find('#');
        // A comment may start anywhere, even inside a word, so names and texture files cannot
        // contain '#'.
        if (hash != std::string::npos) raw.resize(hash);
        LineReader r;
        std::istringstream ws(raw);
        // Splitting on whitespace also drops a carriage return at the end of the line, which
        // matters because rooms.cpp opens the files in binary mode.
        for (std::string w; ws >> w;) r.words.push_back(w);
        if (r.words.empty()) continue;
        const std::string& kw = r.words[0];
        if (kw == "room") {
            if (r.words.size() != 2) return fail("'room' takes one name");
            // A later 'room' line replaces the name. rooms.cpp builds both output paths from it.
            out->name = r.words[1];
            continue;
        }
        if (kw == "material") {
            if (r.words.size() < 2) return fail("'material' needs a name");
            RoomMaterial m;
            m.material.name = r.words[1];
            r.pos = 2;
            float rgb[3], share = 0;
            if (!r.Numbers(rgb, 3)) return fail("material needs a colour: three numbers from 0 to 1");
            m.material.diffuse = {rgb[0], rgb[1], rgb[2]};
            // Options may come in any order, and when one is repeated the last value counts.
            while (!r.Done()) {
                if (r.Word("emissive")) {
                    if (!r.Number(&share)) return fail("'emissive' needs a number");
                } else if (r.Word("texture")) {
                    if (r.Done()) return fail("'texture' needs a file name");
                    m.material.texture = r.words[r.pos++];
                } else if (r.Word("tile")) {
                    // Zero is refused here although it is the default: to get one repeat per face,
                    // leave the option out.
                    if (!r.Number(&m.tile) || m.tile <= 0) return fail("'tile' needs a size above 0");
                } else {
                    return fail("unknown material option '" + r.Next() + "'");
                }
            }
            for (float c : rgb)
                if (c < 0 || c > 1) return fail("colour values run from 0 to 1");
            // The glow is a share of the base colour, so it keeps the hue: 0.8 0.4 0.2 with
            // emissive 0.5 gives 0.4 0.2 0.1. Without the option share stays 0 and nothing glows.
            m.material.emissive = {rgb[0] * share, rgb[1] * share, rgb[2] * share};
            if (out->materials.count(m.material.name) == 0) out->materialOrder.push_back(m.material.name);
            // A second definition replaces the first for the whole room, including pieces written
            // above it, because pieces store only the name and BuildRoomMeshes looks it up after
            // parsing.
            out->materials[m.material.name] = m;
            continue;
        }
        if (kw == "use") {
            if (r.words.size() != 2) return fail("'use' takes one material name");
            if (out->materials.count(r.words[1]) == 0) return fail("no material named '" + r.words[1] + "'");
            // Stays in force for all following pieces until the next 'use'.
            current = r.words[1];
            continue;
        }
        // Geometry: every piece takes the current material and optional flags at the end.
        if (current.empty()) return fail("'" + kw + "' before any 'use' of a material");
        RoomPiece p;
        // Material and line are set before the piece is shaped, so the copies made for wall spans
        // and steps carry them too.
        p.material = current;
        p.line = lineNo;
        std::vector<RoomPiece> made;
        // Each flag works by switching off the other mesh: 'show' means seen but not collided
        // with, 'hit' the reverse. It returns false at the first word that is no flag, leaving the
        // cursor there for the error message.
        auto flags = [&](RoomPiece& piece) -> bool {
            while (!r.Done()) {
                if (r.Word("show")) {
                    piece.hit = false;
                } else if (r.Word("hit")) {
                    piece.show = false;
                } else {
                    return false;
                }
            }
            return true;
        };
        if (kw == "box" || kw == "floor") {
            float v[6];
            if (kw == "box") {
                if (!r.Numbers(v, 6)) return fail("'box' needs x0 y0 z0 x1 y1 z1");
            } else {
                float f[5];
                if (!r.Numbers(f, 5)) return fail("'floor' needs x0 z0 x1 z1 top [thick t]");
                float thick = 1;
                if (r.Word("thick") && (!r.Number(&thick) || thick <= 0))
                    return fail("'thick' needs a size above 0");
                // Reorders the floor's numbers into box order, x0 y0 z0 x1 y1 z1. The given height
                // is the walking surface and the thickness goes down from it: top 0 with the
                // default thickness fills y from -1 to 0.
                v[0] = f[0];
                v[2] = f[1];
                v[3] = f[2];
                v[5] = f[3];
                v[4] = f[4];
                v[1] = f[4] - thick;
            }
            // The corners may be written in any order; from here on lo is the smaller one on each
            // axis.
            p.lo = {std::min(v[0], v[3]), std::min(v[1], v[4]), std::min(v[2], v[5])};
            p.hi = {std::max(v[0], v[3]), std::max(v[1], v[4]), std::max(v[2], v[5])};
            if (p.hi.x - p.lo.x <= 0 || p.hi.y - p.lo.y <= 0 || p.hi.z - p.lo.z <= 0)
                return fail("'" + kw + "' has no volume");
            made.push_back(p);
        } else if (kw == "wall") {
            float v[4], height = 0, thick = 1, base = 0;
            if (!r.Numbers(v, 4)) return fail("'wall' needs x0 z0 x1 z1");
            struct Door {
                float at, width, height;
            };
            std::vector<Door> doors;
            bool haveHeight = false;
            while (!r.Done()) {
                if (r.Word("height")) {
                    if (!r.Number(&height) || height <= 0) return fail("'height' needs a size above 0");
                    haveHeight = true;
                } else if (r.Word("thick")) {
                    if (!r.Number(&thick) || thick <= 0) return fail("'thick' needs a size above 0");
                } else if (r.Word("base")) {
                    if (!r.Number(&base)) return fail("'base' needs a height");
                } else if (r.Word("door")) {
                    Door d;
                    if (!r.Number(&d.at) || !r.Number(&d.width) || !r.Number(&d.height) || d.width <= 0 ||
                        d.height <= 0)
                        return fail("'door' needs its centre along the wall, a width and a height");
                    doors.push_back(d);
                } else if (r.Next() == "show" || r.Next() == "hit") {
                    // Flags end the option list and are read by the common code after the pieces
                    // are made, so they must come last on the line.
                    break;
                } else {
                    return fail("unknown wall option '" + r.Next() + "'");
                }
            }
            if (!haveHeight) return fail("'wall' needs 'height h'");
            if (v[0] != v[2] && v[1] != v[3]) return fail("walls run along x or along z");
            // A wall whose two ends coincide also passes as running along x, and is then refused
            // for having no length.
            bool alongX = v[1] == v[3];
            float s0 = alongX ? v[0] : v[1], s1 = alongX ? v[2] : v[3];
            // Door positions count from the lower coordinate, whichever end was written first: on
            // a wall from x = 10 to x = 0, a door at 2 is centred on x = 2.
            if (s0 > s1) std::swap(s0, s1);
            if (s1 - s0 <= 0) return fail("'wall' has no length");
            float across = alongX ? v[1] : v[0];
            // Spans of full height between the doors, lintels above the doors.
            std::sort(doors.begin(), doors.end(), [](const Door& a, const Door& b) { return a.at < b.at; });
            // The doors are sorted by centre, so comparing each with the one before it finds every
            // overlap. Doors that just touch are allowed. The cursor loop below relies on these
            // checks to move only forward.
            for (size_t i = 0; i < doors.size(); ++i) {
                const Door& d = doors[i];
                if (d.at - d.width / 2 < 0 || s0 + d.at + d.width / 2 > s1)
                    return fail("a door does not fit inside its wall");
                if (d.height > height) return fail("a door is higher than its wall");
                if (i > 0 && d.at - d.width / 2 < doors[i - 1].at + doors[i - 1].width / 2)
                    return fail("two doors of one wall overlap");
            }
            auto addSpan = [&](float a0, float a1, float y0, float y1) {
                // Drops empty spans, such as the wall beside a door flush with its end, or the
                // lintel over a door as high as the wall. Without this they would become boxes
                // without volume.
                if (a1 - a0 < 1e-4f || y1 - y0 < 1e-4f) return;
                RoomPiece w = p;
                if (alongX) {
                    // The wall's line is its middle, so half the thickness lies on each side.
                    // Heights are relative to base, door heights included.
                    w.lo = {a0, base + y0, across - thick / 2};
                    w.hi = {a1, base + y1, across + thick / 2};
                } else {
                    w.lo = {across - thick / 2, base + y0, a0};
                    w.hi = {across + thick / 2, base + y1, a1};
                }
                made.push_back(w);
            };
            // The cursor marks where the wall built so far ends. A wall from x = 0 to 10, 3 high,
            // with a door at 4, 2 wide and 2 high, gives a full span 0 to 3, a lintel over 3 to 5
            // from y = 2 to 3, and a full span 5 to 10.
            float at = s0;
            for (const Door& d : doors) {
                float c0 = s0 + d.at - d.width / 2, c1 = s0 + d.at + d.width / 2;
                addSpan(at, c0, 0, height);
                addSpan(c0, c1, d.height, height);
                at = c1;
            }
            addSpan(at, s1, 0, height);
        } else if (kw == "steps" || kw == "ramp") {
            float v[4], y0 = 0, y1 = 0;
            int count = 1;
            std::string dir;
            if (!r.Numbers(v, 4)) return fail("'" + kw + "' needs x0 z0 x1 z1");
            bool haveRise = false;
            while (!r.Done()) {
                if (r.Word("from")) {
                    if (!r.Number(&y0) || !r.Word("to") || !r.Number(&y1))
                        return fail("write 'from y0 to y1'");
                    haveRise = true;
                } else if (r.Word("count")) {
                    float c;
                    if (!r.Number(&c) || c < 1 || c != std::floor(c) || c > 200)
                        return fail("'count' needs a whole number from 1");
                    count = int(c);
                } else if (r.Word("dir")) {
                    if (r.Done()) return fail("'dir' needs +x, -x, +z or -z");
                    dir = r.words[r.pos++];
                } else if (r.Next() == "show" || r.Next() == "hit") {
                    break;
                } else {
                    return fail("unknown " + kw + " option '" + r.Next() + "'");
                }
            }
            // A slope cannot be turned round by swapping the heights; only dir says which way it
            // rises.
            if (!haveRise || y1 <= y0) return fail("'" + kw + "' needs 'from y0 to y1' rising upward");
            if (dir != "+x" && dir != "-x" && dir != "+z" && dir != "-z")
                return fail("'dir' needs +x, -x, +z or -z");
            float x0 = std::min(v[0], v[2]), x1 = std::max(v[0], v[2]), z0 = std::min(v[1], v[3]),
                  z1 = std::max(v[1], v[3]);
            if (x1 - x0 <= 0 || z1 - z0 <= 0) return fail("'" + kw + "' has no area");
            if (kw == "steps") {
                float rise = (y1 - y0) / count;
                // Count defaults to 1, so a flight without it is one step of the full height.
                // Going from 0 to 3 in 4 steps rises 0.75 each and is refused, while 5 steps rise
                // 0.6 and pass.
                if (rise >= kMaxStepRise) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf,
                                  "steps rise %.2f each; the character walks up only steps under %.2f", rise,
                                  kMaxStepRise);
                    return fail(buf);
                }
                for (int i = 0; i < count; ++i) {
                    // Each step starts this fraction along the run and reaches to the high end, so
                    // the boxes overlap and leave no gap beneath the upper ones. With x from 0 to
                    // 4, heights 0 to 2, count 4 and dir +x, the first box covers x 0 to 4 up to
                    // 0.5 and the last x 3 to 4 up to 2.
                    float f0 = float(i) / count;
                    RoomPiece s = p;
                    // The bottom lies a quarter unit below the starting height, so it does not
                    // share a plane with a floor whose top is at y0.
                    s.lo = {x0, y0 - 0.25f, z0};
                    s.hi = {x1, y0 + rise * (i + 1), z1};
                    if (dir == "+x") {
                        s.lo.x = x0 + (x1 - x0) * f0;
                        s.hi.x = x1;
                    }
                    if (dir == "-x") {
                        s.lo.x = x0;
                        // For a falling axis the low end is the larger coordinate, so the far side
                        // shrinks instead of the near one.
                        s.hi.x = x1 - (x1 - x0) * f0;
                    }
                    if (dir == "+z") {
                        s.lo.z = z0 + (z1 - z0) * f0;
                        s.hi.z = z1;
                    }
                    if (dir == "-z") {
                        s.lo.z = z0;
                        s.hi.z = z1 - (z1 - z0) * f0;
                    }
                    made.push_back(s);
                }
            } else {
                // A wedge: a right-angled prism rising along dir, extruded across.
                p.kind = RoomPiece::kPrism;
                p.lo = {x0, y0, z0};
                p.hi = {x1, y1, z1};
                p.polygon.clear();
                p.y0 = y0;
                p.y1 = y1;
                // For a prism this field holds no position but the unit direction of the rise.
                // Exactly one of x and z is non-zero, and AddPiece picks the corners and faces by
                // its sign.
                p.a = {dir == "+x"   ? 1.0f
                       : dir == "-x" ? -1.0f
                                     : 0.0f,
                       0,
                       dir == "+z"   ? 1.0f
                       : dir == "-z" ? -1.0f
                                     : 0.0f};
                made.push_back(p);
            }
        } else if (kw == "column") {
            float v[4];
            if (!r.Numbers(v, 4)) return fail("'column' needs x z radius height");
            float base = 0, sides = 12;
            while (!r.Done()) {
                if (r.Word("base")) {
                    if (!r.Number(&base)) return fail("'base' needs a height");
                } else if (r.Word("sides")) {
                    if (!r.Number(&sides) || sides < 3 || sides > 64)
                        return fail("'sides' runs from 3 to 64");
                } else if (r.Next() == "show" || r.Next() == "hit") {
                    break;
                } else {
                    return fail("unknown column option '" + r.Next() + "'");
                }
            }
            if (v[2] <= 0 || v[3] <= 0) return fail("'column' needs a radius and a height above 0");
            p.kind = RoomPiece::kColumn;
            p.a = {v[0], base, v[1]};
            p.radius = v[2];
            // y0 and y1 are absolute heights with base already added in.
            p.y0 = base;
            p.y1 = base + v[3];
            p.sides = int(sides);
            made.push_back(p);
        } else if (kw == "pipe") {
            float v[7];
            if (!r.Numbers(v, 7)) return fail("'pipe' needs x0 y0 z0 x1 y1 z1 radius");
            if (v[6] <= 0) return fail("'pipe' needs a radius above 0");
            p.kind = RoomPiece::kPipe;
            p.a = {v[0], v[1], v[2]};
            p.b = {v[3], v[4], v[5]};
            p.radius = v[6];
            if (Length(p.b - p.a) <= 0) return fail("'pipe' has no length");
            made.push_back(p);
        } else {
            return fail("unknown piece '" + kw + "'");
        }
        // The flags stand at the end of the line, after the pieces have been made, so they are
        // read once into a blank piece and then copied to every piece of the line.
        RoomPiece flagsOnly;
        if (!flags(flagsOnly)) return fail("unexpected '" + r.Next() + "'");
        for (RoomPiece& m : made) {
            m.show = flagsOnly.show;
            m.hit = flagsOnly.hit;
            out->pieces.push_back(m);
        }
    }
    // Can only be known at the end of the text, so the message carries the number of the last
    // line.
    if (out->name.empty()) return Fail(error, file, lineNo, "no 'room NAME' line");
    if (out->pieces.empty()) return Fail(error, file, lineNo, "the room has no pieces");
    return true;
}

namespace roomdetail {

// Adds one piece to a builder. BuildRoomMeshes calls it once per mesh the piece belongs to, so a
// piece has the same shape in both. The label with the source line goes along to the builder with
// every shape.
inline void AddPiece(MeshBuilder& b, const RoomPiece& p, const RoomMaterial& m) {
    b.UseMaterial(m.material);
    switch (p.kind) {
        case RoomPiece::kBox:
            b.Box(p.lo, p.hi, m.tile, "line " + std::to_string(p.line));
            break;
        case RoomPiece::kPrism: {
            // Wedge cross-section in the rising direction, extruded across it.
            float x0 = p.lo.x, x1 = p.hi.x, z0 = p.lo.z, z1 = p.hi.z, y0 = p.y0, y1 = p.y1;
            std::vector<Vec3> pts;
            // Corners: bottom rectangle, then the high edge on the side the ramp rises to.
            pts = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}};
            Vec3 d = p.a;
            std::vector<Vec3> high;
            // Exactly one of these four tests holds, because the parser sets a single axis. The
            // two points always go in order of rising z or rising x, and the face lists depend on
            // that order.
            if (d.x > 0) high = {{x1, y1, z0}, {x1, y1, z1}};
            if (d.x < 0) high = {{x0, y1, z0}, {x0, y1, z1}};
            if (d.z > 0) high = {{x0, y1, z1}, {x1, y1, z1}};
            if (d.z < 0) high = {{x0, y1, z0}, {x1, y1, z0}};
            pts.insert(pts.end(), high.begin(), high.end());
            // Five faces: bottom, upright back, slope and two triangular sides. The corners of
            // each run so that the right-hand rule gives an outward normal; changing the order of
            // one list would turn that face inward.
            std::vector<std::vector<int>> faces;
            // Indices: 0..3 bottom (x0z0, x1z0, x1z1, x0z1), 4 and 5 the high edge.
            if (d.x > 0) faces = {{0, 1, 2, 3}, {1, 4, 5, 2}, {0, 4, 1}, {3, 2, 5}, {0, 3, 5, 4}};
            if (d.x < 0) faces = {{0, 1, 2, 3}, {0, 3, 5, 4}, {0, 4, 1}, {3, 2, 5}, {1, 4, 5, 2}};
            if (d.z > 0) faces = {{0, 1, 2, 3}, {3, 2, 5, 4}, {0, 3, 4}, {1, 5, 2}, {0, 4, 5, 1}};
            if (d.z < 0) faces = {{0, 1, 2, 3}, {0, 4, 5, 1}, {0, 3, 4}, {1, 5, 2}, {3, 2, 5, 4}};
            b.Solid(pts, faces, m.tile, "line " + std::to_string(p.line));
            break;
        }
        case RoomPiece::kColumn: {
            // The builder is shared by all pieces of a mesh, so the old transform must come back
            // afterwards or later pieces would be shifted too.
            Mat4 saved = b.Transform();
            // Moves only in x and z. Adding p.a.y here would count the base twice, since y0 and y1
            // already contain it.
            b.SetTransform(Translation(p.a.x, 0, p.a.z));
            b.Cylinder(p.radius, p.radius, p.y0, p.y1, p.sides, true, "line " + std::to_string(p.line));
            b.SetTransform(saved);
            break;
        }
        case RoomPiece::kPipe:
            b.Rod(p.a, p.b, p.radius, 12, "line " + std::to_string(p.line));
            break;
    }
}

}  // namespace roomdetail

// Compiles the pieces into the display mesh (pieces shown) and the collision mesh (pieces
// hit). Returns false with a message when a mesh would pass the 16-bit index limit.
inline bool BuildRoomMeshes(const RoomDesc& room, const std::string& file, Mesh* display, Mesh* collision,
                            std::string* error) {
    // Two separate builders, so a piece can go into either mesh or both, and each mesh has its own
    // vertex count.
    MeshBuilder show, hit;
    for (const RoomPiece& p : room.pieces) {
        // at() throws on an unknown name. Descriptions from ParseRoom cannot cause that, but one
        // put together by hand must define each material its pieces name.
        const RoomMaterial& m = room.materials.at(p.material);
        if (p.show) roomdetail::AddPiece(show, p, m);
        if (p.hit) roomdetail::AddPiece(hit, p, m);
    }
    *display = show.Build();
    *collision = hit.Build();
    // Both outputs are already written when these checks run, so a false return leaves them
    // filled. The limit applies to each mesh alone, and to the display mesh before rooms.cpp
    // merges its materials.
    for (const Mesh* m : {display, collision})
        if (m->vertices.size() > 65535) {
            *error = file + ": the room needs " + std::to_string(m->vertices.size()) +
                     " vertices in one mesh; the limit is 65535";
            return false;
        }
    // A room needs at least one face in each mesh, so flagging every piece the same way is an
    // error even though each line parsed well.
    if (collision->faces.empty()) {
        *error = file + ": nothing in the room collides (every piece is 'show')";
        return false;
    }
    if (display->faces.empty()) {
        *error = file + ": nothing in the room is shown (every piece is 'hit')";
        return false;
    }
    return true;
}

}  // namespace ag
