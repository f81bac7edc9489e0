// VolumeModifierInteraction: the crystal sound of the invisible world swells with the hands. It is
// switched off until the moment plays it; while on and interactivity is not paused it turns the
// hands' speed into a level 0..1 every frame and sets, for each entry of mixerValues in order, the
// sound engine's global real-time parameter of that name to lerp(minSourceVolume, maxSourceVolume,
// animationCurve(level)). The level is the smoothed speed over maxSpeed: it rises towards the
// faster hand's speed at volumeIncreaseSpeed per second, and falls towards 0 at volumeDecreaseSpeed
// once the hands (with the bump of a recent touch) are below minSpeed. A touch of the invisible
// world (OnInvisibleWorldCollision) gives a bump of bumpIntensity that decays at volumeDecreaseSpeed;
// it only keeps the level from falling, it is not added to it. A parameter the sound engine refuses
// is logged once, with the engine's result code; the others are still set.
#pragma once

#include <string>
#include <vector>

#include "interactivity/IInteraction.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandController;
class InteractivityManager;

class VolumeModifierInteraction final : public Engine::Component, public IInteraction {
public:
    // One real-time parameter driven by the level.
    struct MixerValuesToLerp {
        std::string name;
        Engine::AnimationCurve animationCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        float minSourceVolume = 0.0f;
        float maxSourceVolume = 1.0f;

        template <class V>
        void Visit(V& v) {
            v("name", name);
            v("animationCurve", animationCurve);
            v("minSourceVolume", minSourceVolume);
            v("maxSourceVolume", maxSourceVolume);
        }
    };

    // ---- authored
    float minSpeed = 0.001f;
    float maxSpeed = 0.015f;
    float volumeIncreaseSpeed = 3.0f;
    float volumeDecreaseSpeed = 1.0f;
    float bumpIntensity = 0.015f;
    std::vector<MixerValuesToLerp> mixerValues;

    void Play() override;
    void ShutDown() override;
    void IncreaseCrystalAudioModifier(Engine::Vector3 position);

    float Speed() const { return speed; }
    float SpeedBump() const { return speedBump; }
    // The level the parameters were last set from, 0..1.
    float Level() const { return level; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("minSpeed", minSpeed);
        v("maxSpeed", maxSpeed);
        v("volumeIncreaseSpeed", volumeIncreaseSpeed);
        v("volumeDecreaseSpeed", volumeDecreaseSpeed);
        v("bumpIntensity", bumpIntensity);
        v("mixerValues", mixerValues);
    }

private:
    void StopListening();

    std::vector<Engine::Ref<HandController>> controllers;
    std::vector<bool> refused;  // per entry of mixerValues: its failure was logged
    float speed = 0.0f;
    float speedBump = 0.0f;
    float level = 0.0f;
    Engine::Ref<InteractivityManager> listeningTo;
};

}  // namespace Velmora
