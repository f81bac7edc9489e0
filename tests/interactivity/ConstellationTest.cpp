// The constellation: the stretched-arm pointing value, the glow and emission it drives, the hand
// clouds that follow the hands (and hover when one is lost), pause, and the lit / dimmed notes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "camera/RigReferenceManager.h"
#include "core/MaterialPropertyBlockDictionary.h"
#include "core/pause/PauseManager.h"
#include "interactivity/constellations/ConstellationAttractionInteraction.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "tests/interactivity/MomentRig.h"

using namespace Velmora;
using Engine::Controller;
using Engine::GameObject;
using Engine::TrackedNode;
using Engine::Vector3;
using Part = ConstellationAttractionInteraction::ConstellationParticleAnimation;

namespace {

const Vector3 EYE{0.0f, 1.6f, 0.0f};
// 0.2 to the side of the eye and 0.2 below it. The hand positions are built from these points, so
// the expected values hold only while they match the shoulders the interaction uses.
const Vector3 RIGHT_SHOULDER = EYE + Vector3(0.2f, -0.2f, 0.0f);
const Vector3 LEFT_SHOULDER = EYE + Vector3(-0.2f, -0.2f, 0.0f);
// Hands at rest. The right one is about 0.56 from its shoulder, enough to count as stretched, but
// points some 80 degrees away from +z, so it is the aim that keeps the value at 0.
const Vector3 LOW_LEFT{-0.25f, 0.85f, 0.1f}, LOW_RIGHT{0.25f, 0.85f, 0.1f};

// The unit vector at `degrees` from +z, turned about y.
Vector3 Off(float degrees) {
    // 0 degrees is straight ahead and positive angles swing towards +x: Off(90) is (1, 0, 0).
    const float r = degrees * 3.14159265f / 180.0f;
    return {std::sin(r), 0.0f, std::cos(r)};
}

struct ConstellationTest : ::testing::Test, MomentTesting::MomentRig {
    std::unique_ptr<Engine::Material> starMaterial =
        std::make_unique<Engine::Material>(Engine::Shader::Declare("Test/Stars"));
    InteractivityManager* manager = nullptr;
    ConstellationAttractionInteraction* interaction = nullptr;
    Engine::ParticleSystem* stars = nullptr;
    Engine::ParticleSystemRenderer* starRenderer = nullptr;
    Engine::ParticleSystem* rightCloud = nullptr;

    ConstellationTest() {
        cameraRig->AddComponent<RigReferenceManager>()->centerEye = camera->GetTransform();
        // The palm is the node itself, so the hand stands exactly where the test puts it.
        for (InputTesting::RigHand& h : hands) h.controllerPalm->SetLocalPosition(Vector3::Zero());
        // Becomes initialColorIntensity, the base the glow is scaled from.
        starMaterial->SetFloat("_ColorIntensity", 1.0f);

        manager = MakeManager("Story_140_GrandMaCave");
        Engine::Scene* scene = world.FindScene("Story_140_GrandMaCave");
        GameObject* constellation = world.CreateGameObject("Orion", scene);
        // Straight ahead of the eye, so Off(0) is a perfect aim. From the right shoulder the line
        // to it is about 2.7 degrees off +z, which at a tolerance of 40 degrees would cost some
        // 0.07 of the value; the expected values take the aim from +z instead.
        constellation->GetTransform()->SetPosition(EYE + Vector3(0.0f, 0.0f, 6.0f));
        stars = world.CreateGameObject("Stars", nullptr, constellation->GetTransform())
                    ->AddComponent<Engine::ParticleSystem>();
        stars->emission.rateOverTime = 10.0f;
        starRenderer = stars->GetGameObject()->AddComponent<Engine::ParticleSystemRenderer>();
        starRenderer->SetSharedMaterial(starMaterial.get());
        // Left at the origin, about 1.5 from where the tests hold the hand, so its glide can be
        // seen.
        rightCloud = world.CreateGameObject("RightCloud", scene)->AddComponent<Engine::ParticleSystem>();

        interaction =
            world.CreateGameObject("Constellation", scene)->AddComponent<ConstellationAttractionInteraction>();
        interaction->constelationTransform = constellation->GetTransform();
        interaction->rightHandParticles = {rightCloud};
        Part glow;
        glow.particle = stars;
        glow.useColorIntensity = true;
        glow.useEmissionMultiplier = true;
        // The list holds a copy, so later changes go through rightConstellationParticles[0], not
        // through glow.
        interaction->rightConstellationParticles = {glow};
        manager->sceneInteractions.emplace_back(interaction);
        RightAt(LOW_RIGHT);
        rt.SetNodePose(TrackedNode::LeftHand, {LOW_LEFT, Engine::Quaternion::Identity()});
        // Lets the poses reach the palms before play, so that Begin() starts with resting hands.
        Steps(2);
    }

