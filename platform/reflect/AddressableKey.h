// AddressableKey: the key of content loaded by the addressable system ("scenes/Story_010_TownSchool",
// "assets/010_TownSchool"). In content files it is the plain key text; reading checks that the key
// names content under the episode root. An empty key means "none".
#pragma once

#include <string>

namespace Engine {

struct AddressableKey {
    std::string key;

    bool Empty() const { return key.empty(); }
    friend bool operator==(const AddressableKey&, const AddressableKey&) = default;
};

}  // namespace Engine
