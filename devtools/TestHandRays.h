// TestHandRays: casts each hand's ray into the scene every frame, as the hand pointer does while a
// hand may interact, so that a scene measured at film size pays for its two hand ray casts per
// frame (the film-scale episode of tools/gen-episode puts one in every story scene; the viewer
// script points the hands at the scene's objects). For each hand the input abstraction tracks, the
// ray starts at the hand's world position and runs along its forward axis; every collider within
// rayDistance is found (triggers too, as the global query setting says) and the nearest is kept.
// An untracked hand casts nothing and reads no hit.
//   {"type": "TestHandRays", "rayDistance": 100}
#pragma once

#include <array>
#include <vector>

#include "platform/physics/RaycastHit.h"
#include "platform/scene/Component.h"

namespace Velmora {

class TestHandRays final : public Engine::Component {
public:
    float rayDistance = 100.0f;

    TestHandRays() {
        // Room for the hits of a crowded ray, so that casting does not allocate frame by frame.
        for (auto& hits : hits_) hits.reserve(64);
    }

    // 0 left, 1 right: the hits of this frame's ray, nearest first.
    const std::vector<Engine::RaycastHit>& Hits(int hand) const { return hits_[hand == 0 ? 0 : 1]; }
    // Rays cast since the component started.
    long RayCount() const { return rays_; }

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("rayDistance", rayDistance);
    }

private:
    std::array<std::vector<Engine::RaycastHit>, 2> hits_;
    long rays_ = 0;
};

}  // namespace Velmora
