/*
 * Manages the switch from a shared material to a lazily made private copy.
 */
#include "platform/panels/Image.h"

#include "platform/reflect/Registry.h"

namespace Engine {

void Image::SetSharedMaterial(Material* material) {
    material_ = material;
    // Destroys the private copy, so pointers from an earlier GetMaterial call become invalid.
    privateMaterial_.reset();
}

Material* Image::GetMaterial() {
    if (!privateMaterial_) {
        if (const Material* shared = material_.Get()) privateMaterial_ = std::make_unique<Material>(*shared);
        else privateMaterial_ = std::make_unique<Material>();
    }
    return privateMaterial_.get();
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::Image);
