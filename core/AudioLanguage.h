// AudioLanguage: the languages the episode's voices are recorded in.
#pragma once

#include <cstdint>

namespace Velmora {

enum class AudioLanguage : int32_t {
    English = 0,
    Spanish = 1,
    Chinese = 2,
};

inline const char* ToString(AudioLanguage language) {
    switch (language) {
        case AudioLanguage::English:
            return "English";
        case AudioLanguage::Spanish:
            return "Spanish";
        case AudioLanguage::Chinese:
            return "Chinese";
    }
    return "Unknown";
}

}  // namespace Velmora
