// The energy moment's pieces: vortices drawn with the left hand's palm (a loop of the right size,
// one too small, back and forth, tracking lost half-way, a pause), fed by circling inside them,
// glowing with their energy and fading out; energy balls charged by a fast right hand and thrown
// when it comes to rest; plasma rays from a particle string to a target. The hands are the rig's
// two controllers; frames are 1/64 s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pause/PauseManager.h"
#include "interactivity/InteractivityManager.h"
#include "interactivity/energy/EnergyBall.h"
#include "interactivity/energy/EnergyBallDrawerInteraction.h"
#include "interactivity/energy/EnergyVortex.h"
#include "interactivity/energy/PlasmaRay.h"
#include "interactivity/energy/PlasmaRayManager.h"
#include "interactivity/energy/VortexDrawerInteraction.h"
#include "interactivity/energy/VorticesManager.h"
#include "platform/assets/Instantiate.h"
#include "platform/headset/Controller.h"
#include "platform/math/Mathf.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Journal.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::GameObject;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

constexpr float FRAME = 1.0f / 64.0f;
constexpr int LEFT = 0;
constexpr int RIGHT = 1;
const Vector3 HOME[2] = {Vector3(-0.2f, 1.4f, 0.4f), Vector3(0.3f, 1.4f, 0.4f)};

// Both lists grow together, so the same index gives a note's name and the scene it was made in.
// Count compares the whole text, such as "Vortex Drawn".
struct Notes final : Engine::IJournalSink {
    std::vector<std::string> all;  // "Subsystem What"
    std::vector<std::string> scenes;
    void OnNote(const Engine::JournalNote& n) override {
        all.push_back(std::string(n.subsystem) + " " + std::string(n.what));
        scenes.emplace_back(n.scene);
    }
    size_t Count(const std::string& what) const {
        return static_cast<size_t>(std::count(all.begin(), all.end(), what));
    }
};

// Kept apart from the gtest fixture so that a test with several cases can make a new world for
// each of them, with no notes, vortices or energy left over from the case before.
struct EnergyWorld : InputTesting::HandRig {
    Notes notes;
    // Holds the address of notes, so it has to come after them: it is destroyed first and stops
    // recording while they still exist.
    Engine::JournalSinkScope recording{&notes};
    Vector3 at[2] = {HOME[0], HOME[1]};
    bool tracked[2] = {true, true};
    Engine::Scene* scene = nullptr;
    InteractivityManager* moment = nullptr;
    VorticesManager* vortices = nullptr;
    EnergyVortex* vortexPrototype = nullptr;
    VortexDrawerInteraction* drawer = nullptr;
    EnergyBallDrawerInteraction* thrower = nullptr;
    EnergyBall* ballPrototype = nullptr;

    EnergyWorld() {
        scene = world.CreateScene("Story_100_TotoShadow");
        GameObject* shelf = world.CreateGameObject("Templates", scene);
        // Switched off before the prototypes are added, so that they don't run and serve purely as
        // templates for copies.
        shelf->SetActive(false);
        GameObject* v = world.CreateGameObject("EnergyVortex", nullptr, shelf->GetTransform());
        vortexPrototype = v->AddComponent<EnergyVortex>();
        for (const char* name : {"Swirl", "Core"}) {
            GameObject* child = world.CreateGameObject(name, nullptr, v->GetTransform());
            auto* ps = child->AddComponent<Engine::ParticleSystem>();
            // The base rate that the vortex scales with its energy; the glow test multiplies this
            // 40 by the emission curve.
            ps->emission.rateOverTime = 40.0f;
            child->AddComponent<Engine::ParticleSystemRenderer>();
            vortexPrototype->particleSystems.emplace_back(ps);
        }
        GameObject* b = world.CreateGameObject("EnergyBall", nullptr, shelf->GetTransform());
        ballPrototype = b->AddComponent<EnergyBall>();
        auto* ballParticles =
            world.CreateGameObject("Particles", nullptr, b->GetTransform())->AddComponent<Engine::ParticleSystem>();
        // Off at the start, so a ball whose particles play must have been launched.
        ballParticles->main.playOnAwake = false;
        ballParticles->main.startLifetime = 2.0f;
        ballPrototype->energyParticle = ballParticles;
        // A constant curve and no gravity keep the ball's flight even and straight, so the
        // distance it covers follows from its launch speed.
        ballPrototype->velocityAnimationCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
        ballPrototype->gravityModifier = 0.0f;

        GameObject* energy = world.CreateGameObject("Energy", scene);
        vortices = world.CreateGameObject("Vortices", nullptr, energy->GetTransform())->AddComponent<VorticesManager>();
        vortices->vortexTemplate = vortexPrototype;
        vortices->vortexCreationInfluenceRange = 0.25f;
        drawer = world.CreateGameObject("VortexDrawer", nullptr, energy->GetTransform())
                     ->AddComponent<VortexDrawerInteraction>();
        thrower = world.CreateGameObject("EnergyBallDrawer", nullptr, energy->GetTransform())
                      ->AddComponent<EnergyBallDrawerInteraction>();
        thrower->controllerType = Hand::Right;
        thrower->energyReleaseParticleTemplate = ballPrototype;
        moment = world.CreateGameObject("InteractivityManager", scene)->AddComponent<InteractivityManager>();
        moment->sceneInteractions = {drawer, thrower};
        // Has to come last: the frames run the start-up of everything created above, and an event
        // raised before the manager subscribes would be lost.
        Frames(3);  // the hands start up as controllers, the manager subscribes
    }

