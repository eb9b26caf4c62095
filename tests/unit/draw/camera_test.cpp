// Camera orientation and the camera manager's lookup by kind.
#include <gtest/gtest.h>

#include "draw/camera.h"

namespace {

TEST(CameraBase, OrientationPitchesFirstThenTurnsByYaw) {
    // Each forward is (0, 0, 1) tipped by pitch, then turned about y. For pitch 30, yaw 90 the
    // pitch gives (0, -0.5, 0.866) and the turn moves z onto x, giving (0.866, -0.5, 0).
    const struct {
        float pitch, yaw;
        D3DXVECTOR3 forward;
    } cases[] = {
        {0, 0, {0, 0, 1}},
        {0, 90, {1, 0, 0}},
        {0, -90, {-1, 0, 0}},
        {30, 0, {0, -0.5f, 0.8660254f}},  // positive pitch looks down
        {30, 90, {0.8660254f, -0.5f, 0}},  // turning first would leave it level: (1, 0, 0)
        {60, 450, {0.5f, -0.8660254f, 0}},  // yaw is never wrapped
    };
    for (const auto& c : cases) {
        CCameraBase camera;
        camera.pitch = c.pitch;
        camera.yaw = c.yaw;
        const D3DXMATRIX orientation = camera.GetOrientation();
        const D3DXVECTOR3 ahead(0, 0, 1);
        D3DXVECTOR3 turned;
        // Transforms as a direction, so any translation in the matrix would not count.
        D3DXVec3TransformNormal(&turned, &ahead, &orientation);
        EXPECT_NEAR(turned.x, c.forward.x, 1e-5f) << "pitch " << c.pitch << " yaw " << c.yaw;
        EXPECT_NEAR(turned.y, c.forward.y, 1e-5f) << "pitch " << c.pitch << " yaw " << c.yaw;
        EXPECT_NEAR(turned.z, c.forward.z, 1e-5f) << "pitch " << c.pitch << " yaw " << c.yaw;
    }
}

// Counts its own destruction through a pointer, so the counter must outlive the camera.
struct CountedCamera : CCameraBase {
    CountedCamera(int cameraKind, int* destroyed) : destroyed_(destroyed) { kind = cameraKind; }
    ~CountedCamera() override { ++*destroyed_; }
    int* destroyed_;
};

class CameraManagerTest : public testing::Test {
protected:
    // The manager is one shared instance, so cameras left by another test would change what Find
    // returns.
    void SetUp() override { cameras->ReleaseAll(); }
    // Must empty the manager while the fixture still exists, because the cameras' destructors
    // write to its counter.
    void TearDown() override { cameras->ReleaseAll(); }

    // The manager owns the camera from here on; the returned pointer is good only until
    // ReleaseAll.
    CCameraBase* Add(int kind) {
        auto* camera = new CountedCamera(kind, &destroyed);
        cameras->Add(camera);
        return camera;
    }

    int destroyed = 0;
    CCameraManager* cameras = CCameraManager::Instance();
};

TEST_F(CameraManagerTest, FindAndSetActiveTakeTheFirstOfAKind) {
    CCameraBase* event = Add(1);
    CCameraBase* player = Add(0);
    // A second camera of kind 1, so that finding the earlier one shows that the order of adding
    // decides.
    Add(1);
    // Adding cameras does not make one active.
    EXPECT_EQ(cameras->active, nullptr);

    EXPECT_EQ(cameras->Find(0), player);
    EXPECT_EQ(cameras->Find(1), event);
    EXPECT_EQ(cameras->Find(2), nullptr);

    cameras->SetActive(0);
    EXPECT_EQ(cameras->active, player);
    cameras->SetActive(7);  // no such camera: the active one stays
    EXPECT_EQ(cameras->active, player);
    cameras->SetActive(1);
    EXPECT_EQ(cameras->active, event);
}

TEST_F(CameraManagerTest, ReleaseAllDestroysEveryCameraAndClearsTheActiveOne) {
    CCameraBase* player = Add(0);
    Add(1);
    cameras->Add(player);  // already held: must not be destroyed twice
    cameras->SetActive(0);

    cameras->ReleaseAll();

    // Three Add calls, but only two distinct cameras.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(cameras->active, nullptr);
    EXPECT_EQ(cameras->Find(0), nullptr);
    cameras->SetActive(0);
    EXPECT_EQ(cameras->active, nullptr);
}

}  // namespace
