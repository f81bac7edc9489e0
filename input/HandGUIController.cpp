/*
 * Shows one pinch icon per finger, built once by Initialize and refreshed by Update. Fingers are
 * numbered from 1 in the methods, while the icon array, the templates and the show flags are
 * indexed from 0. A finger without an icon keeps an empty slot, and Update passes over it. Update
 * returns at once until Initialize has supplied the controllers and the input, then combines the
 * palm test, the pinch priority and the tip position for each icon.
 */
#include "input/HandGUIController.h"

#include "input/AllControllers.h"
#include "input/HandTracker.h"
#include "platform/assets/Instantiate.h"
#include "platform/render/Camera.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora {

void HandGUIController::Initialize(AllControllers& controllers, const Config& config, XRInput::HandTracker* input) {
    controllers_ = &controllers;
    config_ = config;
    input_ = input;
    // The property name is resolved to an id once, so Update needs no string lookup per icon and
    // frame.
    colorId_ = Engine::Shader::PropertyToID(config_.pinchIconColorProperty);
    const Engine::Ref<Engine::Renderer>* templates[4] = {
        &config_.indexPinchIconTemplate, &config_.middlePinchIconTemplate, &config_.ringPinchIconTemplate,
        &config_.pinkyPinchIconTemplate};
    const bool show[4] = {config_.showIndexPinch, config_.showMiddlePinch, config_.showRingPinch,
                          config_.showPinkyPinch};
    for (int i = 0; i < 4; ++i) {
        const Engine::Renderer* original = templates[i]->Get();
        if (!show[i] || !original) continue;
        Engine::GameObject* copy = Engine::Instantiate(original->GetGameObject());
        if (!copy) continue;
        if (Engine::World* world = copy->GetWorld()) world->DontDestroyOnLoad(copy);
        icons_[i] = copy->GetComponent<Engine::Renderer>();
    }
}

Engine::Renderer* HandGUIController::Icon(int finger) const {
    // Finger 4 reads slot 3; a number outside 1 to 4 gives null instead of reading past the array.
    return finger >= 1 && finger <= 4 ? icons_[finger - 1].Get() : nullptr;
}

bool HandGUIController::GetPinchWithPriority(int finger) const {
    if (!input_) return false;
    const XRInput::HandTracker& in = *input_;
    // Middle and ring hold back the lower fingers only while their own flags are set. With the
    // index open, middle and ring both pinching and showMiddlePinch off, finger 3 returns true.
    const bool middle = config_.showMiddlePinch && in.MiddlePinch();
    const bool ring = config_.showRingPinch && in.RingPinch();
    switch (finger) {
        case 1:
            return in.IndexPinch();
        case 2:
            return in.MiddlePinch() && !in.IndexPinch();
        case 3:
            return in.RingPinch() && !in.IndexPinch() && !middle;
        case 4:
            return in.PinkyPinch() && !in.IndexPinch() && !middle && !ring;
        default:
            return false;
    }
}

Engine::Vector3 HandGUIController::GetFingerTipPosition(int finger) const {
    if (!controllers_) return {};
    const HandBoneController& bones = controllers_->Bones;
    // The index tip is the default, so a finger number other than 2, 3 or 4 also reads it.
    const Engine::Transform* tip = bones.IndexTip.Get();
    if (finger == 2) tip = bones.MiddleTip.Get();
    else if (finger == 3) tip = bones.RingTip.Get();
    else if (finger == 4) tip = bones.PinkyTip.Get();
    return tip ? tip->Position() : Engine::Vector3();
}

void HandGUIController::Update() {
    if (!controllers_ || !input_) return;
    // Stays false without a main camera or a palm bone, which hides the icons instead of leaving
    // them in their last state.
    bool palmVisible = false;
    const Engine::Camera* camera = Engine::Camera::Main();
    const Engine::Transform* palm = controllers_->Bones.Palm.Get();
    if (camera && palm && camera->GetTransform())
        palmVisible =
            Engine::Vector3::Dot(camera->GetTransform()->Forward(), palm->Up()) > config_.camDotPalmVisibility;
    const bool show[4] = {config_.showIndexPinch, config_.showMiddlePinch, config_.showRingPinch,
                          config_.showPinkyPinch};
    for (int finger = 1; finger <= 4; ++finger) {
        Engine::Renderer* icon = icons_[finger - 1].Get();
        if (!show[finger - 1] || !icon) continue;
        icon->GetTransform()->SetPosition(GetIconPosition(finger));
        icon->SetEnabled(palmVisible && GetPinchWithPriority(finger));
        Engine::Color tint = Engine::Color::White();
        tint *= input_->GetFingerPinchStrength(finger);
        block_.SetColor(colorId_, tint);
        icon->SetPropertyBlock(block_);
    }
}

}  // namespace Velmora
