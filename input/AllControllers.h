// AllControllers: the plain sub-controllers of one HandController, one of each, created together
// with it and owned by it. They reach each other through this set. Declaration order matters for
// teardown: the tracking controller outlives everything that listens to its events.
#pragma once

#include "input/HandBoneController.h"
#include "input/HandColliderController.h"
#include "input/HandGUIController.h"
#include "input/HandInteractionController.h"
#include "input/HandParticlesController.h"
#include "input/HandPointerController.h"
#include "input/HandRendererController.h"
#include "input/HandTrackingController.h"
#include "input/HandVisibilityController.h"

namespace Velmora {

struct AllControllers {
    HandBoneController Bones;
    HandColliderController Colliders;
    HandTrackingController Tracking;
    HandInteractionController Interaction;
    HandPointerController Pointer;
    HandGUIController GUI;
    HandVisibilityController Visibility;
    HandParticlesController Particles;
    HandRendererController Renderer;

    AllControllers() = default;
    AllControllers(const AllControllers&) = delete;
    AllControllers& operator=(const AllControllers&) = delete;
};

}  // namespace Velmora
