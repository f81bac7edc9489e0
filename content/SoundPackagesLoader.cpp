/*
 * Derives the expansion folder from the persistent data path, tests that it lies within the sound
 * folder, and takes the current sound engine through base path, packages and initialisation bank
 * in that order. A refused path or a failed package is logged and the sequence goes on; only a
 * missing engine ends it early.
 */
#include "content/SoundPackagesLoader.h"

#include <filesystem>

#include "platform/assets/ApplicationPaths.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/sound/SoundEngine.h"

namespace Velmora {

namespace {

// Whether path (made absolute from the sound folder; links that exist are followed) lies inside
// the sound folder. The sound engine checks again when the path is handed to it.
bool InsideSoundFolder(const std::filesystem::path& soundRoot, const std::string& path) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist, so a folder not yet created
    // can be tested too. The root is resolved the same way as the candidate, since a link in only
    // one of them would spoil the comparison. Errors arrive in ec instead of being thrown.
    const std::filesystem::path root = std::filesystem::weakly_canonical(soundRoot, ec).lexically_normal();
    if (ec || root.empty()) return false;
    std::filesystem::path candidate(path);
    // Without the join, a relative path would be taken from the process's working directory.
    if (candidate.is_relative()) candidate = root / candidate;
    candidate = std::filesystem::weakly_canonical(candidate, ec).lexically_normal();
    if (ec) return false;
    const std::filesystem::path relative = candidate.lexically_relative(root);
    // The comparison goes by path component, not by text prefix: for root /a/sound, /a/sound/x
    // gives x and passes, while /a/sound2 gives ../sound2 and fails. The root itself gives "." and
    // passes; an empty result means no relative path exists, as between two drives.
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string SoundPackagesLoader::ExpansionFolder(const std::string& persistentDataPath, const std::string& identifier) {
    // For identifier app, /s/Android/data/app/files is cut to /s and becomes /s/Android/obb/app. A
    // path without the marker is kept whole, so /run becomes /run/Android/obb/app.
    const size_t cut = persistentDataPath.find(ANDROID_FOLDER);
    const std::string storage = cut == std::string::npos ? persistentDataPath : persistentDataPath.substr(0, cut);
    return storage + EXPANSION_FOLDER + identifier;
}

void SoundPackagesLoader::Awake() {
    if (loadOnCreation) LoadPackages();
}

void SoundPackagesLoader::LoadPackages() {
    Engine::Log::Info("Loading sound packages");
    Engine::Sound::SoundEngine* engine = Engine::Sound::SoundEngine::Current();
    if (!engine) {
        Engine::Log::Error("No sound engine is running; the sound packages cannot be loaded");
        return;
    }
    const std::filesystem::path soundRoot = engine->ContentRoot();
    std::string persistent = Engine::ApplicationPaths::PersistentDataPath();
    // generic_string writes forward slashes, which the search for "/Android/" in ExpansionFolder
    // needs to find its cut.
    if (persistent.empty())
        persistent = (soundRoot / "Android/data" / Engine::ApplicationPaths::Identifier() / "files").generic_string();
    const std::string basePath = ExpansionFolder(persistent, Engine::ApplicationPaths::Identifier());
    if (InsideSoundFolder(soundRoot, basePath)) {
        engine->AddBasePath(basePath);
        Engine::Log::Write(Engine::LogLevel::Info, "Added base path: '" + basePath + "'");
    } else {
        Engine::Log::Error("Refused base path '{0}': it is outside the sound folder '{1}'", basePath,
                           soundRoot.generic_string());
    }

    for (const std::string& package : packagesToLoad) {
        Engine::Log::Write(Engine::LogLevel::Info, "Loading package: " + package);
        const Engine::Sound::SoundResult result = engine->LoadFilePackage(package);
        if (result == Engine::Sound::SoundResult::Success)
            Engine::Log::Info("Loaded package {0}: {1}", package, Engine::Sound::ToString(result));
        else Engine::Log::Error("Failed to load package {0}: {1}", package, Engine::Sound::ToString(result));
    }
    // Comes after the loop so that a package holding this bank is already open, and runs even if
    // packages failed.
    engine->LoadInitBank();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SoundPackagesLoader);
