/*
 * Keeps a list of shader variants and asks each named shader to warm its own. Names are declared
 * both when a variant is added and after loading, and warming and checking look the shaders up by
 * name again, so no shader pointers are kept here.
 */
#include "platform/render/ShaderVariantCollection.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/render/Shader.h"

namespace Engine {

void ShaderVariantCollection::Add(ShaderVariant variant) {
    if (!variant.shader.empty()) Shader::Declare(variant.shader);
    variants.push_back(std::move(variant));
}

int ShaderVariantCollection::ShaderCount() const {
    std::vector<std::string_view> names;
    for (const ShaderVariant& v : variants)
        if (!v.shader.empty()) names.push_back(v.shader);
    std::sort(names.begin(), names.end());
    // unique only merges neighbours, hence the sort: A, B, A becomes A, A, B and counts 2.
    return static_cast<int>(std::unique(names.begin(), names.end()) - names.begin());
}

void ShaderVariantCollection::OnLoaded() {
    for (const ShaderVariant& v : variants)
        if (!v.shader.empty()) Shader::Declare(v.shader);
}

void ShaderVariantCollection::WarmUp() {
    // Set even for an empty list, which therefore counts as warmed up only after a call.
    warmUpRan_ = true;
    for (size_t i = 0; i < variants.size(); ++i) {
        const ShaderVariant& v = variants[i];
        if (v.shader.empty()) {
            Log::Error(this, "ShaderVariantCollection {0}: variants/{1} names no shader and cannot be warmed up",
                       GetKey().empty() ? GetName() : GetKey(), i);
            continue;
        }
        Shader::Declare(v.shader)->WarmUpVariant(v.keywords);
    }
}

bool ShaderVariantCollection::IsWarmedUp() const {
    if (!warmUpRan_) return false;
    for (const ShaderVariant& v : variants) {
        // A name that Find does not know counts as not warmed up.
        const Shader* s = v.shader.empty() ? nullptr : Shader::Find(v.shader);
        if (!s || !s->IsVariantWarmedUp(v.keywords)) return false;
    }
    return true;
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Engine::ShaderVariantCollection);
