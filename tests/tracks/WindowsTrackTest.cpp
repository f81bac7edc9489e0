/*
 * Plays window clips on a timeline and checks the visibility table they write into a
 * WindowsManager. The fixture binds one track to a manager whose single renderer also receives the
 * table, so a test can look at the manager's numbers or at what the renderer would draw. Tests add
 * clips first, then call Start, then move on with PlayTo or Frames. Values set by hand between
 * those steps show whether a clip writes again or leaves a window alone.
 */
#include "EffectTrackWorld.h"
#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tracks/WindowsTrack.h"

namespace EffectTrackTest {
namespace {

using namespace Velmora::Tracks;

struct Windows : EffectTrackWorld {
    Material material{Shader::Declare("Test/Windows")};
    MeshRenderer* houses = nullptr;
    WindowsManager* manager = nullptr;
    WindowsTrack* track = nullptr;

    Windows() {
        GameObject* town = world.CreateGameObject("Town");
        houses = world.CreateGameObject("Houses", nullptr, town->GetTransform())->AddComponent<MeshRenderer>();
        houses->SetSharedMaterial(&material);
        manager = town->AddComponent<WindowsManager>();
        manager->meshRenderers.emplace_back(houses);
        track = Track<WindowsTrack>("Town Windows", manager);
    }
    // Returns -1 when the renderer has no table or the table is too short, so a missing window
    // can't be mistaken for a dark one at 0.
    float Drawn(int window) const {
        auto table = houses->GetEffectiveFloatArray(WindowsManager::VISIBILITY);
        return table && static_cast<int>(table->size()) > window ? (*table)[window] : -1.0f;
    }
};

TEST_F(Windows, AFadeLightsTheWindowsItNamesAlongItsCurveAndLeavesTheOthers) {
    // Window 4 is not in the fade's list; its 0.25 has to survive both the fade and the leaving.
    manager->SetWindowsVisibility(4, 0.25f);
    WindowsAsset fade;
    fade.windowsIDs = {3, 200};
    Clip(track, 0.0, 4.0, fade);
    Start();
    PlayTo(2.0);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[3], 0.5f);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[200], 0.5f);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[4], 0.25f);
    PlayTo(4.25);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[3], 1.0f) << "passed while playing: fully lit";
    EXPECT_FLOAT_EQ(manager->windowsVisibility[200], 1.0f);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[4], 0.25f);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[0], 0.0f) << "the table starts dark";

    // The renderers draw the whole table, from the manager's own block.
    Frames(1);
    EXPECT_FLOAT_EQ(Drawn(3), 1.0f);
    EXPECT_FLOAT_EQ(Drawn(4), 0.25f);
    EXPECT_EQ(houses->GetEffectiveFloatArray(WindowsManager::VISIBILITY)->size(), 256u);
}

TEST_F(Windows, AResetSetsEveryWindowOnEachFrameOfItsSpanAndNothingOnLeaving) {
    WindowsResetAsset reset;
    reset.visilibity = true;
    Clip(track, 1.0, 2.0, reset);
    Start();
    PlayTo(1.5);
    for (int w : {0, 17, 255}) EXPECT_FLOAT_EQ(manager->windowsVisibility[w], 1.0f) << w;
    // Darkened by hand inside the clip, which spans 1 s to 3 s, so only a fresh write can light it
    // again.
    manager->SetWindowsVisibility(17, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[17], 1.0f) << "written again on every frame";
    PlayTo(2.75);
    // Same change just before the end: the last frame inside the clip may light the window again,
    // so
    manager->SetWindowsVisibility(17, 0.0f);
    PlayTo(3.5);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[17], 0.0f) << "leaving the clip writes nothing";
}

TEST_F(Windows, FlickerMultipliesTheCurveWithoutClampingAndWindow255IsAWindow) {
    WindowsFlickerAsset flicker;
    flicker.windowsIDs = {0, 255};
    flicker.curve = AnimationCurve::Constant(0, 1, 1.5f);
    // Period 1 s: 0.5 in the first half of each second, 2 in the second.
    flicker.flickerCurve = AnimationCurve({{0.0f, 0.5f, 0.0f, INFINITY}, {0.5f, 2.0f, INFINITY, 0.0f}, {1.0f, 2.0f}});
    // At 2.25 s the flicker is 0.25 s into its period, giving 1.5 * 0.5 = 0.75; at 3.75 s it is
    // 0.75 s in, giving 1.5 * 2 = 3. The infinite tangents hold each value until the next key
    // instead of blending.
    Clip(track, 0.0, 8.0, flicker);
    Start();
    PlayTo(2.25);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[255], 0.75f);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[0], 0.75f);
    PlayTo(3.75);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[255], 3.0f) << "curve values are written as they are";
}

TEST_F(Windows, NumbersOutsideTheTableAreRefused) {
    CaptureSink logs;
    manager->SetWindowsVisibility(255, 1.0f);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[255], 1.0f);
    const auto before = manager->windowsVisibility;
    for (int bad : {256, -1, 1000}) manager->SetWindowsVisibility(bad, 0.7f);
    EXPECT_EQ(manager->windowsVisibility, before);
    // One error for each of the three bad numbers, and none for the valid 255.
    EXPECT_EQ(logs.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "There is no window 256: windows are numbered 0 to 255"));
}

TEST_F(Windows, ClipsOfATrackBoundToSomethingElseWriteNothing) {
    // Bound to the renderer instead of the manager. At 3 s the reset has run its full span and the
    // fade is halfway, so window 1 would show a write from either clip.
    auto* other = Track<WindowsTrack>("Elsewhere", houses);
    WindowsResetAsset reset;
    reset.visilibity = true;
    Clip(other, 0.0, 2.0, reset);
    WindowsAsset fade;
    fade.windowsIDs = {1};
    Clip(other, 2.0, 2.0, fade);
    Start();
    PlayTo(3.0);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[0], 0.0f);
    EXPECT_FLOAT_EQ(manager->windowsVisibility[1], 0.0f);
}

}  // namespace
}  // namespace EffectTrackTest
