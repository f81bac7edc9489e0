// LightVolumetricBillboard: draws a light as a glowing quad. At creation it takes the light on its
// object and, when the shader "Custom/Unlit/Volumetric Billboard" is declared, makes a material of
// it and a child quad "LightVolumetricBillboardDestroyable" (identity local pose, unit scale, the
// component's layer; no light or reflection probes, shadows or motion vectors) that draws it, with
// the shared noise texture ("Textures/Noise") bound and, when cloudIntensity > 0, the cloud texture
// ("Textures/Cloud"). Without the shader it logs "Shader not found: Custom/Unlit/Volumetric
// Billboard." and makes nothing.
// Every frame after all updates the quad's override block takes the light's colour, range and
// intensity and the cloud settings; the quad draws only while the light's intensity is above 0 (and
// the component is enabled), its bounds the cube of ±range / 2. Destroying the component destroys
// the quad and the material.
#pragma once

#include <memory>

#include "platform/math/Vector2.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class LightVolumetricBillboard final : public Engine::Component {
public:
    static constexpr const char* SHADER_PATH = "Custom/Unlit/Volumetric Billboard";
    static constexpr const char* BILLBOARD_NAME = "LightVolumetricBillboardDestroyable";
    static constexpr const char* NOISE_TEX = "_NoiseTex";
    static constexpr const char* CLOUD_TEX = "_CloudTex";
    static constexpr const char* COLOR = "_Color";
    static constexpr const char* RANGE = "_Range";
    static constexpr const char* INTENSITY = "_Intensity";
    static constexpr const char* CLOUD_INTENSITY = "_CloudIntensity";
    static constexpr const char* CLOUD_SCALE = "_CloudScale";
    static constexpr const char* CLOUD_VELOCITY = "_CloudVelocity";
    static constexpr const char* NOISE_RESOURCE = "Textures/Noise";
    static constexpr const char* CLOUD_RESOURCE = "Textures/Cloud";

    float cloudIntensity = 0.0f;
    float cloudScale = 10.0f;
    Engine::Vector2 cloudVelocity{0.2f, 0.2f};

    Engine::MeshRenderer* Billboard() const { return renderer.Get(); }
    Engine::Material* BillboardMaterial() const { return material.get(); }
    const Engine::MaterialPropertyBlock& Block() const { return block; }

    // Authoring aid: destroys a child named BILLBOARD_NAME.
    void EditorClearData();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("cloudIntensity", cloudIntensity);
        v("cloudScale", cloudScale);
        v("cloudVelocity", cloudVelocity);
    }

private:
    Engine::Ref<Engine::Light> light;
    Engine::Ref<Engine::MeshRenderer> renderer;
    std::unique_ptr<Engine::Material> material;
    Engine::MaterialPropertyBlock block;
};

}  // namespace Velmora
