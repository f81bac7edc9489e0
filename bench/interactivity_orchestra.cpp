// A frame of the orchestra scene: four luminous strings of 1,250 live particles each (5,000 in
// all) whose trigger volumes are two hand spheres sweeping back and forth through them, the
// strings' influence track evaluated on the scene timeline, four orchestra groups and a ray that
// moves from group to group. The same world without the strings' and the orchestra's components
// (the particles, the hands and the timeline still there) gives the frame's own share, so the
// difference is the system's work. Allocations are counted through a replaced global operator
// new: a warm frame allocates nothing, and the benchmark reports an error when one does.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "interactivity/orchestra/Orchestra.h"
#include "interactivity/orchestra/TriggerableStrings.h"
#include "interactivity/orchestra/TriggerableStringsTrack.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace {

using namespace Engine;
using namespace Velmora;

constexpr int STRINGS = 4;
constexpr int PARTICLES_PER_STRING = 1250;

struct OrchestraWorld {
    World world;
    std::vector<std::unique_ptr<AudioClip>> clips;
    std::shared_ptr<TimelineAsset> timeline = std::make_shared<TimelineAsset>("Story_160_Orchestra");
    Transform* hands[2] = {nullptr, nullptr};
    Transform* ray = nullptr;
    std::vector<ParticleSystem*> particles;
    long frame = 0;

    explicit OrchestraWorld(bool withSystem) {
        world.CreateScene("Story_160_Orchestra");
        world.GetClock().frameTime = 1.0 / 72.0;
        timeline->SetFixedDuration(1000.0);
        auto* player = world.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
        player->playOnAwake = false;

        for (int h = 0; h < 2; ++h) {
            auto* sphere = world.CreateGameObject(h ? "RightTouch" : "LeftTouch")->AddComponent<SphereCollider>();
            sphere->isTrigger = true;
            sphere->radius = 0.07f;
            hands[h] = sphere->GetTransform();
        }

        GameObject* root = world.CreateGameObject("Strings");
        root->SetActive(false);
        std::vector<TriggerableStrings*> strings;
        for (int s = 0; s < STRINGS; ++s) {
            GameObject* go = world.CreateGameObject("String" + std::to_string(s), nullptr, root->GetTransform());
            go->GetTransform()->SetPosition({(s % 2 ? 0.22f : -0.22f), s < 2 ? 1.45f : 1.12f, 0.45f});
            auto* ps = go->AddComponent<ParticleSystem>();
            ps->main.startLifetime = 2.5f;
            ps->main.startSpeed = 0.01f;
            ps->main.startSize = 0.02f;
            ps->main.maxParticles = PARTICLES_PER_STRING;
            ps->emission.rateOverTime = 600.0f;
            ps->shape.shapeType = ParticleSystemShapeType::Edge;
            ps->shape.radius = 0.16f;
            ps->randomSeed = static_cast<uint32_t>(s + 1);
            ps->trigger.enabled = true;
            for (Transform* hand : hands)
                ps->trigger.colliders.emplace_back(hand->GetGameObject()->GetComponent<SphereCollider>());
            ps->trigger.inside = ParticleSystemOverlapAction::Callback;
            ps->trigger.enter = ParticleSystemOverlapAction::Callback;
            go->AddComponent<MeshRenderer>();
            particles.push_back(ps);
            if (!withSystem) continue;
            auto* string = go->AddComponent<TriggerableStrings>();
            string->onParticleListenerHost = ps;
            string->interactionPercentage = 0.85f;
            string->activationSpeed = 1.5f;
            string->deactivationSpeed = 0.6f;
            strings.push_back(string);

            auto* track = timeline->CreateTrack<TriggerableStringsTrack>("String" + std::to_string(s) + " Influence");
            player->SetGenericBinding(track, string);
            auto own = std::make_shared<TriggerableStringsAsset>();
            own->template_.InfluenceOverStrings.assign(STRINGS, 0.0f);
            own->template_.InfluenceOverStrings[static_cast<size_t>(s)] = 1.0f;
            track->CreateClip(own, 0.0, 1000.0)->easeOutDuration = 0.0;
            auto spread = std::make_shared<TriggerableStringsAsset>();
            spread->template_.InfluenceOverStrings.assign(STRINGS, 0.25f);
            track->CreateClip(spread, 1.0, 999.0)->easeInDuration = 600.0;  // still blending in
        }
        root->SetActive(true);
        if (withSystem) {
            auto* manager = world.CreateGameObject("StringsManager")->AddComponent<TriggerableStringsManager>();
            for (TriggerableStrings* s : strings) {
                manager->triggerableStrings.emplace_back(s);
                s->Play();
            }
            for (int s = 0; s < STRINGS; ++s) {
                auto* source = world.CreateGameObject("StringSound")->AddComponent<AudioSource>();
                source->loop = true;
                manager->audioSources.emplace_back(source);
            }
        }

        GameObject* orchestra = world.CreateGameObject("Orchestra");
        orchestra->SetActive(false);
        OrchestraGroupsManager* groups = withSystem ? orchestra->AddComponent<OrchestraGroupsManager>() : nullptr;
        for (int g = 0; g < 4; ++g) {
            GameObject* go = world.CreateGameObject("Group" + std::to_string(g), nullptr, orchestra->GetTransform());
            go->GetTransform()->SetPosition({-3.0f + 2.0f * static_cast<float>(g), 1.5f, 6.0f});
            go->AddComponent<BoxCollider>()->size = {1.6f, 1.4f, 1.0f};
            go->AddComponent<AudioSource>()->playOnAwake = false;
            for (int m = 0; m < 3; ++m)
                world.CreateGameObject("Musician", nullptr, go->GetTransform())->AddComponent<MeshRenderer>();
            if (!groups) continue;
            auto* controller = go->AddComponent<OrchestraGroupController>();
            groups->orchestraGroups.emplace_back(controller);
        }
        if (groups) {
            for (int l = 0; l < 4; ++l) {
                clips.push_back(std::make_unique<AudioClip>("Layer", 16.0f));
                groups->orchestraAudios.emplace_back(clips.back().get());
            }
            groups->SetInteracting(true);
        }
        orchestra->SetActive(true);
        GameObject* pointer = world.CreateGameObject("Pointer");
        ray = pointer->GetTransform();
        ray->SetPosition({0.0f, 1.5f, 0.0f});
        if (withSystem) pointer->AddComponent<Raycaster>();

        player->SetTimeline(timeline);
        player->Play();
    }

