// Test helpers for content streaming: an episode folder written on the fly, a world with the
// episode's asset database, an addressable system (deterministic) and a sound engine over it, an
// asset whose loads the test completes by hand, and a scope that runs the application at Low quality.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/BaseAsset.h"
#include "core/ApplicationManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEngine.h"

namespace StreamingTest {

struct TempEpisode : Testing::TempFolder {
    TempEpisode();
};

// A pack asset of the test's own: each load waits until the test completes it.
class ManualAsset : public Velmora::AssetManagement::BaseAsset {
public:
    explicit ManualAsset(std::string name) { SetName(std::move(name)); }

    std::vector<double> startTimes;  // game time of each LoadAsync
    std::vector<std::function<void()>> pending;
    int unloads = 0;
    bool isLoaded = false;
    bool completeAtOnce = false;

    std::string Name() const override { return GetName(); }
    void LoadAsync(std::function<void()> onFinish) override;
    void Unload() override {
        ++unloads;
        isLoaded = false;
    }
    // Completes the oldest load still waiting.
    void Complete();
    bool Loading() const { return !pending.empty(); }
};

// The application at Low quality for the scope's lifetime (an ApplicationManager on a first-generation
// Quest, after its first frame).
class LowQuality {
public:
    explicit LowQuality(Engine::World& world);
    ~LowQuality();
    LowQuality(const LowQuality&) = delete;
    LowQuality& operator=(const LowQuality&) = delete;

private:
    Engine::World& world_;
    Engine::GameObject* object_ = nullptr;
};

struct StreamingFixture : ::testing::Test {
    Engine::CaptureSink log;
    TempEpisode episode;
    // The database and the sound engine outlive the world (its teardown may still reach them); the
    // addressable system goes before the world.
    std::unique_ptr<Engine::AssetDatabase> database;
    std::unique_ptr<Engine::Sound::SoundEngine> sound;
    std::unique_ptr<Engine::Sound::SoundEngineScope> soundScope;
    Engine::World world;
    std::unique_ptr<Engine::AddressableSystem> addressables;
    Engine::EventToken soundToken = 0;

    // Opens what the test has written: the database, the sound engine over sound/ and the
    // addressable system.
    void Open(int latencyFrames = 1);
    void Steps(int frames);
    double GameTime() const { return world.GetClock().GameTime(); }
    void SetUp() override;
    void TearDown() override;
};

}  // namespace StreamingTest
