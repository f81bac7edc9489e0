// LightVolumetricSphere: draws a light as a glowing sphere. At creation it takes the light on its
// object and makes a child sphere at local zero (identity rotation; no light or reflection probes,
// shadows or motion vectors) drawing the built-in material "Materials/VolumetricSphere". Every frame
// the sphere's local scale is twice the light's range on each axis and its own material instance
// takes "_Color" (the light's colour), "_Intensity" and "_Origin" (the component's world position,
// w = 0). Destroying the component destroys the sphere.
#pragma once

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class LightVolumetricSphere final : public Engine::Component {
public:
    static constexpr const char* SPHERE_NAME = "LightVolumetricSphere";
    static constexpr const char* MATERIAL_RESOURCE = "Materials/VolumetricSphere";

    Engine::MeshRenderer* Sphere() const { return renderer.Get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V&) {}

private:
    Engine::Ref<Engine::Light> light;
    Engine::Ref<Engine::MeshRenderer> renderer;
};

}  // namespace Velmora
