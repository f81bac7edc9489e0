/*
 * Feeds key, button and movement changes into an InputDevices object and checks what the static
 * Keyboard and Mouse readers answer from it. A world step separates one frame from the next, so
 * the device tests step first, change a device, and read before stepping again. The last test
 * needs neither devices nor a world: it walks the key codes and compares their names with the type
 * registry.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/base/Log.h"
#include "platform/devices/InputDevices.h"
#include "platform/devices/Keyboard.h"
#include "platform/devices/Mouse.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/World.h"

using namespace Engine;

namespace {

// Members are built in declaration order, so scope has to stay above devices, which binds to what
// scope hands out. GoogleTest builds a new fixture for each test, so held keys do not carry over.
struct DevicesTest : ::testing::Test {
    InputDevicesScope scope;
    InputDevices& devices = scope.Devices();
    World world;
};

TEST_F(DevicesTest, EdgesBelongToTheFrameOfTheChange) {
    world.Step();
    devices.SetKey(KeyCode::Q, true);
    devices.SetKey(KeyCode::Q, true);  // already held: no second press
    EXPECT_TRUE(Keyboard::GetKeyDown(KeyCode::Q));
    EXPECT_TRUE(Keyboard::GetKey(KeyCode::Q));
    EXPECT_FALSE(Keyboard::GetKeyUp(KeyCode::Q));
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::E));

    world.Step();
    EXPECT_FALSE(Keyboard::GetKeyDown(KeyCode::Q));
    EXPECT_TRUE(Keyboard::GetKey(KeyCode::Q));
    devices.SetKey(KeyCode::Q, false);
    EXPECT_TRUE(Keyboard::GetKeyUp(KeyCode::Q));
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::Q));

    // Pressed and released within one frame: neither edge is lost.
    world.Step();
    EXPECT_FALSE(Keyboard::GetKeyUp(KeyCode::Q));
    devices.SetMouseButton(MouseButton::Middle, true);
    devices.SetMouseButton(MouseButton::Middle, false);
    EXPECT_TRUE(Mouse::GetButtonDown(MouseButton::Middle));
    EXPECT_TRUE(Mouse::GetButtonUp(MouseButton::Middle));
    EXPECT_FALSE(Mouse::GetButton(MouseButton::Middle));
    EXPECT_FALSE(Mouse::GetButtonDown(MouseButton::Left));

    // Values that are no key are never held.
    devices.SetKey(KeyCode::None, true);
    // KEY_CODE_COUNT is one past the last key and the -1 below lies before 0, so both ends of the
    // range are tried.
    devices.SetKey(static_cast<KeyCode>(KEY_CODE_COUNT), true);
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::None));
    EXPECT_FALSE(Keyboard::GetKey(static_cast<KeyCode>(-1)));
}

TEST_F(DevicesTest, MouseMovementAddsUpWithinAFrameAndIsGoneTheNext) {
    world.Step();
    devices.AddMouseMovement({1.5f, -2.0f});
    devices.AddMouseMovement({0.5f, 1.0f});
    EXPECT_FLOAT_EQ(Mouse::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Mouse::GetAxis("Mouse Y"), -1.0f);
    world.Step();
    // The step drops the earlier sum of (2, -1), so the 3 added next reads as 3 and not 5.
    EXPECT_EQ(Mouse::Movement(), Vector2::Zero());
    devices.AddMouseMovement({3.0f, 0.0f});
    EXPECT_FLOAT_EQ(Mouse::GetAxis(InputDevices::MOUSE_X), 3.0f);
}

TEST_F(DevicesTest, UnknownAxisReadsZeroAndWarnsOncePerName) {
    CaptureSink log;
    world.Step();
    devices.AddMouseMovement({4.0f, 4.0f});
    EXPECT_EQ(Mouse::GetAxis("Mouse Z"), 0.0f);
    EXPECT_EQ(Mouse::GetAxis("Mouse Z"), 0.0f);
    EXPECT_EQ(Mouse::GetAxis("mouse x"), 0.0f);  // names are exact
    EXPECT_FLOAT_EQ(Mouse::GetAxis("Mouse X"), 4.0f);
    const auto warnings = log.Messages(LogLevel::Warning);
    // Three unknown reads with two distinct names give two warnings. The assertion stops the test
    // before a shorter list is indexed.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "Input axis \"Mouse Z\" is not set up; it reads 0 (the axes are \"Mouse X\" and \"Mouse Y\")");
    EXPECT_NE(warnings[1].find("\"mouse x\""), std::string::npos);

    // Fresh devices have not warned yet.
    InputDevicesScope inner;
    // The same name warns again, taking the count from 2 to 3, because the names already reported
    // belong to the devices and not to the process.
    Mouse::GetAxis("Mouse Z");
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST(KeyCodeTest, EveryKeyHasOneRegisteredNameThatReadsBack) {
    std::set<std::string> names;
    for (int i = 0; i < KEY_CODE_COUNT; ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string name = ToString(key);
        EXPECT_NE(name, "unknown") << i;
        // insert reports false for a name already in the set, which is how two keys sharing a name
        // would show.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(ParseKeyCode(name), key) << name;
    }
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(typeid(KeyCode));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->entries.size(), static_cast<size_t>(KEY_CODE_COUNT));
    EXPECT_EQ(ParseKeyCode("LeftShift"), KeyCode::LeftShift);
    EXPECT_EQ(ParseKeyCode("Alpha7"), KeyCode::Alpha7);
    EXPECT_EQ(ParseKeyCode("F12"), KeyCode::F12);
    EXPECT_FALSE(ParseKeyCode("leftshift").has_value());
    EXPECT_STREQ(ToString(static_cast<KeyCode>(KEY_CODE_COUNT)), "unknown");
}

}  // namespace
