/*
 * Turns --watch arguments into checked targets before a run, then records their values frame by
 * frame during it. ResolveWatches works in two passes: it parses the text against the scene files
 * and a table of fixed names, then builds the named scenes in a scratch world to see whether the
 * components are there. A WatchRecord takes the targets; its Sample finds each component in the
 * run's own world, reads it and keeps changes, extremes and spans of existence, until Detach
 * closes the spans. PartOf ties both halves together: the check, the search and the casts in Read
 * all rest on its mapping.
 */
#include "app/Watch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/Suggest.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Strings.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tracks/ScriptValueReceiver.h"
#include "tracks/WindowsManager.h"

namespace Velmora::App {

using Value = WatchTarget::Value;
using Holder = WatchTarget::Holder;

namespace {

// The component of an object that gives a value.
enum class Part : uint8_t { None, Light, Probe, Transform, Particles, Windows, ScriptValue, Timeline, Renderer };

// These names serve twice: in messages, and as the word before the first dot of a fixed property,
// which ParseObjectProperty compares with them. They therefore have to match the prefixes spelled
// out in FixedProperties. None gives an empty string.
const char* PartName(Part part) {
    switch (part) {
        case Part::Light:
            return "Light";
        case Part::Probe:
            return "ReflectionProbe";
        case Part::Transform:
            return "Transform";
        case Part::Particles:
            return "ParticleSystem";
        case Part::Windows:
            return "WindowsManager";
        case Part::ScriptValue:
            return "ScriptValueReceiver";
        case Part::Timeline:
            return "TimelinePlayer";
        case Part::Renderer:
            return "Renderer";
        case Part::None:
            break;
    }
    return "";
}

// A value read from a component must have its case here. One left to the default becomes None,
// which CheckComponent lets pass but Find never resolves, so an object's watch on it would stay
// idle for the whole run. Headset, quality and global shader values are meant to land on None, as
// no component holds them.
Part PartOf(Value value) {
    switch (value) {
        case Value::LightIntensity:
        case Value::LightRange:
        case Value::LightSpotAngle:
        case Value::LightColor:
            return Part::Light;
        case Value::ProbeIntensity:
        case Value::ProbeImportance:
        case Value::ProbeBlendDistance:
            return Part::Probe;
        case Value::Position:
        case Value::LocalPosition:
        case Value::Rotation:
        case Value::LocalRotation:
        case Value::EulerAngles:
        case Value::LocalEulerAngles:
        case Value::LocalScale:
        case Value::LossyScale:
            return Part::Transform;
        case Value::ParticleCount:
        case Value::ParticleEmitting:
            return Part::Particles;
        case Value::Window:
            return Part::Windows;
        case Value::ScriptValue:
            return Part::ScriptValue;
        case Value::TimelineTime:
            return Part::Timeline;
        case Value::RendererFloat:
        case Value::RendererChannel:
        case Value::RendererArrayEntry:
            return Part::Renderer;
        default:
            return Part::None;
    }
}

// The properties with fixed names: a holder's word before the colon (objects: none), the property,
// what it reads and which channel.
struct Fixed {
    Holder holder;
    // The full text a user types after the colon, channel letter included, as in "Light.color.g";
    // it is compared exactly, case and all.
    std::string name;
    Value value;
    // 0 for a value that is a single number.
    int channel;
};

// Built once, on the first call, and shared by reference afterwards. Windows and renderer values
// are absent because their names carry a number or a free shader name; ParseObjectProperty takes
// those apart itself.
const std::vector<Fixed>& FixedProperties() {
    static const std::vector<Fixed> all = [] {
        std::vector<Fixed> out;
        auto add = [&out](Holder h, std::string name, Value v) { out.push_back({h, std::move(name), v, 0}); };
        // Adds one entry per letter, with the letter's position as the channel: "rgba" makes
        // Light.color.r channel 0 and Light.color.a channel 3. The order of the letters therefore
        // has to agree with what the Channel functions return for each number.
        auto channels = [&out](Holder h, const std::string& name, Value v, const char* letters) {
            for (int i = 0; letters[i]; ++i) out.push_back({h, name + "." + letters[i], v, i});
        };
        add(Holder::Object, "Light.intensity", Value::LightIntensity);
        add(Holder::Object, "Light.range", Value::LightRange);
        add(Holder::Object, "Light.spotAngle", Value::LightSpotAngle);
        channels(Holder::Object, "Light.color", Value::LightColor, "rgba");
        add(Holder::Object, "ReflectionProbe.intensity", Value::ProbeIntensity);
        add(Holder::Object, "ReflectionProbe.importance", Value::ProbeImportance);
        add(Holder::Object, "ReflectionProbe.blendDistance", Value::ProbeBlendDistance);
        channels(Holder::Object, "Transform.position", Value::Position, "xyz");
        channels(Holder::Object, "Transform.localPosition", Value::LocalPosition, "xyz");
        channels(Holder::Object, "Transform.rotation", Value::Rotation, "xyzw");
        channels(Holder::Object, "Transform.localRotation", Value::LocalRotation, "xyzw");
        channels(Holder::Object, "Transform.eulerAngles", Value::EulerAngles, "xyz");
        channels(Holder::Object, "Transform.localEulerAngles", Value::LocalEulerAngles, "xyz");
        channels(Holder::Object, "Transform.localScale", Value::LocalScale, "xyz");
        channels(Holder::Object, "Transform.lossyScale", Value::LossyScale, "xyz");
        add(Holder::Object, "ParticleSystem.particleCount", Value::ParticleCount);
        add(Holder::Object, "ParticleSystem.isEmitting", Value::ParticleEmitting);
        add(Holder::Object, "ScriptValueReceiver.Value", Value::ScriptValue);
        add(Holder::Object, "TimelinePlayer.time", Value::TimelineTime);
        add(Holder::Headset, "eyeTextureScale", Value::EyeTextureScale);
        add(Holder::Headset, "foveationLevel", Value::FoveationLevel);
        add(Holder::Quality, "pixelLightCount", Value::PixelLightCount);
        return out;
    }();
    return all;
}

// The paths that name no object.
constexpr const char* HEADSET_PATH = "XR";
constexpr const char* QUALITY_PATH = "Quality";
constexpr const char* GLOBALS_PATH = "Shader";

const char* WINDOWS_WORD = "Windows";

// Accepts the text only if the whole of it is a decimal int: "12" gives 12, while "", "12a", "+3"
// and a number too big for an int fail. A minus sign does parse, so callers check the range
// themselves. On failure out may already have been written, as with "12a".
bool ParseIndex(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

// Both spellings share the same numbers, so for a shader value "_Tint.g" and "_Tint.y" read the
// same channel, 1. Anything but exactly one known lower-case letter gives -1.
int ChannelOf(std::string_view letter) {
    if (letter.size() != 1) return -1;
    switch (letter[0]) {
        case 'x':
        case 'r':
            return 0;
        case 'y':
        case 'g':
            return 1;
        case 'z':
        case 'b':
            return 2;
        case 'w':
        case 'a':
            return 3;
        default:
            return -1;
    }
}

// Compares against ASCII ranges by hand, so the result does not depend on the locale and a char
// with a negative value is simply refused.
bool IsShaderName(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Keeps the order of the table, which is also the order in which messages list the names.
std::vector<std::string> NamesOf(Holder holder) {
    std::vector<std::string> names;
    for (const Fixed& f : FixedProperties())
        if (f.holder == holder) names.push_back(f.name);
    return names;
}

// The result starts with its own "; " so that it can be appended to any message, and is empty when
// nothing is close. FindObject relies on that emptiness to decide whether to try another kind of
// hint.
std::string MeantSuffix(std::string_view text, const std::vector<std::string>& candidates) {
    if (auto meant = ClosestMatch(text, candidates)) return fmt::format("; did you mean {}?", *meant);
    return "";
}

// A shader value's name with an optional ".c" (a channel of a colour or a vector) or "[N]" (an
// entry of a float array): the renderer's values and the global ones. Error: what is wrong.
std::optional<std::string> ParseShaderProperty(const std::string& text, bool renderer, WatchTarget& target) {
    std::string_view rest = text;
    // The first dot or bracket ends the name. "_Weights[3]" splits into "_Weights" and "3]",
    // "_Tint.g" into "_Tint" and "g"; with neither character, substr takes the whole text as the
    // name.
    const size_t cut = rest.find_first_of(".[");
    const std::string_view name = rest.substr(0, cut);
    if (!IsShaderName(name))
        return fmt::format("'{}' is no shader value name (letters, digits and _, not starting with a digit)", name);
    // The id is settled here once, so the reads during the run need no lookup by name. Whether a
    // shader really has such a value is not checked: a watch on one that is not set just yields no
    // samples.
    target.shaderId = Engine::Shader::PropertyToID(name);
    if (cut == std::string_view::npos) {
        target.value = renderer ? Value::RendererFloat : Value::GlobalFloat;
        return std::nullopt;
    }
    const std::string_view suffix = rest.substr(cut + 1);
    if (rest[cut] == '.') {
        target.channel = ChannelOf(suffix);
        if (target.channel < 0)
            return fmt::format("'{}' is no channel of {}: a colour's are r, g, b, a and a vector's x, y, z, w", suffix,
                               name);
        target.value = renderer ? Value::RendererChannel : Value::GlobalChannel;
        return std::nullopt;
    }
    if (!renderer) return fmt::format("global shader arrays cannot be watched ({})", text);
    // The opening bracket was cut off with the name, so only the closing one is tested and dropped
    // before the number is parsed. The upper bound is unknown here, as the array's length is only
    // seen when Read fetches it.
    if (suffix.empty() || suffix.back() != ']' || !ParseIndex(suffix.substr(0, suffix.size() - 1), target.index) ||
        target.index < 0)
        return fmt::format("'{}' expects an entry number (0 or more) between [ and ]", text);
    target.value = Value::RendererArrayEntry;
    return std::nullopt;
}

// The property of an object: its value and the component that gives it; an error otherwise.
std::optional<std::string> ParseObjectProperty(const std::string& text, WatchTarget& target) {
    // Exact fixed names come first, so they can never be taken for a shader value of the renderer,
    // whose "NAME.c" form looks much the same.
    for (const Fixed& f : FixedProperties())
        if (f.holder == Holder::Object && f.name == text) {
            target.value = f.value;
            target.channel = f.channel;
            return std::nullopt;
        }
    const size_t cut = text.find_first_of(".[");
    const std::string word = text.substr(0, cut);
    if (word == WINDOWS_WORD) {
        const std::string_view rest = std::string_view(text).substr(word.size());
        // The shortest valid form has three characters, as in "[5]". Testing the size first also
        // keeps front and back from being called on an empty view when the text is just "Windows".
        if (rest.size() < 3 || rest.front() != '[' || rest.back() != ']' ||
            !ParseIndex(rest.substr(1, rest.size() - 2), target.index))
            return fmt::format("'{}' expects a window number between [ and ], as in Windows[12]", text);
        if (target.index < 0 || target.index >= Tracks::WindowsManager::WINDOW_COUNT)
            return fmt::format("window {} is outside 0-{}", target.index, Tracks::WindowsManager::WINDOW_COUNT - 1);
        target.value = Value::Window;
        return std::nullopt;
    }
    // From here on the text is no fixed property. The order matters: a known component's name as
    // the first word gets an error about that component, then a near miss of any fixed name gets a
    // hint, and only what is left is tried as a shader name.
    const std::vector<std::string> names = NamesOf(Holder::Object);
    for (Part part : {Part::Light, Part::Probe, Part::Transform, Part::Particles, Part::ScriptValue, Part::Timeline})
        if (word == PartName(part)) {
            std::vector<std::string> own;
            // Only this component's own properties are offered, so a slip after "Light." is not
            // answered with a property of the probe or the transform.
            for (const std::string& n : names)
                if (n.rfind(word + ".", 0) == 0) own.push_back(n);
            return fmt::format("{} has no watchable property '{}'{}", word, text.substr(word.size() + 1),
                               MeantSuffix(text, own));
        }
    // Anything else is a value of the object's renderer, unless it looks like a mistyped name.
    if (auto meant = ClosestMatch(text, names))
        return fmt::format("'{}' is no watchable property; did you mean {}?", text, *meant);
    // Passing true allows the "[N]" form, which is refused for global values.
    return ParseShaderProperty(text, true, target);
}

// Whether the built object has the component the value needs, else a message.
std::optional<std::string> CheckComponent(Engine::GameObject* go, const WatchTarget& target) {
    // Must look for the same component types as WatchRecord::Find; a component checked here but
    // not searched for there would pass the check and then never be sampled.
    const Part part = PartOf(target.value);
    bool has = false;
    switch (part) {
        case Part::Light:
            has = go->GetComponent<Engine::Light>() != nullptr;
            break;
        case Part::Probe:
            has = go->GetComponent<Engine::ReflectionProbe>() != nullptr;
            break;
        case Part::Transform:
            // A GameObject is taken to have a transform without asking, just as Find uses
            // GetTransform directly.
            has = true;
            break;
        case Part::Particles:
            has = go->GetComponent<Engine::ParticleSystem>() != nullptr;
            break;
        case Part::Windows:
            has = go->GetComponent<Tracks::WindowsManager>() != nullptr;
            break;
        case Part::ScriptValue:
            has = go->GetComponent<Tracks::ScriptValueReceiver>() != nullptr;
            break;
        case Part::Timeline:
            has = go->GetComponent<Engine::TimelinePlayer>() != nullptr;
            break;
        case Part::Renderer:
            has = go->GetComponent<Engine::Renderer>() != nullptr;
            break;
        case Part::None:
            has = true;
            break;
    }
    if (has) return std::nullopt;
    std::vector<std::string> kinds;
    for (const auto& c : go->Components()) {
        const Engine::Component& component = *c;
        const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().FindFor(&component);
        // A component type the registry does not know still gets a readable name, made from its
        // C++ type, so the list in the message stays complete.
        kinds.push_back(info ? info->name : Engine::TypeDisplayName(typeid(component)));
    }
    // A renderer is described by its purpose because the user typed only a shader value's name,
    // perhaps without realising that it needs a renderer.
    const char* what = part == Part::Renderer ? "renderer to read a shader value of" : PartName(part);
    return fmt::format("{} has no {} (its components: {})", target.objectPath, what, fmt::join(kinds, ", "));
}

// One scene file of the episode. The data can be null; the scene then still counts by name, but no
// object is found in it, and each use has to test for that.
struct SceneFileData {
    std::string name;
    std::shared_ptr<const Engine::SceneData> data;
};

// The scene and the path of the object a watch path names (see docs/watch.md); an error otherwise.
std::optional<std::string> FindObject(const std::vector<SceneFileData>& scenes, const std::string& path,
                                      WatchTarget& target) {
    const size_t slash = path.find('/');
    // The part before the first slash, or the whole path if it has none. It is tried as a scene's
    // name first and as a root object's second.
    const std::string first = path.substr(0, slash);
    auto has = [](const SceneFileData& s, const std::string& p) { return s.data && s.data->byPath.contains(p); };
    auto pathsOf = [](const SceneFileData& s) {
        std::vector<std::string> paths;
        if (s.data)
            for (const auto& o : s.data->objects) paths.push_back(o.path);
        return paths;
    };
    // A scene's name wins over a root object of the same name elsewhere: once a scene matches,
    // each branch returns, with a result or an error. For "Story_090_Crime/Lamp" the full path is
    // looked up first, then just "Lamp" among the scene's objects, so both kinds of scene layout
    // work.
    for (const SceneFileData& s : scenes) {
        if (s.name != first) continue;
        target.scene = s.name;
        // The scene's root named like the scene (as every story scene has), else a path from its roots.
        if (has(s, path)) target.objectPath = path;
        else if (slash != std::string::npos && has(s, path.substr(slash + 1)))
            target.objectPath = path.substr(slash + 1);
        else if (slash == std::string::npos)
            return fmt::format("'{}' is a scene; name an object in it, as {}/OBJECT", path, path);
        else {
            // The hint compares with both spellings of each path, bare and with the scene's name
            // in front, since the user may have typed either.
            std::vector<std::string> paths = pathsOf(s);
            for (const auto& o : s.data ? s.data->objects : std::vector<Engine::ObjectData>{})
                paths.push_back(s.name + "/" + o.path);
            return fmt::format("scene {} has no object {}{}", s.name, path.substr(slash + 1), MeantSuffix(path, paths));
        }
        return std::nullopt;
    }
    // A path from a root object: its scene is the one scene file with that root.
    std::vector<const SceneFileData*> holding;
    // A hit in byPath gives an index into objects, and a parent of -1 marks a root.
    for (const SceneFileData& s : scenes)
        if (has(s, first) && s.data->objects[static_cast<size_t>(s.data->byPath.at(first))].parent == -1)
            holding.push_back(&s);
    // Refused rather than settled by taking the first scene, because the watch would then silently
    // follow an object the user may not have meant.
    if (holding.size() > 1) {
        std::vector<std::string> names;
        for (const SceneFileData* s : holding) names.push_back(s->name);
        return fmt::format(
            "the root object {} is in several scenes ({}); start the path with the scene's name, as {}/{}", first,
            fmt::join(names, ", "), names.front(), path);
    }
    if (holding.size() == 1) {
        if (!has(*holding.front(), path)) {
            return fmt::format("scene {} has no object {}{}", holding.front()->name, path,
                               MeantSuffix(path, pathsOf(*holding.front())));
        }
        target.scene = holding.front()->name;
        target.objectPath = path;
        return std::nullopt;
    }
    // Nothing matched the first part of the path, so the hint may come from anywhere: scene names,
    // every object's path and the three special words.
    std::vector<std::string> candidates;
    for (const SceneFileData& s : scenes) {
        candidates.push_back(s.name);
        for (const std::string& p : pathsOf(s)) candidates.push_back(p);
    }
    for (const char* word : {HEADSET_PATH, QUALITY_PATH, GLOBALS_PATH}) candidates.emplace_back(word);
    std::string meant = MeantSuffix(path, candidates);
    // ClosestMatch compares whole paths, so a bare object name can miss the long path it belongs
    // to. This second try compares only the last part of each path, ignoring case.
    if (meant.empty()) {
        // "Lamp" for Story_090_Crime/Lamp: the objects of that name.
        const std::string name = path.substr(path.rfind('/') + 1);
        std::vector<std::string> named;
        for (const SceneFileData& s : scenes)
            for (const std::string& p : pathsOf(s))
                if (Engine::EqualsIgnoringCase(p.substr(p.rfind('/') + 1), name)) named.push_back(p);
        // Several objects of that name: offer them all (a few), in scene order.
        if (!named.empty() && named.size() <= 4) meant = fmt::format("; did you mean {}?", fmt::join(named, " or "));
    }
    if (!meant.empty()) return fmt::format("no scene or object {} in the episode{}", path, meant);
    return fmt::format(
        "no scene or object {} in the episode (a path starts with a scene's name or a root object's, "
        "or is XR, Quality or Shader)",
        path);
}

// The counterpart in a built scene of the path lookup in FindObject: the first part is compared
// with the root objects' names and the rest is left to Transform::Find. Roots may share a name, so
// when one lacks the child the loop goes on to the next. A null scene gives null, which spares
// callers a test.
Engine::GameObject* FindInScene(const Engine::Scene* scene, std::string_view path) {
    if (!scene) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (Engine::GameObject* r : scene->GetRootGameObjects()) {
        if (r->GetName() != root) continue;
        if (slash == std::string_view::npos) return r;
        if (Engine::Transform* t = r->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
    }
    return nullptr;
}

}  // namespace

// Splits at the last colon, so a path may contain colons but a property may not: "A:B:time" has
// the path "A:B". A colon at position 0 means the path is missing, one at the very end means the
// property is.
std::optional<std::string> CheckWatchSyntax(const std::string& argument) {
    const size_t colon = argument.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == argument.size())
        return fmt::format(
            "--watch {}: expects PATH:PROPERTY, as in Story_090_Crime/Lamp:Light.intensity or "
            "XR:eyeTextureScale",
            argument.empty() ? "''" : argument);
    return std::nullopt;
}

// Written by hand, apart from FixedProperties and the parser, so a new property or a changed
// window count has to be entered here too. Adjacent literals without a comma join into one entry,
// which is why some entries contain a line break.
std::vector<std::string> WatchablePropertyLines() {
    return {
        "an object's Light: Light.intensity, Light.range, Light.spotAngle, Light.color.r/g/b/a",
        "its ReflectionProbe: ReflectionProbe.intensity, ReflectionProbe.importance,\n"
        "ReflectionProbe.blendDistance",
        "its Transform: Transform.position, .localPosition, .eulerAngles, .localEulerAngles,\n"
        ".localScale, .lossyScale (each .x/y/z), Transform.rotation, .localRotation (.x/y/z/w)",
        "its ParticleSystem: ParticleSystem.particleCount, ParticleSystem.isEmitting (0 or 1)",
        "its ScriptValueReceiver: ScriptValueReceiver.Value",
        "its TimelinePlayer: TimelinePlayer.time (its playhead, seconds)",
        "its WindowsManager: Windows[N], window N (0-255) of its table",
        "its renderer: NAME (a float), NAME.r/g/b/a or NAME.x/y/z/w (a channel of a colour or\n"
        "a vector), NAME[N] (an entry of a float array): the shader value it draws with",
        "XR (the headset): eyeTextureScale, foveationLevel (0 Off to 4 HighTop)",
        "Quality: pixelLightCount",
        "Shader (global values): NAME, NAME.r/g/b/a or NAME.x/y/z/w",
    };
}

std::optional<std::string> ResolveWatches(const std::filesystem::path& episode,
                                          const std::vector<std::string>& arguments,
                                          std::vector<WatchTarget>& targets) {
    // Cleared before the early return, so no watches means no targets, whatever the caller passed
    // in.
    targets.clear();
    if (arguments.empty()) return std::nullopt;
    Engine::ContentRoot root(episode);
    std::vector<SceneFileData> scenes;
    for (const std::string& file : root.List("scenes", ".scene.json")) {
        const std::string key = Engine::ContentRoot::KeyOf(file);
        scenes.push_back({Engine::ContentRoot::NameOf(key), Engine::SceneLoader::Parse(root, key)});
    }
    // Pass one: paths and property names.
    for (const std::string& argument : arguments) {
        if (auto error = CheckWatchSyntax(argument)) return error;
        // CheckWatchSyntax has just passed, so the colon exists and neither side of it is empty.
        // Both places must split at the last colon.
        const size_t colon = argument.rfind(':');
        const std::string path = argument.substr(0, colon), property = argument.substr(colon + 1);
        WatchTarget target;
        target.argument = argument;
        auto fail = [&argument](const std::string& what) { return fmt::format("--watch {}: {}", argument, what); };
        // These words are compared with the whole path and come before any scene lookup, so they
        // hide a scene or root object of the same name; a longer path such as "XR/Child" still
        // goes to FindObject.
        if (path == HEADSET_PATH || path == QUALITY_PATH) {
            target.holder = path == HEADSET_PATH ? Holder::Headset : Holder::Quality;
            const std::vector<std::string> names = NamesOf(target.holder);
            auto it = std::find(names.begin(), names.end(), property);
            if (it == names.end())
                return fail(fmt::format("{} has no property '{}'{} ({} has {})", path, property,
                                        MeantSuffix(property, names), path, fmt::join(names, ", ")));
            for (const Fixed& f : FixedProperties())
                if (f.holder == target.holder && f.name == property) target.value = f.value;
        } else if (path == GLOBALS_PATH) {
            target.holder = Holder::ShaderGlobals;
            if (auto error = ParseShaderProperty(property, false, target)) return fail(*error);
        } else {
            if (auto error = FindObject(scenes, path, target)) return fail(*error);
            if (auto error = ParseObjectProperty(property, target)) return fail(*error);
        }
        targets.push_back(std::move(target));
    }
    // Pass two: each scene named is built (never woken) to ask its objects' components.
    std::map<std::string, std::vector<size_t>> byScene;
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].holder == Holder::Object) byScene[targets[i].scene].push_back(i);
    // Headset, quality and global watches have no component to check, so a run with only those
    // needs no scratch world.
    if (byScene.empty()) return std::nullopt;
    std::optional<std::string> error;
    Engine::World world;
    Engine::AssetDatabase db(root);
    db.SetLogDiagnostics(false);
    // Opened before the first Build and closed after the last unload, so the scenes come and go
    // while awakening is held back. The loop below leaves by break, never by return, so that the
    // unload, EndDeferredAwake and Clear still run after an error.
    world.BeginDeferredAwake();
    for (const auto& [name, indices] : byScene) {
        const SceneFileData* file = nullptr;
        for (const SceneFileData& s : scenes)
            if (s.name == name) file = &s;
        Engine::ContentDiagnostics ignored;  // the content check has reported them
        // With no scene data the scene stays null, FindInScene then finds nothing, and the watch
        // gets the "could not be built" message.
        Engine::Scene* scene =
            file && file->data ? Engine::SceneLoader::Build(world, *file->data, &db, &ignored) : nullptr;
        for (size_t i : indices) {
            if (error) break;
            WatchTarget& target = targets[i];
            Engine::GameObject* go = FindInScene(scene, target.objectPath);
            if (!go)
                error = fmt::format("--watch {}: {} could not be built from scene {}", target.argument,
                                    target.objectPath, name);
            else if (auto missing = CheckComponent(go, target))
                error = fmt::format("--watch {}: {}", target.argument, *missing);
        }
        // Unloaded before the next scene is built, so the scratch world holds one checked scene at
        // a time.
        if (scene) world.UnloadSceneNow(scene);
        if (error) break;
    }
    world.EndDeferredAwake();
    db.Clear();
    // The targets were complete after pass one, so a failure in pass two has to take them back.
    if (error) targets.clear();
    return error;
}

// ---------------------------------------------------------------- the record

// What a watch holds of the run's world while its object exists.
struct WatchRecord::Live {
    // Does not keep the component alive. Once it is destroyed the reference tests false, and
    // Sample searches again.
    Engine::Ref<Engine::Component> component;  // the one the value is read from
    // True exactly while the last span of the watch is open. Sample and Detach rely on it when
    // they call back() on the spans, which are then not empty.
    bool present = false;
};

// live_ runs parallel to watches_: the same index means the same watch in both, and neither
// changes size after construction.
WatchRecord::WatchRecord(std::vector<WatchTarget> targets) : live_(targets.size()) {
    watches_.reserve(targets.size());
    for (WatchTarget& t : targets) {
        Watch w;
        w.target = std::move(t);
        // A change per frame for a minute of story before the vector grows.
        w.samples.reserve(4096);
        watches_.push_back(std::move(w));
    }
}

// Defined here because Live is only declared in the header, and destroying a vector of it needs
// the complete type.
WatchRecord::~WatchRecord() = default;

// Looks in the target's own scene first and then in the keep-alive scene, under the same path, for
// an object that has been moved there. It returns true only after storing a component of the type
// PartOf names, and Read depends on that type for its casts. An object that lacks the component
// counts as not found and is looked for again the next frame.
bool WatchRecord::Find(const Engine::World& world, size_t i) {
    const WatchTarget& t = watches_[i].target;
    Engine::GameObject* go = FindInScene(world.FindScene(t.scene), t.objectPath);
    if (!go) go = FindInScene(world.ExistingKeepAliveScene(), t.objectPath);
    if (!go) return false;
    Engine::Component* c = nullptr;
    switch (PartOf(t.value)) {
        case Part::Light:
            c = go->GetComponent<Engine::Light>();
            break;
        case Part::Probe:
            c = go->GetComponent<Engine::ReflectionProbe>();
            break;
        case Part::Transform:
            c = go->GetTransform();
            break;
        case Part::Particles:
            c = go->GetComponent<Engine::ParticleSystem>();
            break;
        case Part::Windows:
            c = go->GetComponent<Tracks::WindowsManager>();
            break;
        case Part::ScriptValue:
            c = go->GetComponent<Tracks::ScriptValueReceiver>();
            break;
        case Part::Timeline:
            c = go->GetComponent<Engine::TimelinePlayer>();
            break;
        case Part::Renderer:
            c = go->GetComponent<Engine::Renderer>();
            break;
        case Part::None:
            break;
    }
    if (!c) return false;
    live_[i].component = c;
    return true;
}

namespace {
// For vector types with an index operator. The table gives the three-part values only channels 0
// to 2, so the index stays in range. Color and Quaternion take the plain overloads below, which
// the compiler prefers to the template.
template <class V>
double Channel(const V& v, int channel) {
    return v[channel];
}
double Channel(const Engine::Color& c, int channel) {
    return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
}
double Channel(const Engine::Quaternion& q, int channel) {
    return channel == 0 ? q.x : channel == 1 ? q.y : channel == 2 ? q.z : q.w;
}

}  // namespace

// For an object's value, the caller must have seen a live component this frame, because the casts
// are static and nothing is tested for null. The other holders leave c null and never touch it. An
// empty result means that the object exists but has no such value now, for instance a shader value
// nobody set.
std::optional<double> WatchRecord::Read(size_t i) const {
    const WatchTarget& t = watches_[i].target;
    Engine::Component* c = live_[i].component.Get();
    switch (t.value) {
        case Value::LightIntensity:
            return static_cast<Engine::Light*>(c)->intensity;
        case Value::LightRange:
            return static_cast<Engine::Light*>(c)->range;
        case Value::LightSpotAngle:
            return static_cast<Engine::Light*>(c)->spotAngle;
        case Value::LightColor:
            return Channel(static_cast<Engine::Light*>(c)->color, t.channel);
        case Value::ProbeIntensity:
            return static_cast<Engine::ReflectionProbe*>(c)->intensity;
        case Value::ProbeImportance:
            return static_cast<Engine::ReflectionProbe*>(c)->importance;
        case Value::ProbeBlendDistance:
            return static_cast<Engine::ReflectionProbe*>(c)->blendDistance;
        case Value::Position:
            return Channel(static_cast<Engine::Transform*>(c)->Position(), t.channel);
        case Value::LocalPosition:
            return Channel(static_cast<Engine::Transform*>(c)->LocalPosition(), t.channel);
        case Value::Rotation:
            return Channel(static_cast<Engine::Transform*>(c)->Rotation(), t.channel);
        case Value::LocalRotation:
            return Channel(static_cast<Engine::Transform*>(c)->LocalRotation(), t.channel);
        case Value::EulerAngles:
            return Channel(static_cast<Engine::Transform*>(c)->EulerAngles(), t.channel);
        case Value::LocalEulerAngles:
            return Channel(static_cast<Engine::Transform*>(c)->LocalEulerAngles(), t.channel);
        case Value::LocalScale:
            return Channel(static_cast<Engine::Transform*>(c)->LocalScale(), t.channel);
        case Value::LossyScale:
            return Channel(static_cast<Engine::Transform*>(c)->LossyScale(), t.channel);
        case Value::ParticleCount:
            return static_cast<Engine::ParticleSystem*>(c)->ParticleCount();
        case Value::ParticleEmitting:
            return static_cast<Engine::ParticleSystem*>(c)->IsEmitting() ? 1.0 : 0.0;
        case Value::Window:
            return static_cast<Tracks::WindowsManager*>(c)->GetWindowVisibility(t.index);
        case Value::ScriptValue:
            return static_cast<Tracks::ScriptValueReceiver*>(c)->Value;
        case Value::TimelineTime:
            return static_cast<Engine::TimelinePlayer*>(c)->GetTime();
        case Value::RendererFloat: {
            const auto v = static_cast<Engine::Renderer*>(c)->GetEffectiveFloat(t.shaderId);
            return v ? std::optional<double>(*v) : std::nullopt;
        }
        case Value::RendererChannel: {
            // Colours and vectors are kept alike: a colour's r, g, b, a are a vector's x, y, z, w.
            const auto v = static_cast<Engine::Renderer*>(c)->GetEffectiveVector(t.shaderId);
            return v ? std::optional<double>(Channel(*v, t.channel)) : std::nullopt;
        }
        case Value::RendererArrayEntry: {
            const auto v = static_cast<Engine::Renderer*>(c)->GetEffectiveFloatArray(t.shaderId);
            // The length is checked at each read, as the parser could only make sure that the
            // index is not negative.
            if (!v || static_cast<size_t>(t.index) >= v->size()) return std::nullopt;
            return (*v)[static_cast<size_t>(t.index)];
        }
        case Value::EyeTextureScale:
            return Engine::HeadsetRuntime::Current().GetEyeTextureResolutionScale();
        case Value::FoveationLevel:
            return static_cast<double>(Engine::HeadsetRuntime::Current().GetFixedFoveatedRenderingLevel());
        case Value::PixelLightCount:
            return Engine::QualitySettings::pixelLightCount;
        case Value::GlobalFloat: {
            const float* v = Engine::Shader::Globals().FindFloat(t.shaderId);
            return v ? std::optional<double>(*v) : std::nullopt;
        }
        case Value::GlobalChannel: {
            const Engine::Vector4* v = Engine::Shader::Globals().FindVector(t.shaderId);
            return v ? std::optional<double>(Channel(*v, t.channel)) : std::nullopt;
        }
    }
    return std::nullopt;
}

void WatchRecord::Sample(const Engine::World& world, double time, double storyTime) {
    for (size_t i = 0; i < watches_.size(); ++i) {
        Watch& w = watches_[i];
        Live& live = live_[i];
        const bool object = w.target.holder == Holder::Object;
        // Values without an object exist from the first sample on, so they have a single span that
        // stays open until Detach. For objects the weak reference is tested first, and the search
        // by path runs only while there is none.
        bool exists = !object || live.component;
        if (!exists) exists = Find(world, i);
        if (!exists) {
            // The object has just gone: the span ends at the first frame that misses it. Later
            // idle frames find present false and change nothing.
            if (live.present) {
                live.present = false;
                w.present.back().to = time;
            }
            continue;
        }
        const bool appeared = !live.present;
        if (appeared) {
            live.present = true;
            w.present.push_back({time, NONE});
        }
        const std::optional<double> value = Read(i);
        // Without a value the span stays open but no frame is counted, so frames can be smaller
        // than the time the object existed would suggest.
        if (!value) continue;
        const Point s{time, storyTime, *value};
        // Seeds the extremes with a real sample, so their starting zeros never count. The strict
        // comparisons below then keep the earliest moment of each extreme: the values 2, 2, 5, 5,
        // 1 give highest 5 at the third frame, lowest 1 at the fifth, three kept samples (2, 5, 1)
        // and 5 frames.
        if (w.frames == 0) w.first = w.lowest = w.highest = s;
        if (s.value < w.lowest.value) w.lowest = s;
        if (s.value > w.highest.value) w.highest = s;
        // The first sample of an appearance, then one where the value changed.
        if (appeared || w.samples.empty() || w.samples.back().value != s.value) w.samples.push_back(s);
        // Updated even when the value did not change, so last carries the time of the latest
        // reading, while the end of samples carries that of the latest change.
        w.last = s;
        ++w.frames;
    }
}

// Closes only the spans still open, then resets each Live, which drops the weak reference and
// clears present. A second call therefore changes nothing, and the recorded samples and spans
// remain readable through Watches.
void WatchRecord::Detach(double time) {
    for (size_t i = 0; i < watches_.size(); ++i) {
        if (live_[i].present) watches_[i].present.back().to = time;
        live_[i] = Live{};
    }
}

}  // namespace Velmora::App
