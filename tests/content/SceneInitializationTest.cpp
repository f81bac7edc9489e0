// Scene start-up: the initialiser's queue of modules (finishing in the frame of initialisation, held
// by a delay, ended by a failing module, run again), what each module does, and a story scene whose
// initialiser and modules are authored in its scene file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "camera/CameraController.h"
#include "camera/CameraRecenterFeeder.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "content/modules/CameraPositionOnModule.h"
#include "content/modules/CameraRecenterFeederModule.h"
#include "content/modules/CameraSetLookatModule.h"
#include "content/modules/CameraSetTargetModule.h"
#include "content/modules/DelayModule.h"
#include "content/modules/DisableOverlayModule.h"
#include "content/modules/EnableSceneModule.h"
#include "content/modules/ILoadingOverlay.h"
#include "content/modules/IPauseMenu.h"
#include "content/modules/InitializePauseMenuModule.h"
#include "content/modules/LightProbesTetrahedralizeModule.h"
#include "content/modules/SceneInitializer.h"
#include "core/ApplicationEvents.h"
#include "core/RepeatableManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/LightProbes.h"
#include "platform/scene/World.h"
#include "tests/content/StreamingTestKit.h"

using namespace Velmora;
using Engine::LogLevel;
using Engine::Vector3;
using EventQueueSystem::Result;

