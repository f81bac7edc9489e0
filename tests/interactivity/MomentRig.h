// A small world for interactive moments: the two hands of tests/input/HandRig.h, a camera rig (a
// CameraController over a tracking space holding the head-tracked main camera and the fake hands,
// as the boot rig has them), the fake hands playing the bundled episode's controller, and a journal
// sink that keeps every note. Frames are 1/64 s.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/PlayOptions.h"
#include "camera/CameraController.h"
#include "input/FakeHand.h"
#include "interactivity/AnimatorEventListener.h"
#include "interactivity/FakeHandsController.h"
#include "interactivity/InteractivityManager.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/scene/Journal.h"
#include "tests/input/HandRig.h"

namespace MomentTesting {

struct Note {
    std::string scene, subsystem, what, kind;
};

class Notes : public Engine::IJournalSink {
public:
    std::vector<Note> all;
    void OnNote(const Engine::JournalNote& n) override {
        Note note{std::string(n.scene), std::string(n.subsystem), std::string(n.what), {}};
        for (const Engine::JournalValue& v : n.values)
            if (v.name == "kind") note.kind = std::string(v.text);
        all.push_back(std::move(note));
    }
    size_t Count(const char* what) const {
        size_t n = 0;
        for (const Note& note : all) n += note.what == what;
        return n;
    }
};

struct FakeHandParts {
    Engine::GameObject* object = nullptr;
    Velmora::FakeHand* hand = nullptr;
    Engine::Animator* animator = nullptr;
    Engine::SkinnedMeshRenderer* renderer = nullptr;
};

struct MomentRig : InputTesting::HandRig {
    Notes notes;
    Engine::JournalSinkScope journal{&notes};
    std::unique_ptr<Engine::AssetDatabase> database =
        std::make_unique<Engine::AssetDatabase>(Velmora::App::BundledEpisode());
    Engine::AnimatorController* fakeHandController = nullptr;
    Engine::GameObject* cameraRig = nullptr;
    Engine::Transform* trackingSpace = nullptr;
    Engine::Camera* camera = nullptr;
    Velmora::CameraController* cameraController = nullptr;
    Velmora::FakeHandsController* fakeHands = nullptr;
    FakeHandParts leftFake, rightFake;

    MomentRig() {
        fakeHandController = database->Load<Engine::AnimatorController>("assets/Animators/FakeHand");
        cameraRig = world.CreateGameObject("CameraRig");
        cameraRig->SetActive(false);
        trackingSpace = world.CreateGameObject("Tracking", nullptr, cameraRig->GetTransform())->GetTransform();
        Engine::GameObject* eye = world.CreateGameObject("Main Camera", nullptr, trackingSpace);
        eye->SetTag("MainCamera");
        camera = eye->AddComponent<Engine::Camera>();
        eye->AddComponent<Engine::TrackedPoseDriver>()->node = Engine::TrackedNode::Head;
        cameraController = cameraRig->AddComponent<Velmora::CameraController>();
        cameraController->cameraRig = cameraRig->GetTransform();
        cameraController->cameraParent = trackingSpace;
        cameraController->mainCamera = camera;

        Engine::GameObject* fake = world.CreateGameObject("FakeHands", nullptr, trackingSpace);
        leftFake = MakeFakeHand("LeftFakeHand", fake->GetTransform(), -0.15f);
        rightFake = MakeFakeHand("RightFakeHand", fake->GetTransform(), 0.15f);
        fakeHands = fake->AddComponent<Velmora::FakeHandsController>();
        fakeHands->leftFakeHand = leftFake.hand;
        fakeHands->rightFakeHand = rightFake.hand;
        rt.SetNodePose(Engine::TrackedNode::Head, {{0.0f, 1.6f, 0.0f}, Engine::Quaternion::Identity()});
        cameraRig->SetActive(true);
    }

    FakeHandParts MakeFakeHand(const char* name, Engine::Transform* parent, float x) {
        FakeHandParts p;
        p.object = world.CreateGameObject(name, nullptr, parent);
        p.object->GetTransform()->SetLocalPosition({x, 0.0f, 0.35f});
        p.renderer = p.object->AddComponent<Engine::SkinnedMeshRenderer>();
        p.renderer->SetEnabled(false);
        p.animator = p.object->AddComponent<Engine::Animator>();
        p.animator->SetController(fakeHandController);
        auto* listener = p.object->AddComponent<Velmora::AnimatorEventListener>();
        p.hand = p.object->AddComponent<Velmora::FakeHand>();
        p.hand->palmTransform = world.CreateGameObject("Palm", nullptr, p.object->GetTransform())->GetTransform();
        p.hand->handAnimator = p.animator;
        p.hand->fakeHandsMeshRenderer = p.renderer;
        // As the rig authors it, in mixed case: the end of the fade-out stops drawing the hand.
        listener->GetEvent("FadeOutEnd").AddCall(p.hand, "HideRenderer");
        return p;
    }

    // A scene of its own holding one manager, woken at once.
    Velmora::InteractivityManager* MakeManager(const char* sceneName = "Story_080_JazzClub") {
        Engine::Scene* scene = world.CreateScene(sceneName);
        return world.CreateGameObject("InteractivityManager", scene)->AddComponent<Velmora::InteractivityManager>();
    }

    bool In(const FakeHandParts& p, const char* state) const {
        return p.animator->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    // Frames for this many seconds of game time (rounded up to whole frames).
    void Seconds(double seconds) { Steps(static_cast<int>(seconds * 64.0 + 0.999)); }
};

}  // namespace MomentTesting
