/*
 * Keeps the process-wide tables behind the static Shader functions: property names and ids,
 * declared shaders, and one sheet of global values. All of them live in the single Registry that
 * Reg returns. An id is the position of its name in the names list, so names are only ever
 * appended. ClearGlobals empties the sheet alone, leaving ids and shaders valid.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/render/Texture.h"

namespace Engine {

namespace {

// Together with equal_to<>, is_transparent lets the maps be searched by string_view without
// building a std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct Registry {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::deque<std::string> names;    // by id; a deque, so names handed out stay put
    std::vector<int> scaleOffsetIds;  // by texture id; -1 until asked
    std::unordered_map<std::string, std::unique_ptr<Shader>, NameHash, std::equal_to<>> shaders;
    ShaderPropertySheet globals;
    uint64_t lookups = 0;
};

// Made on first use so that static initialisers elsewhere may resolve names.
Registry& Reg() {
    static Registry r;
    return r;
}

// PropertyName returns a reference, so its fallback needs a string that outlives the call.
const std::string EMPTY;

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    Registry& r = Reg();
    ++r.lookups;
    if (auto it = r.ids.find(name); it != r.ids.end()) return it->second;
    // Read before the append, so the id equals the new name's index: the first name gets 0, the
    // next 1.
    const int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

uint64_t Shader::NameLookupCount() { return Reg().lookups; }

const std::string& Shader::PropertyName(int id) {
    const Registry& r = Reg();
    if (id < 0 || static_cast<size_t>(id) >= r.names.size()) return EMPTY;
    return r.names[static_cast<size_t>(id)];
}

int Shader::TextureScaleOffsetID(int textureId) {
    Registry& r = Reg();
    if (textureId < 0 || static_cast<size_t>(textureId) >= r.names.size()) return -1;
    const size_t at = static_cast<size_t>(textureId);
    // With five names known, asking for id 4 grows the cache to five entries; a new "_ST" name
    // then becomes id 5, and later calls return it without a name lookup.
    if (r.scaleOffsetIds.size() <= at) r.scaleOffsetIds.resize(r.names.size(), -1);
    if (r.scaleOffsetIds[at] < 0) {
        const int st = PropertyToID(r.names[at] + "_ST");  // may grow names; the index stays valid
        r.scaleOffsetIds[at] = st;
    }
    return r.scaleOffsetIds[at];
}

Shader* Shader::Find(std::string_view name) {
    Registry& r = Reg();
    auto it = r.shaders.find(name);
    return it != r.shaders.end() ? it->second.get() : nullptr;
}

Shader* Shader::Declare(std::string_view name) {
    if (Shader* s = Find(name)) return s;
    // The constructor is private, so std::make_unique could not call it.
    auto shader = std::unique_ptr<Shader>(new Shader(std::string(name)));
    Shader* raw = shader.get();
    Reg().shaders.emplace(std::string(name), std::move(shader));
    return raw;
}

std::vector<std::string> Shader::Normalized(std::span<const std::string> keywords) {
    std::vector<std::string> set(keywords.begin(), keywords.end());
    // std::unique drops only neighbouring repeats, so the sort must come first: {B, A, B} becomes
    // {A, B}.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

void Shader::WarmUpVariant(std::span<const std::string> keywords) {
    std::vector<std::string> set = Normalized(keywords);
    // Inserting at the lower bound keeps warmed_ sorted, which the binary search in
    // IsVariantWarmedUp depends on.
    auto it = std::lower_bound(warmed_.begin(), warmed_.end(), set);
    if (it == warmed_.end() || *it != set) warmed_.insert(it, std::move(set));
}

// Only an exact set matches: warming {A, B} does not make {A} count as warmed.
bool Shader::IsVariantWarmedUp(std::span<const std::string> keywords) const {
    const std::vector<std::string> set = Normalized(keywords);
    return std::binary_search(warmed_.begin(), warmed_.end(), set);
}

// A float and a matrix can share an id, but a vector and a colour share one entry, so the later
// write replaces the earlier.
void Shader::SetGlobalFloat(int id, float value) { Reg().globals.SetFloat(id, value); }
void Shader::SetGlobalVector(int id, const Vector4& value) { Reg().globals.SetVector(id, value); }
void Shader::SetGlobalColor(int id, const Color& value) { Reg().globals.SetColor(id, value); }
void Shader::SetGlobalMatrix(int id, const Matrix4x4& value) { Reg().globals.SetMatrix(id, value); }
void Shader::SetGlobalTexture(int id, Texture* value) { Reg().globals.SetTexture(id, value); }
void Shader::SetGlobalFloatArray(int id, std::span<const float> values) { Reg().globals.SetFloatArray(id, values); }
void Shader::SetGlobalVectorArray(int id, std::span<const Vector4> values) { Reg().globals.SetVectorArray(id, values); }

float Shader::GetGlobalFloat(int id) { return Reg().globals.GetFloat(id); }
Vector4 Shader::GetGlobalVector(int id) { return Reg().globals.GetVector(id); }
Color Shader::GetGlobalColor(int id) { return Reg().globals.GetColor(id); }
Matrix4x4 Shader::GetGlobalMatrix(int id) { return Reg().globals.GetMatrix(id); }
Texture* Shader::GetGlobalTexture(int id) { return Reg().globals.GetTexture(id); }
std::span<const float> Shader::GetGlobalFloatArray(int id) { return Reg().globals.GetFloatArray(id); }
std::span<const Vector4> Shader::GetGlobalVectorArray(int id) { return Reg().globals.GetVectorArray(id); }

bool Shader::HasGlobal(int id) { return Reg().globals.Has(id); }
// A live reference rather than a snapshot, so Renderer::Lookup sees each global as last written.
const ShaderPropertySheet& Shader::Globals() { return Reg().globals; }
// Array views obtained earlier must not be used after this.
void Shader::ClearGlobals() { Reg().globals.Clear(); }

}  // namespace Engine
