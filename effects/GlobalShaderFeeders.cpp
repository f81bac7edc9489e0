/*
 * Pushes positions, directions and matrices from the scene to shaders, through global properties,
 * per-renderer property blocks or a shared material. Except for the whirl feeder, Awake turns
 * property names into ids and the later writes use those ids, so Awake has to run first. Some
 * feeders write once and disable themselves, others write on each Feed or Update. The light reveal
 * feeder also tests its targets against the cone it sends to the shader and journals each one the
 * first time it falls inside.
 */
#include "effects/GlobalShaderFeeders.h"

#include <cmath>

#include "core/MaterialPropertyBlockDictionary.h"
#include "input/HandController.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"

namespace Velmora {

using Engine::Shader;
using Engine::Vector3;
using Engine::Vector4;

// ---------------------------------------------------------------- transform position

void GlobalShaderTransformPositionFeeder::Awake() { id_ = Shader::PropertyToID(vectorName); }

void GlobalShaderTransformPositionFeeder::Feed() {
    const Engine::Transform* t = GetTransform();
    // One vector carries both values: xyz is the world position, w the world scale along x, which
    // stands for the whole scale.
    Shader::SetGlobalVector(id_, Vector4(t->Position(), t->LossyScale().x));
}

// ---------------------------------------------------------------- whirl

void GlobalShaderWhirlFeeder::Awake() {
    const Engine::Transform* t = GetTransform();
    const float s = t->LocalScale().x;
    // Radii follow the local x scale: radius (1, 3) at scale 2 is sent as (2, 6).
    Shader::SetGlobalVector(RANGE, Vector4(radius.x * s, radius.y * s, 0.0f, 0.0f));
    Shader::SetGlobalVector(ORIGIN, Vector4(t->Position(), 0.0f));
    Shader::SetGlobalFloat(POW, power);
    // Everything was written above, so moving or scaling the object later does not change these
    // globals.
    SetEnabled(false);
}

// ---------------------------------------------------------------- light reveal

void ShaderGlobalLightRevealFeeder::Awake() {
    originL_ = Shader::PropertyToID(ORIGIN_LEFT);
    originR_ = Shader::PropertyToID(ORIGIN_RIGHT);
    dirL_ = Shader::PropertyToID(VIEWDIR_LEFT);
    dirR_ = Shader::PropertyToID(VIEWDIR_RIGHT);
    angle_ = Shader::PropertyToID(LIGHT_REVEAL_ANGLE);
    range_ = Shader::PropertyToID(LIGHT_REVEAL_RANGE);
    light = GetComponent<Engine::Light>();
    // The light serves only as a source of spotAngle and range here; its own lighting is switched
    // off.
    if (Engine::Light* l = light.Get()) l->SetEnabled(false);
    // Runs parallel to revealTargets and is indexed with it, so targets must not be added after
    // this point.
    revealed_.assign(revealTargets.size(), false);
}

void ShaderGlobalLightRevealFeeder::NoteRevealed(const Vector3& origin, const Vector3& direction, float cosHalf,
                                                 float range) {
    for (size_t i = 0; i < revealTargets.size(); ++i) {
        const Engine::GameObject* target = revealTargets[i].Get();
        if (!target || revealed_[i]) continue;
        const Vector3 to = target->GetTransform()->Position() - origin;
        const float distance = to.Magnitude();
        // Compares cosines, which grow as the angle shrinks, so direction must have unit length.
        // With a 60 degree spot cosHalf is about 0.866: a target 20 degrees off axis (0.94)
        // passes, one 40 degrees off (0.77) does not.
        if (distance > range || Vector3::Dot(direction, to.Normalized()) < cosHalf) continue;
        revealed_[i] = true;
        Engine::Journal::Note(*this, "Flashlight", "Revealed", {{"object", std::string_view(target->GetName())}});
    }
}

void ShaderGlobalLightRevealFeeder::Feed() {
    const Vector3 forward(0.0f, 0.0f, 1.0f);
    const Engine::Light* l = light.Get();
    // spotAngle is the full cone in degrees, hence the conversion to radians and the half. Without
    // a light the range becomes 0, which turns noting off.
    const float cosHalf = l ? std::cos(l->spotAngle * 0.017453292f * 0.5f) : 1.0f;
    const float range = l ? l->range : 0.0f;
    const bool noting = !revealTargets.empty() && range > 0.0f;
    if (revealSource == RevealSource::Hands) {
        // A missing hand leaves its side's values as they were.
        for (const HandController* hand : {HandController::Left(), HandController::Right()}) {
            if (!hand) continue;
            const bool isLeft = hand == HandController::Left();
            const Vector3 origin = hand->HandPosition();
            const Vector3 direction = hand->HandPalmRotation() * forward;
            Shader::SetGlobalVector(isLeft ? originL_ : originR_, Vector4(origin, 0.0f));
            Shader::SetGlobalVector(isLeft ? dirL_ : dirR_, Vector4(direction, 0.0f));
            // The shader values above are written even for an untracked hand, but only a tracked
            // one can reveal a target.
            if (noting && hand->IsTracked()) NoteRevealed(origin, direction, cosHalf, range);
        }
    } else {
        const Engine::Transform* t = GetTransform();
        const Vector3 direction = t->Rotation() * forward;
        Shader::SetGlobalVector(originL_, Vector4(t->Position(), 0.0f));
        Shader::SetGlobalVector(dirL_, Vector4(direction, 0.0f));
        // A single source uses the left slot; the right one is zeroed so that it holds no earlier
        // values.
        Shader::SetGlobalVector(originR_, Vector4());
        Shader::SetGlobalVector(dirR_, Vector4());
        if (noting) NoteRevealed(t->Position(), direction, cosHalf, range);
    }
    // With no light, the angle and range globals keep what they held before.
    if (l) {
        Shader::SetGlobalFloat(angle_, cosHalf);
        Shader::SetGlobalFloat(range_, range);
    }
}

// ---------------------------------------------------------------- eye portal

void GlobalShaderEyePortal::Awake() {
    matrix_ = Shader::PropertyToID(EYE_OCLUSSION_MATRIX);
    fade_ = Shader::PropertyToID(EYE_OCLUSSION_FADE);
    intensity_ = Shader::PropertyToID(EYE_OCLUSSION_INTENSITY);
}

void GlobalShaderEyePortal::Feed() {
    // World to local, so a shader can bring world points into this object's own space.
    Shader::SetGlobalMatrix(matrix_, GetTransform()->WorldToLocalMatrix());
    Shader::SetGlobalFloat(fade_, fade);
    Shader::SetGlobalFloat(intensity_, intensity);
}

// Disables first, then zeroes the intensity, which Feed would otherwise write again.
void GlobalShaderEyePortal::StopFeeding() {
    SetEnabled(false);
    Reset();
}

// Matrix and fade keep their last values. On its own this lasts only until the next Feed.
void GlobalShaderEyePortal::Reset() { Shader::SetGlobalFloat(intensity_, 0.0f); }

// ---------------------------------------------------------------- matrix

void GlobalShaderMatrixFeeder::Awake() {
    id_ = Shader::PropertyToID(matrixName);
    FeedMatrix();
    // The matrix has already been written once, so without per-frame updates the renderers keep
    // the pose from Awake.
    if (!updateEveryFrame) SetEnabled(false);
}

void GlobalShaderMatrixFeeder::FeedMatrix() {
    const Engine::Transform* t = GetTransform();
    const Engine::Matrix4x4 m = inverseMatrix ? t->WorldToLocalMatrix() : t->LocalToWorldMatrix();
    for (const Engine::Ref<Engine::Renderer>& ref : renderers) {
        Engine::Renderer* renderer = ref.Get();
        if (!renderer) continue;
        // The block is shared by instance id with other effects such as Fader, so it is amended
        // and set again; a fresh block would drop their overrides.
        Engine::MaterialPropertyBlock& block = MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID());
        block.SetMatrix(id_, m);
        renderer->SetPropertyBlock(block);
    }
}

