// `velmora check` (and the check before `velmora play`) reads every SubRip file under subtitles/ as
// the subtitle printer would, and reports what stops the parse with the file and the line.
#include "audio/SRTSubtitleParser.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentCheck.h"
#include "platform/assets/TextAsset.h"

namespace Velmora {

namespace {

void CheckSubRipFile(Engine::AssetDatabase& database, const std::string& file, Engine::ContentDiagnostics& d) {
    // Through the database, so that a file some collection already loaded is not reported twice.
    const Engine::TextAsset* text = database.Load<Engine::TextAsset>(Engine::ContentRoot::KeyOf(file), &d);
    if (!text) return;
    const SRTSubtitleParser::ReadResult result = SRTSubtitleParser::ReadBlocks(text->Text());
    if (const auto* error = std::get_if<SRTSubtitleParser::ParseError>(&result))
        d.SyntaxError(file, error->lineNumber, 1, error->Message() + " (no subtitle of the file is shown)");
}

[[maybe_unused]] const bool SUBRIP_CHECK_REGISTERED = [] {
    Engine::RegisterContentCheck({"subtitles", ".srt", &CheckSubRipFile});
    return true;
}();

}  // namespace

}  // namespace Velmora
