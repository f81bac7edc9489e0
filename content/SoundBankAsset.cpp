/*
 * Loads and unloads one named bank through the current sound engine, guarded by the isLoaded flag.
 * The flag means that a load was asked for, not that it succeeded, so it stays set after a failed
 * load until Unload clears it.
 */
#include "content/SoundBankAsset.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"

namespace Velmora::AssetManagement {

namespace {
// The engine is looked up for each request instead of being kept, and its absence is logged here,
// so callers only have to skip their engine call.
Engine::Sound::SoundEngine* CurrentSoundEngine() {
    Engine::Sound::SoundEngine* engine = Engine::Sound::SoundEngine::Current();
    if (!engine) Engine::Log::Error("No sound engine is running; the sound bank cannot be loaded or unloaded");
    return engine;
}
}  // namespace

void SoundBankAsset::LoadAsync(std::function<void()> onFinish) {
    if (data.empty()) {
        Engine::Log::Write(Engine::LogLevel::Warning, "Could not load bank " + GetName() + ". Data is null");
        if (onFinish) onFinish();
        return;
    }
    if (isLoaded) {
        Engine::Log::Write(Engine::LogLevel::Warning, "Could not load bank " + GetName() + ". It is already loaded");
        if (onFinish) onFinish();
        return;
    }
    // Set before the request goes out, so a second LoadAsync during the load takes the early exit
    // above; that caller's onFinish runs at once, not when the bank arrives.
    isLoaded = true;
    Engine::Sound::SoundEngine* engine = CurrentSoundEngine();
    if (!engine) {
        if (onFinish) onFinish();
        return;
    }
    // The completion uses its own copy of the name and not this object, so it does not depend on
    // the asset still existing by then.
    const std::string bank = data;
    engine->LoadBankAsync(bank, [bank, onFinish](const std::string&, Engine::Sound::SoundResult result) {
        if (result == Engine::Sound::SoundResult::Success)
            Engine::Log::Write(Engine::LogLevel::Info, "Load bank " + bank + " loaded successfully");
        else Engine::Log::Error("Failed to load bank {0}. Result {1}", bank, Engine::Sound::ToString(result));
        if (onFinish) onFinish();
    });
}

void SoundBankAsset::Load(std::function<void()> onFinish) {
    if (data.empty() || isLoaded) return;
    isLoaded = true;
    if (Engine::Sound::SoundEngine* engine = CurrentSoundEngine())
        Engine::Sound::LogSoundFailure(engine->LoadBank(data, decodeBank, saveDecodedBank), "LoadBank", data);
    // Reached also when no engine runs or the bank failed to load.
    if (onFinish) onFinish();
}

void SoundBankAsset::Unload() {
    if (!isLoaded) return;
    // Cleared before the engine is asked, so the asset can be loaded again even if the unload
    // fails.
    isLoaded = false;
    if (Engine::Sound::SoundEngine* engine = CurrentSoundEngine())
        Engine::Sound::LogSoundFailure(engine->UnloadBank(data), "UnloadBank", data);
}

std::unique_ptr<SoundBankAsset> SoundBankAsset::Clone() const {
    // Only the bank name carries over: the copy starts as not loaded, with both decode flags at
    // their default of false.
    auto copy = std::make_unique<SoundBankAsset>();
    copy->data = data;
    return copy;
}

}  // namespace Velmora::AssetManagement

VELMORA_ASSET(Velmora::AssetManagement::SoundBankAsset);
