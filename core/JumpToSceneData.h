// JumpToSceneData: one entry of the scene-selection lists (a configuration asset): the scene to
// jump to and how far into it, or the return to the main menu, with the logo and time text its
// button shows.
#pragma once

#include <string>

#include "core/SceneNames.h"
#include "platform/assets/Asset.h"
#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class JumpToSceneData : public Engine::Asset {
public:
    bool isMenu = false;
    Engine::Ref<Engine::Texture> sceneLogo;
    SceneNames sceneName = SceneNames::Story_010_TownSchool;
    float timeOffSet = 0.f;  // seconds from the scene's start
    std::string timestamp;   // time text shown on the entry's button (not for the menu entry)

    bool IsMenu() const { return isMenu; }
    Engine::Texture* SceneLogo() const { return sceneLogo.Get(); }
    SceneNames SceneName() const { return sceneName; }
    float TimeOffSet() const { return timeOffSet; }
    const std::string& Timestamp() const { return timestamp; }

    template <class V>
    void Visit(V& v) {
        v("isMenu", isMenu);
        v("sceneLogo", sceneLogo);
        v("sceneName", sceneName);
        v("timeOffSet", timeOffSet);
        v("timestamp", timestamp);
    }
};

}  // namespace Velmora
