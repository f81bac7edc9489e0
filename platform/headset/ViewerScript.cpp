/*
 * Reads a viewer script from JSON into pose tracks and timed events, reporting mistakes with their
 * place in the file. Tables of fields describe each object; their readers fill a draft, and a
 * finish or check step then judges members that depend on each other. Raising and lowering the
 * hands are written as events but end up as gestures in the hands' tracks, so that step runs after
 * the whole file is read and before the tracks are prepared. Reading carries on after an error so
 * that one pass can report several, and Parse returns a script only when there were none.
 */
#include "platform/headset/ViewerScript.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include <fmt/format.h>

#include "platform/base/TextFile.h"
#include "platform/headset/HandSkeletonDefinition.h"
#include "platform/reflect/JsonChecker.h"

namespace Engine {

const char* ToString(ViewerButton button) {
    switch (button) {
        case ViewerButton::Trigger:
            return "trigger";
        case ViewerButton::Grip:
            return "grip";
        case ViewerButton::Primary:
            return "primary";
        case ViewerButton::Secondary:
            return "secondary";
        case ViewerButton::StickClick:
            return "stickClick";
        case ViewerButton::StickTouch:
            return "stickTouch";
        case ViewerButton::Menu:
            return "menu";
    }
    return "unknown";
}

// Room positions in metres for a node whose script gives no keys: the hands sit 0.3 below the
// head, 0.35 ahead of it and 0.2 to either side.
Pose ViewerScript::DefaultPose(TrackedNode node) {
    switch (node) {
        case TrackedNode::Head:
            return {Vector3(0.0f, 1.6f, 0.0f), Quaternion::Identity()};
        case TrackedNode::LeftHand:
            return {Vector3(-0.2f, 1.3f, 0.35f), Quaternion::Identity()};
        case TrackedNode::RightHand:
            return {Vector3(0.2f, 1.3f, 0.35f), Quaternion::Identity()};
    }
    return {};
}

// The offset follows the head's full rotation, pitch included, so the hand stays in view wherever
// the head looks. With an unrotated head at (0, 1.6, 0) the right hand goes to (0.15, 1.42, 0.42).
Pose ViewerScript::RaisedPose(Handedness hand, const Pose& head) {
    const float side = hand == Handedness::Left ? -1.0f : 1.0f;
    return {head.TransformPoint(Vector3(0.15f * side, -0.18f, 0.42f)), head.rotation};
}

// Takes only the heading from the head, so looking up or down does not swing the hand away from
// the body's side. An unrotated head at (0, 1.6, 0) puts the left hand at (-0.22, 0.9, 0.05).
Pose ViewerScript::LoweredPose(Handedness hand, const Pose& head) {
    const float side = hand == Handedness::Left ? -1.0f : 1.0f;
    const Vector3 f = head.Forward();
    // A head looking straight up or down has no horizontal direction to take a heading from, so
    // yaw falls back to 0 instead of following rounding noise.
    const float yaw = (std::fabs(f.x) + std::fabs(f.z) < 1e-6f) ? 0.0f : std::atan2(f.x, f.z) * Mathf::RAD2DEG;
    const Pose heading{head.position, Quaternion::Euler(0.0f, yaw, 0.0f)};
    return {heading.TransformPoint(Vector3(0.22f * side, -0.7f, 0.05f)),
            heading.rotation * Quaternion::Euler(80.0f, 0.0f, 0.0f)};
}

// A raise or lower still counts after Parse has removed its event, because its gesture sits in a
// track that runs on the same clock.
bool ViewerScript::UsesClock(ViewerClock clock) const {
    for (const auto& t : poses)
        if (t && t->clock == clock) return true;
    for (const ViewerEvent& e : events)
        if (e.clock == clock) return true;
    return false;
}

namespace {

// The words of the viewer format: "got a string "soon"", "got a number -1", "got an array of 2".
std::string DescribeViewerValue(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            // The replace handler substitutes invalid UTF-8; the default strict handler would
            // throw here, in the middle of reporting an error.
            return "a string " + j.dump(-1, ' ', false, Json::error_handler_t::replace);
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number " + j.dump();
        case Json::value_t::array:
            return "an array of " + std::to_string(j.size());
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// Unknown members are mistakes (a misspelt "duration" would silently mean "none").
constexpr JsonWording VIEWER_WORDING{&DescribeViewerValue, "unknown member \"{0}\"; expected {1}",
                                     DiagnosticSeverity::Error, "missing \"{0}\" ({1})"};

// This table and the ones below hold the spellings that scripts may use. An enumerator without a
// row cannot be written in a script, so a new one needs its row here.
constexpr JsonName<Handedness> HANDS[] = {{"left", Handedness::Left}, {"right", Handedness::Right}};
constexpr JsonName<TrackedNode> NODES[] = {
    {"head", TrackedNode::Head}, {"leftHand", TrackedNode::LeftHand}, {"rightHand", TrackedNode::RightHand}};
constexpr JsonName<ViewerClock> CLOCKS[] = {
    {"run", ViewerClock::Run}, {"story", ViewerClock::Story}, {"menu", ViewerClock::Menu}};
constexpr JsonName<PoseInterpolation> INTERPOLATIONS[] = {{"linear", PoseInterpolation::Linear},
                                                          {"smooth", PoseInterpolation::Smooth}};
constexpr JsonName<InputUse> USES[] = {
    {"controllers", InputUse::Controllers}, {"hands", InputUse::Hands}, {"none", InputUse::None}};
constexpr JsonName<ViewerButton> BUTTONS[] = {{"trigger", ViewerButton::Trigger},
                                              {"grip", ViewerButton::Grip},
                                              {"primary", ViewerButton::Primary},
                                              {"secondary", ViewerButton::Secondary},
                                              {"stickClick", ViewerButton::StickClick},
                                              {"stickTouch", ViewerButton::StickTouch},
                                              {"menu", ViewerButton::Menu}};
constexpr JsonName<HandFinger> FINGERS[] = {{"thumb", HandFinger::Thumb},
                                            {"index", HandFinger::Index},
                                            {"middle", HandFinger::Middle},
                                            {"ring", HandFinger::Ring},
                                            {"pinky", HandFinger::Pinky}};
// Which sides a member speaks of; kept apart from Handedness, which has no value for both.
enum class Sides { Both, Left, Right };
constexpr JsonName<Sides> SIDES[] = {{"both", Sides::Both}, {"left", Sides::Left}, {"right", Sides::Right}};
constexpr JsonName<TrackingConfidence> LEVELS[] = {{"high", TrackingConfidence::High},
                                                   {"low", TrackingConfidence::Low}};
constexpr JsonName<MouseButton> MOUSE_BUTTONS[] = {
    {"left", MouseButton::Left}, {"right", MouseButton::Right}, {"middle", MouseButton::Middle}};

// Turns a kind of input and a choice of sides into a device set: Hands with Left gives LeftHand,
// Controllers with Both gives the two controllers. InputUse::None leaves both halves empty, so the
// result is None for whichever sides are given.
Controller SetOf(InputUse use, Sides sides) {
    Controller left = Controller::None, right = Controller::None;
    if (use == InputUse::Controllers) left = Controller::LeftController, right = Controller::RightController;
    if (use == InputUse::Hands) left = Controller::LeftHand, right = Controller::RightHand;
    switch (sides) {
        case Sides::Both:
            return left | right;
        case Sides::Left:
            return left;
        case Sides::Right:
            return right;
    }
    return Controller::None;
}

// ---------------------------------------------------------------- values

std::optional<double> Time(const JsonValue& v) { return v.Number(0.0, 1e9, "a time in seconds, 0 or more"); }
// Zero is excluded because some of these values become divisors, such as a strike's speed and a
// circle's period.
std::optional<double> Positive(const JsonValue& v) { return v.Above(0.0, 1e9, "a number above 0"); }
std::optional<double> Unit(const JsonValue& v) { return v.Number(0.0, 1.0, "a number from 0 to 1"); }

// Gives three components or nothing; the text in what lets each caller name the shape it expects,
// such as a direction or an offset.
std::optional<Vector3> Vec3(const JsonValue& v, std::string_view what = "a position [x, y, z]") {
    Vector3 out;
    float c[3];
    if (!v.Numbers(c, 3, what, [](const JsonValue& n) { return n.Number(); })) return std::nullopt;
    out = Vector3(c[0], c[1], c[2]);
    return out;
}

// The number of items decides the form: three are Euler degrees, four a quaternion with w last.
// Other lengths, and values that are not arrays, are refused.
std::optional<Quaternion> Rotation(const JsonValue& v) {
    constexpr std::string_view WHAT = "a rotation: Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
    const Json& j = v.Get();
    const size_t count = j.is_array() ? j.size() : 0;
    if (count != 3 && count != 4) {
        v.Expected(WHAT);
        return std::nullopt;
    }
    float c[4] = {0, 0, 0, 1};
    if (!v.Numbers(c, count, WHAT, [](const JsonValue& n) { return n.Number(); })) return std::nullopt;
    if (count == 3) return Quaternion::Euler(c[0], c[1], c[2]);
    const Quaternion q(c[0], c[1], c[2], c[3]);
    // A quaternion this short, under 1e-6 in length, has no usable direction and could not be
    // normalised.
    if (q.SqrMagnitude() < 1e-12f) {
        v.Error("expected a quaternion of non-zero length, got [0, 0, 0, 0]");
        return std::nullopt;
    }
    // Scripts need not write unit quaternions: [0, 0, 0, 2] becomes [0, 0, 0, 1].
    return q.Normalized();
}

// An array of exactly two numbers, each within ±limit.
bool Pair(const JsonValue& v, Vector2& out, std::string_view shape, double limit, std::string_view itemWhat) {
    // Reads into a local array first, so out keeps its old value when either number is refused.
    float c[2];
    if (!v.Numbers(c, 2, shape, [&](const JsonValue& n) { return n.Number(-limit, limit, itemWhat); })) return false;
    out = Vector2(c[0], c[1]);
    return true;
}

// ---------------------------------------------------------------- pose keys

struct KeyDraft {
    // Optional so that a missing or refused time can be told from time 0.
    std::optional<double> at;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
};

// A third entry in a row makes the member required and describes it in the message when it is
// missing. Listing "comment" with JsonAnything lets scripts carry notes without setting off the
// unknown-member error.
constexpr JsonField<KeyDraft> KEY_FIELDS[] = {
    {"at", [](const JsonValue& v, KeyDraft& k) { k.at = Time(v); }, "the key's time"},
    {"position", [](const JsonValue& v, KeyDraft& k) { k.position = Vec3(v); }},
    {"rotation", [](const JsonValue& v, KeyDraft& k) { k.rotation = Rotation(v); }},
    {"comment", JsonAnything<KeyDraft>},
};

// Splits one list of keys into the track's two channels. A key with only a position adds nothing
// to the rotation channel, which then interpolates straight past that time.
void ReadKeys(const JsonValue& keys, ViewerPoseTrack& track) {
    if (!keys.IsArray("an array of keys")) return;
    // Below the smallest time allowed, so the first key passes the order test even at 0.
    double last = -1.0;
    std::string lastPointer;
    keys.EachItem([&](const JsonValue& k, size_t) {
        if (!k.IsObject("a key {\"at\": seconds, \"position\": [x, y, z], \"rotation\": [x, y, z]}")) return;
        KeyDraft key;
        k.ReadFields(KEY_FIELDS, key);
        // Tests for presence rather than for a parsed value, so a malformed position is not also
        // reported as missing.
        if (!k.Has("position") && !k.Has("rotation")) k.Error("a key needs a \"position\", a \"rotation\" or both");
        if (!key.at) return;
        // Equal times pass, since two keys at one time make a jump: 2 followed by 2 is accepted, 2
        // followed by 1.5 is refused.
        if (*key.at < last) {
            (k / "at").Error(
                fmt::format("time goes backwards: {0} comes after {1} (at {2}); keys are listed in time order", *key.at,
                            last, lastPointer));
            // Leaves last alone, so the following keys are compared with the last accepted key and
            // one stray time does not bring a row of errors after it.
            return;
        }
        last = *key.at;
        lastPointer = k.Pointer();
        if (key.position) track.positionKeys.push_back({*key.at, *key.position});
        if (key.rotation) track.rotationKeys.push_back({*key.at, *key.rotation});
    });
}

// ---------------------------------------------------------------- gestures

struct GestureDraft {
    // ReadAnchor needs the node, as only a hand has bones to anchor at.
    TrackedNode node;
    ViewerGesture g;
    std::optional<double> at;
    // Points into the static GESTURES table; null until a known kind has been read.
    const struct GestureKind* kind = nullptr;
    // Kept apart from the gesture because what a missing value means depends on whether the strike
    // is aimed, which FinishStrike settles.
    std::optional<double> speed, distance, through, windUp;
};

// What an aimed strike does when the script leaves it out.
constexpr double DEFAULT_RUN_UP = 0.3;    // metres before the aimed point
constexpr double DEFAULT_THROUGH = 0.15;  // metres past it
constexpr double DEFAULT_WIND_UP = 0.25;  // seconds to the start of the run-up

// An empty path is refused because an empty target means "not aimed" in ViewerGesture, so the
// gesture would quietly lose its aim.
std::optional<std::string> ObjectPath(const JsonValue& v) {
    const std::string* t = v.Text("an object path \"Root/Child\"");
    if (!t) return std::nullopt;
    if (t->empty()) {
        v.Error("expected an object path \"Root/Child\", got an empty string");
        return std::nullopt;
    }
    return *t;
}

// "missing "x" (what)" in the format's words, for a member that only some forms require.
void Missing(const JsonValue& object, std::string_view member, std::string_view what) {
    // The wording is data held by the checker rather than a literal, so fmt has to be told to
    // check the format at run time.
    object.Error(fmt::format(fmt::runtime(object.Checker().Wording().missingMember), member, what));
}

// A member that only an aimed gesture takes; `aimedBy` names the member that aims it.
void OnlyAimed(const JsonValue& gesture, const GestureDraft& d, std::string_view member, bool aimed,
               std::string_view aimedBy = "target") {
    // The error is placed on the member itself rather than on the gesture, so the reported place
    // leads to the text that has to go.
    if (gesture.Has(member) && !aimed)
        (gesture / member)
            .Error(fmt::format("only a {0} aimed at an object (\"{1}\") takes \"{2}\"", ToString(d.g.kind), aimedBy,
                               member));
}

// The plane a circle is drawn in: named, or by its normal.
void ReadPlane(const JsonValue& v, ViewerGesture& g) {
    // Text is taken as a plane's name and anything else as a normal. When the value is refused the
    // gesture keeps its default axes, but the error keeps it out of the track.
    if (const std::string* s = v.IsText() ? &v.Get().get_ref<const std::string&>() : nullptr) {
        // The first letter becomes axisU and the second axisV, so an "xy" circle turns from +x
        // towards +y unless reversed.
        if (*s == "xy") g.axisU = Vector3::Right(), g.axisV = Vector3::Up();
        else if (*s == "xz") g.axisU = Vector3::Right(), g.axisV = Vector3::Forward();
        else if (*s == "yz") g.axisU = Vector3::Up(), g.axisV = Vector3::Forward();
        else v.Error(fmt::format("unknown plane \"{0}\"; expected xy, xz, yz or a normal [x, y, z]", *s));
        return;
    }
    std::optional<Vector3> n = Vec3(v, "a plane: \"xy\", \"xz\", \"yz\" or a normal [x, y, z]");
    if (!n) return;
    if (n->SqrMagnitude() < 1e-12f) {
        v.Error("expected a plane normal of non-zero length, got [0, 0, 0]");
        return;
    }
    const Vector3 normal = n->Normalized();
    // The helper must not be parallel to the normal, or the cross product would vanish; a normal
    // close to vertical therefore uses forward instead of up.
    const Vector3 helper = std::fabs(normal.y) < 0.99f ? Vector3::Up() : Vector3::Forward();
    // The normal [0, 0, 1] gives axisU = up x normal = (1, 0, 0) and axisV = normal x axisU = (0,
    // 1, 0), the same axes as "xy".
    g.axisU = Vector3::Cross(helper, normal).Normalized();
    // Needs no normalising, as the cross product of two perpendicular unit vectors has length 1.
    g.axisV = Vector3::Cross(normal, g.axisU);
}

// Sets the traced point to a bone's position in the default skeleton of the track's own hand. The
// offset is fixed at load time and does not follow finger curls.
void ReadAnchor(const JsonValue& v, GestureDraft& d) {
    const std::optional<Handedness> hand = HandOf(d.node);
    if (!hand) {
        v.Error(fmt::format("only a hand's track can anchor a {0} at a bone", ToString(d.g.kind)));
    } else if (const std::string* name = v.Text("a bone name such as \"IndexTip\"")) {
        if (auto bone = ParseHandBone(*name))
            d.g.anchorOffset = HandSkeletonDefinition::Default(*hand).HandSpacePose(*bone).position;
        else
            v.Error(fmt::format(
                "unknown bone \"{0}\"; expected a bone such as WristRoot, Palm, ThumbBase, Index2, Middle3 or PinkyTip",
                *name));
    }
}

// Stored with unit length because GesturePose multiplies it by metres travelled; [0, 0, 2] at 3
// m/s must move 3 metres in a second, not 6.
void ReadDirection(const JsonValue& v, GestureDraft& d) {
    std::optional<Vector3> dir = Vec3(v, "a direction [x, y, z]");
    if (!dir) return;
    if (dir->SqrMagnitude() < 1e-12f) v.Error("expected a direction of non-zero length, got [0, 0, 0]");
    else d.g.direction = dir->Normalized();
}

// Text aims the circle at an object: it sets target, so the centre comes from Resolve when the
// gesture starts. Otherwise the centre is a fixed room point, and with no "centre" at all
// PrepareFrom works one out from the starting point.
void ReadCentre(const JsonValue& v, GestureDraft& d) {
    if (v.IsText()) {
        if (auto path = ObjectPath(v)) d.g.target = *path;
    } else {
        d.g.centre = Vec3(v, "a centre: [x, y, z] or the path of an object");
    }
}

// This member and "kind" are read beforehand through GESTURE_HEAD. They are listed again for each
// gesture so that the second read, which refuses unknown members, accepts them.
constexpr JsonField<GestureDraft> GESTURE_AT{"at", JsonAnything<GestureDraft>};
constexpr JsonField<GestureDraft> GESTURE_KIND{"kind", JsonAnything<GestureDraft>};
constexpr JsonField<GestureDraft> GESTURE_COMMENT{"comment", JsonAnything<GestureDraft>};
constexpr JsonField<GestureDraft> GESTURE_ANCHOR{"anchor", ReadAnchor};
constexpr JsonField<GestureDraft> GESTURE_TARGET{"target", [](const JsonValue& v, GestureDraft& d) {
                                                     if (auto path = ObjectPath(v)) d.g.target = *path;
                                                 }};
// Shares its reader with GESTURE_TARGET and differs only in being required, which a touch needs
// and a strike or reach does not.
constexpr JsonField<GestureDraft> GESTURE_TARGET_REQUIRED{"target", GESTURE_TARGET.read, "the path of an object"};
constexpr JsonField<GestureDraft> GESTURE_OFFSET{"offset", [](const JsonValue& v, GestureDraft& d) {
                                                     if (auto o = Vec3(v, "an offset [x, y, z] in the object's axes"))
                                                         d.g.targetOffset = *o;
                                                 }};
// Used by the kinds whose length is written out; circles, strikes and shakes get theirs from other
// members in their finish step.
constexpr JsonField<GestureDraft> GESTURE_DURATION{"duration",
                                                   [](const JsonValue& v, GestureDraft& d) {
                                                       if (auto s = Positive(v)) d.g.duration = *s;
                                                   },
                                                   "seconds"};

// Radius and period are required. Left-out members keep ViewerGesture's defaults: one turn in the
// xy plane from angle 0, not reversed.
constexpr JsonField<GestureDraft> CIRCLE[] = {
    GESTURE_AT,
    GESTURE_KIND,
    GESTURE_COMMENT,
    {"centre", ReadCentre},
    {"offset", GESTURE_OFFSET.read},
    {"radius",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto r = Positive(v)) d.g.radius = static_cast<float>(*r);
     },
     "metres"},
    {"plane", [](const JsonValue& v, GestureDraft& d) { ReadPlane(v, d.g); }},
    {"period",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto p = Positive(v)) d.g.period = *p;
     },
     "seconds per turn"},
    {"count",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto c = Positive(v)) d.g.count = *c;
     }},
    {"startAngle",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto a = v.Number("an angle in degrees")) d.g.startAngle = static_cast<float>(*a);
     }},
    {"reverse",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto r = v.Bool()) d.g.reverse = *r;
     }},
    GESTURE_ANCHOR,
};
// Only speed is required in both forms of a strike. Direction and distance are needed just when
// there is no target, which a table cannot express, so FinishStrike checks them.
constexpr JsonField<GestureDraft> STRIKE[] = {
    GESTURE_AT,
    GESTURE_KIND,
    GESTURE_COMMENT,
    GESTURE_TARGET,
    GESTURE_OFFSET,
    {"direction", ReadDirection},
    {"speed", [](const JsonValue& v, GestureDraft& d) { d.speed = Positive(v); }, "metres per second"},
    {"distance", [](const JsonValue& v, GestureDraft& d) { d.distance = Positive(v); }},
    {"through", [](const JsonValue& v, GestureDraft& d) { d.through = v.Number(0.0, 1e9, "metres, 0 or more"); }},
    {"windUp", [](const JsonValue& v, GestureDraft& d) { d.windUp = v.Number(0.0, 1e9, "seconds, 0 or more"); }},
    GESTURE_ANCHOR,
};
// Neither "target" nor "position" is marked as required here, because exactly one of them must be
// given; FinishReach enforces that.
constexpr JsonField<GestureDraft> REACH[] = {
    GESTURE_AT,       GESTURE_KIND,   GESTURE_COMMENT,
    GESTURE_TARGET,   GESTURE_OFFSET, {"position", [](const JsonValue& v, GestureDraft& d) { d.g.position = Vec3(v); }},
    GESTURE_DURATION, GESTURE_ANCHOR,
};
constexpr JsonName<ViewerGesture::Contact> CONTACTS[] = {{"surface", ViewerGesture::Contact::Surface},
                                                         {"centre", ViewerGesture::Contact::Centre}};
