// MaterialFader: fades a list of shared materials between two colours in real seconds, so it goes
// on while the story is paused (the pause menu fades its panels with it), and can switch its object
// off at the end of a fade-out.
//  - FadeIn / FadeOut restart from the beginning of the requested fade whatever colour the
//    materials have: the object is activated, then every frame until fadeTime real seconds have
//    passed each material that still exists gets "_Color" = lerp(colorFade0, colorFade1, t), t
//    going 0 -> 1 (in) or 1 -> 0 (out), clamped; a fade time of 0 or less sets the end colour at once.
//  - FadeOut on an object that is not active in the hierarchy does nothing.
//  - At the end of a fade-out, turnOffAfterFadeOut deactivates the object.
// The materials are shared assets: every renderer drawing with one of them fades with it.
//   {"type": "MaterialFader", "fadeTime": 0.5, "materials": [{"asset": "assets/Content/Menu/Panel"}]}
// Authored methods: FadeIn, FadeOut, ResetMaterials.
#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class MaterialFader final : public Engine::Component {
public:
    static constexpr const char* COLOR = "_Color";

    float fadeTime = 0.5f;
    bool turnOffAfterFadeOut = true;
    Engine::Color colorFade0{1.0f, 1.0f, 1.0f, 0.0f};
    Engine::Color colorFade1{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Engine::Ref<Engine::Material>> materials;

    void AddMaterials(const std::vector<Engine::Material*>& added);
    void SetFader(float newTime, const Engine::Color& color0, const Engine::Color& color1);
    void SetFader(float newTime, const Engine::Color& color0);
    // Every material's "_Color" = colorFade0.
    void ResetMaterials();
    void FadeIn() { Fade(true); }
    void FadeOut() { Fade(false); }
    void Fade(bool fadein);

    template <class V>
    void Visit(V& v) {
        v("fadeTime", fadeTime);
        v("turnOffAfterFadeOut", turnOffAfterFadeOut);
        v("colorFade0", colorFade0);
        v("colorFade1", colorFade1);
        v("materials", materials);
    }

private:
    Engine::Routine FadeRoutine(bool fadein);
    void SetColor(float t);
    int ColorID();  // of COLOR, resolved once

    Engine::RoutineHandle fade_;
    int colorID_ = -1;
};

}  // namespace Velmora
