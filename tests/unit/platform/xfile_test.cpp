// The text X reader: frame transforms, materials by reference and inline, fanned polygons,
// vertex sharing with normals, and refusal of broken files with the file name and line.
#include "platform/xfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Fixture(const std::string& name) {
    return std::string(SM_FIXTURES) + "/xfile/" + name;
}

// A failed read is recorded with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that
// returns a value. The caller then goes on with whatever data holds, which is why the tests assert
// the sizes before they index.
XMeshData ReadFixture(const std::string& name) {
    XMeshData data;
    std::string error;
    EXPECT_TRUE(ReadXFile(Fixture(name), &data, &error)) << error;
    return data;
}

// The name "mem.x" is what the reader puts before the line number in its messages, so errors can
// be compared without a real file.
bool ReadText(const std::string& text, XMeshData* out, std::string* error) {
    return ReadXFileMemory(text.data(), text.size(), "mem.x", out, error);
}

// The corners of triangle f in the result, counted after fanning and grouping by material, so f
// need not be the face's number in the file. Nothing is bounds-checked: indices must hold at least
// f * 3 + 3 entries.
std::vector<uint16_t> Face(const XMeshData& data, size_t f) {
    return {data.indices[f * 3], data.indices[f * 3 + 1], data.indices[f * 3 + 2]};
}

