/*
 * Shows a light as a glowing sphere that is resized and recoloured to match it. Awake finds the
 * light and builds a child object with a renderer; Update then copies the light's state to that
 * child each frame. Both ends are held as references and checked on every use, so Update does
 * nothing once either has gone.
 */
#include "effects/lights/LightVolumetricSphere.h"

#include "platform/assets/Resources.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora {

void LightVolumetricSphere::Awake() {
    // Looked up once; with no light on the object the sphere is still made, but Update leaves it
    // untouched.
    light = GetComponent<Engine::Light>();
    Engine::GameObject* sphere =
        GetGameObject()->GetWorld()->CreateGameObject(SPHERE_NAME, GetGameObject()->GetScene(), GetTransform());
    sphere->GetTransform()->SetLocalPosition(Engine::Vector3::Zero());
    sphere->GetTransform()->SetLocalRotation(Engine::Quaternion::Identity());
    auto* r = sphere->AddComponent<Engine::MeshRenderer>();
    r->useLightProbes = false;
    r->useReflectionProbes = false;
    r->castShadows = false;
    r->receiveShadows = false;
    r->motionVectors = false;
    if (Engine::Material* m = Engine::Resources::Load<Engine::Material>(MATERIAL_RESOURCE)) r->SetSharedMaterial(m);
    renderer = r;
}

void LightVolumetricSphere::Update() {
    const Engine::Light* l = light.Get();
    Engine::MeshRenderer* r = renderer.Get();
    if (!l || !r) return;
    // Range is a radius and the scale spans the whole width: a range of 5 gives a scale of 10 on
    // each axis.
    const float size = 2.0f * l->range;
    r->GetTransform()->SetLocalScale(Engine::Vector3(size, size, size));
    // Without the built-in material there is nothing to feed (its absence was logged at creation).
    if (Engine::Material* m = r->MaterialCount() > 0 ? r->GetMaterial() : nullptr) {
        m->SetColor(Engine::Shader::PropertyToID("_Color"), l->color);
        m->SetFloat(Engine::Shader::PropertyToID("_Intensity"), l->intensity);
        // The child sits at local zero, so the component's position is also the sphere's centre.
        const Engine::Vector3 p = GetTransform()->Position();
        m->SetVector(Engine::Shader::PropertyToID("_Origin"), Engine::Vector4(p.x, p.y, p.z, 0.0f));
    }
}

void LightVolumetricSphere::OnDestroy() {
    // The child may already have been destroyed separately, hence the check.
    if (Engine::MeshRenderer* r = renderer.Get()) GetGameObject()->GetWorld()->Destroy(r->GetGameObject());
    renderer = nullptr;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::LightVolumetricSphere);
