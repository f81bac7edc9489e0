// Subtitle: one language's subtitle file and the parser that reads it, as authored in a
// SubtitleCollection. Parse reads the file into the parser; GetText asks the parser.
#pragma once

#include <string>

#include "audio/SubtitleParser.h"
#include "core/SubtitleLanguage.h"
#include "platform/assets/TextAsset.h"
#include "platform/scene/Ref.h"

namespace Velmora {

struct Subtitle {
    SubtitleLanguage language = SubtitleLanguage::English;
    Engine::Ref<Engine::TextAsset> file;
    Engine::Ref<SubtitleParser> parser;

    // Without a parser there is nothing to read into: an error naming the language, nothing parsed.
    void Parse();
    // The empty text without a parser.
    const std::string& GetText(double time);

    template <class V>
    void Visit(V& v) {
        v("language", language);
        v("file", file);
        v("parser", parser);
    }
};

}  // namespace Velmora
