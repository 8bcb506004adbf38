#pragma once

#include <gtest/gtest.h>

#include "platform/core/Vector3.h"

namespace sanctuary::test {

// Each component of `actual` within `tolerance` of `expected`.
inline void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace sanctuary::test
