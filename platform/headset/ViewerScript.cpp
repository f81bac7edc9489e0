#include "platform/headset/ViewerScript.h"

#include <cmath>
#include <initializer_list>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/base/TextFile.h"
#include "platform/headset/HandSkeletonDefinition.h"
#include "platform/reflect/Json.h"

namespace Engine {

std::string ViewerScriptError::ToString() const {
    if (line > 0) return fmt::format("{0}:{1}:{2}: {3}", file, line, column, message);
    if (pointer.empty()) return fmt::format("{0}: {1}", file, message);
    return fmt::format("{0}: {1}: {2}", file, pointer, message);
}

const char* ToString(ViewerButton button) {
    switch (button) {
        case ViewerButton::Trigger: return "trigger";
        case ViewerButton::Grip: return "grip";
        case ViewerButton::Primary: return "primary";
        case ViewerButton::Secondary: return "secondary";
        case ViewerButton::StickClick: return "stickClick";
        case ViewerButton::StickTouch: return "stickTouch";
        case ViewerButton::Menu: return "menu";
    }
    return "unknown";
}

Pose ViewerScript::DefaultPose(TrackedNode node) {
    switch (node) {
        case TrackedNode::Head: return {Vector3(0.0f, 1.6f, 0.0f), Quaternion::Identity()};
        case TrackedNode::LeftHand: return {Vector3(-0.2f, 1.3f, 0.35f), Quaternion::Identity()};
        case TrackedNode::RightHand: return {Vector3(0.2f, 1.3f, 0.35f), Quaternion::Identity()};
    }
    return {};
}

bool ViewerScript::UsesStoryClock() const {
    for (const auto& t : poses)
        if (t && t->clock == ViewerClock::Story) return true;
    for (const ViewerEvent& e : events)
        if (e.clock == ViewerClock::Story) return true;
    return false;
}

namespace {

std::string Escape(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string Member(const std::string& pointer, std::string_view name) { return pointer + "/" + Escape(name); }
std::string Item(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: return "a string " + j.dump();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number " + j.dump();
        case Json::value_t::array: return "an array of " + std::to_string(j.size());
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

std::string Choices(std::initializer_list<const char*> names) {
    std::string out;
    size_t i = 0;
    for (const char* n : names) {
        if (i > 0) out += (i + 1 == names.size()) ? " or " : ", ";
        out += n;
        ++i;
    }
    return out;
}

// Walks one script, collecting every problem; a value that is wrong is reported once and then
// left out, so one mistake does not hide the others.
class Reader {
public:
    Reader(std::string file, std::vector<ViewerScriptError>& errors) : file_(std::move(file)), errors_(errors) {}

    size_t ErrorCount() const { return count_; }

    void Error(const std::string& pointer, std::string message) {
        errors_.push_back({file_, pointer, 0, 0, std::move(message)});
        ++count_;
    }
    void Expected(const std::string& pointer, const std::string& what, const Json& got) {
        Error(pointer, fmt::format("expected {0}, got {1}", what, Describe(got)));
    }

    bool IsObject(const Json& j, const std::string& pointer, const char* what = "an object") {
        if (j.is_object()) return true;
        Expected(pointer, what, j);
        return false;
    }

    // Unknown members are mistakes (a misspelt "duration" would silently mean "none").
    void OnlyMembers(const Json& obj, const std::string& pointer, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* a : allowed) known = known || it.key() == a;
            if (!known) Error(Member(pointer, it.key()), fmt::format("unknown member \"{0}\"; expected {1}", it.key(), Choices(allowed)));
        }
    }

    const Json* Find(const Json& obj, const char* name) {
        auto it = obj.find(name);
        return it == obj.end() ? nullptr : &*it;
    }

    const Json* Required(const Json& obj, const std::string& pointer, const char* name, const char* what) {
        const Json* j = Find(obj, name);
        if (!j) Error(pointer, fmt::format("missing \"{0}\" ({1})", name, what));
        return j;
    }

    std::optional<double> Number(const Json* j, const std::string& pointer, const char* what = "a number") {
        if (!j) return std::nullopt;
        if (!j->is_number()) {
            Expected(pointer, what, *j);
            return std::nullopt;
        }
        const double v = j->get<double>();
        if (!std::isfinite(v)) {
            Expected(pointer, what, *j);
            return std::nullopt;
        }
        return v;
    }

    // A number within [min, max] (or above min when exclusive).
    std::optional<double> Ranged(const Json* j, const std::string& pointer, double min, double max, bool minExclusive,
                                 const char* what) {
        std::optional<double> v = Number(j, pointer, what);
        if (!v) return v;
        if ((minExclusive ? *v <= min : *v < min) || *v > max) {
            Expected(pointer, what, *j);
            return std::nullopt;
        }
        return v;
    }
    std::optional<double> Positive(const Json* j, const std::string& pointer) {
        return Ranged(j, pointer, 0.0, 1e9, true, "a number above 0");
    }
    std::optional<double> Time(const Json* j, const std::string& pointer) {
        return Ranged(j, pointer, 0.0, 1e9, false, "a time in seconds, 0 or more");
    }
    std::optional<double> Unit(const Json* j, const std::string& pointer) {
        return Ranged(j, pointer, 0.0, 1.0, false, "a number from 0 to 1");
    }

    std::optional<bool> Bool(const Json* j, const std::string& pointer) {
        if (!j) return std::nullopt;
        if (!j->is_boolean()) {
            Expected(pointer, "true or false", *j);
            return std::nullopt;
        }
        return j->get<bool>();
    }

    std::optional<std::string> String(const Json* j, const std::string& pointer, const char* what = "a string") {
        if (!j) return std::nullopt;
        if (!j->is_string()) {
            Expected(pointer, what, *j);
            return std::nullopt;
        }
        return j->get<std::string>();
    }

    // A string naming one of a fixed set.
    template <class T>
    std::optional<T> Name(const Json* j, const std::string& pointer, const char* what,
                          std::initializer_list<std::pair<const char*, T>> names) {
        if (!j) return std::nullopt;
        std::string list;
        {
            size_t i = 0;
            for (const auto& n : names) {
                if (i > 0) list += (i + 1 == names.size()) ? " or " : ", ";
                list += n.first;
                ++i;
            }
        }
        if (!j->is_string()) {
            Expected(pointer, fmt::format("{0} ({1})", what, list), *j);
            return std::nullopt;
        }
        const std::string s = j->get<std::string>();
        for (const auto& n : names)
            if (s == n.first) return n.second;
        Error(pointer, fmt::format("unknown {0} \"{1}\"; expected {2}", what, s, list));
        return std::nullopt;
    }

    std::optional<Vector3> Vec3(const Json* j, const std::string& pointer, const char* what = "a position [x, y, z]") {
        if (!j) return std::nullopt;
        if (!j->is_array() || j->size() != 3) {
            Expected(pointer, what, *j);
            return std::nullopt;
        }
        Vector3 v;
        for (size_t i = 0; i < 3; ++i) {
            std::optional<double> c = Number(&(*j)[i], Item(pointer, i));
            if (!c) return std::nullopt;
            v[static_cast<int>(i)] = static_cast<float>(*c);
        }
        return v;
    }

    std::optional<Quaternion> Rotation(const Json* j, const std::string& pointer) {
        if (!j) return std::nullopt;
        const char* what = "a rotation: Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
        if (!j->is_array() || (j->size() != 3 && j->size() != 4)) {
            Expected(pointer, what, *j);
            return std::nullopt;
        }
        std::array<float, 4> c{};
        for (size_t i = 0; i < j->size(); ++i) {
            std::optional<double> v = Number(&(*j)[i], Item(pointer, i));
            if (!v) return std::nullopt;
            c[i] = static_cast<float>(*v);
        }
        if (j->size() == 3) return Quaternion::Euler(c[0], c[1], c[2]);
        const Quaternion q(c[0], c[1], c[2], c[3]);
        if (q.SqrMagnitude() < 1e-12f) {
            Error(pointer, "expected a quaternion of non-zero length, got [0, 0, 0, 0]");
            return std::nullopt;
        }
        return q.Normalized();
    }

private:
    std::string file_;
    std::vector<ViewerScriptError>& errors_;
    size_t count_ = 0;
};

constexpr std::initializer_list<std::pair<const char*, Handedness>> HANDS{{"left", Handedness::Left},
                                                                          {"right", Handedness::Right}};
constexpr std::initializer_list<std::pair<const char*, TrackedNode>> NODES{
    {"head", TrackedNode::Head}, {"leftHand", TrackedNode::LeftHand}, {"rightHand", TrackedNode::RightHand}};
constexpr std::initializer_list<std::pair<const char*, ViewerClock>> CLOCKS{{"run", ViewerClock::Run},
                                                                           {"story", ViewerClock::Story}};
constexpr std::initializer_list<std::pair<const char*, InputUse>> USES{
    {"controllers", InputUse::Controllers}, {"hands", InputUse::Hands}, {"none", InputUse::None}};
constexpr std::initializer_list<std::pair<const char*, ViewerButton>> BUTTONS{
    {"trigger", ViewerButton::Trigger},       {"grip", ViewerButton::Grip},
    {"primary", ViewerButton::Primary},       {"secondary", ViewerButton::Secondary},
    {"stickClick", ViewerButton::StickClick}, {"stickTouch", ViewerButton::StickTouch},
    {"menu", ViewerButton::Menu}};
constexpr std::initializer_list<std::pair<const char*, HandFinger>> FINGERS{
    {"thumb", HandFinger::Thumb}, {"index", HandFinger::Index}, {"middle", HandFinger::Middle},
    {"ring", HandFinger::Ring},   {"pinky", HandFinger::Pinky}};
enum class Sides { Both, Left, Right };
constexpr std::initializer_list<std::pair<const char*, Sides>> SIDES{
    {"both", Sides::Both}, {"left", Sides::Left}, {"right", Sides::Right}};
constexpr std::initializer_list<std::pair<const char*, TrackingConfidence>> LEVELS{
    {"high", TrackingConfidence::High}, {"low", TrackingConfidence::Low}};
constexpr std::initializer_list<std::pair<const char*, ViewerGesture::Kind>> GESTURES{
    {"circle", ViewerGesture::Kind::Circle}, {"strike", ViewerGesture::Kind::Strike}, {"hold", ViewerGesture::Kind::Hold}};
constexpr std::initializer_list<std::pair<const char*, ViewerEvent::Kind>> EVENT_KINDS{
    {"press", ViewerEvent::Kind::Press},
    {"pinch", ViewerEvent::Kind::Pinch},
    {"pinchStrength", ViewerEvent::Kind::PinchStrength},
    {"stick", ViewerEvent::Kind::Stick},
    {"input", ViewerEvent::Kind::Input},
    {"tracking", ViewerEvent::Kind::Tracking},
    {"confidence", ViewerEvent::Kind::Confidence},
    {"pointerPose", ViewerEvent::Kind::PointerPose},
    {"focus", ViewerEvent::Kind::Focus},
    {"presence", ViewerEvent::Kind::Presence},
    {"recentre", ViewerEvent::Kind::Recentre},
    {"point", ViewerEvent::Kind::Point},
    {"key", ViewerEvent::Kind::Key},
    {"mouseButton", ViewerEvent::Kind::MouseButton},
    {"mouseMove", ViewerEvent::Kind::MouseMove}};
constexpr std::initializer_list<std::pair<const char*, MouseButton>> MOUSE_BUTTONS{
    {"left", MouseButton::Left}, {"right", MouseButton::Right}, {"middle", MouseButton::Middle}};

Controller SetOf(InputUse use, Sides sides) {
    Controller left = Controller::None, right = Controller::None;
    if (use == InputUse::Controllers) left = Controller::LeftController, right = Controller::RightController;
    if (use == InputUse::Hands) left = Controller::LeftHand, right = Controller::RightHand;
    switch (sides) {
        case Sides::Both: return left | right;
        case Sides::Left: return left;
        case Sides::Right: return right;
    }
    return Controller::None;
}

// The plane a circle is drawn in: named, or by its normal.
bool ReadPlane(Reader& r, const Json* j, const std::string& pointer, ViewerGesture& g) {
    if (!j) return true;
    const char* what = "a plane: \"xy\", \"xz\", \"yz\" or a normal [x, y, z]";
    if (j->is_string()) {
        const std::string s = j->get<std::string>();
        if (s == "xy") g.axisU = Vector3::Right(), g.axisV = Vector3::Up();
        else if (s == "xz") g.axisU = Vector3::Right(), g.axisV = Vector3::Forward();
        else if (s == "yz") g.axisU = Vector3::Up(), g.axisV = Vector3::Forward();
        else {
            r.Error(pointer, fmt::format("unknown plane \"{0}\"; expected xy, xz, yz or a normal [x, y, z]", s));
            return false;
        }
        return true;
    }
    std::optional<Vector3> n = r.Vec3(j, pointer, what);
    if (!n) return false;
    if (n->SqrMagnitude() < 1e-12f) {
        r.Error(pointer, "expected a plane normal of non-zero length, got [0, 0, 0]");
        return false;
    }
    const Vector3 normal = n->Normalized();
    const Vector3 helper = std::fabs(normal.y) < 0.99f ? Vector3::Up() : Vector3::Forward();
    g.axisU = Vector3::Cross(helper, normal).Normalized();
    g.axisV = Vector3::Cross(normal, g.axisU);
    return true;
}

std::optional<ViewerPoseTrack> ReadTrack(Reader& r, const Json& j, const std::string& pointer, TrackedNode node) {
    if (!r.IsObject(j, pointer, "a pose track (an object with keys and gestures)")) return std::nullopt;
    r.OnlyMembers(j, pointer, {"clock", "interpolation", "keys", "gestures", "comment"});
    ViewerPoseTrack track;
    track.defaultPose = ViewerScript::DefaultPose(node);
    if (auto c = r.Name(r.Find(j, "clock"), Member(pointer, "clock"), "clock", CLOCKS)) track.clock = *c;
    if (auto i = r.Name<PoseInterpolation>(r.Find(j, "interpolation"), Member(pointer, "interpolation"), "interpolation",
                                           {{"linear", PoseInterpolation::Linear}, {"smooth", PoseInterpolation::Smooth}}))
        track.interpolation = *i;

    if (const Json* keys = r.Find(j, "keys")) {
        const std::string kp = Member(pointer, "keys");
        if (!keys->is_array()) {
            r.Expected(kp, "an array of keys", *keys);
        } else {
            double last = -1.0;
            std::string lastPointer;
            for (size_t i = 0; i < keys->size(); ++i) {
                const Json& k = (*keys)[i];
                const std::string p = Item(kp, i);
                if (!r.IsObject(k, p, "a key {\"at\": seconds, \"position\": [x, y, z], \"rotation\": [x, y, z]}")) continue;
                r.OnlyMembers(k, p, {"at", "position", "rotation", "comment"});
                std::optional<double> at = r.Time(r.Required(k, p, "at", "the key's time"), Member(p, "at"));
                const Json* pos = r.Find(k, "position");
                const Json* rot = r.Find(k, "rotation");
                if (!pos && !rot) r.Error(p, "a key needs a \"position\", a \"rotation\" or both");
                std::optional<Vector3> position = r.Vec3(pos, Member(p, "position"));
                std::optional<Quaternion> rotation = r.Rotation(rot, Member(p, "rotation"));
                if (!at) continue;
                if (*at < last) {
                    r.Error(Member(p, "at"), fmt::format("time goes backwards: {0} comes after {1} (at {2}); keys are listed in time order",
                                                         *at, last, lastPointer));
                    continue;
                }
                last = *at;
                lastPointer = p;
                if (position) track.positionKeys.push_back({*at, *position});
                if (rotation) track.rotationKeys.push_back({*at, *rotation});
            }
        }
    }

    if (const Json* gestures = r.Find(j, "gestures")) {
        const std::string gp = Member(pointer, "gestures");
        if (!gestures->is_array()) {
            r.Expected(gp, "an array of gestures", *gestures);
        } else {
            double lastEnd = -1.0;
            std::string lastPointer;
            for (size_t i = 0; i < gestures->size(); ++i) {
                const Json& gj = (*gestures)[i];
                const std::string p = Item(gp, i);
                if (!r.IsObject(gj, p, "a gesture {\"at\": seconds, \"kind\": circle | strike | hold, …}")) continue;
                std::optional<double> at = r.Time(r.Required(gj, p, "at", "the gesture's start time"), Member(p, "at"));
                std::optional<ViewerGesture::Kind> kind =
                    r.Name(r.Required(gj, p, "kind", "circle, strike or hold"), Member(p, "kind"), "gesture kind", GESTURES);
                if (!kind) continue;
                ViewerGesture g;
                g.kind = *kind;
                bool ok = at.has_value();
                const size_t before = r.ErrorCount();
                switch (*kind) {
                    case ViewerGesture::Kind::Circle: {
                        r.OnlyMembers(gj, p, {"at", "kind", "comment", "centre", "radius", "plane", "period", "count",
                                              "startAngle", "reverse", "anchor"});
                        if (const Json* c = r.Find(gj, "centre")) g.centre = r.Vec3(c, Member(p, "centre"), "a centre [x, y, z]");
                        auto radius = r.Positive(r.Required(gj, p, "radius", "metres"), Member(p, "radius"));
                        auto period = r.Positive(r.Required(gj, p, "period", "seconds per turn"), Member(p, "period"));
                        auto count = r.Positive(r.Find(gj, "count"), Member(p, "count"));
                        auto start = r.Number(r.Find(gj, "startAngle"), Member(p, "startAngle"), "an angle in degrees");
                        auto reverse = r.Bool(r.Find(gj, "reverse"), Member(p, "reverse"));
                        ReadPlane(r, r.Find(gj, "plane"), Member(p, "plane"), g);
                        if (const Json* a = r.Find(gj, "anchor")) {
                            const std::optional<Handedness> hand = HandOf(node);
                            if (!hand) {
                                r.Error(Member(p, "anchor"), "only a hand's track can anchor a circle at a bone");
                            } else if (!a->is_string()) {
                                r.Expected(Member(p, "anchor"), "a bone name such as \"IndexTip\"", *a);
                            } else if (auto bone = ParseHandBone(a->get<std::string>())) {
                                g.anchorOffset = HandSkeletonDefinition::Default(*hand).HandSpacePose(*bone).position;
                            } else {
                                r.Error(Member(p, "anchor"), fmt::format("unknown bone \"{0}\"; expected a bone such as WristRoot, Palm, "
                                                                         "ThumbBase, Index2, Middle3 or PinkyTip",
                                                                         a->get<std::string>()));
                            }
                        }
                        if (radius) g.radius = static_cast<float>(*radius);
                        if (period) g.period = *period;
                        if (count) g.count = *count;
                        if (start) g.startAngle = static_cast<float>(*start);
                        if (reverse) g.reverse = *reverse;
                        g.duration = g.period * g.count;
                        break;
                    }
                    case ViewerGesture::Kind::Strike: {
                        r.OnlyMembers(gj, p, {"at", "kind", "comment", "direction", "speed", "distance"});
                        auto dir = r.Vec3(r.Required(gj, p, "direction", "[x, y, z]"), Member(p, "direction"), "a direction [x, y, z]");
                        auto speed = r.Positive(r.Required(gj, p, "speed", "metres per second"), Member(p, "speed"));
                        auto distance = r.Positive(r.Required(gj, p, "distance", "metres"), Member(p, "distance"));
                        if (dir && dir->SqrMagnitude() < 1e-12f) r.Error(Member(p, "direction"), "expected a direction of non-zero length, got [0, 0, 0]");
                        if (dir) g.direction = dir->Normalized();
                        if (speed) g.speed = static_cast<float>(*speed);
                        if (distance) g.distance = static_cast<float>(*distance);
                        if (speed && distance) g.duration = *distance / *speed;
                        break;
                    }
                    case ViewerGesture::Kind::Hold: {
                        r.OnlyMembers(gj, p, {"at", "kind", "comment", "duration"});
                        auto d = r.Positive(r.Required(gj, p, "duration", "seconds"), Member(p, "duration"));
                        if (d) g.duration = *d;
                        break;
                    }
                }
                ok = ok && r.ErrorCount() == before;
                if (!ok) continue;
                g.at = *at;
                if (g.at < lastEnd) {
                    r.Error(Member(p, "at"), fmt::format("starts at {0}, before the gesture at {1} ends ({2}); gestures are listed in "
                                                         "time order and do not overlap",
                                                         g.at, lastPointer, lastEnd));
                    continue;
                }
                lastEnd = g.End();
                lastPointer = p;
                track.gestures.push_back(g);
            }
        }
    }
    return track;
}

std::optional<ViewerEvent> ReadEvent(Reader& r, const Json& j, const std::string& p) {
    if (!r.IsObject(j, p, "an event {\"at\": seconds, \"kind\": …}")) return std::nullopt;
    ViewerEvent e;
    e.pointer = p;
    const size_t before = r.ErrorCount();
    std::optional<double> at = r.Time(r.Required(j, p, "at", "the event's time"), Member(p, "at"));
    if (auto c = r.Name(r.Find(j, "clock"), Member(p, "clock"), "clock", CLOCKS)) e.clock = *c;
    std::optional<ViewerEvent::Kind> kind = r.Name(r.Required(j, p, "kind", "what happens"), Member(p, "kind"), "event kind", EVENT_KINDS);
    if (!kind) return std::nullopt;
    e.kind = *kind;
    if (at) e.at = *at;

    auto hand = [&] {
        std::optional<Handedness> h = r.Name(r.Required(j, p, "hand", "left or right"), Member(p, "hand"), "hand", HANDS);
        if (h) e.hand = *h;
        return h.has_value();
    };
    auto finger = [&] {
        if (auto f = r.Name(r.Required(j, p, "finger", "thumb, index, middle, ring or pinky"), Member(p, "finger"), "finger", FINGERS))
            e.finger = *f;
    };
    auto duration = [&](bool required) {
        const Json* d = required ? r.Required(j, p, "duration", "seconds") : r.Find(j, "duration");
        e.duration = r.Positive(d, Member(p, "duration"));
    };
    using K = ViewerEvent::Kind;
    switch (e.kind) {
        case K::Press: {
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "hand", "button", "duration", "value"});
            const bool handGiven = hand();
            if (auto b = r.Name(r.Required(j, p, "button", "which button"), Member(p, "button"), "button", BUTTONS)) e.button = *b;
            duration(true);
            if (const Json* v = r.Find(j, "value")) {
                if (e.button != ViewerButton::Trigger) r.Error(Member(p, "value"), "only the trigger takes a value");
                else if (auto value = r.Unit(v, Member(p, "value"))) e.value = static_cast<float>(*value);
            }
            if (handGiven && e.button == ViewerButton::Menu && e.hand == Handedness::Right)
                r.Error(Member(p, "button"), "the right hand has no menu button; only the left hand has one");
            break;
        }
        case K::Pinch:
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "hand", "finger", "duration", "strength"});
            hand();
            finger();
            duration(true);
            if (auto s = r.Unit(r.Find(j, "strength"), Member(p, "strength"))) e.strength = static_cast<float>(*s);
            break;
        case K::PinchStrength:
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "hand", "finger", "duration", "strength"});
            hand();
            finger();
            duration(false);
            if (auto s = r.Unit(r.Required(j, p, "strength", "0 to 1"), Member(p, "strength"))) e.strength = static_cast<float>(*s);
            break;
        case K::Stick: {
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "hand", "position", "duration"});
            hand();
            duration(false);
            const Json* pos = r.Required(j, p, "position", "[x, y], each -1 to 1");
            const char* what = "a stick position [x, y], each -1 to 1";
            if (pos) {
                if (!pos->is_array() || pos->size() != 2) {
                    r.Expected(Member(p, "position"), what, *pos);
                } else {
                    for (size_t i = 0; i < 2; ++i)
                        if (auto c = r.Ranged(&(*pos)[i], Item(Member(p, "position"), i), -1.0, 1.0, false, "a number from -1 to 1"))
                            e.stick[static_cast<int>(i)] = static_cast<float>(*c);
                }
            }
            break;
        }
        case K::Input: {
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "use", "sides", "connected"});
            if (auto u = r.Name(r.Required(j, p, "use", "controllers, hands or none"), Member(p, "use"), "input", USES)) e.use = *u;
            Sides sides = Sides::Both;
            if (auto s = r.Name(r.Find(j, "sides"), Member(p, "sides"), "sides", SIDES)) sides = *s;
            Sides connected = sides;
            if (auto c = r.Name(r.Find(j, "connected"), Member(p, "connected"), "sides", SIDES)) connected = *c;
            e.active = SetOf(e.use, sides);
            e.connected = SetOf(e.use, connected);
            if ((e.active & e.connected) != e.active)
                r.Error(Member(p, "connected"), "the sides in use must be connected; expected both or the sides in use");
            break;
        }
        case K::Tracking:
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "node", "tracked", "duration"});
            if (auto n = r.Name(r.Required(j, p, "node", "head, leftHand or rightHand"), Member(p, "node"), "node", NODES)) e.node = *n;
            if (auto t = r.Bool(r.Required(j, p, "tracked", "true or false"), Member(p, "tracked"))) e.flag = *t;
            duration(false);
            break;
        case K::Confidence:
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "hand", "level", "duration"});
            hand();
            if (auto l = r.Name(r.Required(j, p, "level", "high or low"), Member(p, "level"), "confidence level", LEVELS)) e.confidence = *l;
            duration(false);
            break;
        case K::PointerPose:
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "hand", "valid", "duration"});
            hand();
            if (auto v = r.Bool(r.Required(j, p, "valid", "true or false"), Member(p, "valid"))) e.flag = *v;
            duration(false);
            break;
        case K::Focus: {
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "focused", "input", "display", "duration"});
            const Json* both = r.Find(j, "focused");
            const Json* input = r.Find(j, "input");
            const Json* display = r.Find(j, "display");
            if (both && (input || display)) r.Error(Member(p, "focused"), "give \"focused\" alone, or \"input\" and / or \"display\"");
            if (!both && !input && !display) r.Error(p, "missing \"focused\" (or \"input\" and / or \"display\"): true or false");
            if (auto b = r.Bool(both, Member(p, "focused"))) e.inputFocus = e.vrFocus = *b;
            if (auto b = r.Bool(input, Member(p, "input"))) e.inputFocus = *b;
            if (auto b = r.Bool(display, Member(p, "display"))) e.vrFocus = *b;
            duration(false);
            break;
        }
        case K::Presence: {
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "user", "headset", "duration"});
            const Json* user = r.Find(j, "user");
            const Json* headset = r.Find(j, "headset");
            if (!user && !headset) r.Error(p, "missing \"user\" and / or \"headset\": true or false");
            e.userPresent = r.Bool(user, Member(p, "user"));
            e.headsetPresent = r.Bool(headset, Member(p, "headset"));
            duration(false);
            break;
        }
        case K::Recentre: r.OnlyMembers(j, p, {"at", "clock", "kind", "comment"}); break;
        case K::Point: {
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "node", "target", "duration"});
            if (auto n = r.Name(r.Required(j, p, "node", "head, leftHand or rightHand"), Member(p, "node"), "node", NODES)) e.node = *n;
            if (auto t = r.String(r.Required(j, p, "target", "the path of an object"), Member(p, "target"), "an object path \"Root/Child\"")) {
                if (t->empty()) r.Error(Member(p, "target"), "expected an object path \"Root/Child\", got an empty string");
                e.target = *t;
            }
            duration(true);
            break;
        }
        case K::Key: {
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "key", "duration"});
            const char* what = "a key name such as Escape, Space, Return, LeftShift, W, Alpha1, UpArrow or F1";
            if (const Json* k = r.Required(j, p, "key", "which key")) {
                const std::optional<KeyCode> key = k->is_string() ? ParseKeyCode(k->get<std::string>()) : std::nullopt;
                if (!k->is_string()) r.Expected(Member(p, "key"), what, *k);
                else if (!key || *key == KeyCode::None)
                    r.Error(Member(p, "key"), fmt::format("unknown key \"{0}\"; expected {1}", k->get<std::string>(), what));
                else e.key = *key;
            }
            duration(true);
            break;
        }
        case K::MouseButton:
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "button", "duration"});
            if (auto b = r.Name(r.Required(j, p, "button", "left, right or middle"), Member(p, "button"), "mouse button", MOUSE_BUTTONS))
                e.mouseButton = *b;
            duration(true);
            break;
        case K::MouseMove: {
            r.OnlyMembers(j, p, {"at", "clock", "kind", "comment", "delta", "duration"});
            duration(false);
            const Json* delta = r.Required(j, p, "delta", "[x, y] in axis units");
            if (delta) {
                if (!delta->is_array() || delta->size() != 2) {
                    r.Expected(Member(p, "delta"), "a mouse movement [x, y] in axis units", *delta);
                } else {
                    for (size_t i = 0; i < 2; ++i)
                        if (auto c = r.Ranged(&(*delta)[i], Item(Member(p, "delta"), i), -1e6, 1e6, false,
                                              "a number from -1000000 to 1000000"))
                            e.mouseDelta[static_cast<int>(i)] = static_cast<float>(*c);
                }
            }
            break;
        }
    }
    if (r.ErrorCount() != before || !at) return std::nullopt;
    return e;
}


}  // namespace

