// Image: a picture of a panel — a sprite (a texture; none draws a plain rectangle) tinted by its
// colour (Graphic), filling its RectTransform's rectangle while it is drawn (Graphic::IsDrawn),
// with the material it is drawn with. The authored material is shared; GetMaterial gives the
// image a private copy on first use (of the shared one, or a fresh material without one), so that
// a shader value set on it belongs to this image alone.
#pragma once

#include <memory>

#include "platform/panels/Graphic.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Image final : public Graphic {
public:
    Ref<Texture> sprite;

    Material* GetSharedMaterial() const { return material_.Get(); }
    // Replaces the shared material and drops a private copy.
    void SetSharedMaterial(Material* material);
    // The image's private material, made on first use.
    Material* GetMaterial();
    bool HasPrivateMaterial() const { return privateMaterial_ != nullptr; }
    // What the image is drawn with: the private copy if there is one, else the shared material.
    Material* DrawnMaterial() const { return privateMaterial_ ? privateMaterial_.get() : material_.Get(); }

    template <class V>
    void Visit(V& v) {
        Graphic::Visit(v);
        v("sprite", sprite);
        v("material", material_);
    }

private:
    Ref<Material> material_;
    std::unique_ptr<Material> privateMaterial_;
};

}  // namespace Engine
