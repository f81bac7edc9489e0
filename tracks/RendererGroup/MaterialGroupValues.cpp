#include "tracks/RendererGroup/MaterialGroupValues.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/render/Shader.h"

namespace Velmora::Tracks::RendererGroup {
void MaterialGroupValues::SetUp(Engine::Renderer* target) {
    if (!target) return;
    // Set up every frame of the clip: the names are resolved the first time only (they do not
    // change), and the block is looked up again only for another renderer.
    if (intensityId_ == -1) intensityId_ = Engine::Shader::PropertyToID(intensityName);
    if (colorId_ == -1) colorId_ = Engine::Shader::PropertyToID(colorName);
    if (renderer.Get() == target && block_) return;
    renderer = target;
    objectToModify = target->GetGameObject();
    block_ = &MaterialPropertyBlockDictionary::GetProp(target->GetInstanceID());
}

void MaterialGroupValues::Unset() {
    renderer = nullptr;
    objectToModify = nullptr;
    block_ = nullptr;
}

}  // namespace Velmora::Tracks::RendererGroup
