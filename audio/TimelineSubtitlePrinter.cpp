/*
 * A language event selects and parses a subtitle; from then on Update passes the master timeline's
 * time to ShowSubtitle, which fills the labels and keeps the journal. Both paths meet in Step, so
 * a newly chosen language need not wait for the next frame. The subtitle pointer leads into the
 * collection's own vector and must not be used after the collection is gone.
 */
#include "audio/TimelineSubtitlePrinter.h"

#include "core/ApplicationEvents.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Journal.h"
#include "timeline/MasterTimeline.h"
#include "timeline/TimelineController.h"

VELMORA_COMPONENT(Velmora::TimelineSubtitlePrinter);

namespace Velmora {

void TimelineSubtitlePrinter::Awake() {
    languageChanges_ =
        Engine::Subscription(ApplicationEvents::OnSetSubtitlesLanguage, this, &TimelineSubtitlePrinter::SetSubtitles);
}

void TimelineSubtitlePrinter::Update() { Step(); }

void TimelineSubtitlePrinter::SetSubtitles(SubtitleLanguage language) {
    SubtitleCollection* collection = subtitleCollection.Get();
    if (!collection) return;
    subtitle_ = collection->GetSubtitle(language);
    if (!subtitle_) return;
    // The parse replaces the blocks the last shown text belonged to.
    shown_ = nullptr;
    subtitle_->Parse();
    Step();
}

void TimelineSubtitlePrinter::Step() {
    const MasterTimeline* master = MasterTimeline::Instance();
    if (master && master->Controller()) ShowSubtitle(master->Controller()->CurrentTime());
}

void TimelineSubtitlePrinter::ShowSubtitle(double time) {
    if (!subtitle_) return;
    // The collection is an asset of the run's content; once it is gone so is the subtitle.
    if (!subtitleCollection) {
        subtitle_ = nullptr;
        return;
    }
    const std::string& text = subtitle_->GetText(time);
    // Compares before assigning, so an unchanged text is not written to the label every frame.
    if (Engine::TextMesh* label = textUI.Get(); label && label->text != text) label->text = text;
    if (Engine::Text* label = textUICanvas.Get(); label && label->text != text) label->text = text;
    // Compares addresses, not contents: two adjacent blocks with the same words each get their own
    // Shown note.
    if (&text == shown_) return;
    shown_ = &text;
    const char* language = ToString(subtitle_->language);
    if (!text.empty()) {
        showing_ = true;
        Engine::Journal::Note("", "Subtitles", "Shown", {{"language", language}, {"text", text}, {"storyTime", time}});
    } else if (showing_) {
        // Reached only after a Shown, so an empty first lookup notes nothing and a gap notes
        // Cleared once.
        showing_ = false;
        Engine::Journal::Note("", "Subtitles", "Cleared", {{"language", language}, {"storyTime", time}});
    }
}

}  // namespace Velmora
