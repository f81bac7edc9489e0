// A frame of a sectioned scene as the head walks along its row: five sections of four renderers
// each and twenty tinted renderers, the head moving back and forth through the whole row (so the
// current section, its gradient and the fades change as it goes). The same world without the
// sections manager gives the frame's own share. Allocations are counted through a replaced global
// operator new: a warm frame allocates nothing, and the benchmark reports an error when one does.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "interactivity/sections/SectionsInteractivityManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;
using Velmora::InteractiveSection;
using Velmora::SectionsInteractivityManager;

struct SectionsWorld {
    World world;
    Material material{Shader::Declare("Bench/Section")};
    Transform* head = nullptr;
    long frame = 0;

    explicit SectionsWorld(bool withSections) {
        world.CreateScene("Story_040_HillDrive");
        material.SetColor("_Color", Color(0.8f, 0.6f, 0.4f, 1.0f));
        GameObject* eye = world.CreateGameObject("Main Camera");
        eye->SetTag(Camera::MAIN_CAMERA_TAG);
        eye->AddComponent<Camera>();
        head = eye->GetTransform();
        if (!withSections) return;

        std::vector<InteractiveSection> sections;
        for (int s = 0; s < 5; ++s) {
            GameObject* root = world.CreateGameObject("Section_" + std::to_string(s));
            InteractiveSection section;
            const float right = 0.75f - 0.3f * static_cast<float>(s);  // listed right to left
            section.leftBorder = world.CreateGameObject("Left", nullptr, root->GetTransform())->GetTransform();
            section.leftBorder->SetPosition({right - 0.3f, 1.6f, 0.0f});
            section.rightBorder = world.CreateGameObject("Right", nullptr, root->GetTransform())->GetTransform();
            section.rightBorder->SetPosition({right, 1.6f, 0.0f});
            section.sectionColor = Color(0.2f * static_cast<float>(s), 0.5f, 1.0f - 0.2f * static_cast<float>(s), 1.0f);
            Transform* body = world.CreateGameObject("Body", nullptr, root->GetTransform())->GetTransform();
            for (int r = 0; r < 4; ++r)
                world.CreateGameObject("Part", nullptr, body)
                    ->AddComponent<MeshRenderer>()
                    ->SetSharedMaterial(&material);
            section.rendererContainersToTrigger.emplace_back(body);
            sections.push_back(std::move(section));
        }
        GameObject* tinted = world.CreateGameObject("Hillside");
        for (int r = 0; r < 20; ++r)
            world.CreateGameObject("Hill", nullptr, tinted->GetTransform())
                ->AddComponent<MeshRenderer>()
                ->SetSharedMaterial(&material);
        auto* manager = world.CreateGameObject("Sections")->AddComponent<SectionsInteractivityManager>();
        manager->interactionPercentage = 0.6f;
        manager->sections = std::move(sections);
        manager->rendererContainersToColorize.emplace_back(tinted->GetTransform());
    }

    // The head walks from 1 m right of the row's middle to 1 m left and back, every 4 s.
    void Step() {
        const float t = static_cast<float>(frame++) / 72.0f;
        head->SetPosition({std::sin(t * 1.5708f), 1.6f, 0.1f});
        world.Step();
    }
};

void Run(benchmark::State& state, bool withSections) {
    SectionsWorld w(withSections);
    for (int i = 0; i < 2 * 288; ++i) w.Step();  // warm: every section has been current
    const long before = gAllocations.load();
    for (auto _ : state) w.Step();
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    if (allocs > 0) state.SkipWithError("a warm frame of the sections allocated");
}

void BM_SectionsFrameHeadWalkingTheRow(benchmark::State& state) { Run(state, true); }
void BM_SameFrameWithoutTheSections(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_SectionsFrameHeadWalkingTheRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameFrameWithoutTheSections)->Unit(benchmark::kMicrosecond);
