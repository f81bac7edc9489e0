/*
 * Hides a set of particle systems and meshes until something reveals them, then drives their
 * colour intensity from hand speed. Awake collects the renderers and their property blocks, and
 * Start hides them unless Play came first. Play and the fade-out broadcast both end in Show, where
 * interactionStarted lets only the first one through. That same flag gates Update, which smooths
 * the speed and writes it to the blocks.
 */
#include "interactivity/invisible/InvisibleWorldVisibilityInteraction.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "input/HandController.h"
#include "interactivity/InteractivityManager.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/Journal.h"

namespace Velmora {

void InvisibleWorldVisibilityInteraction::Awake() {
    colorIntensityId = Engine::Shader::PropertyToID(COLOR_INTENSITY);
    if (const Engine::GameObject* parent = particlesParent.Get()) {
        for (Engine::ParticleSystem* system : parent->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
            particles.emplace_back(system);
            // The address of the dictionary's block is kept, so that entry must stay in place for
            // as long as this component uses it.
            if (auto* renderer = system->GetGameObject()->GetComponent<Engine::ParticleSystemRenderer>())
                invisibleWorldParticleRenderers.push_back(
                    {renderer, &MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID())});
        }
    }
    if (const Engine::GameObject* parent = meshRenderersParent.Get()) {
        // Each mesh goes into two lists: meshRenderers for switching it on and off, meshBlocks for
        // its intensity.
        for (Engine::MeshRenderer* renderer : parent->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            meshRenderers.emplace_back(renderer);
            meshBlocks.push_back({renderer, &MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID())});
        }
    }
}

void InvisibleWorldVisibilityInteraction::Start() {
    // The moment may have begun before this first frame: the world is then already shown.
    if (interactionStarted) return;
    // Without a manager the world is still hidden below, and only Play can reveal it.
    if (InteractivityManager* manager = InteractivityManager::Instance()) {
        manager->OnSoulParticlesFadeOut.Subscribe(this, &InvisibleWorldVisibilityInteraction::OnSoulParticlesFadeOut);
        listeningTo = manager;
    }
    for (const auto& r : meshRenderers)
        if (Engine::MeshRenderer* renderer = r.Get()) renderer->SetEnabled(false);
    for (const auto& p : particles)
        if (Engine::ParticleSystem* system = p.Get())
            system->Stop(Engine::ParticleSystemStopBehavior::StopEmittingAndClear, false);
}

void InvisibleWorldVisibilityInteraction::OnDestroy() { StopListening(); }

void InvisibleWorldVisibilityInteraction::StopListening() {
    if (InteractivityManager* manager = listeningTo.Get())
        manager->OnSoulParticlesFadeOut.Unsubscribe(this, &InvisibleWorldVisibilityInteraction::OnSoulParticlesFadeOut);
    listeningTo = nullptr;
}

void InvisibleWorldVisibilityInteraction::OnSoulParticlesFadeOut() { Show("SoulsFadedOut"); }

void InvisibleWorldVisibilityInteraction::Play() { Show("MomentBegun"); }

void InvisibleWorldVisibilityInteraction::Show(const char* cause) {
    // When the broadcast is the cause, this unsubscribes from within the event's own raise, so the
    // event has to tolerate removal while it is calling its listeners.
    StopListening();
    if (interactionStarted) return;
    interactionStarted = true;
    // The hands are looked up once per showing; one that is missing now counts as speed 0 in
    // Update.
    leftHandController = HandController::Left();
    rightHandController = HandController::Right();
    // The meshes come in dark and brighten with the first frames' hand speed.
    for (Drawn& d : meshBlocks) {
        if (Engine::Renderer* renderer = d.renderer.Get()) {
            d.block->SetFloat(colorIntensityId, 0.0f);
            renderer->SetPropertyBlock(*d.block);
        }
    }
    // Enabled only after the zero is applied, so a mesh does not reappear with the intensity of an
    // earlier showing.
    for (const auto& r : meshRenderers)
        if (Engine::MeshRenderer* renderer = r.Get()) renderer->SetEnabled(true);
    for (const auto& p : particles)
        if (Engine::ParticleSystem* system = p.Get()) system->Play(false);
    Engine::Journal::Note(*this, "InvisibleWorld", "Shown",
                          {{"cause", cause},
                           {"particleSystems", static_cast<int32_t>(particles.size())},
                           {"meshes", static_cast<int32_t>(meshRenderers.size())}});
}

// Particles already alive may finish their life. Clearing the flag stops Update from changing the
// glow and lets a later Play show the world again; currentHandSpeed is kept, so smoothing resumes
// from the old value.
void InvisibleWorldVisibilityInteraction::ShutDown() {
    for (const auto& p : particles)
        if (Engine::ParticleSystem* system = p.Get())
            system->Stop(Engine::ParticleSystemStopBehavior::StopEmitting, false);
    interactionStarted = false;
}

void InvisibleWorldVisibilityInteraction::Update() {
    if (!interactionStarted) return;
    // A pause holds both the smoothed speed and the glow. Meshes shown during a pause therefore
    // stay at 0 until the first unpaused frame.
    if (const InteractivityManager* manager = InteractivityManager::Instance())
        if (manager->IsInteractivityPaused()) return;
    const HandController* left = leftHandController.Get();
    const HandController* right = rightHandController.Get();
    const float leftSpeed = left ? left->CurrentFrameSpeed() : 0.0f;
    const float rightSpeed = right ? right->CurrentFrameSpeed() : 0.0f;
    // The faster hand sets the target, and each frame closes a fixed share of the gap. With a lerp
    // value of 0.5 and a steady speed of 2, the result runs 0, 1, 1.5, 1.75.
    previousHandSpeed = currentHandSpeed;
    currentHandSpeed =
        Engine::Mathf::Lerp(previousHandSpeed, Engine::Mathf::Max(leftSpeed, rightSpeed), handsMovementLerpValue);
    for (Drawn& d : invisibleWorldParticleRenderers) {
        if (Engine::Renderer* renderer = d.renderer.Get()) {
            // With a minimum of 1, a multiplier of 0.5 and a speed of 1.5 the intensity is 1.75; a
            // multiplier of 0 holds it at the minimum.
            d.block->SetFloat(colorIntensityId,
                              particlesMinColorIntensity + currentHandSpeed * particlesMovementIntensityMultiplier);
            renderer->SetPropertyBlock(*d.block);
        }
    }
    for (Drawn& d : meshBlocks) {
        if (Engine::Renderer* renderer = d.renderer.Get()) {
            d.block->SetFloat(colorIntensityId,
                              meshesMinColorIntensity + currentHandSpeed * meshesMovementIntensityMultiplier);
            renderer->SetPropertyBlock(*d.block);
        }
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::InvisibleWorldVisibilityInteraction);
