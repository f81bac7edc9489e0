// Camera: a viewpoint — which layers it draws (culling mask), its field of view, clip planes and
// what it clears to. Its view direction is its transform's forward.
// Promises: Camera::Main() is the first camera of the current world that is enabled, active in the
// hierarchy and tagged "MainCamera", in the order cameras became enabled; null when there is none.
// The tag is read at each call, so retagging takes effect at once. A camera with culling mask 0
// draws nothing.
#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Engine {

class Renderer;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Component {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";
    static constexpr int EVERYTHING = -1;

    int cullingMask = EVERYTHING;
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.01f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};

    ~Camera() override;

    static Camera* Main();
    // The enabled cameras of the current world, in the order they became enabled.
    static std::vector<Camera*> AllCameras();

    Vector3 Forward() const;
    Vector3 Position() const;
    // Whether the culling mask includes the layer (0..31).
    bool DrawsLayer(int layer) const;
    // Whether the renderer is drawn at all and on a layer this camera draws.
    bool Draws(const Renderer& renderer) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Visit(V& v) {
        v("cullingMask", cullingMask);
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
    }

private:
    void Unlist();
};

}  // namespace Engine
