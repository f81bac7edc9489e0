// Exposed references: a clip asset cannot point at scene objects directly (the asset is shared by
// every player, the objects belong to one scene), so it names them by a key text that each player
// resolves through its own reference table, with a default object for when the table has no entry.
// Resolution rule: an entry for the key in the table wins, even when its object has been destroyed
// since (the reference then reads as missing); without an entry the default object is used.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Engine {

// The key → object table a player offers to the clips of its timeline.
class IReferenceTable {
public:
    virtual ~IReferenceTable() = default;
    // The object stored for the key; found tells whether the table has an entry at all.
    virtual Object* GetReferenceValue(std::string_view key, bool& found) const = 0;
};

template <class T>
struct ExposedReference {
    std::string exposedName;  // the key text; empty means "the default object"
    Ref<T> defaultValue;

    template <class V>
    void Visit(V& v) {
        v("exposedName", exposedName);
        v("defaultValue", defaultValue);
    }

    T* Resolve(const IReferenceTable* table) const {
        if (table && !exposedName.empty()) {
            bool found = false;
            Object* o = table->GetReferenceValue(exposedName, found);
            if (found) return dynamic_cast<T*>(o);
        }
        return defaultValue.Get();
    }
};

}  // namespace Engine
