/*
 * Readies an authored entry for writing: the renderer first, then the two property ids and the
 * override block looked up by the renderer's instance id.
 */
#include "tracks/RendererGroup/RendererMaterialValues.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/render/Shader.h"

namespace Velmora::Tracks::RendererGroup {

void RendererMaterialValues::SetUp(const Engine::IReferenceTable* references) {
    Engine::Renderer* target = renderer.Resolve(references);
    // On a first set-up this leaves block_ null and both ids at -1.
    if (!target) return;
    resolved_ = target;
    intensityId_ = Engine::Shader::PropertyToID(COLOR_INTENSITY_VARIABLE);
    colorId_ = Engine::Shader::PropertyToID(COLOR_NAME_VARIABLE);
    block_ = &MaterialPropertyBlockDictionary::GetProp(target->GetInstanceID());
}

}  // namespace Velmora::Tracks::RendererGroup