    // A controller counts as tracked while it is connected: losing one takes it away.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // An untracked hand is left out of the controller mask, while its pose goes on being
            // written below. Losing track thus doesn't freeze the hand in place; it moves on
            // unseen.
            const auto in = [&](int h, Engine::Controller c) { return tracked[h] ? c : Engine::Controller::None; };
            const auto both =
                static_cast<Engine::Controller>(static_cast<uint32_t>(in(LEFT, Engine::Controller::LeftController)) |
                                                static_cast<uint32_t>(in(RIGHT, Engine::Controller::RightController)));
            rt.SetControllers(both, both);
            rt.SetNodePose(TrackedNode::LeftHand, {at[LEFT], {}});
            rt.SetNodePose(TrackedNode::RightHand, {at[RIGHT], {}});
            world.Step();
        }
    }
    // Rounds to the nearest frame: 1.4 s are 89.6 and become 90 frames, 0.15 s are 9.6 and become
    // 10.
    void Seconds(double s) { Frames(static_cast<int>(s * 64.0 + 0.5)); }
    void Begin() { moment->OnInteractionBegin.Raise(); }
    void End() { moment->OnInteractionEnd.Raise(); }

    // The hand runs `turns` times round a circle in the xy plane (counter-clockwise seen from
    // behind the viewer when `sense` is 1), starting where it is, one turn per `period`.
    // `each` runs before every frame.
    template <class F>
    void Circle(int hand, float radius, double period, double turns, int sense, F each) {
        // The hand's present place is taken as angle 0, so the circle starts without a jump. After
        // 1.25 turns the hand stands at a right angle to its start, so a second call with the same
        // radius circles about another centre, one radius further left and one higher.
        const Vector3 centre = at[hand] - Vector3(radius, 0.0f, 0.0f);
        // 1.25 turns of 1.2 s are 1.5 s, or 96 frames. Counting starts at 1 because the hand is
        // already at angle 0.
        const int frames = static_cast<int>(period * turns * 64.0 + 0.5);
        for (int f = 1; f <= frames; ++f) {
            const double angle = sense * 2.0 * Engine::Mathf::PI * f / (period * 64.0);
            at[hand] = centre + Vector3(radius * static_cast<float>(std::cos(angle)),
                                        radius * static_cast<float>(std::sin(angle)), 0.0f);
            // Called once the position is set but before the step, so what it changes, such as
            // tracking, counts for this very frame.
            each(f);
            Frames(1);
        }
    }
    void Circle(int hand, float radius, double period, double turns, int sense = 1) {
        Circle(hand, radius, period, turns, sense, [](int) {});
    }
    // Circles about a fixed centre (a vortex), from angle 0.
    void CircleAbout(int hand, const Vector3& centre, float radius, double period, double seconds, int sense) {
        // Sets the hand at angle 0 of the wanted circle, from which Circle works out the same
        // centre again. The hand gets there in one leap.
        at[hand] = centre + Vector3(radius, 0.0f, 0.0f);
        Circle(hand, radius, period, seconds / period, sense);
    }
    void Move(int hand, const Vector3& target, float speed) {
        // Ends on exact equality, which MoveTowards reaches by returning the target when it is
        // within one step. The speed has to be above 0.
        while (at[hand] != target) {
            at[hand] = Vector3::MoveTowards(at[hand], target, speed * FRAME);
            Frames(1);
        }
    }
    // Gives null for an index past the end, so a test has to check the number of vortices first.
    EnergyVortex* Vortex(size_t i) const {
        return i < vortices->EnergyVortices().size() ? vortices->EnergyVortices()[i] : nullptr;
    }
    // A vortex made directly from a counter-clockwise ring of twelve points about the centre.
    EnergyVortex* Ring(const Vector3& centre, float radius = 0.2f) {
        std::vector<Vector3> points;
        for (int i = 0; i < 12; ++i) {
            // Twelve steps of 30 degrees with a rising angle, the same sense as Circle with
            // `sense` 1. A hand circling with sense 1 therefore turns the way this vortex was
            // drawn.
            const float a = static_cast<float>(i) / 12.0f * 2.0f * Engine::Mathf::PI;
            points.push_back(centre + Vector3(radius * std::cos(a), radius * std::sin(a), 0.0f));
        }
        // Lets a vortex be made without Begin. Some tests use this to watch a vortex while the
        // moment itself hasn't started.
        vortices->isSpawningVortices = true;
        EXPECT_TRUE(vortices->CreateNewVortex(points));
        return vortices->EnergyVortices().back();
    }
};

