// The effect-track tests' world: one timeline player on "Director" whose frames last 0.25 s, a
// timeline of a fixed length, and renderers with a material of their own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace TrackTest {

using namespace Engine;

struct TrackFixture : ::testing::Test {
    static constexpr double FRAME = 0.25;
    std::vector<std::unique_ptr<Material>> materials;
    std::shared_ptr<TimelineAsset> timeline = std::make_shared<TimelineAsset>("Effects");
    World world;
    TimelinePlayer* player = nullptr;

    TrackFixture() {
        Velmora::MaterialPropertyBlockDictionary::Reset();
        world.GetClock().frameTime = FRAME;
        timeline->SetFixedDuration(20.0);
        player = world.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
        player->playOnAwake = false;
    }
    ~TrackFixture() override { Velmora::MaterialPropertyBlockDictionary::Reset(); }

    // A renderer under parent (a root object without one) drawing with a material of its own.
    MeshRenderer* AddRenderer(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = world.CreateGameObject(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* r = go->AddComponent<MeshRenderer>();
        materials.push_back(std::make_unique<Material>(Shader::Declare("Test/Lit")));
        r->SetSharedMaterial(materials.back().get());
        return r;
    }
    template <class T>
    T* Track(const std::string& name, Object* binding) {
        T* track = timeline->CreateTrack<T>(name);
        if (binding) player->SetGenericBinding(track, binding);
        return track;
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

inline float FloatOf(const Renderer& r, const char* name) { return r.GetEffectiveFloat(name).value_or(-999.0f); }

}  // namespace TrackTest
