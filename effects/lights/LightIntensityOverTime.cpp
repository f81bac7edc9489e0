/*
 * Drives one light's intensity: Update pulses it each frame until FadeOut hands it to a routine
 * that takes it to zero. The fading flag is the hand-over, as Update stops writing once it is set
 * and nothing here clears it. Start ties FadeOut to the main menu's event, and OnDestroy undoes
 * that.
 */
#include "effects/lights/LightIntensityOverTime.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Velmora {

void LightIntensityOverTime::Awake() {
    if (!light) light = GetComponent<Engine::Light>();
}

void LightIntensityOverTime::Start() {
    if (IMainMenu* current = IMainMenu::Current()) {
        menu = &current->MenuComponent();
        menuEvents = current;
        current->MenuResumed().Subscribe(this, &LightIntensityOverTime::FadeOut);
    }
}

void LightIntensityOverTime::OnDestroy() {
    // menuEvents is a plain pointer, so it is followed only while the menu reference still
    // resolves.
    if (menu.Get() && menuEvents) menuEvents->MenuResumed().Unsubscribe(this, &LightIntensityOverTime::FadeOut);
    menu = nullptr;
    menuEvents = nullptr;
}

void LightIntensityOverTime::Update() {
    Engine::Light* l = light.Get();
    if (fading || !l) return;
    const Engine::Clock& clock = GetGameObject()->GetWorld()->GetClock();
    if (!useCurve) {
        l->intensity = amplitude * std::sin(static_cast<float>(clock.GameTime()) * frequency) + offset;
        return;
    }
    // Uses the t worked out on the previous frame; the timer moves afterwards.
    l->intensity = Engine::Mathf::Lerp(minIntensity, maxIntensity, t);
    const float dt = clock.DeltaTime();
    if (goingUp) {
        timer += dt;
        if (timer >= loopDuration) goingUp = false;
    } else {
        timer -= dt;
        if (timer < 0.0f) goingUp = true;
    }
    // With loopDuration 3 and timer 1.5, t is 0.5. A zero duration cannot be divided by, so t is
    // then held at 1.
    t = loopDuration > 0.0f ? timer / loopDuration : 1.0f;
}

void LightIntensityOverTime::FadeOut() {
    if (fading) return;
    // Set before the routine starts, so a second call cannot start a rival fade.
    fading = true;
    if (light) StartRoutine(Fade());
}

Engine::Routine LightIntensityOverTime::Fade() {
    const Engine::Clock& clock = GetGameObject()->GetWorld()->GetClock();
    const double start = clock.RealtimeSinceStartup();
    const float initial = light ? light->intensity : 0.0f;
    float elapsed = 0.0f;
    while (elapsed <= fadeDuration) {
        elapsed = static_cast<float>(clock.RealtimeSinceStartup() - start);
        // elapsed may overshoot on the last pass: 1.91 of 1.9 seconds puts k just below 0, and the
        // write after the loop settles the light at exactly 0.
        const float k = fadeDuration > 0.0f ? 1.0f - elapsed / fadeDuration : 0.0f;
        if (Engine::Light* l = light.Get()) l->intensity = Engine::Mathf::Lerp(0.0f, initial, k);
        co_await Engine::NextFrame();
    }
    if (Engine::Light* l = light.Get()) l->intensity = 0.0f;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::LightIntensityOverTime);
VELMORA_METHOD(Velmora::LightIntensityOverTime, FadeOut);