struct EnergyTest : ::testing::Test, EnergyWorld {};

// ---- vortices

TEST(EnergyCases, ALoopOfTheRightSizeDrawsAVortexWhereItWasDrawnAndATooSmallOneNothing) {
    struct Case {
        float radius;
        size_t vortices;
    };
    // With 1.2 s a turn the hand's speed follows from the radius: about 1.05 m/s at 0.2 m, 0.37
    // m/s at 0.07 m and 2.6 m/s at 0.5 m.
    for (const Case c : {Case{0.2f, 1}, Case{0.07f, 0}, Case{0.5f, 0}}) {
        SCOPED_TRACE(c.radius);
        EnergyWorld t;
        t.Begin();
        t.Frames(1);
        // One loop and a quarter, at about 1 m/s for the right size.
        t.Circle(LEFT, c.radius, 1.2, 1.25);
        ASSERT_EQ(t.vortices->EnergyVortices().size(), c.vortices);
        EXPECT_EQ(t.notes.Count("Vortex Drawn"), c.vortices);
        if (c.vortices == 0) {
            // Too small: its points never lie far enough apart; too wide: they spread too far.
            EXPECT_LE(t.drawer->storedPositions.size(), static_cast<size_t>(t.drawer->maxAmountOfPointsToTrack));
            continue;
        }
        EnergyVortex* v = t.Vortex(0);
        EXPECT_EQ(v->GetGameObject()->GetName(), "Energy Vortex 1");
        EXPECT_EQ(v->GetTransform()->Parent(), t.vortices->GetTransform());
        // Within the loop, turned along its axis: counter-clockwise in xy turns about -z here
        // (left-handed axes).
        const Vector3 loopCentre = HOME[LEFT] - Vector3(c.radius, 0.0f, 0.0f);
        // A bound and not an equality, since the average of the sampled points need not fall on
        // the centre of the loop.
        EXPECT_LT(Vector3::Distance(v->initialAveragePosition, loopCentre), c.radius);
        // The sign is left open here; the next check then ties the vortex's forward to whichever
        // normal came out.
        EXPECT_NEAR(std::abs(v->initialAverageNormal.z), 1.0f, 1e-3f);
        EXPECT_NEAR(Vector3::Dot(v->GetTransform()->Forward(), v->initialAverageNormal), 1.0f, 1e-3f);
        // The two lists of notes run in step. rfind with position 0 tests whether the name starts
        // with "Vortex", so notes of other subsystems are passed over.
        for (size_t i = 0; i < t.notes.all.size(); ++i)
            if (t.notes.all[i].rfind("Vortex", 0) == 0) {
                EXPECT_EQ(t.notes.scenes[i], "Story_100_TotoShadow");
            }
    }
}

