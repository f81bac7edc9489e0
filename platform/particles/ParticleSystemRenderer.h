// ParticleSystemRenderer: what draws the particle system on the same object. Materials, property
// override blocks and the effective-value queries are the Renderer's (a constellation's glow is a
// "_ColorIntensity" on its block). Its bounds are the world-space box around the live particles,
// each grown by half its current size; with no live particles (or no system) the transform's
// position.
#pragma once

#include "platform/render/Renderer.h"

namespace Engine {

class ParticleSystem;

class ParticleSystemRenderer final : public Renderer {
public:
    ParticleSystem* System() const;
    Bounds GetBounds() const override;
};

}  // namespace Engine
