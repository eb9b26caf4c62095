// Comparing poses and part matrices within float rounding, for the motion tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "anime/motion_base.h"
#include "platform/d3dx_math.h"

inline D3DXMATRIX PlacementOf(float yawDeg, float pitchDeg, float rollDeg, const D3DXVECTOR3& at) {
    D3DXMATRIX rotation, move;
    D3DXMatrixRotationYawPitchRoll(&rotation, yawDeg * kDegToRad, pitchDeg * kDegToRad, rollDeg * kDegToRad);
    D3DXMatrixTranslation(&move, at.x, at.y, at.z);
    // With row vectors the left factor acts first, so the part is turned in place and then moved,
    // and row 3 holds the given position unchanged. The other way round, a yaw of 90 degrees would
    // swing a position of (1, 0, 0) to (0, 0, -1).
    return rotation * move;
}

inline testing::AssertionResult MatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected,
                                           float tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Written as "not within" instead of "greater than" so that a NaN counts as a
            // difference.
            if (!(std::abs(actual.m[r][c] - expected.m[r][c]) <= tolerance)) {
                return testing::AssertionFailure() << "entry [" << r << "][" << c << "] is " << actual.m[r][c]
                                                   << ", expected " << expected.m[r][c];
            }
        }
    }
    return testing::AssertionSuccess();
}

// Stops at the first part that differs and names it. A tolerance of 0 demands equal values.
inline testing::AssertionResult PoseNear(const PoseArray& actual, const PoseArray& expected, float tolerance) {
    for (int part = 0; part < kPosePartCount; ++part) {
        testing::AssertionResult result = MatrixNear(actual[part], expected[part], tolerance);
        if (!result) return testing::AssertionFailure() << "part " << part << ": " << result.message();
    }
    return testing::AssertionSuccess();
}
