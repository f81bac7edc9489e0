// CurvedPanel: bends the panel of the Canvas on its object onto an upright cylinder of the given
// radius (in the canvas's own units), concave towards the viewer. The panel's flat coordinates
// (x, y in the canvas's local plane, where its elements' transforms put them) map to the canvas
// local point (R sin(x / R), y, −R (1 − cos(x / R))): the centre column stays at z 0 and the sides
// come forward (towards −z, the side the panel faces), so a viewer on the cylinder's axis sees every
// column at the same distance. A radius that is not > 0 leaves the panel flat.
// The engine draws nothing headless; what the bend changes is where the panel is for ray tests and
// for finding an element in the world (PanelSurface).
#pragma once

#include "platform/scene/Component.h"

namespace Engine {

class CurvedPanel final : public Component {
public:
    float radius = 1000.0f;

    bool IsCurved() const { return radius > 0.0f; }

    template <class V>
    void Visit(V& v) {
        v("radius", radius);
    }
};

}  // namespace Engine