    void RightAt(const Vector3& p) { rt.SetNodePose(TrackedNode::RightHand, {p, Engine::Quaternion::Identity()}); }
    // Reads the property block kept for this renderer's instance ID, not the shared material,
    // whose 1.0 is just the starting base.
    float Glow() const {
        return MaterialPropertyBlockDictionary::GetProp(starRenderer->GetInstanceID()).GetFloat("_ColorIntensity");
    }
    // The event starts play; the added frame lets the interaction run once before a test looks.
    void Begin() {
        manager->OnInteractionBegin.Raise();
        Steps(1);
    }
};

}  // namespace

TEST_F(ConstellationTest, TheValueIsTheAimAtTheConstellationTimesHowStretchedTheArmIs) {
    Begin();
    struct Case {
        const char* name;
        Vector3 hand;
        float value;
    };
    // Expected value = min(distance from shoulder / 0.4, 1) × max(1 - angle / 40, 0). Half
    // stretched and 10 degrees off gives 0.5 × 0.75 = 0.375; at 0.5 and 20 degrees off the stretch
    // is capped at 1, leaving 1 × 0.5.
    const Case cases[] = {
        {"at the shoulder", RIGHT_SHOULDER, 0.0f},
        {"half stretched, straight at it", RIGHT_SHOULDER + Off(0) * 0.2f, 0.5f},
        {"exactly the stretched length", RIGHT_SHOULDER + Off(0) * 0.4f, 1.0f},
        {"beyond the stretched length", RIGHT_SHOULDER + Off(0) * 0.7f, 1.0f},
        {"stretched, 20 degrees off", RIGHT_SHOULDER + Off(20) * 0.5f, 0.5f},
        {"stretched, exactly at the tolerance", RIGHT_SHOULDER + Off(40) * 0.5f, 0.0f},
        {"stretched, beyond the tolerance", RIGHT_SHOULDER + Off(70) * 0.5f, 0.0f},
        {"half stretched, 10 degrees off", RIGHT_SHOULDER + Off(-10) * 0.2f, 0.375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RightAt(c.hand);
        Steps(1);
        EXPECT_NEAR(interaction->InteractionValue(Hand::Right), c.value, 2e-3f);
    }
    // The palm's position counts whether or not the hand is tracked.
    RightAt(RIGHT_SHOULDER + Off(0) * 0.5f);
    Steps(1);
    // Drops the right controller while its node stays in place, stretched and on target.
    rt.SetControllers(Controller::LeftController, Controller::LeftController);
    Steps(1);
    ASSERT_FALSE(Right().controller->IsTracked());
    EXPECT_NEAR(interaction->InteractionValue(Hand::Right), 1.0f, 1e-4f);
    // The shoulders are offsets in world axes from the eye: the left one mirrors the right.
    rt.SetNodePose(TrackedNode::LeftHand, {LEFT_SHOULDER + Off(0) * 0.4f, Engine::Quaternion::Identity()});
    Steps(1);
    EXPECT_NEAR(interaction->InteractionValue(Hand::Left), 1.0f, 1e-4f);
}

TEST_F(ConstellationTest, PointingDrivesTheGlowSmoothlyAndTheEmissionAtOnceAndTheLightIsNotedOnce) {
    Begin();
    EXPECT_FLOAT_EQ(interaction->rightConstellationParticles[0].initialColorIntensity, 1.0f);
    EXPECT_FLOAT_EQ(stars->emission.rateOverTime.constant, 10.0f) << "a hand at rest points nowhere near it";

    // 0.5 is past the stretched length of 0.4 and straight on target, so the value is a full 1.
    RightAt(RIGHT_SHOULDER + Off(0) * 0.5f);
    Steps(1);
    EXPECT_FLOAT_EQ(stars->emission.rateOverTime.constant, 30.0f) << "initial × (1 + 2 × 1), at once";
    // Still under 0.2 here, so the glow climbs from near zero and not from the initial 1.0. It
    // heads for 1 × (1 + 2 × 1) = 3, the same factor as the emission's.
    const float first = Glow();
    Steps(300);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.2f) << "the glow moves a fixed fraction per frame";
    EXPECT_NEAR(Glow(), 3.0f, 0.05f);
    // The value has stayed at 1 for some 300 frames: the note belongs to the change, not to each
    // frame.
    EXPECT_EQ(notes.Count("Lit"), 1u);

    // 90 degrees is beyond the tolerance of 40, so the value drops to 0 and both glow and emission
    // return to their initial figures.
    RightAt(RIGHT_SHOULDER + Off(90) * 0.5f);
    Steps(300);
    EXPECT_FLOAT_EQ(stars->emission.rateOverTime.constant, 10.0f);
    EXPECT_NEAR(Glow(), 1.0f, 0.05f);
    EXPECT_EQ(notes.Count("Dimmed"), 1u);
    EXPECT_EQ(notes.Count("Lit"), 1u);
    ASSERT_FALSE(notes.all.empty());
    EXPECT_EQ(notes.all.back().scene, "Story_140_GrandMaCave");

    // With useEmissionCurve the curve's multiplier is driven and the constant left alone.
    Part& part = interaction->rightConstellationParticles[0];
    // The curve has to be in place before SetUp(), which records the multiplier to scale from: 4 ×
    // (1 + 2 × 0.5) = 8.
    stars->emission.rateOverTime = Engine::MinMaxCurve::FromCurve(Engine::AnimationCurve::Linear(0, 1, 1, 1), 4.0f);
    part.useEmissionCurve = true;
    part.SetUp();
    part.UpdateParticleBehavior(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(stars->emission.rateOverTime.curveMultiplier, 8.0f);
}

TEST_F(ConstellationTest, TheCloudFollowsTheHandSmoothlyAndHoversAtItsOffsetFromTheEyesOnceTheHandIsLost) {
    Begin();
    const Vector3 hand = RIGHT_SHOULDER + Vector3(0.1f, 0.0f, 0.4f);
    RightAt(hand);
    Steps(1);
    const Vector3 afterOne = rightCloud->GetTransform()->Position();
    EXPECT_GT(Vector3::Distance(afterOne, hand), 0.5f) << "it glides from where it was, a little per frame";
    // Long enough to settle, because the offset is read from the cloud's own position next.
    Steps(1500);
    EXPECT_LT(Vector3::Distance(rightCloud->GetTransform()->Position(), hand), 1e-3f);

    const Vector3 offset = rightCloud->GetTransform()->Position() - EYE;
    rt.SetControllers(Controller::LeftController, Controller::LeftController);
    // The head moves 1 along x as the hand is lost. A cloud keeping its offset ends near (1.3,
    // 1.4, 0.4); one that stood still would be 1 away, and one that chased the hand much further.
    rt.SetNodePose(TrackedNode::Head, {EYE + Vector3(1.0f, 0.0f, 0.0f), Engine::Quaternion::Identity()});
    RightAt({3.0f, 0.5f, -2.0f});  // wherever the lost hand went
    Steps(1500);
    ASSERT_FALSE(Right().controller->IsTracked());
    EXPECT_LT(Vector3::Distance(rightCloud->GetTransform()->Position(), EYE + Vector3(1.0f, 0.0f, 0.0f) + offset),
              2e-3f);

    // Paused, nothing moves.
    PauseManager::OnApplicationPause.Raise(PauseReason::UserInput);
    // The hand returns far from the cloud during the pause, which gives the cloud somewhere to go;
    // otherwise its standing still would prove nothing.
    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    const Vector3 held = rightCloud->GetTransform()->Position();
    Steps(20);
    EXPECT_EQ(rightCloud->GetTransform()->Position(), held);
    PauseManager::OnApplicationResume.Raise(PauseReason::UserInput);
    Steps(1);
    EXPECT_NE(rightCloud->GetTransform()->Position(), held);
}

TEST_F(ConstellationTest, NothingMovesBeforePlayOrAfterShutDown) {
    // A pose worth the full value, so only the missing begin can be what keeps the cloud and the
    // emission at rest.
    RightAt(RIGHT_SHOULDER + Off(0) * 0.5f);
    Steps(5);
    EXPECT_FALSE(interaction->IsEnabled());
    EXPECT_EQ(rightCloud->GetTransform()->Position(), Vector3::Zero());
    EXPECT_FLOAT_EQ(stars->emission.rateOverTime.constant, 10.0f);
    manager->OnInteractionEnd.Raise();  // ended before it began
    Steps(2);
    EXPECT_FALSE(interaction->IsEnabled());
    Begin();
    EXPECT_TRUE(interaction->IsEnabled()) << "a later begin still plays it";
    // One frame after Begin() the cloud is still far from the hand, so it would go on gliding if
    // ShutDown() didn't stop it.
    interaction->ShutDown();
    const Vector3 held = rightCloud->GetTransform()->Position();
    Steps(5);
    EXPECT_EQ(rightCloud->GetTransform()->Position(), held);
}