constexpr JsonField<GestureDraft> TOUCH[] = {
    GESTURE_AT,
    GESTURE_KIND,
    GESTURE_COMMENT,
    GESTURE_TARGET_REQUIRED,
    GESTURE_OFFSET,
    {"contact",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto c = v.Name("contact", CONTACTS)) d.g.contact = *c;
     }},
    GESTURE_DURATION,
    GESTURE_ANCHOR,
};
constexpr JsonField<GestureDraft> SHAKE[] = {
    GESTURE_AT,
    GESTURE_KIND,
    GESTURE_COMMENT,
    {"direction", ReadDirection},
    {"amplitude",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto a = Positive(v)) d.g.amplitude = static_cast<float>(*a);
     },
     "metres"},
    {"period",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto p = Positive(v)) d.g.period = *p;
     },
     "seconds per swing"},
    {"count",
     [](const JsonValue& v, GestureDraft& d) {
         if (auto c = Positive(v)) d.g.count = *c;
     }},
    GESTURE_ANCHOR,
};
// Takes no anchor, since a hold keeps the node's whole pose and there is no traced point to move.
constexpr JsonField<GestureDraft> HOLD[] = {GESTURE_AT, GESTURE_KIND, GESTURE_COMMENT, GESTURE_DURATION};

void FinishCircle(const JsonValue& v, GestureDraft& d) {
    // A period of 2 seconds and a count of 1.5 give 3 seconds; the count need not be whole.
    d.g.duration = d.g.period * d.g.count;
    // An offset is measured in the axes of an object, so it makes sense only when the centre is an
    // object's path. Has is tested first because indexing a const Json object by an absent key is
    // undefined.
    OnlyAimed(v, d, "offset", v.Has("centre") && v.Get()["centre"].is_string(), "centre");
}

