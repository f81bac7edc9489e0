// SoundPackagesLoader: opens the sound engine's bank packages once, when its scene object is created
// (with loadOnCreation), then loads the engine's initialisation bank. Before the packages it adds
// the application's expansion-file folder as a base path: the persistent data path cut before its
// first "/Android/", then "/Android/obb/" and the application's identifier. On these machines the
// persistent data path is a folder of the run inside the episode's sound folder
// (<sound>/Android/data/<identifier>/files when the runner sets none), so the base path is
// <sound>/Android/obb/<identifier>. A base path that would lie outside the sound folder is refused
// with an error and not added; the packages are then looked for in the sound folder alone.
// A package that fails to open is logged with the engine's result code and the next one is tried.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace Velmora {

class SoundPackagesLoader : public Engine::Component {
public:
    static constexpr const char* ANDROID_FOLDER = "/Android/";
    static constexpr const char* EXPANSION_FOLDER = "/Android/obb/";

    bool loadOnCreation = true;
    std::vector<std::string> packagesToLoad;  // bank package file names, e.g. "Nimbrel_Ep01.pck"

    void LoadPackages();
    // The base path made from a persistent data path and an identifier (no checks).
    static std::string ExpansionFolder(const std::string& persistentDataPath, const std::string& identifier);

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("loadOnCreation", loadOnCreation);
        v("packagesToLoad", packagesToLoad);
    }
};

}  // namespace Velmora
