// SubtitleCollection: the episode's subtitle files, one Subtitle per language, in authored order.
#pragma once

#include <vector>

#include "audio/Subtitle.h"
#include "platform/assets/Asset.h"

namespace Velmora {

class SubtitleCollection final : public Engine::Asset {
public:
    std::vector<Subtitle> subtitles;

    // The first subtitle of the language; nothing for None (silently) and for a language the
    // collection lacks (with an error).
    Subtitle* GetSubtitle(SubtitleLanguage language);

    template <class V>
    void Visit(V& v) {
        v("subtitles", subtitles);
    }
};

}  // namespace Velmora