void FinishShake(const JsonValue& v, GestureDraft& d) {
    if (!v.Has("direction")) Missing(v, "direction", "[x, y, z]");
    if (!v.Has("amplitude")) Missing(v, "amplitude", "metres");
    if (!v.Has("period")) Missing(v, "period", "seconds per swing");
    d.g.duration = d.g.period * d.g.count;
}

// Settles the two forms of a strike by whether "target" is present. Without one, the stroke's
// length and direction must be written; with one, left-out values get defaults and the duration
// covers wind-up, run-up and follow-through.
void FinishStrike(const JsonValue& v, GestureDraft& d) {
    if (d.speed) d.g.speed = static_cast<float>(*d.speed);
    if (!v.Has("target")) {
        // Not aimed: a stroke of its own length along its own direction.
        if (!v.Has("direction")) Missing(v, "direction", "[x, y, z]");
        if (!v.Has("distance")) Missing(v, "distance", "metres");
        // There is no target in this branch, so each of these members that is present is reported.
        for (std::string_view member : {"offset", "through", "windUp"}) OnlyAimed(v, d, member, v.Has("target"));
        if (d.distance) d.g.distance = static_cast<float>(*d.distance);
        // 0.6 metres at 2 m/s last 0.3 seconds. When either value is missing the duration stays 0,
        // but the error already recorded keeps the gesture out.
        if (d.speed && d.distance) d.g.duration = *d.distance / *d.speed;
        return;
    }
    // Tells PrepareFrom whether to use the written direction or to aim from the hand's starting
    // point.
    d.g.directionGiven = v.Has("direction");
    const double runUp = d.distance.value_or(DEFAULT_RUN_UP), through = d.through.value_or(DEFAULT_THROUGH);
    d.g.distance = static_cast<float>(runUp);
    d.g.through = static_cast<float>(through);
    d.g.windUp = d.windUp.value_or(DEFAULT_WIND_UP);
    // With the defaults and a speed of 3 m/s this is 0.25 + (0.3 + 0.15) / 3 = 0.4 seconds.
    if (d.speed) d.g.duration = d.g.windUp + (runUp + through) / *d.speed;
}