namespace {

// Drives the scene initialiser with small hand-built module lists and once with a list authored in
// a scene file. SetUp builds a viewer rig, an overlay and a story scene; Module() appends modules,
// and InitializeScene() runs them in list order. Modules that report at once finish inside that
// call, while a delay hands the rest over to later world steps, so tests step the world to go on.
// Results are read from LastResult(), from the probes and the rig, and from the log, which is why
// the tests clear it before comparing whole message lists.
constexpr float TOLERANCE = 1e-4f;
constexpr double FRAME = 1.0 / 64.0;  // exact in binary, so 64 frames make exactly one second

// Finishes() matches the start these two texts share, so a changed wording has to be changed there
// too.
const std::string FINISH_SUCCESS = "The queue execution finished with result: Success";
const std::string FINISH_FAILURE = "The queue execution finished with result: Failure";

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected) {
    // A distance that is not a number fails the comparison below and is therefore reported as a
    // failure, not passed over.
    const float d = Vector3::Distance(actual, expected);
    if (d <= TOLERANCE) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d
                                         << " away from (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// Heading about world up in degrees; +z is 0, +x is 90.
float Heading(const Vector3& v) { return std::atan2(v.x, v.z) * Engine::Mathf::RAD2DEG; }

// Stands in for the loading overlay of the run.
class OverlayProbe : public Engine::Component, public ILoadingOverlay {
public:
    bool visible = true;
    // Counted next to the flag, because hiding an overlay twice would leave visible looking the
    // same.
    int hides = 0;
    void Hide() override {
        visible = false;
        ++hides;
    }
    // The probe registers itself and clears itself again, so destroying its object is enough to
    // give a test the case without an overlay.
    void Awake() override { ILoadingOverlay::SetInstance(this); }
    void OnDestroy() override { ILoadingOverlay::ClearInstance(this); }
};

// Stands in for the pause menu.
class PauseMenuProbe : public Engine::Component, public IPauseMenu {
public:
    // Unlike the overlay, this probe has no global instance here; the module reaches it through
    // its pauseMenu reference. The count shows a second Init that a flag would hide.
    int inits = 0;
    void Init() override { ++inits; }
};

// A boot scene with the viewer's rig (root, placement transform, head-tracked camera) and the
// overlay, and a story scene whose first root holds the content and whose second root holds the
// initialiser with one object per module.
struct SceneStart : ::testing::Test {
    // First in the fixture, so it captures from before the session is built until after it is
    // gone.
    Engine::CaptureSink log;
    // The content path is empty because the scenes are built in code. Every world.Step() advances
    // by FRAME, so frame counts in the tests convert directly to seconds.
    App::RunSession session{App::RunServices{{}, FRAME, {}}};
    Engine::World& world = session.World();
    Engine::Transform* rig = nullptr;
    Engine::Transform* parent = nullptr;
    Engine::Transform* head = nullptr;
    CameraController* controller = nullptr;
    OverlayProbe* overlay = nullptr;
    Engine::Scene* story = nullptr;
    Engine::GameObject* content = nullptr;
    SceneInitializer* initializer = nullptr;

    void SetUp() override {
        world.CreateScene("Boot");
        // The controller gets its rig, parent and camera after it has been added. Holding Awake
        // back until EndDeferredAwake() lets it wake with those fields set.
        world.BeginDeferredAwake();
        Engine::GameObject* root = world.CreateGameObject("CameraRig");
        rig = root->GetTransform();
        parent = world.CreateGameObject("Rig", nullptr, rig)->GetTransform();
        Engine::GameObject* cam = world.CreateGameObject("Main Camera", nullptr, parent);
        head = cam->GetTransform();
        controller = root->AddComponent<CameraController>();
        controller->cameraRig = rig;
        controller->cameraParent = parent;
        controller->mainCamera = cam->AddComponent<Engine::Camera>();
        overlay = world.CreateGameObject("VROverlay")->AddComponent<OverlayProbe>();
        world.EndDeferredAwake();
        // A fatal failure in SetUp keeps the test body from running, so tests may rely on the
        // controller being registered.
        ASSERT_EQ(CameraController::Instance(), controller);

        story = world.CreateScene("Story_010_TownSchool");
        content = world.CreateGameObject("Story_010_TownSchool", story);
        // Starts inactive so that an active content object later proves that EnableSceneModule
        // ran. Several tests use it as the marker for how far the queue got.
        content->SetActive(false);
        // Sits on a root of its own beside the content, so enabling the scene has to reach another
        // root than the initialiser's.
        initializer = world.CreateGameObject("SceneInitializer", story)->AddComponent<SceneInitializer>();
        world.Step();
        // The head somewhere in the tracking space, turned away from the rig's forward.
        head->SetLocalPosition({0.3f, 1.6f, -0.2f});
        // Together with the offset above, this makes a module that merely copies a point's pose
        // onto the rig miss: the head would end up beside the point and 30 degrees off.
        head->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
        // Drops the messages of the set-up, so that tests can compare the complete log.
        log.Clear();
    }

    // Puts the module on a child object of its own and appends it to the list, whose order is the
    // order of execution. The object's name shows up in the queue's error messages. Clearing the
    // list later does not destroy the object.
    template <class M>
    M* Module(const std::string& name) {
        M* module = world.CreateGameObject(name, nullptr, initializer->GetTransform())->AddComponent<M>();
        initializer->modules.emplace_back(module);
        return module;
    }
    Engine::Transform* Point(const std::string& name, const Vector3& position, const Vector3& euler = {}) {
        Engine::Transform* t = world.CreateGameObject(name, story)->GetTransform();
        t->SetPositionAndRotation(position, Engine::Quaternion::Euler(euler));
        return t;
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) world.Step();
    }
    // Counts ended runs of either result since the log was last cleared. This is how tests tell a
    // run that ended once from one that ended twice or was dropped.
    size_t Finishes() const {
        size_t n = 0;
        for (const std::string& m : log.Messages(LogLevel::Info))
            if (m.rfind("The queue execution finished with result: ", 0) == 0) ++n;
        return n;
    }
};

}  // namespace

