// The interactivity manager: interactions authored by interface references, begin and end at most
// once each (in either order), the pause flag, the current instance, the event trigger, the notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunSession.h"
#include "core/pause/PauseManager.h"
#include "interactivity/InteractivityEventTrigger.h"
#include "interactivity/InteractivityManager.h"
#include "interactivity/TriggerEvents.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"
#include "tests/interactivity/MomentRig.h"
#include "tests/support/TempFolder.h"

using namespace Velmora;

namespace {

// Writes "<object>.Play" / "<object>.ShutDown" into the shared list.
class RecordingInteraction : public Engine::Component, public IInteraction {
public:
    // Shared by the class, since the scene loader creates these components from content and a test
    // cannot hand each one its list. The fixture must set it before a Play or ShutDown runs,
    // because both write through it unchecked.
    static inline std::vector<std::string>* calls = nullptr;
    void Play() override { calls->push_back(GetGameObject()->GetName() + ".Play"); }
    void ShutDown() override { calls->push_back(GetGameObject()->GetName() + ".ShutDown"); }
};

// A moment authored as content: the list names interactions by object, with or without the
// component's type, and one entry names an object that has none.
const char* MOMENT_SCENE = R"({"objects": [
  {"name": "Moment", "components": [
    {"type": "InteractivityManager", "sceneInteractions": [
      {"ref": "Moment/B", "component": "RecordingInteraction"},
      {"ref": "Moment/A"},
      {"ref": "Moment/Dwell", "component": "TriggerEvents"},
      {"ref": "Moment/Plain"}]}],
   "children": [
     {"name": "A", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "RecordingInteraction"}]},
     {"name": "B", "components": [{"type": "RecordingInteraction"}]},
     {"name": "Dwell", "components": [{"type": "TriggerEvents"}]},
     {"name": "Plain"}]}]})";

// The temporary folder is declared before the session that reads from it, and the notes before the
// journal scope that points at them, so what is used is built first.
struct ManagerTest : ::testing::Test {
    std::vector<std::string> calls;
    Testing::TempFolder folder{"velmora-moment"};
    MomentTesting::Notes notes;
    Engine::JournalSinkScope journal{&notes};
    Engine::CaptureSink log;
    std::unique_ptr<App::RunSession> session;
    InteractivityManager* manager = nullptr;

    ManagerTest() {
        RecordingInteraction::calls = &calls;
        folder.Write("scenes/Moment.scene.json", MOMENT_SCENE);
        session = std::make_unique<App::RunSession>(App::RunServices{folder.Path(), 1.0 / 64.0, {}});
    }
    ~ManagerTest() override {
        // The session goes while the shared list pointer is still set, so an interaction shut down
        // during the teardown has somewhere to write. Clearing the pointer first would make such a
        // call dereference null.
        session.reset();
        RecordingInteraction::calls = nullptr;
    }
    Engine::World& World() { return session->World(); }
    // Returns void because ASSERT_NE leaves the function with a plain return. Tests that pass no
    // diagnostics accept the unresolved fourth entry without looking at its error.
    void LoadMoment(Engine::ContentDiagnostics* diagnostics = nullptr) {
        ASSERT_NE(Engine::SceneLoader::Load(World(), "scenes/Moment", diagnostics), nullptr);
        manager = World().Find("Moment")->GetTransform()->GetGameObject()->GetComponent<InteractivityManager>();
        ASSERT_NE(manager, nullptr);
    }
};

}  // namespace

// The scene text names the component by a string, so the type has to be registered under that name
// before LoadMoment can create it.
VELMORA_COMPONENT(RecordingInteraction);

