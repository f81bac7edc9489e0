// The boot rig's hands, driven by a viewer script, point at a curved menu of 20 buttons: pointing
// and pressing the trigger presses a button, a drag scrolls the row, and the panels' pointer module
// notes each change once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "input/HandController.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/headset/ViewerScript.h"
#include "platform/scene/Journal.h"
#include "tests/ui/CurvedMenu.h"

using namespace Velmora;

namespace {

// Turns pointer notes into lines of text that can be compared whole. Texts are kept as they are,
// while numbers are reduced to their sign: a deltaX of -0.02 becomes " deltaX<0", so the checks do
// not hang on exact distances.
struct Notes final : Engine::IJournalSink {
    std::vector<std::string> lines;
    void OnNote(const Engine::JournalNote& n) override {
        // Notes of other subsystems would break both the fixed indices and the check for repeats.
        if (n.subsystem != "Pointer") return;
        std::string s(n.what);
        for (const Engine::JournalValue& v : n.values)
            if (v.isText) s += std::string(" ") + std::string(v.name) + "=" + std::string(v.text);
            else s += std::string(" ") + std::string(v.name) + (v.number < 0 ? "<0" : v.number > 0 ? ">0" : "=0");
        lines.push_back(s);
    }
};

TEST(PointerRun, TheViewerPointsPressesAndDragsTheMenuWithTheRigsHands) {
    // The script points at button 2 from 0.5 s, pulls the trigger at 0.8 s while still pointing,
    // and drags at button 4 from 2.0 to 3.0 s.
    const std::filesystem::path episode = std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01";
    std::vector<Engine::ViewerScriptError> errors;
    std::optional<Engine::ViewerScript> script = Engine::ViewerScript::Parse(R"({"input": "controllers", "events": [
        {"at": 0.5, "kind": "point", "node": "rightHand", "target": "Menu/ScrollView/Content/Button_2", "duration": 1.0},
        {"at": 0.8, "kind": "press", "hand": "right", "button": "trigger", "duration": 0.1},
        {"at": 2.0, "kind": "drag", "hand": "right", "target": "Menu/ScrollView/Content/Button_4",
         "distance": [-0.4, 0], "duration": 1.0}]})",
                                                                             "viewers/menu.viewer.json", errors);
    ASSERT_TRUE(script.has_value()) << (errors.empty() ? "" : errors[0].ToString());

    App::RunSession session(App::RunServices{episode, 1.0 / 72.0, {}});
    Engine::World& world = session.World();
    Engine::ContentDiagnostics diagnostics;
    // The boot scene supplies the rig whose hands the script drives, so it is loaded before the
    // menu is built.
    ASSERT_NE(Engine::SceneLoader::Load(world, "scenes/Boot", &diagnostics), nullptr);
    UiTesting::CurvedMenu menu(world, 20);
    int presses[20] = {};
    // Each handler keeps its own copy of i and shares the one array of counts.
    for (int i = 0; i < 20; ++i) menu.buttons[i]->OnTurnOn.Subscribe([&presses, i](CustomGUIButton*) { ++presses[i]; });
    session.AttachViewer(std::move(*script));
    Notes notes;
    Engine::JournalSinkScope scope(&notes);
    Engine::CaptureSink log;

    // Ten steps of 1/72 s take about 0.14 s, so the hands are switched on well before the script's
    // first event at 0.5 s.
    for (int i = 0; i < 10; ++i) world.Step();
    for (HandController* hand : {HandController::Left(), HandController::Right()}) hand->ToggleInteractivity(true);
    // Read before the drag. The loop below runs to 3.5 s, half a second past the drag's end.
    const float start = menu.scroll->GetNormalizedPosition().x;
    while (world.GetClock().GameTime() < 3.5) world.Step();

    EXPECT_EQ(presses[2], 1);
    int others = 0;
    for (int i = 0; i < 20; ++i) others += i == 2 ? 0 : presses[i];
    EXPECT_EQ(others, 0) << "the drag pressed nothing";
    EXPECT_GT(menu.scroll->GetNormalizedPosition().x, start + 0.05f) << "the row followed the drag";
    // An assertion that stops the test, because the fixed indices below need the lines to exist.
    ASSERT_GE(notes.lines.size(), 5u);
    EXPECT_EQ(notes.lines[0], "Hover element=Button_2 hand=right");
    EXPECT_EQ(notes.lines[1], "Press element=Button_2 hand=right");
    EXPECT_EQ(notes.lines[2], "Release element=Button_2 hand=right");
    // Each change once: no note repeats the one before it.
    for (size_t i = 1; i < notes.lines.size(); ++i) EXPECT_NE(notes.lines[i], notes.lines[i - 1]);
    const auto drag = std::find_if(notes.lines.begin(), notes.lines.end(), [](const std::string& l) {
        // Compares only the start of the line, so further values after deltaX do not matter.
        return l.rfind("Drag element=Button_4 hand=right deltaX<0", 0) == 0;
    });
    EXPECT_NE(drag, notes.lines.end()) << ::testing::PrintToString(notes.lines);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