TEST_F(SceneStart, ModulesThatReportAtOnceAllFinishInTheFrameOfInitialisation) {
    // Turned by 90 degrees, so the viewer should end up facing +x, as the heading check below
    // expects.
    Engine::Transform* spot = Point("Spot", {4.0f, 0.0f, 7.0f}, {0.0f, 90.0f, 0.0f});
    CameraRecenterFeeder* feeder = world.CreateGameObject("Recenter", story)->AddComponent<CameraRecenterFeeder>();
    Module<CameraRecenterFeederModule>("Feeder")->cameraRecenterFeeder = feeder;
    Module<CameraSetLookatModule>("LookAt")->lookAt = spot;
    Module<DisableOverlayModule>("Overlay");
    Module<EnableSceneModule>("Enable");

    // No step follows in this test: what is checked below has to have happened inside this call.
    initializer->InitializeScene();

    EXPECT_EQ(CameraRecenterFeeder::Instance(), feeder);
    EXPECT_TRUE(Near(head->Position(), spot->Position()));
    // The difference is taken with DeltaAngle so that two headings on either side of the jump at
    // 180 degrees still count as close.
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(head->Forward()), 90.0f), 0.0f, 0.01f);
    EXPECT_FALSE(overlay->visible);
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_EQ(initializer->LastResult(), Result::Success);
    // Compares messages of all levels in order, so an extra warning from any module would fail
    // here too.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"SceneInitializer InitializeScene: Story_010_TownSchool",
                                                        "Camera recenter feeder module init", FINISH_SUCCESS}));
    EXPECT_EQ(log.Records().front().context, "SceneInitializer") << "the initialiser's object is the context";
}

TEST_F(SceneStart, AnEmptyModuleListFinishesAtOnceWithSuccess) {
    // With nothing to wait for, the result is there when the call returns, so callers need no
    // special case for a scene without modules.
    initializer->InitializeScene();
    EXPECT_EQ(initializer->LastResult(), Result::Success);
    EXPECT_TRUE(log.Contains(LogLevel::Info, FINISH_SUCCESS));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SceneStart, ADelayHoldsTheFollowingModulesForItsGameTimeAndStandsStillWhilePaused) {
    auto* delay = Module<DelayModule>("Delay");
    // One second is 64 frames of 1/64 each.
    delay->timeToWait = 1.0f;
    Module<EnableSceneModule>("Enable");

    initializer->InitializeScene();
    // No result means that the run is still going, which is different from Failure.
    EXPECT_FALSE(initializer->LastResult().has_value());
    Steps(32);
    world.GetClock().SetTimeScale(0.0f);
    // These 100 frames add nothing to the delay. What counts is 32 before and 31 after them, 63
    // frames or about 0.984 seconds.
    Steps(100);  // paused: game time stands still
    world.GetClock().SetTimeScale(1.0f);
    Steps(31);
    EXPECT_FALSE(content->ActiveSelf()) << "63 frames of game time are less than a second";
    EXPECT_EQ(Finishes(), 0u);

    // The 64th frame of game time completes the second, and the module after the delay runs in
    // that same frame.
    Steps(1);
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_EQ(initializer->LastResult(), Result::Success);
    EXPECT_EQ(Finishes(), 1u);
    EXPECT_FALSE(RepeatableManager::Instance()->IsRegistered(delay))
        << "the delay leaves the ticker once it has run out";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SceneStart, AFailingCameraModuleEndsTheQueueBeforeTheModulesAfterIt) {
    Module<CameraSetLookatModule>("LookAt");  // no transform
    Module<DisableOverlayModule>("Overlay");

    initializer->InitializeScene();

    EXPECT_TRUE(overlay->visible);
    EXPECT_EQ(initializer->LastResult(), Result::Failure);
    // Two errors in this order: the module says what is missing, then the queue names the step by
    // its object and class.
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{"LookAt point is not set.", "Step LookAt (Velmora::CameraSetLookatModule) failed"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, FINISH_FAILURE));
    // A failed run must not pick up again on a later frame, so the overlay and the number of
    // finishes are looked at once more.
    Steps(2);
    EXPECT_TRUE(overlay->visible);
    EXPECT_EQ(Finishes(), 1u);
}

