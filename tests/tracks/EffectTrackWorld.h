// A run of its own for the light, window, particle, probe, camera, component, value and quality
// track tests: one timeline player on "Director" whose frames last 0.25 s, playing a timeline of
// 20 s built in code; the headset, the quality settings, the shader globals and the override store
// are fresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/RunSession.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace EffectTrackTest {

using namespace Engine;

struct EffectTrackWorld : ::testing::Test {
    static constexpr double FRAME = 0.25;
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, FRAME, {}}};
    World& world = session.World();
    std::shared_ptr<TimelineAsset> timeline = std::make_shared<TimelineAsset>("Effects");
    TimelinePlayer* player = nullptr;

    EffectTrackWorld() {
        timeline->SetFixedDuration(20.0);
        player = world.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
        player->playOnAwake = false;
    }

    template <class T>
    T* Track(const std::string& name, Object* binding = nullptr) {
        T* track = timeline->CreateTrack<T>(name);
        if (binding) player->SetGenericBinding(track, binding);
        return track;
    }
    // A clip holding a copy of asset.
    template <class A>
    ClipInfo* Clip(TrackAsset* track, double start, double duration, const A& asset) {
        return track->CreateClip(std::make_shared<A>(asset), start, duration, "clip");
    }
    void Start() {
        player->SetTimeline(timeline);
        player->Play();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    // Plays to the time (a whole number of frames from where the player stands).
    void PlayTo(double time) { Frames(static_cast<int>((time - player->GetTime()) / FRAME + 0.5)); }
};

// 0 at time 0 to 1 at time 1 in a straight line, so a value shows the normalised time it was read at.
inline AnimationCurve Ramp() { return AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f); }

}  // namespace EffectTrackTest
