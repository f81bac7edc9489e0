/*
 * Keeps one visibility value per window and hands them all, as a single shader float array, to the
 * listed renderers. Changes to the array reach the renderers only at the next Update.
 */
#include "tracks/WindowsManager.h"

#include <span>

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"

namespace Velmora::Tracks {

WindowsManager::WindowsManager() : visibilityID(Engine::Shader::PropertyToID(VISIBILITY)) {}

void WindowsManager::RefuseWindow(int index) const {
    // Only reports the index; the highest one named is WINDOW_COUNT - 1 because numbering starts
    // at 0.
    Engine::Log::Error(Engine::LogContext(this), "There is no window {0}: windows are numbered 0 to {1}", index,
                       WINDOW_COUNT - 1);
}

void WindowsManager::ResetWindowsVisibility(bool visibility) { windowsVisibility.fill(visibility ? 1.0f : 0.0f); }

void WindowsManager::Update() {
    if (meshRenderers.empty()) return;
    props.SetFloatArray(visibilityID, std::span<const float>(windowsVisibility));
    // All renderers get the same block, filled once above; those already destroyed are skipped.
    for (const Engine::Ref<Engine::Renderer>& r : meshRenderers)
        if (Engine::Renderer* renderer = r.Get()) renderer->SetPropertyBlock(props);
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::VertexData);
VELMORA_COMPONENT(Velmora::Tracks::WindowsManager);
VELMORA_METHOD(Velmora::Tracks::WindowsManager, ResetWindowsVisibility);
