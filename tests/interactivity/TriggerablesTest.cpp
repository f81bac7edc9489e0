// Triggerables run while their manager is enabled and follow pause and resume; the hand-visibility
// one shows and hides the viewer's hands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pause/PauseManager.h"
#include "interactivity/TriggerableHandVisibility.h"
#include "interactivity/TriggerablesManager.h"
#include "tests/input/HandRig.h"

using namespace Velmora;

namespace {

// Writes "object name.method" into a list shared by all the recorders, so a test can check the
// order of calls across several triggerables and not just their number.
class RecordingTriggerable : public Triggerable {
public:
    // Not owned, and used without a null check, so it must be set before the first call; Recording
    // does that right after creating the component.
    std::vector<std::string>* calls = nullptr;
    void Play() override { calls->push_back(GetGameObject()->GetName() + ".Play"); }
    void Stop() override { calls->push_back(GetGameObject()->GetName() + ".Stop"); }
    void Pause() override { calls->push_back(GetGameObject()->GetName() + ".Pause"); }
    void Resume() override { calls->push_back(GetGameObject()->GetName() + ".Resume"); }
};

struct TriggerablesTest : ::testing::Test, InputTesting::HandRig {
    std::vector<std::string> calls;
    RecordingTriggerable* Recording(const char* name) {
        auto* t = world.CreateGameObject(name)->AddComponent<RecordingTriggerable>();
        t->calls = &calls;
        return t;
    }
};

}  // namespace

TEST_F(TriggerablesTest, TheyRunWhileTheManagerIsEnabledAndFollowPauseAndResume) {
    Engine::GameObject* go = world.CreateGameObject("Triggerables");
    go->SetActive(false);
    auto* manager = go->AddComponent<TriggerablesManager>();
    // B stands before A so that the expected calls show the order of the list and not that of the
    // names. The null entry must be passed over.
    manager->sceneInteractions = {Recording("B"), nullptr, Recording("A")};
    go->SetActive(true);
    // The reasons of the pause and the resume differ on purpose of the check: the manager follows
    // both without matching one to the other.
    PauseManager::OnApplicationPause.Raise(PauseReason::AppFocus);
    PauseManager::OnApplicationResume.Raise(PauseReason::DevInput);
    manager->SetEnabled(false);
    PauseManager::OnApplicationPause.Raise(PauseReason::UserInput);  // not heard while disabled
    // Enabling plays them afresh; the pause raised in between is not made up for, so no Pause
    // follows.
    manager->SetEnabled(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Play", "A.Play", "B.Pause", "A.Pause", "B.Resume", "A.Resume",
                                               "B.Stop", "A.Stop", "B.Play", "A.Play"}));
    calls.clear();
    // Destroyed while enabled: its disable stops them once, and nothing of it is heard after.
    world.DestroyImmediate(go);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Stop", "A.Stop"}));
    // These events are static and outlive the world, so a subscription left behind would reach
    // into a destroyed manager from a later test. A count of 0 also needs everything else in the
    // rig to stay unsubscribed.
    EXPECT_EQ(PauseManager::OnApplicationPause.Count(), 0u);
    EXPECT_EQ(PauseManager::OnApplicationResume.Count(), 0u);
}

TEST_F(TriggerablesTest, HandVisibilityFadesTheHandsInAndOutAndHidesThemAtTheStop) {
    Steps(1);
    auto* visibility = world.CreateGameObject("Hands")->AddComponent<TriggerableHandVisibility>();
    visibility->Play();
    for (InputTesting::RigHand& h : hands)
        EXPECT_EQ(h.controller->CurrentVisibilityState(), HandVisibilityState::FadeInOut);
    EXPECT_TRUE(Left().particles->IsPlaying()) << "with particles";
    visibility->Pause();
    visibility->Resume();
    for (InputTesting::RigHand& h : hands)
        EXPECT_EQ(h.controller->CurrentVisibilityState(), HandVisibilityState::FadeInOut);
    // Stopped by hand first, so that the last check shows that hiding the hands does not start the
    // particles again.
    Left().particles->Stop();
    visibility->Stop();
    for (InputTesting::RigHand& h : hands)
        EXPECT_EQ(h.controller->CurrentVisibilityState(), HandVisibilityState::NotVisible);
    EXPECT_FALSE(Left().particles->IsPlaying()) << "without particles";
}
