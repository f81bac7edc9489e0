/*
 * Checks how a camera controller moves a viewer whose head pose is dictated by tracking. The
 * head's local pose is an input, so the controller reaches a wanted view by moving the transforms
 * above the head, and the tests judge it by the head's world pose. Placing and aiming take effect
 * within the call, while rides, glides and developer moves go on over frames run with Steps. Table
 * tests build a new rig for each row, because the controller is reached through one shared
 * instance. The later tests drive it from keys, mouse and gripped hands through a small component
 * that calls it in Update.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/Attachment.h"
#include "camera/CameraController.h"
#include "camera/CameraRecenterFeeder.h"
#include "input/HeadsetInputUpdater.h"
#include "input/TemporalXRInputUpdater.h"
#include "platform/base/Log.h"
#include "platform/devices/Keyboard.h"
#include "platform/headset/Pose.h"
#include "tests/camera/CameraRig.h"

using namespace CameraTesting;
using Engine::Quaternion;
using Engine::Vector3;
using Velmora::CameraController;

namespace {

// Calls the developer operations every frame, as the developer shortcuts do.
class DeveloperNavigation final : public Engine::Component {
public:
    // The operation to call each frame, or null for none.
    void (CameraController::*move)() = nullptr;
    // A displacement handed to CameraMove as it stands, once per frame; zero means that no call is
    // made.
    Vector3 controllerMove;
    bool mouse = false;
    bool grips = false;
    void Update() override {
        // Looked up each frame and not kept, so the component does nothing while no controller is
        // registered.
        CameraController* c = CameraController::Instance();
        if (!c) return;
        if (grips) c->CameraRotationWithControllers();
        if (move) (c->*move)();
        if (controllerMove != Vector3::Zero()) c->CameraMove(controllerMove);
        if (mouse) c->CameraRotationWithMouse();
    }
};

// ---------------------------------------------------------------- creation

TEST(CameraControllerTest, FirstCompleteControllerBecomesInstanceAndKeepsItsRigAlive) {
    CameraRig r;
    ASSERT_EQ(CameraController::Instance(), r.controller);
    EXPECT_EQ(r.controller->MainCamera(), r.camera);
    EXPECT_TRUE(r.root->GetScene()->IsKeepAlive());
    // The camera's mask is saved when the controller registers; CameraEnable later restores this
    // value.
    EXPECT_EQ(r.controller->originalCulling, 0x5);

    // A second one (a later scene's copy) removes itself; its object stays.
    r.world.BeginDeferredAwake();
    // Created while Awake is held back, so the second controller wakes with its references already
    // set. Without that it could be turned away for missing references, and not for coming second.
    Engine::GameObject* copy = r.world.CreateGameObject("CopyRig", r.story);
    auto* second = copy->AddComponent<CameraController>();
    second->cameraRig = copy->GetTransform();
    second->cameraParent = r.parent;
    second->mainCamera = r.camera;
    r.world.EndDeferredAwake();
    r.Steps(1);
    EXPECT_EQ(CameraController::Instance(), r.controller);
    EXPECT_EQ(copy->GetComponent<CameraController>(), nullptr);
    EXPECT_NE(r.world.Find("CopyRig"), nullptr);
}

TEST(CameraControllerTest, ControllerWithoutItsReferencesIsNotRegistered) {
    CameraRig r(false);
    EXPECT_EQ(CameraController::Instance(), nullptr);
    // The incomplete controller is removed as well as left unregistered, and its rig does not
    // become keep-alive.
    EXPECT_EQ(r.root->GetComponent<CameraController>(), nullptr);
    EXPECT_FALSE(r.root->GetScene()->IsKeepAlive());
}

// ---------------------------------------------------------------- placement

struct PositionOnCase {
    const char* name;
    // The outer rig transform; the parent values below belong to the placement transform between
    // it and the head.
    Vector3 rootPosition, rootEuler;
    Vector3 parentEuler, parentScale;
    Vector3 headLocal;
};

TEST(CameraControllerTest, PositionOnPutsTheHeadOnTheTargetWhereverTheHeadStandsInTheTrackingSpace) {
    // The head's local offset has to be scaled and turned before it is taken off the target. In
    // the row turned by 90°, (0.5, 1.6, -0.2) becomes (-0.2, 1.6, -0.5) in the world, so the
    // placement must go to (3, 1, 4) minus that, which is (3.2, -0.6, 4.5).
    const PositionOnCase cases[] = {
        {"head at the origin", {}, {}, {}, {1, 1, 1}, {0, 0, 0}},
        {"head half a metre to the side", {}, {}, {}, {1, 1, 1}, {0.5f, 1.6f, 0}},
        {"tracking space turned", {}, {}, {0, 90, 0}, {1, 1, 1}, {0.5f, 1.6f, -0.2f}},
        {"tracking space scaled and turned", {}, {}, {0, -30, 0}, {2, 2, 2}, {-0.3f, 1.7f, 0.2f}},
        {"rig root moved and turned", {10, 2, -4}, {0, 45, 0}, {0, 10, 0}, {1, 1, 1}, {0.5f, 1.6f, 0}},
    };
    for (const PositionOnCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig r;
        r.rig->SetPositionAndRotation(c.rootPosition, Quaternion::Euler(c.rootEuler));
        r.parent->SetLocalRotation(Quaternion::Euler(c.parentEuler));
        r.parent->SetLocalScale(c.parentScale);
        r.SetHead(c.headLocal, {10, 20, 0});
        const Quaternion before = r.parent->Rotation();
        Engine::Transform* spot = r.Point("Spot", {3, 1, 4}, {0, 120, 0});

        r.controller->CameraPositionOn(spot);
        EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
        // The spot faces 120°, but placing by position must leave the rotation alone.
        EXPECT_TRUE(Near(r.parent->Rotation(), before));
    }
}

TEST(CameraControllerTest, HeightOnMovesOnlyVertically) {
    CameraRig r;
    r.SetHead({0.5f, 1.6f, 0.3f});
    Engine::Transform* ledge = r.Point("Ledge", {7, 3.25f, -2});
    const Vector3 before = r.head->Position();
    r.controller->CameraHeightOn(ledge);
    // Only y comes from the ledge; its x of 7 and z of -2 must not reach the head.
    EXPECT_TRUE(Near(r.head->Position(), {before.x, 3.25f, before.z}));
}

struct LookAtCase {
    const char* name;
    Vector3 parentEuler;
    Vector3 headEuler;  // local, in the tracking space
    Vector3 targetEuler;
    float turn;  // expected yaw of the placement transform, degrees
};

TEST(CameraControllerTest, LookAtStandsOnTheTargetAndTakesItsHorizontalFacingByYawOnly) {
    // The turn is the target's heading minus the head's: -60 - 30 = -90 for the quarter turn left,
    // and 45 - (-20) = 65 for the pitched and rolled target. A target looking straight up or down
    // has no horizontal facing, so the viewer is placed but not turned.
    const LookAtCase cases[] = {
        {"target facing the other way", {}, {}, {0, 180, 0}, 180},
        {"target facing the other way, head pitched", {}, {40, 0, 0}, {0, 180, 0}, 180},
        {"quarter turn right", {}, {}, {0, 90, 0}, 90},
        {"quarter turn left from a turned head", {}, {0, 30, 0}, {0, -60, 0}, -90},
        {"pitched and rolled target", {0, -20, 0}, {15, 0, 5}, {30, 45, 20}, 65},
        {"target looking straight up", {0, 10, 0}, {0, 25, 0}, {-90, 0, 0}, 0},
        {"target looking straight down", {}, {}, {90, 70, 0}, 0},
    };
    for (const LookAtCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig r;
        r.parent->SetRotation(Quaternion::Euler(c.parentEuler));
        r.SetHead({0.5f, 1.6f, -0.25f}, c.headEuler);
        Engine::Transform* spot = r.Point("Spot", {-2, 1, 6}, c.targetEuler);
        const float headingBefore = Heading(r.head->Forward());
        // The y of a unit forward vector is the sine of its elevation, which a pure yaw leaves
        // unchanged.
        const float pitchBefore = r.head->Forward().y;
        const Quaternion parentBefore = r.parent->Rotation();

        r.controller->CameraLookAt(spot);

        EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
        // The placement transform only yawed, by the expected turn.
        EXPECT_TRUE(Near(r.parent->Rotation(), Quaternion::AngleAxis(c.turn, Vector3::Up()) * parentBefore));
        EXPECT_NEAR(r.head->Forward().y, pitchBefore, TOLERANCE);
        // Compared through DeltaAngle, so that headings on either side of the wrap at 180° count
        // as equal.
        EXPECT_NEAR(Engine::Mathf::DeltaAngle(headingBefore + c.turn, Heading(r.head->Forward())), 0.0f, 0.01f);
        // The rows without a turn are the two vertical targets, whose own heading means nothing.
        if (c.turn != 0.0f) {
            EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(spot->Forward()), Heading(r.head->Forward())), 0.0f, 0.01f);
        }
    }
}

TEST(CameraControllerTest, RigRotationOnTurnsThePlacementTransformAlongTheDirection) {
    CameraRig r;
    // The direction is not of unit length; only its angle counts, and equal x and z give 45°.
    r.controller->RigRotationOn({1, 0, 1});
    EXPECT_TRUE(Near(r.parent->Rotation(), Quaternion::Euler(0, 45, 0)));
}

// ---------------------------------------------------------------- recentre

struct RecenterCase {
    const char* name;
    bool feeder;
    bool feederTarget;
    // Destroys the feeder after it has become the current one, as when its scene is unloaded.
    bool destroyFeeder;
};

TEST(CameraControllerTest, RecentreByTheUserTurnsTheViewerOntoTheCurrentFeeder) {
    const RecenterCase cases[] = {
        {"feeder naming a target", true, true, false},
        {"feeder without a target uses itself", true, false, false},
        {"no feeder", false, false, false},
        {"feeder of an unloaded scene", true, true, true},
    };
    for (const RecenterCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig r;
        // The current feeder is shared state that outlives a rig, so one left by an earlier row
        // could answer in the row without a feeder.
        Velmora::CameraRecenterFeeder::SetInstance(nullptr);
        r.SetHead({0.3f, 1.6f, 0.1f}, {0, 70, 0});
        // The initialisation's recentre listener, as the application installs it.
        r.session.Headset().onRecentred.Subscribe(r.controller, &CameraController::CameraRecenter);

        Engine::Transform* feederSpot = r.Point("Feeder", {4, 1.2f, -3}, {0, -135, 0});
        Engine::Transform* lookSpot = r.Point("LookHere", {-6, 1.5f, 2}, {0, 30, 0});
        Engine::Transform* expected = nullptr;
        if (c.feeder) {
            auto* feeder = feederSpot->GetGameObject()->AddComponent<Velmora::CameraRecenterFeeder>();
            if (c.feederTarget) feeder->target = lookSpot;
            // Makes this feeder the current one right away, without waiting for a frame.
            feeder->Init();
            expected = c.feederTarget ? lookSpot : feederSpot;
            if (c.destroyFeeder) {
                r.world.Destroy(feederSpot->GetGameObject());
                // After this step the destroyed feeder must no longer count as current, and the
                // recentre has to leave the viewer alone.
                r.Steps(1);
                expected = nullptr;
            }
        }
        const Vector3 headBefore = r.head->Position();
        const Quaternion headRotBefore = r.head->Rotation();

        // The listener runs inside this call, so the result is read without a step. The pose
        // passed on is the default one; the viewer's new place comes from the feeder.
        r.session.Headset().NotifyRecentred(Engine::Pose{});

        if (expected) {
            EXPECT_TRUE(Near(r.head->Position(), expected->Position()));
            EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(expected->Forward()), Heading(r.head->Forward())), 0.0f,
                        0.01f);
        } else {
            EXPECT_EQ(Velmora::CameraRecenterFeeder::Instance(), nullptr);
            EXPECT_TRUE(Near(r.head->Position(), headBefore));
            EXPECT_TRUE(Near(r.head->Rotation(), headRotBefore));
        }
        // Taken off before the rig, and the controller with it, goes out of scope at the end of
        // the row.
        r.session.Headset().onRecentred.Unsubscribe(r.controller, &CameraController::CameraRecenter);
    }
}

// ---------------------------------------------------------------- following

enum class RideEnd { Reset, Stay, NoTarget };

// Each row rides the same boat and differs in whether its turns are followed and in how the ride
// ends.
struct RideCase {
    const char* name;
    bool withRotation;
    RideEnd end;
};

TEST(CameraControllerTest, RideWithATargetAndComeBackOrStay) {
    const RideCase cases[] = {
        {"position only, reset", false, RideEnd::Reset},
        {"position only, stay", false, RideEnd::Stay},
        {"with rotation, reset", true, RideEnd::Reset},
        {"with rotation, stay", true, RideEnd::Stay},
        // Setting no target ends the ride there, and there is where a later reset returns to.
        {"with rotation, no target set", true, RideEnd::NoTarget},
    };
    for (const RideCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig r;
        r.parent->SetPositionAndRotation({1, 0, 2}, Quaternion::Euler(0, 30, 0));
        r.SetHead({0.2f, 1.6f, 0}, {5, 0, 0});
        Engine::Transform* boat = r.Point("Boat", {5, 0, 5}, {0, 90, 0});
        const Vector3 headBefore = r.head->Position();
        const Quaternion headRotBefore = r.head->Rotation();

        r.controller->CameraSetTarget(boat, c.withRotation);
        // The viewer does not move in the frame of the call, nor while the target stands still.
        EXPECT_TRUE(Near(r.head->Position(), headBefore));
        EXPECT_TRUE(Near(r.head->Rotation(), headRotBefore));
        r.Steps(1);
        EXPECT_TRUE(Near(r.head->Position(), headBefore));
        // The head's place in the boat's own frame, which a ride with rotation must hold while the
        // boat moves and turns.
        const Vector3 headInBoat = boat->InverseTransformPoint(r.head->Position());

        // The boat sails and turns; the next frame the viewer has come along.
        boat->SetPositionAndRotation({5, 0, 8}, Quaternion::Euler(0, 135, 0));
        // The boat has gone 3 along z and turned from 90° to 135°. With rotation the viewer swings
        // round the boat's origin and turns by those 45°; without it only the shift of 3 is taken
        // over.
        r.Steps(1);
        if (c.withRotation) {
            EXPECT_TRUE(Near(r.head->Position(), boat->TransformPoint(headInBoat)));
            EXPECT_TRUE(Near(r.head->Rotation(), Quaternion::Euler(0, 45, 0) * headRotBefore));
        } else {
            EXPECT_TRUE(Near(r.head->Position(), headBefore + Vector3(0, 0, 3)));
            EXPECT_TRUE(Near(r.head->Rotation(), headRotBefore));
        }
        const Vector3 rideEnd = r.head->Position();
        const Quaternion rideEndRot = r.head->Rotation();

        switch (c.end) {
            case RideEnd::Reset:
                r.controller->CameraRemoveTargetAndResetPos();
                break;
            case RideEnd::Stay:
                r.controller->CameraRemoveTarget();
                break;
            case RideEnd::NoTarget:
                r.controller->CameraSetTarget(nullptr, false);
                // The return place is now the end of the ride, so this reset is expected to change
                // nothing.
                r.controller->CameraRemoveTargetAndResetPos();
                break;
        }
        EXPECT_EQ(r.controller->target.Get(), nullptr);
        // Moved once more after the release, so a viewer still tied to the boat would be carried
        // off in the next two steps.
        boat->SetPosition({-20, 0, 0});
        r.Steps(2);
        const bool back = c.end == RideEnd::Reset;
        EXPECT_TRUE(Near(r.head->Position(), back ? headBefore : rideEnd));
        EXPECT_TRUE(Near(r.head->Rotation(), back ? headRotBefore : rideEndRot));
    }
}

// Moves its object in Update, as a story's moving platform would.
class Sailing final : public Engine::Component {
public:
    // A fixed 0.5 per update whatever the frame time, so the distance follows from the number of
    // steps alone.
    void Update() override { GetTransform()->SetPosition(GetTransform()->Position() + Vector3(0, 0, 0.5f)); }
};

TEST(CameraControllerTest, TheRigMovesAfterAllUpdatesAndBeforeTheFollowersOfTheHeadRead) {
    // A follower of the head that is older than the controller: in the plain creation order it would
    // copy the head before the rig has moved, a frame behind.
    Velmora::Attachment* follower = nullptr;
    // The callback lets the follower be created before the controller, which puts it first in
    // creation order.
    CameraRig r(true, [&](CameraRig& rig) {
        follower = rig.world.CreateGameObject("HeadGlow")->AddComponent<Velmora::Attachment>();
        follower->doNotAttach = true;
        follower->attachedTo = rig.head;
    });
    r.SetHead({0.2f, 1.6f, 0});
    Engine::Transform* raft = r.Point("Raft", {0, 0, 4});
    r.controller->CameraSetTarget(raft, false);
    raft->GetGameObject()->AddComponent<Sailing>();
    auto* nav = r.world.CreateGameObject("Dev", r.story)->AddComponent<DeveloperNavigation>();
    // CameraMove multiplies by a gain of 8, so each frame adds 0.08 along x.
    nav->controllerMove = {0.01f, 0, 0};
    const Vector3 headBefore = r.head->Position();

    r.Steps(1);
    // This frame's sailing and developer move are both in force, and the follower saw them.
    EXPECT_TRUE(Near(r.head->Position(), headBefore + Vector3(0.08f, 0, 0.5f)));
    EXPECT_TRUE(Near(follower->GetTransform()->Position(), r.head->Position()));
    // Four frames in all: 4 × 0.08 = 0.32 along x from the developer move and 4 × 0.5 = 2 along z
    // from the raft.
    r.Steps(3);
    EXPECT_TRUE(Near(r.head->Position(), headBefore + Vector3(0.32f, 0, 2.0f)));
    EXPECT_TRUE(Near(follower->GetTransform()->Position(), r.head->Position()));
}

TEST(CameraControllerTest, ResetWithoutAnyRideLeavesAValidRig) {
    CameraRig r;
    // No ride has stored a return place, so the reset must fall back on the untouched start pose:
    // the rig at the origin, looking along +z.
    r.controller->CameraRemoveTargetAndResetPos();
    EXPECT_TRUE(Near(r.rig->Position(), Vector3::Zero()));
    EXPECT_TRUE(Near(r.head->Forward(), Vector3::Forward()));
}

// ---------------------------------------------------------------- approach

TEST(CameraControllerTest, ApproachStartsBehindTheTargetAndGlidesOntoItAlongTheCurve) {
    CameraRig r;
    r.SetHead({0.4f, 1.6f, 0}, {20, 0, 0});
    Engine::Transform* spot = r.Point("Spot", {0, 1.6f, 10}, {0, 90, 0});  // faces +x
    // The glide lasts 1 second and starts 2 metres behind the spot, which means towards -x because
    // the spot faces +x.
    r.controller->CameraAproach(spot, 1.0f, 2.0f);

    // The glide's first step runs in the call: one frame into the curve, almost 2 m behind.
    const float first = r.controller->cameraCloseCurve.Evaluate(static_cast<float>(FRAME));
    // The distance still to go is 2 × (1 - curve value), measured against the spot's facing.
    EXPECT_TRUE(Near(r.head->Position(), spot->Position() - Vector3(2, 0, 0) * (1.0f - first)));
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(90.0f, Heading(r.head->Forward())), 0.0f, 0.01f);
    EXPECT_TRUE(r.controller->IsApproaching());

    // With the step taken inside the call these make 32 frames of 1/64 second. The curve is at 0.5
    // there, so 1 of the 2 metres is left.
    r.Steps(31);  // half a second into the glide: the ease-in-out curve is at one half
    EXPECT_TRUE(Near(r.head->Position(), spot->Position() - Vector3(1, 0, 0)));
    // Frame 64 completes the second and brings the head onto the spot.
    r.Steps(32);
    EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
    // The glide counts as running until one more frame has passed, although the viewer has already
    // arrived.
    r.Steps(1);
    EXPECT_FALSE(r.controller->IsApproaching());
    EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
}

TEST(CameraControllerTest, ApproachWithoutTimeStaysOnTheTarget) {
    CameraRig r;
    r.SetHead({0.4f, 1.6f, 0});
    Engine::Transform* spot = r.Point("Spot", {3, 1.6f, 3}, {0, -45, 0});
    // With no duration there is no progress to work out: the viewer stands on the spot at once and
    // is never seen 2 metres behind it.
    r.controller->CameraAproach(spot, 0.0f, 2.0f);
    EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
    r.Steps(3);
    EXPECT_TRUE(Near(r.head->Position(), spot->Position()));
    EXPECT_FALSE(r.controller->IsApproaching());
}

TEST(CameraControllerTest, SecondApproachRestartsTheGlideFromTheNewTarget) {
    CameraRig r;
    Engine::Transform* first = r.Point("First", {0, 1.6f, 10}, {0, 0, 0});
    Engine::Transform* second = r.Point("Second", {-5, 1.6f, 0}, {0, 180, 0});  // faces -z
    r.controller->CameraAproach(first, 1.0f, 2.0f);
    // Leaves the first glide unfinished, at about a third of its second, when the next one begins.
    r.Steps(20);
    r.controller->CameraAproach(second, 0.5f, 1.0f);
    // Facing -z, the second spot has its behind at +z, here 1 metre away. The glide's first step
    // has already run in the call, a 1/64 second part of half a second, so the tolerance is a
    // centimetre.
    EXPECT_NEAR(Vector3::Distance(r.head->Position(), second->Position() + Vector3(0, 0, 1)), 0.0f, 0.01f);
    // 64 frames are one second: longer than the second glide's half second and than what was left
    // of the first, so a first glide still running would pull x away from -5.
    for (int i = 0; i < 64; ++i) {
        r.Steps(1);
        // Only the second glide moves the viewer: always on the line behind the second target.
        EXPECT_NEAR(r.head->Position().x, -5.0f, TOLERANCE);
    }
    EXPECT_TRUE(Near(r.head->Position(), second->Position()));
}

// ---------------------------------------------------------------- drawing

TEST(CameraControllerTest, DisableDrawsNothingAndEnableRestoresTheSavedMask) {
    CameraRig r;
    r.controller->CameraDisable();
    // An empty culling mask selects no layer, so the camera draws nothing while it stays enabled.
    EXPECT_EQ(r.camera->cullingMask, 0);
    r.controller->CameraEnable();
    EXPECT_EQ(r.camera->cullingMask, 0x5);
}

// ---------------------------------------------------------------- developer navigation

struct MoveCase {
    const char* name;
    void (CameraController::*move)();
    // Turned by the placement's rotation to get the expected world direction.
    Vector3 localDirection;  // in the placement transform's frame
};

TEST(CameraControllerTest, DeveloperMovesFollowThePlacementAxesAndShiftDoublesThemAndThePointerTurn) {
    const MoveCase moves[] = {
        {"forward", &CameraController::CameraMoveForward, {0, 0, 1}},
        {"backward", &CameraController::CameraMoveBackward, {0, 0, -1}},
        {"right", &CameraController::CameraMoveRight, {1, 0, 0}},
        {"left", &CameraController::CameraMoveLeft, {-1, 0, 0}},
        {"up", &CameraController::CameraMoveUp, {0, 1, 0}},
        {"down", &CameraController::CameraMoveDown, {0, -1, 0}},
    };
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "shift held" : "no shift");
        CameraRig r;
        r.SetHead({0.3f, 1.6f, 0});
        // Tilted on all three axes, so moving up or forward along world axes would give a
        // different result.
        const Quaternion turned = Quaternion::Euler(-20, 90, 10);
        r.parent->SetRotation(turned);
        auto* nav = r.world.CreateGameObject("Dev", r.story)->AddComponent<DeveloperNavigation>();
        r.Steps(1);
        r.session.Devices().SetKey(Engine::KeyCode::LeftShift, shift);
        // Applies to the six moves and to the mouse turn, but not to CameraMove.
        const float boost = shift ? 2.0f : 1.0f;

        for (const MoveCase& m : moves) {
            SCOPED_TRACE(m.name);
            nav->move = m.move;
            const Vector3 before = r.parent->Position();
            r.Steps(1);
            // The speed is 3 metres a second: 3 / 64 = 0.046875 per frame, or 0.09375 with Shift.
            EXPECT_TRUE(
                Near(r.parent->Position(), before + (turned * m.localDirection) * (3.0f * float(FRAME) * boost)));
            // The gathered move is used up within the frame; anything left over would add to the
            // next row's move.
            EXPECT_TRUE(Near(r.controller->moveVector, Vector3::Zero()));
        }
        nav->move = nullptr;

        // The controller gain applies to CameraMove whatever the Shift key.
        nav->controllerMove = {0, 0, 0.01f};
        Vector3 before = r.parent->Position();
        r.Steps(1);
        // 0.01 × 8 = 0.08 along world z although the placement is turned, so CameraMove takes its
        // vector in world axes. The result is the same with Shift.
        EXPECT_TRUE(Near(r.parent->Position(), before + Vector3(0, 0, 0.08f)));
        nav->controllerMove = {};

        nav->mouse = true;
        // Levels the placement, so that a sideways mouse movement shows as a pure change of
        // heading.
        r.parent->SetRotation(Quaternion::Euler(0, 90, 0));
        // The movement is fed in while the step applies its input, so it belongs to the very frame
        // whose Update reads it.
        Engine::EventToken token = r.world.onApplyInput.Subscribe([&] {
            r.session.Devices().AddMouseMovement({0.5f, 0.0f});
        });
        const Vector3 headBefore = r.head->Position();
        const float headingBefore = Heading(r.head->Forward());
        r.Steps(1);
        r.world.onApplyInput.Unsubscribe(token);
        // The pointer turns 200° per unit and second: 0.5 × 200 / 64 = 1.5625°, or 3.125° with
        // Shift.
        EXPECT_NEAR(Engine::Mathf::DeltaAngle(headingBefore, Heading(r.head->Forward())),
                    0.5f * 200.0f * float(FRAME) * boost, 0.01f);
        EXPECT_TRUE(Near(r.head->Position(), headBefore));  // the turn is about the head
    }
}

TEST(CameraControllerTest, MouseUpTiltsTheViewAboutTheHeadsRightAxis) {
    CameraRig r;
    r.SetHead({0.3f, 1.6f, 0});
    auto* nav = r.world.CreateGameObject("Dev", r.story)->AddComponent<DeveloperNavigation>();
    nav->mouse = true;
    r.world.onApplyInput.Subscribe([&] { r.session.Devices().AddMouseMovement({0.0f, 1.0f}); });
    const Vector3 headBefore = r.head->Position();
    r.Steps(1);
    // Mouse up looks up: the forward rises by the pointer turn.
    const float degrees = 200.0f * float(FRAME);
    // One unit for one frame is 200 / 64 = 3.125°, whose sine of about 0.0545 is the expected rise
    // of a forward vector that started level.
    EXPECT_NEAR(r.head->Forward().y, std::sin(degrees * Engine::Mathf::DEG2RAD), TOLERANCE);
    EXPECT_TRUE(Near(r.head->Position(), headBefore));
}

// The viewer holds two controllers; the headset's hand nodes are set directly.
struct GripRig : CameraRig {
    DeveloperNavigation* nav = nullptr;
    GripRig() {
        // A child of the placement transform, like the head, so that the hands move in the same
        // tracking space.
        Engine::GameObject* input = world.CreateGameObject("XRInput", nullptr, parent);
        input->AddComponent<Velmora::XRInput::HeadsetInputUpdater>();
        input->AddComponent<Velmora::XRInput::TemporalXRInputUpdater>();
        nav = world.CreateGameObject("Dev", story)->AddComponent<DeveloperNavigation>();
        nav->grips = true;
        Hand(Engine::TrackedNode::LeftHand, {-0.2f, 1.2f, 0.3f}, false);
        Hand(Engine::TrackedNode::RightHand, {0.2f, 1.2f, 0.3f}, false);
        // One frame with both grips open, so every test begins from released hands at a known
        // place.
        Steps(1);
    }
    // Sets the pose and the grip of one hand together; the controller sees them in the next step.
    // The position is in tracking space, not in the world.
    void Hand(Engine::TrackedNode node, const Vector3& position, bool grip) {
        session.Headset().SetNodePose(node, Engine::Pose{position, Quaternion::Identity()});
        session.Headset().SetButton(node, Engine::ButtonFeature::GripButton, grip);
    }
};

struct DragCase {
    const char* name;
    bool left, right;  // which grips are held
};

TEST(CameraControllerTest, DraggingGrippedHandsDragsTheWorldAlong) {
    const DragCase cases[] = {
        {"left hand", true, false},
        {"right hand", false, true},
        {"both hands together, without a twist", true, true},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        GripRig r;
        r.parent->SetRotation(Quaternion::Euler(0, 90, 0));
        const Vector3 leftAt{-0.2f, 1.2f, 0.3f}, rightAt{0.2f, 1.2f, 0.3f}, shift{0.1f, 0, 0}, drift{0, 0.3f, 0};
        r.Hand(Engine::TrackedNode::LeftHand, leftAt, c.left);
        r.Hand(Engine::TrackedNode::RightHand, rightAt, c.right);
        r.Steps(1);  // grips go down: nothing moves yet
        EXPECT_TRUE(Near(r.parent->Position(), Vector3::Zero()));
        // The gripped hands move 0.1 to the tracking space's right (world -z after the turn); a free
        // hand drifts up and must not count.
        r.Hand(Engine::TrackedNode::LeftHand, leftAt + (c.left ? shift : drift), c.left);
        // With both hands gripped, each moves by the same 0.1. The expected result does not
        // change, so the two drags are not added together.
        r.Hand(Engine::TrackedNode::RightHand, rightAt + (c.right ? shift : drift), c.right);
        r.Steps(1);
        // The viewer moves the other way, amplified by the controller gain, and does not turn.
        EXPECT_TRUE(Near(r.parent->Position(), Vector3(0, 0, 0.1f * 8.0f)));
        EXPECT_TRUE(Near(r.parent->Rotation(), Quaternion::Euler(0, 90, 0)));
        r.Hand(Engine::TrackedNode::LeftHand, leftAt, false);
        r.Hand(Engine::TrackedNode::RightHand, rightAt, false);
        // The hands have jumped back to their start with open grips; if that counted as a drag,
        // the 0.8 would be undone.
        r.Steps(2);
        EXPECT_TRUE(Near(r.parent->Position(), Vector3(0, 0, 0.8f)));
    }
}

TEST(CameraControllerTest, TwistingBothGrippedHandsTurnsTheWorldAboutTheirMidpoint) {
    GripRig r;
    r.Hand(Engine::TrackedNode::LeftHand, {-0.2f, 1.2f, 0.3f}, true);
    r.Hand(Engine::TrackedNode::RightHand, {0.2f, 1.2f, 0.3f}, true);
    r.Steps(1);
    // Taken before the twist. The midpoint has the same tracking-space coordinates afterwards, so
    // its world position can move only if the placement turns about some other point.
    const Vector3 midpoint = r.parent->TransformPoint({0, 1.2f, 0.3f});
    // The hands turn a quarter about their midpoint (left hand from -x to -z).
    r.Hand(Engine::TrackedNode::LeftHand, {0, 1.2f, 0.1f}, true);
    r.Hand(Engine::TrackedNode::RightHand, {0, 1.2f, 0.5f}, true);
    r.Steps(1);
    // The line from the left to the right hand swings from +x to +z, a turn of -90°. The placement
    // turns by +90° to make up for it, so the hands keep their direction in the world.
    EXPECT_TRUE(Near(r.parent->Rotation(), Quaternion::Euler(0, 90, 0), 0.05f));
    // The midpoint of the hands stayed where it was in the world.
    EXPECT_TRUE(Near(r.parent->TransformPoint({0, 1.2f, 0.3f}), midpoint, 1e-3f));
}

}  // namespace
