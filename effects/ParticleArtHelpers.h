// Small components the film's artists put on particle systems and props.
//
// respiracionParticulasGranSombra — shadow particles that breathe with a noise pattern. Every frame,
//   for each live particle i: while its remaining lifetime is above 99 % of its start lifetime it is
//   newborn and its start colour is remembered (coloresOriginales[i]); afterwards noise = Perlin(time
//   × vel + x / tam, time × vel + z / tam)^pow, c = clamp01(noise × mult + min), a = sin((1 −
//   remaining / start) × 3.14), v = int(c × clamp01(2a) × 255), and its start colour's red, green
//   and blue = remembered channel × v / 255 (integers; its alpha is kept).
// ajusteTamañoParticulas — newborn particles (remaining ≥ 99 % of start lifetime) get start size =
//   clamp(start size × (|position|² × mult + offset), 0, limite), every frame.
// RateOverSpeed — the emission rate follows a hand's speed: rateOverSpeedMinValue while the hand is
//   not tracked and takeConfidenceIntoAccount, else clamp((CurrentFrameSpeed − offsetMin) × mult,
//   0, max).
// HandProjection — the object stands at a transformed copy of a hand's position: smoothed =
//   lerp(smoothed, hand position, suavidad) each frame; p = TRS(translation, rotation, scale) ×
//   smoothed; the axes whose projectOn flag is set take p, the others keep their value.
// ParticleSystemForcePlay — plays its particle system whenever it is active in the hierarchy and
//   not playing.
// SelfDestruct — destroys its object at creation.
// TemporalScaleFix — after all updates, every listed transform's local scale = desiredScale.
// NormalVisualizer — authoring aid: when enabled it collects the world points and normals of every
//   surface below it (the emission surfaces that stand in for meshes in headless runs), removes
//   itself when it finds none, and forgets them when disabled. Nothing is drawn headless.
// LightingSettings, LightmappingAutomaticShadowCast — an empty configuration asset and an empty
//   component, kept so content naming them loads.
#pragma once

#include <vector>

#include "input/Hand.h"
#include "input/HandController.h"
#include "platform/assets/Asset.h"
#include "platform/math/Color32.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class respiracionParticulasGranSombra final : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> particleSystem;
    float tam = 1.0f;
    float vel = 1.0f;
    float pow = 1.0f;
    float mult = 1.0f;
    float min = 0.0f;
    Engine::Color32 colorete{255, 0, 0, 255};
    std::vector<Engine::Color32> coloresOriginales;  // per particle index, sized at creation

    void Breathe(float time);

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("particleSystem", particleSystem);
        v("tam", tam);
        v("vel", vel);
        v("pow", pow);
        v("mult", mult);
        v("min", min);
        v("colorete", colorete);
    }
};

class ajusteTamañoParticulas final : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> particleSystem;
    float mult = 0.0f;
    float offset = 1.0f;
    float limite = 1.0f;

    void Adjust();
    void Update() override { Adjust(); }

    template <class V>
    void Visit(V& v) {
        v("particleSystem", particleSystem);
        v("mult", mult);
        v("offset", offset);
        v("limite", limite);
    }
};

class RateOverSpeed final : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> particleSystem;
    Hand handType = Hand::Left;
    bool takeConfidenceIntoAccount = false;
    float rateOverSpeedMinValue = 0.0f;
    float mult = 1.0f;
    float offsetMin = 0.0f;
    float max = 1.0f;

    // The rate for the hand as it is now (also what Update gives the emission).
    float RateFor(const HandController& hand) const;

    void Start() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("particleSystem", particleSystem);
        v("handType", handType);
        v("takeConfidenceIntoAccount", takeConfidenceIntoAccount);
        v("rateOverSpeedMinValue", rateOverSpeedMinValue);
        v("mult", mult);
        v("offsetMin", offsetMin);
        v("max", max);
    }

private:
    Engine::Ref<HandController> hand_;
};

class HandProjection final : public Engine::Component {
public:
    Hand handType = Hand::Left;
    bool projectOnX = true;
    bool projectOnY = true;
    bool projectOnZ = true;
    Engine::Vector3 translation;
    Engine::Vector3 rotation;  // Euler degrees
    Engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    float suavidad = 1.0f;
    bool projectionEnabled = true;

    void EnableProjection() { projectionEnabled = true; }
    void DisableProjection() { projectionEnabled = false; }

    void Start() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
        v("projectOnX", projectOnX);
        v("projectOnY", projectOnY);
        v("projectOnZ", projectOnZ);
        v("translation", translation);
        v("rotation", rotation);
        v("scale", scale);
        v("suavidad", suavidad);
        v("projectionEnabled", projectionEnabled);
    }

private:
    Engine::Ref<HandController> hand_;
    Engine::Vector3 smoothed_;
};

class ParticleSystemForcePlay final : public Engine::Component {
public:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::ParticleSystem> system_;
};

class SelfDestruct final : public Engine::Component {
public:
    void Awake() override;
};

class TemporalScaleFix final : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Transform>> transformsToFixScale;
    Engine::Vector3 desiredScale{1.0f, 1.0f, 1.0f};

    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("transformsToFixScale", transformsToFixScale);
        v("desiredScale", desiredScale);
    }
};

class NormalVisualizer final : public Engine::Component {
public:
    Engine::Color32 gizmoColor{0, 255, 255, 255};
    float gizmoSize = 0.05f;
    std::vector<Engine::Vector3> vertices;  // world space
    std::vector<Engine::Vector3> normals;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Visit(V& v) {
        v("gizmoColor", gizmoColor);
        v("gizmoSize", gizmoSize);
    }
};

class LightingSettings final : public Engine::Asset {};

class LightmappingAutomaticShadowCast final : public Engine::Component {};

}  // namespace Velmora
