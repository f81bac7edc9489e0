// SubtitleLanguageSetter: the component of a subtitle language button in the menus. Its press
// (SetSubtitleLanguage, an authored reaction) stores its language in the game settings; nothing else
// happens then: the episode applies the stored language when it next starts. On its first frame it
// shows its button (an ISelectableButton on the same object, when there is one) as selected exactly
// when its language is the stored one.
#pragma once

#include "core/SubtitleLanguage.h"
#include "platform/scene/Component.h"

namespace Velmora {

class SubtitleLanguageSetter final : public Engine::Component {
public:
    SubtitleLanguage subtitleLanguage = SubtitleLanguage::None;

    void Start() override;
    void SetSubtitleLanguage();

    template <class V>
    void Visit(V& v) {
        v("subtitleLanguage", subtitleLanguage);
    }
};

}  // namespace Velmora