// Each camera module without its transform, or without a camera controller, logs what is missing,
// fails, and keeps the modules after it from running.
TEST_F(SceneStart, CameraModulesFailWithTheMissingPieceNamed) {
    struct Case {
        const char* name;
        // Adds the module and returns it, so that the loop can check which object the error was
        // logged for.
        std::function<SceneInitializationModule*(SceneStart&, Engine::Transform* point)> make;
        bool withController;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"position, no point",
         [](SceneStart& s, Engine::Transform*) { return s.Module<CameraPositionOnModule>("Position"); }, true,
         "TargetPosition point is not set."},
        {"position, no controller",
         [](SceneStart& s, Engine::Transform* p) {
             // The point is set here so that the missing controller is the sole reason to fail.
             auto* m = s.Module<CameraPositionOnModule>("Position");
             m->targetPosition = p;
             return m;
         },
         false, "CameraController instance is null."},
        {"look-at, no point",
         [](SceneStart& s, Engine::Transform*) { return s.Module<CameraSetLookatModule>("LookAt"); }, true,
         "LookAt point is not set."},
        {"look-at, no controller",
         [](SceneStart& s, Engine::Transform* p) {
             auto* m = s.Module<CameraSetLookatModule>("LookAt");
             m->lookAt = p;
             return m;
         },
         false, "CameraController instance is null."},
        {"target, no point",
         [](SceneStart& s, Engine::Transform*) { return s.Module<CameraSetTargetModule>("Target"); }, true,
         "Target point is not set."},
        {"target, no controller",
         [](SceneStart& s, Engine::Transform* p) {
             auto* m = s.Module<CameraSetTargetModule>("Target");
             m->target = p;
             return m;
         },
         false, "CameraController instance is null."},
    };
    Engine::Transform* point = Point("Point", {1.0f, 0.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the list and the content marker are put back before each
        // of them.
        initializer->modules.clear();
        content->SetActive(false);
        // Fetched before the controller may be destroyed. The object survives the loss of its
        // component and takes the new controller afterwards.
        Engine::GameObject* rigObject = controller->GetGameObject();
        if (!c.withController) world.DestroyImmediate(controller);
        SceneInitializationModule* module = c.make(*this, point);
        // Added after the module under test, so it would activate the content if the queue went on
        // past the failure.
        Module<EnableSceneModule>("Enable");
        const Vector3 headBefore = head->Position();
        log.Clear();

        initializer->InitializeScene();

        EXPECT_EQ(initializer->LastResult(), Result::Failure);
        ASSERT_FALSE(log.Messages(LogLevel::Error).empty());
        // The first error is the module's own; the queue's report about the failed step comes
        // after it.
        EXPECT_EQ(log.Messages(LogLevel::Error).front(), c.error);
        // Record 0 is the initialiser's opening message, so record 1 is the module's error.
        EXPECT_EQ(log.Records()[1].context, module->GetGameObject()->GetName()) << "the module's object is the context";
        EXPECT_FALSE(content->ActiveSelf()) << "the module after the failing one never ran";
        EXPECT_TRUE(Near(head->Position(), headBefore));
        if (!c.withController) {
            // A fresh controller on the same rig for the next case.
            world.BeginDeferredAwake();
            controller = rigObject->AddComponent<CameraController>();
            controller->cameraRig = rig;
            controller->cameraParent = parent;
            controller->mainCamera = head->GetGameObject()->GetComponent<Engine::Camera>();
            world.EndDeferredAwake();
            ASSERT_EQ(CameraController::Instance(), controller);
        }
        world.DestroyImmediate(module->GetGameObject());
        // Has to come before the list is cleared in the next round, because the list is the one
        // place that still knows this module.
        world.DestroyImmediate(initializer->modules.back().Get()->GetGameObject());
    }
}

