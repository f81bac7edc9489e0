/*
 * Tests the small components that scene objects use to place, aim, attach, release or rotate the
 * viewer, and one that shows an object by viewing angle. Each test builds a fresh rig, gives the
 * component its reference, triggers it and reads the head's world pose. The setters and the
 * remover act through the one shared camera controller, so a missing controller is an error case
 * of its own, next to a missing point. The rotator instead finds its pivot through the rig's
 * reference manager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "camera/CameraAngleActivation.h"
#include "camera/CameraEnableLookAt.h"
#include "camera/CameraLookAtSetter.h"
#include "camera/CameraPositionSetter.h"
#include "camera/CameraRotator.h"
#include "camera/CameraTargetRemover.h"
#include "camera/CameraTargetSetter.h"
#include "camera/RigReferenceManager.h"
#include "platform/base/Log.h"
#include "tests/camera/CameraRig.h"

using namespace CameraTesting;
using Engine::Quaternion;
using Engine::Vector3;
using Velmora::CameraController;

namespace {

// Each row lacks either the controller or the point, not both, so exactly one message is due.
struct SetterErrorCase {
    const char* name;
    bool withController;
    bool withPoint;
    // Adds the component to the given object and runs it; the second argument is null when the row
    // has no point.
    std::function<void(Engine::GameObject*, Engine::Transform*)> call;
    const char* message;
    // Whether the log record names the setter's object; the remover's messages carry no context.
    bool withContext;
};

TEST(CameraCompanionsTest, SettersAndRemoverLogWhatIsMissingAndMoveNothing) {
    auto lookAt = [](Engine::GameObject* go, Engine::Transform* p) {
        auto* s = go->AddComponent<Velmora::CameraLookAtSetter>();
        s->lookAt = p;
        s->SetLookAt();
    };
    auto position = [](Engine::GameObject* go, Engine::Transform* p) {
        auto* s = go->AddComponent<Velmora::CameraPositionSetter>();
        s->target = p;
        s->SetPosition();
    };
    auto target = [](Engine::GameObject* go, Engine::Transform* p) {
        auto* s = go->AddComponent<Velmora::CameraTargetSetter>();
        s->target = p;
        s->SetTarget();
    };
    auto remove = [](Engine::GameObject* go, Engine::Transform*) {
        go->AddComponent<Velmora::CameraTargetRemover>()->RemoveTarget();
    };
    auto removeReset = [](Engine::GameObject* go, Engine::Transform*) {
        go->AddComponent<Velmora::CameraTargetRemover>()->RemoveTargetAndResetPosition();
    };
    const SetterErrorCase cases[] = {
        {"look-at without a point", true, false, lookAt, "LookAt point is not set.", true},
        {"look-at without a controller", false, true, lookAt, "CameraController instance is null.", true},
        {"position without a point", true, false, position, "Target point is not set.", true},
        {"position without a controller", false, true, position, "CameraController instance is null.", true},
        {"target without a point", true, false, target, "Target point is not set.", true},
        {"target without a controller", false, true, target, "CameraController instance is null.", true},
        {"remove without a controller", false, true, remove, "CameraController is null", false},
        {"remove and reset without a controller", false, true, removeReset, "CameraController is null", false},
    };
    for (const SetterErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig r(c.withController);
        // Standing off the tracking origin, so that a move of the placement transform onto the
        // spot or the origin could not pass unnoticed.
        r.SetHead({0.2f, 1.6f, 0});
        Engine::Transform* spot = r.Point("Spot", {5, 1, 5}, {0, 90, 0});
        Engine::GameObject* setter = r.world.CreateGameObject("Setter", r.story);
        const Vector3 headBefore = r.head->Position();
        // Starts after the rig is built, so only what the call itself logs counts towards the
        // single record.
        Engine::CaptureSink log;

        c.call(setter, c.withPoint ? spot : nullptr);

        // Stops the test on a wrong count, because the first record is read next.
        ASSERT_EQ(log.Records().size(), 1u);
        EXPECT_EQ(log.Records()[0].level, Engine::LogLevel::Error);
        EXPECT_EQ(log.Records()[0].message, c.message);
        EXPECT_EQ(log.Records()[0].context, c.withContext ? "Setter" : "");
        EXPECT_TRUE(Near(r.head->Position(), headBefore));
        if (c.withController) {
            EXPECT_EQ(r.controller->target.Get(), nullptr);
        }
    }
}

TEST(CameraCompanionsTest, SettersPlaceAimAndAttachTheViewer) {
    CameraRig r;
    r.SetHead({0.2f, 1.6f, 0});
    Engine::Transform* spot = r.Point("Spot", {5, 1, 5}, {0, 90, 0});
    Engine::GameObject* go = r.world.CreateGameObject("Setters", r.story);

    go->AddComponent<Velmora::CameraPositionSetter>()->target = spot;
    go->GetComponent<Velmora::CameraPositionSetter>()->SetPosition();
    EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
    // The spot faces 90°, but setting the position must not turn the viewer; the look-at below
    // does that.
    EXPECT_NEAR(Heading(r.head->Forward()), 0.0f, 0.01f);

    go->AddComponent<Velmora::CameraLookAtSetter>()->lookAt = spot;
    go->GetComponent<Velmora::CameraLookAtSetter>()->SetLookAt();
    EXPECT_NEAR(Heading(r.head->Forward()), 90.0f, 0.01f);

    go->AddComponent<Velmora::CameraTargetSetter>()->target = spot;
    go->GetComponent<Velmora::CameraTargetSetter>()->SetTarget();
    EXPECT_EQ(r.controller->target.Get(), spot);
    // SetTarget attaches for position only: the viewer will move with the spot but not turn with
    // it.
    EXPECT_FALSE(r.controller->targetWithRotation);

    go->AddComponent<Velmora::CameraTargetRemover>()->RemoveTarget();
    EXPECT_EQ(r.controller->target.Get(), nullptr);
}

TEST(CameraCompanionsTest, EnableLookAtAimsTheViewerEachTimeItsObjectIsEnabled) {
    CameraRig r;
    Engine::Transform* spot = r.Point("Spot", {-3, 1, 2}, {0, -90, 0});
    Engine::GameObject* go = r.world.CreateGameObject("Aim", r.story);
    // Switched off before the component is added, so its point is set by the time it is first
    // enabled.
    go->SetActive(false);
    go->AddComponent<Velmora::CameraEnableLookAt>()->lookAt = spot;
    Engine::CaptureSink log;

    go->SetActive(true);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Camera Enable Look at, scene: Story_010_TownSchool"));
    EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
    EXPECT_NEAR(Heading(r.head->Forward()), -90.0f, 0.01f);

    // Moved away, then enabled again: aimed again.
    r.parent->SetPositionAndRotation({9, 0, 9}, Quaternion::Identity());
    // Only a change from inactive to active counts as enabling, so the object has to go off first.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
}

TEST(CameraCompanionsTest, RotatorTurnsThePlacementTransformAboutTheCentreEye) {
    CameraRig r;
    r.SetHead({0.5f, 1.6f, 0.5f});
    auto* refs = r.root->AddComponent<Velmora::RigReferenceManager>();
    // The rotator's pivot. It lies away from the placement transform's origin, so a turn about
    // that origin would carry the head along and fail the position checks.
    refs->centerEye = r.head;
    ASSERT_EQ(Velmora::RigReferenceManager::Instance(), refs);
    auto* rotator = r.root->AddComponent<Velmora::CameraRotator>();
    rotator->cameraParent = r.parent;
    const Vector3 eye = r.head->Position();

    rotator->RotateCamera(30.0f, Vector3::Right());
    EXPECT_TRUE(Near(r.head->Position(), eye));
    // The placement starts unturned, so after one call its rotation is exactly the requested one.
    EXPECT_TRUE(Near(r.parent->Rotation(), Quaternion::AngleAxis(30.0f, Vector3::Right())));
    // A second turn about another axis, on top of the first, must keep the same pivot.
    rotator->RotateCamera(-30.0f, Vector3::Forward());
    EXPECT_TRUE(Near(r.head->Position(), eye));
}

struct AngleCase {
    // Acts as the lowest allowed cosine, not as degrees: 0.5 opens the cone to 60° either side, so
    // 50° (cosine 0.64) shows and 65° (0.42) hides. 0 gives 90°, and -1 the full circle.
    float activationAngle;
    float viewerDegrees;  // where the viewer stands, off the object's forward axis
    bool shown;
};

TEST(CameraCompanionsTest, AngleActivationShowsTheObjectOnlyWithinTheCone) {
    const AngleCase cases[] = {
        {0.5f, 0, true},    {0.5f, 50, true}, {0.5f, -55, true}, {0.5f, 65, false},
        {0.5f, 180, false}, {0.0f, 85, true}, {0.0f, 95, false}, {-1.0f, 179, true},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "activation " << c.activationAngle << ", viewer at " << c.viewerDegrees);
        CameraRig r;
        Engine::Transform* sign = r.Point("Sign", {2, 1.6f, 2}, {0, 90, 0});  // faces +x
        Engine::GameObject* shown = r.world.CreateGameObject("Shown", r.story);
        auto* activation = sign->GetGameObject()->AddComponent<Velmora::CameraAngleActivation>();
        activation->objectToToggle = shown;
        activation->activationAngle = c.activationAngle;
        // The viewer 3 m away from the sign, c.viewerDegrees off its forward axis (about up).
        const Vector3 at = sign->Position() + Quaternion::AngleAxis(c.viewerDegrees, Vector3::Up()) * Vector3(3, 0, 0);
        r.parent->SetPosition(at);
        r.Steps(1);
        // Read after one step, since the component compares the angle while the world runs and not
        // when its fields are set.
        EXPECT_EQ(shown->ActiveSelf(), c.shown);
    }
}

}  // namespace
