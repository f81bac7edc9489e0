// HandPointerLine: what draws a hand's pointer line. Two kinds come with the rig:
//  - HandPointerLineHand, the arrow of a tracked bare hand: every renderer below it (inactive ones
//    included) is an arrow part; Trigger(strength) sets its animator's "Squeeze" float.
//  - HandPointerLineTouch, the line of a hand controller: a line renderer whose local length
//    (scale z) is Length(length) clamped to 0..1.
// Both start hidden; SetPositionAndRotation places the line in the world and Toggle shows or hides
// it. Trigger and Length do nothing on a kind that has no use for them.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandPointerLine : public Engine::Component {
public:
    ~HandPointerLine() override = default;
    void SetPositionAndRotation(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    virtual void Toggle(bool state) = 0;
    virtual void Trigger(float /*strength*/) {}
    virtual void Length(float /*length*/) {}

protected:
    HandPointerLine() = default;
};

class HandPointerLineHand final : public HandPointerLine {
public:
    static constexpr const char* ARROW_SQUEEZE = "Squeeze";

    void Awake() override;
    void Toggle(bool state) override;
    void Trigger(float strength) override;

    const std::vector<Engine::Ref<Engine::Renderer>>& ArrowParts() const { return arrowParts; }

    template <class V>
    void Visit(V&) {}

private:
    Engine::Ref<Engine::Animator> animator;
    std::vector<Engine::Ref<Engine::Renderer>> arrowParts;
    int arrowSqueezeID = Engine::Animator::StringToHash(ARROW_SQUEEZE);
};

class HandPointerLineTouch final : public HandPointerLine {
public:
    Engine::Vector3 localScale{1.0f, 1.0f, 1.0f};

    void Awake() override;
    void Toggle(bool state) override;
    void Length(float length) override;

    template <class V>
    void Visit(V& v) {
        v("localScale", localScale);
    }

private:
    Engine::Ref<Engine::LineRenderer> lineRenderer;
};

}  // namespace Velmora