TEST_F(EnergyTest, GoingBackAndForthOverOneStretchAddsNoPointsAndDrawsNothing) {
    Begin();
    Frames(1);
    // Twelve passes of 0.35 m add up to 4.2 m, far more than the 1.6 m of a good loop. The length
    // of the way alone must not draw a vortex.
    for (int i = 0; i < 6; ++i) {
        Move(LEFT, HOME[LEFT] + Vector3(0.35f, 0, 0), 1.0f);
        Move(LEFT, HOME[LEFT], 1.0f);
    }
    EXPECT_LE(drawer->storedPositions.size(), 4u) << "only the first pass adds points";
    EXPECT_TRUE(vortices->EnergyVortices().empty());
}

TEST_F(EnergyTest, NothingIsSampledWhileTheHandIsNotTrackedOrInteractivityIsPaused) {
    Begin();
    Frames(1);
    // Tracking lost for the middle half of the loop: too few points are left to draw it.
    Circle(LEFT, 0.2f, 1.2, 1.25, 1, [&](int f) { tracked[LEFT] = !(f > 20 && f < 60); });
    // Frames 21 to 59 of the 96 go by untracked. Tracking is back at the end, so the points on
    // both sides of the gap could still be joined if the rest were enough.
    EXPECT_TRUE(vortices->EnergyVortices().empty());
    EXPECT_LT(drawer->storedPositions.size(), 10u);
    // Rules out that nothing was sampled at all, which would make the checks above hold for the
    // wrong reason.
    EXPECT_GT(drawer->storedPositions.size(), 0u);

    // Paused: the same loop in full draws nothing either, and nothing more is stored.
    drawer->storedPositions.clear();
    // The event is static and not part of this world, so the test raises the matching resume
    // before it ends.
    PauseManager::OnApplicationPause.Raise(PauseReason::UserInput);
    Circle(LEFT, 0.2f, 1.2, 1.25);
    EXPECT_TRUE(drawer->storedPositions.empty());
    PauseManager::OnApplicationResume.Raise(PauseReason::UserInput);
    // The same loop once more, now drawing its vortex: this shows that the empty store came from
    // the pause and that the resume lifts it.
    Circle(LEFT, 0.2f, 1.2, 1.25);
    EXPECT_EQ(vortices->EnergyVortices().size(), 1u);
}

TEST(EnergyCases, CirclingInsideAVortexTheWayItWasDrawnFeedsItAndNothingElseDoes) {
    struct Case {
        const char* what;
        int sense;  // 0: the hand stays still inside
        bool gains;
    };
    for (const Case c : {Case{"same sense", 1, true}, Case{"opposite sense", -1, false}, Case{"still", 0, false}}) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that the energy, the stored positions and the count of
        // feeding notes start afresh.
        EnergyWorld t;
        t.Begin();
        t.Frames(1);
        // 0.3 m above the hand's home. The vortex is made directly from points, so the hand hasn't
        // moved and the drawer has stored nothing for it.
        const Vector3 centre = HOME[LEFT] + Vector3(0, 0.3f, 0);
        EnergyVortex* v = t.Ring(centre);
        const float before = v->currentEnergy;
        ASSERT_FLOAT_EQ(before, 30.0f);
        if (c.sense == 0) {
            // Inside the ring, whose radius is 0.2 m. The leap into it is the one new position the
            // vortex gets in this case.
            t.at[LEFT] = centre + Vector3(0.05f, 0, 0);
            // The expected rest: 63 frames of loss take 16.4 from the 30, and one frame of gain at
            // four times that rate adds 1.0, which leaves about 14.6.
            t.Seconds(1.0);
            // One frame with a new position, then it only loses: 100 / 6 per second.
            EXPECT_NEAR(v->currentEnergy, before - 100.0f / 6.0f * (1.0f - FRAME) + 100.0f / 6.0f * 4.0f * FRAME, 0.5f);
        } else {
            // Fast, as feeding needs: a new position every three frames or so.
            t.CircleAbout(LEFT, centre, 0.12f, 0.25, 1.0, c.sense);
            // Four turns in one second at 0.12 m, about 3 m/s. Both senses run at the same speed
            // and radius, so the direction is what decides.
            if (c.gains) {
                EXPECT_GT(v->currentEnergy, before + 5.0f);
                EXPECT_EQ(t.notes.Count("Vortex Fed"), 1u) << "noted once, however long it is fed";
            } else {
                // The first few positions still turn with the drawn loop's; then it starves.
                EXPECT_LT(v->currentEnergy, before);
            }
        }
        EXPECT_TRUE(t.drawer->storedPositions.empty()) << "a position a vortex takes draws nothing";
    }
}

