// ViewerScript: a scripted viewer, read from a `*.viewer.json` file (docs/viewer-format.md has the
// full reference). It says how the viewer's head and hands move over time, which input is in use,
// what is pressed and pinched and for how long, when tracking, confidence, focus and presence
// change, when the viewer recentres, which headset model the run plays on, and what a developer
// does with the keyboard and mouse. A ViewerScriptDriver plays it into the headset runtime (and the
// keyboard and mouse).
//
//   {
//     "name": "controllers then hands",          optional texts: name, description, comment
//     "headset": "Quest2",                        optional model choice
//     "input": "controllers",                     at start: controllers | hands | none (both sides)
//     "poses": {                                  head, leftHand, rightHand; each optional
//       "rightHand": {
//         "clock": "run", "interpolation": "smooth",          run | story; linear | smooth
//         "keys": [{"at": 0, "position": [0.2, 1.3, 0.35], "rotation": [0, 0, 0]}, …],
//         "gestures": [{"at": 4, "kind": "circle", "radius": 0.1, "plane": "xy", "period": 1, "count": 3},
//                      {"at": 8, "kind": "strike", "direction": [0, 0, 1], "speed": 2, "distance": 0.4},
//                      {"at": 9, "kind": "hold", "duration": 1.5},
//                      {"at": 11, "kind": "strike", "target": "Club/Drums/Drum_2", "anchor": "Palm", "speed": 2},
//                      {"at": 12, "kind": "reach", "target": "Club/Lamp", "duration": 0.5},   or "position": [x, y, z]
//                      {"at": 13, "kind": "touch", "target": "Club/Bell", "contact": "surface", "duration": 0.4}]
//       }
//     },
//     "events": [
//       {"at": 1.0, "kind": "press", "hand": "right", "button": "trigger", "duration": 0.2},
//       {"at": 2.0, "kind": "input", "use": "hands"},
//       {"at": 2.5, "kind": "input", "left": "controllers", "right": {"use": "hands", "connected": ["hands",
//       "controllers"]}},
//       {"at": 10.5, "kind": "raiseHands", "hands": "both", "duration": 0.5},  also lowerHands
//       {"at": 10.6, "kind": "handPose", "hand": "left", "pose": "fist", "curl": {"thumb": 0.5}, "transition": 0.2},
//       {"at": 3.0, "clock": "story", "kind": "pinch", "hand": "right", "finger": "index", "duration": 0.4},
//       {"at": 5.0, "kind": "focus", "focused": false, "duration": 2},
//       {"at": 9.0, "kind": "recentre"},
//       {"at": 10.0, "kind": "key", "key": "W", "duration": 0.5},             keyboard and mouse
//       {"at": 10.0, "kind": "mouseButton", "button": "right", "duration": 1},
//       {"at": 10.2, "kind": "mouseMove", "delta": [12, -3], "duration": 0.5}  axis units (x right, y up)
//     ]
//   }
//
// Positions are metres in the room (tracking space until the first recentre), rotations Euler
// degrees [x, y, z] or a quaternion [x, y, z, w]. Times are seconds on the event's clock ("run" by
// default); keys, gestures and each clock's events are in time order. Event kinds: press, pinch,
// pinchStrength, stick, input, tracking, confidence, pointerPose, focus, presence, recentre, point,
// drag, pause (the left menu button, briefly), handPose, and for the keyboard and mouse
// (InputDevices): key, mouseButton, mouseMove. raiseHands and lowerHands are read into Raise and
// Lower gestures of the hands' tracks (on the event's clock; a hand without a track gets one), so
// they do not stay in `events`. Gestures with a target are aimed when they start
// (ViewerScriptDriver).
//
// Reading is all or nothing: every problem is reported (file, JSON pointer of the bad value, what
// was expected; malformed JSON by line and column) and a script with any problem is refused.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/KeyCode.h"
#include "platform/devices/MouseButton.h"
#include "platform/headset/Controller.h"
#include "platform/headset/HandBone.h"
#include "platform/headset/HandState.h"
#include "platform/headset/HeadsetModel.h"
#include "platform/headset/TrackedNode.h"
#include "platform/headset/ViewerPoseTrack.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/ContentDiagnostics.h"

namespace Engine {

// A problem with a script: file, JSON pointer (or line and column for malformed JSON) and what was
// expected, in the one shape of content messages (see ContentDiagnostics.h):
//   "viewers/a.viewer.json: /events/3/kind: unknown event kind "jump"; expected …"
//   "viewers/a.viewer.json:12:5: malformed JSON: …"
using ViewerScriptError = Diagnostic;

enum class InputUse : int32_t { Controllers, Hands, None };

enum class ViewerButton : int32_t { Trigger, Grip, Primary, Secondary, StickClick, StickTouch, Menu };
const char* ToString(ViewerButton button);

struct ViewerEvent {
    enum class Kind : int32_t {
        Press,
        Pinch,
        PinchStrength,
        Stick,
        Input,
        Tracking,
        Confidence,
        PointerPose,
        Focus,
        Presence,
        Recentre,
        Point,
        Key,
        MouseButton,
        MouseMove,
        HandPose,
        Drag,
        // Read into gestures of the hands' pose tracks (Raise, Lower); never in ViewerScript::events.
        RaiseHands,
        LowerHands,
    };

