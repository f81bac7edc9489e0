// HandParticlesController: keeps a hand's particle system emitting from the mesh of whatever the
// hand is now — the tracked hand's skinned mesh, the controller model's, or none at kind None —
// following every kind change. Starting the particle system is HandController::SetVisibility's job.
#pragma once

#include "input/ControllerType.h"
#include "platform/base/Subscription.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandRendererController;
class HandTrackingController;

class HandParticlesController {
public:
    struct ExternalRef {
        Engine::Ref<Engine::ParticleSystem> handParticles;

        template <class V>
        void Visit(V& v) {
            v("handParticles", handParticles);
        }
    };

    void Initialize(const ExternalRef& externalRef, HandTrackingController& tracking,
                    HandRendererController& meshController);
    void OnControllerTypeChange(ControllerType type);
    // Makes the renderer's surface the emission shape; none leaves the system without a mesh.
    void SetSkinnedMesh(Engine::SkinnedMeshRenderer* renderer);

    const ExternalRef& externalRef() const { return externalRef_; }

private:
    ExternalRef externalRef_;
    HandRendererController* meshController_ = nullptr;
    Engine::Subscription typeChange_;
};

}  // namespace Velmora
