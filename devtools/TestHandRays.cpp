#include "devtools/TestHandRays.h"

#include "input/MyXRInput.h"
#include "platform/math/Ray.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

void TestHandRays::Update() {
    XRInput::HandTracker* hands[2] = {&XRInput::MyXRInput::LeftHand(), &XRInput::MyXRInput::RightHand()};
    // Room for a hit on every collider, made when colliders join rather than when a ray first
    // meets that many.
    const Engine::PhysicsScene* scene = Engine::PhysicsScene::Find(GetGameObject()->GetWorld());
    const size_t colliders = scene ? scene->Colliders().size() : 0;
    for (int i = 0; i < 2; ++i) {
        std::vector<Engine::RaycastHit>& hits = hits_[static_cast<size_t>(i)];
        if (hits.capacity() < colliders) hits.reserve(2 * colliders);
        if (!hands[i]->isTracked()) {
            hits.clear();
            continue;
        }
        const Engine::Ray ray(hands[i]->Position(), hands[i]->Rotation() * Engine::Vector3(0.0f, 0.0f, 1.0f));
        Engine::Physics::RaycastAll(ray, hits, rayDistance);
        ++rays_;
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::TestHandRays);
