/*
 * Collects a few lights and publishes their data to all shaders as global arrays. Feeders add
 * themselves to a single manager when enabled and leave when disabled or destroyed; the first one
 * to subscribe brings the manager into being. The manager rebuilds and publishes the arrays every
 * frame, and removes itself once its list is empty. The static instance pointer links the two
 * types, so each path that ends a manager must clear it.
 */
#include "effects/lights/RimByLightFeeder.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora {

void RimByLightFeeder::OnEnable() {
    light = GetComponent<Engine::Light>();
    RimByLightFeederManager::Subscribe(this);
}

void RimByLightFeeder::OnDisable() { RimByLightFeederManager::Unsubscribe(this); }

// Usually OnDisable has already removed the feeder, and this second call then finds nothing to
// erase.
void RimByLightFeeder::OnDestroy() { RimByLightFeederManager::Unsubscribe(this); }

void RimByLightFeederManager::Initialize() {
    if (instance) return;
    Engine::World* world = Engine::World::CurrentOrNull();
    // With no current world no manager is made, and Subscribe then drops the feeder without
    // recording it.
    if (!world) return;
    Engine::GameObject* go = world->CreateGameObject(OBJECT_NAME);
    world->DontDestroyOnLoad(go);
    instance = go->AddComponent<RimByLightFeederManager>();
}

void RimByLightFeederManager::Subscribe(RimByLightFeeder* feeder) {
    Initialize();
    // Duplicates are not checked for: a feeder subscribed twice would fill two slots until
    // Unsubscribe removes both.
    if (instance && feeder) instance->feeders.emplace_back(feeder);
}

void RimByLightFeederManager::Unsubscribe(RimByLightFeeder* feeder) {
    if (!instance) return;
    auto& list = instance->feeders;
    // Also sweeps out references whose feeder no longer exists, so they stop taking up slots.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [feeder](const Engine::Ref<RimByLightFeeder>& f) { return !f || f.Get() == feeder; }),
               list.end());
}

void RimByLightFeederManager::OnDestroy() {
    // Update may have cleared the pointer already and a newer manager taken its place; the test
    // keeps that one registered.
    if (instance == this) instance = nullptr;
}

void RimByLightFeederManager::Update() {
    if (feeders.empty()) {
        // Gone at once for whoever asks next: a later subscription makes a new manager.
        if (instance == this) instance = nullptr;
        GetGameObject()->GetWorld()->Destroy(GetGameObject());
        return;
    }
    Publish();
}

void RimByLightFeederManager::Publish() {
    // Clearing first keeps a departed light's values from staying in a slot that is no longer
    // filled.
    colors.fill({});
    positions.fill({});
    forward.fill({});
    lightParams.fill({});
    const size_t count = std::min(feeders.size(), static_cast<size_t>(ARRAYS_LENGTH));
    for (size_t k = 0; k < count; ++k) {
        const RimByLightFeeder* feeder = feeders[k].Get();
        const Engine::Light* l = feeder ? feeder->Light() : nullptr;
        if (!l) continue;  // a feeder without a light keeps its entries at zero
        const Engine::Transform* t = l->GetTransform();
        colors[k] = Engine::Vector4(l->color.r, l->color.g, l->color.b, l->color.a);
        const Engine::Vector3 p = t->Position();
        positions[k] = Engine::Vector4(p.x, p.y, p.z, 0.0f);
        const Engine::Vector3 f = t->Forward();
        forward[k] = Engine::Vector4(f.x, f.y, f.z, 0.0f);
        // The factor turns degrees into radians. A 60 degree spot gives c = cos 30° = 0.866, x =
        // 7.46 and y = -6.46, so d * x + y runs from 0 at d = c to 1 at d = 1. Other lights get 0
        // and 1, which gives 1 for every d.
        const float c = std::cos(l->spotAngle * 0.017453292f * 0.5f);
        float x = 0.0f, y = 1.0f;
        if (l->type == Engine::LightType::Spot) {
            x = 1.0f / (1.0f - c);
            y = -c * x;
        }
        // A range of 4 gives 0.0625; the range must not be 0, as it is a divisor.
        lightParams[k] = Engine::Vector4(x, y, 1.0f / (l->range * l->range), l->intensity);
    }
    Engine::Shader::SetGlobalVectorArray(COLORS, colors);
    Engine::Shader::SetGlobalVectorArray(POSITIONS, positions);
    Engine::Shader::SetGlobalVectorArray(FORWARDS, forward);
    Engine::Shader::SetGlobalVectorArray(LIGHTPARAMS, lightParams);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::RimByLightFeeder);
VELMORA_COMPONENT(Velmora::RimByLightFeederManager);
