// TestSoundPackage: a test component that opens the episode's bank package by hand. At creation it
// adds the application's persistent-data folder as a base path of the sound engine (logged at
// warning level as "Added base path: '<path>'"), then opens "Nimbrel_Ep01.pck" and logs, at warning
// level, the package's name and the engine's result code. A refused path or a missing package is
// reported by that code and changes nothing else.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class TestSoundPackage final : public Engine::Component {
public:
    static constexpr const char* PACKAGE_NAME = "Nimbrel_Ep01.pck";

    void Awake() override;

    template <class V>
    void Visit(V&) {}
};

}  // namespace Velmora
