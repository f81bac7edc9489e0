/*
 * Pins the exact text that the math types produce through fmt, both with an empty spec and with a
 * float spec.
 */
#include "platform/math/MathFormat.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(MathFormat, TwoDecimalsByDefault) {
    EXPECT_EQ(fmt::format("{0}", Vector3(1, 2, 3)), "(1.00, 2.00, 3.00)");
    EXPECT_EQ(fmt::format("{}", Vector2(-0.5f, 1.006f)), "(-0.50, 1.01)");
    EXPECT_EQ(fmt::format("{}", Vector4(1, 2, 3, 4)), "(1.00, 2.00, 3.00, 4.00)");
    EXPECT_EQ(fmt::format("{}", Quaternion::Identity()), "(0.00, 0.00, 0.00, 1.00)");
    EXPECT_EQ(fmt::format("{}", Color::Red()), "RGBA(1.00, 0.00, 0.00, 1.00)");
    // Color32 holds whole channel values, so it prints them without decimals, unlike Color.
    EXPECT_EQ(fmt::format("{}", Color32(255, 0, 12, 255)), "RGBA(255, 0, 12, 255)");
    EXPECT_EQ(fmt::format("at {0} facing {1}", Vector3(0, 1, 0), Vector3(0, 0, 1)),
              "at (0.00, 1.00, 0.00) facing (0.00, 0.00, 1.00)");
}

TEST(MathFormat, AFloatSpecAppliesToEachComponent) {
    EXPECT_EQ(fmt::format("{:.3f}", Vector3(1, 2, 3)), "(1.000, 2.000, 3.000)");
    // 0.25 is exact in binary and lies halfway between 0.2 and 0.3; the tie goes to the even
    // digit, giving 0.2.
    EXPECT_EQ(fmt::format("{0:.1f}", Vector2(0.25f, 1)), "(0.2, 1.0)");
}

}  // namespace
}  // namespace Engine
