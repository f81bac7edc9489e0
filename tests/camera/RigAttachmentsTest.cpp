/*
 * Exercises a shared table of named transforms, the components that follow, attach to or turn
 * towards another transform, and a saver of local poses, by running a real world frame by frame. A
 * test builds a CameraRig, places points in its story scene, fills in the component's fields,
 * steps the world and compares the resulting poses. The table is static state of its manager, so
 * tests that loop over cases build a new rig in the loop body and start with an empty one. Table
 * tests also count the fill and clean events and the captured log messages. Several follower tests
 * put a Mover on the target, which turns a pose read too early in the frame into a visible
 * mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/Attachment.h"
#include "camera/AttachmentFiller.h"
#include "camera/AutomaticMovement.h"
#include "camera/GlobalAttachment.h"
#include "camera/GlobalAttachmentsManager.h"
#include "camera/LookAtCamera.h"
#include "camera/MatchTransform.h"
#include "camera/PivotAttackment.h"
#include "camera/RigReferenceManager.h"
#include "camera/TransformSaver.h"
#include "platform/base/Log.h"
#include "tests/camera/CameraRig.h"

using namespace CameraTesting;
using Engine::Quaternion;
using Engine::Vector3;
using Velmora::AttachmentData;
using Velmora::GlobalAttachmentsManager;

namespace {

// Moves its object in Update; made after the followers, so it runs after them in the update order
// and followers that copied poses during updates would lag a frame behind.
class Mover final : public Engine::Component {
public:
    // World-space distance per Update, not scaled by frame time. At one unit a frame, a follower
    // that is one frame late misses by far more than TOLERANCE.
    Vector3 step{0, 0, 1};
    float yaw = 10.0f;
    void Update() override {
        GetTransform()->SetPosition(GetTransform()->Position() + step);
        GetTransform()->Rotate(Vector3::Up(), yaw, Engine::Space::World);
    }
};

// ---------------------------------------------------------------- the published-name table

TEST(GlobalAttachmentsTest, NamesAreFoundInAnyLetterCase) {
    CameraRig r;
    Engine::Transform* glow = r.Point("Glow", {1, 2, 3});
    // The name is lower-cased on the way in and again on lookup, so the spelling used by the
    // publisher and by the asker need not agree.
    GlobalAttachmentsManager::AddAttachments({{"LeftPalm_Glow", glow}});
    for (const char* asked : {"LeftPalm_Glow", "leftpalm_glow", "LEFTPALM_GLOW", "lEfTpAlM_gLoW"}) {
        SCOPED_TRACE(asked);
        EXPECT_EQ(GlobalAttachmentsManager::GetAttachment(asked), glow);
    }
    // The key is stored in its lower-case form. Code that looks into the map directly, as this
    // check does, has to spell the name that way.
    EXPECT_TRUE(GlobalAttachmentsManager::objectsToAttachTo.contains("leftpalm_glow"));
}

// Entries go in one after another until a name clashes, and what was added before the clash stays.
// Here Boat is stored, LANTERN meets the existing lantern and ends the call, and Bridge is not
// reached. The fill event comes after the last entry, so the interrupted call does not raise it.
TEST(GlobalAttachmentsTest, DuplicateNameEndsTheCallWithoutTheRestOrTheEvent) {
    CameraRig r;
    Engine::Transform* a = r.Point("A", {});
    Engine::Transform* b = r.Point("B", {});
    int fills = 0;
    GlobalAttachmentsManager::OnFillAttachments.Subscribe([&] { ++fills; });
    GlobalAttachmentsManager::AddAttachments({{"Lantern", a}});
    EXPECT_EQ(fills, 1);
    // Created after the first, successful call, so the one error counted below belongs to the
    // clash.
    Engine::CaptureSink log;
    GlobalAttachmentsManager::AddAttachments({{"Boat", b}, {"LANTERN", b}, {"Bridge", b}});
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_EQ(GlobalAttachmentsManager::GetAttachment("Lantern"), a);
    EXPECT_EQ(GlobalAttachmentsManager::GetAttachment("Boat"), b);
    EXPECT_FALSE(GlobalAttachmentsManager::objectsToAttachTo.contains("bridge"));
}

// Removal treats a bad entry differently from adding: a name that is not there is logged and
// skipped, the following entries are still removed, and the clean event is raised once for the
// call.
TEST(GlobalAttachmentsTest, MissingNamesAreLoggedAndTheRestGoesOn) {
    CameraRig r;
    Engine::Transform* a = r.Point("A", {});
    GlobalAttachmentsManager::AddAttachments({{"Kite", a}, {"Moon", a}});
    int cleans = 0;
    GlobalAttachmentsManager::OnCleanAttachments.Subscribe([&] { ++cleans; });
    Engine::CaptureSink log;

    GlobalAttachmentsManager::RemoveAttachments({{"Ghost", a}, {"MOON", a}});
    // Comparing the whole list also shows that removing MOON logged no error. The message carries
    // the lower-cased key, not the caller's spelling.
    EXPECT_EQ(log.Messages(Engine::LogLevel::Error),
              std::vector<std::string>{"Global Attachments Dictionary does not contain key ghost"});
    EXPECT_EQ(cleans, 1);
    EXPECT_FALSE(GlobalAttachmentsManager::objectsToAttachTo.contains("moon"));
    EXPECT_EQ(GlobalAttachmentsManager::GetAttachment("kite"), a);

    // A lookup that finds nothing returns null and logs at Info, whereas a failed removal logs at
    // Error.
    EXPECT_EQ(GlobalAttachmentsManager::GetAttachment("Moon"), nullptr);
    EXPECT_EQ(log.Messages(Engine::LogLevel::Info),
              std::vector<std::string>{"Global Attachments Dictionary does not contain key moon"});
}

TEST(GlobalAttachmentsTest, AFillerRefusedAsADuplicateLeavesTheOwnersNameWhenItGoes) {
    CameraRig r;
    Engine::Transform* mine = r.Point("Mine", {});
    Engine::Transform* theirs = r.Point("Theirs", {});
    auto* owner = r.world.CreateGameObject("Owner", r.story)->AddComponent<Velmora::AttachmentFiller>();
    owner->sceneAttachments = {{"Lantern", mine}};
    // A filler publishes on its first frame, not when it is created. Stepping here makes the
    // owner's name present before the second filler exists, so it is certain which of the two is
    // refused.
    r.Steps(1);
    Engine::CaptureSink log;
    auto* late = r.world.CreateGameObject("Late", r.story)->AddComponent<Velmora::AttachmentFiller>();
    late->sceneAttachments = {{"LANTERN", theirs}};
    r.Steps(1);  // refused: the name is taken
    // Disabling a filler withdraws its names at once, without a frame in between. This one lists
    // lantern with a different transform from the stored one, so the owner's entry has to survive.
    late->SetEnabled(false);
    EXPECT_EQ(GlobalAttachmentsManager::GetAttachment("lantern"), mine);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);  // the refusal, then the withdrawal of a name it never had
    // The owner can still withdraw its own name, which shows that the failed withdrawal above left
    // the entry fully usable.
    owner->SetEnabled(false);
    EXPECT_FALSE(GlobalAttachmentsManager::objectsToAttachTo.contains("lantern"));
}

TEST(GlobalAttachmentsTest, AFillerGoneBeforeItsFirstFrameWithdrawsNothing) {
    CameraRig r;
    Engine::Transform* mine = r.Point("Mine", {});
    Engine::Transform* other = r.Point("Other", {});
    GlobalAttachmentsManager::AddAttachments({{"Lantern", other}});
    auto* filler = r.world.CreateGameObject("Filler", r.story)->AddComponent<Velmora::AttachmentFiller>();
    // One name is held by someone else and the other is not in the table. If disabling tried to
    // withdraw them, it would show as a logged error, a clean event or the loss of the other
    // object's entry.
    filler->sceneAttachments = {{"Lantern", mine}, {"Kite", mine}};
    Engine::CaptureSink log;
    int cleans = 0;
    GlobalAttachmentsManager::OnCleanAttachments.Subscribe([&] { ++cleans; });
    filler->SetEnabled(false);  // before any frame: it never published
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(cleans, 0);
    EXPECT_EQ(GlobalAttachmentsManager::GetAttachment("lantern"), other);
}

// ---------------------------------------------------------------- fillers and followers

TEST(GlobalAttachmentsTest, FollowerLooksUpOnlyWhenAFillerPublishesAfterItStarted) {
    CameraRig r;
    Engine::Transform* palm = r.Point("Palm", {0, 1, 1});
    auto* filler = r.world.CreateGameObject("Filler", r.story)->AddComponent<Velmora::AttachmentFiller>();
    filler->sceneAttachments = {{"Palm", palm}};
    r.Steps(1);  // the filler publishes on its first frame

    // The follower lives in a different scene from the filler and the palm, since the table is
    // shared by all scenes of the session.
    Engine::Scene* other = r.world.CreateScene("Story_020_Other");
    Engine::GameObject* follower = r.world.CreateGameObject("Spark", other);
    auto* g = follower->AddComponent<Velmora::GlobalAttachment>();
    g->objectToAttach = "palm";
    // The name is in the table throughout these two frames, yet the follower stays unattached at
    // the origin: it looks its name up in response to the fill event and does not poll the table.
    r.Steps(2);
    EXPECT_EQ(g->attachedTo.Get(), nullptr);
    EXPECT_TRUE(Near(follower->GetTransform()->Position(), Vector3::Zero()));

    // Another filler publishes: the follower finds its name and follows after all updates.
    auto* second = r.world.CreateGameObject("Filler2", r.story)->AddComponent<Velmora::AttachmentFiller>();
    // This filler publishes Cup, not the name the follower wants. The event alone sets off the
    // lookup, which then finds the palm entry left by the first filler.
    second->sceneAttachments = {{"Cup", palm}};
    auto* mover = palm->GetGameObject()->AddComponent<Mover>();
    r.Steps(1);
    EXPECT_EQ(g->attachedTo.Get(), palm);
    EXPECT_TRUE(Near(follower->GetTransform()->Position(), palm->Position()));
    EXPECT_TRUE(Near(follower->GetTransform()->Rotation(), palm->Rotation()));

    // The filler's scene goes: names are withdrawn, the follower keeps its transform until it dies.
    filler->SetEnabled(false);
    EXPECT_FALSE(GlobalAttachmentsManager::objectsToAttachTo.contains("palm"));
    // The Mover shifts the palm again during this frame. Equal positions afterwards show that the
    // follower works from the transform it already holds and no longer needs the table entry.
    r.Steps(1);
    EXPECT_TRUE(Near(follower->GetTransform()->Position(), palm->Position()));
    // Stops the translation so that the palm's last frame cannot move the follower any further.
    mover->step = {};
    r.world.Destroy(palm->GetGameObject());
    // Gives the destruction a frame to complete before the resting position is read. The frame
    // after that must leave the follower where it is, although its target is gone.
    r.Steps(1);
    const Vector3 last = follower->GetTransform()->Position();
    r.Steps(1);
    EXPECT_TRUE(Near(follower->GetTransform()->Position(), last));
}

// ---------------------------------------------------------------- attachments

TEST(AttachmentTest, AttachesAtCreationAsAChildAndHandsOverToTheParent) {
    CameraRig r;
    Engine::Transform* hand = r.Point("Hand", {1, 1, 1}, {0, 45, 0});
    hand->SetLocalScale({2, 2, 2});
    // Holds back the wake-up of new components until EndDeferredAwake. Attachment acts when it
    // wakes, so attachedTo has to be set before then; without the deferral it would wake inside
    // AddComponent with no target.
    r.world.BeginDeferredAwake();
    Engine::GameObject* prop = r.world.CreateGameObject("Prop", r.story);
    prop->GetTransform()->SetPosition({9, 9, 9});
    prop->GetTransform()->SetLocalScale({3, 3, 3});
    auto* a = prop->AddComponent<Velmora::Attachment>();
    a->attachedTo = hand;
    r.world.EndDeferredAwake();

    // No frame has run since the component woke, so the attachment is complete at creation. The
    // prop's own position of 9 and scale of 3 are discarded: a local scale of one below the hand
    // gives it the hand's scale of 2.
    EXPECT_EQ(prop->GetTransform()->Parent(), hand);
    EXPECT_TRUE(Near(prop->GetTransform()->LocalPosition(), Vector3::Zero()));
    EXPECT_TRUE(Near(prop->GetTransform()->LocalRotation(), Quaternion::Identity()));
    EXPECT_TRUE(Near(prop->GetTransform()->LocalScale(), Vector3::One()));
    // Once the prop is a child, the hierarchy carries it along, so the component switches itself
    // off.
    EXPECT_FALSE(a->IsEnabled());
}

// One row for following without parenting. The position is followed in each row; freezeRotation
// leaves the prop's own rotation alone, and useScale adds the target's scale to what is copied.
struct FollowCase {
    const char* name;
    bool freezeRotation;
    bool useScale;
};

TEST(AttachmentTest, WithDoNotAttachFollowsTheFinalPoseOfEachFrameWithoutBecomingAChild) {
    const FollowCase cases[] = {
        {"pose", false, false},
        {"frozen rotation", true, false},
        {"with scale", false, true},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig r;
        Engine::Transform* target = r.Point("Target", {0, 1, 0}, {0, 30, 0});
        target->SetLocalScale({2, 2, 2});
        r.world.BeginDeferredAwake();
        Engine::GameObject* prop = r.world.CreateGameObject("Prop", r.story);
        auto* a = prop->AddComponent<Velmora::Attachment>();
        a->attachedTo = target;
        a->doNotAttach = true;
        a->freezeRotation = c.freezeRotation;
        a->useScale = c.useScale;
        r.world.EndDeferredAwake();
        target->GetGameObject()->AddComponent<Mover>();

        // The target goes from (0, 1, 0) to (0, 1, 3) while its yaw goes from 30 to 60. A prop
        // that copied the pose before the Mover ran would stand at (0, 1, 2).
        r.Steps(3);
        EXPECT_EQ(prop->GetTransform()->Parent(), nullptr);
        EXPECT_TRUE(Near(prop->GetTransform()->Position(), target->Position()));
        EXPECT_TRUE(
            Near(prop->GetTransform()->Rotation(), c.freezeRotation ? Quaternion::Identity() : target->Rotation()));
        EXPECT_TRUE(Near(prop->GetTransform()->LocalScale(), c.useScale ? Vector3(2, 2, 2) : Vector3::One()));
    }
}

// The offset is measured along the pivot's axes, so the object circles as the pivot turns, whether
// or not it takes over the rotation. After two frames the pivot is at (1, 0, 2) with yaw 110,
// which puts the offset of 2 ahead at about (2.88, 0, 1.32). With rotateWithPivot the yaw is 110 +
// 45 = 155; without it the object keeps its identity rotation.
TEST(AttachmentTest, PivotKeepsTheOffsetInThePivotsSpace) {
    for (bool rotateWithPivot : {true, false}) {
        SCOPED_TRACE(rotateWithPivot ? "turning with the pivot" : "own rotation");
        CameraRig r;
        Engine::Transform* pivot = r.Point("Pivot", {1, 0, 0}, {0, 90, 0});
        Engine::Transform* self = r.Point("Orbiter", {});
        auto* p = self->GetGameObject()->AddComponent<Velmora::PivotAttackment>();
        p->pivot = pivot;
        p->rotateWithPivot = rotateWithPivot;
        p->positionOffset = {0, 0, 2};
        p->rotationOffset = {0, 45, 0};
        pivot->GetGameObject()->AddComponent<Mover>();
        r.Steps(2);
        EXPECT_TRUE(Near(self->Position(), pivot->TransformPoint({0, 0, 2})));
        EXPECT_TRUE(Near(self->Rotation(),
                         rotateWithPivot ? pivot->Rotation() * Quaternion::Euler(0, 45, 0) : Quaternion::Identity()));

        // Turns the following into real parenting. The offsets become the local pose; without
        // rotateWithPivot the local rotation is the inverse of the pivot's, which cancels it and
        // leaves the world rotation at identity.
        p->SetPivot();
        EXPECT_EQ(self->Parent(), pivot);
        EXPECT_TRUE(Near(self->LocalPosition(), {0, 0, 2}));
        EXPECT_TRUE(
            Near(self->LocalRotation(), rotateWithPivot ? Quaternion::Euler(0, 45, 0) : pivot->Rotation().Inverse()));
    }
}

// One row of flags with the expected result. The letters x, y and z choose which Euler angles are
// taken from the target; an angle not chosen stays at 0, where the object starts.
struct MatchCase {
    const char* name;
    bool matchPosition, matchRotation, x, y, z;
    bool positionCopied;
    Vector3 expectedEuler;
};

TEST(MatchTransformTest, PositionFlagDrivesTheRotationAndRotationFlagDrivesThePosition) {
    const Vector3 targetEuler{20, 70, 10};
    // With a target of (20, 70, 10), x and z alone give (20, 0, 10). The axis flags have an effect
    // just in the rows where matchPosition is on: the fourth row sets all three and the rotation
    // still stays at zero.
    const MatchCase cases[] = {
        {"heading only", true, false, false, true, false, false, {0, 70, 0}},
        {"full rotation", true, false, true, true, true, false, targetEuler},
        {"pitch and roll", true, false, true, false, true, false, {20, 0, 10}},
        {"rotation flag alone copies the position", false, true, true, true, true, true, {0, 0, 0}},
        {"both", true, true, false, true, false, true, {0, 70, 0}},
        {"nothing", false, false, true, true, true, false, {0, 0, 0}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig r;
        Engine::Transform* target = r.Point("Target", {4, 5, 6}, targetEuler);
        Engine::Transform* self = r.Point("Self", {-1, 0, 0});
        auto* m = self->GetGameObject()->AddComponent<Velmora::MatchTransform>();
        m->target = target;
        m->matchPosition = c.matchPosition;
        m->matchRotation = c.matchRotation;
        m->matchRotationX = c.x;
        m->matchRotationY = c.y;
        m->matchRotationZ = c.z;
        r.Steps(1);
        EXPECT_TRUE(Near(self->Position(), c.positionCopied ? target->Position() : Vector3(-1, 0, 0)));
        EXPECT_TRUE(Near(self->Rotation(), Quaternion::Euler(c.expectedEuler)));
    }
}

TEST(LookAtCameraTest, FacesItsTargetOrElseTheMainCamera) {
    CameraRig r;
    // The rig's transforms sit at the origin, so this local pose is also the world pose. Head,
    // board and tree share the height 1.6, which keeps the expected directions level.
    r.SetHead({0, 1.6f, 0});
    Engine::Transform* board = r.Point("Board", {0, 1.6f, 5});
    auto* look = board->GetGameObject()->AddComponent<Velmora::LookAtCamera>();
    r.Steps(1);
    EXPECT_TRUE(Near(board->Forward(), {0, 0, -1}));

    // A target that is set takes precedence over the camera from the next frame on. From (0, 1.6,
    // 5) to (5, 1.6, 5) the direction is +x.
    look->target = r.Point("Tree", {5, 1.6f, 5});
    r.Steps(1);
    EXPECT_TRUE(Near(board->Forward(), {1, 0, 0}));
}

TEST(AutomaticMovementTest, CirclesAboutTheOriginAndMovesAhead) {
    struct Case {
        const char* name;
        bool circular;
        Velmora::AutomaticMovement::CircularMovementType type;
        Vector3 start, quarter;
    };
    // The start is the point at phase zero and quarter the point a quarter turn later, both at
    // distance 2 from the origin. The XY row goes from -y to +z and the XZ row from -x to +z.
    const Case cases[] = {
        {"XY circle", true, Velmora::AutomaticMovement::CircularMovementType::XYMovement, {0, -2, 0}, {0, 0, 2}},
        {"XZ circle", true, Velmora::AutomaticMovement::CircularMovementType::XZMovement, {-2, 0, 0}, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig r;
        // A quarter period (pi/2 units of time) in 100 frames.
        r.world.GetClock().frameTime = Engine::Mathf::PI / 2.0 / 100.0;
        // Placed well off the circle, because the motion sets the position outright about the
        // world origin and does not add to where the object was.
        Engine::Transform* t = r.Point("Firefly", {7, 7, 7});
        auto* m = t->GetGameObject()->AddComponent<Velmora::AutomaticMovement>();
        m->circularMovement = c.circular;
        m->circularType = c.type;
        m->amplitude = 2.0f;
        r.Steps(1);
        EXPECT_TRUE(Near(t->Position(), c.start, 0.07f));  // one frame (pi/200) into the circle
        // Together with the frame above this makes 100 frames, a phase of pi/2. The frame time is
        // not exact in binary, hence a tolerance wider than the default.
        r.Steps(99);
        EXPECT_TRUE(Near(t->Position(), c.quarter, 1e-3f));
    }

    CameraRig r;
    Engine::Transform* t = r.Point("Drifter", {1, 0, 0}, {0, 90, 0});
    auto* m = t->GetGameObject()->AddComponent<Velmora::AutomaticMovement>();
    m->linearSpeed = 2.0f;
    // This rig has the default frame time again, so 32 frames are half a second. The yaw of 90
    // points the object's forward along +x, and at speed 2 it moves from x = 1 to x = 2.
    r.Steps(32);
    EXPECT_TRUE(Near(t->Position(), {1 + 2 * 0.5f, 0, 0}));
    m->automaticMovement = false;
    r.Steps(5);
    EXPECT_TRUE(Near(t->Position(), {2, 0, 0}));
}

TEST(TransformSaverTest, LoadPutsBackTheSavedLocalPosesOfWhatStillExists) {
    CameraRig r;
    Engine::Transform* root = r.Point("Set", {1, 2, 3}, {0, 10, 0});
    Engine::Transform* a = r.world.CreateGameObject("A", nullptr, root)->GetTransform();
    Engine::Transform* b = r.world.CreateGameObject("B", nullptr, a)->GetTransform();
    Engine::Transform* hidden = r.world.CreateGameObject("Hidden", nullptr, root)->GetTransform();
    hidden->GetGameObject()->SetActive(false);
    a->SetLocalPosition({0, 1, 0});
    b->SetLocalScale({2, 2, 2});
    hidden->SetLocalPosition({5, 5, 5});
    auto* saver = root->GetGameObject()->AddComponent<Velmora::TransformSaver>();

    // Loading with nothing saved has to leave the poses alone and not reset them.
    saver->Load();  // nothing saved yet
    EXPECT_TRUE(Near(a->LocalPosition(), {0, 1, 0}));

    saver->Save();
    EXPECT_EQ(saver->children.size(), 3u);  // itself, A and B; not the inactive one
    root->SetPosition({0, 0, 0});
    a->SetLocalPosition({4, 4, 4});
    a->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    b->SetLocalScale({1, 1, 1});
    hidden->SetLocalPosition({6, 6, 6});
    // The saved list still has an entry for B when Load runs, so Load must pass over a transform
    // that has been destroyed and go on with the others.
    r.world.Destroy(b->GetGameObject());
    r.Steps(1);

    saver->Load();
    // The saver's own transform is restored along with its descendants. The hidden object was
    // inactive at Save, so it has no entry and keeps the later (6, 6, 6).
    EXPECT_TRUE(Near(root->LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(a->LocalPosition(), {0, 1, 0}));
    EXPECT_TRUE(Near(a->LocalRotation(), Quaternion::Identity()));
    EXPECT_TRUE(Near(hidden->LocalPosition(), {6, 6, 6}));
}

TEST(RigReferenceManagerTest, FirstOneIsTheInstanceAndALaterOneRemovesItself) {
    CameraRig r;
    auto* first = r.root->AddComponent<Velmora::RigReferenceManager>();
    first->centerEye = r.head;
    Engine::GameObject* copy = r.world.CreateGameObject("SecondRig", r.story);
    auto* second = copy->AddComponent<Velmora::RigReferenceManager>();
    // The instance is settled as soon as the components are added, before any frame, and the
    // second one does not replace it.
    EXPECT_EQ(Velmora::RigReferenceManager::Instance(), first);
    EXPECT_EQ(Velmora::RigReferenceManager::Instance()->CenterEye(), r.head);
    // The surplus component's removal has taken effect once this frame is over. It takes away just
    // itself; the object that carried it stays in the world.
    r.Steps(1);
    EXPECT_EQ(copy->GetComponent<Velmora::RigReferenceManager>(), nullptr);
    EXPECT_NE(r.world.Find("SecondRig"), nullptr);
    (void)second;
}

}  // namespace
