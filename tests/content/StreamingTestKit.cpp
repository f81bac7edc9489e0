/*
 * Sets up the world that content streaming tests run in, plus an asset whose loads end when the
 * test says so. A test writes its files into the episode folder, calls Open to mount the database,
 * sound engine and addressable system over them, and then advances time with Steps. The asset and
 * scene managers are reset both before and after each test, so what they hold does not pass into
 * the next one.
 */
#include "tests/content/StreamingTestKit.h"

#include <cstdlib>
#include <fstream>

#include "content/AssetManager.h"
#include "content/loading/SceneManager.h"
#include "core/ConfigurationLoader.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/Component.h"

namespace StreamingTest {

TempEpisode::TempEpisode() : Testing::TempFolder("velmora-streaming") {
    std::filesystem::create_directories(Path() / "sound");
}

void ManualAsset::LoadAsync(std::function<void()> onFinish) {
    startTimes.push_back(Engine::World::Current().GetClock().GameTime());
    // The callback runs inside this call, before LoadAsync returns, and nothing enters pending.
    if (completeAtOnce) {
        isLoaded = true;
        if (onFinish) onFinish();
        return;
    }
    pending.push_back(std::move(onFinish));
}

void ManualAsset::Complete() {
    // With nothing pending, the assertion returns before front() is read.
    ASSERT_FALSE(pending.empty()) << GetName() << " has no load waiting";
    auto done = std::move(pending.front());
    // The entry leaves the list before its callback runs, so a callback that starts another load
    // appends to a list without the finished one.
    pending.erase(pending.begin());
    isLoaded = true;
    if (done) done();
}

LowQuality::LowQuality(Engine::World& world) : world_(world) {
    Velmora::ConfigurationLoader::Install(
        [](const std::string&) { return std::make_shared<Velmora::SettingsHolder>(); },
        [](const std::string&) { return std::make_shared<Velmora::BuildPipeline::BuildOutput>(); });
    // Set before the step, because the manager settles its quality in that frame.
    Engine::HeadsetRuntime::SetModel(Engine::HeadsetModel::Quest);
    object_ = world.CreateGameObject("ApplicationManager");
    object_->AddComponent<Velmora::ApplicationManager>();
    world.Step();  // its first frame decides the quality
    EXPECT_EQ(Velmora::ApplicationManager::Instance()->Quality(), Velmora::ApplicationSettings::Quality::Low);
}

LowQuality::~LowQuality() {
    world_.DestroyImmediate(object_);
    Velmora::ConfigurationLoader::Reset();
    Engine::HeadsetRuntime::SetModel(Engine::HeadsetRuntime::DEFAULT_MODEL);
}

void StreamingFixture::SetUp() {
    Velmora::AssetManagement::AssetManager::Reset();
    Velmora::SceneManagment::SceneManager::Reset();
}

void StreamingFixture::Open(int latencyFrames) {
    database = std::make_unique<Engine::AssetDatabase>(episode.Path());
    sound = std::make_unique<Engine::Sound::SoundEngine>(episode.Path() / "sound");
    soundScope = std::make_unique<Engine::Sound::SoundEngineScope>(*sound);
    soundToken = world.onDeliverCompletions.Subscribe([this] { sound->DeliverCompletions(); });
    addressables = std::make_unique<Engine::AddressableSystem>(
        world, *database, Engine::AddressablesOptions{Engine::LoadLatency::Deterministic, latencyFrames, 1});
}

void StreamingFixture::Steps(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
}

void StreamingFixture::TearDown() {
    Velmora::AssetManagement::AssetManager::Reset();
    Velmora::SceneManagment::SceneManager::Reset();
    addressables.reset();
    // A test that never called Open has no sound engine and no subscription to remove.
    if (sound) world.onDeliverCompletions.Unsubscribe(soundToken);
    soundScope.reset();
}

}  // namespace StreamingTest
