// HandDrum: the invisible hit volume of one drum. DrumsManager copies it from its template for each
// drum tracker (SetDrum); it follows the drum (its Attachment), is switched on and off with the
// tracker, and turns a hand entering its trigger volume into a hit:
//  - only while it is on and not in its cool-down (drumCooldown seconds of game time after a hit);
//  - only a collider that carries a HandSpeedProxy, moving into the drum: the dot product of the
//    collider's last movement with forwardChecker's forward is below maxHitAngle;
//  - once per stay of each hand: a hand that has hit may hit again only after it has left the
//    volume (leaving counts also while the drum is off); a hand refused by the cool-down is not
//    blocked.
// A hit plays a pooled DrumHitEffect with the drum's second clip and colours, the drum's particles,
// and a vibration of the drum's renderers ("_IntensidadDisplace" in their shared override blocks)
// whose amplitude grows with the hand's speed; it raises OnDrumHit(strength, this drum's object) and
// notes "Drums" "Hit" in the run journal (drum, hand, strength).
#pragma once

#include <vector>

#include "camera/Attachment.h"
#include "input/Hand.h"
#include "interactivity/drums/DrumTracker.h"
#include "platform/base/Event.h"
#include "platform/math/Vector2.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/sound/AudioClip.h"

namespace Engine {
class GameObject;
}

namespace Velmora {

class HandDrum final : public Engine::Component, public Engine::ITriggerListener {
public:
    static constexpr const char* VIBRATION = "_IntensidadDisplace";

    // ---- authored (on the template)
    Engine::Vector2 speedRange{0.0f, 1.0f};  // hand speeds mapped to 0..1
    Engine::Ref<Engine::Transform> forwardChecker;
    float maxHitAngle = 0.1f;
    float drumCooldown = 0.1f;

    // ---- state
    bool canHit = true;
    bool canHitWithLeft = true;
    bool canHitWithRight = true;
    bool isEnabled = true;

    Engine::Event<float, Engine::GameObject*> OnDrumHit;

    void SetDrum(DrumTracker* tracker);
    void Enable();
    void Disable();
    // A hit by the hand at this speed (hit detection calls it once it has accepted the entry).
    void HitDrum(float speed, Hand hand);

    DrumTracker* Tracker() const { return myTracker.Get(); }
    const std::vector<Engine::Ref<Engine::Renderer>>& VibrationRenderers() const { return vibrationRenderers; }
    bool IsVibrating() const;

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    template <class V>
    void Visit(V& v) {
        v("speedRange", speedRange);
        v("forwardChecker", forwardChecker);
        v("maxHitAngle", maxHitAngle);
        v("drumCooldown", drumCooldown);
    }

private:
    Engine::Routine AllowHitAfter(float seconds);
    Engine::Routine VibrateDrum(float speedT);
    void Unsubscribe();
    void FollowTrackerNow();

    Engine::Ref<Attachment> drumAttachment;
    Engine::Ref<DrumTracker> myTracker;
    std::vector<Engine::Ref<Engine::AudioClip>> drumClips;
    std::vector<Engine::Ref<Engine::Renderer>> vibrationRenderers;
    std::vector<Engine::MaterialPropertyBlock*> vibrationPropertyBlocks;
    Engine::RoutineHandle vibrationRoutine;
    Engine::RoutineHandle cooldownRoutine;
    int vibrationId = 0;
};

}  // namespace Velmora