std::optional<ViewerScript> ViewerScript::Parse(std::string_view text, const std::string& fileName,
                                                std::vector<ViewerScriptError>& errors) {
    JsonSyntaxError syntax;
    std::optional<Json> parsed = ParseJsonText<Json>(text, syntax);
    if (!parsed) {
        errors.push_back({fileName, "", syntax.line, syntax.column, "malformed JSON: " + syntax.message});
        return std::nullopt;
    }
    const Json& root = *parsed;

    Reader r(fileName, errors);
    if (!r.IsObject(root, "", "a viewer script (a JSON object)")) return std::nullopt;
    r.OnlyMembers(root, "", {"name", "description", "comment", "headset", "input", "poses", "events"});

    ViewerScript script;
    script.file = fileName;
    if (auto s = r.String(r.Find(root, "name"), "/name")) script.name = *s;
    if (auto s = r.String(r.Find(root, "description"), "/description")) script.description = *s;
    r.String(r.Find(root, "comment"), "/comment");
    if (const Json* h = r.Find(root, "headset")) {
        if (!h->is_string()) r.Expected("/headset", "a headset model (Unknown, Quest or Quest2)", *h);
        else if (auto m = ParseHeadsetModel(h->get<std::string>())) script.headset = *m;
        else r.Error("/headset", fmt::format("unknown headset model \"{0}\"; expected Unknown, Quest or Quest2", h->get<std::string>()));
    }
    if (auto u = r.Name(r.Find(root, "input"), "/input", "input", USES)) script.input = *u;

    if (const Json* poses = r.Find(root, "poses")) {
        if (r.IsObject(*poses, "/poses", "an object of pose tracks by node (head, leftHand, rightHand)")) {
            for (auto it = poses->begin(); it != poses->end(); ++it) {
                const std::string p = Member("/poses", it.key());
                std::optional<TrackedNode> node = ParseTrackedNode(it.key());
                if (!node) {
                    r.Error(p, fmt::format("unknown node \"{0}\"; expected head, leftHand or rightHand", it.key()));
                    continue;
                }
                script.poses[static_cast<size_t>(*node)] = ReadTrack(r, it.value(), p, *node);
            }
        }
    }

    if (const Json* events = r.Find(root, "events")) {
        if (!events->is_array()) {
            r.Expected("/events", "an array of events", *events);
        } else {
            std::array<double, 2> last{-1.0, -1.0};
            std::array<std::string, 2> lastPointer;
            for (size_t i = 0; i < events->size(); ++i) {
                std::optional<ViewerEvent> e = ReadEvent(r, (*events)[i], Item("/events", i));
                if (!e) continue;
                const auto c = static_cast<size_t>(e->clock);
                if (e->at < last[c]) {
                    r.Error(Member(e->pointer, "at"),
                            fmt::format("time goes backwards: {0} comes after {1} (at {2}); the events of the {3} clock are listed in time order",
                                        e->at, last[c], lastPointer[c], ToString(e->clock)));
                    continue;
                }
                last[c] = e->at;
                lastPointer[c] = e->pointer;
                script.events.push_back(std::move(*e));
            }
        }
    }

    if (r.ErrorCount() > 0) return std::nullopt;
    for (auto& t : script.poses)
        if (t) t->Prepare();
    return script;
}

std::optional<ViewerScript> ViewerScript::Load(const std::filesystem::path& path, std::vector<ViewerScriptError>& errors,
                                               const std::string& displayName) {
    const std::string name = displayName.empty() ? path.string() : displayName;
    TextFileFailure failure;
    const std::optional<std::string> text = ReadTextFile(path, &failure);
    if (!text) {
        const bool missing = failure.kind == TextFileFailure::Kind::Missing || failure.kind == TextFileFailure::Kind::Unreadable;
        errors.push_back({name, "", 0, 0,
                          missing ? std::string("cannot read the viewer script (missing or unreadable file)")
                                  : "cannot read the viewer script: " + failure.reason});
        return std::nullopt;
    }
    return Parse(*text, name, errors);
}

}  // namespace Engine
