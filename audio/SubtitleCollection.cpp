/*
 * Finds a language's subtitle by a linear search in authored order.
 */
#include "audio/SubtitleCollection.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

VELMORA_ASSET(Velmora::SubtitleCollection);

namespace Velmora {

Subtitle* SubtitleCollection::GetSubtitle(SubtitleLanguage language) {
    if (language == SubtitleLanguage::None) return nullptr;
    // Iterates by reference because the address of the element itself is returned; resizing the
    // vector would invalidate it.
    for (Subtitle& subtitle : subtitles)
        if (subtitle.language == language) return &subtitle;
    Engine::Log::Error(this, "Subtitle not found for language {0}.", ToString(language));
    return nullptr;
}

}  // namespace Velmora