TEST_F(SceneStart, CameraModulesPlaceAimAndAttachTheViewer) {
    // Position: the head lands on the point whatever its offset in the tracking space.
    Engine::Transform* spawn = Point("Spawn", {-2.0f, 0.5f, 3.0f}, {0.0f, -45.0f, 0.0f});
    Module<CameraPositionOnModule>("Position")->targetPosition = spawn;
    // The spawn point is turned by -45 degrees, but this module moves the viewer without turning
    // it, so the old heading is what should remain.
    const float headingBefore = Heading(head->Forward());
    initializer->InitializeScene();
    EXPECT_EQ(initializer->LastResult(), Result::Success);
    EXPECT_TRUE(Near(head->Position(), spawn->Position()));
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(head->Forward()), headingBefore), 0.0f, 0.01f) << "position only";

    // Look-at: on the point and facing along its horizontal forward.
    initializer->modules.clear();
    Engine::Transform* view = Point("View", {6.0f, 0.0f, -1.0f}, {20.0f, 135.0f, 0.0f});
    Module<CameraSetLookatModule>("LookAt")->lookAt = view;
    // The same initialiser is run again with a new list. A finished run does not prevent another
    // one.
    initializer->InitializeScene();
    EXPECT_TRUE(Near(head->Position(), view->Position()));
    // Heading() looks at the horizontal part alone, so the view's pitch of 20 degrees does not
    // enter the comparison with 135.
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(head->Forward()), 135.0f), 0.0f, 0.01f);

    // Target: the viewer does not move in that frame; afterwards the rig follows the target's moves
    // and, with withRotation, its turns.
    initializer->modules.clear();
    Engine::Transform* cart = Point("Cart", {1.0f, 0.0f, 1.0f});
    auto* follow = Module<CameraSetTargetModule>("Target");
    follow->target = cart;
    follow->withRotation = true;
    const Vector3 headAtStart = head->Position();
    initializer->InitializeScene();
    EXPECT_EQ(initializer->LastResult(), Result::Success);
    EXPECT_EQ(controller->target.Get(), cart);
    EXPECT_TRUE(controller->targetWithRotation);
    EXPECT_TRUE(Near(head->Position(), headAtStart));
    // A frame with a resting target must not move the viewer either: attaching keeps the distance
    // between the two and does not pull the head onto the cart.
    Steps(1);
    EXPECT_TRUE(Near(head->Position(), headAtStart));
    // The cart goes from x = 1 to x = 4, so the head should move by 3 along x and keep its offset.
    cart->SetPosition({4.0f, 0.0f, 1.0f});
    Steps(1);
    EXPECT_TRUE(Near(head->Position(), headAtStart + Vector3(3.0f, 0.0f, 0.0f)));
    const float headingFollowing = Heading(head->Forward());
    // Just the heading is compared after the turn. Nothing is claimed about where the head is
    // while the cart rotates.
    cart->SetRotation(Engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Steps(1);
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(head->Forward()), headingFollowing + 90.0f), 0.0f, 0.01f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The modules that always succeed, each alone; a missing overlay or pause menu is only a warning.
TEST_F(SceneStart, EachOtherModuleDoesItsJobAndReports) {
    PauseMenuProbe* menu = world.CreateGameObject("PauseMenu", story)->AddComponent<PauseMenuProbe>();
    CameraRecenterFeeder* feeder = world.CreateGameObject("Recenter", story)->AddComponent<CameraRecenterFeeder>();
    struct Case {
        const char* name;
        std::function<void(SceneStart&)> add;
        std::function<void(SceneStart&)> before;  // may be null
        Result result;
        const char* message;  // a warning or error the module logs, or null
        // Tells whether the module had its effect. It is evaluated after the run, with the fixture
        // as the case left it.
        std::function<bool(SceneStart&)> done;
    };
    // Read before the loop because the count belongs to the engine and not to this session; the
    // case compares against it plus one.
    const int64_t probeRequests = Engine::LightProbes::TetrahedralizeRequestCount();
    // The order matters, as the cases build on each other. The overlay has to be hidden once
    // before the next case destroys it, and "pause menu unset" expects inits still at the 1 left
    // by the case before.
    const std::vector<Case> cases = {
        {"recentre feeder",
         [feeder](SceneStart& s) { s.Module<CameraRecenterFeederModule>("Feeder")->cameraRecenterFeeder = feeder; },
         nullptr, Result::Success, nullptr,
         [feeder](SceneStart&) { return CameraRecenterFeeder::Instance() == feeder; }},
        {"recentre feeder unset", [](SceneStart& s) { s.Module<CameraRecenterFeederModule>("Feeder"); },
         [feeder](SceneStart&) { CameraRecenterFeeder::SetInstance(feeder); }, Result::Success, nullptr,
         [](SceneStart&) { return CameraRecenterFeeder::Instance() == nullptr; }},
        {"overlay", [](SceneStart& s) { s.Module<DisableOverlayModule>("Overlay"); }, nullptr, Result::Success, nullptr,
         [](SceneStart& s) { return !s.overlay->visible && s.overlay->hides == 1; }},
        {"no overlay", [](SceneStart& s) { s.Module<DisableOverlayModule>("Overlay"); },
         [](SceneStart& s) { s.world.DestroyImmediate(s.overlay->GetGameObject()); }, Result::Success,
         "VROverlay instance is null.", [](SceneStart&) { return ILoadingOverlay::Instance() == nullptr; }},
        {"enable scene", [](SceneStart& s) { s.Module<EnableSceneModule>("Enable"); }, nullptr, Result::Success,
         nullptr, [](SceneStart& s) { return s.content->ActiveSelf() && s.content->ActiveInHierarchy(); }},
        {"pause menu", [menu](SceneStart& s) { s.Module<InitializePauseMenuModule>("Pause")->pauseMenu = menu; },
         nullptr, Result::Success, nullptr, [menu](SceneStart&) { return menu->inits == 1; }},
        {"pause menu unset", [](SceneStart& s) { s.Module<InitializePauseMenuModule>("Pause"); }, nullptr,
         Result::Success, "PauseMenu is not set.", [menu](SceneStart&) { return menu->inits == 1; }},
        {"light probes", [](SceneStart& s) { s.Module<LightProbesTetrahedralizeModule>("Probes"); }, nullptr,
         Result::Success, nullptr,
         [probeRequests](SceneStart&) {
             return Engine::LightProbes::TetrahedralizeRequestCount() == probeRequests + 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initializer->modules.clear();
        // Runs before the log is cleared, so messages caused by the preparation do not count
        // against the module.
        if (c.before) c.before(*this);
        c.add(*this);
        log.Clear();

        initializer->InitializeScene();

        EXPECT_EQ(initializer->LastResult(), c.result);
        EXPECT_TRUE(c.done(*this));
        EXPECT_EQ(Finishes(), 1u);
        // A missing overlay or menu has to show up as exactly one warning and no error, while the
        // result stays Success.
        if (c.message) {
            EXPECT_EQ(log.Messages(LogLevel::Warning), std::vector<std::string>{c.message});
            EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        } else {
            EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
        }
    }
}

TEST_F(SceneStart, AModuleListedTwiceOrMissingIsRefusedAndTheRestRuns) {
    PauseMenuProbe* menu = world.CreateGameObject("PauseMenu", story)->AddComponent<PauseMenuProbe>();
    auto* pause = Module<InitializePauseMenuModule>("Pause");
    pause->pauseMenu = menu;
    // The list now reads Pause, Pause, nothing, and Enable follows. Of the four entries two are
    // expected to run.
    initializer->modules.emplace_back(pause);
    initializer->modules.emplace_back(nullptr);
    Module<EnableSceneModule>("Enable");

    initializer->InitializeScene();

    EXPECT_EQ(menu->inits, 1);
    EXPECT_TRUE(content->ActiveSelf());
    // Refusing an entry does not fail the run: the two errors below are logged and the result is
    // still Success.
    EXPECT_EQ(initializer->LastResult(), Result::Success);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{
                  "Could not add step Pause (Velmora::InitializePauseMenuModule). It is already in the list",
                  "Could not add a missing step"}));
}

