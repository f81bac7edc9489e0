#include "platform/sequencer/SignalReceiver.h"

#include <algorithm>

namespace Engine {

SignalReceiver::Entry* SignalReceiver::Find(const SignalAsset* signal) {
    for (auto& e : entries_)
        if (e.signal.get() == signal) return &e;
    return nullptr;
}

void SignalReceiver::AddReaction(std::shared_ptr<SignalAsset> signal, std::function<void()> call) {
    if (!signal) return;
    if (Entry* e = Find(signal.get())) {
        e->reaction.push_back(std::move(call));
        return;
    }
    entries_.push_back({std::move(signal), Reaction{std::move(call)}});
}

void SignalReceiver::SetReaction(std::shared_ptr<SignalAsset> signal, Reaction reaction) {
    if (!signal) return;
    if (Entry* e = Find(signal.get())) {
        e->reaction = std::move(reaction);
        return;
    }
    entries_.push_back({std::move(signal), std::move(reaction)});
}

void SignalReceiver::Remove(const SignalAsset* signal) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.signal.get() == signal; }),
                   entries_.end());
}

const SignalReceiver::Reaction* SignalReceiver::GetReaction(const SignalAsset* signal) const {
    for (const auto& e : entries_)
        if (e.signal.get() == signal) return &e.reaction;
    return nullptr;
}

SignalAsset* SignalReceiver::GetSignalAssetAtIndex(size_t index) const {
    return index < entries_.size() ? entries_[index].signal.get() : nullptr;
}

const SignalReceiver::Reaction* SignalReceiver::GetReactionAtIndex(size_t index) const {
    return index < entries_.size() ? &entries_[index].reaction : nullptr;
}

void SignalReceiver::OnSignal(const SignalAsset& signal) {
    const Entry* e = Find(&signal);
    if (!e) return;
    // A reaction may change this receiver's entries; run a copy of the list it had.
    Reaction calls = e->reaction;
    for (const auto& call : calls)
        if (call) call();
}

}  // namespace Engine
