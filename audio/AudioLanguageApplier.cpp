/*
 * Passes the audio language to the sound engine. Start applies the one in the settings, and a
 * subscription held between OnEnable and OnDisable applies each one announced; both go through
 * Apply.
 */
#include "audio/AudioLanguageApplier.h"

#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Journal.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"

VELMORA_COMPONENT(Velmora::AudioLanguageApplier);

namespace Velmora {

// Without an engine this returns before anything is noted. Otherwise a failure is noted and
// returned as a success is, and CurrentLanguage is read after the attempt, so the note shows what
// a refusal left in force.
Engine::Sound::SoundResult AudioLanguageApplier::Apply(AudioLanguage language) {
    Engine::Sound::SoundEngine* engine = Engine::Sound::SoundEngine::Current();
    if (!engine) return Engine::Sound::SoundResult::NotInitialized;
    const char* name = SoundBankLanguage(language);
    const Engine::Sound::SoundResult result =
        Engine::Sound::LogSoundFailure(engine->SetCurrentLanguage(name), "SetCurrentLanguage", name);
    Engine::Journal::Note(*this, "Audio", "LanguageSet",
                          {{"language", ToString(language)},
                           {"result", Engine::Sound::ToString(result)},
                           {"inForce", std::string_view(engine->CurrentLanguage())}});
    return result;
}

void AudioLanguageApplier::OnEnable() {
    announced_ = Engine::Subscription(ApplicationEvents::OnSetAudioLanguage,
                                      [this](AudioLanguage language) { Apply(language); });
}

// The handler captures this, so it must not stay subscribed past the component's life.
void AudioLanguageApplier::OnDisable() { announced_.Reset(); }

void AudioLanguageApplier::Start() {
    if (const ApplicationManager* application = ApplicationManager::Instance())
        Apply(application->Settings().audioLanguage);
}

}  // namespace Velmora
