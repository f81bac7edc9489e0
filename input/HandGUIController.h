// HandGUIController: small pinch icons above the finger tips of a tracked hand. An icon is made at
// start-up for each finger whose show flag is set and whose template exists (a copy with no parent
// that survives scene loads). Every frame each shown finger's icon stands 2 cm above its tip and is
// drawn while the palm faces the camera (dot of the camera's forward and the palm's up above
// camDotPalmVisibility) and the finger wins the pinch priority, tinted white × its pinch strength.
// Pinch priority: index before middle before ring before pinky, and the index pinch always wins,
// even when its icon is not shown; the middle and ring pinches win only when their icons are shown.
#pragma once

#include <string>

#include "platform/math/Vector3.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"

namespace Velmora {

struct AllControllers;
namespace XRInput {
class HandTracker;
}

class HandGUIController {
public:
    struct Config {
        float camDotPalmVisibility = 0.3f;
        std::string pinchIconColorProperty = "_Color";
        Engine::Ref<Engine::Renderer> indexPinchIconTemplate, middlePinchIconTemplate, ringPinchIconTemplate,
            pinkyPinchIconTemplate;
        bool showIndexPinch = false, showMiddlePinch = false, showRingPinch = false, showPinkyPinch = false;

        template <class V>
        void Visit(V& v) {
            v("camDotPalmVisibility", camDotPalmVisibility);
            v("pinchIconColorProperty", pinchIconColorProperty);
            v("indexPinchIconTemplate", indexPinchIconTemplate);
            v("middlePinchIconTemplate", middlePinchIconTemplate);
            v("ringPinchIconTemplate", ringPinchIconTemplate);
            v("pinkyPinchIconTemplate", pinkyPinchIconTemplate);
            v("showIndexPinch", showIndexPinch);
            v("showMiddlePinch", showMiddlePinch);
            v("showRingPinch", showRingPinch);
            v("showPinkyPinch", showPinkyPinch);
        }
    };

    void Initialize(AllControllers& controllers, const Config& config, XRInput::HandTracker* input);
    void Update();

    // Finger 1 index … 4 pinky.
    bool GetPinchWithPriority(int finger) const;
    Engine::Vector3 GetFingerTipPosition(int finger) const;
    Engine::Vector3 GetIconPosition(int finger) const {
        return GetFingerTipPosition(finger) + Engine::Vector3(0, 0.02f, 0);
    }
    // The icon of a finger (1..4), or null.
    Engine::Renderer* Icon(int finger) const;

private:
    AllControllers* controllers_ = nullptr;
    Config config_;
    XRInput::HandTracker* input_ = nullptr;
    Engine::Ref<Engine::Renderer> icons_[4];
    Engine::MaterialPropertyBlock block_;
    int colorId_ = 0;
};

}  // namespace Velmora
