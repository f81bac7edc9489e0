/*
 * Simulates a keyboard and mouse by stamping changes with the frame number. Setters record a
 * press, release or movement, and the queries for this frame compare its stamp with the current
 * frame, so nothing has to be cleared when a frame ends.
 */
#include "platform/devices/InputDevices.h"

#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {
InputDevices& ProcessDevices() {
    static InputDevices devices;
    return devices;
}

// Null for a value outside the array, which the setters ignore and the queries answer with false.
template <class Array, class E>
auto* Slot(Array& controls, E value) {
    const auto i = static_cast<int64_t>(value);
    return (i >= 0 && i < static_cast<int64_t>(controls.size())) ? &controls[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

InputDevices& InputDevices::Current() {
    InputDevices* current = InputDevicesScope::Current();
    return current ? *current : ProcessDevices();
}

int64_t InputDevices::Frame() {
    const World* world = World::CurrentOrNull();
    return world ? world->GetClock().FrameCount() : 0;
}

void InputDevices::Set(Control& c, bool held) {
    // Keeps the first stamp: a key pressed in frame 10 and set held again in 11 still has
    // downFrame 10, so GetKeyDown is false in 11.
    if (c.held == held) return;
    c.held = held;
    (held ? c.downFrame : c.upFrame) = Frame();
}

void InputDevices::SetKey(KeyCode key, bool held) {
    // None has a slot of its own, at index 0, so it must be turned away here to stay unheld.
    if (key == KeyCode::None) return;
    if (Control* c = Slot(keys_, key)) Set(*c, held);
}

void InputDevices::SetMouseButton(MouseButton button, bool held) {
    if (Control* c = Slot(buttons_, button)) Set(*c, held);
}

void InputDevices::AddMouseMovement(const Vector2& delta) {
    const int64_t frame = Frame();
    // The first movement of a new frame drops the old sum; later ones add to it.
    if (movementFrame_ != frame) {
        movementFrame_ = frame;
        movement_ = Vector2::Zero();
    }
    movement_ += delta;
}

bool InputDevices::GetKey(KeyCode key) const {
    const Control* c = Slot(keys_, key);
    return c && c->held;
}
bool InputDevices::GetKeyDown(KeyCode key) const {
    const Control* c = Slot(keys_, key);
    return c && c->downFrame == Frame();
}
bool InputDevices::GetKeyUp(KeyCode key) const {
    const Control* c = Slot(keys_, key);
    return c && c->upFrame == Frame();
}

bool InputDevices::GetMouseButton(MouseButton button) const {
    const Control* c = Slot(buttons_, button);
    return c && c->held;
}
bool InputDevices::GetMouseButtonDown(MouseButton button) const {
    const Control* c = Slot(buttons_, button);
    return c && c->downFrame == Frame();
}
bool InputDevices::GetMouseButtonUp(MouseButton button) const {
    const Control* c = Slot(buttons_, button);
    return c && c->upFrame == Frame();
}

// movement_ keeps an older frame's sum until the next movement, so the stamp decides whether it
// counts.
Vector2 InputDevices::MouseMovement() const { return movementFrame_ == Frame() ? movement_ : Vector2::Zero(); }

float InputDevices::GetAxis(std::string_view name) {
    if (name == MOUSE_X) return MouseMovement().x;
    if (name == MOUSE_Y) return MouseMovement().y;
    if (warnedAxes_.find(name) == warnedAxes_.end()) {
        warnedAxes_.emplace(name);
        Log::Warning("Input axis \"{0}\" is not set up; it reads 0 (the axes are \"{1}\" and \"{2}\")", name, MOUSE_X,
                     MOUSE_Y);
    }
    return 0.0f;
}

}  // namespace Engine
