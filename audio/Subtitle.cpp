/*
 * Forwards parsing and text lookup to the referenced parser, and copes with its absence.
 */
#include "audio/Subtitle.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

VELMORA_RECORD(Velmora::Subtitle);

namespace Velmora {

namespace {
// GetText returns a reference, so its empty answer needs storage that outlives the call.
const std::string EMPTY_TEXT;
}

void Subtitle::Parse() {
    if (SubtitleParser* p = parser.Get()) p->Parse(file.Get());
    else Engine::Log::Error("The {0} subtitle has no parser", ToString(language));
}

const std::string& Subtitle::GetText(double time) {
    SubtitleParser* p = parser.Get();
    return p ? p->GetText(time) : EMPTY_TEXT;
}

}  // namespace Velmora
