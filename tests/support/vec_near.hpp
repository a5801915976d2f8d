// Vectors compared coordinate by coordinate, for EXPECT_TRUE / ASSERT_TRUE:
// a failure is reported at the caller's line and names both vectors.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/maths.hpp"

namespace ga::test {

// Whether every coordinate of `got` is within `tol` of `want`'s (a NaN never is).
inline ::testing::AssertionResult vec_near(const Vec3& got, const Vec3& want, float tol) {
    if (std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol && std::abs(got.z - want.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not within " << tol
                                         << " of (" << want.x << ", " << want.y << ", " << want.z << ")";
}

}  // namespace ga::test
