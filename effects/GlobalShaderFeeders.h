// Feeders that publish scene facts to the shaders: most as global shader values every material
// reads, a few per renderer (through the shared override store) or on one shared material. Each
// writes while it is enabled; global values persist after their feeder is gone (only the eye
// portal feeder resets its intensity), so a scene that relies on a value carries its feeder.
//
// GlobalShaderTransformPositionFeeder — every frame: vectorName = (world position, x of the world
//   scale).
// GlobalShaderWhirlFeeder — once at creation: "_WhirlRange" = (radius.x × s, radius.y × s, 0, 0),
//   s = x of the local scale; "_WhirlOrigin" = (world position, 0); "_WhirlPow" = power; then it
//   disables itself (the values describe the whirl as placed then, not later moves).
// ShaderGlobalLightRevealFeeder — the light on its object only holds the cone (it is switched off
//   at creation). Every frame: origins and directions of the two reveal sources (the hands' palms,
//   or this transform on the left and zero vectors on the right), "_LightRevealAngle" =
//   cos(half the spot angle) and "_LightRevealRange" = the light's range, read each frame so an
//   animated light animates the reveal. The objects of revealTargets (the hidden things the
//   content names) are noted once each, "Flashlight" "Revealed", the first frame one stands inside
//   a cone (within its range, and within its half angle of its direction).
// GlobalShaderEyePortal — every frame while enabled: "_EyePortalMatrix" = world-to-local of its
//   object, "_EyeOcclusionFade" = fade, "_EyeOcclusionIntensity" = intensity. The intensity reads
//   0 on its first frame, and again after StopFeeding, disabling or destruction.
// GlobalShaderMatrixFeeder — per renderer of the list (missing ones skipped): matrixName in the
//   renderer's shared override block = local-to-world (world-to-local when inverseMatrix). Feeds
//   at creation; keeps feeding every frame only when updateEveryFrame, else disables itself.
// ShaderPositionFeeder — every frame, with both set: "_CenterPoint" = (world position of
//   positionRefenrece, 0) on the renderer's shared material (every renderer sharing it sees it).
#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class GlobalShaderTransformPositionFeeder final : public Engine::Component {
public:
    std::string vectorName;

    void Awake() override;
    void Update() override { Feed(); }
    void Feed();

    template <class V>
    void Visit(V& v) {
        v("vectorName", vectorName);
    }

private:
    int id_ = -1;
};

class GlobalShaderWhirlFeeder final : public Engine::Component {
public:
    static constexpr const char* ORIGIN = "_WhirlOrigin";
    static constexpr const char* RANGE = "_WhirlRange";
    static constexpr const char* POW = "_WhirlPow";

    Engine::Vector2 radius{0.8f, 1.0f};
    float power = 1.0f;

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("radius", radius);
        v("power", power);
    }
};

enum class RevealSource { Hands = 0, Transform = 1 };

class ShaderGlobalLightRevealFeeder final : public Engine::Component {
public:
    static constexpr const char* ORIGIN_LEFT = "_LightRevealPosL";
    static constexpr const char* ORIGIN_RIGHT = "_LightRevealPosR";
    static constexpr const char* VIEWDIR_LEFT = "_LightRevealViewDirL";
    static constexpr const char* VIEWDIR_RIGHT = "_LightRevealViewDirR";
    static constexpr const char* LIGHT_REVEAL_ANGLE = "_LightRevealAngle";
    static constexpr const char* LIGHT_REVEAL_RANGE = "_LightRevealRange";

    RevealSource revealSource = RevealSource::Hands;
    std::vector<Engine::Ref<Engine::GameObject>> revealTargets;
    Engine::Ref<Engine::Light> light;

    void Awake() override;
    void Update() override { Feed(); }
    void Feed();

    template <class V>
    void Visit(V& v) {
        v("revealSource", revealSource);
        v("revealTargets", revealTargets);
    }

private:
    void NoteRevealed(const Engine::Vector3& origin, const Engine::Vector3& direction, float cosHalf, float range);
    std::vector<bool> revealed_;
    int originL_ = -1, originR_ = -1, dirL_ = -1, dirR_ = -1, angle_ = -1, range_ = -1;
};

class GlobalShaderEyePortal final : public Engine::Component {
public:
    static constexpr const char* EYE_OCLUSSION_MATRIX = "_EyePortalMatrix";
    static constexpr const char* EYE_OCLUSSION_FADE = "_EyeOcclusionFade";
    static constexpr const char* EYE_OCLUSSION_INTENSITY = "_EyeOcclusionIntensity";

    float fade = 0.15f;
    float intensity = 1.0f;

    void StopFeeding();
    void Reset();
    void Feed();

    void Awake() override;
    void Start() override { Reset(); }
    void Update() override { Feed(); }
    void OnDisable() override { Reset(); }
    void OnDestroy() override { Reset(); }

    template <class V>
    void Visit(V& v) {
        v("fade", fade);
        v("intensity", intensity);
    }

private:
    int matrix_ = -1, fade_ = -1, intensity_ = -1;
};

class GlobalShaderMatrixFeeder final : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Renderer>> renderers;
    std::string matrixName = "_Matrix";
    bool inverseMatrix = false;
    bool updateEveryFrame = false;

    void FeedMatrix();

    void Awake() override;
    void Update() override { FeedMatrix(); }

    template <class V>
    void Visit(V& v) {
        v("renderers", renderers);
        v("matrixName", matrixName);
        v("inverseMatrix", inverseMatrix);
        v("updateEveryFrame", updateEveryFrame);
    }

private:
    int id_ = -1;
};

class ShaderPositionFeeder final : public Engine::Component {
public:
    static constexpr const char* CENTER_POINT = "_CenterPoint";

    Engine::Ref<Engine::Renderer> renderer;
    Engine::Ref<Engine::Transform> positionRefenrece;

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("renderer", renderer);
        v("positionRefenrece", positionRefenrece);
    }

private:
    int id_ = -1;
};

}  // namespace Velmora