// Run again while its delay counts: the old run is dropped, the delay keeps its count and the new
// run finishes once. Run again after the delay has run out: its timer is not reset, so the queue
// goes on at the first tick.
TEST_F(SceneStart, RunningAgainKeepsTheDelaysCount) {
    auto* delay = Module<DelayModule>("Delay");
    delay->timeToWait = 1.0f;
    Module<EnableSceneModule>("Enable");

    initializer->InitializeScene();
    Steps(32);
    // Starts over after 32 of the 64 frames. The delay's timer keeps its half second, so 31 more
    // frames make 63 and the next one completes it.
    initializer->InitializeScene();
    Steps(31);
    EXPECT_FALSE(content->ActiveSelf());
    Steps(1);
    EXPECT_TRUE(content->ActiveSelf()) << "one second after the first run, not after the second";
    // One finish, not two: the run that was replaced ends without a message.
    EXPECT_EQ(Finishes(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    content->SetActive(false);
    initializer->InitializeScene();
    EXPECT_FALSE(content->ActiveSelf()) << "the delay reports on a tick, not inside Execute";
    // The timer already stands at its full second, so a single tick is enough for the queue to go
    // on.
    Steps(1);
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_EQ(Finishes(), 2u);
    // Nothing sets the timer back, so the extra tick is added on top: 64 frames plus one give
    // 1.015625.
    EXPECT_NEAR(delay->timer, 1.0f + static_cast<float>(FRAME), 1e-6f);
}

TEST_F(SceneStart, DestroyingTheSceneWhileADelayCountsLeavesNothingBehind) {
    Module<DelayModule>("Delay")->timeToWait = 1.0f;
    Module<EnableSceneModule>("Enable");
    initializer->InitializeScene();
    Steps(2);
    // The delay sits on a child of this object and goes with it in the middle of its count. The
    // initializer pointer is not used after this.
    world.DestroyImmediate(initializer->GetGameObject());
    world.DestroyImmediate(content);
    // 80 frames are more than the 64 the delay needed, so a ticker still holding it, or a queue
    // still waiting, would have acted by now.
    Steps(80);
    EXPECT_EQ(Finishes(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The scene catalogue hands the episode's flow the typed initialiser found under the first root.
TEST_F(SceneStart, TheCatalogueRecordsTheScenesInitializer) {
    SceneDataDrawer* drawer = world.CreateGameObject("SceneDataDrawer")->AddComponent<SceneDataDrawer>();
    // The drawer listens from its first frame on, so without this step the event below would pass
    // unnoticed.
    world.Step();
    // A second story scene next to the fixture's. The fixture has an initialiser too, so the check
    // below shows that the search stays within the loaded scene.
    Engine::Scene* scene = world.CreateScene("Story_020_Lake");
    Engine::GameObject* root = world.CreateGameObject("Story_020_Lake", scene);
    SceneInitializer* own =
        world.CreateGameObject("Init", nullptr, root->GetTransform())->AddComponent<SceneInitializer>();
    ApplicationEvents::OnSceneLoaded.Raise(scene);
    const SceneDataDrawer::SceneData* data = drawer->GetSceneData(SceneNames::Story_020_Lake);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sceneInitializer.Get(), own);
    data->sceneInitializer->InitializeScene();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SceneInitializer InitializeScene: Story_020_Lake"));
}

// A story scene authors its initialiser under its first root, one object per module; this is the
// form docs/content-format.md gives.
TEST(SceneStartContent, AnAuthoredInitializerPlacesTheViewerAtTheSpawnPointAndWaits) {
    Engine::CaptureSink log;
    // Declared before the session, so the temporary episode is still there while the session is
    // torn down.
    StreamingTest::TempEpisode episode;
    // Modules are referenced by their path from the scene's root, and the modules list sets the
    // order, not the order of the children. The first four report at once, the delay then waits
    // half a second, and hiding the overlay comes last.
    episode.Write("scenes/Story_010_TownSchool.scene.json", R"({"objects": [
  {"name": "Story_010_TownSchool",
   "children": [
     {"name": "SpawnPoint", "transform": {"position": [2, 0, -3], "rotation": {"euler": [0, 180, 0]}},
      "components": [{"type": "CameraRecenterFeeder"}]},
     {"name": "SceneInitializer",
      "components": [{"type": "SceneInitializer", "modules": [
        {"ref": "Story_010_TownSchool/SceneInitializer/CameraPosition"},
        {"ref": "Story_010_TownSchool/SceneInitializer/CameraLookAt"},
        {"ref": "Story_010_TownSchool/SceneInitializer/RecenterPoint"},
        {"ref": "Story_010_TownSchool/SceneInitializer/LightProbes"},
        {"ref": "Story_010_TownSchool/SceneInitializer/Delay"},
        {"ref": "Story_010_TownSchool/SceneInitializer/HideOverlay"}]}],
      "children": [
        {"name": "CameraPosition", "components": [
          {"type": "CameraPositionOnModule", "targetPosition": {"ref": "Story_010_TownSchool/SpawnPoint"}}]},
        {"name": "CameraLookAt", "components": [
          {"type": "CameraSetLookatModule", "lookAt": {"ref": "Story_010_TownSchool/SpawnPoint"}}]},
        {"name": "RecenterPoint", "components": [
          {"type": "CameraRecenterFeederModule", "cameraRecenterFeeder": {"ref": "Story_010_TownSchool/SpawnPoint"}}]},
        {"name": "LightProbes", "components": [{"type": "LightProbesTetrahedralizeModule"}]},
        {"name": "Delay", "components": [{"type": "DelayModule", "timeToWait": 0.5}]},
        {"name": "HideOverlay", "components": [{"type": "DisableOverlayModule"}]}]}]}]})");
    App::RunSession session(App::RunServices{episode.Path(), FRAME, {}});
    Engine::World& world = session.World();
    // The rig lives in a scene of its own, apart from the story scene that is loaded later.
    world.CreateScene("Boot");
    world.BeginDeferredAwake();
    Engine::GameObject* rigObject = world.CreateGameObject("CameraRig");
    Engine::Transform* parent = world.CreateGameObject("Rig", nullptr, rigObject->GetTransform())->GetTransform();
    Engine::GameObject* cam = world.CreateGameObject("Main Camera", nullptr, parent);
    // The head is 1.7 above the rig, so it reaches the spawn point at height 0 just if the module
    // makes up for that offset.
    cam->GetTransform()->SetLocalPosition({0.0f, 1.7f, 0.0f});
    auto* controller = rigObject->AddComponent<CameraController>();
    controller->cameraRig = rigObject->GetTransform();
    controller->cameraParent = parent;
    controller->mainCamera = cam->AddComponent<Engine::Camera>();
    OverlayProbe* overlay = world.CreateGameObject("VROverlay")->AddComponent<OverlayProbe>();
    world.EndDeferredAwake();

    Engine::ContentDiagnostics diagnostics;
    Engine::Scene* scene = Engine::SceneLoader::Load(world, "scenes/Story_010_TownSchool", &diagnostics);
    ASSERT_NE(scene, nullptr);
    // The message after the check is built on failure alone, when the list has a first entry to
    // show.
    EXPECT_TRUE(diagnostics.Empty()) << diagnostics.All().front().ToString();
    world.Step();
    SceneInitializer* initializer = scene->GetRootGameObjects().front()->GetComponentInChildren<SceneInitializer>();
    ASSERT_NE(initializer, nullptr);
    // Counts the entries of the list. That the references lead to working modules is shown by the
    // effects checked below.
    ASSERT_EQ(initializer->modules.size(), 6u);
    Engine::Transform* spawn = world.Find("Story_010_TownSchool/SpawnPoint")->GetTransform();

    initializer->InitializeScene();
    // Position, heading and feeder are checked without a step in between, since those modules
    // stand before the delay.
    EXPECT_TRUE(Near(cam->GetTransform()->Position(), spawn->Position()));
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(cam->GetTransform()->Forward()), 180.0f), 0.0f, 0.01f);
    EXPECT_EQ(CameraRecenterFeeder::Instance(), spawn->GetGameObject()->GetComponent<CameraRecenterFeeder>());
    // Still visible because its module stands behind the delay. Half a second is 32 frames of
    // 1/64, which is what the loop below steps.
    EXPECT_TRUE(overlay->visible);
    for (int i = 0; i < 32; ++i) world.Step();
    EXPECT_FALSE(overlay->visible) << "hidden half a second after initialisation";
    EXPECT_TRUE(log.Contains(LogLevel::Info, FINISH_SUCCESS));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}
