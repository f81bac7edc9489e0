/*
 * Gives each clip its own copy of the authored weights and, whenever the track is evaluated, sums
 * those copies into an array the bound string holds too, so later sums reach it without another
 * hand-over.
 */
#include "interactivity/orchestra/TriggerableStringsTrack.h"

#include <algorithm>

#include "platform/reflect/Registry.h"

namespace Velmora {

std::unique_ptr<Engine::ClipBehaviour> TriggerableStringsAsset::CreateBehaviour(const Engine::BehaviourContext&) const {
    auto behaviour = std::make_unique<TriggerableStringsBehaviour>();
    behaviour->InfluenceOverStrings = template_.InfluenceOverStrings;
    return behaviour;
}

std::unique_ptr<Engine::TrackMixer> TriggerableStringsTrack::CreateMixer(const Engine::BehaviourContext&) const {
    return std::make_unique<TriggerableStringsMixerBehaviour>();
}

void TriggerableStringsMixerBehaviour::ProcessFrame(const Engine::FrameInfo&, Engine::Object* binding) {
    auto* strings = dynamic_cast<TriggerableStrings*>(binding);
    if (!strings) return;
    std::vector<float>& mixed = *influenceOverStrings;
    // Starting again from 0 lets a sound that no clip feeds fall silent instead of keeping its
    // last sum.
    std::fill(mixed.begin(), mixed.end(), 0.0f);
    for (size_t i = 0; i < InputCount(); ++i) {
        const auto* clip = static_cast<const TriggerableStringsBehaviour*>(GetInput(i));
        const float w = GetInputWeight(i);
        const std::vector<float>& weights = clip->InfluenceOverStrings;
        if (weights.size() > mixed.size()) mixed.resize(weights.size(), 0.0f);
        // Two overlapping clips at weight 0.5 with 0.4 and 0.8 for the same sound give 0.2 + 0.4 =
        // 0.6.
        for (size_t s = 0; s < weights.size(); ++s) mixed[s] += w * weights[s];
    }
    if (strings->InfluenceOverStrings != influenceOverStrings) strings->InfluenceOverStrings = influenceOverStrings;
}

}  // namespace Velmora

VELMORA_RECORD(Velmora::TriggerableStringsAsset);
VELMORA_RECORD(Velmora::TriggerableStringsTrack);
