// TriggerableStringsTrack: a timeline track bound to one TriggerableStrings, whose clips
// (TriggerableStringsAsset) say how much each string sound hears the bound string. The track's
// mixer adds up the clips under the playhead, each clip's weights times its weight (its ease in
// and out; clips may overlap), into one array that it shares with the string, every time the track is
// evaluated:
//   {"type": "TriggerableStringsAsset", "template": {"InfluenceOverStrings": [0.4, 0, 1, 0]}}
// The array starts with one element and grows to the longest clip's length, keeping its values.
// A track bound to nothing, or to something else, does nothing.
#pragma once

#include <memory>
#include <vector>

#include "interactivity/orchestra/TriggerableStrings.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "platform/sequencer/TrackMixer.h"

namespace Velmora {

class TriggerableStringsBehaviour : public Engine::ClipBehaviour {
public:
    std::vector<float> InfluenceOverStrings;

    template <class V>
    void Visit(V& v) {
        v("InfluenceOverStrings", InfluenceOverStrings);
    }
};

class TriggerableStringsAsset : public Engine::PlayableAsset {
public:
    TriggerableStringsBehaviour template_;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("template", template_);
    }
};

class TriggerableStringsMixerBehaviour : public Engine::TrackMixer {
public:
    std::shared_ptr<std::vector<float>> influenceOverStrings = std::make_shared<std::vector<float>>(1, 0.0f);

    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;
};

class TriggerableStringsTrack : public Engine::TrackKind<TriggerableStrings, TriggerableStringsAsset> {
public:
    std::unique_ptr<Engine::TrackMixer> CreateMixer(const Engine::BehaviourContext& context) const override;
};

}  // namespace Velmora
