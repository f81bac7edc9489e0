// DrumsManager: the drum moment of a scene. At creation it becomes Instance() and sets the drums up:
// one hand drum (a copy of drumTemplate under drumsContainer, "Hand Drum 1", "Hand Drum 2" …) for
// every DrumTracker that is active under drumsParent at that moment, in hierarchy order, and a pool
// of startingEffectAmount hit effects (copies of hitEffectTemplate under effectsContainer, hidden).
// Every hand drum starts switched off and from then on follows its tracker's enabling and
// disabling, so the moment switches the drums on by enabling their trackers. The pool only grows:
// when every effect is in use, a hit makes another one; none is ever destroyed.
// Disabling the manager switches every hand drum off. Without a container the copies go under the
// manager itself, so they stay in the drums' scene.
#pragma once

#include <vector>

#include "interactivity/drums/DrumHitEffect.h"
#include "interactivity/drums/HandDrum.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class DrumsManager final : public Engine::Component {
public:
    static DrumsManager* Instance() { return instance; }

    // ---- authored
    Engine::Ref<HandDrum> drumTemplate;
    Engine::Ref<Engine::Transform> drumsContainer;
    Engine::Ref<Engine::Transform> drumsParent;
    Engine::AnimationCurve drumSpeedCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float soundDuration = 2.0f;
    float soundFadeOffDuration = 0.5f;
    float vibrationDuration = 0.3f;
    float vibrationIntensity = 1.0f;
    Engine::AnimationCurve vibrationCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    Engine::Ref<DrumHitEffect> hitEffectTemplate;
    Engine::Ref<Engine::Transform> effectsContainer;
    int startingEffectAmount = 24;

    const Engine::AnimationCurve& DrumSpeedCurve() const { return drumSpeedCurve; }
    float SoundDuration() const { return soundDuration; }
    float SoundFadeOffDuration() const { return soundFadeOffDuration; }
    float VibrationDuration() const { return vibrationDuration; }
    float VibrationIntensity() const { return vibrationIntensity; }
    const Engine::AnimationCurve& VibrationCurve() const { return vibrationCurve; }
    const std::vector<Engine::Ref<HandDrum>>& Drums() const { return drums; }
    const std::vector<Engine::Ref<DrumHitEffect>>& HitEffectsPool() const { return hitEffectsPool; }

    void Initialize();
    // Switches every hand drum off.
    void StopInteractivty();
    // The drums follow their trackers; there is nothing to start.
    void StartInteractivity() {}
    // A free effect of the pool (a new one when every effect is in use), placed there; null
    // without a hit effect template.
    DrumHitEffect* GetHitEffect(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void ReturnHitEffect(DrumHitEffect* effect);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("drumTemplate", drumTemplate);
        v("drumsContainer", drumsContainer);
        v("drumsParent", drumsParent);
        v("drumSpeedCurve", drumSpeedCurve);
        v("soundDuration", soundDuration);
        v("soundFadeOffDuration", soundFadeOffDuration);
        v("vibrationDuration", vibrationDuration);
        v("vibrationIntensity", vibrationIntensity);
        v("vibrationCurve", vibrationCurve);
        v("hitEffectTemplate", hitEffectTemplate);
        v("effectsContainer", effectsContainer);
        v("startingEffectAmount", startingEffectAmount);
    }

private:
    static inline DrumsManager* instance = nullptr;

    DrumHitEffect* MakeEffect();
    void CheckDrum(const DrumTracker& tracker, size_t effectRenderers) const;

    std::vector<Engine::Ref<HandDrum>> drums;
    std::vector<Engine::Ref<DrumHitEffect>> hitEffectsPool;
};

}  // namespace Velmora
