/*
 * Runs one colour fade at a time over a list of shared materials. Fade stops the routine held in
 * fade_, activates the object and starts FadeRoutine, which hands its progress to SetColor once a
 * frame until the time is up. The routine reads fadeTime and both colours afresh each frame, so
 * SetFader also alters a fade already under way.
 */
#include "effects/MaterialFader.h"

#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace Velmora {

void MaterialFader::AddMaterials(const std::vector<Engine::Material*>& added) {
    for (Engine::Material* m : added) materials.emplace_back(m);
}

void MaterialFader::SetFader(float newTime, const Engine::Color& color0, const Engine::Color& color1) {
    fadeTime = newTime;
    colorFade0 = color0;
    colorFade1 = color1;
}

void MaterialFader::SetFader(float newTime, const Engine::Color& color0) {
    fadeTime = newTime;
    colorFade0 = color0;
}

int MaterialFader::ColorID() {
    if (colorID_ == -1) colorID_ = Engine::Shader::PropertyToID(COLOR);
    return colorID_;
}

void MaterialFader::ResetMaterials() {
    const int id = ColorID();
    for (const Engine::Ref<Engine::Material>& m : materials)
        if (Engine::Material* material = m.Get()) material->SetColor(id, colorFade0);
}

void MaterialFader::Fade(bool fadein) {
    Engine::GameObject* go = GetGameObject();
    if (!go) return;
    // Only a fade-out is dropped here; a fade-in goes on, since SetActive below switches the
    // object on.
    if (!go->ActiveInHierarchy() && !fadein) return;
    if (fade_.Valid()) StopRoutine(fade_);
    fade_ = {};
    go->SetActive(true);
    fade_ = StartRoutine(FadeRoutine(fadein));
}

void MaterialFader::SetColor(float t) {
    const int id = ColorID();
    const Engine::Color color = Engine::Color::Lerp(colorFade0, colorFade1, t);
    for (const Engine::Ref<Engine::Material>& m : materials)
        if (Engine::Material* material = m.Get()) material->SetColor(id, color);
}

Engine::Routine MaterialFader::FadeRoutine(bool fadein) {
    const double start = Engine::Time::RealtimeSinceStartup();
    float elapsed = 0.0f;
    // The loop tests the elapsed time just drawn, so the last pass lies beyond fadeTime: with 0.5
    // s and frames at 0.48 and 0.51, progress is 0.96, then 1.02, which the lerp clamps to the
    // exact end colour.
    do {
        elapsed = static_cast<float>(Engine::Time::RealtimeSinceStartup() - start);
        // A fade without length is over at once (0 / 0 would give no colour at all).
        const float progress = fadeTime > 0.0f ? elapsed / fadeTime : 1.0f;
        SetColor(fadein ? progress : 1.0f - progress);
        co_await Engine::NextFrame();
    } while (elapsed <= fadeTime);
    // Forgets the finished routine, so the next Fade has nothing to stop.
    fade_ = {};
    if (!fadein && turnOffAfterFadeOut) GetGameObject()->SetActive(false);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::MaterialFader);
VELMORA_METHOD(Velmora::MaterialFader, FadeIn);
VELMORA_METHOD(Velmora::MaterialFader, FadeOut);
VELMORA_METHOD(Velmora::MaterialFader, ResetMaterials);
