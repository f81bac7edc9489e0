// A throw-away folder for sound tests: an episode sound root to read from, and a sibling folder
// outside it that the engine must never read.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace SoundTests {

class SoundTestFolder {
public:
    SoundTestFolder() {
        static std::atomic<int> counter{0};
        base_ = std::filesystem::temp_directory_path() /
                ("velmora-sound-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(Root());
        std::filesystem::create_directories(Outside());
    }
    ~SoundTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    SoundTestFolder(const SoundTestFolder&) = delete;
    SoundTestFolder& operator=(const SoundTestFolder&) = delete;

    std::filesystem::path Root() const { return base_ / "episode" / "sound"; }
    std::filesystem::path Outside() const { return base_ / "outside"; }

    // Writes `text` to `relative` under the root (or the outside folder), creating folders on the way.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        return WriteAt(Root() / relative, text);
    }
    std::filesystem::path WriteOutside(const std::string& relative, const std::string& text) const {
        return WriteAt(Outside() / relative, text);
    }
    std::filesystem::path MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(Root() / relative);
        return Root() / relative;
    }

private:
    static std::filesystem::path WriteAt(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
        EXPECT_TRUE(out.good()) << path;
        return path;
    }

    std::filesystem::path base_;
};

// The episode package the engine tests share: an Init bank with global parameters, a menu bank with a
// looping music event and its stop event, and a scene bank with timed events and a per-object parameter.
inline const char* const EPISODE_PACKAGE = R"({
  "banks": [
    { "name": "Init",
      "parameters": [ { "name": "Planes_Head_Distance", "min": 0, "max": 100 },
                      { "name": "MuteDialog", "min": 0, "max": 1, "default": 0 } ] },
    { "name": "Menu",
      "events": [ { "name": "Nimbrel_Home_Menu_Play", "loop": true },
                  { "name": "Nimbrel_Home_Menu_Stop", "stops": [ "Nimbrel_Home_Menu_Play" ] } ] },
    { "name": "Sc160",
      "events": [ { "name": "SC_160_Line_Touch", "duration": 1.5, "parameters": [ "HandVelocity" ] },
                  { "name": "Sc_160_explo", "duration": 0.5 } ],
      "parameters": [ { "name": "HandVelocity", "min": 0, "max": 10, "default": 2 } ] }
  ]
})";

}  // namespace SoundTests
