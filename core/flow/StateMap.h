// Internal to core/flow: the state table of FSM and SubFSM.
// StateMap: the states of one machine by key, in registration order. A key is registered once
// (a second registration is refused with an error); a state is either owned by the map (plain
// states, sub-machines) or referred to (component states, which read as absent once destroyed).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/WeakTarget.h"
#include "core/flow/IState.h"

namespace Velmora {

class StateMap {
public:
    // Both return false, with an error logged, for a key already registered or a missing state.
    bool Add(const std::string& key, IState* state);
    bool Add(const std::string& key, std::unique_ptr<IState> state);

    // The state under key; null when the key is not registered or its component is destroyed.
    IState* Find(const std::string& key) const;
    bool Contains(const std::string& key) const;
    size_t Size() const { return entries_.size(); }

    // Calls fn(key, state) for every live state in registration order.
    template <class F>
    void ForEach(F&& fn) const {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (IState* s = entries_[i].state.Get()) fn(entries_[i].key, *s);
    }

private:
    struct Entry {
        std::string key;
        WeakTarget<IState> state;
        std::unique_ptr<IState> owned;
    };
    bool CanAdd(const std::string& key, const IState* state) const;

    std::vector<Entry> entries_;
};

}  // namespace Velmora
