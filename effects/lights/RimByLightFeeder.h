// Rim lights: up to four lights whose colour, position, direction and cone feed every shader's rim
// effect. A RimByLightFeeder, while enabled, is subscribed to the RimByLightFeederManager (made on
// demand as a hidden object "RimByLightFeederManager" kept across scene loads). Every frame the
// manager zeroes its four arrays of four entries and fills entry i from the i-th feeder in
// subscription order: colour (r, g, b, a); world position (w = 0); world forward (w = 0); and
// (x, y, z, w) with c = cos(spot angle / 2): x = 1 / (1 − c), y = −c × x for a spot light, x = 0,
// y = 1 for any other; z = 1 / range²; w = intensity. It publishes them as the global vector arrays
// "_LightColors", "_LightPositions", "_LightForwards" and "_LightParams". Feeders beyond the fourth
// are left out until one before them leaves. A manager with no feeder destroys its object at once.
#pragma once

#include <array>
#include <vector>

#include "platform/math/Vector4.h"
#include "platform/render/Light.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class RimByLightFeeder final : public Engine::Component {
public:
    Engine::Light* Light() const { return light.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V&) {}

private:
    Engine::Ref<Engine::Light> light;
};

class RimByLightFeederManager final : public Engine::Component {
public:
    static constexpr int ARRAYS_LENGTH = 4;
    static constexpr const char* OBJECT_NAME = "RimByLightFeederManager";
    static constexpr const char* COLORS = "_LightColors";
    static constexpr const char* POSITIONS = "_LightPositions";
    static constexpr const char* FORWARDS = "_LightForwards";
    static constexpr const char* LIGHTPARAMS = "_LightParams";

    static RimByLightFeederManager* Instance() { return instance; }

    static void Subscribe(RimByLightFeeder* feeder);
    static void Unsubscribe(RimByLightFeeder* feeder);
    static void Initialize();

    std::vector<Engine::Ref<RimByLightFeeder>> feeders;
    std::array<Engine::Vector4, ARRAYS_LENGTH> colors{};
    std::array<Engine::Vector4, ARRAYS_LENGTH> positions{};
    std::array<Engine::Vector4, ARRAYS_LENGTH> forward{};
    std::array<Engine::Vector4, ARRAYS_LENGTH> lightParams{};

    // One frame's fill and publish (Update).
    void Publish();

    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V&) {}

private:
    static inline RimByLightFeederManager* instance = nullptr;
};

}  // namespace Velmora
