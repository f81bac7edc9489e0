// ApplicationSettings: the application-wide part of the settings asset. Pipeline says how the
// episode is played (streamed in the build, already-open scenes in the authoring tool); Quality is
// the rendering quality. Neither authored value is consulted at run time: ApplicationManager
// decides both (the pipeline at build time, the quality by the headset).
#pragma once

#include <cstdint>

namespace Velmora {

struct ApplicationSettings {
    enum class Pipeline : int32_t {
        EditorPipeline = 0,
        BuildPipeline = 1,
    };
    enum class Quality : int32_t {
        Standard = 0,
        Low = 1,
    };

    Pipeline applicationPipeline = Pipeline::BuildPipeline;
    // Reading the settings from a file on the device is not available; asking for it is reported.
    bool readSettingsFromExternalFile = false;
    Quality quality = Quality::Standard;

    template <class V>
    void Visit(V& v) {
        v("applicationPipeline", applicationPipeline);
        v("readSettingsFromExternalFile", readSettingsFromExternalFile);
        v("quality", quality);
    }
};

// The enumerators' names; "Unknown" for a value that names none.
inline const char* ToString(ApplicationSettings::Pipeline pipeline) {
    switch (pipeline) {
        case ApplicationSettings::Pipeline::EditorPipeline:
            return "EditorPipeline";
        case ApplicationSettings::Pipeline::BuildPipeline:
            return "BuildPipeline";
    }
    return "Unknown";
}

inline const char* ToString(ApplicationSettings::Quality quality) {
    switch (quality) {
        case ApplicationSettings::Quality::Standard:
            return "Standard";
        case ApplicationSettings::Quality::Low:
            return "Low";
    }
    return "Unknown";
}

}  // namespace Velmora
