// PlasmaRay: one wavy ray of light from a particle string to a target point, on a line renderer.
// PlasmaRayManager calls Draw every frame with the string's particles ranked: the ray starts at the
// particle nearest the target, or idOffset places from it in the age order, and is drawn only
// while that particle is nearer than distThreshold millimetres. Its points (three or more, six per
// 10 cm) run from between that particle and the next older one (by the string's emission phase) to
// the target, bowed by three sines that travel with game time; it brightens as it shortens.
//
// Journal: "PlasmaRay" "Fired" each time the ray appears after being hidden (its distance in
// millimetres).
#pragma once

#include "platform/math/Color32.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class PlasmaRayManager;

class PlasmaRay final : public Engine::Component {
public:
    // ---- authored
    Engine::Ref<Engine::LineRenderer> lineRenderer;
    float desviacion = 1.0f;
    float colorOffset = 0.0f;
    float colorMult = 1.0f;
    float sineSize = 10.0f;
    float sineVel = 5.0f;
    float distThreshold = 300.0f;
    int idOffset = 0;
    Engine::Color32 color{255, 255, 255, 255};

    Engine::ParticleSystem* StringParticleSystem() const { return stringParticleSystem.Get(); }
    Engine::Transform* Destiny() const { return destiny.Get(); }
    bool IsShown() const { return shown; }

    void SetPlasmaRay(Engine::ParticleSystem* particleSystem, Engine::Transform* target);
    void Draw(const PlasmaRayManager& manager);

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("lineRenderer", lineRenderer);
        v("desviacion", desviacion);
        v("colorOffset", colorOffset);
        v("colorMult", colorMult);
        v("sineSize", sineSize);
        v("sineVel", sineVel);
        v("distThreshold", distThreshold);
        v("idOffset", idOffset);
        v("color", color);
    }

private:
    void Show(bool state, int distance);

    Engine::Ref<Engine::ParticleSystem> stringParticleSystem;
    Engine::Ref<Engine::Transform> destiny;
    bool shown = false;
};

}  // namespace Velmora
