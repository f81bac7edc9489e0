// Texture: an image known by name and size. Nothing is sampled in headless runs, so a texture
// carries no pixels; materials, blocks and global values refer to it, and reports name it. Textures
// are configuration assets ("Textures/Noise" is resources/Textures/Noise.asset.json) shared by
// reference, or made in code by their owner.
#pragma once

#include <string>

#include "platform/assets/Asset.h"

namespace Engine {

class Texture : public Asset {
public:
    int width = 0;
    int height = 0;

    Texture() = default;
    Texture(std::string name, int width_, int height_) : width(width_), height(height_) { SetName(std::move(name)); }

    template <class V>
    void Visit(V& v) {
        v("width", width);
        v("height", height);
    }
};

}  // namespace Engine