TEST_F(EnergyTest, AVortexLeftAloneStarvesAndIsRemoved) {
    EnergyVortex* v = Ring(Vector3(0, 3, 0));
    // 30 units at 100 / 6 a second last 1.8 s; the extra 0.1 s allows for frame steps. The hands
    // stay at 1.4 m, too far from this vortex at 3 m to feed it.
    Seconds(30.0 / (100.0 / 6.0) + 0.1);
    EXPECT_TRUE(vortices->EnergyVortices().empty());
    EXPECT_EQ(notes.Count("Vortex Starved"), 1u);
    (void)v;
}

TEST_F(EnergyTest, TheGlowFollowsTheEnergyThroughOneBlockAndTheChildRenderersGetAQuarter) {
    // Set on the prototype before Ring, because the vortex is copied from it.
    vortexPrototype->lerpColor = true;
    vortexPrototype->lerpEmission = true;
    vortexPrototype->lerpIntensity = true;
    // A straight line from 0 to 1 gives back its input, so the intensity seen on the renderer can
    // be compared with the energy share itself.
    vortexPrototype->intensityCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    EnergyVortex* v = Ring(Vector3(0, 3, 0));
    // The glow is written during a frame. The energy share is read after it, since the vortex also
    // loses a little energy in that frame.
    Frames(1);
    const float t = v->GetCurrentEnergyT();
    const auto& renderers = v->Renderers();
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_NEAR(renderers[0]->GetEffectiveFloat(EnergyVortex::COLOR_INTENSITY).value_or(-1), t, 1e-4f);
    EXPECT_NEAR(renderers[1]->GetEffectiveFloat(EnergyVortex::COLOR_INTENSITY).value_or(-1), t * 0.25f, 1e-4f);
    // The intensity step clears the block the colour step filled.
    EXPECT_FALSE(renderers[0]->GetEffectiveColor(EnergyVortex::COLOR).has_value());
    EXPECT_NEAR(v->currentVortexColor.r, v->colorGradientCurve.Evaluate(t), 1e-4f);
    // The second system sits on a child, yet its emission isn't quartered; the quarter concerns
    // the intensity alone.
    EXPECT_NEAR(v->particleSystems[1]->emission.rateOverTime.constant, 40.0f * v->emissionCurve.Evaluate(t), 1e-3f);
}

TEST_F(EnergyTest, TheMomentsEndFadesEveryVortexOutInTimeWithItsEnergy) {
    Begin();
    Frames(1);
    EnergyVortex* half = Ring(Vector3(-1, 3, 0));
    EnergyVortex* empty = Ring(Vector3(1, 3, 0));
    // Set by hand, so that the fade times can be told apart. Both vortices are 3 m up, out of the
    // hands' reach, so nothing feeds them.
    half->currentEnergy = 50.0f;
    empty->currentEnergy = 0.0f;
    // Only marks the end: the removal and the fading are seen from the next frame on.
    End();
    EXPECT_FALSE(vortices->IsSpawningVortices());
    EXPECT_FALSE(drawer->IsEnabled());
    Frames(1);
    EXPECT_EQ(vortices->EnergyVortices().size(), 1u) << "one with no energy goes at once";
    EXPECT_TRUE(half->isVortexDisappearing);
    EXPECT_FLOAT_EQ(half->timeToDisappear, 1.5f);
    // 90 frames after the first bring the fade to about 1.42 s, just short of its 1.5 s; the 10
    // frames after that take it to about 1.58 s.
    Seconds(1.4);
    EXPECT_EQ(vortices->EnergyVortices().size(), 1u);
    Seconds(0.15);
    EXPECT_TRUE(vortices->EnergyVortices().empty());
    // The vortex with no energy is noted as faded out too, not as starved, although it went at
    // once.
    EXPECT_EQ(notes.Count("Vortex FadedOut"), 2u);
    // No more vortices are drawn.
    Circle(LEFT, 0.2f, 1.2, 1.25);
    EXPECT_TRUE(vortices->EnergyVortices().empty());
}

