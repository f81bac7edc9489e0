// SignalReceiver: maps signal assets to authored reactions. A signal passed on a track bound to
// this receiver (or to its scene object) invokes the reaction of that signal, its calls in order;
// a signal without an entry does nothing. Entries keep the order they were added or authored in;
// when content lists a signal twice, its first entry counts. Signals are matched by identity.
//
// Content (a component of a scene object):
//   {"type": "SignalReceiver",
//    "reactions": [{"signal": {"asset": "SceneFinish"},
//                   "reaction": [{"target": {"ref": "Master"}, "component": "MasterTimelineEvents",
//                                 "method": "OnSceneFinish"}]}, …]}
#pragma once

#include <cstddef>
#include <vector>

#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/SignalAsset.h"

namespace Engine {

class SignalReceiver : public Component {
public:
    struct Entry {
        Ref<SignalAsset> signal;
        AuthoredEvent reaction;

        template <class V>
        void Visit(V& v) {
            v("signal", signal);
            v("reaction", reaction);
        }
    };

    // Appends the calls to the signal's reaction (a new entry at the end for a new signal).
    void AddReaction(SignalAsset* signal, const AuthoredEvent& reaction);
    // Replaces the signal's whole reaction (a new entry at the end for a new signal).
    void SetReaction(SignalAsset* signal, AuthoredEvent reaction);
    void Remove(const SignalAsset* signal);
    const AuthoredEvent* GetReaction(const SignalAsset* signal) const;

    size_t Count() const { return entries_.size(); }
    // nullptr out of range, or when the entry's signal asset is gone.
    SignalAsset* GetSignalAssetAtIndex(size_t index) const;
    const AuthoredEvent* GetReactionAtIndex(size_t index) const;

    // Invokes the signal's reaction.
    void OnSignal(const SignalAsset& signal);

    template <class V>
    void Visit(V& v) {
        v("reactions", entries_);
    }

private:
    Entry* Find(const SignalAsset* signal);
    std::vector<Entry> entries_;
};

}  // namespace Engine
