/*
 * Applies clip settings to state shared by the whole run: quality settings, the headset and global
 * shader values. Each CreateBehaviour copies its asset's settings into a new behaviour, so later
 * frames read the behaviour and not the asset. Three behaviours override ProcessFrame directly;
 * the shader feeder goes through TimeBasedBehaviour and needs OnGraphStart to run before its first
 * write.
 */
#include "tracks/UnbindedTrack.h"

#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> PixelLightCountAsset::CreateBehaviour(const Engine::BehaviourContext&) const {
    auto behaviour = std::make_unique<PixelLightCountBehaviour>();
    behaviour->pixelLightCount = pixelLightCount;
    return behaviour;
}

void PixelLightCountBehaviour::ProcessFrame(const Engine::FrameInfo&, Engine::Object*) {
    // If nothing else changes the count, a clip evaluated on 10 frames writes at most once, on the
    // first, and warns on the others.
    if (Engine::QualitySettings::pixelLightCount != pixelLightCount)
        Engine::QualitySettings::pixelLightCount = pixelLightCount;
    else Engine::Log::Warning("Pixel light count is already set to {0}", Engine::QualitySettings::pixelLightCount);
}

std::unique_ptr<Engine::ClipBehaviour> PixelDensityAsset::CreateBehaviour(const Engine::BehaviourContext&) const {
    auto behaviour = std::make_unique<PixelDensityBehaviour>();
    behaviour->PixelDensity = pixelDensity;
    return behaviour;
}

void PixelDensityBehaviour::ProcessFrame(const Engine::FrameInfo&, Engine::Object*) {
    Engine::HeadsetRuntime& headset = Engine::HeadsetRuntime::Current();
    // The test uses the raw density and the call the clamped one: 0.8 settles once the headset
    // reports 0.8, but -0.5 is sent as 0, which still differs, so it is sent again next frame.
    if (headset.GetEyeTextureResolutionScale() != PixelDensity)
        headset.SetEyeTextureResolutionScale(Engine::Mathf::Clamp01(PixelDensity));
}

std::unique_ptr<Engine::ClipBehaviour> FixedFoveatedRenderingAsset::CreateBehaviour(
    const Engine::BehaviourContext&) const {
    auto behaviour = std::make_unique<FixedFoveatedRenderingBehaviour>();
    behaviour->Level = level;
    return behaviour;
}

void FixedFoveatedRenderingBehaviour::ProcessFrame(const Engine::FrameInfo&, Engine::Object*) {
    Engine::HeadsetRuntime& headset = Engine::HeadsetRuntime::Current();
    // Support is asked first, so the level is neither read nor set on a headset without it.
    if (headset.IsFixedFoveatedRenderingSupported() && headset.GetFixedFoveatedRenderingLevel() != Level)
        headset.SetFixedFoveatedRenderingLevel(Level);
}

std::unique_ptr<Engine::ClipBehaviour> ShaderGlobalFloatFeederAsset::CreateBehaviour(
    const Engine::BehaviourContext&) const {
    return std::make_unique<ShaderGlobalFloatFeederBehaviour>(templateBehaviour);
}

void ShaderGlobalFloatFeederBehaviour::OnGraphStart() {
    // -1 marks an id not looked up yet. Once it is found, later graph starts keep it, so a changed
    // variableName has no effect on this behaviour.
    if (variableID == -1) variableID = Engine::Shader::PropertyToID(variableName);
}

void ShaderGlobalFloatFeederBehaviour::Interpolate(float t) {
    if (variableID != -1) Engine::Shader::SetGlobalFloat(variableID, curve.Evaluate(t));
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::PixelLightCountAsset);
VELMORA_RECORD(Velmora::Tracks::PixelDensityAsset);
VELMORA_RECORD(Velmora::Tracks::FixedFoveatedRenderingAsset);
VELMORA_RECORD(Velmora::Tracks::ShaderGlobalFloatFeederAsset);
VELMORA_RECORD(Velmora::Tracks::UnbindedTrack);
