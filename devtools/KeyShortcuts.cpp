/*
 * Maps keyboard, mouse and controller input to quitting, pausing, camera moves and timeline
 * control. Each update polls the user shortcuts and then, if developerShortcuts is set, the
 * developer ones. Small predicates read the devices; tables pair them with camera actions and time
 * multipliers. acting_ remembers which shortcuts are in use, so a held control is journalled once.
 * The camera, timeline and pause manager are looked up afresh on each pass, and the shortcuts of a
 * missing one do nothing.
 */
#include "devtools/KeyShortcuts.h"

#include "camera/CameraController.h"
#include "core/pause/PauseManager.h"
#include "input/MyXRInput.h"
#include "platform/devices/Keyboard.h"
#include "platform/devices/Mouse.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

namespace {

using Engine::Keyboard;
using Engine::KeyCode;

// The comparisons are strict: a stick at exactly 0.5 does nothing, while 0.51 acts.
constexpr float STICK_THRESHOLD = 0.5f;

Engine::Vector2 RightStick() { return XRInput::MyXRInput::RightHand().Axis(); }

// One bit of acting_ for each shortcut. The bits must stay distinct, or two shortcuts would
// overwrite each other's held state; bits 0 to 13 are taken, out of 32.
enum Bit : uint32_t {
    USER_EXIT = 1u << 0,
    USER_PAUSE = 1u << 1,
    DEV_PAUSE = 1u << 2,
    BACKWARD = 1u << 3,
    FORWARD = 1u << 4,
    BACKWARD_FAST = 1u << 5,
    FORWARD_FAST = 1u << 6,
    MOVE_UP = 1u << 7,
    MOVE_DOWN = 1u << 8,
    MOVE_FORWARD = 1u << 9,
    MOVE_BACKWARD = 1u << 10,
    MOVE_RIGHT = 1u << 11,
    MOVE_LEFT = 1u << 12,
    MOUSE_ROTATION = 1u << 13,
};

}  // namespace

bool KeyShortcuts::userExit() const { return Keyboard::GetKeyDown(KeyCode::Escape); }
bool KeyShortcuts::userPause() const {
    return Engine::HeadsetRuntime::Current().GetButtonDown(
        Engine::ControllerButton::Start, Engine::Controller::LeftHand | Engine::Controller::LeftController);
}
bool KeyShortcuts::devPause() const {
    return Keyboard::GetKeyDown(KeyCode::Space) || XRInput::MyXRInput::RightHand().AxisClickDown();
}
bool KeyShortcuts::timelineBackward() const {
    return Keyboard::GetKey(KeyCode::LeftArrow) || RightStick().x < -STICK_THRESHOLD;
}
bool KeyShortcuts::timelineForward() const {
    return Keyboard::GetKey(KeyCode::RightArrow) || RightStick().x > STICK_THRESHOLD;
}
// The fast controls read the stick's y axis and the normal ones its x axis, so a diagonal push
// such as (0.8, 0.8) holds both forward and fast forward.
bool KeyShortcuts::timelineBackwardFast() const {
    return Keyboard::GetKey(KeyCode::DownArrow) || RightStick().y < -STICK_THRESHOLD;
}
bool KeyShortcuts::timelineForwardFast() const {
    return Keyboard::GetKey(KeyCode::UpArrow) || RightStick().y > STICK_THRESHOLD;
}
bool KeyShortcuts::cameraMoveUp() const { return Keyboard::GetKey(KeyCode::E); }
bool KeyShortcuts::cameraMoveDown() const { return Keyboard::GetKey(KeyCode::Q); }
bool KeyShortcuts::cameraMoveForward() const { return Keyboard::GetKey(KeyCode::W); }
bool KeyShortcuts::cameraMoveBackward() const { return Keyboard::GetKey(KeyCode::S); }
bool KeyShortcuts::cameraMoveRight() const { return Keyboard::GetKey(KeyCode::D); }
bool KeyShortcuts::cameraMoveLeft() const { return Keyboard::GetKey(KeyCode::A); }
bool KeyShortcuts::cameraRotationWithMouse() const { return Engine::Mouse::GetButton(Engine::MouseButton::Right); }

void KeyShortcuts::Awake() {
    if (instance && instance != this) {
        // A second copy destroys only this component, not the object it sits on, and the first
        // stays in charge.
        GetGameObject()->GetWorld()->Destroy(this);
        return;
    }
    instance = this;
    // Only a root object is kept across scene loads; a child is left to the fate of its parent.
    if (!GetTransform()->Parent()) GetGameObject()->GetWorld()->DontDestroyOnLoad(GetGameObject());
}

void KeyShortcuts::OnDestroy() {
    // A duplicate that removed itself in Awake also ends up here and must not clear the first
    // one's pointer.
    if (instance == this) instance = nullptr;
}

