// SignalReceiver: maps signal assets to reactions. A signal passed on a track bound to this
// receiver (or to its scene object) runs the reaction of that signal; a signal without an entry
// does nothing. Entries keep the order they were added in; a signal has at most one entry.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/sequencer/SignalAsset.h"

namespace Engine {

class SignalReceiver : public Component {
public:
    // One reaction: an ordered list of calls.
    using Reaction = std::vector<std::function<void()>>;

    // Adds a call to the signal's reaction (a new entry at the end for a new signal).
    void AddReaction(std::shared_ptr<SignalAsset> signal, std::function<void()> call);
    // Replaces the signal's whole reaction.
    void SetReaction(std::shared_ptr<SignalAsset> signal, Reaction reaction);
    void Remove(const SignalAsset* signal);
    const Reaction* GetReaction(const SignalAsset* signal) const;

    size_t Count() const { return entries_.size(); }
    // nullptr out of range.
    SignalAsset* GetSignalAssetAtIndex(size_t index) const;
    const Reaction* GetReactionAtIndex(size_t index) const;

    // Runs the signal's reaction, calls in order.
    void OnSignal(const SignalAsset& signal);

private:
    struct Entry {
        std::shared_ptr<SignalAsset> signal;
        Reaction reaction;
    };
    Entry* Find(const SignalAsset* signal);
    std::vector<Entry> entries_;
};

}  // namespace Engine
