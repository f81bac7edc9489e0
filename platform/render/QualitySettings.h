// QualitySettings: rendering quality that the story changes scene by scene — how many lights are
// drawn per pixel. A plain value for the run; Reset puts back the default. (The eye-texture
// resolution scale belongs to the headset: HeadsetRuntime::SetEyeTextureResolutionScale.)
#pragma once

namespace Engine {

class QualitySettings {
public:
    static constexpr int DEFAULT_PIXEL_LIGHT_COUNT = 1;

    QualitySettings() = delete;

    static inline int pixelLightCount = DEFAULT_PIXEL_LIGHT_COUNT;

    static void Reset() { pixelLightCount = DEFAULT_PIXEL_LIGHT_COUNT; }
};

}  // namespace Engine
