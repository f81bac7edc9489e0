// CustomGUIButtonPanel: a radio group of CustomGUIButtons. At creation it listens to every panel
// button's OnTurnOn; a button turning on turns the current one off first (its OnTurnOff fires)
// and then becomes the current one.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "ui/CustomGUIButton.h"

namespace Velmora {

class CustomGUIButtonPanel final : public Engine::Component {
public:
    std::vector<Engine::Ref<CustomGUIButton>> panelButtons;

    CustomGUIButton* CurrentActiveButton() const { return currentActiveButton.Get(); }

    void Awake() override;
    void OnDestroy() override;
    void OnButtonTurnOn(CustomGUIButton* buttonPressed);

    template <class V>
    void Visit(V& v) {
        v("panelButtons", panelButtons);
    }

private:
    Engine::Ref<CustomGUIButton> currentActiveButton;
};

}  // namespace Velmora
