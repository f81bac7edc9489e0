// ApplicationPaths: where the application keeps its own files, and its identifier. On a headset the
// persistent data path is the application's data folder on the device's storage
// (".../Android/data/<identifier>/files"); on these machines it is a folder of the run, which the
// runner sets (nothing is written there: nothing is saved between runs). Until it is set it is
// empty, and readers fall back on a place of their own. Main thread only.
#pragma once

#include <string>

namespace Engine {

class ApplicationPaths {
public:
    static constexpr const char* DEFAULT_IDENTIFIER = "com.velmora.episode";

    static const std::string& PersistentDataPath() { return persistentDataPath; }
    static void SetPersistentDataPath(std::string path) { persistentDataPath = std::move(path); }
    static const std::string& Identifier() { return identifier; }
    static void SetIdentifier(std::string value) { identifier = std::move(value); }
    // Back to an empty persistent data path and the default identifier.
    static void Reset() {
        persistentDataPath.clear();
        identifier = DEFAULT_IDENTIFIER;
    }

private:
    static inline std::string persistentDataPath;
    static inline std::string identifier = DEFAULT_IDENTIFIER;
};

}  // namespace Engine
