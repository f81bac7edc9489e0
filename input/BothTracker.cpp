/*
 * Combines the two hands' input into shared values, reading both trackers anew on each call and
 * storing nothing.
 */
#include "input/BothTracker.h"

#include "input/MyXRInput.h"

namespace Velmora::XRInput {

Engine::Vector3 BothTracker::LeftToRight() const {
    // Points from the right hand to the left: x of -0.2 and 0.3 gives -0.5.
    return MyXRInput::LeftHand().LocalPosition() - MyXRInput::RightHand().LocalPosition();
}

Engine::Vector3 BothTracker::LocalCenterPosition() const {
    return (MyXRInput::LeftHand().LocalPosition() + MyXRInput::RightHand().LocalPosition()) / 2.0f;
}

bool BothTracker::BothGrip() const { return MyXRInput::LeftHand().Grip() && MyXRInput::RightHand().Grip(); }

bool BothTracker::BothGripDown() const { return MyXRInput::LeftHand().GripDown() && MyXRInput::RightHand().GripDown(); }

}  // namespace Velmora::XRInput
