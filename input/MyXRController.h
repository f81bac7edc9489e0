// MyXRController: an optional rig component that refreshes MyXRInput every frame (sharing the
// refresh with any TemporalXRInputUpdater, see MyXRInput::ClaimUpdate) and then places the head
// and hand transforms it is given at their trackers' world poses. At creation it becomes Instance
// when there is none, else it destroys itself (only this component); either way it then spawns the
// controller models of xRControllerType: the left and the right model template from the built-in
// resources (XRControllerType.h names them), copied under leftHand and rightHand when both load.
// None, or a missing template, spawns nothing.
#pragma once

#include "input/XRControllerType.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora::XRInput {

class MyXRController final : public Engine::Component {
public:
    static constexpr int EXECUTION_ORDER = -900;

    // The live instance; null when there is none.
    static MyXRController* Instance() { return instance; }

    Engine::Ref<Engine::Transform> head;
    Engine::Ref<Engine::Transform> leftHand;
    Engine::Ref<Engine::Transform> rightHand;
    XRControllerType xRControllerType = XRControllerType::None;

    Engine::Transform* Head() const { return head.Get(); }
    Engine::Transform* LeftHand() const { return leftHand.Get(); }
    Engine::Transform* RightHand() const { return rightHand.Get(); }
    // The spawned models; null when none were spawned.
    Engine::GameObject* ControllerLeft() const { return controllerLeft.Get(); }
    Engine::GameObject* ControllerRight() const { return controllerRight.Get(); }

    void InstantiateXRControllers();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("head", head);
        v("leftHand", leftHand);
        v("rightHand", rightHand);
        v("xRControllerType", xRControllerType);
    }

private:
    static inline MyXRController* instance = nullptr;

    Engine::Ref<Engine::GameObject> controllerLeft;
    Engine::Ref<Engine::GameObject> controllerRight;
};

}  // namespace Velmora::XRInput
