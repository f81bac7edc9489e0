// InteractiveSection: one section of a sectioned scene — a stretch of space between a left and a
// right border point, with its own colour and the renderers that belong to it. The sections
// manager (SectionsInteractivityManager) holds them in a list and drives them every frame.
//  - InitializePlane builds the section's gradient — leftColor at 0, the section's colour from
//    offset to 1 − offset, rightColor at 1 — and gathers its renderers: each container's own
//    renderer, then its descendants' (active ones, in hierarchy order), each renderer once, with
//    its shared override block (MaterialPropertyBlockDictionary).
//  - SetRenderersColorValue(alpha) fades them: at 0 exactly every renderer is switched off;
//    otherwise each is switched on and drawn with its base "_Color" with the colour's value (HSV)
//    multiplied by alpha and alpha 1. The base is what the block holds when another writer (a
//    renderer track) has put a colour there since this section's last write, else the base used
//    last time, so an untouched block is not darkened again every frame; before any colour is in
//    the block the base is the renderer's material colour (white without one).
//  - A section that was never initialised logs "TriggerablePlane was never initialized" at error
//    level whenever it is faded, and nothing else happens.
// The content names a section's objects by reference:
//   {"leftBorder": {"ref": "Scene/Sections/Meadow/Left"}, "rightBorder": {"ref": …},
//    "sectionColor": "#7FBF4D", "rendererContainersToTrigger": [{"ref": "Scene/Sections/Meadow/Grass"}]}
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/anim/Gradient.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

struct InteractiveSection {
    static constexpr const char* COLOR_NAME = "_Color";

    // ---- authored
    // Not read by the system.
    bool Enabled = true;
    Engine::Ref<Engine::Transform> leftBorder;
    Engine::Ref<Engine::Transform> rightBorder;
    Engine::Color sectionColor = Engine::Color::White();
    std::vector<Engine::Ref<Engine::Transform>> rendererContainersToTrigger;

    // ---- run time
    int colorPropertyId = -1;
    Engine::Gradient sectionGradient;
    std::vector<Engine::Ref<Engine::Renderer>> renderersToTrigger;
    // Position i: the shared block of renderer i; nothing until InitializePlane.
    std::optional<std::vector<Engine::MaterialPropertyBlock*>> renderersPropertyBlocks;
    // Metres from the head to the midpoint of the borders, updated every frame.
    float CurrentDistanceToCamera = 0.0f;

    Engine::Transform* LeftBorder() const { return leftBorder.Get(); }
    Engine::Transform* RightBorder() const { return rightBorder.Get(); }
    const Engine::Color& SectionColor() const { return sectionColor; }
    const Engine::Gradient& SectionGradient() const { return sectionGradient; }
    // Both border points exist.
    bool HasBorders() const { return leftBorder && rightBorder; }
    // The object holding both borders when they share one (how the journal names the section);
    // empty otherwise.
    std::string_view Name() const;

    void InitializePlane(const Engine::Color& leftColor, const Engine::Color& rightColor, float offsetPercentage);
    void SetRenderersColorValue(float alphaValue);
    void SetDistanceToCamera(const Engine::Vector3& cameraPosition);
    void EnableRenderers();
    void DisableRenderers();

    template <class V>
    void Visit(V& v) {
        v("Enabled", Enabled);
        v("leftBorder", leftBorder);
        v("rightBorder", rightBorder);
        v("sectionColor", sectionColor);
        v("rendererContainersToTrigger", rendererContainersToTrigger);
    }

private:
    void SetRenderersEnabled(bool enabled);

    // Per renderer: the colour the fade starts from and the colour it last wrote.
    struct FadeBase {
        Engine::Color base;
        Engine::Color written;
        bool hasWritten = false;
    };
    std::vector<FadeBase> fadeBases_;
};

}  // namespace Velmora
