// ShaderPropertySheet: a set of named shader values keyed by property id (Shader::PropertyToID).
// It is the storage shared by materials, property override blocks and the global shader values.
// Promises:
//  - one value per (id, kind); kinds are float, vector (colours are vectors that remember they were
//    set as colours), matrix, texture, float array and vector array; the same id may hold a value of
//    each kind, as shader values of different types may share a name;
//  - values are kept in small vectors sorted by id, so a lookup is a binary search and overwriting
//    a value that exists allocates nothing (arrays too, as long as they do not grow); the first
//    few floats and vectors (colours) are kept inside the sheet, so writing them allocates nothing;
//  - copying a sheet onto another reuses the destination's storage.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/InlineVector.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"

namespace Engine {

enum class ShaderPropertyKind : uint8_t { Float, Vector, Color, Matrix, Texture, FloatArray, VectorArray };

class ShaderPropertySheet {
public:
    ShaderPropertySheet() = default;
    ShaderPropertySheet(const ShaderPropertySheet&) = default;
    ShaderPropertySheet(ShaderPropertySheet&&) noexcept = default;
    ShaderPropertySheet& operator=(ShaderPropertySheet&&) noexcept = default;
    // Reuses this sheet's storage: applying a block to a renderer every frame allocates nothing.
    ShaderPropertySheet& operator=(const ShaderPropertySheet& other) {
        if (this == &other) return *this;
        // Only the kinds that either sheet holds: a block usually holds one or two of the six.
        const unsigned kinds = held_ | other.held_;
        if (kinds & FLOATS) CopyEntries(floats_, other.floats_);
        if (kinds & VECTORS) CopyEntries(vectors_, other.vectors_);
        if (kinds & MATRICES) CopyEntries(matrices_, other.matrices_);
        if (kinds & TEXTURES) CopyEntries(textures_, other.textures_);
        if (kinds & FLOAT_ARRAYS) CopyEntries(floatArrays_, other.floatArrays_);
        if (kinds & VECTOR_ARRAYS) CopyEntries(vectorArrays_, other.vectorArrays_);
        held_ = other.held_;
        return *this;
    }

    void SetFloat(int id, float value) { *Slot(floats_, id, FLOATS) = value; }
    void SetVector(int id, const Vector4& value) { *Slot(vectors_, id, VECTORS) = {value, false}; }
    void SetColor(int id, const Color& value) {
        *Slot(vectors_, id, VECTORS) = {{value.r, value.g, value.b, value.a}, true};
    }
    void SetMatrix(int id, const Matrix4x4& value) { *Slot(matrices_, id, MATRICES) = value; }
    void SetTexture(int id, Texture* value) { *Slot(textures_, id, TEXTURES) = value; }
    void SetFloatArray(int id, std::span<const float> values) {
        auto* slot = Slot(floatArrays_, id, FLOAT_ARRAYS);
        slot->assign(values.begin(), values.end());
    }
    void SetVectorArray(int id, std::span<const Vector4> values) {
        auto* slot = Slot(vectorArrays_, id, VECTOR_ARRAYS);
        slot->assign(values.begin(), values.end());
    }

    const float* FindFloat(int id) const { return Find(floats_, id); }
    // Vectors and colours alike.
    const Vector4* FindVector(int id) const {
        const VectorValue* v = Find(vectors_, id);
        return v ? &v->value : nullptr;
    }
    bool IsColor(int id) const {
        const VectorValue* v = Find(vectors_, id);
        return v && v->color;
    }
    const Matrix4x4* FindMatrix(int id) const { return Find(matrices_, id); }
    // The stored reference (which reads null when the texture was set to none or has been destroyed).
    const Ref<Texture>* FindTexture(int id) const { return Find(textures_, id); }
    const std::vector<float>* FindFloatArray(int id) const { return Find(floatArrays_, id); }
    const std::vector<Vector4>* FindVectorArray(int id) const { return Find(vectorArrays_, id); }

    // The value, or 0 / zero / clear / identity / null / empty when the sheet does not hold it.
    // A colour reads as a vector and a vector as a colour. Array views are valid until the array
    // is written again.
    float GetFloat(int id) const {
        const float* v = FindFloat(id);
        return v ? *v : 0.0f;
    }
    Vector4 GetVector(int id) const {
        const Vector4* v = FindVector(id);
        return v ? *v : Vector4::Zero();
    }
    Color GetColor(int id) const {
        const Vector4* v = FindVector(id);
        return v ? Color(v->x, v->y, v->z, v->w) : Color::Clear();
    }
    Matrix4x4 GetMatrix(int id) const {
        const Matrix4x4* v = FindMatrix(id);
        return v ? *v : Matrix4x4::Identity();
    }
    Texture* GetTexture(int id) const {
        const Ref<Texture>* v = FindTexture(id);
        return v ? v->Get() : nullptr;
    }
    std::span<const float> GetFloatArray(int id) const {
        const std::vector<float>* v = FindFloatArray(id);
        return v ? std::span<const float>(*v) : std::span<const float>();
    }
    std::span<const Vector4> GetVectorArray(int id) const {
        const std::vector<Vector4>* v = FindVectorArray(id);
        return v ? std::span<const Vector4>(*v) : std::span<const Vector4>();
    }