TEST_F(EnergyTest, AnEndBeforeTheBeginLeavesNothingToDrawOrThrow) {
    End();
    // A begin after an end doesn't switch the drawer on again, so for these interactions the end
    // is final.
    Begin();
    Frames(1);
    // The same loop that draws a vortex in the other tests, so the loop itself can't be why none
    // appears.
    Circle(LEFT, 0.2f, 1.2, 1.25);
    EXPECT_TRUE(vortices->EnergyVortices().empty()) << "the drawer was switched off by the end";
    EXPECT_EQ(notes.Count("Vortex Drawn"), 0u);
}

TEST_F(EnergyTest, ASecondManagerRemovesItself) {
    // Held through a Ref because the component is about to be destroyed: a Ref can be tested
    // afterwards, where a plain pointer would dangle.
    const Engine::Ref<VorticesManager> second = world.CreateGameObject("More", scene)->AddComponent<VorticesManager>();
    Frames(1);
    EXPECT_EQ(VorticesManager::Instance(), vortices);
    EXPECT_FALSE(second);
}

// ---- energy balls

TEST_F(EnergyTest, AFastHandChargesAndComingToRestThrowsABallAlongItsWay) {
    Begin();
    // A throw isn't possible right after the beginning; a move made during this wait would be lost
    // on the cool-down.
    Seconds(0.6);  // the cool-down
    const Vector3 from = at[RIGHT];
    Move(RIGHT, from + Vector3(0, 0, 0.7f), 2.0f);  // 22 frames at 2 m/s: 1.5 a frame
    EXPECT_EQ(notes.Count("EnergyBall Charged"), 1u);
    // Read while the hand is still at full speed, as the energy falls once it rests and is back to
    // 0 after the throw.
    const float charged = thrower->currentEnergy;
    EXPECT_GT(charged, 20.0f);
    Seconds(0.25);
    ASSERT_EQ(notes.Count("EnergyBall Thrown"), 1u);
    EXPECT_FLOAT_EQ(thrower->currentEnergy, 0.0f);
    // The ball hangs beside the drawer, not below it. The drawer follows the palm, and a ball
    // below it would be dragged along by the hand.
    auto* ball = thrower->GetTransform()->Parent()->Find("Energy Ball 1");
    ASSERT_NE(ball, nullptr);
    EnergyBall* b = ball->GetGameObject()->GetComponent<EnergyBall>();
    EXPECT_GT(b->particlesVelocity.z, 0.7f) << "forward, at the hand's speed held to 0.75..1.5";
    EXPECT_LE(b->particlesVelocity.Magnitude(), 1.5f + 1e-4f);
    // Seven frames of rest at 0.25 each take 1.75 from the charge before the ball leaves; the
    // fraction is then cut off.
    const int energy = static_cast<int>(charged - 0.25f * 7);  // a little less after the rest
    // Three particles for each unit of energy, so the tolerance of 6 allows two units, or a few
    // frames more or less of rest.
    EXPECT_NEAR(b->energyParticle->main.maxParticles, energy * 3, 6);
    const Vector3 thrownAt = ball->Position();
    Seconds(0.5);
    // At more than 0.7 m/s, half a second carries the ball at least 0.35 m, while the hand stands
    // still.
    EXPECT_GT(ball->Position().z, thrownAt.z + 0.3f) << "it flies on by itself";
    // The drawer stands on the palm.
    EXPECT_LT(Vector3::Distance(thrower->GetTransform()->Position(), HandController::Right()->HandPosition()), 1e-4f);
}