void KeyShortcuts::Update() {
    EndUserKeyShortcuts();
    if (developerShortcuts) DeveloperKeyShortcuts();
}

// Journals the moment a shortcut starts acting. For MOVE_UP (bit 7, value 128), the first held
// frame finds the bit clear, writes a note and sets it; further held frames write nothing; release
// clears it, so the next press is noted again. It must therefore be called on idle frames too.
void KeyShortcuts::Track(uint32_t bit, bool acting, const char* name) {
    if (acting && !(acting_ & bit)) Engine::Journal::Note(*this, "Shortcuts", "Used", {{"shortcut", name}});
    acting_ = acting ? (acting_ | bit) : (acting_ & ~bit);
}

void KeyShortcuts::EndUserKeyShortcuts() {
    const bool exit = userExit();
    Track(USER_EXIT, exit, "userExit");
    if (exit) GetGameObject()->GetWorld()->Quit();
    const bool pause = userPause();
    // Noted on the press even when no pause manager exists, unlike devPause below.
    Track(USER_PAUSE, pause, "userPause");
    if (pause)
        if (PauseManager* pm = PauseManager::Instance()) pm->ApplicationPauseResume(PauseReason::UserInput);
}

void KeyShortcuts::DeveloperKeyShortcuts() {
    CameraController* camera = CameraController::Instance();
    // Called on every pass outside the table, so it leaves no "Used" note here.
    if (camera) camera->CameraRotationWithControllers();
    struct CameraRow {
        uint32_t bit;
        bool (KeyShortcuts::*control)() const;
        void (CameraController::*action)();
        const char* name;
    };
    // Rows run in this order, so mouse rotation is applied before the moves of the same frame.
    // Opposite keys held together both act. A new row needs its own bit.
    static constexpr CameraRow CAMERA_ROWS[] = {
        {MOUSE_ROTATION, &KeyShortcuts::cameraRotationWithMouse, &CameraController::CameraRotationWithMouse,
         "cameraRotationWithMouse"},
        {MOVE_UP, &KeyShortcuts::cameraMoveUp, &CameraController::CameraMoveUp, "cameraMoveUp"},
        {MOVE_DOWN, &KeyShortcuts::cameraMoveDown, &CameraController::CameraMoveDown, "cameraMoveDown"},
        {MOVE_FORWARD, &KeyShortcuts::cameraMoveForward, &CameraController::CameraMoveForward, "cameraMoveForward"},
        {MOVE_BACKWARD, &KeyShortcuts::cameraMoveBackward, &CameraController::CameraMoveBackward, "cameraMoveBackward"},
        {MOVE_LEFT, &KeyShortcuts::cameraMoveLeft, &CameraController::CameraMoveLeft, "cameraMoveLeft"},
        {MOVE_RIGHT, &KeyShortcuts::cameraMoveRight, &CameraController::CameraMoveRight, "cameraMoveRight"},
    };
    for (const CameraRow& row : CAMERA_ROWS) {
        const bool held = (this->*row.control)();
        // Without a camera the shortcut counts as idle. If a camera appears while the key is still
        // held, the use is noted at that point.
        Track(row.bit, held && camera, row.name);
        if (held && camera) (camera->*row.action)();
    }

    MasterTimeline* timeline = MasterTimeline::Instance();
    TimelineController* controller = timeline ? timeline->Controller() : nullptr;
    struct TimeRow {
        uint32_t bit;
        bool (KeyShortcuts::*control)() const;
        float multiplier;
        const char* name;
    };
    // The sign gives the direction and the size the speed: the fast rows use ten times the
    // multiplier of the normal ones.
    static constexpr TimeRow TIME_ROWS[] = {
        {BACKWARD, &KeyShortcuts::timelineBackward, -10.0f, "timelineBackward"},
        {FORWARD, &KeyShortcuts::timelineForward, 10.0f, "timelineForward"},
        {BACKWARD_FAST, &KeyShortcuts::timelineBackwardFast, -100.0f, "timelineBackwardFast"},
        {FORWARD_FAST, &KeyShortcuts::timelineForwardFast, 100.0f, "timelineForwardFast"},
    };
    for (const TimeRow& row : TIME_ROWS) {
        const bool held = (this->*row.control)();
        Track(row.bit, held && controller, row.name);
        // Called on every pass while the control is held, and not at all on release. With right
        // and up held together, the controller gets 10 and then 100 in the same frame.
        if (held && controller) controller->MultiplyTime(row.multiplier);
    }

    const bool pause = devPause();
    PauseManager* pm = PauseManager::Instance();
    Track(DEV_PAUSE, pause && pm, "devPause");
    // The press is journalled even if the manager then refuses it, for example while a UserInput
    // pause is in force.
    if (pause && pm) pm->ApplicationPauseResume(PauseReason::DevInput);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::KeyShortcuts);
