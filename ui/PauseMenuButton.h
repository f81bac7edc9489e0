// PauseMenuButton: one entry of the pause menu's row (or of the main menu's scene selector). The
// menu copies its template once per entry and calls Initialize: the button's own image shows the
// entry's logo, its object is named "Button_" + the entry's name, its time stamp shows the entry's
// time text (none for the menu entry) and its highlight is off. ButtonDown (bound to the button's
// press) hands the entry to the menu that built it.
// InterpolateTimeStampAlpha fades the time stamp with the button's distance from the middle of
// what the row shows: with m = buttonsInView − 1, diff = |index − m / 2 − scrollIndex + 0.5| and
// the stamp's opacity is 1 at diff 0 and 0 at diff m or more.
#pragma once

#include "core/JumpToSceneData.h"
#include "platform/panels/Image.h"
#include "platform/panels/Text.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class PauseMenu;

class PauseMenuButton final : public Engine::Component {
public:
    // ---- authored
    Engine::Ref<Engine::Image> highlight;
    Engine::Ref<Engine::Text> timeStamp;

    const JumpToSceneData* SceneData() const { return sceneData.Get(); }
    PauseMenu* Owner() const { return owner.Get(); }
    float Index() const { return index; }
    // The last fade value and distance InterpolateTimeStampAlpha computed.
    float T() const { return t; }
    float Diff() const { return diff; }
    bool IsHighlighted() const;

    void Initialize(JumpToSceneData* data, float buttonIndex, PauseMenu* menu);
    void SetHighlight(bool state);
    void InterpolateTimeStampAlpha(float scrollIndex, float buttonsInView);
    void ButtonDown();

    template <class V>
    void Visit(V& v) {
        v("highlight", highlight);
        v("timeStamp", timeStamp);
    }

private:
    Engine::Ref<JumpToSceneData> sceneData;
    Engine::Ref<PauseMenu> owner;
    float index = 0.0f;
    float t = 0.0f;
    float diff = 0.0f;
};

}  // namespace Velmora
