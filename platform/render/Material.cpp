/*
 * Implements material copies, texture scale and offset, keywords and the loading of authored
 * values. Scale and offset share one vector in the property sheet, so each setter reads it,
 * changes its own half and writes it back. Loading replays the authored maps through the ordinary
 * setters, which makes their order matter.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace Engine {

// The shader pointer is shared, while the values and keywords are copied. Copying a copy adds the
// suffix again.
Material::Material(const Material& source)
    : Asset(),
      shader_(source.shader_),
      sheet_(source.sheet_),
      keywords_(source.keywords_),
      authored_(source.authored_) {
    SetName(source.GetName() + INSTANCE_SUFFIX);
}

void Material::SetTextureScale(int textureId, const Vector2& scale) {
    const int st = Shader::TextureScaleOffsetID(textureId);
    // Works on a copy that starts at scale 1 and offset 0 when nothing is stored; setting only
    // offset (0.5, 0) then stores (1, 1, 0.5, 0).
    Vector4 v = sheet_.FindVector(st) ? *sheet_.FindVector(st) : Vector4(1, 1, 0, 0);
    v.x = scale.x;
    v.y = scale.y;
    sheet_.SetVector(st, v);
}

void Material::SetTextureOffset(int textureId, const Vector2& offset) {
    const int st = Shader::TextureScaleOffsetID(textureId);
    Vector4 v = sheet_.FindVector(st) ? *sheet_.FindVector(st) : Vector4(1, 1, 0, 0);
    v.z = offset.x;
    v.w = offset.y;
    sheet_.SetVector(st, v);
}

Vector2 Material::GetTextureScale(int textureId) const {
    const Vector4* v = sheet_.FindVector(Shader::TextureScaleOffsetID(textureId));
    return v ? Vector2(v->x, v->y) : Vector2(1, 1);
}

Vector2 Material::GetTextureOffset(int textureId) const {
    const Vector4* v = sheet_.FindVector(Shader::TextureScaleOffsetID(textureId));
    return v ? Vector2(v->z, v->w) : Vector2(0, 0);
}

void Material::EnableKeyword(std::string_view keyword) {
    // Inserting at the lower bound keeps the list sorted and free of duplicates; the binary search
    // in IsKeywordEnabled relies on that order.
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it == keywords_.end() || *it != keyword) keywords_.insert(it, std::string(keyword));
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it != keywords_.end() && *it == keyword) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::binary_search(keywords_.begin(), keywords_.end(), keyword);
}

void Material::OnLoaded() {
    // An empty name leaves the current shader in place.
    if (!authored_.shader.empty()) shader_ = Shader::Declare(authored_.shader);
    for (const auto& [name, value] : authored_.colors) SetColor(name, value);
    for (const auto& [name, value] : authored_.floats) SetFloat(name, value);
    for (const auto& [name, value] : authored_.vectors) SetVector(name, value);
    for (const auto& [name, value] : authored_.textures) SetTexture(name, value.Get());
    // Scales and offsets come after the vectors, so they win over an authored "_ST" vector of the
    // same texture, each replacing only its own half.
    for (const auto& [name, value] : authored_.textureScales) SetTextureScale(name, value);
    for (const auto& [name, value] : authored_.textureOffsets) SetTextureOffset(name, value);
    for (const auto& [name, value] : authored_.floatArrays) SetFloatArray(name, value);
    for (const std::string& k : authored_.keywords) EnableKeyword(k);
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Engine::Material);
