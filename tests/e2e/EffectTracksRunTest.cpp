// The bundled episode's light, window, particle, camera, component, value and quality tracks and
// its faders, as `velmora play` plays them: sampled at the end of every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "effects/MaterialFader.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "tracks/WindowsManager.h"

using namespace Velmora;
using namespace Velmora::App;

namespace {

struct Sample {
    double story = 0.0;
    float window3 = NAN, window200 = NAN, drawn3 = NAN;  // Story_010_TownSchool's windows
    int pixelLights = 0;
    float density = 0.0f;
    Engine::FoveationLevel foveation = Engine::FoveationLevel::Off;
    float roll = NAN;  // degrees the viewer's placement transform is rolled out of level
    float lamp = NAN;  // Story_090_Crime's flickering lamp
    int sparks = 0;
    bool glow = false;
    float endCardAlpha = NAN;
    bool endCardShown = false;
};

TEST(EffectTracksRun, TheStoryScenesWindowsLampQualityAndEndCardFollowTheirTimelines) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);
    std::vector<Sample> samples;
    player.SetFrameObserver([&](const Engine::World& world, const RunRecorder& r) {
        const Engine::HeadsetRuntime& headset = Engine::HeadsetRuntime::Current();
        Sample s;
        s.story = r.StoryTime();
        s.pixelLights = Engine::QualitySettings::pixelLightCount;
        s.density = headset.GetEyeTextureResolutionScale();
        s.foveation = headset.GetFixedFoveatedRenderingLevel();
        if (Engine::GameObject* rig = world.Find("CameraRig/Rig"))
            s.roll = std::asin(std::clamp(rig->GetTransform()->Right().y, -1.0f, 1.0f)) * 57.29578f;
        if (Engine::GameObject* town = world.Find("Story_010_TownSchool/TownWindows")) {
            const auto* windows = town->GetComponent<Tracks::WindowsManager>();
            s.window3 = windows->windowsVisibility[3];
            s.window200 = windows->windowsVisibility[200];
            const auto* houses =
                world.Find("Story_010_TownSchool/TownWindows/Houses")->GetComponent<Engine::Renderer>();
            if (auto drawn = houses->GetEffectiveFloatArray(Tracks::WindowsManager::VISIBILITY)) s.drawn3 = (*drawn)[3];
        }
        if (Engine::GameObject* lamp = world.Find("Story_090_Crime/Lamp")) {
            s.lamp = lamp->GetComponent<Engine::Light>()->intensity;
            s.sparks =
                world.Find("Story_090_Crime/Lamp/Sparks")->GetComponent<Engine::ParticleSystem>()->ParticleCount();
            s.glow = world.Find("Story_090_Crime/Lamp/Glow")->GetComponent<Engine::Light>()->IsEnabled();
        }
        if (Engine::GameObject* card = world.Find("Story_170_Epilogue/EndCard")) {
            s.endCardShown = card->ActiveInHierarchy();
            const auto* fader = card->GetComponent<MaterialFader>();
            s.endCardAlpha = fader->materials.at(0)->GetColor(MaterialFader::COLOR).a;
        }
        samples.push_back(s);
    });
    ASSERT_EQ(player.Run(), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);

    auto at = [&](double story) -> const Sample& {
        return *std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.story >= story; });
    };
    // 010 (0-40 s): dark at first, window 3 lights up over 4-10 s, the school's windows flicker on
    // over 16-28 s, and the renderers draw the table a frame later.
    EXPECT_FLOAT_EQ(at(2.0).window3, 0.0f);
    EXPECT_NEAR(at(7.0).window3, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(at(12.0).window3, 1.0f);
    EXPECT_FLOAT_EQ(at(12.0).drawn3, 1.0f);
    std::vector<float> school;
    for (const Sample& s : samples)
        if (s.story > 22.0 && s.story < 28.0) school.push_back(s.window200);
    ASSERT_FALSE(school.empty());
    const auto [low, high] = std::minmax_element(school.begin(), school.end());
    EXPECT_FLOAT_EQ(*high, 1.0f);
    EXPECT_LT(*low, 0.3f) << "it flickers";
    EXPECT_FLOAT_EQ(at(38.0).window200, 1.0f) << "the whole town lit at the end";

    // 015 (40-60 s) rolls the rig one way and back over 43-49 s, and lowers the quality; 020
    // (60-95 s) restores it.
    EXPECT_NEAR(at(30.0).roll, 0.0f, 1e-3f);
    EXPECT_GT(std::abs(at(46.0).roll), 3.0f);
    EXPECT_NEAR(at(55.0).roll, 0.0f, 0.05f);
    EXPECT_EQ(at(30.0).pixelLights, 1);
    EXPECT_FLOAT_EQ(at(30.0).density, 0.8f);
    EXPECT_EQ(at(43.0).pixelLights, 0);
    EXPECT_FLOAT_EQ(at(43.0).density, 0.7f);
    EXPECT_EQ(at(43.0).foveation, Engine::FoveationLevel::HighTop);
    EXPECT_EQ(at(63.0).pixelLights, 1);
    EXPECT_FLOAT_EQ(at(63.0).density, 0.8f);
    EXPECT_EQ(at(63.0).foveation, Engine::FoveationLevel::High);

    // 090 (285-310 s): the lamp flickers between 0.1 and 1.5, throws sparks, glows, and goes out.
    std::vector<float> lamp;
    for (const Sample& s : samples)
        if (s.story > 289.5 && s.story < 294.5) lamp.push_back(s.lamp);
    const auto [dim, bright] = std::minmax_element(lamp.begin(), lamp.end());
    EXPECT_NEAR(*dim, 0.1f, 0.05f);
    EXPECT_FLOAT_EQ(*bright, 1.5f);
    EXPECT_EQ(at(291.1).sparks, 25);
    EXPECT_TRUE(at(298.0).glow);
    EXPECT_FALSE(at(301.0).glow);
    EXPECT_FLOAT_EQ(at(309.0).lamp, 0.0f);

    // 170 (465-495 s): the end card fades in at 483 s and out at 491 s, then is switched off.
    EXPECT_FALSE(at(480.0).endCardShown);
    EXPECT_TRUE(at(484.0).endCardShown);
    EXPECT_NEAR(at(484.0).endCardAlpha, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(at(489.0).endCardAlpha, 1.0f);
    EXPECT_NEAR(at(492.0).endCardAlpha, 0.5f, 0.02f);
    EXPECT_FALSE(at(494.0).endCardShown);
    const auto lastShown =
        std::find_if(samples.rbegin(), samples.rend(), [](const Sample& s) { return s.endCardShown; });
    ASSERT_NE(lastShown, samples.rend());
    EXPECT_FLOAT_EQ(lastShown->endCardAlpha, 0.0f) << "faded out before it was switched off";
}

}  // namespace
