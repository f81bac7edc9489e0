// WindowsManager: the lit windows of a town or a house. Their meshes are drawn by a few renderers
// whose shader reads each window's visibility (0 dark, 1 lit) from a table of 256 floats, the float
// array "_VisibilityArray"; a window is known by its number 0-255, its index in the table.
//  - The table starts with every window dark and holds whatever was written last.
//  - Every frame (its Update) the whole table goes into the manager's own override block, which is
//    applied to each of meshRenderers that exists. The block is the manager's, not the renderers'
//    shared one from MaterialPropertyBlockDictionary.
//  - SetWindowsVisibility refuses a number outside 0-255 (error logged, nothing written).
// The vertex data and the style label are authoring data: nothing reads them at run time.
//   {"type": "WindowsManager", "meshRenderers": [{"ref": "Town/Houses", "component": "MeshRenderer"}]}
// WindowsTrack clips write the table (WindowsTrack.h).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora::Tracks {

// A vertex of a window mesh and the window it belongs to (authoring data).
struct VertexData {
    int index = 0;
    Engine::Vector3 position;

    template <class V>
    void Visit(V& v) {
        v("index", index);
        v("position", position);
    }
};

class WindowsManager final : public Engine::Component {
public:
    static constexpr const char* VISIBILITY = "_VisibilityArray";
    static constexpr int WINDOW_COUNT = 256;

    std::vector<Engine::Ref<Engine::Renderer>> meshRenderers;
    Engine::MaterialPropertyBlock props;
    int visibilityID;
    std::array<float, WINDOW_COUNT> windowsVisibility{};

    // Authoring data.
    std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>> skinnedMeshRenderers;
    std::vector<VertexData> meshFilterData;
    std::vector<VertexData> skinnedMeshRenderersData;
    std::string style;

    WindowsManager();

    void SetWindowsVisibility(int index, float value) {
        if (index < 0 || index >= WINDOW_COUNT) return RefuseWindow(index);
        windowsVisibility[static_cast<size_t>(index)] = value;
    }
    // Every window lit (true) or dark (false).
    void ResetWindowsVisibility(bool visibility);
    float GetWindowVisibility(int index) const {
        return index >= 0 && index < WINDOW_COUNT ? windowsVisibility[static_cast<size_t>(index)] : 0.0f;
    }

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("meshRenderers", meshRenderers);
        v("skinnedMeshRenderers", skinnedMeshRenderers);
        v("meshFilterData", meshFilterData);
        v("skinnedMeshRenderersData", skinnedMeshRenderersData);
        v("style", style);
    }

private:
    // Logs the refusal of a number outside the table.
    void RefuseWindow(int index) const;
};

}  // namespace Velmora::Tracks