void FinishReach(const JsonValue& v, GestureDraft& d) {
    const bool target = v.Has("target"), position = v.Has("position");
    if (!target && !position) v.Error("missing \"target\" (the path of an object) or \"position\" ([x, y, z])");
    // Blames "position", the member to drop when the gesture is meant to follow an object.
    if (target && position) (v / "position").Error("give \"target\" or \"position\", not both");
    OnlyAimed(v, d, "offset", target);
}

// One row of the gesture table: the name scripts use, the kind stored, the members it takes and
// the step that completes it.
struct GestureKind {
    std::string_view name;
    ViewerGesture::Kind kind;
    std::span<const JsonField<GestureDraft>> fields;
    void (*finish)(const JsonValue& gesture, GestureDraft& d);  // what follows from the members once they are read
};

// Touch and hold have nothing to work out, but still need an empty function because ReadGestures
// calls finish without testing for null. Raise and Lower are absent: they come in through events.
constexpr GestureKind GESTURES[] = {
    {"circle", ViewerGesture::Kind::Circle, CIRCLE, FinishCircle},
    {"strike", ViewerGesture::Kind::Strike, STRIKE, FinishStrike},
    {"reach", ViewerGesture::Kind::Reach, REACH, FinishReach},
    {"touch", ViewerGesture::Kind::Touch, TOUCH, [](const JsonValue&, GestureDraft&) {}},
    {"hold", ViewerGesture::Kind::Hold, HOLD, [](const JsonValue&, GestureDraft&) {}},
    {"shake", ViewerGesture::Kind::Shake, SHAKE, FinishShake},
};

// Read before the rest, because the kind decides which other members are allowed.
constexpr JsonField<GestureDraft> GESTURE_HEAD[] = {
    {"at", [](const JsonValue& v, GestureDraft& d) { d.at = Time(v); }, "the gesture's start time"},
    {"kind",
     [](const JsonValue& v, GestureDraft& d) {
         d.kind = v.OneOf("gesture kind", std::span<const GestureKind>(GESTURES));
     },
     "circle, strike, reach, touch, hold or shake"},
};

// Reads each gesture in two passes: the head picks the kind, then that kind's own table reads the
// members. A gesture with an error is left out of the track, and the error also makes Parse refuse
// the script.
void ReadGestures(const JsonValue& gestures, TrackedNode node, ViewerPoseTrack& track) {
    if (!gestures.IsArray("an array of gestures")) return;
    JsonChecker& checker = gestures.Checker();
    double lastEnd = -1.0;
    std::string lastPointer;
    gestures.EachItem([&](const JsonValue& gj, size_t) {
        if (!gj.IsObject("a gesture {\"at\": seconds, \"kind\": circle | strike | hold, …}")) return;
        GestureDraft d{node, {}, {}, nullptr, {}, {}, {}, {}};
        // Other members must be let through here, as they cannot be judged until the kind is
        // known.
        gj.ReadFields(GESTURE_HEAD, d, {.othersAllowed = true});
        if (!d.kind) return;
        d.g.kind = d.kind->kind;
        // Counted after the head pass, so the comparison below covers the kind's members and its
        // finish step; a bad time from the head shows up as an empty d.at instead.
        const size_t before = checker.ErrorCount();
        gj.ReadFields(d.kind->fields, d);
        d.kind->finish(gj, d);
        if (!d.at || checker.ErrorCount() != before) return;
        d.g.at = *d.at;
        d.g.pointer = gj.Pointer();
        // A gesture may start exactly when the one before it ends: after one from 1 to 3, a start
        // at 3 is accepted and 2.9 is refused.
        if (d.g.at < lastEnd) {
            (gj / "at").Error(
                fmt::format("starts at {0}, before the gesture at {1} ends ({2}); gestures are listed in time "
                            "order and do not overlap",
                            d.g.at, lastPointer, lastEnd));
            return;
        }
        // Moves on only for accepted gestures, so a refused one does not push the limit for those
        // after it.
        lastEnd = d.g.End();
        lastPointer = d.g.pointer;
        track.gestures.push_back(d.g);
    });
}

// ---------------------------------------------------------------- pose tracks

struct TrackDraft {
    // Carried along because the field readers receive nothing but the draft, and ReadGestures has
    // to know whose track it is filling.
    TrackedNode node;
    ViewerPoseTrack track;
};

constexpr JsonField<TrackDraft> TRACK_FIELDS[] = {
    {"clock",
     [](const JsonValue& v, TrackDraft& t) {
         if (auto c = v.Name("clock", CLOCKS)) t.track.clock = *c;
     }},
    {"interpolation",
     [](const JsonValue& v, TrackDraft& t) {
         if (auto i = v.Name("interpolation", INTERPOLATIONS)) t.track.interpolation = *i;
     }},
    {"keys", [](const JsonValue& v, TrackDraft& t) { ReadKeys(v, t.track); }},
    {"gestures", [](const JsonValue& v, TrackDraft& t) { ReadGestures(v, t.node, t.track); }},
    {"comment", JsonAnything<TrackDraft>},
};

// Returns the track even when members inside it had errors, since Parse makes the final decision
// from the error count. It gives nullopt only when the value is not an object.
std::optional<ViewerPoseTrack> ReadTrack(const JsonValue& v, TrackedNode node) {
    if (!v.IsObject("a pose track (an object with keys and gestures)")) return std::nullopt;
    TrackDraft t{node, {}};
    t.track.defaultPose = ViewerScript::DefaultPose(node);
    v.ReadFields(TRACK_FIELDS, t);
    // The move is needed because a member of a local is not moved from implicitly; without it the
    // key and gesture vectors would be copied.
    return std::move(t.track);
}

// ---------------------------------------------------------------- events

struct EventDraft {
    ViewerEvent e;
    std::optional<double> at;
    // Points into the static EVENT_KINDS table; ReadEvent stops when it is still null after the
    // head has been read.
    const struct EventKind* kind = nullptr;
    Sides sides = Sides::Both;
    // Empty when the script does not say, in which case the sides in use are also the connected
    // ones.
    std::optional<Sides> connected;
    // input, side by side: what is in use and connected on the sides given
    Controller sideActive = Controller::None, sideConnected = Controller::None, sidesGiven = Controller::None;
};

