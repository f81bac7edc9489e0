/*
 * Checks how the application events deliver to their handlers: when subscriptions change in the
 * middle of a raise, and with the argument types they carry. The first test drives a real state
 * machine whose two states subscribe on entry and unsubscribe on exit, so a state change requested
 * by a handler alters the list being delivered. The second uses plain lambdas and removes them by
 * token.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationEvents.h"
#include "core/flow/ComponentState.h"
#include "core/flow/FSM.h"
#include "platform/scene/World.h"

using namespace Velmora;

namespace {

// Listens to LoadNextScene while active; its handler can ask for another state.
class ListeningState : public ComponentState {
public:
    // While this is empty, the handler counts the signal and requests nothing.
    std::string requestOnSignal;
    int heard = 0;

    void OnStateEnter() override { ApplicationEvents::LoadNextScene.Subscribe(this, &ListeningState::OnLoadNextScene); }
    void OnStateUpdate(float) override {}
    void OnStateExit() override {
        ApplicationEvents::LoadNextScene.Unsubscribe(this, &ListeningState::OnLoadNextScene);
    }
    // Covers a state destroyed without being exited; the event would otherwise keep a handler
    // bound to a dead object.
    void OnDestroy() override { ApplicationEvents::LoadNextScene.Unsubscribe(this, &ListeningState::OnLoadNextScene); }

    void OnLoadNextScene() {
        ++heard;
        if (!requestOnSignal.empty()) proxy.StateChangeRequest(requestOnSignal);
    }
};

}  // namespace

TEST(ApplicationEventsTest, ListenerSubscribedByAStateChangeInsideARaiseIsNotCalledByThatRaise) {
    Engine::World world;
    FSM* fsm = world.CreateGameObject("GameFSM")->AddComponent<FSM>();
    auto* assets = world.CreateGameObject("Assets")->AddComponent<ListeningState>();
    auto* scene = world.CreateGameObject("Scene")->AddComponent<ListeningState>();
    assets->requestOnSignal = "Scene";
    fsm->AddState("Assets", assets);
    fsm->AddState("Scene", scene);
    fsm->SetStartState("Assets");
    // Init enters Assets, which makes it the one subscriber before the first raise.
    fsm->Init();

    // The handler of Assets asks for Scene during this raise, so Assets unsubscribes and Scene
    // subscribes before the raise returns. Scene must still count 0 here and 1 after the second
    // raise.
    ApplicationEvents::LoadNextScene.Raise();
    EXPECT_EQ(assets->heard, 1);
    EXPECT_EQ(scene->heard, 0) << "subscribed during the raise";
    EXPECT_EQ(fsm->CurrentState(), scene);

    ApplicationEvents::LoadNextScene.Raise();
    EXPECT_EQ(assets->heard, 1) << "unsubscribed when it was left";
    EXPECT_EQ(scene->heard, 1);
    EXPECT_EQ(ApplicationEvents::LoadNextScene.Count(), 1u);
}

TEST(ApplicationEventsTest, EventsCarryTheirArgumentsAndRaisingWithoutHandlersDoesNothing) {
    ApplicationEvents::GoToMenu.Raise();  // nobody listens: nothing happens
    ApplicationEvents::OnMenuUnload.Raise();

    Engine::World world;
    Engine::Scene* loadedScene = world.CreateScene("Story_010");
    JumpToSceneData jump;
    jump.sceneName = SceneNames::Story_090_Crime;
    jump.timeOffSet = 30.f;

    // The handlers share one list, so the comparison below checks the order of delivery as well as
    // the arguments.
    std::vector<std::string> heard;
    auto t1 = ApplicationEvents::OnSceneLoaded.Subscribe([&](Engine::Scene* s) { heard.push_back(s->GetName()); });
    auto t2 = ApplicationEvents::onSceneUnloaded.Subscribe([&](SceneNames s) { heard.push_back(ToString(s)); });
    auto t3 = ApplicationEvents::GoToScene.Subscribe([&](const JumpToSceneData* d) {
        // The cast to int turns 30.f into "30"; std::to_string on a float would give "30.000000".
        heard.push_back(ToString(d->SceneName()) + "+" + std::to_string(int(d->TimeOffSet())));
    });
    auto t4 = ApplicationEvents::OnSetAudioLanguage.Subscribe([&](AudioLanguage l) { heard.push_back(ToString(l)); });
    auto t5 =
        ApplicationEvents::OnSetSubtitlesLanguage.Subscribe([&](SubtitleLanguage l) { heard.push_back(ToString(l)); });

    ApplicationEvents::OnSceneLoaded.Raise(loadedScene);
    ApplicationEvents::onSceneUnloaded.Raise(SceneNames::Story_010_TownSchool);
    ApplicationEvents::GoToScene.Raise(&jump);
    ApplicationEvents::OnSetAudioLanguage.Raise(AudioLanguage::Spanish);
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::None);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Story_010", "Story_010_TownSchool", "Story_090_Crime+30", "Spanish", "None"}));

    // The events outlast this test, and the lambdas capture its local list by reference, so they
    // have to be removed before the list goes.
    ApplicationEvents::OnSceneLoaded.Unsubscribe(t1);
    ApplicationEvents::onSceneUnloaded.Unsubscribe(t2);
    ApplicationEvents::GoToScene.Unsubscribe(t3);
    ApplicationEvents::OnSetAudioLanguage.Unsubscribe(t4);
    ApplicationEvents::OnSetSubtitlesLanguage.Unsubscribe(t5);
    EXPECT_TRUE(ApplicationEvents::GoToScene.Empty());
}
