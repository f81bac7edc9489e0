// The keyboard and mouse driven by viewer scripts: the events that press and move them, the frames
// on which the system sees them, and the messages for bad ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/devices/InputDevices.h"
#include "platform/devices/Keyboard.h"
#include "platform/devices/Mouse.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/scene/World.h"

using namespace Engine;

namespace {

// Reads the devices from its Update, as the system's components do.
class Probe final : public Component {
public:
    // Must be set before the world steps, since calling an empty std::function throws; Run does
    // so.
    std::function<std::string()> sample;
    // One entry for each Update, so entry 0 belongs to the first frame of a Run.
    std::vector<std::string> frames;
    void Update() override { frames.push_back(sample()); }
};

// Packs three flags into a short text: D for pressed this frame, H for held, U for released this
// frame, and "-" for none. A press normally reads "DH" on its first frame, then "H", then "U".
std::string Edges(bool down, bool held, bool up) {
    const std::string s = std::string(down ? "D" : "") + (held ? "H" : "") + (up ? "U" : "");
    return s.empty() ? "-" : s;
}
std::string KeyEdges(KeyCode k) { return Edges(Keyboard::GetKeyDown(k), Keyboard::GetKey(k), Keyboard::GetKeyUp(k)); }
std::string ButtonEdges(MouseButton b) {
    return Edges(Mouse::GetButtonDown(b), Mouse::GetButton(b), Mouse::GetButtonUp(b));
}

// Frames of 0.1 s: frame n runs at run time n × 0.1 (so an event at 0.25 fires in frame 3).
struct DeviceScriptTest : ::testing::Test {
    // Members are destroyed in reverse order: the driver goes before the world it was attached to,
    // and the world before the devices and headset that its components read.
    HeadsetRuntimeScope headset;
    InputDevicesScope devices;
    World world;
    std::unique_ptr<ViewerScriptDriver> driver;
    // Points to a component created through the world; the fixture does not delete it.
    Probe* probe = nullptr;

    DeviceScriptTest() {
        // A fixed step makes the frame on which an event fires independent of real time.
        world.GetClock().frameTime = 0.1;
        world.CreateScene("Test");
        probe = world.CreateGameObject("Probe")->AddComponent<Probe>();
    }

    // Parses the script and attaches a driver for it to the world. It returns void because
    // ASSERT_TRUE needs that, and a failed parse shows the first error. The path is a label for
    // error messages, as the text itself is passed in.
    void Play(const std::string& json) {
        std::vector<ViewerScriptError> errors;
        std::optional<ViewerScript> script = ViewerScript::Parse(json, "viewers/test.viewer.json", errors);
        ASSERT_TRUE(script.has_value()) << (errors.empty() ? "" : errors[0].ToString());
        driver = std::make_unique<ViewerScriptDriver>(std::move(*script));
        driver->Attach(world);
    }
    // Steps the world and returns what the probe sampled on each frame. Clearing the list first
    // means a second Run returns its own frames alone, though the world's clock carries on from
    // where it was.
    std::vector<std::string> Run(int frames, std::function<std::string()> sample) {
        probe->sample = std::move(sample);
        probe->frames.clear();
        for (int i = 0; i < frames; ++i) world.Step();
        return probe->frames;
    }
};

TEST_F(DeviceScriptTest, KeyAndMouseButtonPressesGiveTheirEdgesOnTheRightFrames) {
    Play(R"({"events": [
        {"at": 0.25, "kind": "key", "key": "W", "duration": 0.3},
        {"at": 0.25, "kind": "mouseButton", "button": "right", "duration": 0.5},
        {"at": 0.71, "kind": "key", "key": "W", "duration": 0.001},
        {"at": 1.05, "kind": "key", "key": "Space", "duration": 0.1},
        {"at": 1.15, "kind": "key", "key": "Space", "duration": 0.1}]})");
    // The Space presses fall due at 1.05 and 1.15. The first is seen in frame 11 and released in
    // frame 12, at 1.2. The second is due in that same frame but waits until frame 13, so that its
    // press can be seen; its end at 1.25 has passed by then, and it is released in frame 14.
    const auto frames = Run(15, [] {
        // Other keys and buttons stay untouched ("!" would show one held).
        return KeyEdges(KeyCode::W) + "/" + ButtonEdges(MouseButton::Right) + "/" + KeyEdges(KeyCode::Space) +
               (Mouse::GetButton(MouseButton::Left) || Keyboard::GetKey(KeyCode::S) ? "!" : "");
    });
    // Entry n - 1 is frame n, written as W / right button / Space.
    const std::vector<std::string> expected = {
        "-/-/-",
        "-/-/-",  // 0.1, 0.2
        "DH/DH/-",
        "H/H/-",
        "H/H/-",
        "U/H/-",
        "-/H/-",  // 0.3 pressed; W released at 0.6 (ends at 0.55)
        "DH/U/-",
        "U/-/-",  // 0.8: the button ends (0.75); a press shorter
                  // than a frame is still held for one
        "-/-/-",  // 1.0
        "-/-/DH",
        "-/-/U",
        "-/-/DH",
        "-/-/U",  // back to back: the second waits for a released frame
        "-/-/-",
    };
    EXPECT_EQ(frames, expected);
}

