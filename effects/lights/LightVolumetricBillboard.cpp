/*
 * Shows a light as a glowing quad whose look follows the light's current values. Awake builds the
 * material, the child quad and a property block; LateUpdate refills the block from the light and
 * hands it to the renderer. The renderer reference doubles as the sign that setup succeeded: it
 * stays empty when the shader is missing, and the other callbacks then skip their work. The
 * material belongs to this component, while the quad belongs to the world and is destroyed through
 * it.
 */
#include "effects/lights/LightVolumetricBillboard.h"

#include "platform/assets/Resources.h"
#include "platform/base/Log.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora {

void LightVolumetricBillboard::Awake() {
    // Loaded once through the asset database and shared by every billboard.
    Engine::Texture* noise = Engine::Resources::Load<Engine::Texture>(NOISE_RESOURCE);
    // The cloud texture is chosen once, here; LateUpdate goes on sending cloudIntensity but binds
    // no texture.
    Engine::Texture* cloud = cloudIntensity > 0.0f ? Engine::Resources::Load<Engine::Texture>(CLOUD_RESOURCE) : nullptr;
    // Removes quads left from an earlier setup, so that the object does not end up with two.
    EditorClearData();
    material.reset();
    light = GetComponent<Engine::Light>();
    block = Engine::MaterialPropertyBlock();
    Engine::Shader* shader = Engine::Shader::Find(SHADER_PATH);
    if (!shader) {
        Engine::Log::Warning(GetGameObject(), "Shader not found: {0}.", SHADER_PATH);
        return;
    }
    material = std::make_unique<Engine::Material>(shader);
    Engine::GameObject* quad =
        GetGameObject()->GetWorld()->CreateGameObject(BILLBOARD_NAME, GetGameObject()->GetScene(), GetTransform());
    quad->SetLayer(GetGameObject()->GetLayer());
    Engine::Transform* t = quad->GetTransform();
    t->SetLocalPosition(Engine::Vector3::Zero());
    t->SetLocalRotation(Engine::Quaternion::Identity());
    t->SetLocalScale(Engine::Vector3::One());
    auto* r = quad->AddComponent<Engine::MeshRenderer>();
    r->useLightProbes = false;
    r->useReflectionProbes = false;
    r->castShadows = false;
    r->receiveShadows = false;
    r->motionVectors = false;
    r->SetSharedMaterial(material.get());
    renderer = r;
    block.SetTexture(NOISE_TEX, noise);
    if (cloudIntensity > 0.0f) block.SetTexture(CLOUD_TEX, cloud);
    // Starts dark, so nothing glows before LateUpdate has read the light.
    block.SetFloat(INTENSITY, 0.0f);
    r->SetPropertyBlock(block);
}

void LightVolumetricBillboard::OnEnable() {
    // Shows the quad whatever the light's intensity; the next LateUpdate decides again from the
    // light.
    if (Engine::MeshRenderer* r = renderer.Get()) r->SetEnabled(true);
}

void LightVolumetricBillboard::OnDisable() {
    if (Engine::MeshRenderer* r = renderer.Get()) r->SetEnabled(false);
}

// Running after the updates lets it pick up an intensity that another component, such as
// LightIntensityOverTime, wrote in the same frame. If the light is gone, the quad keeps its last
// values.
void LightVolumetricBillboard::LateUpdate() {
    const Engine::Light* l = light.Get();
    Engine::MeshRenderer* r = renderer.Get();
    if (!l || !r) return;
    block.SetColor(COLOR, l->color);
    block.SetFloat(RANGE, l->range);
    block.SetFloat(INTENSITY, l->intensity);
    block.SetFloat(CLOUD_INTENSITY, cloudIntensity);
    block.SetFloat(CLOUD_SCALE, cloudScale);
    block.SetVector(CLOUD_VELOCITY, Engine::Vector4(cloudVelocity.x, cloudVelocity.y, 0.0f, 0.0f));
    r->SetPropertyBlock(block);
    // An unlit quad adds nothing to the picture, so its renderer is switched off until the
    // intensity rises above 0.
    r->SetEnabled(l->intensity > 0.0f);
    r->boundsCenter = Engine::Vector3::Zero();
    r->boundsSize = Engine::Vector3(l->range, l->range, l->range);
}

void LightVolumetricBillboard::OnDestroy() {
    if (Engine::MeshRenderer* r = renderer.Get()) {
        // The quad must stop drawing the material before the material goes.
        r->SetSharedMaterial(nullptr);
        GetGameObject()->GetWorld()->Destroy(r->GetGameObject());
    }
    renderer = nullptr;
    material.reset();
}

void LightVolumetricBillboard::EditorClearData() {
    Engine::Transform* self = GetTransform();
    // Counts down so that the indices still to visit stay valid even if destroying a child
    // shortens the list at once. Every child with the name goes, not just the first.
    for (int i = self->ChildCount() - 1; i >= 0; --i) {
        Engine::Transform* child = self->GetChild(i);
        if (child->GetGameObject()->GetName() == BILLBOARD_NAME)
            GetGameObject()->GetWorld()->Destroy(child->GetGameObject());
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::LightVolumetricBillboard);
