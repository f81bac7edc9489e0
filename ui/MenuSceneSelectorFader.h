// MenuSceneSelectorFader: fades the main menu's scene-selector images with the scroll position.
// At creation each image i (in array order) gets a private copy of its material with "_AlphaVec"
// = (0, buttons in view, i, 0). Every frame "_AlphaScroll" on every copy that still exists = the
// scroll position in button units: 0 with the content scrolled fully to its positive end, down to
// (buttons in view − images) at the other end. The images' shader reads the two values.
#pragma once

#include <vector>

#include "platform/panels/Image.h"
#include "platform/panels/RectTransform.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class MenuSceneSelectorFader final : public Engine::Component {
public:
    static constexpr const char* shaderAlphaScrollName = "_AlphaScroll";
    static constexpr const char* shaderAlphaVectorName = "_AlphaVec";

    Engine::Ref<Engine::RectTransform> contentRect;
    Engine::Ref<Engine::RectTransform> scrollRect;
    float scrollRectWidthChildMultiplier = 3.0f;
    std::vector<Engine::Ref<Engine::Image>> images;

    const std::vector<Engine::Ref<Engine::Material>>& Materials() const { return materials; }
    // The scroll position written last.
    float Scroll() const { return scroll_; }

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("contentRect", contentRect);
        v("scrollRect", scrollRect);
        v("scrollRectWidthChildMultiplier", scrollRectWidthChildMultiplier);
        v("images", images);
    }

private:
    std::vector<Engine::Ref<Engine::Material>> materials;
    int alphaScrollID = 0;
    int alphaVectorID = 0;
    float scroll_ = 0.0f;
};

}  // namespace Velmora
