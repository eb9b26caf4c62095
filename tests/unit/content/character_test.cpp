// The nine generated character parts, placed by the standing key pose of the animation tables,
// make one character: each part's box meets the box of the part it hangs from, the soles are
// 0.7 below the centre and the whole is about 1.2 tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "anime/motions.h"
#include "platform/xfile.h"
#include "player/player.h"

namespace fs = std::filesystem;

namespace {

struct Box {
    D3DXVECTOR3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    void Add(const D3DXVECTOR3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The largest gap between the two boxes along any axis (0 or less when they overlap).
    float GapTo(const Box& o) const {
        float gx = std::max(lo.x - o.hi.x, o.lo.x - hi.x);
        float gy = std::max(lo.y - o.hi.y, o.lo.y - hi.y);
        float gz = std::max(lo.z - o.hi.z, o.lo.z - hi.z);
        return std::max({gx, gy, gz});
    }
};

const char* const kPartFiles[PART_COUNT] = {"Head", "Body", "LeftArm", "RightArm", "LeftHand",
                                            "RightHand", "Waist", "LeftShoes", "RightShoes"};

template <typename Motion>
std::vector<Box> PlacedParts() {
    Motion motion;
    motion.CreatePoses();
    motion.MakePose();
    std::vector<Box> boxes(PART_COUNT);
    for (int part = 0; part < PART_COUNT; ++part) {
        XMeshData mesh;
        std::string error;
        std::string path = (fs::path(SM_DATA_DIR) / "xfile/player" / (std::string(kPartFiles[part]) + ".x")).string();
        EXPECT_TRUE(ReadXFile(path, &mesh, &error)) << error;
        for (const MeshVertex& v : mesh.vertices) {
            D3DXVECTOR3 p(v.x, v.y, v.z), placed;
            D3DXVec3TransformCoord(&placed, &p, &(*motion.targetPose)[part]);
            boxes[part].Add(placed);
        }
    }
    return boxes;
}

TEST(CharacterTest, PartsMeetTheirNeighboursAndStandOnTheFloor) {
    if (!fs::exists(fs::path(SM_DATA_DIR) / "xfile/player/Body.x")) GTEST_SKIP() << "no generated data";
    std::vector<Box> parts = PlacedParts<CFreeBreatheIn>();
    const std::pair<int, int> joints[] = {
        {PART_HEAD, PART_BODY},          {PART_LEFT_ARM, PART_BODY},        {PART_RIGHT_ARM, PART_BODY},
        {PART_LEFT_HAND, PART_LEFT_ARM}, {PART_RIGHT_HAND, PART_RIGHT_ARM}, {PART_WAIST, PART_BODY},
        {PART_LEFT_SHOES, PART_WAIST},   {PART_RIGHT_SHOES, PART_WAIST},
    };
    for (auto [child, parent] : joints)
        EXPECT_LE(parts[child].GapTo(parts[parent]), 0.02f) << kPartFiles[child] << " to " << kPartFiles[parent];

    Box all;
    for (const Box& b : parts) {
        all.Add(b.lo);
        all.Add(b.hi);
    }
    float soles = std::min(parts[PART_LEFT_SHOES].lo.y, parts[PART_RIGHT_SHOES].lo.y);
    EXPECT_NEAR(soles, -0.7f, 0.03f);
    EXPECT_GT(all.hi.y - soles, 1.0f);
    EXPECT_LT(all.hi.y - soles, 1.6f);
}

}  // namespace