void ExpectPosition(const MeshVertex& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// The tolerance leaves room for the rounding of the transform and the normalising; the expected
// values are themselves given to six decimals.
void ExpectNormal(const MeshVertex& v, float x, float y, float z) {
    EXPECT_NEAR(v.nx, x, 1e-4f);
    EXPECT_NEAR(v.ny, y, 1e-4f);
    EXPECT_NEAR(v.nz, z, 1e-4f);
}

// The quarter turn takes (x, y) to (-y, x), so a point (1, 0, 0) becomes (2, 0, 0), then (0, 2,
// 0), then (10, 2, 0), as expected of vertex 0. With Parent first it would become (10, 1, 0) and
// then (20, 1, 0), so a swapped order shows. Normals leave out the move: (0.5, 1, 0) turns into
// (-1, 0.5, 0), and dividing by its length of about 1.118 gives (-0.894427, 0.447214, 0).
TEST(XFile, FramesApplyChildThenParentToPositionsAndNormals) {
    const XMeshData data = ReadFixture("frames.x");
    ASSERT_EQ(data.vertices.size(), 6u);
    // Child doubles x, Parent turns 90 degrees about z and then moves 10 along x.
    ExpectPosition(data.vertices[0], 10, 2, 0);
    ExpectPosition(data.vertices[1], 9, 0, 0);
    ExpectPosition(data.vertices[2], 10, 0, 1);
    // (1, 1, 0) through the inverse transpose of the x-doubling is (0.5, 1, 0), then turned.
    for (int i = 0; i < 3; ++i) ExpectNormal(data.vertices[i], -0.894427f, 0.447214f, 0);
    // The mesh outside every frame is merged unmoved, after the first one.
    ExpectPosition(data.vertices[3], 0, 0, 5);
    ExpectPosition(data.vertices[5], 0, 1, 5);
    ASSERT_EQ(data.indices.size(), 6u);
    // The loose mesh's corners are numbered from 3 because the first mesh has already put 3
    // vertices into the shared list.
    EXPECT_EQ(Face(data, 1), (std::vector<uint16_t>{3, 4, 5}));
    // Neither mesh has a material list: one white material each.
    ASSERT_EQ(data.materials.size(), 2u);
    for (const XMaterial& m : data.materials) {
        EXPECT_EQ(m.material.Diffuse.r, 1.0f);
        EXPECT_EQ(m.material.Diffuse.a, 1.0f);
        EXPECT_TRUE(m.textureFileName.empty());
    }
    // Two equal white materials stay two entries, and the second mesh's material number is moved
    // up by the first mesh's count, as its vertex indices are.
    EXPECT_EQ(data.faceMaterial, (std::vector<uint32_t>{0, 1}));
    EXPECT_FALSE(data.hadNormals);  // the loose mesh has none
}

TEST(XFile, MaterialsByReferenceAndInlineWithFacesGroupedStably) {
    const XMeshData data = ReadFixture("materials.x");
    ASSERT_EQ(data.materials.size(), 3u);
    // Index 0 refers to the second top-level material, not the first.
    const D3DMATERIAL9& blue = data.materials[0].material;
    EXPECT_EQ(blue.Diffuse.b, 1.0f);
    EXPECT_EQ(blue.Diffuse.a, 0.5f);
    EXPECT_EQ(blue.Power, 20.0f);
    EXPECT_EQ(blue.Specular.g, 1.0f);
    EXPECT_EQ(blue.Emissive.r, 0.25f);
    EXPECT_EQ(data.materials[0].textureFileName, "texture/Blue.png");
    EXPECT_EQ(data.materials[1].material.Emissive.g, 0.5f);
    EXPECT_EQ(data.materials[1].textureFileName, "texture/Green.png");
    EXPECT_EQ(data.materials[2].material.Diffuse.r, 1.0f);
    EXPECT_EQ(data.materials[2].material.Specular.b, 0.3f);
    EXPECT_TRUE(data.materials[2].textureFileName.empty());
    // File faces carry materials 1, 0, 2, 0; grouped by material, in file order within each.
    EXPECT_EQ(data.faceMaterial, (std::vector<uint32_t>{0, 0, 1, 2}));
    // File faces 1 and 3 come first, both with material 0, then face 0 with material 1 and face 2
    // with material 2. A sort that is not stable could swap the first two triangles and still give
    // the same faceMaterial, so the corners are checked as well.
    EXPECT_EQ(Face(data, 0), (std::vector<uint16_t>{1, 3, 2}));
    EXPECT_EQ(Face(data, 1), (std::vector<uint16_t>{3, 5, 4}));
    EXPECT_EQ(Face(data, 2), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(Face(data, 3), (std::vector<uint16_t>{2, 3, 4}));
    ASSERT_EQ(data.vertices.size(), 6u);
    EXPECT_EQ(data.vertices[2].u, 0.5f);
    EXPECT_EQ(data.vertices[2].v, 1.0f);
}

TEST(XFile, PolygonsAreFannedAndClutterIsSkipped) {
    const XMeshData data = ReadFixture("fan.x");
    ASSERT_EQ(data.vertices.size(), 5u);
    ExpectPosition(data.vertices[4], -0.5f, 1, 0);
    // A polygon of n corners gives n - 2 triangles, all starting at its first corner: corners 0 1
    // 2 3 give the first two rows, corners 0 1 2 3 4 the other three.
    const std::vector<std::vector<uint16_t>> expected = {
        {0, 1, 2}, {0, 2, 3}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
    ASSERT_EQ(data.indices.size(), expected.size() * 3);
    for (size_t f = 0; f < expected.size(); ++f) EXPECT_EQ(Face(data, f), expected[f]) << "face " << f;
    EXPECT_EQ(data.faceMaterial, std::vector<uint32_t>(5, 0));
    ASSERT_EQ(data.materials.size(), 1u);
    EXPECT_FALSE(data.hadNormals);
    // Without normals in the file they are left at zero rather than computed, and hadNormals tells
    // the caller so.
    for (const MeshVertex& v : data.vertices) ExpectNormal(v, 0, 0, 0);
}

// Two triangles over the shared edge 1-2 of four vertices, with the given normals and the
// normal index of each of the six corners.
struct Roof {
    std::vector<std::array<float, 3>> normals;
    // Entries 0 to 2 belong to vertices 0, 1, 2 and entries 3 to 5 to vertices 2, 1, 3. The shared
    // vertex 1 is thus set by entries 1 and 4, and vertex 2 by entries 2 and 3.
    std::array<int, 6> cornerNormal;

    std::string Text() const {
        // The second vertex separates its numbers with commas and the others with semicolons; the
        // reader has to accept both.
        std::string text =
            "xof 0303txt 0032\nMesh {\n4;\n0;0;0;,\n1,0,0;,\n0;1;0;,\n1;1;1;;\n2;\n"
            "3;0,1,2;,\n3;2,1,3;;\nMeshNormals {\n" +
            std::to_string(normals.size()) + ";\n";
        for (size_t i = 0; i < normals.size(); ++i) {
            // std::to_string writes six decimals, 1 as 1.000000, so the zeros and ones used here
            // read back exactly. A component such as 1/3 would not, and the test below compares
            // with ==.
            for (float value : normals[i]) text += std::to_string(value) + ";";
            // A comma follows each normal but the last, which gets a second semicolon to close the
            // list.
            text += i + 1 < normals.size() ? ",\n" : ";\n";
        }
        text += "2;\n3;" + Corners(0) + ";,\n3;" + Corners(3) + ";;\n}\n}\n";
        return text;
    }
    std::string Corners(int first) const {
        return std::to_string(cornerNormal[first]) + "," + std::to_string(cornerNormal[first + 1]) + "," +
               std::to_string(cornerNormal[first + 2]);
    }
};

TEST(XFile, VerticesAreSplitOnlyWhereTheyGetTwoNormals) {
    struct Case {
        const char* what;
        Roof roof;
        size_t vertices;
    };
    // The expected count is the number of different pairs of vertex and normal value. In the
    // second case the indices differ but the values do not, so nothing is split. In the third,
    // vertices 1 and 2 each need a copy, 4 + 2 = 6. In the last, vertex 1 has normal 0 in both
    // faces and only vertex 2 changes from normal 0 to 1, which gives 5.
    const Case cases[] = {
        {"one normal for all", {{{0, 0, 1}}, {0, 0, 0, 0, 0, 0}}, 4},
        {"equal values under two indices", {{{0, 0, 1}, {0, 0, 1}}, {0, 0, 0, 1, 1, 1}}, 4},
        {"each face its own normal", {{{0, 0, 1}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}}, 6},
        {"one shared vertex differs", {{{0, 0, 1}, {0, 1, 0}}, {0, 0, 0, 1, 0, 1}}, 5},
    };
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    // The vertex at each corner, as Roof::Text() writes the two faces; positions repeats its
    // vertex list in the same way. A change to that text has to be made here too.
    const int fileCorners[6] = {0, 1, 2, 2, 1, 3};
    for (const Case& c : cases) {
        XMeshData data;
        std::string error;
        ASSERT_TRUE(ReadText(c.roof.Text(), &data, &error)) << c.what << ": " << error;
        EXPECT_EQ(data.vertices.size(), c.vertices) << c.what;
        EXPECT_TRUE(data.hadNormals);
        // However the vertices were split, every corner sits where the file put it and carries
        // the normal the file gave that corner.
        ASSERT_EQ(data.indices.size(), 6u);
        for (int k = 0; k < 6; ++k) {
            const MeshVertex& v = data.vertices[data.indices[k]];
            const float* p = positions[fileCorners[k]];
            const std::array<float, 3>& n = c.roof.normals[c.roof.cornerNormal[k]];
            EXPECT_TRUE(v.x == p[0] && v.y == p[1] && v.z == p[2]) << c.what << " corner " << k;
            EXPECT_TRUE(v.nx == n[0] && v.ny == n[1] && v.nz == n[2]) << c.what << " corner " << k;
        }
        // The first face keeps the file's own vertex indices.
        EXPECT_EQ(Face(data, 0), (std::vector<uint16_t>{0, 1, 2})) << c.what;
    }
}

// 65535 vertices on a line and one triangle fan over them; vertex 0 appears in two faces.
std::string ManyVertices(bool secondNormalDiffers) {
    std::string text = "xof 0303txt 0032\nMesh {\n65535;\n";
    for (int i = 0; i < 65535; ++i) text += std::to_string(i) + ";0;0;" + (i + 1 < 65535 ? ",\n" : ";\n");
    text += "2;\n3;0,1,2;,\n3;0,3,4;;\nMeshNormals {\n2;\n0;0;1;,\n";
    // Vertex 0 has normal 0 in the first face and normal 1 in the second. Equal values need no
    // split and the count stays at 65535; different ones need a copy of vertex 0, and that 65536th
    // vertex is over the limit.
    text += secondNormalDiffers ? "0;1;0;;\n" : "0;0;1;;\n";
    text += "2;\n3;0,0,0;,\n3;1,1,1;;\n}\n}\n";
    return text;
}

TEST(XFile, SixteenBitIndexLimitCountsSplitVertices) {
    XMeshData data;
    std::string error;
    EXPECT_TRUE(ReadText(ManyVertices(false), &data, &error)) << error;
    EXPECT_EQ(data.vertices.size(), 65535u);
    EXPECT_FALSE(ReadText(ManyVertices(true), &data, &error));
    EXPECT_EQ(error, "mem.x:2: more than 65535 vertices (indices are 16-bit)");
    EXPECT_TRUE(data.vertices.empty());
}

const std::string kTriangle =
    "xof 0303txt 0032\n"  // 1
    "Mesh {\n"            // 2
    " 3;\n"               // 3
    " 0.0;0.0;0.0;,\n"    // 4
    " 1.0;0.0;0.0;,\n"    // 5
    " 0.0;1.0;0.0;;\n"    // 6
    " 1;\n"               // 7
    " 3;0,1,2;;\n"        // 8
    "}\n";

// Replaces the first match only. If `from` is absent the EXPECT_NE names it, and replace() then
// throws, because npos lies past the end of the text.
std::string Edit(const std::string& from, const std::string& to) {
    std::string text = kTriangle;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Puts `child` inside the mesh; its first line is line 9.
std::string WithChild(const std::string& child) {
    // The mesh's closing brace is the only one in kTriangle, so the child always lands just before
    // it, after the face list.
    return Edit("}\n", child + "}\n");
}

const char* const kInlineMaterial = "Material {1;1;1;1;;1;0;0;0;;0;0;0;;}\n";

TEST(XFile, BrokenFilesNameTheFileAndLine) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* message;  // part of the message after "mem.x: line N: "
    };
    std::string deep = "xof 0303txt 0032\n";
    for (int i = 0; i < kMaxXNesting + 1; ++i) deep += "Frame {\n";
    const Case cases[] = {
        {"empty", "", 1, "not an X file"},
        {"not x", "hello world\n", 1, "not an X file"},
        {"short header", "xof 0303", 1, "cut short"},
        {"binary", std::string("xof 0303bin 0032\x01\0\x02\0", 20), 1, "binary X files are not supported"},
        {"compressed", "xof 0303tzip0032AAAA", 1, "compressed X files are not supported"},
        {"old version", "xof 0201txt 0032\n", 1, "unsupported X version '0201'"},
        {"truncated", kTriangle.substr(0, kTriangle.find(" 1.0;0.0;0.0;,") + 9), 5, "file ends"},
        {"no closing brace", kTriangle.substr(0, kTriangle.size() - 2), 9, "file ends"},
        {"vertex count too large", Edit(" 3;\n", " 4;\n"), 6, "list of vertices ends after 3 of 4"},
        {"vertex count too small", Edit(" 3;\n", " 2;\n"), 5, "more vertices than the count 2"},
        {"face count too large",
         Edit(" 1;\n 3;0,1,2;;\n", " 2;\n 3;0,1,2;;  // the second face is missing\n"), 8,
         "list of faces ends after 1 of 2"},
        {"index out of range", Edit("3;0,1,2;;", "3;0,1,3;;"), 8,
         "vertex index 3 out of range (3 available)"},
        {"face index count too large", Edit("3;0,1,2;;", "4;0,1,2;;"), 8, "fewer indices than its count 4"},
        {"face with two corners", Edit("3;0,1,2;;", "2;0,1;;"), 8, "at least 3 indices"},
        {"too many vertices", Edit(" 3;\n", " 70000;\n"), 3, "70000 vertices: more than 65535"},
        {"huge face count", Edit(" 1;\n", " 4000000000;\n"), 7, "larger than the rest of the file"},
        {"huge index count", Edit("3;0,1,2;;", "3000000000;0,1,2;;"), 8, "larger than the rest of the file"},
        {"count beyond 32 bits", Edit(" 1;\n", " 99999999999;\n"), 7, "too large"},
        {"negative count", Edit(" 3;\n", " -3;\n"), 3, "whole number"},
        {"malformed number", Edit(" 1.0;0.0;0.0;,", " 1.0.0;0.0;0.0;,"), 5, "malformed coordinate '1.0.0'"},
        {"number out of range", Edit(" 1.0;0.0;0.0;,", " 1e99;0.0;0.0;,"), 5, "out of range"},
        {"missing separator", Edit(" 1.0;0.0;0.0;,", " 1.0 0.0;0.0;,"), 5, "expected ';' or ','"},
        {"stray character", Edit(" 1.0;0.0;0.0;,", " 1.0;@;0.0;,"), 5, "unexpected character '@'"},
        {"control bytes in a string",
         Edit("Mesh {\n",
              "Material M {\n 1;1;1;1;;\n 1;\n 0;0;0;;\n 0;0;0;;\n"
              " TextureFilename \"\x1b[2J\";\n}\nMesh {\n"),
         7, "found '?[2J'"},
        {"control byte", Edit(" 1.0;0.0;0.0;,", " 1.0;\x01;0.0;,"), 5, "unexpected character byte 0x01"},
        {"unknown material", WithChild("MeshMaterialList {\n 1;\n 1;\n 0;;\n {Nope}\n}\n"), 13,
         "unknown material 'Nope'"},
        {"material index out of range",
         WithChild("MeshMaterialList {\n 1;\n 1;\n 1;;\n" + std::string(kInlineMaterial) + "}\n"), 12,
         "material index 1 out of range (1 materials)"},
        {"fewer materials than count",
         WithChild("MeshMaterialList {\n 2;\n 1;\n 0;;\n" + std::string(kInlineMaterial) + "}\n"), 14,
         "gives 1 materials, its count says 2"},
        {"face materials count",
         WithChild("MeshMaterialList {\n 1;\n 2;\n 0,0;;\n" + std::string(kInlineMaterial) + "}\n"), 11,
         "2 face materials for 1 faces"},
        {"texture coordinate count", WithChild("MeshTextureCoords {\n 2;\n 0;0;,\n 1;1;;\n}\n"), 10,
         "2 texture coordinates for 3 vertices"},
        {"normal face count", WithChild("MeshNormals {\n 1;\n 0;0;1;;\n 2;\n 3;0,0,0;,\n 3;0,0,0;;\n}\n"), 10,
         "MeshNormals has 2 faces, the Mesh 1"},
        {"normal index out of range", WithChild("MeshNormals {\n 1;\n 0;0;1;;\n 1;\n 3;0,1,0;;\n}\n"), 13,
         "normal index 1 out of range"},
        {"second MeshNormals",
         WithChild("MeshNormals {\n 1;\n 0;0;1;;\n 1;\n 3;0,0,0;;\n}\nMeshNormals {\n}\n"), 15,
         "second MeshNormals"},
        {"unterminated string",
         Edit("Mesh {\n",
              "Material M {\n 1;1;1;1;;\n 1;\n 0;0;0;;\n 0;0;0;;\n TextureFilename { \"abc }\n}\nMesh {\n"),
         7, "unterminated string"},
        {"frame reference", Edit("Mesh {\n", "Frame {\n {Other}\n}\nMesh {\n"), 3,
         "references inside a Frame"},
        {"nesting too deep", deep, kMaxXNesting + 2, "frames nested deeper than 64"},
        {"transform out of range",
         Edit("Mesh {\n",
              "Frame Huge {\nFrameTransformMatrix {\n3e38,0,0,0,0,1,0,0,0,0,1,0,3e38,0,0,1;;\n}\nMesh {\n") +
             "}\n",
         2, "moves vertex 1 out of float range"},
        {"no mesh", "xof 0303txt 0032\nFrame {\n}\n", 4, "no Mesh in the file"},
        {"no faces", Edit(" 1;\n 3;0,1,2;;\n", " 0;\n"), 9, "no faces"},
    };
    for (const Case& c : cases) {
        XMeshData data;
        std::string error;
        EXPECT_FALSE(ReadText(c.text, &data, &error)) << c.what;
        const std::string prefix = "mem.x:" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only there, so this tests that the error
        // begins with the file name and line.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // Some cases fail late, such as the one without faces, whose vertices are all well formed.
        // Even then no part of the mesh may reach the caller.
        EXPECT_TRUE(data.vertices.empty() && data.indices.empty() && data.materials.empty()) << c.what;
    }
}

// Editors may save a UTF-8 byte-order mark before the header: the file reads as without it, lines
// numbered alike. A UTF-16 mark means a file this reader cannot read, and the message says so
// rather than that the header is missing.
TEST(XFile, AByteOrderMarkBeforeTheHeader) {
    const std::string bom = "\xEF\xBB\xBF";
    XMeshData plain, marked;
    std::string error;
    ASSERT_TRUE(ReadText(kTriangle, &plain, &error)) << error;
    ASSERT_TRUE(ReadText(bom + kTriangle, &marked, &error)) << error;
    ASSERT_EQ(marked.vertices.size(), plain.vertices.size());
    for (size_t i = 0; i < plain.vertices.size(); ++i) {
        ExpectPosition(marked.vertices[i], plain.vertices[i].x, plain.vertices[i].y, plain.vertices[i].z);
    }
    EXPECT_EQ(marked.indices, plain.indices);

    // The UTF-16 texts contain zero bytes, so their length is given: 2 bytes of mark and 4
    // characters of 2 bytes make 10. Without it the strings would stop at the first zero, after 3
    // bytes and 2 bytes.
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } refused[] = {
        {"utf-8 mark, broken line 6", bom + Edit(" 3;\n", " 4;\n"), "mem.x:6: the list of vertices ends after 3 of 4"},
        {"utf-8 mark, not X", bom + "hello\n", "mem.x:1: not an X file (no 'xof ' header)"},
        {"utf-8 mark alone", bom, "mem.x:1: not an X file (no 'xof ' header)"},
        {"utf-16 little-endian", std::string("\xFF\xFEx\0o\0f\0 \0", 10),
         "mem.x:1: not an X file: it begins with a UTF-16 byte-order mark (X text files are 8-bit text)"},
        {"utf-16 big-endian", std::string("\xFE\xFF\0x\0o\0f\0 ", 10),
         "mem.x:1: not an X file: it begins with a UTF-16 byte-order mark (X text files are 8-bit text)"},
    };
    for (const auto& c : refused) {
        XMeshData data;
        EXPECT_FALSE(ReadText(c.text, &data, &error)) << c.what;
        // Only the beginning is compared, so the reader may add more after the expected text.
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << c.what;
    }
}

// Neither failure gets as far as a line of text, so the message is the path and the reason with no
// line number between them.
TEST(XFile, WhatIsNotAFileIsNamed) {
    const std::pair<std::string, const char*> cases[] = {
        {Fixture("does_not_exist.x"), "file not found"},
        {std::string(SM_FIXTURES) + "/xfile", "is a folder, not a file"},
    };
    for (const auto& [path, reason] : cases) {
        XMeshData data;
        std::string error;
        EXPECT_FALSE(ReadXFile(path, &data, &error)) << path;
        EXPECT_EQ(error, path + ": " + reason);
        EXPECT_TRUE(data.vertices.empty());
    }
}

// A file that opens but does not start with the header does get a line number, 1. The path is
// repeated as it was passed in, with its ".." left in place.
TEST(XFile, ErrorsFromFilesCarryThePath) {
    XMeshData data;
    std::string error;
    const std::string path = Fixture("../texture/Rows3x2.bmp");
    EXPECT_FALSE(ReadXFile(path, &data, &error));
    EXPECT_EQ(error, path + ":1: not an X file (no 'xof ' header)");
}

}  // namespace
