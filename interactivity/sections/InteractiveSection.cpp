/*
 * Fades a section by rewriting one colour in its renderers' shared override blocks.
 * InitializePlane has to run first: it fills three parallel lists (renderers, blocks, fade bases)
 * that the fade walks by one index. Each fade darkens a remembered base and remembers the result,
 * which is how the next one tells its own colour from another writer's.
 */
#include "interactivity/sections/InteractiveSection.h"

#include <algorithm>

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

std::string_view InteractiveSection::Name() const {
    const Engine::Transform* left = leftBorder.Get();
    const Engine::Transform* right = rightBorder.Get();
    // Two borders without a parent also give an empty name, since there is no common object to
    // take it from.
    if (!left || !right || !left->Parent() || left->Parent() != right->Parent()) return {};
    return left->Parent()->GetGameObject()->GetName();
}

void InteractiveSection::InitializePlane(const Engine::Color& leftColor, const Engine::Color& rightColor,
                                         float offsetPercentage) {
    colorPropertyId = Engine::Shader::PropertyToID(COLOR_NAME);
    // An empty list already counts as initialised, so a section without renderers fades without
    // the error. Emptying all three lists together keeps their indices matched when this runs
    // again.
    renderersPropertyBlocks.emplace();
    renderersToTrigger.clear();
    fadeBases_.clear();

    // An offset of 0.2 puts the keys at 0, 0.2, 0.8 and 1, leaving the middle 60 percent in the
    // plain section colour. The offset must stay at or below 0.5 to keep the keys in order.
    sectionGradient.SetKeys({{leftColor, 0.0f},
                             {sectionColor, offsetPercentage},
                             {sectionColor, 1.0f - offsetPercentage},
                             {rightColor, 1.0f}},
                            Engine::Gradient().alphaKeys());

    for (const Engine::Ref<Engine::Transform>& container : rendererContainersToTrigger) {
        const Engine::Transform* root = container.Get();
        if (!root) continue;
        // The container's own renderer comes first: the search starts at the container.
        for (Engine::Renderer* renderer : root->GetGameObject()->GetComponentsInChildren<Engine::Renderer>()) {
            // Containers may be nested or repeated. A renderer listed twice would be darkened
            // twice, because the second entry would take the first one's result for a new base.
            const bool listed = std::any_of(renderersToTrigger.begin(), renderersToTrigger.end(),
                                            [renderer](const auto& r) { return r.Get() == renderer; });
            if (listed) continue;
            Engine::MaterialPropertyBlock& block = MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID());
            FadeBase fade;
            if (block.HasColor(colorPropertyId)) fade.base = block.GetColor(colorPropertyId);
            else if (const Engine::Material* m = renderer->GetSharedMaterial(); m && m->HasProperty(colorPropertyId))
                fade.base = m->GetColor(colorPropertyId);
            else fade.base = Engine::Color::White();
            renderersToTrigger.emplace_back(renderer);
            renderersPropertyBlocks->push_back(&block);
            fadeBases_.push_back(fade);
        }
    }
}

void InteractiveSection::SetRenderersColorValue(float alphaValue) {
    if (!renderersPropertyBlocks) {
        Engine::Log::Error("TriggerablePlane was never initialized");
        return;
    }
    // Blocks and fade bases stay as they are here, so a later fade above 0 carries on from the
    // same base.
    if (alphaValue == 0.0f) {
        SetRenderersEnabled(false);
        return;
    }
    for (size_t i = 0; i < renderersToTrigger.size(); ++i) {
        Engine::Renderer* renderer = renderersToTrigger[i].Get();
        if (!renderer) continue;
        if (!renderer->IsEnabled()) renderer->SetEnabled(true);
        Engine::MaterialPropertyBlock& block = *(*renderersPropertyBlocks)[i];
        FadeBase& fade = fadeBases_[i];
        // A colour that is not the one written last came from another writer: it is the new base.
        if (block.HasColor(colorPropertyId)) {
            const Engine::Color current = block.GetColor(colorPropertyId);
            // With a base value of 0.8, alpha 0.5 writes 0.4; the next frame finds that same 0.4
            // and keeps 0.8 as the base. If a track has written 1.0 in between, the base becomes
            // 1.0.
            if (!fade.hasWritten || !(current == fade.written)) fade.base = current;
        }
        float h = 0.0f, s = 0.0f, v = 0.0f;
        Engine::Color::RGBToHSV(fade.base, h, s, v);
        fade.written = Engine::Color::HSVToRGB(h, s, v * alphaValue);
        fade.hasWritten = true;
        block.SetColor(colorPropertyId, fade.written);
        renderer->SetPropertyBlock(block);
    }
}

void InteractiveSection::SetDistanceToCamera(const Engine::Vector3& cameraPosition) {
    // A section lacking a border keeps its previous distance.
    if (!HasBorders()) return;
    const Engine::Vector3 middle = (leftBorder->Position() + rightBorder->Position()) * 0.5f;
    CurrentDistanceToCamera = Engine::Vector3::Distance(cameraPosition, middle);
}

void InteractiveSection::EnableRenderers() { SetRenderersEnabled(true); }
void InteractiveSection::DisableRenderers() { SetRenderersEnabled(false); }

void InteractiveSection::SetRenderersEnabled(bool enabled) {
    for (const Engine::Ref<Engine::Renderer>& entry : renderersToTrigger)
        if (Engine::Renderer* renderer = entry.Get(); renderer && renderer->IsEnabled() != enabled)
            renderer->SetEnabled(enabled);
}

}  // namespace Velmora

VELMORA_RECORD(Velmora::InteractiveSection);
