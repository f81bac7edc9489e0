// Test helpers: an episode folder written on the fly (removed afterwards), the bundled fixture
// episode, and a world with an asset database over one of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "tests/platform/assets/TestTypes.h"
#include "tests/support/TempFolder.h"

namespace AssetsTest {

inline std::filesystem::path FixtureEpisode() {
    return std::filesystem::path(VELMORA_SOURCE_DIR) / "tests/fixtures/content/basic";
}

class TempFolder : public Testing::TempFolder {
public:
    TempFolder() : Testing::TempFolder("velmora-content") {}
    // A copy of the fixture episode to change.
    void CopyFixture() const {
        std::filesystem::copy(FixtureEpisode(), Path(), std::filesystem::copy_options::recursive);
    }
};

// A world and an asset database over an episode folder; the log is captured.
struct ContentTest : ::testing::Test {
    Engine::CaptureSink log;
    Engine::World world;
    std::unique_ptr<Engine::AssetDatabase> assets;

    void Open(const std::filesystem::path& root) { assets = std::make_unique<Engine::AssetDatabase>(root); }
    void SetUp() override { Calls().clear(); }
    void TearDown() override { Calls().clear(); }
};

}  // namespace AssetsTest
