// HandPointerParts: hands the pointer pieces kept outside the hands' own objects (lines, dot,
// interface handlers) to the two HandControllers at creation, so that a rig can carry them in an
// object of their own. Only what a hand has not been given already is filled in, and a hand that
// does not exist yet is skipped. It must be created before the hands start (in the same scene as
// the rig, which is read in one go), since a hand takes its pointer pieces when it initialises.
#pragma once

#include "input/HandInteractionController.h"
#include "input/HandPointerController.h"
#include "platform/scene/Component.h"

namespace Velmora {

class HandPointerParts final : public Engine::Component {
public:
    HandPointerController::ExternalRef left, right;
    HandInteractionController::ExternalRef leftInteraction, rightInteraction;

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("left", left);
        v("right", right);
        v("leftInteraction", leftInteraction);
        v("rightInteraction", rightInteraction);
    }
};

}  // namespace Velmora