    // The hands sweep across the strings and back every 2 s; the ray sweeps across the groups and
    // back every 4 s (where it dwells longest the groups turn on; the others fade in and back).
    void Step() {
        const float t = static_cast<float>(frame++) / 72.0f;
        const float sweep = std::sin(t * 3.14159f);
        hands[0]->SetPosition({-0.22f + 0.2f * sweep, 1.45f - 0.33f * (0.5f + 0.5f * std::cos(t)), 0.45f});
        hands[1]->SetPosition({0.22f - 0.2f * sweep, 1.12f + 0.33f * (0.5f + 0.5f * std::cos(t)), 0.45f});
        ray->SetRotation(Quaternion::Euler(0.0f, 30.0f * std::sin(t * 1.5708f), 0.0f));
        world.Step();
    }
};

void Run(benchmark::State& state, bool withSystem) {
    OrchestraWorld w(withSystem);
    for (int i = 0; i < 8 * 72; ++i) w.Step();  // the strings full, two sweeps of the hands and the ray
    const long before = gAllocations.load();
    for (auto _ : state) w.Step();
    const long allocs = gAllocations.load() - before;
    int live = 0;
    for (const ParticleSystem* p : w.particles) live += p->ParticleCount();
    state.counters["live_particles"] = live;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    if (allocs > 0) state.SkipWithError("a warm frame of the orchestra allocated");
}

void BM_OrchestraFrameStringsTouchedAndRayMoving(benchmark::State& state) { Run(state, true); }
void BM_SameFrameWithoutTheOrchestraAndStrings(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_OrchestraFrameStringsTouchedAndRayMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameFrameWithoutTheOrchestraAndStrings)->Unit(benchmark::kMicrosecond);