TEST(EnergyCases, AStopTooSoonATrackingLossOrAPauseThrowsNothing) {
    struct Case {
        const char* what;
        float distance;  // of the fast move, at 2 m/s
        bool loseTracking, pause;
    };
    // The short move is over in 4 frames and gathers too little energy. The other two are long
    // enough to throw a ball, so there the lost tracking or the pause must be what prevents it.
    for (const Case c : {Case{"too short", 0.1f, false, false}, Case{"tracking lost", 0.7f, true, false},
                         Case{"paused", 0.5f, false, true}}) {
        SCOPED_TRACE(c.what);
        EnergyWorld t;
        t.Begin();
        // Waits out the cool-down as in the throwing test; otherwise that could be what keeps the
        // ball back.
        t.Seconds(0.6);
        if (c.pause) PauseManager::OnApplicationPause.Raise(PauseReason::UserInput);
        t.Move(RIGHT, t.at[RIGHT] + Vector3(0, 0, c.distance), 2.0f);
        if (c.loseTracking) {
            // Shows that the hand was charged for a throw at the moment its tracking is taken
            // away.
            EXPECT_GT(t.thrower->currentEnergy, 25.0f);
            t.tracked[RIGHT] = false;
        }
        // Twice the rest after which the test above has its ball, so a throw that was merely late
        // would be noticed.
        t.Seconds(0.5);
        EXPECT_EQ(t.notes.Count("EnergyBall Thrown"), 0u);
        if (c.loseTracking) {
            EXPECT_FLOAT_EQ(t.thrower->currentEnergy, 0.0f) << "a hand that is not tracked has no energy";
        }
        // Undoes the static pause before the next case, and while this world still exists.
        if (c.pause) PauseManager::OnApplicationResume.Raise(PauseReason::UserInput);
    }
}

TEST_F(EnergyTest, ABallHasParticlesInProportionToItsEnergy) {
    for (const auto& [energy, particles] : {std::pair{100, 300}, std::pair{50, 150}, std::pair{0, 0}}) {
        // Without a parent the copy isn't under the inactive shelf, so it is active and its
        // particles can play. The cast picks the overload that takes a parent.
        EnergyBall* ball = Engine::Instantiate(ballPrototype, static_cast<Engine::Transform*>(nullptr));
        ball->SetUpEnergyLaunch(Vector3(0, 0, 2), Vector3(1, 0, 0), energy, 1.0f);
        EXPECT_EQ(ball->energyParticle->main.maxParticles, particles) << energy;
        EXPECT_TRUE(ball->energyParticle->IsPlaying());
        // The velocity passed in is 2 long and comes out 1 long: its direction is kept, its length
        // isn't.
        EXPECT_EQ(ball->particlesVelocity, Vector3(0, 0, 1));
    }
}

// ---- plasma rays

struct PlasmaTest : ::testing::Test, EnergyWorld {
    Engine::ParticleSystem* string = nullptr;
    Engine::Transform* target = nullptr;
    PlasmaRayManager* plasma = nullptr;
    std::vector<PlasmaRay*> rays;

    PlasmaTest() {
        // The rays and their manager refer to one another and to the particle system, so their
        // creation calls wait until all of these links are set.
        world.BeginDeferredAwake();
        GameObject* root = world.CreateGameObject("Plasma", scene);
        GameObject* s = world.CreateGameObject("String", nullptr, root->GetTransform());
        string = s->AddComponent<Engine::ParticleSystem>();
        string->main.playOnAwake = false;
        string->main.startSpeed = 0.0f;
        string->main.startLifetime = 10.0f;
        string->main.maxParticles = 20;
        string->main.simulationSpace = Engine::ParticleSystemSimulationSpace::World;
        // No emission of its own and no start on waking, so the live particles are exactly those
        // that Place puts in.
        string->emission.rateOverTime = 0.0f;
        target = world.CreateGameObject("Target", nullptr, root->GetTransform())->GetTransform();
        target->SetPosition({0, 0, 1});
        plasma = root->AddComponent<PlasmaRayManager>();
        // The offset is a ray's place in the ranking, so the second ray takes the particle next to
        // the first ray's in the order of age.
        for (int offset : {0, 1}) {
            GameObject* r = world.CreateGameObject("Ray", nullptr, root->GetTransform());
            auto* line = r->AddComponent<Engine::LineRenderer>();
            auto* ray = r->AddComponent<PlasmaRay>();
            ray->lineRenderer = line;
            ray->idOffset = offset;
            // Distances are compared in millimetres: a particle 0.3 m from the target is within
            // reach, one 0.8 m away isn't.
            ray->distThreshold = 500.0f;
            ray->color = Engine::Color32(200, 100, 50, 255);
            rays.push_back(ray);
            plasma->plasmaRays.emplace_back(ray);
        }
        plasma->stringParticleSystem = string;
        plasma->destiny = target;
        world.EndDeferredAwake();
    }
    // Particles at these points, oldest first (ages 3 s, 2 s, 1 s …).
    void Place(const std::vector<Vector3>& points) {
        string->Clear();
        std::vector<Engine::Particle> ps;
        for (size_t i = 0; i < points.size(); ++i) {
            Engine::Particle p;
            p.position = points[i];
            p.startLifetime = 10.0f;
            // The age is startLifetime less remainingLifetime: 3, 2 and 1 s for the first three.
            // Use at most four points, as a fifth would have more time left than its whole
            // lifetime.
            p.remainingLifetime = 7.0f + static_cast<float>(i);
            ps.push_back(p);
        }
        // Emit first makes as many live particles as are needed; SetParticles then replaces their
        // positions and ages.
        string->Emit(static_cast<int>(points.size()));
        string->SetParticles(ps);
        // Holds the ages as they were set, so that the order of age can't change under a test.
        string->Pause();
    }
    Engine::LineRenderer* Line(int i) const { return rays[static_cast<size_t>(i)]->lineRenderer.Get(); }
};

