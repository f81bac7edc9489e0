// TimelineSubtitlePrinter: shows the subtitles of the chosen language in step with the story.
//  - From its creation it listens to ApplicationEvents::OnSetSubtitlesLanguage (raised when the
//    episode starts); the language's Subtitle from subtitleCollection is parsed then and its text
//    for the current story time shown at once. None, or a language the collection lacks, leaves
//    the printer without a subtitle: the labels keep the text they last received.
//  - Every frame, while the master timeline exists, the text of the story's current time goes to
//    textUI and textUICanvas (each when set).
//  - The run journal notes "Subtitles" "Shown" (language, text, storyTime) when a block's text
//    appears and "Cleared" (language, storyTime) when the labels go empty, in the scene the story
//    is in.
#pragma once

#include <string>

#include "audio/SubtitleCollection.h"
#include "core/SubtitleLanguage.h"
#include "platform/base/Subscription.h"
#include "platform/panels/Text.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class TimelineSubtitlePrinter final : public Engine::Component {
public:
    Engine::Ref<SubtitleCollection> subtitleCollection;
    Engine::Ref<Engine::TextMesh> textUI;    // optional
    Engine::Ref<Engine::Text> textUICanvas;  // optional

    void Awake() override;
    void Update() override;

    void SetSubtitles(SubtitleLanguage language);
    void ShowSubtitle(double time);

    // The subtitle of the current language; null when there is none.
    const Subtitle* CurrentSubtitle() const { return subtitle_; }

    template <class V>
    void Visit(V& v) {
        v("subtitleCollection", subtitleCollection);
        v("textUI", textUI);
        v("textUICanvas", textUICanvas);
    }

private:
    void Step();

    Subtitle* subtitle_ = nullptr;
    // Handed back when the printer goes, so a language announced later never reaches it.
    Engine::Subscription languageChanges_;
    // The text shown last (a block's own text, or the empty one), for the journal.
    const std::string* shown_ = nullptr;
    bool showing_ = false;
};

}  // namespace Velmora