using EventField = JsonField<EventDraft>;

// A name that does not parse leaves the default hand in place; ReadEvent then drops the event
// because the error count has risen.
void Hand(const JsonValue& v, EventDraft& d) {
    if (auto h = v.Name("hand", HANDS)) d.e.hand = *h;
}
void Finger(const JsonValue& v, EventDraft& d) {
    if (auto f = v.Name("finger", FINGERS)) d.e.finger = *f;
}
// Stays empty when left out. PauseControl and RaisesIntoTracks fill in defaults of their own for
// that case.
void Duration(const JsonValue& v, EventDraft& d) { d.e.duration = Positive(v); }
void Strength(const JsonValue& v, EventDraft& d) {
    if (auto s = Unit(v)) d.e.strength = static_cast<float>(*s);
}
void Node(const JsonValue& v, EventDraft& d) {
    if (auto n = v.Name("node", NODES)) d.e.node = *n;
}
// Shared by the tracking and pointer pose events, which each carry a single yes or no under
// different member names.
void Flag(const JsonValue& v, EventDraft& d) {
    if (auto b = v.Bool()) d.e.flag = *b;
}

void Button(const JsonValue& v, EventDraft& d) {
    if (auto b = v.Name("button", BUTTONS)) d.e.button = *b;
}
// Relies on the button having been read already, which is why PRESS lists "button" ahead of
// "value".
void TriggerValue(const JsonValue& v, EventDraft& d) {
    if (d.e.button != ViewerButton::Trigger) v.Error("only the trigger takes a value");
    else if (auto value = Unit(v)) d.e.value = static_cast<float>(*value);
}
void StickPosition(const JsonValue& v, EventDraft& d) {
    Pair(v, d.e.stick, "a stick position [x, y], each -1 to 1", 1.0, "a number from -1 to 1");
}
void Target(const JsonValue& v, EventDraft& d) {
    if (const std::string* t = v.Text("an object path \"Root/Child\"")) {
        if (t->empty()) v.Error("expected an object path \"Root/Child\", got an empty string");
        // An empty path is stored too, but the error just reported keeps the event out of the
        // script.
        d.e.target = *t;
    }
}
void Key(const JsonValue& v, EventDraft& d) {
    constexpr std::string_view WHAT = "a key name such as Escape, Space, Return, LeftShift, W, Alpha1, UpArrow or F1";
    const std::string* name = v.Text(WHAT);
    if (!name) return;
    const std::optional<KeyCode> key = ParseKeyCode(*name);
    // KeyCode::None counts as unknown even if its name parses, because an event has to press an
    // actual key.
    if (!key || *key == KeyCode::None) v.Error(fmt::format("unknown key \"{0}\"; expected {1}", *name, WHAT));
    else d.e.key = *key;
}
void MouseDelta(const JsonValue& v, EventDraft& d) {
    Pair(v, d.e.mouseDelta, "a mouse movement [x, y] in axis units", 1e6, "a number from -1000000 to 1000000");
}

// The one-hand counterpart of SetOf, used where a script describes its sides separately.
Controller DeviceOf(InputUse use, Handedness hand) {
    if (use == InputUse::Controllers) return ControllerOf(hand);
    if (use == InputUse::Hands) return TrackedHandOf(hand);
    return Controller::None;
}

// One side's input: "hands", or {"use": "controllers", "connected": ["controllers", "hands"]}.
struct SideDraft {
    Handedness hand;
    Controller active = Controller::None;
    // Left empty when the script does not say, which differs from an explicit "none"; SideInput
    // then takes the device in use as the connected one.
    std::optional<Controller> connected;
};

// Accepts one name or a list, and merges a list into a single set, so repeated names make no
// difference. An empty list means nothing is connected.
void SideConnected(const JsonValue& v, SideDraft& d) {
    if (v.IsText()) {
        if (auto u = v.Name("input", USES)) d.connected = DeviceOf(*u, d.hand);
        return;
    }
    if (!v.IsArray("what is connected: controllers, hands or none, or a list such as [\"controllers\", \"hands\"]"))
        return;
    Controller set = Controller::None;
    // A single bad name discards the whole list, so that a partly read set does not bring a
    // second, misleading error about the device in use.
    bool ok = true;
    v.EachItem([&](const JsonValue& item, size_t) {
        if (auto u = item.Name("input", USES)) set |= DeviceOf(*u, d.hand);
        else ok = false;
    });
    if (ok) d.connected = set;
}

constexpr JsonField<SideDraft> SIDE_FIELDS[] = {
    {"use",
     [](const JsonValue& v, SideDraft& d) {
         if (auto u = v.Name("input", USES)) d.active = DeviceOf(*u, d.hand);
     },
     "controllers, hands or none"},
    {"connected", SideConnected},
    {"comment", JsonAnything<SideDraft>},
};

// Reads one side of an input event. Left and right may both be given in one event, so the results
// are merged into the draft with |= instead of being assigned.
void SideInput(const JsonValue& v, EventDraft& d, Handedness hand) {
    // Marked before anything is read, so that "left": "none" still counts as saying something
    // about the left side, although it adds no device.
    d.sidesGiven |= SideOf(hand);
    if (v.IsText()) {
        if (auto u = v.Name("input", USES)) {
            d.sideActive |= DeviceOf(*u, hand);
            d.sideConnected |= DeviceOf(*u, hand);
        }
        return;
    }
    if (!v.IsObject("a side's input: controllers, hands or none, or {\"use\": …, \"connected\": …}")) return;
    SideDraft side{hand, Controller::None, std::nullopt};
    v.ReadFields(SIDE_FIELDS, side);
    // {"use": "hands"} alone therefore connects that side's tracked hand.
    const Controller connected = side.connected.value_or(side.active);
    // Using hands with only controllers connected fails here. The "connected" member must exist
    // when this happens, because without it the two sets are equal.
    if ((side.active & connected) != side.active)
        (v / "connected").Error("the device in use must be connected; expected it among what is connected");
    d.sideActive |= side.active;
    d.sideConnected |= connected;
}

// The fingers of a hand pose.
struct NamedHandPose {
    // The name is matched by OneOf in PoseName, and the curls run from 0, open, to 1, fully
    // curled.
    std::string_view name;
    std::array<float, HAND_FINGER_COUNT> curls;  // thumb … pinky
};
constexpr NamedHandPose HAND_POSES[] = {
    {"open", {0, 0, 0, 0, 0}},
    {"relaxed", {0.2f, 0.25f, 0.3f, 0.35f, 0.4f}},
    {"fist", {1, 1, 1, 1, 1}},
    {"point", {1, 0, 1, 1, 1}},
};

// Writes all five fingers, so it has to run before Curls, which changes single ones.
void PoseName(const JsonValue& v, EventDraft& d) {
    if (const NamedHandPose* p = v.OneOf("hand pose", std::span<const NamedHandPose>(HAND_POSES)))
        for (size_t f = 0; f < HAND_FINGER_COUNT; ++f) d.e.curls[f] = p->curls[f];
}
// Sets only the fingers it names. With the pose "fist" and {"index": 0.5} the curls become 1, 0.5,
// 1, 1, 1.
void Curls(const JsonValue& v, EventDraft& d) {
    if (!v.IsObject("curls by finger, each from 0 (open) to 1 (curled), such as {\"index\": 0.5}")) return;
    v.EachMember([&](const JsonValue& c, const std::string& name) {
        // The finger is a member's name here rather than a value, so the table is searched by
        // hand.
        const JsonName<HandFinger>* finger = nullptr;
        for (const JsonName<HandFinger>& f : FINGERS)
            if (f.name == name) finger = &f;
        if (!finger) c.Error(fmt::format("unknown finger \"{0}\"; expected thumb, index, middle, ring or pinky", name));
        else if (auto curl = Unit(c)) d.e.curls[static_cast<size_t>(finger->value)] = static_cast<float>(*curl);
    });
}

