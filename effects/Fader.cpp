/*
 * Darkens renderers through their shared property blocks, leaving the materials untouched.
 * Initialize must come first, since it gathers the renderers and start colours that Decolorize
 * blends from; FadeOut then calls Decolorize once per frame.
 */
#include "effects/Fader.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/time/Time.h"

namespace Velmora {

void Fader::Initialize(float duration, std::string_view colorName) {
    fadeDuration = duration;
    colorPropertyID = Engine::Shader::PropertyToID(colorName);
    // Cleared first, so a repeated call does not list a renderer twice.
    renderersSetUp.clear();
    if (!owner) return;
    for (Engine::Renderer* renderer : owner->GetComponentsInChildren<Engine::Renderer>()) {
        RendererFadeValues values;
        // Kept as a pointer across frames, so the dictionary's entry must outlive this list.
        values.propertyBlock = &MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID());
        if (Engine::Material* material = renderer->GetSharedMaterial())
            values.initialColor = material->GetColor(colorPropertyID);
        renderersSetUp.emplace_back(renderer, values);
    }
}

void Fader::StartFadeOut() {
    if (isFading || fadeDuration <= 0.0f || !owner) return;
    owner->StartRoutine(FadeOut());
}

void Fader::Decolorize(float t) {
    for (auto& [renderer, values] : renderersSetUp) {
        values.propertyBlock->SetColor(colorPropertyID,
                                       Engine::Color::Lerp(values.initialColor, Engine::Color::Black(), t));
        if (Engine::Renderer* r = renderer.Get()) r->SetPropertyBlock(*values.propertyBlock);
    }
}

Engine::Routine Fader::FadeOut() {
    isFading = true;
    float timer = 0.0f;
    while (timer < fadeDuration) {
        timer += Engine::Time::DeltaTime();
        // Time is added before the write: with duration 1 and steps of 0.25 the frames get 0.25,
        // 0.5, 0.75 and 1.
        Decolorize(timer / fadeDuration);
        co_await Engine::NextFrame();
    }
    Decolorize(1.0f);
    // Reset before the event, so a handler may start another fade.
    isFading = false;
    OnFadeOut.Raise();
}

}  // namespace Velmora
