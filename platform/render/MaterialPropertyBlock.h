// MaterialPropertyBlock: named shader values that a renderer draws with instead of its material's,
// leaving the material untouched. A block is a plain value: a renderer keeps its own copy
// (Renderer::SetPropertyBlock copies in, GetPropertyBlock copies out), so writing into a block
// changes nothing until it is applied again.
// Promises: values by property id (or by name, resolved through Shader::PropertyToID); overwriting
// a value that the block holds allocates nothing (arrays: unless they grow); getters give 0 / zero /
// identity / null when the block does not hold the value; Clear forgets every value.
#pragma once

#include <span>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderPropertySheet.h"
#include "platform/render/Texture.h"

namespace Engine {

class MaterialPropertyBlock {
public:
    void SetFloat(int id, float value) { sheet_.SetFloat(id, value); }
    void SetColor(int id, const Color& value) { sheet_.SetColor(id, value); }
    void SetVector(int id, const Vector4& value) { sheet_.SetVector(id, value); }
    void SetMatrix(int id, const Matrix4x4& value) { sheet_.SetMatrix(id, value); }
    void SetTexture(int id, Texture* value) { sheet_.SetTexture(id, value); }
    void SetFloatArray(int id, std::span<const float> values) { sheet_.SetFloatArray(id, values); }
    void SetVectorArray(int id, std::span<const Vector4> values) { sheet_.SetVectorArray(id, values); }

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

    float GetFloat(int id) const { return sheet_.GetFloat(id); }
    Color GetColor(int id) const { return sheet_.GetColor(id); }
    Vector4 GetVector(int id) const { return sheet_.GetVector(id); }
    Matrix4x4 GetMatrix(int id) const { return sheet_.GetMatrix(id); }
    Texture* GetTexture(int id) const { return sheet_.GetTexture(id); }
    // A view of the stored array, valid until the block is written again; empty when absent.
    std::span<const float> GetFloatArray(int id) const { return sheet_.GetFloatArray(id); }
    std::span<const Vector4> GetVectorArray(int id) const { return sheet_.GetVectorArray(id); }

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

    // Whether the block holds a value of any kind under the id, or one of the given kind.
    bool HasProperty(int id) const { return sheet_.Has(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasFloat(int id) const { return sheet_.FindFloat(id) != nullptr; }
    // Colours and vectors share their storage: a colour reads as a vector and the other way round.
    bool HasVector(int id) const { return sheet_.FindVector(id) != nullptr; }
    bool HasColor(int id) const { return sheet_.FindVector(id) != nullptr; }
    bool HasMatrix(int id) const { return sheet_.FindMatrix(id) != nullptr; }
    bool HasTexture(int id) const { return sheet_.FindTexture(id) != nullptr; }

    void Clear() { sheet_.Clear(); }
    bool IsEmpty() const { return sheet_.IsEmpty(); }

    const ShaderPropertySheet& Properties() const { return sheet_; }

private:
    ShaderPropertySheet sheet_;
};

}  // namespace Engine
