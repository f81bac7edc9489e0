// Soul: a glowing soul that flies to a palm and fades away. Its object carries a SeekLogic that
// does the flying; at creation the soul takes it and makes its Fader (fadeDuration, colorName over
// the renderers below it), and the end of the fade destroys the soul's object. OnSoulDestroy is
// raised when the soul is destroyed, however that comes.
//
// Whoever aims the soul says at which hand's palm, a fake one or the viewer's, so that each arrival
// is noted in the journal as "Souls" "Arrived" (soul, hand, palm); StartFadeOut is idempotent while
// a fade runs.
#pragma once

#include <string>

#include "effects/Fader.h"
#include "input/Hand.h"
#include "platform/base/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "timeline/SeekLogic.h"

namespace Velmora {

// Which palm a soul is flying to.
enum class SoulPalm { FakeHand, ViewerHand };

class Soul final : public Engine::Component {
public:
    float fadeDuration = 4.0f;
    std::string colorName = "_Color";
    Engine::Ref<SeekLogic> seek;
    Fader fader{this};

    Engine::Event<Soul*> OnSoulDestroy;

    Engine::Transform* Target() const { return seek ? seek->Target() : nullptr; }
    // Re-targets the soul (a null target leaves it where it is).
    void SetTarget(Engine::Transform* target, Hand hand, SoulPalm palm);
    // The seek's event raised when the soul reaches its target (an event of the soul's own while
    // it has no seek, so subscribers are never turned away).
    Engine::Event<>& OnSeekEnded() { return seek ? seek->OnSeekEnded : noSeek_; }

    void StartFadeOut() { fader.StartFadeOut(); }
    bool IsFading() const { return fader.IsFading(); }
    // True once the fade has run to its end (the soul is then being destroyed).
    bool HasFadedOut() const { return fadedOut_; }
    Hand TargetHand() const { return hand_; }
    SoulPalm TargetPalm() const { return palm_; }

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("fadeDuration", fadeDuration);
        v("colorName", colorName);
    }

private:
    void Arrived();
    void FadedOut();

    Engine::Event<> noSeek_;
    Hand hand_ = Hand::Left;
    SoulPalm palm_ = SoulPalm::FakeHand;
    bool fadedOut_ = false;
};

}  // namespace Velmora
