/*
 * Keeps one list of enabled cameras, shared by all worlds, and answers camera queries from it.
 * Cameras join on enable and leave on disable or destruction; queries walk the list in order and
 * filter by current world and active state.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {
// Enabled cameras of every world, in enable order; a camera leaves when disabled or destroyed.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

bool InCurrentWorld(const Camera* c) {
    const World* current = World::CurrentOrNull();
    return current && c->GetGameObject() && c->GetGameObject()->GetWorld() == current;
}
}  // namespace

// The list holds raw pointers, so a destroyed camera must not stay in it.
Camera::~Camera() { Unlist(); }

void Camera::OnEnable() {
    // Removing first keeps one entry per camera and puts a re-enabled one last.
    Unlist();
    Enabled().push_back(this);
}

void Camera::OnDisable() { Unlist(); }

void Camera::Unlist() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main() {
    for (Camera* c : Enabled())
        if (InCurrentWorld(c) && c->IsActiveAndEnabled() && c->GetGameObject()->GetTag() == MAIN_CAMERA_TAG) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (InCurrentWorld(c) && c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

Vector3 Camera::Forward() const { return GetTransform() ? GetTransform()->Forward() : Vector3(0, 0, 1); }

Vector3 Camera::Position() const { return GetTransform() ? GetTransform()->Position() : Vector3(); }

bool Camera::DrawsLayer(int layer) const {
    // Shifting a 32-bit value by a count outside 0..31 is undefined.
    if (layer < 0 || layer > 31) return false;
    // Mask 5 (binary 101) draws layers 0 and 2, not 1: 5 >> 1 is 2, whose low bit is 0.
    return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

bool Camera::Draws(const Renderer& renderer) const { return renderer.IsDrawn() && DrawsLayer(renderer.GetLayer()); }

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::Camera);
VELMORA_ENUM(Engine::CameraClearFlags, (Skybox, SolidColor, Depth, Nothing));
