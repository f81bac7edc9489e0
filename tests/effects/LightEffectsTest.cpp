/*
 * Runs the light components inside a real world and checks what they leave behind: global shader
 * arrays, child renderers, material values and the fields of Light itself. Each test builds lights
 * with MakeLight, adds a component, sets its fields and, except for the scaler, advances the world
 * with Step before reading results. Expected values follow from the 0.25 s frame, so changing the
 * frame length shifts the sampled indices and times. The two billboard tests also share
 * process-wide shader state, which makes their order matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "app/RunSession.h"
#include "effects/lights/LightIntensityOverTime.h"
#include "effects/lights/LightVolumetricBillboard.h"
#include "effects/lights/LightVolumetricSphere.h"
#include "effects/lights/RimByLightFeeder.h"
#include "effects/lights/ScalerWithLights.h"
#include "platform/base/Log.h"
#include "platform/render/Light.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;
using Velmora::LightIntensityOverTime;
using Velmora::LightVolumetricBillboard;
using Velmora::LightVolumetricSphere;
using Velmora::RimByLightFeeder;
using Velmora::RimByLightFeederManager;

// Frames of 0.25 s, a fresh run over the bundled episode's content (its built-in textures and
// materials) for each test.
struct Lights : ::testing::Test {
    Velmora::App::RunSession session{Velmora::App::RunServices{VELMORA_SOURCE_DIR "/episodes/ep01", 0.25, {}}};
    // Refers into session, so it must stay declared after it: members are initialised in
    // declaration order.
    World& world = session.World();

    Light* MakeLight(const char* name, LightType type, float range, float intensity = 1.0f) {
        GameObject* go = world.CreateGameObject(name);
        auto* l = go->AddComponent<Light>();
        l->type = type;
        l->range = range;
        l->intensity = intensity;
        return l;
    }
    // Copies the published values, so a test keeps what it read even if a later frame publishes
    // again.
    static std::vector<Vector4> Global(const char* name) {
        const std::span<const Vector4> values = Shader::GetGlobalVectorArray(name);
        return {values.begin(), values.end()};
    }
};

TEST_F(Lights, OnlyTheFirstFourRimFeedersArePublishedAndAFifthMovesUpWhenOneLeaves) {
    std::vector<RimByLightFeeder*> feeders;
    for (int i = 0; i < 5; ++i) {
        // Each feeder is recognisable by its numbers: feeder i has intensity 0.1 × (i + 1) and
        // sits at x = i, so the fourth carries 0.4 at x = 3.
        Light* l = MakeLight("Rim", LightType::Point, 1.0f + static_cast<float>(i), 0.1f * static_cast<float>(i + 1));
        l->GetTransform()->SetPosition({static_cast<float>(i), 0, 0});
        feeders.push_back(l->GetGameObject()->AddComponent<RimByLightFeeder>());
    }
    ASSERT_NE(RimByLightFeederManager::Instance(), nullptr);
    world.Step();
    // Reads the global array afresh on each call, so the same lambda serves before and after the
    // change. The intensity travels in w, and comparing whole vectors also pins the array length
    // to four.
    auto intensities = [] {
        std::vector<float> w;
        for (const Vector4& p : Global(RimByLightFeederManager::LIGHTPARAMS)) w.push_back(p.w);
        return w;
    };
    EXPECT_EQ(intensities(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(Global(RimByLightFeederManager::POSITIONS)[3], Vector4(3, 0, 0, 0));

    // Dropping the second feeder removes 0.2. Those behind it move up one place in their old
    // order, and the fifth, 0.5, takes the freed last entry.
    feeders[1]->SetEnabled(false);
    world.Step();
    EXPECT_EQ(intensities(), (std::vector<float>{0.1f, 0.3f, 0.4f, 0.5f}));
}

TEST_F(Lights, ASpotPublishesItsConeAPointLightNoneAndTheRangeGoesInAsOneOverItsSquare) {
    Light* spot = MakeLight("Spot", LightType::Spot, 4.0f);
    spot->spotAngle = 60.0f;
    spot->color = Color(1.0f, 0.5f, 0.25f, 0.75f);
    // A yaw of 90 degrees turns the forward axis from +z to +x, which is the direction expected in
    // FORWARDS below.
    spot->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    spot->GetGameObject()->AddComponent<RimByLightFeeder>();
    MakeLight("Point", LightType::Point, 2.0f)->GetGameObject()->AddComponent<RimByLightFeeder>();
    world.Step();
    const auto params = Global(RimByLightFeederManager::LIGHTPARAMS);
    // The cone is stored as a scale and an offset for the cosine of the angle off the axis. Half
    // of 60° gives cos 30° = 0.8660, so x = 1 / (1 − 0.8660) = 7.4641 and y = −0.8660 × 7.4641 =
    // −6.4641. Then cosine × x + y is 1 on the axis and 0 at the cone's edge.
    EXPECT_NEAR(params[0].x, 7.4641f, 1e-3f);
    EXPECT_NEAR(params[0].y, -6.4641f, 1e-3f);
    // 1 / 4² = 0.0625 for the spot; the point light below has range 2 and gets 1 / 2² = 0.25.
    EXPECT_FLOAT_EQ(params[0].z, 0.0625f);
    // Scale 0 and offset 1 give 1 for every direction, so the same cone formula leaves a point
    // light unrestricted.
    EXPECT_FLOAT_EQ(params[1].x, 0.0f);
    EXPECT_FLOAT_EQ(params[1].y, 1.0f);
    EXPECT_FLOAT_EQ(params[1].z, 0.25f);
    EXPECT_EQ(params[2], Vector4(0, 0, 0, 0)) << "unused entries are zero";
    EXPECT_EQ(Global(RimByLightFeederManager::COLORS)[0], Vector4(1.0f, 0.5f, 0.25f, 0.75f));
    const Vector4 f = Global(RimByLightFeederManager::FORWARDS)[0];
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
}

TEST_F(Lights, TheRimManagerLeavesWithItsLastFeederAndALaterOneMakesANewManager) {
    auto* feeder = MakeLight("Rim", LightType::Point, 1.0f)->GetGameObject()->AddComponent<RimByLightFeeder>();
    world.Step();
    ASSERT_NE(RimByLightFeederManager::Instance(), nullptr);
    feeder->SetEnabled(false);
    world.Step();
    EXPECT_EQ(RimByLightFeederManager::Instance(), nullptr);
    EXPECT_EQ(world.Find(RimByLightFeederManager::OBJECT_NAME), nullptr);
    feeder->SetEnabled(true);
    // No frame runs between enabling and this check, so the new manager has to exist by the time
    // SetEnabled returns.
    EXPECT_NE(RimByLightFeederManager::Instance(), nullptr);
}

TEST_F(Lights, WithoutTheBillboardShaderThereIsNoQuadAndAWarning) {
    // Shaders, once declared, stay for the process: this runs before the test that declares it.
    ASSERT_EQ(Shader::Find(LightVolumetricBillboard::SHADER_PATH), nullptr);
    // Opened before the component is added, so the warning is caught whether it is logged on
    // adding or during the step.
    CaptureSink log;
    Light* l = MakeLight("Lamp", LightType::Point, 4.0f);
    auto* billboard = l->GetGameObject()->AddComponent<LightVolumetricBillboard>();
    world.Step();
    EXPECT_EQ(billboard->Billboard(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Shader not found: Custom/Unlit/Volumetric Billboard."));
}

TEST_F(Lights, ALightOfRangeFourGetsASphereOfScaleEightAndABillboardBoundedByTwo) {
    // Has to come before the billboard is added and stepped; without the shader Billboard() stays
    // null, as the test above shows.
    Shader::Declare(LightVolumetricBillboard::SHADER_PATH);
    Light* l = MakeLight("Lamp", LightType::Point, 4.0f, 0.8f);
    l->GetTransform()->SetPosition({1, 2, 3});
    auto* sphere = l->GetGameObject()->AddComponent<LightVolumetricSphere>();
    auto* billboard = l->GetGameObject()->AddComponent<LightVolumetricBillboard>();
    world.Step();
    ASSERT_NE(sphere->Sphere(), nullptr);
    ASSERT_EQ(sphere->Sphere()->MaterialCount(), 1);
    // A scale of 8 is twice the range of 4, while the quad's bounds checked further down reach
    // half the range, 2, on each axis.
    EXPECT_EQ(sphere->Sphere()->GetTransform()->LocalScale(), Vector3(8, 8, 8));
    EXPECT_FLOAT_EQ(sphere->Sphere()->GetMaterial()->GetFloat(Shader::PropertyToID("_Intensity")), 0.8f);
    EXPECT_EQ(sphere->Sphere()->GetMaterial()->GetVector(Shader::PropertyToID("_Origin")), Vector4(1, 2, 3, 0));
    MeshRenderer* quad = billboard->Billboard();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetGameObject()->GetName(), LightVolumetricBillboard::BILLBOARD_NAME);
    EXPECT_EQ(quad->GetLocalBounds().Max(), Vector3(2, 2, 2));
    // One expectation covers four flags: the glow must neither take part in shadows nor use light
    // probes or motion vectors, and any one left on fails it.
    EXPECT_FALSE(quad->castShadows || quad->receiveShadows || quad->useLightProbes || quad->motionVectors);
    EXPECT_TRUE(quad->IsDrawn());
    EXPECT_EQ(quad->GetEffectiveFloat(LightVolumetricBillboard::RANGE), 4.0f);

    // The same quad pointer is read through the dark frame and after it, so zero intensity has to
    // hide the renderer rather than destroy it.
    l->intensity = 0.0f;
    world.Step();
    EXPECT_FALSE(quad->IsDrawn()) << "a dark light draws no glow";
    l->intensity = 0.5f;
    world.Step();
    EXPECT_TRUE(quad->IsDrawn());

    // The quad goes with its component. The path puts it below Lamp, and the quad pointer must not
    // be used from here on.
    world.Destroy(billboard);
    world.Step();
    EXPECT_EQ(world.Find(std::string("Lamp/") + LightVolumetricBillboard::BILLBOARD_NAME), nullptr);
}

TEST_F(Lights, ABackAndForthLightTakesTheLoopDurationUpAndAsLongDown) {
    Light* l = MakeLight("Pulse", LightType::Point, 4.0f);
    auto* pulse = l->GetGameObject()->AddComponent<LightIntensityOverTime>();
    pulse->minIntensity = 0.5f;
    pulse->maxIntensity = 2.5f;
    // Frames of 0.25 s: the intensity written in frame n is lerp at t = (n − 1) × 0.25 / 3 going up.
    std::vector<float> seen;
    // No duration is set here, so the sampled indices rest on the component's default of 3 s, or
    // 12 frames each way. Frame 26 goes one past the second minimum, so the range check below also
    // covers the turn back up.
    for (int f = 0; f < 26; ++f) {
        world.Step();
        seen.push_back(l->intensity);
    }
    EXPECT_FLOAT_EQ(seen[0], 0.5f);
    EXPECT_FLOAT_EQ(seen[12], 2.5f) << "maximum 3 s after the minimum";
    EXPECT_LT(seen[18], seen[12]);
    EXPECT_FLOAT_EQ(seen[24], 0.5f) << "back at the minimum 3 s later";
    for (float v : seen) {
        EXPECT_GE(v, 0.5f);
        EXPECT_LE(v, 2.5f);
    }
}

TEST_F(Lights, ASineLightReachesAmplitudePlusOffsetAtItsPeak) {
    Light* l = MakeLight("Sine", LightType::Point, 4.0f);
    auto* pulse = l->GetGameObject()->AddComponent<LightIntensityOverTime>();
    // Selects the sine instead of the minimum and maximum used in the test above.
    pulse->useCurve = false;
    pulse->amplitude = 2.0f;
    pulse->offset = 1.0f;
    // Peak and trough at game time 1 and 3 (frequency π/2).
    pulse->frequency = 3.14159265f / 2.0f;
    float peak = 0.0f, trough = 0.0f;
    for (int f = 0; f < 12; ++f) {
        world.Step();
        const double t = world.GetClock().GameTime();
        // Both sample times are multiples of 0.25 s, so a frame lands on each. With a frame length
        // that misses them, peak and trough would stay 0 and the checks would fail.
        if (std::abs(t - 1.0) < 1e-6) peak = l->intensity;
        if (std::abs(t - 3.0) < 1e-6) trough = l->intensity;
    }
    // 2 × 1 + 1 = 3 at the peak and 2 × (−1) + 1 = −1 at the trough, so a negative intensity is
    // written as it is, without clamping.
    EXPECT_NEAR(peak, 3.0f, 1e-5f);
    EXPECT_NEAR(trough, -1.0f, 1e-5f);
}

TEST_F(Lights, AFadeOutTakesThePulsingLightToZeroOverItsDurationAndItNeverPulsesAgain) {
    Light* l = MakeLight("Pulse", LightType::Point, 4.0f);
    auto* pulse = l->GetGameObject()->AddComponent<LightIntensityOverTime>();
    // Equal limits hold the pulse at a constant 1, so any drop seen later comes from the fade
    // alone.
    pulse->minIntensity = 1.0f;
    pulse->maxIntensity = 1.0f;
    world.Step();
    world.Step();
    pulse->FadeOut();
    std::vector<float> seen;
    for (int f = 0; f < 16; ++f) {
        world.Step();
        seen.push_back(l->intensity);
    }
    EXPECT_TRUE(pulse->fading);
    EXPECT_GT(seen[2], 0.0f);
    // Sorted when read backwards means never rising when read forwards. Equal neighbours are
    // allowed, so the zeros at the end pass, while a pulse writing 1 again would break the order.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "falls steadily";
    EXPECT_FLOAT_EQ(seen[8], 0.0f) << "at 0 once 1.9 s have passed";
    EXPECT_FLOAT_EQ(seen.back(), 0.0f);
}

TEST_F(Lights, TheScalerScalesTheObjectAndItsLightsRangesTogether) {
    GameObject* chandelier = world.CreateGameObject("Chandelier");
    Light* bulb = MakeLight("Bulb", LightType::Point, 3.0f);
    // The bulb is parented before the scaler is added, so it is already below the chandelier when
    // the scaler records the ranges.
    bulb->GetTransform()->SetParent(chandelier->GetTransform());
    auto* scaler = chandelier->AddComponent<Velmora::ScalerWithLights>();
    scaler->scale = 2.0f;
    scaler->ApplyScale();
    EXPECT_EQ(chandelier->GetTransform()->LocalScale(), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(bulb->range, 6.0f) << "3 recorded at scale 1, times 2";
    scaler->SetEnabled(false);
    // Enabling again records the range divided by the current scale, 6 / 2 = 3, so scale 0.5 gives
    // 1.5. Recording the 6 unchanged would give 3 instead.
    scaler->SetEnabled(true);  // records 6 / 2
    scaler->scale = 0.5f;
    scaler->ApplyScale();
    EXPECT_FLOAT_EQ(bulb->range, 1.5f);
}

}  // namespace
