/*
 * Links a menu button to the stored subtitle language: Start reads the setting to set the button's
 * look, and a press writes it. The setting is read for the button only in Start, so a later press
 * does not refresh the look from here.
 */
#include "audio/SubtitleLanguageSetter.h"

#include "core/ApplicationManager.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "ui/ISelectableButton.h"

VELMORA_COMPONENT(Velmora::SubtitleLanguageSetter);
VELMORA_METHOD(Velmora::SubtitleLanguageSetter, SetSubtitleLanguage);

namespace Velmora {

void SubtitleLanguageSetter::Start() {
    ISelectableButton* button = GetGameObject()->GetComponent<ISelectableButton>();
    const ApplicationManager* application = ApplicationManager::Instance();
    // Passes false as well as true, so a button of another language is explicitly set unselected.
    if (button && application) button->ChangeState(subtitleLanguage == application->Settings().subtitleLanguage);
}

void SubtitleLanguageSetter::SetSubtitleLanguage() {
    ApplicationManager* application = ApplicationManager::Instance();
    if (!application) {
        Engine::Log::Error(GetGameObject(), "There are no settings to store the subtitle language {0} in",
                           ToString(subtitleLanguage));
        // Returning here means LanguageChosen is noted only once the setting has been written.
        return;
    }
    application->Settings().subtitleLanguage = subtitleLanguage;
    Engine::Journal::Note(*this, "Subtitles", "LanguageChosen", {{"language", ToString(subtitleLanguage)}});
}

}  // namespace Velmora
