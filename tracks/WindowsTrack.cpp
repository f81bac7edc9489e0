/*
 * Turns the authored window clips into behaviours that write a WindowsManager's table. Each
 * CreateBehaviour hands over its asset's settings, curves and window lists through ShareCurve and
 * ShareSetting, the reset flag as a plain copy. During play a behaviour first takes its manager
 * from the binding through BindManager, and nothing is written until it has one.
 */
#include "tracks/WindowsTrack.h"

#include "platform/reflect/Registry.h"
#include "tracks/SharedSetting.h"

namespace Velmora::Tracks {

namespace {
// Keeps the first manager found: once the reference is set, later bindings are ignored. A null
// binding or one of another type leaves it unset.
void BindManager(Engine::Ref<WindowsManager>& manager, Engine::Object* binding) {
    if (manager) return;
    if (auto* bound = dynamic_cast<WindowsManager*>(binding)) manager = bound;
}
}  // namespace

std::unique_ptr<Engine::ClipBehaviour> WindowsAsset::CreateBehaviour(const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<WindowsBehaviour>();
    behaviour->curve = ShareCurve(context, *this, animationCurve);
    behaviour->windowsIDs = ShareSetting(context, *this, windowsIDs);
    return behaviour;
}

std::unique_ptr<Engine::ClipBehaviour> WindowsFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<WindowsFlickerBehaviour>();
    behaviour->curve = ShareCurve(context, *this, curve);
    behaviour->flickerCurve = ShareCurve(context, *this, flickerCurve);
    behaviour->windowsIDs = ShareSetting(context, *this, windowsIDs);
    return behaviour;
}

std::unique_ptr<Engine::ClipBehaviour> WindowsResetAsset::CreateBehaviour(const Engine::BehaviourContext&) const {
    auto behaviour = std::make_unique<WindowsResetBehaviour>();
    behaviour->visibility = visilibity;
    return behaviour;
}

void WindowsBehaviour::BindTarget(Engine::Object* binding) { BindManager(windowsManager, binding); }

void WindowsBehaviour::SetAll(float value) const {
    WindowsManager* manager = windowsManager.Get();
    if (!manager || !windowsIDs) return;
    // The ids are bytes, so each lies within the table's 0-255 and SetWindowsVisibility has
    // nothing to refuse. A number listed twice is just written twice with the same value.
    for (uint8_t window : *windowsIDs) manager->SetWindowsVisibility(window, value);
}

void WindowsBehaviour::Interpolate(float t) { SetAll(Evaluate(curve, t)); }

void WindowsFlickerBehaviour::Interpolate(float t) {
    // The flicker is read at the local time, not at t, so its pace does not stretch with the
    // clip's length. A factor of 0.8 on a curve value of 0.5 writes 0.4.
    const float flicker = FlickerFactor(flickerCurve, time);
    SetAll(flicker * Evaluate(curve, t));
}

void WindowsResetBehaviour::ProcessFrame(const Engine::FrameInfo&, Engine::Object* binding) {
    // This class derives straight from ClipBehaviour and has no BindTarget step, so it binds here,
    // before the manager is used.
    BindManager(windowsManager, binding);
    if (WindowsManager* manager = windowsManager.Get()) manager->ResetWindowsVisibility(visibility);
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::WindowsAsset);
VELMORA_RECORD(Velmora::Tracks::WindowsFlickerAsset);
VELMORA_RECORD(Velmora::Tracks::WindowsResetAsset);
VELMORA_RECORD(Velmora::Tracks::WindowsTrack);