    Kind kind = Kind::Recentre;
    double at = 0.0;
    ViewerClock clock = ViewerClock::Run;
    std::optional<double>
        duration;         // required for press, pinch, point, key and mouseButton; else "for a while, then back"
    std::string pointer;  // where it stands in its file ("/events/3")

    Handedness hand = Handedness::Right;   // press, pinch, pinchStrength, stick, confidence, pointerPose
    TrackedNode node = TrackedNode::Head;  // tracking, point
    ViewerButton button = ViewerButton::Trigger;
    float value = 1.0f;  // press of the trigger: the trigger value
    HandFinger finger = HandFinger::Index;
    float strength = 1.0f;  // pinch, pinchStrength
    Vector2 stick;
    InputUse use = InputUse::Controllers;  // input
    Controller active = Controller::None;  // input: the sets on the sides it sets
    Controller connected = Controller::None;
    Controller sides = Controller::All;  // input: the sides it sets (the other keeps what it has); raise
                                         // and lower: the hands that move
    std::array<std::optional<float>, HAND_FINGER_COUNT> curls;  // handPose: each finger's curl, 0 open … 1 fist
    double transition = DEFAULT_TRANSITION;                     // handPose: seconds the fingers take to get there

    static constexpr double DEFAULT_TRANSITION = 0.15;
    static constexpr double DEFAULT_RAISE_DURATION = 0.6;  // raiseHands, lowerHands without a duration
    static constexpr double DEFAULT_PAUSE_PRESS = 0.1;     // pause without a duration
    bool flag = true;                                      // tracking: tracked; pointerPose: valid
    TrackingConfidence confidence = TrackingConfidence::High;
    std::optional<bool> inputFocus;  // focus
    std::optional<bool> vrFocus;
    std::optional<bool> userPresent;  // presence
    std::optional<bool> headsetPresent;
    std::string target;                           // point, drag: path of the object to point at
    Vector2 dragDistance;                         // drag: metres across the target's panel (x right, y up)
    KeyCode key = KeyCode::None;                  // key
    MouseButton mouseButton = MouseButton::Left;  // mouseButton
    Vector2 mouseDelta;                           // mouseMove: the whole movement, in axis units (x right, y up)
};

class ViewerScript {
public:
    std::string file;  // as messages name it
    std::string name;
    std::string description;
    std::optional<HeadsetModel> headset;
    InputUse input = InputUse::Controllers;
    std::array<std::optional<ViewerPoseTrack>, TRACKED_NODE_COUNT> poses;  // by TrackedNode
    std::vector<ViewerEvent> events;                                       // in file order

    // Where a node stands when its script gives no key for it (room space).
    static Pose DefaultPose(TrackedNode node);
    // Where raiseHands brings a hand, for the head at `head` (room space): before the head, within
    // its view (about 25° below and 20° aside of its line of sight), turned as the head is.
    static Pose RaisedPose(Handedness hand, const Pose& head);
    // Where lowerHands brings it: down at the side, 0.7 m below the head and out of its view,
    // fingers down, turned with the head's heading.
    static Pose LoweredPose(Handedness hand, const Pose& head);

    // Reads a script. `fileName` is how messages name it; every problem is added to diagnostics.
    static std::optional<ViewerScript> Parse(std::string_view text, const std::string& fileName,
                                             ContentDiagnostics& diagnostics);
    // Reads a script file (through ReadTextFile: only a regular file, within its size cap); messages
    // name it `displayName` when given, else by its path. It reads the path it is given: keeping a
    // path named by episode content inside the episode root is the caller's check.
    static std::optional<ViewerScript> Load(const std::filesystem::path& path, ContentDiagnostics& diagnostics,
                                            const std::string& displayName = "");
    // The same, with the problems in a list.
    static std::optional<ViewerScript> Parse(std::string_view text, const std::string& fileName,
                                             std::vector<ViewerScriptError>& errors);
    static std::optional<ViewerScript> Load(const std::filesystem::path& path, std::vector<ViewerScriptError>& errors,
                                            const std::string& displayName = "");

    // True when some track or event runs on the clock.
    bool UsesClock(ViewerClock clock) const;
    bool UsesStoryClock() const { return UsesClock(ViewerClock::Story); }
};

}  // namespace Engine
