// SubtitleLanguage: the languages subtitles are shown in; None shows no subtitles.
#pragma once

#include <cstdint>

namespace Velmora {

enum class SubtitleLanguage : int32_t {
    None = -1,
    English = 0,
    Spanish = 1,
    Chinese = 2,
};

inline const char* ToString(SubtitleLanguage language) {
    switch (language) {
        case SubtitleLanguage::None:
            return "None";
        case SubtitleLanguage::English:
            return "English";
        case SubtitleLanguage::Spanish:
            return "Spanish";
        case SubtitleLanguage::Chinese:
            return "Chinese";
    }
    return "Unknown";
}

}  // namespace Velmora
