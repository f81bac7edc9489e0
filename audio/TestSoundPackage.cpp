/*
 * Awake runs the whole sequence: find the running engine, add the folder, open the package, log
 * the outcome.
 */
#include "audio/TestSoundPackage.h"

#include <string>

#include "platform/assets/ApplicationPaths.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"

VELMORA_COMPONENT(Velmora::TestSoundPackage);

namespace Velmora {

void TestSoundPackage::Awake() {
    Engine::Sound::SoundEngine* engine = Engine::Sound::SoundEngine::Current();
    if (!engine) {
        Engine::Log::Error("No sound engine is running; the sound package cannot be loaded");
        return;
    }
    const std::string path = Engine::ApplicationPaths::PersistentDataPath();
    // The base path is added before LoadFilePackage because the package is given by bare file
    // name. A failure here does not return early; the load is still attempted.
    Engine::Sound::LogSoundFailure(engine->AddBasePath(path), "AddBasePath", path);
    Engine::Log::Write(Engine::LogLevel::Warning, "Added base path: '" + path + "'");
    const Engine::Sound::SoundResult result = engine->LoadFilePackage(PACKAGE_NAME);
    Engine::Log::Warning("Loaded package {0}: {1}", PACKAGE_NAME, Engine::Sound::ToString(result));
}

}  // namespace Velmora
