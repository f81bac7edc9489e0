#include "input/HandParticlesController.h"

#include "input/HandRendererController.h"
#include "input/HandTrackingController.h"

namespace Velmora {

HandParticlesController::~HandParticlesController() {
    if (tracking_) tracking_->OnTypeChange.Unsubscribe(this, &HandParticlesController::OnControllerTypeChange);
}

void HandParticlesController::Initialize(const ExternalRef& externalRef, HandTrackingController& tracking,
                                         HandRendererController& meshController) {
    externalRef_ = externalRef;
    meshController_ = &meshController;
    tracking_ = &tracking;
    tracking.OnTypeChange.Subscribe(this, &HandParticlesController::OnControllerTypeChange);
}

void HandParticlesController::OnControllerTypeChange(ControllerType type) {
    if (!meshController_) return;
    switch (type) {
        case ControllerType::Hand: SetSkinnedMesh(meshController_->handsRenderer()); break;
        case ControllerType::Controller: SetSkinnedMesh(meshController_->touchsRenderer()); break;
        case ControllerType::None: SetSkinnedMesh(nullptr); break;
    }
}

void HandParticlesController::SetSkinnedMesh(Engine::SkinnedMeshRenderer* renderer) {
    Engine::ParticleSystem* particles = externalRef_.handParticles.Get();
    if (!particles) return;
    particles->shape.shapeType = Engine::ParticleSystemShapeType::MeshSurface;
    particles->shape.meshSurface = renderer;
}

}  // namespace Velmora
