// HandMesh: the headset's hand mesh component, on the hand's object. The simulated runtime has the
// mesh of either hand ready on the component's first frame; until then IsInitialized() is false.
// Drawing it is HandMeshDrawing's job.
#pragma once

#include "platform/headset/TrackedNode.h"
#include "platform/scene/Component.h"

namespace Engine {

class HandMesh final : public Component {
public:
    Handedness hand = Handedness::Left;

    void Start() override { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }

    template <class V>
    void Visit(V& v) {
        v("hand", hand);
    }

private:
    bool initialized_ = false;
};

}  // namespace Engine
