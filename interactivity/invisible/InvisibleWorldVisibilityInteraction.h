// InvisibleWorldVisibilityInteraction: the hidden world of the invisible-world moment — the particle
// systems under particlesParent and the mesh renderers under meshRenderersParent (taken at creation,
// inactive ones too). On its first frame it hides the world and listens to the souls' fade-out
// broadcast of the current InteractivityManager; the world is shown at that broadcast or at the
// moment's begin, whichever comes first, and only once. From then on, every frame while interactivity
// is not paused, both kinds of renderer glow with the hands' smoothed speed ("_ColorIntensity" on
// each renderer's shared override block: the minimum plus speed × multiplier). ShutDown stops the
// particles emitting and freezes the glow; the meshes stay shown. It notes "InvisibleWorld" "Shown"
// in the run journal, with what showed it ("SoulsFadedOut" or "MomentBegun").
#pragma once

#include <vector>

#include "interactivity/IInteraction.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandController;
class InteractivityManager;

class InvisibleWorldVisibilityInteraction final : public Engine::Component, public IInteraction {
public:
    static constexpr const char* COLOR_INTENSITY = "_ColorIntensity";

    // ---- authored
    Engine::Ref<Engine::GameObject> particlesParent;
    Engine::Ref<Engine::GameObject> meshRenderersParent;
    float particlesMinColorIntensity = 1.0f;
    float particlesMovementIntensityMultiplier = 0.0f;
    float meshesMinColorIntensity = 1.0f;
    float meshesMovementIntensityMultiplier = 0.0f;
    float handsMovementLerpValue = 0.5f;

    void Play() override;
    void ShutDown() override;

    bool InteractionStarted() const { return interactionStarted; }
    float CurrentHandSpeed() const { return currentHandSpeed; }
    const std::vector<Engine::Ref<Engine::ParticleSystem>>& Particles() const { return particles; }
    const std::vector<Engine::Ref<Engine::MeshRenderer>>& MeshRenderers() const { return meshRenderers; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("particlesParent", particlesParent);
        v("meshRenderersParent", meshRenderersParent);
        v("particlesMinColorIntensity", particlesMinColorIntensity);
        v("particlesMovementIntensityMultiplier", particlesMovementIntensityMultiplier);
        v("meshesMinColorIntensity", meshesMinColorIntensity);
        v("meshesMovementIntensityMultiplier", meshesMovementIntensityMultiplier);
        v("handsMovementLerpValue", handsMovementLerpValue);
    }

private:
    void OnSoulParticlesFadeOut();
    void Show(const char* cause);
    void StopListening();
    void SetIntensity(float particlesIntensity, float meshesIntensity, bool particleRenderers);

    struct Drawn {
        Engine::Ref<Engine::Renderer> renderer;
        Engine::MaterialPropertyBlock* block = nullptr;
    };

    std::vector<Engine::Ref<Engine::ParticleSystem>> particles;
    std::vector<Engine::Ref<Engine::MeshRenderer>> meshRenderers;
    std::vector<Drawn> invisibleWorldParticleRenderers;  // one per particle system that has a renderer
    std::vector<Drawn> meshBlocks;                       // one per mesh renderer
    bool interactionStarted = false;
    float previousHandSpeed = 0.0f;
    float currentHandSpeed = 0.0f;
    Engine::Ref<HandController> leftHandController;
    Engine::Ref<HandController> rightHandController;
    int colorIntensityId = 0;
    Engine::Ref<InteractivityManager> listeningTo;  // the manager whose broadcast shows the world
};

}  // namespace Velmora
