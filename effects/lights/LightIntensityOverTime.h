// LightIntensityOverTime: a light that pulses by itself. Every frame until it fades out:
//   sine mode (useCurve false): intensity = amplitude × sin(game time × frequency) + offset;
//   back-and-forth (useCurve true): intensity = lerp(minIntensity, maxIntensity, t); then the timer
//   runs up by the frame time until it reaches loopDuration, then down until it falls below 0, and
//   so on; t = timer / loopDuration. So the light takes loopDuration from minimum to maximum and as
//   long back.
// FadeOut stops the pulse for good and takes the light from its intensity then to 0 over
// fadeDuration seconds of real time (the pause does not hold it); the light stays at 0. The main
// menu's end calls it: on its first frame the light subscribes FadeOut to the main menu's
// OnMenuResume when a menu is up, and drops that subscription when it goes (authored reactions may
// call FadeOut too).
// The light is the one on the same object when none is set.
#pragma once

#include "core/IMainMenu.h"
#include "platform/render/Light.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class LightIntensityOverTime final : public Engine::Component {
public:
    Engine::Ref<Engine::Light> light;
    bool useCurve = true;
    float loopDuration = 3.0f;
    float minIntensity = 0.0f;
    float maxIntensity = 1.0f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    float offset = 0.0f;
    float fadeDuration = 1.9f;

    float timer = 0.0f;
    float t = 0.0f;
    bool goingUp = true;
    bool fading = false;

    void FadeOut();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("light", light);
        v("useCurve", useCurve);
        v("loopDuration", loopDuration);
        v("minIntensity", minIntensity);
        v("maxIntensity", maxIntensity);
        v("amplitude", amplitude);
        v("frequency", frequency);
        v("offset", offset);
        v("fadeDuration", fadeDuration);
    }

private:
    Engine::Routine Fade();

    // The menu whose end fades this light, while it exists.
    Engine::Ref<Engine::Component> menu;
    IMainMenu* menuEvents = nullptr;
};

}  // namespace Velmora
