// AudioClip: a sound the engine's own audio sources play, known by name and length. Nothing is heard
// in headless runs, so a clip carries no samples: its length in seconds is what playback needs.
// Clips are configuration assets ("assets/Content/JazzClub/Drums/Snare" is
// assets/Content/JazzClub/Drums/Snare.asset.json, {"type": "AudioClip", "length": 1.2}) shared by
// reference, or made in code by their owner. A length that is negative or not a number is an error
// of the file and reads as 0 (a clip that ends as soon as it starts).
#pragma once

#include <cmath>
#include <string>
#include <type_traits>

#include "platform/assets/Asset.h"
#include "platform/reflect/JsonReader.h"

namespace Engine {

class AudioClip final : public Asset {
public:
    AudioClip() = default;
    AudioClip(std::string name, float length_) : length(length_ > 0.0f ? length_ : 0.0f) { SetName(std::move(name)); }

    float Length() const { return length; }

    template <class V>
    void Visit(V& v) {
        v("length", length);
        if constexpr (std::is_same_v<V, JsonReader>) {
            if (!(length >= 0.0f) || !std::isfinite(length)) {
                v.Push("length");
                v.Error("expected the clip's length in seconds, 0 or more");
                v.Pop();
                length = 0.0f;
            }
        }
    }

private:
    float length = 0.0f;
};

}  // namespace Engine
