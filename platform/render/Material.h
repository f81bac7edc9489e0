// Material: a shader and the named values it is drawn with (colours, floats, vectors, matrices,
// textures with their scale and offset, float arrays) plus enabled keywords. Materials are shared by
// reference: every renderer that uses one sees its changes. A private copy (the copy constructor,
// or Renderer::GetMaterial) has the same shader, values and keywords, a new identity and the name
// "<name> (Instance)"; changing it leaves the original untouched.
// As a configuration asset ("Materials/VolumetricSphere" is resources/Materials/VolumetricSphere.asset.json)
// its authored fields are the shader's name and maps from value name to value; they are applied
// once the asset is read (OnLoaded), and the shader named is declared.
// A texture's scale and offset live in the vector "<texture>_ST" (scale xy, offset zw), as shaders
// read them, so an override block that sets that vector overrides both.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderPropertySheet.h"
#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Material : public Asset {
public:
    static constexpr const char* INSTANCE_SUFFIX = " (Instance)";

    Material() = default;
    explicit Material(Shader* shader) : shader_(shader) {}
    // A private copy of source.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;
    ~Material() override = default;

    Shader* GetShader() const { return shader_; }
    void SetShader(Shader* shader) { shader_ = shader; }

    void SetFloat(int id, float value) { sheet_.SetFloat(id, value); }
    void SetColor(int id, const Color& value) { sheet_.SetColor(id, value); }
    void SetVector(int id, const Vector4& value) { sheet_.SetVector(id, value); }
    void SetMatrix(int id, const Matrix4x4& value) { sheet_.SetMatrix(id, value); }
    void SetTexture(int id, Texture* value) { sheet_.SetTexture(id, value); }
    void SetFloatArray(int id, std::span<const float> values) { sheet_.SetFloatArray(id, values); }
    void SetVectorArray(int id, std::span<const Vector4> values) { sheet_.SetVectorArray(id, values); }
    // Scale and offset of a texture property (by the texture's id or name).
    void SetTextureScale(int textureId, const Vector2& scale);
    void SetTextureOffset(int textureId, const Vector2& offset);

    float GetFloat(int id) const { return sheet_.GetFloat(id); }
    Color GetColor(int id) const { return sheet_.GetColor(id); }
    Vector4 GetVector(int id) const { return sheet_.GetVector(id); }
    Matrix4x4 GetMatrix(int id) const { return sheet_.GetMatrix(id); }
    Texture* GetTexture(int id) const { return sheet_.GetTexture(id); }
    std::span<const float> GetFloatArray(int id) const { return sheet_.GetFloatArray(id); }
    std::span<const Vector4> GetVectorArray(int id) const { return sheet_.GetVectorArray(id); }
    // (1, 1) and (0, 0) when never set.
    Vector2 GetTextureScale(int textureId) const;
    Vector2 GetTextureOffset(int textureId) const;

    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
    void SetVector(std::string_view name, const Vector4& value) { SetVector(Shader::PropertyToID(name), value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) { SetMatrix(Shader::PropertyToID(name), value); }
    void SetTexture(std::string_view name, Texture* value) { SetTexture(Shader::PropertyToID(name), value); }
    void SetFloatArray(std::string_view name, std::span<const float> values) {
        SetFloatArray(Shader::PropertyToID(name), values);
    }
    void SetVectorArray(std::string_view name, std::span<const Vector4> values) {
        SetVectorArray(Shader::PropertyToID(name), values);
    }
    void SetTextureScale(std::string_view name, const Vector2& s) { SetTextureScale(Shader::PropertyToID(name), s); }
    void SetTextureOffset(std::string_view name, const Vector2& o) { SetTextureOffset(Shader::PropertyToID(name), o); }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    Texture* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    std::span<const float> GetFloatArray(std::string_view name) const {
        return GetFloatArray(Shader::PropertyToID(name));
    }
    std::span<const Vector4> GetVectorArray(std::string_view name) const {
        return GetVectorArray(Shader::PropertyToID(name));
    }
    Vector2 GetTextureScale(std::string_view name) const { return GetTextureScale(Shader::PropertyToID(name)); }
    Vector2 GetTextureOffset(std::string_view name) const { return GetTextureOffset(Shader::PropertyToID(name)); }

    bool HasProperty(int id) const { return sheet_.Has(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // Sorted.
    const std::vector<std::string>& Keywords() const { return keywords_; }

    const ShaderPropertySheet& Properties() const { return sheet_; }

    // Applies the authored fields (after they have been read).
    void OnLoaded() override;

    template <class V>
    void Visit(V& v) {
        v("shader", authored_.shader);
        v("colors", authored_.colors);
        v("floats", authored_.floats);
        v("vectors", authored_.vectors);
        v("textures", authored_.textures);
        v("textureScales", authored_.textureScales);
        v("textureOffsets", authored_.textureOffsets);
        v("floatArrays", authored_.floatArrays);
        v("keywords", authored_.keywords);
    }

private:
    // What the content file gave; the run-time values live in sheet_.
    struct Authored {
        std::string shader;
        std::map<std::string, Color> colors;
        std::map<std::string, float> floats;
        std::map<std::string, Vector4> vectors;
        std::map<std::string, Ref<Texture>> textures;
        std::map<std::string, Vector2> textureScales;
        std::map<std::string, Vector2> textureOffsets;
        std::map<std::string, std::vector<float>> floatArrays;
        std::vector<std::string> keywords;
    };

    Shader* shader_ = nullptr;
    ShaderPropertySheet sheet_;
    std::vector<std::string> keywords_;
    Authored authored_;
};

}  // namespace Engine