// Every kind lists the members it takes, in the order they are read; "at", "clock" and "kind" are
// read first, for all kinds alike.
constexpr EventField AT{"at", JsonAnything<EventDraft>};
// Accepted without reading, like "at" and "kind" beside it, since EVENT_HEAD has already taken the
// value.
constexpr EventField CLOCK{"clock", JsonAnything<EventDraft>};
constexpr EventField KIND{"kind", JsonAnything<EventDraft>};
constexpr EventField COMMENT{"comment", JsonAnything<EventDraft>};
constexpr EventField HAND{"hand", Hand, "left or right"};
constexpr EventField NODE{"node", Node, "head, leftHand or rightHand"};
constexpr EventField DURATION{"duration", Duration};
// For events that make no sense without an end, such as a press, a pinch or a drag; the others use
// DURATION.
constexpr EventField DURATION_REQUIRED{"duration", Duration, "seconds"};

constexpr EventField PRESS[] = {
    AT, CLOCK, KIND, COMMENT, HAND, {"button", Button, "which button"}, DURATION_REQUIRED, {"value", TriggerValue}};
constexpr EventField PINCH[] = {AT,
                                CLOCK,
                                KIND,
                                COMMENT,
                                HAND,
                                {"finger", Finger, "thumb, index, middle, ring or pinky"},
                                DURATION_REQUIRED,
                                {"strength", Strength}};
constexpr EventField PINCH_STRENGTH[] = {AT,       CLOCK,
                                         KIND,     COMMENT,
                                         HAND,     {"finger", Finger, "thumb, index, middle, ring or pinky"},
                                         DURATION, {"strength", Strength, "0 to 1"}};
constexpr EventField STICK[] = {
    AT, CLOCK, KIND, COMMENT, HAND, {"position", StickPosition, "[x, y], each -1 to 1"}, DURATION};
// Marks nothing as required because there are two forms, the whole viewer at once or side by side;
// InputForm checks that just one of them is used.
constexpr EventField INPUT[] = {
    AT,
    CLOCK,
    KIND,
    COMMENT,
    {"use",
     [](const JsonValue& v, EventDraft& d) {
         if (auto u = v.Name("input", USES)) d.e.use = *u;
     }},
    {"sides",
     [](const JsonValue& v, EventDraft& d) {
         if (auto s = v.Name("sides", SIDES)) d.sides = *s;
     }},
    {"connected", [](const JsonValue& v, EventDraft& d) { d.connected = v.Name("sides", SIDES); }},
    {"left", [](const JsonValue& v, EventDraft& d) { SideInput(v, d, Handedness::Left); }},
    {"right", [](const JsonValue& v, EventDraft& d) { SideInput(v, d, Handedness::Right); }},
};
constexpr EventField TRACKING[] = {AT, CLOCK, KIND, COMMENT, NODE, {"tracked", Flag, "true or false"}, DURATION};
constexpr EventField CONFIDENCE[] = {AT,
                                     CLOCK,
                                     KIND,
                                     COMMENT,
                                     HAND,
                                     {"level",
                                      [](const JsonValue& v, EventDraft& d) {
                                          if (auto l = v.Name("confidence level", LEVELS)) d.e.confidence = *l;
                                      },
                                      "high or low"},
                                     DURATION};
constexpr EventField POINTER_POSE[] = {AT, CLOCK, KIND, COMMENT, HAND, {"valid", Flag, "true or false"}, DURATION};
// "focused" sets input and display focus together, while "input" and "display" set one each;
// FocusChoice refuses a mixture, so reading order does not matter.
constexpr EventField FOCUS[] = {AT,
                                CLOCK,
                                KIND,
                                COMMENT,
                                {"focused",
                                 [](const JsonValue& v, EventDraft& d) {
                                     if (auto b = v.Bool()) d.e.inputFocus = d.e.vrFocus = *b;
                                 }},
                                {"input",
                                 [](const JsonValue& v, EventDraft& d) {
                                     if (auto b = v.Bool()) d.e.inputFocus = *b;
                                 }},
                                {"display",
                                 [](const JsonValue& v, EventDraft& d) {
                                     if (auto b = v.Bool()) d.e.vrFocus = *b;
                                 }},
                                DURATION};
// Each member stays empty when left out, so an event can change the user's presence without saying
// anything about the headset.
constexpr EventField PRESENCE[] = {
    AT,
    CLOCK,
    KIND,
    COMMENT,
    {"user", [](const JsonValue& v, EventDraft& d) { d.e.userPresent = v.Bool(); }},
    {"headset", [](const JsonValue& v, EventDraft& d) { d.e.headsetPresent = v.Bool(); }},
    DURATION};
// Takes no duration: it happens at one moment and there is no state to end.
constexpr EventField RECENTRE[] = {AT, CLOCK, KIND, COMMENT};
constexpr EventField POINT[] = {
    AT, CLOCK, KIND, COMMENT, NODE, {"target", Target, "the path of an object"}, DURATION_REQUIRED};
constexpr EventField DRAG[] = {AT,
                               CLOCK,
                               KIND,
                               COMMENT,
                               HAND,
                               {"target", Target, "the path of an object"},
                               {"distance",
                                [](const JsonValue& v, EventDraft& d) {
                                    Pair(v, d.e.dragDistance, "a distance [x, y] in metres", 100.0,
                                         "a number from -100 to 100");
                                },
                                "[x, y] in metres"},
                               DURATION_REQUIRED};
// Lists neither hand nor button, so writing them is an error; PauseControl supplies both.
constexpr EventField PAUSE[] = {AT, CLOCK, KIND, COMMENT, DURATION};
constexpr EventField KEY[] = {AT, CLOCK, KIND, COMMENT, {"key", Key, "which key"}, DURATION_REQUIRED};
constexpr EventField MOUSE_BUTTON[] = {AT,
                                       CLOCK,
                                       KIND,
                                       COMMENT,
                                       {"button",
                                        [](const JsonValue& v, EventDraft& d) {
                                            if (auto b = v.Name("mouse button", MOUSE_BUTTONS)) d.e.mouseButton = *b;
                                        },
                                        "left, right or middle"},
                                       DURATION_REQUIRED};
constexpr EventField MOUSE_MOVE[] = {AT, CLOCK, KIND, COMMENT, {"delta", MouseDelta, "[x, y] in axis units"}, DURATION};
// "pose" must stay ahead of "curl": the pose sets all the fingers, and the curls then adjust
// single ones.
constexpr EventField HAND_POSE[] = {AT,
                                    CLOCK,
                                    KIND,
                                    COMMENT,
                                    HAND,
                                    {"pose", PoseName},
                                    {"curl", Curls},
                                    {"transition",
                                     [](const JsonValue& v, EventDraft& d) {
                                         if (auto t = v.Number(0.0, 1e9, "seconds, 0 or more")) d.e.transition = *t;
                                     }},
                                    DURATION};
// Serves both raiseHands and lowerHands, which differ only in the kind stored.
constexpr EventField RAISE[] = {
    AT,
    CLOCK,
    KIND,
    COMMENT,
    {"hands",
     [](const JsonValue& v, EventDraft& d) {
         // Stored as a device set because RaisesIntoTracks tests each hand against it with SideOf.
         if (auto s = v.Name("hands", SIDES))
             d.e.sides =
                 *s == Sides::Both ? Controller::All : SideOf(*s == Sides::Left ? Handedness::Left : Handedness::Right);
     }},
    DURATION};

// What must hold between an event's members: checked before its members are read (so that a
// missing choice is named before a wrong value) or after (when it needs what was read).
using EventCheck = void (*)(const JsonValue& event, EventDraft& d);