TEST_F(ManagerTest, ContentListsInteractionsByInterfaceAndTheyPlayOnceInListOrder) {
    Engine::ContentDiagnostics diagnostics;
    LoadMoment(&diagnostics);
    EXPECT_TRUE(diagnostics.Contains(
        Engine::DiagnosticSeverity::Error,
        "/objects/0/components/0/sceneInteractions/3/ref: the object 'Moment/Plain' has no component "
        "that is a Velmora::IInteraction"))
        << (diagnostics.All().empty() ? "" : diagnostics.All().back().ToString());
    // The entry that failed to resolve keeps its slot as null, so the list still has four elements
    // and later indexes match the content.
    ASSERT_EQ(manager->sceneInteractions.size(), 4u);
    // The list holds interfaces, so a cast is needed to see which component the explicit
    // "component" key picked.
    EXPECT_NE(dynamic_cast<TriggerEvents*>(manager->sceneInteractions[2].Get()), nullptr);
    EXPECT_EQ(manager->sceneInteractions[3].Get(), nullptr);

    manager->OnInteractionBegin.Raise();  // before its first frame: nothing listens yet
    EXPECT_TRUE(calls.empty());
    World().Step();
    manager->OnInteractionBegin.Raise();
    manager->OnInteractionBegin.Raise();
    // B comes before A because the list names it first, although A is the earlier child.
    // TriggerEvents writes nothing here, the null slot is passed over, and the second raise adds
    // no calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Play", "A.Play"}));
    EXPECT_EQ(notes.Count("MomentBegun"), 1u);
    EXPECT_EQ(notes.all.back().scene, "Moment");
    EXPECT_EQ(notes.all.back().subsystem, "Interactivity");
}

TEST_F(ManagerTest, AnEndRaisedBeforeTheBeginShutsDownAndALaterBeginStillPlays) {
    LoadMoment();
    World().Step();
    // The end has its own once-only guard: the first raise shuts everything down, the second is
    // ignored, and neither uses up the begin that follows.
    manager->OnInteractionEnd.Raise();
    manager->OnInteractionEnd.Raise();
    manager->OnInteractionBegin.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"B.ShutDown", "A.ShutDown", "B.Play", "A.Play"}));
    EXPECT_EQ(notes.Count("MomentEnded"), 1u);
    EXPECT_EQ(notes.Count("MomentBegun"), 1u);
}

TEST_F(ManagerTest, ThePauseFlagFollowsEveryPauseAndResumeUntilTheManagerGoes) {
    LoadMoment();
    World().Step();
    // Each pass starts and finishes unpaused, so one resume with the matching reason is enough to
    // clear the flag for all three reasons.
    for (PauseReason reason : {PauseReason::AppFocus, PauseReason::UserInput, PauseReason::DevInput}) {
        PauseManager::OnApplicationPause.Raise(reason);
        EXPECT_TRUE(manager->IsInteractivityPaused());
        PauseManager::OnApplicationResume.Raise(reason);
        EXPECT_FALSE(manager->IsInteractivityPaused());
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "PauseInteractivity"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "ResumeInteractivity"));

    World().DestroyImmediate(manager->GetGameObject());
    // The pause events are static and outlive the world, so a destroyed manager must have
    // unsubscribed. Otherwise the raise below would call into a dead object.
    EXPECT_EQ(PauseManager::OnApplicationPause.Count(), 0u);
    EXPECT_EQ(PauseManager::OnApplicationResume.Count(), 0u);
    PauseManager::OnApplicationPause.Raise(PauseReason::UserInput);
}

TEST_F(ManagerTest, TheNewestManagerIsTheInstanceAndADestroyedOneReadsAsNone) {
    Engine::Scene* scene = World().CreateScene("Story");
    auto* first = World().CreateGameObject("First", scene)->AddComponent<InteractivityManager>();
    // Adding the component is enough to become the instance; no frame has been stepped yet.
    EXPECT_EQ(InteractivityManager::Instance(), first);
    auto* second = World().CreateGameObject("Second", scene)->AddComponent<InteractivityManager>();
    EXPECT_EQ(InteractivityManager::Instance(), second);
    World().DestroyImmediate(second->GetGameObject());
    EXPECT_EQ(InteractivityManager::Instance(), nullptr) << "not the earlier one: the instance is not handed back";
    EXPECT_NE(first, nullptr);
}

TEST_F(ManagerTest, TheEventTriggerRaisesTheCurrentManagersEventsOnlyWhileEnabled) {
    // The trigger exists before the manager does, so it has to look up the current instance on
    // each call rather than keep one from its creation.
    auto* trigger = World().CreateGameObject("Trigger")->AddComponent<InteractivityEventTrigger>();
    trigger->StartInteraction();  // no manager: nothing
    trigger->StopInteraction();
    LoadMoment();
    World().Step();
    trigger->SetEnabled(false);
    trigger->StartInteraction();
    // The refused call must not use up the manager's single begin, or the enabled call below would
    // play nothing.
    EXPECT_TRUE(calls.empty());
    trigger->SetEnabled(true);
    trigger->StartInteraction();
    trigger->StopInteraction();
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Play", "A.Play", "B.ShutDown", "A.ShutDown"}));
}
