/*
 * Keeps an ordered list of signal and reaction entries and runs the matching reaction when a
 * signal arrives. Lookups scan from the front and compare asset addresses, so the first match
 * wins. Null signals are turned away before comparing, because an entry whose asset is gone also
 * reads as null and would match.
 */
#include "platform/sequencer/SignalReceiver.h"

#include <algorithm>

#include "platform/reflect/Registry.h"

namespace Engine {

VELMORA_COMPONENT(SignalReceiver);
VELMORA_ASSET(SignalAsset);

SignalReceiver::Entry* SignalReceiver::Find(const SignalAsset* signal) {
    if (!signal) return nullptr;
    for (auto& e : entries_)
        if (e.signal.Get() == signal) return &e;
    return nullptr;
}

void SignalReceiver::AddReaction(SignalAsset* signal, const AuthoredEvent& reaction) {
    if (!signal) return;
    if (Entry* e = Find(signal)) {
        // Existing calls stay in front: an entry holding A and B that is given C ends as A, B, C.
        for (const AuthoredCall& call : reaction.Calls()) e->reaction.MutableCalls().push_back(call);
        return;
    }
    entries_.push_back({Ref<SignalAsset>(signal), reaction});
}

void SignalReceiver::SetReaction(SignalAsset* signal, AuthoredEvent reaction) {
    if (!signal) return;
    if (Entry* e = Find(signal)) {
        e->reaction = std::move(reaction);
        return;
    }
    entries_.push_back({Ref<SignalAsset>(signal), std::move(reaction)});
}

void SignalReceiver::Remove(const SignalAsset* signal) {
    if (!signal) return;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.signal.Get() == signal; });
    // Erases one entry at most; if content listed the signal twice, the second entry counts from
    // now on.
    if (it != entries_.end()) entries_.erase(it);
}

// The result points into the entry list, so adding or removing entries can invalidate it.
const AuthoredEvent* SignalReceiver::GetReaction(const SignalAsset* signal) const {
    if (!signal) return nullptr;
    for (const auto& e : entries_)
        if (e.signal.Get() == signal) return &e.reaction;
    return nullptr;
}

SignalAsset* SignalReceiver::GetSignalAssetAtIndex(size_t index) const {
    return index < entries_.size() ? entries_[index].signal.Get() : nullptr;
}

const AuthoredEvent* SignalReceiver::GetReactionAtIndex(size_t index) const {
    return index < entries_.size() ? &entries_[index].reaction : nullptr;
}

void SignalReceiver::OnSignal(const SignalAsset& signal) {
    const Entry* e = Find(&signal);
    if (!e || e->reaction.Empty()) return;
    // A call may change this receiver's entries; invoke a copy of the reaction as it was.
    const AuthoredEvent reaction = e->reaction;
    reaction.Invoke();
}

}  // namespace Engine
