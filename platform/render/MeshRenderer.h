// MeshRenderer: draws a static mesh with its materials; everything it offers is the Renderer's.
#pragma once

#include "platform/render/Renderer.h"

namespace Engine {

class MeshRenderer final : public Renderer {};

}  // namespace Engine
