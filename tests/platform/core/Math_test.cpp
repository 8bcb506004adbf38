/*
 * Pins the conventions of the vector, quaternion and scalar helpers: axis directions, the order of
 * Euler turns, the ranges of angles read back, and rounding. Mostly it compares with hand-worked
 * values inside a small tolerance, because the results are floats.
 */
#include <gtest/gtest.h>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "support/ExpectNear.h"

using namespace sanctuary;
using sanctuary::test::expectNear;

TEST(Math, EulerPitchLooksDownAndHeadingTurnsRight) {
    // Forward is +z, so a pitch of 30 gives y = -sin 30 = -0.5 and z = cos 30 = 0.866; positive
    // pitch looks down.
    expectNear(Quaternion::euler(30, 0, 0) * Vector3::forward(), {0, -0.5f, 0.8660254f});
    expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), {1, 0, 0});
    // Roll first, then pitch, then heading.
    Quaternion composed = Quaternion::euler(0, 90, 0) * Quaternion::euler(30, 0, 0) * Quaternion::euler(0, 0, 45);
    Quaternion direct = Quaternion::euler(30, 90, 45);
    EXPECT_NEAR(Quaternion::angle(composed, direct), 0, 1e-2f);
}

// Angles read back from 0 up to 360, so -90 becomes 270. A pitch past vertical comes back as
// another triple for the same orientation: 250 becomes 180 - 250 = -70, read as 290, with heading
// and roll both 180.
TEST(Math, EulerReadBackRanges) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{250, 0, 0}, {290, 180, 180}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{10, -90, 0}, {10, 270, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{45, 30, 60}, {45, 30, 60}},
        {{0, 0, -10}, {0, 0, 350}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(Quaternion::euler(c.in).eulerAngles(), c.out, 2e-2f);
    }
}

TEST(Math, AngleHelpers) {
    EXPECT_NEAR(Mathf::deltaAngle(350, 10), 20, 1e-4);
    // The sign gives the direction of the shorter way round, here back through 0 and not forward
    // by 340.
    EXPECT_NEAR(Mathf::deltaAngle(10, 350), -20, 1e-4);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 0, 1}), 90, 1e-3);
    EXPECT_NEAR(Vector3::signedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90, 1e-3);
    expectNear(Vector3::projectOnPlane({1, 2, 3}, Vector3::up()), {1, 0, 3});
    // The step is in radians here, an eighth of a turn, whereas the quaternion version below takes
    // degrees.
    expectNear(Vector3::rotateTowards({0, 0, 1}, {1, 0, 0}, Mathf::pi / 4, 0), {0.7071f, 0, 0.7071f});
    // A vector this short gives zero instead of being scaled up to length one.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3());
    Quaternion half = Quaternion::lerp(Quaternion::identity(), Quaternion::euler(0, 90, 0), 0.5f);
    expectNear(half.eulerAngles(), {0, 45, 0}, 1e-2f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::rotateTowards(Quaternion::identity(), Quaternion::euler(0, 90, 0), 30),
                                  Quaternion::euler(0, 30, 0)),
                0, 1e-2f);
}

TEST(Math, LookRotationAndInverse) {
    Quaternion q = Quaternion::lookRotation({1, 0, 0});
    expectNear(q * Vector3::forward(), {1, 0, 0});
    expectNear(q.inverse() * (q * Vector3{1, 2, 3}), {1, 2, 3});
}

// Ties go to the even neighbour, so 2.5 gives 2 where std::round would give 3.
TEST(Math, RoundHalfEven) {
    EXPECT_EQ(Mathf::roundHalfEven(2.5), 2);
    EXPECT_EQ(Mathf::roundHalfEven(3.5), 4);
    EXPECT_EQ(Mathf::roundHalfEven(-2.5), -2);
    EXPECT_EQ(Mathf::roundHalfEven(49.6), 50);
    EXPECT_EQ(Mathf::roundHalfEven(50.4), 50);
}