// ---------------------------------------------------------------- position on a material

void ShaderPositionFeeder::Awake() { id_ = Shader::PropertyToID(CENTER_POINT); }

void ShaderPositionFeeder::Update() {
    const Engine::Renderer* r = renderer.Get();
    const Engine::Transform* reference = positionRefenrece.Get();
    if (!r || !reference) return;
    // Writes to the shared material, so all renderers using it get this point, not just the
    // referenced one.
    if (Engine::Material* material = r->GetSharedMaterial())
        material->SetVector(id_, Vector4(reference->Position(), 0.0f));
}

}  // namespace Velmora

VELMORA_ENUM(Velmora::RevealSource, (Hands, Transform));
VELMORA_COMPONENT(Velmora::GlobalShaderTransformPositionFeeder);
VELMORA_COMPONENT(Velmora::GlobalShaderWhirlFeeder);
VELMORA_COMPONENT(Velmora::ShaderGlobalLightRevealFeeder);
VELMORA_COMPONENT(Velmora::GlobalShaderEyePortal);
VELMORA_COMPONENT(Velmora::GlobalShaderMatrixFeeder);
VELMORA_COMPONENT(Velmora::ShaderPositionFeeder);
// Methods are named literally here, so renaming one in the class means changing its line too.
VELMORA_METHOD(Velmora::GlobalShaderEyePortal, StopFeeding);
VELMORA_METHOD(Velmora::GlobalShaderEyePortal, Reset);
