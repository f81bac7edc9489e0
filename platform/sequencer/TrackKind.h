// TrackKind<Binding, Clips...>: a track kind declared by what it is bound to and which clip kinds it
// takes, with no behaviour of its own (the generic mixer):
//   class LampTrack : public Engine::TrackKind<Engine::Light, LampIntensityAsset, LampColorAsset> {};
// Binding is the class the bound object must be (or derive from); void for a track bound to
// nothing. A clip is taken when its asset is exactly one of Clips (a kind derived from one is a
// kind of its own and is refused, so a flicker clip does not slip onto the plain track). Content
// checks name both lists in their messages. Register the kind with VELMORA_RECORD.
#pragma once

#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/sequencer/TrackAsset.h"

namespace Engine {

template <class Binding, class... Clips>
class TrackKind : public TrackAsset {
public:
    bool AcceptsClip(const PlayableAsset& asset) const override {
        const std::type_index kind = typeid(asset);
        return ((kind == std::type_index(typeid(Clips))) || ...);
    }
    std::string DescribeClipKinds() const override {
        if constexpr (sizeof...(Clips) == 0) {
            return "no clips";
        } else {
            const std::type_index kinds[] = {std::type_index(typeid(Clips))...};
            return DescribeKinds(kinds);
        }
    }
    TrackBinding GetBinding() const override {
        if constexpr (std::is_void_v<Binding>) return TrackBinding::Nothing();
        else return TrackBinding::Of<Binding>();
    }
};

}  // namespace Engine