// Accepts "focused" alone, or one or both of the other two. It runs before the members are read
// and looks only at which of them are present.
void FocusChoice(const JsonValue& v, EventDraft&) {
    const bool both = v.Has("focused"), input = v.Has("input"), display = v.Has("display");
    if (both && (input || display)) (v / "focused").Error("give \"focused\" alone, or \"input\" and / or \"display\"");
    if (!both && !input && !display) v.Error("missing \"focused\" (or \"input\" and / or \"display\"): true or false");
}
void PresenceChoice(const JsonValue& v, EventDraft&) {
    if (!v.Has("user") && !v.Has("headset")) v.Error("missing \"user\" and / or \"headset\": true or false");
}
// Compares the text as written, so a missing or misspelt hand, which is an error of its own, does
// not bring this one as well. It runs after the read because it needs the button.
void MenuOnTheLeft(const JsonValue& v, EventDraft& d) {
    if (d.e.button == ViewerButton::Menu && v.Has("hand") && v.Get()["hand"] == "right")
        (v / "button").Error("the right hand has no menu button; only the left hand has one");
}
// "sides" and "connected" count as part of the whole form, so {"sides": "left"} without "use" is
// reported as missing "use", and either of them next to "left" or "right" is a mixture.
void InputForm(const JsonValue& v, EventDraft&) {
    const bool whole = v.Has("use") || v.Has("sides") || v.Has("connected");
    const bool bySide = v.Has("left") || v.Has("right");
    if (whole && bySide)
        (v / (v.Has("left") ? "left" : "right"))
            .Error("give \"use\" (with \"sides\" and \"connected\"), or \"left\" and / or \"right\", not both");
    else if (!v.Has("use") && !bySide)
        v.Error("missing \"use\" (controllers, hands or none), or \"left\" and / or \"right\"");
}
// Brings both forms of an input event to the same result: a set of devices in use and a set of
// connected ones.
void ConnectedSides(const JsonValue& v, EventDraft& d) {
    if (d.sidesGiven != Controller::None) {
        d.e.sides = d.sidesGiven;
        d.e.active = d.sideActive;
        d.e.connected = d.sideConnected;
        // The side-by-side form has had its connection check in SideInput, so it can stop here.
        return;
    }
    d.e.active = SetOf(d.e.use, d.sides);
    // Hands in use on the left with "connected": "both" give LeftHand as active and both tracked
    // hands as connected. Without "connected" the two sets are equal.
    d.e.connected = SetOf(d.e.use, d.connected.value_or(d.sides));
    // Fails when a side in use is not connected, for example sides "both" with connected "left".
    if ((d.e.active & d.e.connected) != d.e.active)
        (v / "connected").Error("the sides in use must be connected; expected both or the sides in use");
}

// The viewer's pause control: the left hand's menu button (the left controller's, or the tracked
// left hand's menu gesture), pressed briefly.
void PauseControl(const JsonValue&, EventDraft& d) {
    d.e.hand = Handedness::Left;
    d.e.button = ViewerButton::Menu;
    // PRESS requires a duration but PAUSE does not, so filling it in here gives a Press event a
    // duration whichever way it was written.
    if (!d.e.duration) d.e.duration = ViewerEvent::DEFAULT_PAUSE_PRESS;
}

void PoseChoice(const JsonValue& v, EventDraft&) {
    if (!v.Has("pose") && !v.Has("curl"))
        v.Error("missing \"pose\" (open, relaxed, fist or point) and / or \"curl\" (by finger, 0 to 1)");
}

// One row of the event table. The name is separate from the kind because several names can lead to
// one kind, as "press" and "pause" do.
struct EventKind {
    std::string_view name;
    ViewerEvent::Kind kind;
    std::span<const EventField> fields;
    // Both checks may be null, and ReadEvent tests for that before calling them.
    EventCheck before = nullptr;
    EventCheck after = nullptr;
};

using K = ViewerEvent::Kind;
// Adding an event takes a row here with its member table. The pause row stores K::Press, so code
// that handles presses needs no case for it.
constexpr EventKind EVENT_KINDS[] = {
    {"press", K::Press, PRESS, nullptr, MenuOnTheLeft},
    {"pinch", K::Pinch, PINCH},
    {"pinchStrength", K::PinchStrength, PINCH_STRENGTH},
    {"stick", K::Stick, STICK},
    {"input", K::Input, INPUT, InputForm, ConnectedSides},
    {"tracking", K::Tracking, TRACKING},
    {"confidence", K::Confidence, CONFIDENCE},
    {"pointerPose", K::PointerPose, POINTER_POSE},
    {"focus", K::Focus, FOCUS, FocusChoice},
    {"presence", K::Presence, PRESENCE, PresenceChoice},
    {"recentre", K::Recentre, RECENTRE},
    {"point", K::Point, POINT},
    {"drag", K::Drag, DRAG},
    {"pause", K::Press, PAUSE, nullptr, PauseControl},
    {"raiseHands", K::RaiseHands, RAISE},
    {"lowerHands", K::LowerHands, RAISE},
    {"handPose", K::HandPose, HAND_POSE, PoseChoice},
    {"key", K::Key, KEY},
    {"mouseButton", K::MouseButton, MOUSE_BUTTON},
    {"mouseMove", K::MouseMove, MOUSE_MOVE},
};

// Read ahead of the kind's own members; "clock" may be left out, in which case the event keeps its
// default clock.
constexpr EventField EVENT_HEAD[] = {
    {"at", [](const JsonValue& v, EventDraft& d) { d.at = Time(v); }, "the event's time"},
    {"clock",
     [](const JsonValue& v, EventDraft& d) {
         if (auto c = v.Name("clock", CLOCKS)) d.e.clock = *c;
     }},
    {"kind",
     [](const JsonValue& v, EventDraft& d) { d.kind = v.OneOf("event kind", std::span<const EventKind>(EVENT_KINDS)); },
     "what happens"},
};

// Reads one event in a fixed order: head, member names, the check on choices, the members, then
// the check on their values. Nothing is returned if an error arose on the way or the time is
// missing.
std::optional<ViewerEvent> ReadEvent(const JsonValue& v) {
    if (!v.IsObject("an event {\"at\": seconds, \"kind\": …}")) return std::nullopt;
    JsonChecker& checker = v.Checker();
    // Taken before the head is read, so a bad clock also keeps the event out.
    const size_t before = checker.ErrorCount();
    EventDraft d;
    // Set first so that later steps can report errors at the event's place; RaisesIntoTracks uses
    // it long after the JSON value has been left behind.
    d.e.pointer = v.Pointer();
    v.ReadFields(EVENT_HEAD, d, {.othersAllowed = true});
    if (!d.kind) return std::nullopt;
    d.e.kind = d.kind->kind;
    v.CheckMembers(d.kind->fields);
    if (d.kind->before) d.kind->before(v, d);
    // Others are allowed here because CheckMembers has already dealt with the member names, so an
    // unknown one is not reported twice.
    v.ReadFields(d.kind->fields, d, {.othersAllowed = true});
    if (d.kind->after) d.kind->after(v, d);
    if (checker.ErrorCount() != before || !d.at) return std::nullopt;
    d.e.at = *d.at;
    return std::move(d.e);
}

void ReadEvents(const JsonValue& events, ViewerScript& script) {
    if (!events.IsArray("an array of events")) return;
    // Order is kept for each clock on its own: run 5, story 2, run 6 is fine, while run 5 followed
    // by run 4 is refused.
    std::array<double, VIEWER_CLOCK_COUNT> last{-1.0, -1.0, -1.0};
    std::array<std::string, VIEWER_CLOCK_COUNT> lastPointer;
    events.EachItem([&](const JsonValue& item, size_t) {
        std::optional<ViewerEvent> e = ReadEvent(item);
        if (!e) return;
        const auto c = static_cast<size_t>(e->clock);
        if (e->at < last[c]) {
            (item / "at")
                .Error(fmt::format("time goes backwards: {0} comes after {1} (at {2}); the events of the {3} clock are "
                                   "listed in time order",
                                   e->at, last[c], lastPointer[c], ToString(e->clock)));
            // The refused event leaves its clock's last time unchanged, so later events are
            // measured against the last accepted one.
            return;
        }
        last[c] = e->at;
        lastPointer[c] = e->pointer;
        script.events.push_back(std::move(*e));
    });
}