TEST_F(PlasmaTest, WithOneLiveParticleOrNoneNoRayIsDrawn) {
    for (size_t n : {0u, 1u}) {
        // The particle is 0.1 m from the target, well within reach, so the missing ray comes from
        // the number of particles and not from the distance.
        Place(std::vector<Vector3>(n, Vector3(0, 0, 0.9f)));
        // Rank is called directly instead of stepping a frame, so a test sees the result of
        // exactly one ranking.
        plasma->Rank();
        EXPECT_FALSE(Line(0)->IsEnabled());
        EXPECT_EQ(Line(0)->PositionCount(), 0);
    }
    EXPECT_EQ(notes.Count("PlasmaRay Fired"), 0u);
}

TEST_F(PlasmaTest, ARayRunsFromTheNearestParticleToTheTargetWhileItIsNearEnough) {
    // Oldest first: far, near, middle.
    Place({Vector3(0, 0, 0.2f), Vector3(0, 0, 0.7f), Vector3(0, 0, 0.5f)});
    plasma->Rank();
    EXPECT_EQ(plasma->AliveParticles(), 3);
    EXPECT_TRUE(plasma->Ages().empty()) << "cleared once the rays have drawn";
    Engine::LineRenderer* line = Line(0);
    ASSERT_TRUE(line->IsEnabled());
    // 300 mm: 18 points, from the nearest particle (its younger neighbour lies at a phase of 0
    // with no emission rate) to the target, which both ends touch exactly.
    ASSERT_EQ(line->PositionCount(), 18);
    EXPECT_LT(Vector3::Distance(line->GetPosition(0), Vector3(0, 0, 0.7f)), 1e-5f);
    EXPECT_LT(Vector3::Distance(line->GetPosition(17), Vector3(0, 0, 1)), 1e-5f);
    // Brightness (1000 / 300 + 0) × 1, clamped: full colour.
    EXPECT_NEAR(line->startColor.r, 200.0f / 255.0f, 1e-3f);
    // The second ray is one place older in the age order: the oldest, 800 mm away: beyond reach.
    EXPECT_FALSE(Line(1)->IsEnabled());
    EXPECT_EQ(notes.Count("PlasmaRay Fired"), 1u);

    // A second ranking with nothing moved: the note belongs to a ray appearing, not to each time
    // it is drawn.
    plasma->Rank();
    EXPECT_EQ(notes.Count("PlasmaRay Fired"), 1u) << "still shown: not fired again";
    // The nearest particle is now 2.3 m away, beyond the 500 mm threshold, so the ray goes out.
    // Coming back within reach then counts as a new firing.
    target->SetPosition({0, 0, 3});
    plasma->Rank();
    EXPECT_FALSE(line->IsEnabled());
    target->SetPosition({0, 0, 1});
    plasma->Rank();
    EXPECT_TRUE(line->IsEnabled());
    EXPECT_EQ(notes.Count("PlasmaRay Fired"), 2u);
}

}  // namespace
