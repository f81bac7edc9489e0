// AudioLanguageApplier: hands the chosen audio language to the sound engine, which selects the
// banks' language variants with it (docs/content-format.md). It applies the
// settings' language on its first frame, which in the boot scene comes before any bank but the
// initialisation bank loads, and again each time the episode start announces the language
// (ApplicationEvents::OnSetAudioLanguage). The engine takes a language only while no other bank is
// loaded or loading; later it refuses with LanguageLocked: the refusal is logged with its code,
// the banks loaded stay as they are and the run goes on. Each attempt is noted as "Audio"
// "LanguageSet" with the language asked for, the engine's result and the language in force.
#pragma once

#include "core/AudioLanguage.h"
#include "platform/base/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/sound/SoundResult.h"

namespace Velmora {

// The sound engine's name for a language: the "language" of a bank's variant in a package, and the
// folder of a loose variant ("Spanish/SC_040_HillDrive.bnk"). A bank without a variant for it loads
// as it is.
inline const char* SoundBankLanguage(AudioLanguage language) { return ToString(language); }

class AudioLanguageApplier final : public Engine::Component {
public:
    // Asks the current sound engine to take the language (NotInitialized without an engine).
    Engine::Sound::SoundResult Apply(AudioLanguage language);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class V>
    void Visit(V&) {}

private:
    Engine::Subscription announced_;
};

}  // namespace Velmora