// Raising and lowering the hands are gestures of the hands' tracks, on the event's clock: a hand
// without a track gets one; the gesture may not overlap the track's own.
void RaisesIntoTracks(ViewerScript& script, JsonChecker& checker) {
    for (const ViewerEvent& e : script.events) {
        if (e.kind != K::RaiseHands && e.kind != K::LowerHands) continue;
        const char* what = e.kind == K::RaiseHands ? "raise" : "lower";
        for (Handedness hand : {Handedness::Left, Handedness::Right}) {
            // An event for one hand skips the other hand's track.
            if (!Any(e.sides, SideOf(hand))) continue;
            const TrackedNode node = NodeOf(hand);
            std::optional<ViewerPoseTrack>& track = script.poses[static_cast<size_t>(node)];
            if (!track) {
                // The new track has no keys, so the hand rests at its default pose until the
                // gesture starts. Its interpolation stays Linear, so the raise moves at a steady
                // rate.
                track.emplace();
                track->clock = e.clock;
                track->defaultPose = ViewerScript::DefaultPose(node);
            } else if (track->clock != e.clock) {
                // A track runs on one clock, so a gesture timed on another could not be placed in
                // it. The event is reported instead of being converted.
                checker.Error(
                    e.pointer,
                    fmt::format("a {0} on the {1} clock moves the {2}, whose pose track runs on the {3} clock; "
                                "give the event its hand's clock",
                                what, ToString(e.clock), ToString(node), ToString(track->clock)));
                continue;
            }
            ViewerGesture g;
            g.kind = e.kind == K::RaiseHands ? ViewerGesture::Kind::Raise : ViewerGesture::Kind::Lower;
            g.at = e.at;
            g.duration = e.duration.value_or(ViewerEvent::DEFAULT_RAISE_DURATION);
            g.pointer = e.pointer;
            auto& list = track->gestures;
            // The first gesture that starts after this one, which is both the place to insert and
            // the later neighbour to test. Since the gestures already listed do not overlap,
            // checking the two neighbours is enough.
            const auto at = std::upper_bound(list.begin(), list.end(), g.at,
                                             [](double t, const ViewerGesture& o) { return t < o.at; });
            const ViewerGesture* clash = nullptr;
            // Touching is allowed: next to a gesture from 2 to 4, a raise at 4 fits, while one at
            // 3.5 clashes.
            if (at != list.begin() && std::prev(at)->End() > g.at) clash = &*std::prev(at);
            else if (at != list.end() && at->at < g.End()) clash = &*at;
            if (clash) {
                checker.Error(
                    e.pointer,
                    fmt::format("the {0} of the {1} ({2} to {3}) overlaps the gesture at {4} ({5} to {6}); "
                                "a node's gestures do not overlap",
                                what, ToString(node), g.at, g.End(), clash->pointer, clash->at, clash->End()));
                continue;
            }
            // The iterator is still valid, as nothing has changed the list since the search.
            // Inserting here keeps the gestures in time order, which the evaluation relies on.
            list.insert(at, std::move(g));
        }
    }
    // Done after the loop, because erasing inside it would disturb the iteration over the same
    // events. The raises live on as gestures.
    std::erase_if(script.events,
                  [](const ViewerEvent& e) { return e.kind == K::RaiseHands || e.kind == K::LowerHands; });
}

// ---------------------------------------------------------------- the script

void Headset(const JsonValue& v, ViewerScript& s) {
    const std::string* name = v.Text("a headset model (Unknown, Quest or Quest2)");
    if (!name) return;
    // An unknown name is an error rather than falling back to a model, so a misspelling cannot
    // silently change the headset.
    if (auto m = ParseHeadsetModel(*name)) s.headset = *m;
    else v.Error(fmt::format("unknown headset model \"{0}\"; expected Unknown, Quest or Quest2", *name));
}

void Poses(const JsonValue& v, ViewerScript& s) {
    if (!v.IsObject("an object of pose tracks by node (head, leftHand, rightHand)")) return;
    // The member's name is the node, so it is looked up with ParseTrackedNode; nodes that the
    // script does not mention keep an empty entry in poses.
    v.EachMember([&](const JsonValue& track, const std::string& name) {
        const std::optional<TrackedNode> node = ParseTrackedNode(name);
        if (!node) track.Error(fmt::format("unknown node \"{0}\"; expected head, leftHand or rightHand", name));
        else s.poses[static_cast<size_t>(*node)] = ReadTrack(track, *node);
    });
}

// None of these members is required, so an empty object is a valid script.
constexpr JsonField<ViewerScript> SCRIPT_FIELDS[] = {
    {"name",
     [](const JsonValue& v, ViewerScript& s) {
         if (auto t = v.Text("a string")) s.name = *t;
     }},
    {"description",
     [](const JsonValue& v, ViewerScript& s) {
         if (auto t = v.Text("a string")) s.description = *t;
     }},
    {"comment", [](const JsonValue& v, ViewerScript&) { v.Text("a string"); }},
    {"headset", Headset},
    {"input",
     [](const JsonValue& v, ViewerScript& s) {
         if (auto u = v.Name("input", USES)) s.input = *u;
     }},
    {"poses", Poses},
    {"events", ReadEvents},
};

}  // namespace

// Fills the script from the text and gives nullopt on any error, with the reasons left in
// diagnostics.
std::optional<ViewerScript> ViewerScript::Parse(std::string_view text, const std::string& fileName,
                                                ContentDiagnostics& diagnostics) {
    JsonChecker checker(fileName, diagnostics, VIEWER_WORDING);
    const std::optional<Json> parsed = checker.Parse(text);
    if (!parsed) return std::nullopt;
    const JsonValue root(checker, *parsed);
    if (!root.IsObject("a viewer script (a JSON object)")) return std::nullopt;
    ViewerScript script;
    script.file = fileName;
    root.ReadFields(SCRIPT_FIELDS, script);
    // Must wait until both poses and events are read, whichever order the file has them in, and
    // must come before Prepare, since it adds gestures and even whole tracks.
    RaisesIntoTracks(script, checker);
    // The single place where errors found by the readers reject the script; until here they only
    // skip the part concerned, so the author sees further mistakes in the same run.
    if (checker.ErrorCount() > 0) return std::nullopt;
    // Each track has its final list of gestures now, so the reference and end poses can be worked
    // out. Aimed gestures still wait for Resolve.
    for (auto& t : script.poses)
        if (t) t->Prepare();
    return script;
}

std::optional<ViewerScript> ViewerScript::Load(const std::filesystem::path& path, ContentDiagnostics& diagnostics,
                                               const std::string& displayName) {
    // This name appears in the messages and in script.file; the path itself is still what gets
    // opened.
    const std::string name = displayName.empty() ? path.string() : displayName;
    TextFileFailure failure;
    const std::optional<std::string> text = ReadTextFile(path, &failure);
    if (!text) {
        // A missing and an unreadable file share one message; other failures add the reader's own
        // reason.
        const bool missing =
            failure.kind == TextFileFailure::Kind::Missing || failure.kind == TextFileFailure::Kind::Unreadable;
        // The place is left empty because the failure concerns the file as a whole.
        diagnostics.Error(name, "",
                          missing ? std::string("cannot read the viewer script (missing or unreadable file)")
                                  : "cannot read the viewer script: " + failure.reason);
        return std::nullopt;
    }
    return Parse(*text, name, diagnostics);
}

namespace {
// Copies the collected diagnostics into the caller's list. The script argument is evaluated before
// the body runs, so the messages from parsing or loading are already in diagnostics when the loop
// starts.
std::optional<ViewerScript> IntoList(std::vector<ViewerScriptError>& errors, ContentDiagnostics& diagnostics,
                                     std::optional<ViewerScript> script) {
    // Appends without clearing, so a caller can gather the errors of several scripts in one list.
    for (const Diagnostic& d : diagnostics.All()) errors.push_back(d);
    return script;
}
}  // namespace

// For callers that want a plain list: it runs the other overload on diagnostics of its own and
// hands the messages over, whether or not the script was accepted.
std::optional<ViewerScript> ViewerScript::Parse(std::string_view text, const std::string& fileName,
                                                std::vector<ViewerScriptError>& errors) {
    ContentDiagnostics diagnostics;
    return IntoList(errors, diagnostics, Parse(text, fileName, diagnostics));
}

std::optional<ViewerScript> ViewerScript::Load(const std::filesystem::path& path,
                                               std::vector<ViewerScriptError>& errors, const std::string& displayName) {
    // Local to the call, so the list receives only what this load reported.
    ContentDiagnostics diagnostics;
    return IntoList(errors, diagnostics, Load(path, diagnostics, displayName));
}

}  // namespace Engine
