// What both renderer group clips do with one entry at normalised time t: the intensity value and
// the colour, each along the entry's own curve or the clip's global one, written into the entry's
// block, and the block applied to the renderer when something was written and the renderer still
// exists. An entry without a block (never set up) is skipped.
#pragma once

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/render/Renderer.h"
#include "tracks/ClipCurves.h"

namespace Velmora::Tracks::RendererGroup {

template <class Entry>
void InterpolateEntry(const Entry& entry, float t, const SharedCurve& globalIntensityCurve,
                      const SharedCurve& globalColorCurve) {
    Engine::MaterialPropertyBlock* block = entry.PropertyBlock();
    if (!block) return;
    bool written = false;
    if (entry.ModifyIntensity()) {
        const float k =
            entry.UseLocalIntensityCurve() ? entry.IntensityCurve().Evaluate(t) : Evaluate(globalIntensityCurve, t);
        block->SetFloat(entry.ColorIntensityId(), Engine::Mathf::Lerp(entry.StartIntensity(), entry.EndIntensity(), k));
        written = true;
    }
    if (entry.ModifyColor()) {
        const float k = entry.UseLocalColorCurve() ? entry.ColorCurve().Evaluate(t) : Evaluate(globalColorCurve, t);
        block->SetColor(entry.ColorNameId(), Engine::Color::Lerp(entry.StartColor(), entry.EndColor(), k));
        written = true;
    }
    if (written)
        if (Engine::Renderer* r = entry.Renderer()) r->SetPropertyBlock(*block);
}

}  // namespace Velmora::Tracks::RendererGroup
