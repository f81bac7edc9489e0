/*
 * Feeds the scroll position of a row of images to their materials, from which the shader fades
 * each image by its place. Awake looks up the property ids and prepares the materials once; Update
 * then writes one shared scroll value to them, and leaves it unchanged while either rectangle is
 * missing.
 */
#include "ui/MenuSceneSelectorFader.h"

#include "platform/math/Mathf.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void MenuSceneSelectorFader::Awake() {
    alphaScrollID = Engine::Shader::PropertyToID(shaderAlphaScrollName);
    alphaVectorID = Engine::Shader::PropertyToID(shaderAlphaVectorName);
    materials.clear();
    for (size_t i = 0; i < images.size(); ++i) {
        Engine::Image* image = images[i].Get();
        // A skipped image still uses up its index, so the others keep their array places.
        if (!image) continue;
        Engine::Material* copy = image->GetMaterial();
        if (!copy) continue;
        copy->SetVector(alphaVectorID,
                        Engine::Vector4{0.0f, scrollRectWidthChildMultiplier, static_cast<float>(i), 0.0f});
        materials.emplace_back(copy);
    }
}

void MenuSceneSelectorFader::Update() {
    const Engine::RectTransform* content = contentRect.Get();
    const Engine::RectTransform* window = scrollRect.Get();
    if (!content || !window) return;
    // Half the content's travel: 1000 wide in a window of 400 gives 300, so x runs from 300 to
    // -300. With 5 images and 3 in view, x = 0 gives a scroll of -1.
    const float half = content->GetRect().width * 0.5f - window->GetRect().width * 0.5f;
    const float t = Engine::Mathf::InverseLerp(half, -half, content->GetTransform()->LocalPosition().x);
    scroll_ = Engine::Mathf::Lerp(0.0f, scrollRectWidthChildMultiplier - static_cast<float>(images.size()), t);
    for (const Engine::Ref<Engine::Material>& material : materials)
        if (Engine::Material* alive = material.Get()) alive->SetFloat(alphaScrollID, scroll_);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::MenuSceneSelectorFader);
