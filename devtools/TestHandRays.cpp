#include "devtools/TestHandRays.h"

#include "input/MyXRInput.h"
#include "platform/math/Ray.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void TestHandRays::Update() {
    XRInput::HandTracker* hands[2] = {&XRInput::MyXRInput::LeftHand(), &XRInput::MyXRInput::RightHand()};
    for (int i = 0; i < 2; ++i) {
        std::vector<Engine::RaycastHit>& hits = hits_[static_cast<size_t>(i)];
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
