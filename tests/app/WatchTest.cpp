/*
 * Checks how watch arguments of the form PATH:PROPERTY become targets and how those targets are
 * sampled over a run. The first tests resolve arguments against the bundled episode, good ones to
 * their scene, object and value, and bad ones to a message that names the argument and suggests a
 * correction. Another follows the same arguments through the command line, where a bad one stops
 * the play command. The last skips resolving, builds its targets by hand and samples a small world
 * while an object appears, changes, goes and comes back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/PlayOptions.h"
#include "app/RunSession.h"
#include "app/Watch.h"
#include "platform/base/Log.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

using namespace Velmora;
using namespace Velmora::App;
using Value = WatchTarget::Value;

namespace {

// What one argument must resolve to. The object path starts at a root object of the scene, so the
// scene's own name appears in it only where a root is called the same. Channel counts from 0
// through x, y, z, w or r, g, b, a, and index is the number in brackets; both are 0 where they do
// not apply.
struct Resolved {
    const char* argument;
    const char* scene;
    const char* objectPath;
    Value value;
    int channel;
    int index;
};

// An argument that must be turned down. The parts are looked for as substrings, so the rest of the
// message can be reworded without touching the table.
struct Refused {
    const char* argument;
    std::vector<const char*> saying;  // parts of the message, besides the argument itself
};

}  // namespace

TEST(Watch, PathsAndPropertiesResolveAgainstTheEpisodesContent) {
    // Color.b gives channel 2 and _MainTex_ST.w channel 3, while Windows[255] keeps 0 as channel
    // and puts 255 in index. Targets of XR, Quality and Shader belong to no object, so scene and
    // path stay empty.
    const Resolved cases[] = {
        {"Story_090_Crime/Lamp:Light.intensity", "Story_090_Crime", "Story_090_Crime/Lamp", Value::LightIntensity, 0,
         0},
        // The scene's name, then a path from one of its roots.
        {"Story_090_Crime/Story_090_Crime/Lamp:Light.color.b", "Story_090_Crime", "Story_090_Crime/Lamp",
         Value::LightColor, 2, 0},
        {"Story_010_TownSchool/TownWindows:Windows[255]", "Story_010_TownSchool", "Story_010_TownSchool/TownWindows",
         Value::Window, 0, 255},
        {"Story_010_TownSchool/Town/SchoolSign:_Color.a", "Story_010_TownSchool",
         "Story_010_TownSchool/Town/SchoolSign", Value::RendererChannel, 3, 0},
        {"Story_010_TownSchool/TownWindows/Houses:_VisibilityArray[7]", "Story_010_TownSchool",
         "Story_010_TownSchool/TownWindows/Houses", Value::RendererArrayEntry, 0, 7},
        {"Story_010_TownSchool/Town/Canal:_MainTex_ST.w", "Story_010_TownSchool", "Story_010_TownSchool/Town/Canal",
         Value::RendererChannel, 3, 0},
        // A root object of the boot scene, found without naming the scene (it moves to the
        // keep-alive scene while playing).
        {"CameraRig/Rig:Transform.localRotation.z", "Boot", "CameraRig/Rig", Value::LocalRotation, 2, 0},
        {"Story_090_Crime/Lamp/Sparks:ParticleSystem.particleCount", "Story_090_Crime", "Story_090_Crime/Lamp/Sparks",
         Value::ParticleCount, 0, 0},
        {"Story_140_GrandMaCave/EyePortalMoment/EyePortal:TimelinePlayer.time", "Story_140_GrandMaCave",
         "EyePortalMoment/EyePortal", Value::TimelineTime, 0, 0},
        {"XR:eyeTextureScale", "", "", Value::EyeTextureScale, 0, 0},
        {"XR:foveationLevel", "", "", Value::FoveationLevel, 0, 0},
        {"Quality:pixelLightCount", "", "", Value::PixelLightCount, 0, 0},
        {"Shader:_TransitionFade", "", "", Value::GlobalFloat, 0, 0},
    };
    // The arguments are resolved in a single call, which also checks that the targets come back in
    // the order given.
    std::vector<std::string> arguments;
    for (const Resolved& c : cases) arguments.emplace_back(c.argument);
    std::vector<WatchTarget> targets;
    // A return value of nullopt means success; otherwise it holds the message for the user.
    ASSERT_EQ(ResolveWatches(BundledEpisode(), arguments, targets), std::nullopt);
    // Stops the test on a mismatch, since the loop below uses the same index for targets and
    // cases.
    ASSERT_EQ(targets.size(), std::size(cases));
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(cases[i].argument);
        EXPECT_EQ(targets[i].argument, cases[i].argument);
        EXPECT_EQ(targets[i].scene, cases[i].scene);
        EXPECT_EQ(targets[i].objectPath, cases[i].objectPath);
        EXPECT_EQ(targets[i].value, cases[i].value);
        EXPECT_EQ(targets[i].channel, cases[i].channel);
        EXPECT_EQ(targets[i].index, cases[i].index);
    }
}

TEST(Watch, AnUnknownPathOrPropertyIsRefusedNamingTheArgumentAndWhatWasMeant) {
    // The cases run from a malformed argument through unknown paths, components and properties to
    // bad indexes. Windows[256] and Windows[-1] are numbers just outside 0-255 and get the range
    // message, while Windows[two] is no number and gets another. Lamp alone is no root object, so
    // the full paths of both lamps are offered.
    const Refused cases[] = {
        {"Story_090_Crime/Lamp", {"expects PATH:PROPERTY"}},
        {":Light.intensity", {"expects PATH:PROPERTY"}},
        {"Story_090_Crime/Lmp:Light.intensity", {"no object Lmp", "did you mean Story_090_Crime/Lamp?"}},
        {"Lamp:Light.intensity",
         {"no scene or object Lamp", "did you mean GrandfatherHouse_Lights/Lamp or Story_090_Crime/Lamp?"}},
        {"Nowhere/Thing:Light.intensity", {"no scene or object Nowhere/Thing", "XR, Quality or Shader"}},
        {"Story_090_Crime/Lamp:Light.intensty", {"Light has no watchable property 'intensty'", "Light.intensity?"}},
        {"Story_090_Crime/Lamp:Ligth.intensity", {"did you mean Light.intensity?"}},
        {"Story_090_Crime/Lamp:ReflectionProbe.intensity",
         {"Story_090_Crime/Lamp has no ReflectionProbe", "its components: Transform, Light"}},
        {"Story_010_TownSchool/Town:_Value", {"Story_010_TownSchool/Town has no renderer"}},
        {"Story_010_TownSchool/Town/SchoolSign:Windows[3]", {"has no WindowsManager"}},
        {"Story_010_TownSchool/TownWindows:Windows[256]", {"window 256 is outside 0-255"}},
        {"Story_010_TownSchool/TownWindows:Windows[-1]", {"window -1 is outside 0-255"}},
        {"Story_010_TownSchool/TownWindows:Windows[two]", {"expects a window number"}},
        {"Story_010_TownSchool/Town/SchoolSign:_Color.q", {"'q' is no channel of _Color"}},
        {"Story_010_TownSchool/Town/SchoolSign:_Color[x]", {"expects an entry number"}},
        {"Story_010_TownSchool/Town/SchoolSign:9lives", {"'9lives' is no shader value name"}},
        {"XR:eyeTextureScal", {"XR has no property 'eyeTextureScal'", "did you mean eyeTextureScale?"}},
        {"Quality:shadows", {"Quality has no property 'shadows'", "pixelLightCount"}},
        {"Shader:_Fade[2]", {"global shader arrays cannot be watched"}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.argument);
        std::vector<WatchTarget> targets;
        // Each argument is resolved by itself, so one refusal cannot mask another.
        const std::optional<std::string> error = ResolveWatches(BundledEpisode(), {c.argument}, targets);
        ASSERT_TRUE(error.has_value());
        // The message must open on the argument as it was typed, so that with several watches it
        // is clear which one is meant.
        EXPECT_NE(error->find(std::string("--watch ") + c.argument + ":"), std::string::npos) << *error;
        for (const char* part : c.saying) EXPECT_NE(error->find(part), std::string::npos) << *error;
        // A refusal leaves no target behind for the caller to use by mistake.
        EXPECT_TRUE(targets.empty());
    }
}

TEST(Watch, TheCommandLineTakesRepeatedWatchesAndRefusesABadOneBeforeTheRun) {
    PlayOptions options;
    // The value may follow as a separate argument or after an equals sign. Both forms add to one
    // list, which keeps the order of the command line.
    ASSERT_EQ(ParsePlayOptions({"--watch", "XR:eyeTextureScale", "--watch=Story_090_Crime/Lamp:Light.range"}, options),
              std::nullopt);
    EXPECT_EQ(options.watches, (std::vector<std::string>{"XR:eyeTextureScale", "Story_090_Crime/Lamp:Light.range"}));
    PlayOptions none;
    // With nothing after it the option has no value and must be refused.
    EXPECT_NE(ParsePlayOptions({"--watch"}, none), std::nullopt);

    // Refused with exit 2 before a frame is played: the content is read, nothing is run.
    Engine::CaptureSink log;
    // The argument is well formed, so parsing alone cannot catch it: the property is misspelt,
    // which shows once it is looked up in the episode's content.
    EXPECT_EQ(RunCli({"play", "--quiet", "--no-progress", "--watch", "Story_090_Crime/Lamp:Light.intensty"}),
              EXIT_REFUSED);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "--watch Story_090_Crime/Lamp:Light.intensty: Light has no"));
}

// A watch is idle while its object is absent, comes back with it, keeps a sample where the value
// changed, and reads a renderer's value as it would draw it (its override block over its material).
TEST(Watch, SamplesWhileTheObjectExistsKeepingOnlyChanges) {
    // No episode is needed: the scene is built below, and the session supplies the world to
    // sample.
    RunSession session(RunServices{});
    Engine::World& world = session.World();
    const int valueId = Engine::Shader::PropertyToID("_Glow");
    Engine::Material material(Engine::Shader::Declare("Watch/Test"));
    // The value the renderer draws with as long as no property block overrides it.
    material.SetFloat(valueId, 0.25f);

    Engine::Light* light = nullptr;
    Engine::MeshRenderer* renderer = nullptr;
    // Called twice. Each call points light and renderer at new components, since those of the
    // first scene are gone once it is unloaded. The watches hold names instead of pointers, so
    // they can find the second lamp under the same path.
    auto build = [&] {
        Engine::Scene* scene = world.CreateScene("Story_Test");
        Engine::GameObject* root = world.CreateGameObject("Story_Test", scene);
        Engine::GameObject* lamp = world.CreateGameObject("Lamp", scene, root->GetTransform());
        light = lamp->AddComponent<Engine::Light>();
        renderer = lamp->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterial(&material);
        return scene;
    };
    // Filled in by hand because Story_Test is not part of the bundled episode, where resolving
    // would look for it.
    WatchTarget intensity{"Story_Test/Lamp:Light.intensity", WatchTarget::Holder::Object, Value::LightIntensity,
                          "Story_Test", "Story_Test/Lamp"};
    // Same object, different value: the copy keeps scene and path, and the shader id says which
    // renderer value to read.
    WatchTarget glow = intensity;
    glow.argument = "Story_Test/Lamp:_Glow";
    glow.value = Value::RendererFloat;
    glow.shaderId = valueId;
    WatchRecord record({intensity, glow});
    const auto& lampWatch = record.Watches()[0];
    const auto& glowWatch = record.Watches()[1];

    record.Sample(world, 0.0, 0.0);  // no scene yet
    EXPECT_FALSE(lampWatch.Existed());

    Engine::Scene* scene = build();
    light->intensity = 1.0f;
    // The first number is the run's time and the second the story's. They differ by 9 from here
    // on, so a mix-up of the two would show in the checks below.
    record.Sample(world, 1.0, 10.0);
    light->intensity = 3.0f;
    Engine::MaterialPropertyBlock block;
    block.SetFloat(valueId, 0.75f);
    // The material stays at 0.25; the block alone raises the drawn value to 0.75.
    renderer->SetPropertyBlock(block);
    record.Sample(world, 2.0, 11.0);
    record.Sample(world, 3.0, 12.0);  // nothing changed
    light->intensity = 0.5f;
    record.Sample(world, 4.0, 13.0);
    world.UnloadSceneNow(scene);
    // The first sample without the object, which closes its stay at 5.0. The sample after it finds
    // the object still absent and adds nothing.
    record.Sample(world, 5.0, 14.0);
    record.Sample(world, 6.0, 15.0);
    build();  // back, at its content value again
    record.Sample(world, 7.0, 16.0);
    // The lamp still exists here, so detaching is what ends its second stay, at 8.0.
    record.Detach(8.0);

    ASSERT_EQ(lampWatch.present.size(), 2u);
    EXPECT_DOUBLE_EQ(lampWatch.present[0].from, 1.0);
    EXPECT_DOUBLE_EQ(lampWatch.present[0].to, 5.0);
    EXPECT_DOUBLE_EQ(lampWatch.present[1].from, 7.0);
    EXPECT_DOUBLE_EQ(lampWatch.present[1].to, 8.0);
    // Samples at 1, 2, 3, 4 and 7 found the lamp. Time 3 counts as a frame although its unchanged
    // value is not kept, and times 0, 5 and 6 do not count.
    EXPECT_EQ(lampWatch.frames, 5);
    std::vector<std::pair<double, double>> changes;
    for (const auto& p : lampWatch.samples) changes.emplace_back(p.time, p.value);
    // The last pair comes from the rebuilt lamp, whose intensity the test does not set, so 1 is
    // the value a new light starts with.
    EXPECT_EQ(changes, (std::vector<std::pair<double, double>>{{1, 1}, {2, 3}, {4, 0.5}, {7, 1}}));
    EXPECT_DOUBLE_EQ(lampWatch.first.value, 1.0);
    EXPECT_DOUBLE_EQ(lampWatch.highest.value, 3.0);
    // Extremes carry the story time at which they were reached: 3.0 was set before the sample at
    // story time 11.
    EXPECT_DOUBLE_EQ(lampWatch.highest.storyTime, 11.0);
    EXPECT_DOUBLE_EQ(lampWatch.lowest.value, 0.5);
    EXPECT_DOUBLE_EQ(lampWatch.lowest.storyTime, 13.0);
    EXPECT_DOUBLE_EQ(lampWatch.last.value, 1.0);
    EXPECT_DOUBLE_EQ(lampWatch.last.storyTime, 16.0);

    std::vector<double> glowValues;
    for (const auto& p : glowWatch.samples) glowValues.push_back(p.value);
    // The material's value, then the block's, then the material's again, because the rebuilt
    // renderer has no block. The samples at 3 and 4 repeat 0.75 and are dropped.
    EXPECT_EQ(glowValues, (std::vector<double>{0.25, 0.75, 0.25}));
}