TEST_F(DeviceScriptTest, MouseMoveSpreadsItsDeltaOverItsDurationAndOverlapsAddUp) {
    Play(R"({"events": [
        {"at": 0.05, "kind": "mouseMove", "delta": [0, 6], "duration": 0.1},
        {"at": 0.2, "kind": "mouseMove", "delta": [10, -4], "duration": 0.4},
        {"at": 0.4, "kind": "mouseMove", "delta": [1, 1]}]})");
    // Collects the movement as numbers, so the texts that Run returns stay empty and unused.
    std::vector<Vector2> seen;
    Run(8, [&] {
        seen.emplace_back(Mouse::GetAxis("Mouse X"), Mouse::GetAxis("Mouse Y"));
        return std::string();
    });
    // A frame gets the share of a move that falls between the previous frame and itself. The first
    // move spans 0.05 to 0.15, so frames 1 and 2 get half of 6 each. The second spans 0.2 to 0.6
    // and has made no progress yet at 0.2, so its quarters fall in frames 3 to 6. Frame 4 adds the
    // move without a duration: 2.5 + 1 and -1 + 1.
    const std::vector<Vector2> expected = {
        {0, 3},     {0, 3},     // half of the first in each frame it spans
        {2.5f, -1}, {3.5f, 0},  // a quarter of the second each 0.1 s, plus the whole third at 0.4
        {2.5f, -1}, {2.5f, -1}, {0, 0}, {0, 0},
    };
    // Fatal, because the loop below indexes both lists.
    ASSERT_EQ(seen.size(), expected.size());
    Vector2 sum;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].x, expected[i].x, 1e-4) << "frame " << i + 1;
        EXPECT_NEAR(seen[i].y, expected[i].y, 1e-4) << "frame " << i + 1;
        sum += seen[i];
    }
    // The sums of the scripted deltas, 0 + 10 + 1 and 6 - 4 + 1: splitting a move over frames
    // loses nothing.
    EXPECT_NEAR(sum.x, 11.0f, 1e-4);
    EXPECT_NEAR(sum.y, 3.0f, 1e-4);
}

TEST_F(DeviceScriptTest, StoryMoveDeliversASkippedPartAtOnceAndNothingWhenTheClockGoesBack) {
    // The story time for each of the six frames: it steps back in the third and jumps past the end
    // of the move in the fifth.
    const std::vector<double> story = {0.0, 1.5, 1.0, 2.0, 4.0, 5.0};
    size_t frame = 0;
    Play(R"({"events": [{"at": 1, "clock": "story", "kind": "mouseMove", "delta": [8, 0], "duration": 2}]})");
    // Each call moves on to the next value, so the expected list holds only if the driver reads
    // the clock once a frame. The min keeps further calls on the last value instead of running off
    // the end.
    driver->SetStoryClock([&] { return story[std::min(frame++, story.size() - 1)]; });
    std::vector<float> x;
    Run(6, [&] {
        x.push_back(Mouse::GetAxis("Mouse X"));
        return std::string();
    });
    // The move covers story times 1 to 3 at 4 units a second. At 1.5 it gives 2; going back to 1.0
    // gives 0 and takes nothing back. At 2.0 the total due is 4, of which 2 is already delivered,
    // so 2 more follow. At 4.0 the remaining 4 arrive at once, and the whole comes to 8.
    const std::vector<float> expected = {0, 2, 0, 2, 4, 0};
    ASSERT_EQ(x.size(), expected.size());
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], expected[i], 1e-4) << "frame " << i + 1;
}

