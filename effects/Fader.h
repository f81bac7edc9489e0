// Fader: fades everything a component draws to black, then tells its owner. A plain object that
// the owning component keeps and whose routine the owner hosts.
//  - Initialize(fadeDuration, colorName) records, for every renderer below the owner that is
//    active in the hierarchy, its shared override block (MaterialPropertyBlockDictionary) and the
//    colour its shared material holds for colorName.
//  - StartFadeOut starts one fade-out over fadeDuration seconds of game time, unless one is running
//    or the duration is not positive (then nothing fades and OnFadeOut is never raised). Each frame
//    every recorded renderer gets lerp(initial colour, black, elapsed / fadeDuration) through its
//    block; at the end every one gets black and OnFadeOut is raised.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "platform/math/Color.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

struct RendererFadeValues {
    Engine::MaterialPropertyBlock* propertyBlock = nullptr;  // the renderer's block in the shared store
    Engine::Color initialColor;
};

class Fader {
public:
    explicit Fader(Engine::Component* owner) : owner(owner) {}
    Fader(const Fader&) = delete;
    Fader& operator=(const Fader&) = delete;

    Engine::Event<> OnFadeOut;

    void Initialize(float fadeDuration, std::string_view colorName);
    void StartFadeOut();
    // Every recorded renderer gets lerp(initial colour, black, t), t clamped to 0..1.
    void Decolorize(float t);

    bool IsFading() const { return isFading; }
    float FadeDuration() const { return fadeDuration; }
    const std::vector<std::pair<Engine::Ref<Engine::Renderer>, RendererFadeValues>>& RenderersSetUp() const {
        return renderersSetUp;
    }

private:
    Engine::Routine FadeOut();

    Engine::Component* owner;
    float fadeDuration = 0.0f;
    int colorPropertyID = -1;
    // In the order the renderers were found below the owner.
    std::vector<std::pair<Engine::Ref<Engine::Renderer>, RendererFadeValues>> renderersSetUp;
    bool isFading = false;
};

}  // namespace Velmora
