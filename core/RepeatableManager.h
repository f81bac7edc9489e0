// RepeatableManager: the per-frame ticker. One component, created on first use of Instance() on
// an object "RepeatableManager" kept across scene loads, that calls Tick on every registered
// IRepeatable once per frame in registration order. It does not own them and never unregisters
// anything by itself.
//
// The list is walked in place by position, reading its length before each step: an object
// registered during the walk is ticked in that same walk; when an entry unregisters during the
// walk, the ones behind it move up and the one that moves into the position just ticked waits
// until the next frame. Missing entries (objects destroyed while registered) are skipped.
#pragma once

#include <vector>

#include "core/IRepeatable.h"
#include "platform/scene/Component.h"

namespace Velmora {

class RepeatableManager : public Engine::Component {
public:
    // The manager, created in the current world when there is none.
    static RepeatableManager* Instance();
    // The manager if one exists, without creating it.
    static RepeatableManager* InstanceIfAny() { return instance; }

    void Register(IRepeatable* repeatable);
    void Unregister(IRepeatable* repeatable);
    bool IsRegistered(const IRepeatable* repeatable) const;
    size_t Count() const { return repeatables.size(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V&) {}

private:
    friend class IRepeatable;
    // Leaves the object's entries in place as missing ones.
    void Forget(const IRepeatable* repeatable);

    static inline RepeatableManager* instance = nullptr;
    std::vector<IRepeatable*> repeatables;
};

}  // namespace Velmora
