/*
 * Finds the particle system on the renderer's own object and merges one box per live particle into
 * a single world-space box.
 */
#include "platform/particles/ParticleSystemRenderer.h"

#include "platform/particles/ParticleSystem.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

ParticleSystem* ParticleSystemRenderer::System() const {
    return GetGameObject() ? GetGameObject()->GetComponent<ParticleSystem>() : nullptr;
}

Bounds ParticleSystemRenderer::GetBounds() const {
    const Transform* t = GetTransform();
    const ParticleSystem* ps = System();
    if (!ps || ps->ParticleCount() == 0) return Bounds(t ? t->Position() : Vector3(), Vector3());
    // Particles of a World system already hold world positions, so only Local ones go through the
    // matrix.
    const bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local && t;
    const Matrix4x4 toWorld = local ? t->LocalToWorldMatrix() : Matrix4x4::Identity();
    bool first = true;
    Bounds b;
    for (const Particle& p : ps->LiveParticles()) {
        const Vector3 at = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        const float half = ps->GetCurrentSize(p) * 0.5f;
        // Bounds takes a full size, not a half extent: a current size of 3 gives a box 3 wide.
        const Bounds particle(at, Vector3(2 * half, 2 * half, 2 * half));
        // Replaces the default box, so that whatever it covers never becomes part of the result.
        if (first) b = particle;
        else b.Encapsulate(particle);
        first = false;
    }
    return b;
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::ParticleSystemRenderer);