TEST(DeviceScriptErrorTest, EachBadKeyboardOrMouseEventGivesItsMessage) {
    struct Case {
        // Names the case in the trace of a failure.
        const char* what;
        std::string events;
        std::string message;  // the whole ToString() of the first error
    };
    // Messages start with the path that was passed to Parse, then the place in the JSON.
    const std::string file = "viewers/bad.viewer.json: ";
    const std::string keys = "a key name such as Escape, Space, Return, LeftShift, W, Alpha1, UpArrow or F1";
    // A wrong value is reported at its own member, such as /events/0/key or /events/0/delta/1,
    // while an absent member is reported at the event that lacks it. The hand row shows that
    // members are checked against the event's kind.
    const std::vector<Case> cases = {
        {"unknown key", R"({"at": 1, "kind": "key", "key": "Shift", "duration": 1})",
         file + "/events/0/key: unknown key \"Shift\"; expected " + keys},
        {"None is no key", R"({"at": 1, "kind": "key", "key": "None", "duration": 1})",
         file + "/events/0/key: unknown key \"None\"; expected " + keys},
        {"key by number", R"({"at": 1, "kind": "key", "key": 27, "duration": 1})",
         file + "/events/0/key: expected " + keys + ", got a number 27"},
        {"key missing", R"({"at": 1, "kind": "key", "duration": 1})", file + "/events/0: missing \"key\" (which key)"},
        {"key without duration", R"({"at": 1, "kind": "key", "key": "Escape"})",
         file + "/events/0: missing \"duration\" (seconds)"},
        {"hand on a key", R"({"at": 1, "kind": "key", "key": "A", "hand": "left", "duration": 1})",
         file + "/events/0/hand: unknown member \"hand\"; expected at, clock, kind, comment, key or duration"},
        {"unknown mouse button", R"({"at": 1, "kind": "mouseButton", "button": "back", "duration": 1})",
         file + "/events/0/button: unknown mouse button \"back\"; expected left, right or middle"},
        {"mouse button without duration", R"({"at": 1, "kind": "mouseButton", "button": "left"})",
         file + "/events/0: missing \"duration\" (seconds)"},
        {"delta not a pair", R"({"at": 1, "kind": "mouseMove", "delta": 3})",
         file + "/events/0/delta: expected a mouse movement [x, y] in axis units, got a number 3"},
        {"delta part not a number", R"({"at": 1, "kind": "mouseMove", "delta": [1, "up"]})",
         file + "/events/0/delta/1: expected a number from -1000000 to 1000000, got a string \"up\""},
        {"delta missing", R"({"at": 1, "kind": "mouseMove", "duration": 1})",
         file + "/events/0: missing \"delta\" ([x, y] in axis units)"},
        {"move with zero duration", R"({"at": 1, "kind": "mouseMove", "delta": [1, 1], "duration": 0})",
         file + "/events/0/duration: expected a number above 0, got a number 0"},
    };
    // Each event is wrapped as the sole entry of a script, which is why the expected places all
    // begin with /events/0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ViewerScriptError> errors;
        EXPECT_FALSE(
            ViewerScript::Parse("{\"events\": [" + c.events + "]}", "viewers/bad.viewer.json", errors).has_value());
        // Fatal, since front() on an empty list is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().ToString(), c.message);
    }
}

// The keyboard and mouse example of the format reference must stay a valid script.
TEST(DeviceScriptFormatTest, TheDocumentedKeyboardAndMouseExampleReads) {
    // The directory macro has to be a string literal, as it is joined to the rest of the path at
    // compile time. If the file cannot be opened the text is empty, and the search for the heading
    // then fails the test.
    std::ifstream in(VELMORA_SOURCE_DIR "/docs/viewer-format.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string md = text.str();
    const size_t section = md.find("### Keyboard and mouse");
    ASSERT_NE(section, std::string::npos);
    // Searching from the heading skips JSON examples that stand earlier in the document.
    const size_t begin = md.find("```json\n", section);
    ASSERT_NE(begin, std::string::npos);
    // The opening fence "```json\n" is 8 characters long. Starting after it keeps the search from
    // finding that fence again, and the same 8 is taken off the length below.
    const size_t end = md.find("```", begin + 8);
    std::vector<ViewerScriptError> errors;
    const auto s = ViewerScript::Parse(md.substr(begin + 8, end - begin - 8), "docs", errors);
    ASSERT_TRUE(s.has_value()) << (errors.empty() ? "" : errors[0].ToString());
    // Fatal, because the checks below index up to event 5; adding or removing an event in the
    // documented example means changing these lines too.
    ASSERT_EQ(s->events.size(), 6u);
    EXPECT_EQ(s->events[0].kind, ViewerEvent::Kind::Key);
    EXPECT_EQ(s->events[0].key, KeyCode::LeftShift);
    EXPECT_EQ(s->events[2].kind, ViewerEvent::Kind::MouseButton);
    EXPECT_EQ(s->events[2].mouseButton, MouseButton::Right);
    EXPECT_EQ(s->events[3].kind, ViewerEvent::Kind::MouseMove);
    EXPECT_EQ(s->events[3].mouseDelta, Vector2(40, -10));
    EXPECT_EQ(s->events[3].duration, 1.0);
    EXPECT_EQ(s->events[5].key, KeyCode::Escape);
}

}  // namespace
