/*
 * Points a particle system's emission shape at the mesh that matches the hand's current kind.
 * Initialize subscribes to the tracking controller's kind changes, and each change selects a
 * renderer that SetSkinnedMesh writes into the shape.
 */
#include "input/HandParticlesController.h"

#include "input/HandRendererController.h"
#include "input/HandTrackingController.h"

namespace Velmora {

void HandParticlesController::Initialize(const ExternalRef& externalRef, HandTrackingController& tracking,
                                         HandRendererController& meshController) {
    externalRef_ = externalRef;
    // Stored before subscribing, because OnControllerTypeChange does nothing while this pointer is
    // null.
    meshController_ = &meshController;
    typeChange_ = Engine::Subscription(tracking.OnTypeChange, this, &HandParticlesController::OnControllerTypeChange);
}

void HandParticlesController::OnControllerTypeChange(ControllerType type) {
    if (!meshController_) return;
    switch (type) {
        case ControllerType::Hand:
            SetSkinnedMesh(meshController_->handsRenderer());
            break;
        case ControllerType::Controller:
            SetSkinnedMesh(meshController_->touchsRenderer());
            break;
        case ControllerType::None:
            SetSkinnedMesh(nullptr);
            break;
    }
}

void HandParticlesController::SetSkinnedMesh(Engine::SkinnedMeshRenderer* renderer) {
    Engine::ParticleSystem* particles = externalRef_.handParticles.Get();
    if (!particles) return;
    // The shape type is set along with the mesh, so a system configured with another shape also
    // switches to surface emission.
    particles->shape.shapeType = Engine::ParticleSystemShapeType::MeshSurface;
    particles->shape.meshSurface = renderer;
}

}  // namespace Velmora
