// Shader: shader objects by name, shader property ids, and the global shader values.
// Promises:
//  - PropertyToID(name) gives the same id for the same name for the whole run and distinct ids for
//    distinct names (ids are small non-negative numbers); resolve names once and keep the id.
//    Looking up a name that is already known allocates nothing. PropertyName(id) gives the name back.
//  - A shader exists once it has been declared: by a material that names it, by a shader-variant
//    collection that lists it, or in code with Declare. Find gives null for a name never declared
//    (the caller reports it). Shaders live for the run; a shader remembers which of its keyword
//    variants have been warmed up.
//  - Global values are read by every material that does not hold the value itself (see
//    Renderer::GetEffectiveFloat and friends). Getters give 0 / zero / identity / null when unset;
//    HasGlobal tells. Writing a global that exists allocates nothing (arrays: unless they grow).
//  - Main thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"
#include "platform/render/ShaderPropertySheet.h"
#include "platform/scene/Object.h"

namespace Engine {

class Texture;

class Shader final : public Object {
public:
    // ---- property ids
    static int PropertyToID(std::string_view name);
    // The name of an id made by PropertyToID; empty for any other number.
    static const std::string& PropertyName(int id);
    // The id of "<texture name>_ST", the scale (xy) and offset (zw) of a texture property.
    static int TextureScaleOffsetID(int textureId);
    // How many names PropertyToID has looked up so far in the process (for checking that code
    // resolves its names once rather than every frame).
    static uint64_t NameLookupCount();

    // ---- shaders by name
    // The shader of that name, or null when no such shader was declared.
    static Shader* Find(std::string_view name);
    // Makes the named shader known (the one that exists when it is already known).
    static Shader* Declare(std::string_view name);

    // Keyword variants: a variant is the shader with a set of keywords (order and repeats ignored).
    void WarmUpVariant(std::span<const std::string> keywords);
    bool IsVariantWarmedUp(std::span<const std::string> keywords) const;
    size_t WarmedUpVariantCount() const { return warmed_.size(); }

    // ---- global values
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalVector(int id, const Vector4& value);
    static void SetGlobalColor(int id, const Color& value);
    static void SetGlobalMatrix(int id, const Matrix4x4& value);
    static void SetGlobalTexture(int id, Texture* value);
    static void SetGlobalFloatArray(int id, std::span<const float> values);
    static void SetGlobalVectorArray(int id, std::span<const Vector4> values);
    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static void SetGlobalVector(std::string_view name, const Vector4& value) {
        SetGlobalVector(PropertyToID(name), value);
    }
    static void SetGlobalColor(std::string_view name, const Color& value) { SetGlobalColor(PropertyToID(name), value); }
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& value) {
        SetGlobalMatrix(PropertyToID(name), value);
    }
    static void SetGlobalTexture(std::string_view name, Texture* value) { SetGlobalTexture(PropertyToID(name), value); }
    static void SetGlobalFloatArray(std::string_view name, std::span<const float> values) {
        SetGlobalFloatArray(PropertyToID(name), values);
    }
    static void SetGlobalVectorArray(std::string_view name, std::span<const Vector4> values) {
        SetGlobalVectorArray(PropertyToID(name), values);
    }

    static float GetGlobalFloat(int id);
    static Vector4 GetGlobalVector(int id);
    static Color GetGlobalColor(int id);
    static Matrix4x4 GetGlobalMatrix(int id);
    static Texture* GetGlobalTexture(int id);
    // A view of the stored array, valid until the global is written again; empty when unset.
    static std::span<const float> GetGlobalFloatArray(int id);
    static std::span<const Vector4> GetGlobalVectorArray(int id);
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static Color GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
    static Matrix4x4 GetGlobalMatrix(std::string_view name) { return GetGlobalMatrix(PropertyToID(name)); }
    static Texture* GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }
    static std::span<const float> GetGlobalFloatArray(std::string_view name) {
        return GetGlobalFloatArray(PropertyToID(name));
    }
    static std::span<const Vector4> GetGlobalVectorArray(std::string_view name) {
        return GetGlobalVectorArray(PropertyToID(name));
    }

    // Whether a global value of any kind was set under the id.
    static bool HasGlobal(int id);
    static bool HasGlobal(std::string_view name) { return HasGlobal(PropertyToID(name)); }
    // Every global value, for the effective-value queries and for reports.
    static const ShaderPropertySheet& Globals();
    // Forgets every global value (a new run starts with none). Ids and shaders stay.
    static void ClearGlobals();

    ~Shader() override = default;

private:
    explicit Shader(std::string name) : Object(std::move(name)) {}
    static std::vector<std::string> Normalized(std::span<const std::string> keywords);

    std::vector<std::vector<std::string>> warmed_;  // sorted keyword sets, each sorted and unique
};

}  // namespace Engine
