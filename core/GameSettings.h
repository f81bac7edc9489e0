// GameSettings: the authored settings of the episode, held by the settings asset and shared by
// reference (ApplicationManager::Settings() is that very object), so that the two values other
// parts write while the application runs (startScene, startOffset) are seen by every reader.
#pragma once

#include "core/AudioLanguage.h"
#include "core/SceneNames.h"
#include "core/SubtitleLanguage.h"
#include "platform/headset/FoveationLevel.h"

namespace Velmora {

struct GameSettings {
    // The scene the episode starts at; the menu's selection and the catalogue overwrite it.
    SceneNames startScene = SceneNames::Story_010_TownSchool;
    AudioLanguage audioLanguage = AudioLanguage::English;
    SubtitleLanguage subtitleLanguage = SubtitleLanguage::None;
    // Go to the main menu after initialisation; otherwise straight into the episode.
    bool startInMenu = true;
    // Lower the quality on the first-generation Quest at start-up.
    bool qualityBasedOnHeadsetCheck = true;
    Engine::FoveationLevel foveatedRenderingLevel = Engine::FoveationLevel::High;
    Engine::FoveationLevel foveatedRenderingLevelLow = Engine::FoveationLevel::HighTop;  // first-generation Quest
    float pixelDensity = 0.8f;
    float pixelDensityLow = 0.6f;  // first-generation Quest
    bool showBuildDate = false;
    bool showFPSCanvasOnScreen = true;
    bool showFPSCanvasInVR = false;
    // Seconds into the start scene at which the master timeline starts; set at run time only.
    double startOffset = 0.0;

    template <class V>
    void Visit(V& v) {
        v("startScene", startScene);
        v("audioLanguage", audioLanguage);
        v("subtitleLanguage", subtitleLanguage);
        v("startInMenu", startInMenu);
        v("qualityBasedOnHeadsetCheck", qualityBasedOnHeadsetCheck);
        v("foveatedRenderingLevel", foveatedRenderingLevel);
        v("foveatedRenderingLevelLow", foveatedRenderingLevelLow);
        v("pixelDensity", pixelDensity);
        v("pixelDensityLow", pixelDensityLow);
        v("showBuildDate", showBuildDate);
        v("showFPSCanvasOnScreen", showFPSCanvasOnScreen);
        v("showFPSCanvasInVR", showFPSCanvasInVR);
    }
};

}  // namespace Velmora
