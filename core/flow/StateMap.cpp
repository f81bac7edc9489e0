/*
 * Keeps the states in a vector and finds them by linear search on the key. Both ways of adding
 * pass the same test, then store a weak target for lookups, plus the owning pointer when the map
 * is to own the state.
 */
#include "core/flow/StateMap.h"

#include "platform/base/Log.h"

namespace Velmora {

bool StateMap::CanAdd(const std::string& key, const IState* state) const {
    if (!state) {
        Engine::Log::Error("No state given for the key {0}", key);
        return false;
    }
    // A key stays taken after its component is destroyed, because Contains looks at entries and
    // not at live states.
    if (Contains(key)) {
        Engine::Log::Error("A state is already registered under the key {0}", key);
        return false;
    }
    return true;
}

bool StateMap::Add(const std::string& key, IState* state) {
    if (!CanAdd(key, state)) return false;
    entries_.push_back({key, WeakTarget<IState>(state), nullptr});
    return true;
}

bool StateMap::Add(const std::string& key, std::unique_ptr<IState> state) {
    // On refusal the state passed in is destroyed along with the parameter.
    if (!CanAdd(key, state.get())) return false;
    IState* raw = state.get();
    entries_.push_back({key, WeakTarget<IState>(raw), std::move(state)});
    return true;
}

IState* StateMap::Find(const std::string& key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return e.state.Get();
    return nullptr;
}

bool StateMap::Contains(const std::string& key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return true;
    return false;
}

}  // namespace Velmora
