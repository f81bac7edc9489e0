// JumpToSceneData: one entry of the scene-selection lists (a configuration asset): the scene to
// jump to and how far into it, or the return to the main menu.
#pragma once

#include <string>

#include "content/SceneNames.h"

namespace Velmora {

class JumpToSceneData {
public:
    bool isMenu = false;
    SceneNames sceneName = SceneNames::Story_010_TownSchool;
    float timeOffSet = 0.f;  // seconds from the scene's start
    std::string timestamp;   // time text shown on the entry's button

    bool IsMenu() const { return isMenu; }
    SceneNames SceneName() const { return sceneName; }
    float TimeOffSet() const { return timeOffSet; }
    const std::string& Timestamp() const { return timestamp; }

    template <class V>
    void Visit(V& v) {
        v("isMenu", isMenu);
        v("sceneName", sceneName);
        v("timeOffSet", timeOffSet);
        v("timestamp", timestamp);
    }
};

}  // namespace Velmora
