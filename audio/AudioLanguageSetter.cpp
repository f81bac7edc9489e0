/*
 * Links one authored language to the stored audio setting: Start reads the setting to show the
 * button's state, and SetAudioLanguage overwrites it.
 */
#include "audio/AudioLanguageSetter.h"

#include "core/ApplicationManager.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "ui/ISelectableButton.h"

VELMORA_COMPONENT(Velmora::AudioLanguageSetter);
VELMORA_METHOD(Velmora::AudioLanguageSetter, SetAudioLanguage);

namespace Velmora {

void AudioLanguageSetter::Start() {
    const ApplicationManager* application = ApplicationManager::Instance();
    if (!application) return;
    const bool selected = audioLanguage == application->Settings().audioLanguage;
    // The button is told its state in both cases, so false is passed on too when another language
    // is stored.
    if (auto* button = GetGameObject()->GetComponent<ISelectableButton>()) button->ChangeState(selected);
}

void AudioLanguageSetter::SetAudioLanguage() {
    ApplicationManager* application = ApplicationManager::Instance();
    if (!application) {
        Engine::Log::Error(GetGameObject(), "There are no settings to store the audio language {0} in",
                           ToString(audioLanguage));
        // Leaving here keeps the journal true: LanguageChosen is noted only after the setting was
        // written.
        return;
    }
    application->Settings().audioLanguage = audioLanguage;
    Engine::Journal::Note(*this, "Audio", "LanguageChosen", {{"language", ToString(audioLanguage)}});
}

}  // namespace Velmora