    // Whether the id holds a value of any kind.
    bool Has(int id) const {
        return FindFloat(id) || FindVector(id) || FindMatrix(id) || FindTexture(id) || FindFloatArray(id) ||
               FindVectorArray(id);
    }
    bool IsEmpty() const {
        return floats_.empty() && vectors_.empty() && matrices_.empty() && textures_.empty() && floatArrays_.empty() &&
               vectorArrays_.empty();
    }
    size_t Count() const {
        return floats_.size() + vectors_.size() + matrices_.size() + textures_.size() + floatArrays_.size() +
               vectorArrays_.size();
    }
    // Forgets every value; the storage is kept for reuse.
    void Clear() {
        floats_.clear();
        vectors_.clear();
        matrices_.clear();
        textures_.clear();
        floatArrays_.clear();
        vectorArrays_.clear();
        held_ = 0;
    }

    // Calls fn(id, kind) for every value, kind by kind, each in id order (for reports and inspection).
    template <class F>
    void ForEach(F&& fn) const {
        for (const auto& e : floats_) fn(e.first, ShaderPropertyKind::Float);
        for (const auto& e : vectors_)
            fn(e.first, e.second.color ? ShaderPropertyKind::Color : ShaderPropertyKind::Vector);
        for (const auto& e : matrices_) fn(e.first, ShaderPropertyKind::Matrix);
        for (const auto& e : textures_) fn(e.first, ShaderPropertyKind::Texture);
        for (const auto& e : floatArrays_) fn(e.first, ShaderPropertyKind::FloatArray);
        for (const auto& e : vectorArrays_) fn(e.first, ShaderPropertyKind::VectorArray);
    }

private:
    struct VectorValue {
        Vector4 value;
        bool color = false;
    };
    template <class T>
    using Entries = std::vector<std::pair<int, T>>;
    // Floats and vectors, the kinds that effects write, keep a few values inside the sheet: the
    // first value a clip writes to a renderer allocates nothing.
    template <class T>
    struct InlineEntry {
        using second_type = T;
        int first = 0;
        T second{};
    };
    static constexpr size_t INLINE_VALUES = 4;
    template <class T>
    using InlineEntries = InlineVector<InlineEntry<T>, INLINE_VALUES>;

    template <class C>
    static auto LowerBound(C& entries, int id) {
        return LowerBoundIn(entries.begin(), entries.end(), id);
    }
    template <class C>
    using ValueOf = typename C::value_type::second_type;
    template <class C>
    static const ValueOf<C>* Find(const C& entries, int id) {
        auto it = LowerBoundIn(entries.begin(), entries.end(), id);
        return it != entries.end() && it->first == id ? &it->second : nullptr;
    }
    // The first entry whose id is not below id. A sheet holds a few values of a kind, mostly: a
    // short walk is cheaper than a binary search then.
    template <class It>
    static It LowerBoundIn(It first, It last, int id) {
        constexpr std::ptrdiff_t SHORT = 8;
        if (last - first > SHORT)
            return std::lower_bound(first, last, id, [](const auto& e, int key) { return e.first < key; });
        while (first != last && first->first < id) ++first;
        return first;
    }
    // Element by element when the sizes agree (a pair's assignment is not trivial, so the vector's
    // own copy would go through the general path), else the vector's copy.
    // Most kinds hold nothing in a sheet, so an empty one costs a test.
    template <class C>
    static void CopyEntries(C& to, const C& from) {
        if (from.empty()) {
            to.clear();
            return;
        }
        if constexpr (std::is_trivially_copyable_v<typename C::value_type>) {
            to = from;  // one copy of the bytes, into the storage it has
        } else {
            if (to.size() != from.size()) {
                to = from;
                return;
            }
            auto out = to.begin();
            for (auto in = from.begin(); in != from.end(); ++in, ++out) {
                out->first = in->first;
                out->second = in->second;
            }
        }
    }
    // The value of id, inserted (default made) in id order when absent; the kind is then held.
    template <class C>
    ValueOf<C>* Slot(C& entries, int id, unsigned kind) {
        auto it = LowerBound(entries, id);
        if (it == entries.end() || it->first != id) {
            it = entries.insert(it, typename C::value_type{id, {}});
            held_ |= kind;
        }
        return &it->second;
    }

    // The kinds a sheet holds values of (a kind is held from its first value until Clear).
    enum Kind : unsigned {
        FLOATS = 1u << 0,
        VECTORS = 1u << 1,
        MATRICES = 1u << 2,
        TEXTURES = 1u << 3,
        FLOAT_ARRAYS = 1u << 4,
        VECTOR_ARRAYS = 1u << 5,
    };

    InlineEntries<float> floats_;
    InlineEntries<VectorValue> vectors_;
    Entries<Matrix4x4> matrices_;
    Entries<Ref<Texture>> textures_;
    Entries<std::vector<float>> floatArrays_;
    Entries<std::vector<Vector4>> vectorArrays_;
    unsigned held_ = 0;
};

}  // namespace Engine
