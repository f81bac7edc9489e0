// ShaderVariantCollection: a list of shader variants (a shader by name and a set of keywords) to
// prepare before they are first drawn, so the first frame that needs one does not stall.
// Promises: the shaders it lists are declared when it loads (or when a variant is added); WarmUp()
// warms every variant in its shader; IsWarmedUp() is true once every listed variant is warmed up
// (so a variant added later makes it false until the next WarmUp). A variant without a shader name
// cannot be warmed: WarmUp logs an error naming the collection and the variant's place, and the
// collection does not count as warmed up.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace Engine {

class Shader;

struct ShaderVariant {
    std::string shader;
    std::vector<std::string> keywords;

    template <class V>
    void Visit(V& v) {
        v("shader", shader);
        v("keywords", keywords);
    }
};

class ShaderVariantCollection final : public Asset {
public:
    std::vector<ShaderVariant> variants;

    void Add(ShaderVariant variant);
    int VariantCount() const { return static_cast<int>(variants.size()); }
    // Distinct shaders named by the variants.
    int ShaderCount() const;

    void WarmUp();
    bool IsWarmedUp() const;

    void OnLoaded() override;

    template <class V>
    void Visit(V& v) {
        v("variants", variants);
    }

private:
    bool warmUpRan_ = false;
};

}  // namespace Engine
