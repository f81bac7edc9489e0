// CameraRotationTrack: a track bound to nothing whose clips (CameraRotationAsset) turn the viewer's
// camera rig about the viewer's eye. Its behaviour finds the CameraRotator on the camera
// controller's object (while none is cached, when a controller exists) and, every evaluated frame
// and once more on leaving the clip, turns by XAxisSpeedCurve(t) degrees about world right (when
// UseXAxis) and then by ZAxisSpeedCurve(t) degrees about world forward (when UseZAxis). The curves
// give degrees per evaluated frame, so the turn accumulates along the clip.
//   {"type": "CameraRotationAsset", "useZAxis": true, "zAxisSpeedCurve": {"constant": [0, 1, 0.2]}}
#pragma once

#include <memory>

#include "camera/CameraRotator.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {

class CameraRotationAsset : public Engine::PlayableAsset {
public:
    bool useXAxis = false;
    Engine::AnimationCurve xAxisSpeedCurve = ConstantCurve(0.0f);
    bool useZAxis = false;
    Engine::AnimationCurve zAxisSpeedCurve = ConstantCurve(0.0f);

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("useXAxis", useXAxis);
        v("xAxisSpeedCurve", xAxisSpeedCurve);
        v("useZAxis", useZAxis);
        v("zAxisSpeedCurve", zAxisSpeedCurve);
    }
};

class CameraRotationBehaviour : public TimeBasedBehaviour {
public:
    bool UseXAxis = false;
    SharedCurve XAxisSpeedCurve;
    bool UseZAxis = false;
    SharedCurve ZAxisSpeedCurve;
    Engine::Ref<CameraRotator> rotator;

    void Interpolate(float t) override;

protected:
    // The rotator sits on the camera controller's object; the track's binding is not read.
    void BindTarget(Engine::Object* binding) override;
};

class CameraRotationTrack : public Engine::TrackKind<void, CameraRotationAsset> {};

}  // namespace Velmora::Tracks
