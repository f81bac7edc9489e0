// CameraRecenterFeeder: names the current scene's recentre point — target when set, else the
// feeder's own transform. Instance() is the feeder that the last Init() (or the scene's start-up
// module, through SetInstance) named; it is never cleared, and a destroyed feeder reads as none.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraRecenterFeeder final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;

    // The current scene's feeder, or null (also once it has been destroyed).
    static CameraRecenterFeeder* Instance() { return instance.Get(); }
    static void SetInstance(CameraRecenterFeeder* feeder) { instance = feeder; }

    Engine::Transform* Target() const { return target ? target.Get() : GetTransform(); }

    // Makes this feeder the current one.
    void Init() { instance = this; }
    // Nothing to undo: the next scene's feeder replaces this one.
    void Shutdown() {}

    template <class V>
    void Visit(V& v) {
        v("target", target);
    }

private:
    static inline Engine::Ref<CameraRecenterFeeder> instance;
};

}  // namespace Velmora
