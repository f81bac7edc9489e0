/*
 * Checks that viewer script JSON becomes the right pose tracks, gestures and events, that a track
 * sampled at a given time yields the right node pose, and that bad scripts are refused with exact
 * messages. The pose tests share one route: an inline script is parsed, a node's track is taken
 * from the result, and Evaluate is compared with poses worked out by hand. Aimed gestures need
 * Resolve before they move, and order matters there because a gesture starts from where the
 * previous one left the node. The error tests call Parse directly and compare the error text or
 * its JSON pointer. The last test parses the examples held in the format document, so the document
 * and the parser have to change together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headset/HandSkeletonDefinition.h"
#include "platform/headset/ViewerScript.h"

using namespace Engine;

namespace {

// Parses a script that is meant to be valid. It uses EXPECT rather than ASSERT because a gtest
// ASSERT can only return from a void function; on failure the caller goes on with an empty script
// and its own checks report the rest.
ViewerScript ParseOk(const std::string& text) {
    std::vector<ViewerScriptError> errors;
    std::optional<ViewerScript> s = ViewerScript::Parse(text, "viewers/test.viewer.json", errors);
    std::string all;
    // The errors are joined so that a failing test prints the parser's reasons, not just that
    // there was no script.
    for (const auto& e : errors) all += e.ToString() + "\n";
    EXPECT_TRUE(s.has_value()) << all;
    return s ? std::move(*s) : ViewerScript{};
}

// Returns a reference into the script, so the script has to be a named local that outlives it; a
// temporary from ParseOk would leave the reference dangling. The static empty track gives a
// missing node something valid to refer to after the failure is recorded.
const ViewerPoseTrack& Track(const ViewerScript& s, TrackedNode node) {
    static const ViewerPoseTrack none;
    const auto& t = s.poses[static_cast<size_t>(node)];
    EXPECT_TRUE(t.has_value());
    return t ? *t : none;
}

TEST(ViewerPoseTrackTest, KeysInterpolateLinearSmoothAndSlerp) {
    // The head has two keys at time 3 and the second has no rotation, so the position jumps there
    // while the rotation track has just the keys at 1 and 3. The right hand has evenly spaced keys
    // and no rotation, which isolates the smooth interpolation.
    const ViewerScript s = ParseOk(R"({"poses": {
        "head": {"keys": [{"at": 1, "position": [0, 1, 0], "rotation": [0, 0, 0]},
                          {"at": 3, "position": [2, 1, 0], "rotation": [0, 90, 0]},
                          {"at": 3, "position": [5, 1, 0]}]},
        "rightHand": {"interpolation": "smooth",
                      "keys": [{"at": 0, "position": [0, 0, 0]}, {"at": 1, "position": [1, 0, 0]}, {"at": 2, "position": [2, 0, 0]}]}}})");
    const ViewerPoseTrack& head = Track(s, TrackedNode::Head);
    const ViewerPoseTrack& hand = Track(s, TrackedNode::RightHand);
    struct Case {
        const ViewerPoseTrack* track;
        double t;
        Vector3 position;
    };
    // The smooth values are those of a cubic Hermite curve with zero velocity at both ends and the
    // neighbours' slope, (2 - 0) / 2 = 1 m/s, at the middle key. At 0.5 that is 0.5 * 1 - 0.125 *
    // 1 = 0.375, and at 1.5 it is 0.5 * 1 + 0.5 * 2 + 0.125 * 1 = 1.625. Straight interpolation
    // would give 0.5 and 1.5.
    const std::vector<Case> positions = {
        {&head, 0.0, {0, 1, 0}},                                  // before the first key: the first key
        {&head, 2.0, {1, 1, 0}},                                  // halfway, straight
        {&head, 2.999, {1.999f, 1, 0}}, {&head, 3.0, {5, 1, 0}},  // two keys at one time: a jump to the later one
        {&head, 10.0, {5, 1, 0}},                                 // after the last: the last
        {&hand, 0.5, {0.375f, 0, 0}},  // smooth: starts from rest (zero velocity at the first key)
        {&hand, 1.0, {1, 0, 0}},       // passes through the keys
        {&hand, 1.5, {1.625f, 0, 0}},  // and eases out into the last
    };
    for (const Case& c : positions) {
        // The trace adds the sample time to a failure, since the three checks share their lines
        // across the whole table.
        SCOPED_TRACE(c.t);
        const Vector3 p = c.track->Evaluate(c.t).position;
        EXPECT_NEAR(p.x, c.position.x, 1e-4);
        EXPECT_NEAR(p.y, c.position.y, 1e-4);
        EXPECT_NEAR(p.z, c.position.z, 1e-4);
    }
    // Rotation: slerp at a steady rate, independent of the position keys.
    EXPECT_NEAR(Quaternion::Angle(head.Evaluate(2.0).rotation, Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
    // A point off the middle is what shows the steady rate: a quarter of the time from 1 to 3 must
    // give a quarter of 90 degrees, 22.5. An eased turn would also pass through 45 at the halfway
    // point, so the check at 2.0 cannot tell the two apart.
    EXPECT_NEAR(Quaternion::Angle(head.Evaluate(1.5).rotation, Quaternion::Euler(0, 22.5f, 0)), 0.0f, 0.05f);
    // A track without rotation keys keeps the node's default rotation; the default head stands at 1.6 m.
    EXPECT_EQ(hand.Evaluate(1.0).rotation, ViewerScript::DefaultPose(TrackedNode::RightHand).rotation);
    EXPECT_EQ(ViewerScript::DefaultPose(TrackedNode::Head).position, Vector3(0, 1.6f, 0));
}

TEST(ViewerPoseTrackTest, CircleTracesItsRadiusInItsPlaneAndCoversEveryAngle) {
    // The key sits at centre + (0.1, 0, 0), which is where the circle begins, so the hand enters
    // the gesture without a jump.
    const ViewerScript s = ParseOk(R"({"poses": {"rightHand": {"keys": [{"at": 0, "position": [0.3, 1.2, 0.4]}],
        "gestures": [{"at": 2, "kind": "circle", "centre": [0.2, 1.2, 0.4], "radius": 0.1, "plane": "xy",
                      "period": 0.8, "count": 2.5}]}}})");
    const ViewerPoseTrack& t = Track(s, TrackedNode::RightHand);
    ASSERT_EQ(t.gestures.size(), 1u);
    // The duration is derived, not written in the script: 2.5 turns of 0.8 s make 2.0 s, so the
    // circle runs from 2 to 4.
    EXPECT_DOUBLE_EQ(t.gestures[0].duration, 2.0);
    const Vector3 centre(0.2f, 1.2f, 0.4f);
    std::vector<bool> octants(8, false);
    // The loop stops short of 4.0, so the samples stay within the gesture, and its 2.5 turns pass
    // through the octants more than once.
    for (double time = 2.0; time < 4.0; time += 1.0 / 72.0) {
        const Vector3 d = t.Evaluate(time).position - centre;
        EXPECT_NEAR(d.Magnitude(), 0.1f, 1e-4) << time;
        EXPECT_NEAR(d.z, 0.0f, 1e-5) << "stays in the xy plane";
        // atan2 gives -pi to pi; adding pi moves that to 0 to 2 pi, so that it can be scaled to an
        // octant number from 0 to 8.
        const double angle = std::atan2(d.y, d.x) + 3.14159265358979;
        // An angle of exactly 2 pi scales to 8, one past the last slot, so the value is capped at
        // 7 before it becomes an index.
        octants[static_cast<size_t>(std::min(7.0, angle / (2 * 3.14159265358979) * 8))] = true;
    }
    for (size_t i = 0; i < 8; ++i) EXPECT_TRUE(octants[i]) << "octant " << i;
    // A quarter turn after the start it has gone counter-clockwise from +x to +y.
    EXPECT_EQ(t.Evaluate(2.2).position, centre + Vector3(0, 0.1f, 0));
    // After 2.5 turns it stands opposite its start and stays there (no later key).
    EXPECT_EQ(t.Evaluate(5.0).position, centre + Vector3(-0.1f, 0, 0));
}

TEST(ViewerPoseTrackTest, ShakeSwingsBothWaysAlongItsDirectionAndEndsWhereItBegan) {
    // The direction has length 2 on purpose: the swing must still reach 0.05 m and not 0.1 m,
    // which shows that the direction is normalised and the amplitude alone sets the size.
    const ViewerScript s = ParseOk(R"({"poses": {"rightHand": {"keys": [{"at": 0, "position": [0.2, 1.3, 0.4]}],
        "gestures": [{"at": 1, "kind": "shake", "direction": [0, 2, 0], "amplitude": 0.05, "period": 0.2, "count": 3}]}}})");
    const ViewerPoseTrack& t = Track(s, TrackedNode::RightHand);
    ASSERT_EQ(t.gestures.size(), 1u);
    // Three swings of 0.2 s give 0.6 s, so the shake ends at 1.6. The tolerance allows for 0.2
    // having no exact binary form.
    EXPECT_NEAR(t.gestures[0].duration, 0.6, 1e-9);
    const Vector3 start(0.2f, 1.3f, 0.4f);
    struct Case {
        double t;
        float dy;
    };
    // A quarter swing up, half-way back, a quarter down, and after three swings at rest where it began.
    for (const Case c : {Case{1.05, 0.05f}, Case{1.1, 0.0f}, Case{1.15, -0.05f}, Case{1.25, 0.05f}, Case{2.0, 0.0f}}) {
        const Vector3 p = t.Evaluate(c.t).position;
        EXPECT_NEAR(p.y - start.y, c.dy, 1e-4) << c.t;
        EXPECT_NEAR(p.x, start.x, 1e-5);
        EXPECT_NEAR(p.z, start.z, 1e-5);
    }
    EXPECT_STREQ(ToString(ViewerGesture::Kind::Shake), "shake");
}

TEST(ViewerPoseTrackTest, AnchoredCircleWithoutCentreStartsWhereTheBoneIs) {
    // The index tip draws the circle in a plane given by its normal; the hand keeps its rotation.
    const ViewerScript s =
        ParseOk(R"({"poses": {"leftHand": {"keys": [{"at": 0, "position": [-0.2, 1.3, 0.3], "rotation": [0, 30, 0]}],
        "gestures": [{"at": 1, "kind": "circle", "radius": 0.05, "plane": [0, 0, 1], "period": 1, "anchor": "IndexTip"}]}}})");
    const ViewerPoseTrack& t = Track(s, TrackedNode::LeftHand);
    // The bone's place in the hand's own space, taken from the default left skeleton. Transforming
    // it by an evaluated hand pose gives the place of the tip, which is the point that traces the
    // circle; the hand's own position is offset from it.
    const Vector3 offset =
        HandSkeletonDefinition::Default(Handedness::Left).HandSpacePose(HandBoneId::IndexTip).position;
    const Pose start = t.Evaluate(1.0);
    const Vector3 tipAtStart = start.TransformPoint(offset);
    const Pose keyed{Vector3(-0.2f, 1.3f, 0.3f), Quaternion::Euler(0, 30, 0)};
    // The circle has no centre, so it must begin with the tip exactly where the key put it. A hand
    // that moved at the start of the gesture would show up here as a jump.
    EXPECT_EQ(tipAtStart, keyed.TransformPoint(offset));
    // The circle starts at centre + axisU * radius, so stepping back from the first tip position
    // by one radius along axisU recovers the centre that the script left out.
    const Vector3 centre = tipAtStart - t.gestures[0].axisU * 0.05f;
    for (double time = 1.0; time < 2.0; time += 0.05) {
        const Pose p = t.Evaluate(time);
        // The rotation has to stay at its key throughout: the tip's offset is turned by it, so a
        // turning hand would change the path of the tip.
        EXPECT_EQ(p.rotation, Quaternion::Euler(0, 30, 0));
        EXPECT_NEAR(Vector3::Distance(p.TransformPoint(offset), centre), 0.05f, 1e-4) << time;
        // The plane was given by the normal (0, 0, 1), so the tip may move in x and y but must
        // keep the z of the centre.
        EXPECT_NEAR(p.TransformPoint(offset).z, centre.z, 1e-4);
    }
    // Half a turn in, the tip is across the circle from where it started.
    EXPECT_NEAR(Vector3::Distance(t.Evaluate(1.5).TransformPoint(offset), tipAtStart), 0.1f, 1e-4);
}

TEST(ViewerPoseTrackTest, StrikeAndHoldStartFromTheTrackThenTravelToTheNextKey) {
    // The strike is due to last 0.4 m / 2 m/s = 0.2 s, from 0.5 to 0.7, and the hold takes over at
    // that moment until 1.2. The key at 1 falls inside the hold. The strike's direction has length
    // 2, so the expected speed also depends on it being normalised.
    const ViewerScript s = ParseOk(R"({"poses": {"rightHand": {
        "keys": [{"at": 0, "position": [0, 1, 0]}, {"at": 1, "position": [0, 1, 0.2]}, {"at": 2, "position": [0, 1, 0]}],
        "gestures": [{"at": 0.5, "kind": "strike", "direction": [0, 0, 2], "speed": 2, "distance": 0.4},
                     {"at": 0.7, "kind": "hold", "duration": 0.5}]}}})");
    const ViewerPoseTrack& t = Track(s, TrackedNode::RightHand);
    struct Case {
        double t;
        float z;
    };
    // At 0.5 the keys have the hand halfway to 0.2, at z = 0.1. The strike adds 2 * 0.1 by 0.6,
    // giving 0.3, and its full 0.4 by 0.7, giving 0.5. The key at 1 has no effect because the hold
    // covers it. From 1.2 the hand heads for z = 0 at time 2, so 1.6 is halfway, at 0.25.
    const std::vector<Case> cases = {
        {0.25, 0.05f},               // keys
        {0.5, 0.1f},                 // the strike starts where the keys had the hand
        {0.6, 0.3f},                 // 2 m/s along +z
        {0.7, 0.5f},                 // 0.4 m done: the hold keeps it there
        {1.0, 0.5f},   {1.2, 0.5f},  // hold over; the next key (at 2) pulls it back
        {1.6, 0.25f},  {2.0, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(t.Evaluate(c.t).position.z, c.z, 1e-4) << c.t;
    const double dt = 1.0 / 72.0;
    // Measures the speed from two poses a short step apart. Both samples, 0.55 and about 0.564,
    // must lie inside the strike's 0.5 to 0.7, or the hold would pull the result below 2.
    const float speed =
        (t.Evaluate(0.55 + dt).position - t.Evaluate(0.55).position).Magnitude() / static_cast<float>(dt);
    EXPECT_NEAR(speed, 2.0f, 1e-3);
}

// An aimed gesture holds the node until it is given its aim; then it moves from where the track
// had the node to the aimed point, and what follows starts from where it left the node.
TEST(ViewerPoseTrackTest, AimedReachHoldsUntilResolvedThenTakesTheAnchorToThePoint) {
    // The script is not const because Resolve changes the track. The three gestures cover an aim
    // at an object, a strike with a fixed direction and a reach to a fixed position, and just the
    // first of them has to be resolved.
    ViewerScript s = ParseOk(R"({"poses": {"rightHand": {"keys": [{"at": 0, "position": [0.2, 1.3, 0.3]}],
        "gestures": [{"at": 1, "kind": "reach", "target": "Club/Drum", "duration": 0.5, "anchor": "Palm"},
                     {"at": 2, "kind": "strike", "direction": [0, -1, 0], "speed": 1, "distance": 0.2},
                     {"at": 3, "kind": "reach", "position": [0.2, 1.0, 0.5], "duration": 1}]}}})");
    // Taken straight from the script because the Track helper returns a const reference, on which
    // Resolve could not be called.
    ViewerPoseTrack& t = *s.poses[static_cast<size_t>(TrackedNode::RightHand)];
    const Vector3 palm = HandSkeletonDefinition::Default(Handedness::Right).HandSpacePose(HandBoneId::Palm).position;
    const Vector3 start(0.2f, 1.3f, 0.3f);
    // An ASSERT, because the checks that follow on the unresolved hold mean nothing if the first
    // gesture already has its aim.
    ASSERT_FALSE(t.IsResolved(0));
    EXPECT_TRUE(t.IsResolved(1)) << "only aimed gestures wait for their aim";
    EXPECT_TRUE(t.IsResolved(2)) << "a reach to a position needs no aim";
    EXPECT_EQ(t.Evaluate(1.4).position, start) << "unresolved, it holds";
    // The traced start is that of the anchor and not of the node: the palm's offset is added to
    // the hand's position. The rotation is identity here, so the offset can be added without
    // turning it.
    EXPECT_EQ(t.TracedStart(0), start + palm);

    const Vector3 drum(0.5f, 1.0f, 0.8f);
    t.Resolve(0, {drum, Quaternion::Identity()});
    // Resolving must not move the start: at 1.0 the hand is still where the key had it, and the
    // reach then spreads the way to the drum over 0.5 s. At 1.25 the palm is halfway.
    EXPECT_EQ(t.Evaluate(1.0).position, start);
    EXPECT_EQ(t.Evaluate(1.25).TransformPoint(palm), Vector3::Lerp(start + palm, drum, 0.5f))
        << "linear: a steady rate";
    // It is the palm that arrives at the drum when the reach ends at 1 + 0.5. The hand itself
    // stops short by the palm's offset, which is why the strike's expected position below is
    // written as drum - palm.
    EXPECT_EQ(t.Evaluate(1.5).TransformPoint(palm), drum);
    EXPECT_EQ(t.Evaluate(1.5).rotation, Quaternion::Identity());
    // The strike after it starts where the reach left the hand.
    EXPECT_EQ(t.Evaluate(2.1).position, drum - palm + Vector3(0, -0.1f, 0));
    // A reach to a position takes the node itself there (no anchor), then it stays.
    EXPECT_EQ(t.Evaluate(4.0).position, Vector3(0.2f, 1.0f, 0.5f));
    // A second aim for the same gesture is ignored, so the palm still arrives at the first point.
    // Without that rule a later call could move a path that is already being played, along with
    // the gestures that start from its end.
    t.Resolve(0, {Vector3::Zero(), Quaternion::Identity()});
    EXPECT_EQ(t.Evaluate(1.5).TransformPoint(palm), drum) << "a gesture is resolved once";
}

TEST(ViewerPoseTrackTest, AimedStrikeWindsUpThenRunsThroughThePointAtItsSpeed) {
    // The first strike sets its direction, run-up, run-through and wind-up itself; the second
    // gives just target and speed, so its other lengths and its direction have to come from the
    // defaults. The smooth setting matters for the wind-up alone, as the run itself has to keep a
    // constant speed.
    ViewerScript s =
        ParseOk(R"({"poses": {"rightHand": {"interpolation": "smooth", "keys": [{"at": 0, "position": [0, 1, 0]}],
        "gestures": [{"at": 1, "kind": "strike", "target": "A", "direction": [0, -1, 0], "speed": 2, "distance": 0.3,
                      "through": 0.1, "windUp": 0.2},
                     {"at": 2, "kind": "strike", "target": "B", "speed": 4}]}}})");
    ViewerPoseTrack& t = *s.poses[static_cast<size_t>(TrackedNode::RightHand)];
    // An aimed strike lasts for its wind-up plus the run through the point: 0.2 + (0.3 + 0.1) / 2
    // = 0.4 s, ending at 1.4. The duration is known at parse time, before there is an aim, because
    // it depends on lengths and speed and not on where the target is.
    EXPECT_DOUBLE_EQ(t.gestures[0].duration, 0.2 + 0.4 / 2);
    EXPECT_DOUBLE_EQ(t.gestures[1].duration, 0.25 + (0.3 + 0.15) / 4)
        << "the defaults: 0.25 s wind-up, 0.3 m run-up, 0.15 m through";
    const Vector3 a(0.3f, 0.8f, 0.4f);
    t.Resolve(0, {a, Quaternion::Identity()});
    struct Case {
        double t;
        Vector3 position;
    };
    // The strike goes downwards, so the wind-up first lifts the hand to 0.3 m above the point by
    // 1.2. At 2 m/s the hand meets the point 0.15 s later, at 1.35, and stops 0.1 m below it at
    // 1.4. The halfway sample at 1.1 is the same for eased and straight motion, since easing is
    // symmetric about the middle.
    const std::vector<Case> cases = {
        {1.0, {0, 1, 0}},
        {1.1, Vector3::Lerp(Vector3(0, 1, 0), a + Vector3(0, 0.3f, 0), 0.5f)},  // the wind-up eases (smooth track)
        {1.2, a + Vector3(0, 0.3f, 0)},                                         // the run-up starts above the point
        {1.35, a},                                                              // and passes through it at 2 m/s
        {1.4, a - Vector3(0, 0.1f, 0)},                                         // 0.1 m through
        {1.9, a - Vector3(0, 0.1f, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_LT(Vector3::Distance(t.Evaluate(c.t).position, c.position), 1e-5f);
    }
    // Both samples lie within the run, which goes from 1.2 to 1.4; a sample in the wind-up would
    // bring the easing into the measured speed.
    const float speed = (t.Evaluate(1.3).position - t.Evaluate(1.25).position).Magnitude() / 0.05f;
    EXPECT_NEAR(speed, 2.0f, 1e-3);
    // Without a direction it runs from where the hand is towards the point, through it.
    const Vector3 b = a + Vector3(0, 0, 1);
    // The first strike has been resolved by now, which has to come first: this one begins where
    // that one left the hand, and its direction is derived from that place.
    t.Resolve(1, {b, Quaternion::Identity()});
    // The expected direction is rebuilt from the traced start, 0.1 m below a, to b. It therefore
    // rises slightly, along (0, 0.1, 1) before normalising, and is not simply +z.
    const Vector3 towards = (b - t.TracedStart(1)).Normalized();
    // The default wind-up ends at 2 + 0.25, with the hand 0.3 m before the point along that
    // direction. At 4 m/s it reaches the point 0.075 s later, and 3.0 is well after the end at
    // 2.3625, so the hand rests 0.15 m beyond.
    EXPECT_LT(Vector3::Distance(t.Evaluate(2.25).position, b - towards * 0.3f), 1e-5f);
    EXPECT_LT(Vector3::Distance(t.Evaluate(2.25 + 0.3 / 4).position, b), 1e-5f);
    EXPECT_LT(Vector3::Distance(t.Evaluate(3.0).position, b + towards * 0.15f), 1e-5f);
}

TEST(ViewerScriptTest, RaiseAndLowerBecomeGesturesOfTheHandsTracksOnTheirClock) {
    // The last event is at 1 although the one before it is at 20. That is allowed because they run
    // on different clocks, and time order is required within a clock.
    const ViewerScript s = ParseOk(R"({
        "poses": {"rightHand": {"clock": "story", "gestures": [{"at": 10, "kind": "hold", "duration": 1}]}},
        "events": [{"at": 12, "clock": "story", "kind": "raiseHands"},
                   {"at": 20, "clock": "story", "kind": "lowerHands", "hands": "right", "duration": 1.5},
                   {"at": 1, "kind": "handPose", "hand": "left", "pose": "point", "curl": {"thumb": 0.5}, "transition": 0.3}]})");
    // An ASSERT, because events[0] is read further down. Of the three events in the script just
    // the hand pose is left in the list.
    ASSERT_EQ(s.events.size(), 1u) << "raises and lowers are not events of the script any more";
    const ViewerPoseTrack& right = Track(s, TrackedNode::RightHand);
    const ViewerPoseTrack& left = Track(s, TrackedNode::LeftHand);
    ASSERT_EQ(right.gestures.size(), 3u);
    EXPECT_EQ(right.gestures[1].kind, ViewerGesture::Kind::Raise);
    // The raise gives no duration and so takes the default. The overlap case in the error table
    // spells out a raise from 2.5 to 3.1, so changing the default means changing that message too.
    EXPECT_DOUBLE_EQ(right.gestures[1].duration, ViewerEvent::DEFAULT_RAISE_DURATION);
    // The pointer keeps the place in the script's text, not in a parsed list. The raise is now a
    // gesture, yet an error about it can still send the reader to the event that was written.
    EXPECT_EQ(right.gestures[1].pointer, "/events/0");
    EXPECT_EQ(right.gestures[2].kind, ViewerGesture::Kind::Lower);
    EXPECT_DOUBLE_EQ(right.gestures[2].duration, 1.5);
    ASSERT_EQ(left.gestures.size(), 1u) << "the lower moves only the right hand";
    EXPECT_EQ(left.clock, ViewerClock::Story) << "a hand without a track gets one on the event's clock";
    EXPECT_EQ(left.defaultPose, ViewerScript::DefaultPose(TrackedNode::LeftHand));
    // A raise is treated as an aimed gesture: it waits for Resolve, even though the script names
    // no target for it.
    EXPECT_FALSE(left.IsResolved(0));

    const ViewerEvent& pose = s.events[0];
    EXPECT_EQ(pose.kind, ViewerEvent::Kind::HandPose);
    // The named pose fills the fingers and the curl map then overrides the ones it names. Point
    // gives an index at 0 and the other fingers at 1, and the script's thumb value replaces the
    // first slot with 0.5. The order is thumb, index, middle, ring, pinky.
    EXPECT_EQ(pose.curls, (std::array<std::optional<float>, HAND_FINGER_COUNT>{0.5f, 0.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_DOUBLE_EQ(pose.transition, 0.3);
}

// Every class of bad script names the file and the place, and the script is refused.
TEST(ViewerScriptErrorTest, EachBadScriptGivesItsMessage) {
    struct Case {
        const char* what;
        // Owned text rather than a pointer, because the nesting case builds its 300 brackets at
        // run time.
        std::string text;
        std::string message;  // the whole ToString() of the first error
    };
    // Syntax errors are placed by line and column, as in 2:12 for the second comma, and errors of
    // meaning by JSON pointer. A missing member is reported at the object that lacks it, since it
    // has no place of its own, while an unknown or wrong one is named itself. Several messages
    // list the accepted names, so adding an event kind, button or headset changes the expected
    // text here.
    const std::vector<Case> cases = {
        {"malformed JSON", "{\"events\": [\n  {\"at\": 1,, \"kind\": \"recentre\"}\n]}",
         "viewers/bad.viewer.json:2:12: malformed JSON: syntax error while parsing object key - unexpected ','; "
         "expected string literal"},
        {"number too large", "{\"events\": [\n  {\"at\": 1e999, \"kind\": \"recentre\"}]}",
         "viewers/bad.viewer.json:2:10: malformed JSON: number overflow parsing '1e999'"},
        {"nested too deep", std::string(300, '['),
         "viewers/bad.viewer.json:1:201: malformed JSON: nested deeper than 200 levels"},
        {"not an object", "[1, 2]",
         "viewers/bad.viewer.json: expected a viewer script (a JSON object), got an array of 2"},
        {"unknown event kind", R"({"events": [{"at": 1, "kind": "jump"}]})",
         "viewers/bad.viewer.json: /events/0/kind: unknown event kind \"jump\"; expected press, pinch, pinchStrength, "
         "stick, input, "
         "tracking, confidence, pointerPose, focus, presence, recentre, point, drag, pause, raiseHands, lowerHands, "
         "handPose, key, mouseButton or mouseMove"},
        {"drag without a distance",
         R"({"events": [{"at": 1, "kind": "drag", "hand": "right", "target": "Menu/Row", "duration": 1}]})",
         "viewers/bad.viewer.json: /events/0: missing \"distance\" ([x, y] in metres)"},
        {"wrong type", R"({"events": [{"at": "soon", "kind": "recentre"}]})",
         "viewers/bad.viewer.json: /events/0/at: expected a time in seconds, 0 or more, got a string \"soon\""},
        {"negative duration",
         R"({"events": [{"at": 1, "kind": "press", "hand": "left", "button": "grip", "duration": -1}]})",
         "viewers/bad.viewer.json: /events/0/duration: expected a number above 0, got a number -1"},
        {"missing duration", R"({"events": [{"at": 1, "kind": "pinch", "hand": "left", "finger": "index"}]})",
         "viewers/bad.viewer.json: /events/0: missing \"duration\" (seconds)"},
        {"time going backwards", R"({"events": [{"at": 2, "kind": "recentre"}, {"at": 1, "kind": "recentre"}]})",
         "viewers/bad.viewer.json: /events/1/at: time goes backwards: 1 comes after 2 (at /events/0); the events of "
         "the run clock "
         "are listed in time order"},
        {"keys going backwards",
         R"({"poses": {"head": {"keys": [{"at": 2, "position": [0,0,0]}, {"at": 1, "position": [0,0,0]}]}}})",
         "viewers/bad.viewer.json: /poses/head/keys/1/at: time goes backwards: 1 comes after 2 (at "
         "/poses/head/keys/0); keys are "
         "listed in time order"},
        {"overlapping gestures",
         R"({"poses": {"head": {"gestures": [{"at": 1, "kind": "hold", "duration": 2}, {"at": 2, "kind": "hold", "duration": 1}]}}})",
         "viewers/bad.viewer.json: /poses/head/gestures/1/at: starts at 2, before the gesture at "
         "/poses/head/gestures/0 ends (3); "
         "gestures are listed in time order and do not overlap"},
        {"unknown bone",
         R"({"poses": {"rightHand": {"gestures": [{"at": 1, "kind": "circle", "radius": 0.1, "period": 1, "anchor": "Thumb4"}]}}})",
         "viewers/bad.viewer.json: /poses/rightHand/gestures/0/anchor: unknown bone \"Thumb4\"; expected a bone such "
         "as WristRoot, "
         "Palm, ThumbBase, Index2, Middle3 or PinkyTip"},
        {"unknown button", R"({"events": [{"at": 1, "kind": "press", "hand": "left", "button": "x", "duration": 1}]})",
         "viewers/bad.viewer.json: /events/0/button: unknown button \"x\"; expected trigger, grip, primary, secondary, "
         "stickClick, "
         "stickTouch or menu"},
        {"menu on the right hand",
         R"({"events": [{"at": 1, "kind": "press", "hand": "right", "button": "menu", "duration": 1}]})",
         "viewers/bad.viewer.json: /events/0/button: the right hand has no menu button; only the left hand has one"},
        {"unknown finger",
         R"({"events": [{"at": 1, "kind": "pinch", "hand": "left", "finger": "fifth", "duration": 1}]})",
         "viewers/bad.viewer.json: /events/0/finger: unknown finger \"fifth\"; expected thumb, index, middle, ring or "
         "pinky"},
        {"misspelt member", R"({"events": [{"at": 1, "kind": "recentre", "durration": 1}]})",
         "viewers/bad.viewer.json: /events/0/durration: unknown member \"durration\"; expected at, clock, kind or "
         "comment"},
        {"unknown node", R"({"poses": {"leftFoot": {}}})",
         "viewers/bad.viewer.json: /poses/leftFoot: unknown node \"leftFoot\"; expected head, leftHand or rightHand"},
        {"value on a button",
         R"({"events": [{"at": 1, "kind": "press", "hand": "left", "button": "grip", "duration": 1, "value": 0.5}]})",
         "viewers/bad.viewer.json: /events/0/value: only the trigger takes a value"},
        {"trigger value out of range",
         R"({"events": [{"at": 1, "kind": "press", "hand": "left", "button": "trigger", "duration": 1, "value": 1.5}]})",
         "viewers/bad.viewer.json: /events/0/value: expected a number from 0 to 1, got a number 1.5"},
        {"unknown headset", R"({"headset": "Visor"})",
         "viewers/bad.viewer.json: /headset: unknown headset model \"Visor\"; expected Unknown, Quest or Quest2"},
        {"bad rotation", R"({"poses": {"head": {"keys": [{"at": 0, "rotation": [1, 2]}]}}})",
         "viewers/bad.viewer.json: /poses/head/keys/0/rotation: expected a rotation: Euler degrees [x, y, z] or a "
         "quaternion [x, y, z, w], "
         "got an array of 2"},
        {"zero strike direction",
         R"({"poses": {"head": {"gestures": [{"at": 0, "kind": "strike", "direction": [0, 0, 0], "speed": 1, "distance": 1}]}}})",
         "viewers/bad.viewer.json: /poses/head/gestures/0/direction: expected a direction of non-zero length, got [0, "
         "0, 0]"},
        {"anchor on the head",
         R"({"poses": {"head": {"gestures": [{"at": 0, "kind": "circle", "radius": 1, "period": 1, "anchor": "Palm"}]}}})",
         "viewers/bad.viewer.json: /poses/head/gestures/0/anchor: only a hand's track can anchor a circle at a bone"},
        {"active side not connected",
         R"({"events": [{"at": 0, "kind": "input", "use": "hands", "sides": "both", "connected": "left"}]})",
         "viewers/bad.viewer.json: /events/0/connected: the sides in use must be connected; expected both or the sides "
         "in use"},
        {"focus without a value", R"({"events": [{"at": 0, "kind": "focus", "duration": 1}]})",
         "viewers/bad.viewer.json: /events/0: missing \"focused\" (or \"input\" and / or \"display\"): true or false"},
        {"shake without amplitude",
         R"({"poses": {"rightHand": {"gestures": [{"at": 0, "kind": "shake", "direction": [1, 0, 0], "period": 0.2}]}}})",
         "viewers/bad.viewer.json: /poses/rightHand/gestures/0: missing \"amplitude\" (metres)"},
        {"strike without direction",
         R"({"poses": {"head": {"gestures": [{"at": 0, "kind": "strike", "speed": 1, "distance": 1}]}}})",
         "viewers/bad.viewer.json: /poses/head/gestures/0: missing \"direction\" ([x, y, z])"},
        {"run past nothing",
         R"({"poses": {"head": {"gestures": [{"at": 0, "kind": "strike", "direction": [0, 0, 1], "speed": 1, "distance": 1, "through": 0.2}]}}})",
         "viewers/bad.viewer.json: /poses/head/gestures/0/through: only a strike aimed at an object (\"target\") takes "
         "\"through\""},
        {"empty target",
         R"({"poses": {"head": {"gestures": [{"at": 0, "kind": "strike", "target": "", "speed": 1}]}}})",
         "viewers/bad.viewer.json: /poses/head/gestures/0/target: expected an object path \"Root/Child\", got an empty "
         "string"},
        {"reach to nowhere", R"({"poses": {"rightHand": {"gestures": [{"at": 0, "kind": "reach", "duration": 1}]}}})",
         "viewers/bad.viewer.json: /poses/rightHand/gestures/0: missing \"target\" (the path of an object) or "
         "\"position\" ([x, y, z])"},
        {"touch without target",
         R"({"poses": {"rightHand": {"gestures": [{"at": 0, "kind": "touch", "duration": 1}]}}})",
         "viewers/bad.viewer.json: /poses/rightHand/gestures/0: missing \"target\" (the path of an object)"},
        {"unknown contact",
         R"({"poses": {"rightHand": {"gestures": [{"at": 0, "kind": "touch", "target": "A", "duration": 1, "contact": "edge"}]}}})",
         "viewers/bad.viewer.json: /poses/rightHand/gestures/0/contact: unknown contact \"edge\"; expected surface or "
         "centre"},
        {"offset of a circle about a point",
         R"({"poses": {"head": {"gestures": [{"at": 0, "kind": "circle", "radius": 1, "period": 1, "centre": [0, 0, 0], "offset": [0, 1, 0]}]}}})",
         "viewers/bad.viewer.json: /poses/head/gestures/0/offset: only a circle aimed at an object (\"centre\") takes "
         "\"offset\""},
        {"raise over a gesture",
         R"({"poses": {"leftHand": {"gestures": [{"at": 1, "kind": "hold", "duration": 2}]}}, "events": [{"at": 2.5, "kind": "raiseHands"}]})",
         "viewers/bad.viewer.json: /events/0: the raise of the leftHand (2.5 to 3.1) overlaps the gesture at "
         "/poses/leftHand/gestures/0 "
         "(1 to 3); a node's gestures do not overlap"},
        {"raise on another clock",
         R"({"poses": {"rightHand": {"clock": "story"}}, "events": [{"at": 2, "kind": "lowerHands", "hands": "right"}]})",
         "viewers/bad.viewer.json: /events/0: a lower on the run clock moves the rightHand, whose pose track runs on "
         "the story clock; "
         "give the event its hand's clock"},
        {"both forms of input", R"({"events": [{"at": 0, "kind": "input", "use": "hands", "left": "controllers"}]})",
         "viewers/bad.viewer.json: /events/0/left: give \"use\" (with \"sides\" and \"connected\"), or \"left\" and / "
         "or \"right\", not both"},
        {"no input named", R"({"events": [{"at": 0, "kind": "input", "sides": "left"}]})",
         "viewers/bad.viewer.json: /events/0: missing \"use\" (controllers, hands or none), or \"left\" and / or "
         "\"right\""},
        {"side in use not connected",
         R"({"events": [{"at": 0, "kind": "input", "right": {"use": "hands", "connected": "controllers"}}]})",
         "viewers/bad.viewer.json: /events/0/right/connected: the device in use must be connected; expected it among "
         "what is connected"},
        {"hand pose without fingers", R"({"events": [{"at": 0, "kind": "handPose", "hand": "left"}]})",
         "viewers/bad.viewer.json: /events/0: missing \"pose\" (open, relaxed, fist or point) and / or \"curl\" (by "
         "finger, 0 to 1)"},
        {"curl of no finger",
         R"({"events": [{"at": 0, "kind": "handPose", "hand": "left", "curl": {"index": 1, "sixth": 1}}]})",
         "viewers/bad.viewer.json: /events/0/curl/sixth: unknown finger \"sixth\"; expected thumb, index, middle, ring "
         "or pinky"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ViewerScriptError> errors;
        EXPECT_FALSE(ViewerScript::Parse(c.text, "viewers/bad.viewer.json", errors).has_value());
        // Has to stop the test, since front() on an empty vector is undefined behaviour.
        ASSERT_FALSE(errors.empty());
        // Just the first error is compared: one mistake may lead to others, and the first is the
        // one the reader should act on.
        EXPECT_EQ(errors.front().ToString(), c.message);
    }
}

TEST(ViewerScriptErrorTest, EveryProblemIsReportedAndNothingIsHalfRead) {
    std::vector<ViewerScriptError> errors;
    // Holds three unrelated mistakes with a valid event before two of them, so the parser has to
    // carry on after a bad value and still count events by their place in the script.
    const auto script = ViewerScript::Parse(R"({"input": "gloves", "events": [
        {"at": 1, "kind": "recentre"},
        {"at": 2, "kind": "press", "hand": "middle", "button": "grip", "duration": 0.1},
        {"at": 3, "kind": "focus", "focused": "no"}]})",
                                            "v.viewer.json", errors);
    EXPECT_FALSE(script.has_value());
    std::vector<std::string> places;
    for (const auto& e : errors) places.push_back(e.pointer);
    // Comparing the whole list checks the number and order of the errors as well as their places.
    // The valid event at index 0 must add none.
    EXPECT_EQ(places, (std::vector<std::string>{"/input", "/events/1/hand", "/events/2/focused"}));

    // Emptied so that the count below measures Load alone.
    errors.clear();
    // The last argument is the name shown to the reader; the message carries it in place of the
    // path that was opened.
    EXPECT_FALSE(ViewerScript::Load("/nonexistent/none.viewer.json", errors, "viewers/none.viewer.json"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "viewers/none.viewer.json: cannot read the viewer script (missing or unreadable file)");
}

TEST(ViewerScriptTest, ReadsEveryEventKindWithItsValues) {
    // The last event returns to time 0 after two story events at 5 and 6, which is accepted
    // because time order is checked for each clock separately.
    const ViewerScript s = ParseOk(R"({"name": "all", "headset": "Quest", "input": "hands", "events": [
        {"at": 0, "kind": "press", "hand": "left", "button": "trigger", "duration": 0.2, "value": 0.95, "comment": "half press"},
        {"at": 0, "kind": "pinch", "hand": "right", "finger": "ring", "duration": 1, "strength": 0.7},
        {"at": 0, "kind": "stick", "hand": "right", "position": [0, -1]},
        {"at": 0, "kind": "input", "use": "controllers", "sides": "left", "connected": "both"},
        {"at": 0, "kind": "focus", "display": false, "duration": 2},
        {"at": 0, "kind": "presence", "user": false},
        {"at": 5, "clock": "story", "kind": "point", "node": "rightHand", "target": "Menu/Button", "duration": 1},
        {"at": 6, "clock": "story", "kind": "confidence", "hand": "left", "level": "low"},
        {"at": 0, "kind": "input", "right": {"use": "hands", "connected": ["hands", "controllers"]}, "left": "controllers"}]})");
    // Eight events come first and then the one that sets input side by side. An ASSERT, because
    // the checks below index up to 8.
    ASSERT_EQ(s.events.size(), 8u + 1u);
    EXPECT_EQ(s.headset, HeadsetModel::Quest);
    EXPECT_EQ(s.input, InputUse::Hands);
    EXPECT_FLOAT_EQ(s.events[0].value, 0.95f);
    EXPECT_EQ(s.events[1].finger, HandFinger::Ring);
    EXPECT_EQ(s.events[2].stick, Vector2(0, -1));
    // A stick event may leave out its duration. That is kept as an empty value, so it stays
    // distinct from a duration of 0.
    EXPECT_FALSE(s.events[2].duration.has_value());
    EXPECT_EQ(s.events[3].active, Controller::LeftController);
    // The connected devices are independent of the ones in use: the left controller is active
    // while both are connected.
    EXPECT_EQ(s.events[3].connected, Controller::BothControllers);
    EXPECT_FALSE(s.events[4].inputFocus.has_value());
    // Comparing the optional with false also fails when it is empty, so this tells display set to
    // false apart from display not mentioned. The inputFocus check above is the opposite case, a
    // member the script left out.
    EXPECT_EQ(s.events[4].vrFocus, false);
    EXPECT_EQ(s.events[5].userPresent, false);
    EXPECT_EQ(s.events[6].clock, ViewerClock::Story);
    EXPECT_EQ(s.events[6].target, "Menu/Button");
    EXPECT_EQ(s.events[6].pointer, "/events/6");
    // True because of the point and confidence events, which name the story clock; the script has
    // no pose tracks that could bring it in.
    EXPECT_TRUE(s.UsesStoryClock());
    // Input as a whole sets both sides; side by side, only the sides it names.
    EXPECT_EQ(s.events[3].sides, Controller::All);
    EXPECT_EQ(s.events[8].sides, Controller::All);
    // The two forms mix within one event: the right side is an object with its own connected list,
    // the left a bare device name that counts as both in use and connected. Hence the right
    // controller is connected below but not active.
    EXPECT_EQ(s.events[8].active, Controller::LeftController | Controller::RightHand);
    EXPECT_EQ(s.events[8].connected, Controller::LeftController | Controller::RightHand | Controller::RightController);
}

}  // namespace

namespace {

// The example of the format reference must stay a valid script.
TEST(ViewerScriptTest, TheDocumentedExampleReads) {
    // The directory macro has to expand to a string literal, as it is joined to the path at
    // compile time. If the file cannot be opened the text stays empty, and the ASSERT on the first
    // fence stops the test.
    std::ifstream in(VELMORA_SOURCE_DIR "/docs/viewer-format.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string md = text.str();
    const size_t begin = md.find("```json\n");
    ASSERT_NE(begin, std::string::npos);
    // The 8 is the length of the opening fence with its newline. The search for the closing fence
    // starts after it, because the opening one begins with the same three backticks and would be
    // found again.
    const size_t end = md.find("```", begin + 8);
    const ViewerScript s = ParseOk(md.substr(begin + 8, end - begin - 8));
    EXPECT_EQ(s.name, "controllers, then hands");
    EXPECT_EQ(s.events.size(), 8u);
    EXPECT_EQ(Track(s, TrackedNode::RightHand).gestures.size(), 4u) << "a circle, a strike, a hold and a shake";

    // So must the example of aimed gestures.
    const size_t drummer = md.find("{\n  \"name\": \"drummer\"");
    ASSERT_NE(drummer, std::string::npos);
    const ViewerScript d = ParseOk(md.substr(drummer, md.find("```", drummer) - drummer));
    // The raise and lower in the example's events end up as gestures on the hands' tracks, which
    // makes five on the right and two on the left.
    EXPECT_EQ(Track(d, TrackedNode::RightHand).gestures.size(), 3u + 2u) << "its own three, the raise and the lower";
    EXPECT_EQ(Track(d, TrackedNode::LeftHand).gestures.size(), 2u);
    // The raise and the lower are not counted here, as they have been moved to the tracks.
    EXPECT_EQ(d.events.size(), 2u);
}

}  // namespace
