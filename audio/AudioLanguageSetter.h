// AudioLanguageSetter: the component of an audio language button in the menus. Its press
// (SetAudioLanguage, an authored reaction a CustomGUIButton's press calls) stores its language in
// the game settings and notes "Audio" "LanguageChosen"; nothing is announced then: the episode
// announces the stored language when it next starts (AudioLanguageApplier hands it to the sound
// engine). On its first frame it shows its button (the ISelectableButton on the same object, such as
// the menus' CustomGUIButton, when there is one) as selected exactly when its language is the stored one.
#pragma once

#include "core/AudioLanguage.h"
#include "platform/scene/Component.h"

namespace Velmora {

class AudioLanguageSetter final : public Engine::Component {
public:
    AudioLanguage audioLanguage = AudioLanguage::English;

    void Start() override;
    void SetAudioLanguage();

    template <class V>
    void Visit(V& v) {
        v("audioLanguage", audioLanguage);
    }
};

}  // namespace Velmora
