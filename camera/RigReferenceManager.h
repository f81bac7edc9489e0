// RigReferenceManager: names the viewer rig's important transforms once, so scene content can find
// the eyes, the hand anchors and the hands without knowing the rig's layout. The first one created
// becomes Instance(); a later one removes itself (the component only). Other parts also read
// Instance() as the sign that the rig exists.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class RigReferenceManager final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> centerEye;
    Engine::Ref<Engine::Transform> leftEye;
    Engine::Ref<Engine::Transform> rightEye;
    Engine::Ref<Engine::Transform> leftAnchor;
    Engine::Ref<Engine::Transform> rightAnchor;
    Engine::Ref<Engine::Transform> leftHand;
    Engine::Ref<Engine::Transform> rightHand;

    // The live rig references, or null.
    static RigReferenceManager* Instance() { return instance; }

    Engine::Transform* CenterEye() const { return centerEye.Get(); }
    Engine::Transform* LeftEye() const { return leftEye.Get(); }
    Engine::Transform* RightEye() const { return rightEye.Get(); }
    Engine::Transform* LeftAnchor() const { return leftAnchor.Get(); }
    Engine::Transform* RightAnchor() const { return rightAnchor.Get(); }

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("centerEye", centerEye);
        v("leftEye", leftEye);
        v("rightEye", rightEye);
        v("leftAnchor", leftAnchor);
        v("rightAnchor", rightAnchor);
        v("leftHand", leftHand);
        v("rightHand", rightHand);
    }

private:
    static inline RigReferenceManager* instance = nullptr;
};

}  // namespace Velmora
