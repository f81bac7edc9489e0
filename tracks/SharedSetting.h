// ShareSetting: how an effect clip hands a setting that is not a number (a gradient, a list) to the
// behaviour it makes: by reference, kept alive with the clip's asset for as long as the behaviour
// holds it, instead of a copy per behaviour.
#pragma once

#include <memory>

#include "platform/sequencer/ClipInfo.h"
#include "platform/sequencer/PlayableAsset.h"

namespace Velmora::Tracks {

// member, a setting of owner, shared with a behaviour that owner makes in this context.
template <class T>
std::shared_ptr<const T> ShareSetting(const Engine::BehaviourContext& context, const Engine::PlayableAsset& owner,
                                      const T& member) {
    if (context.clip && context.clip->asset.get() == &owner)
        return std::shared_ptr<const T>(context.clip->asset, &member);
    return std::make_shared<const T>(member);  // an asset used outside a timeline
}

}  // namespace Velmora::Tracks
