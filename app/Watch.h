// Watch: `velmora play --watch PATH:PROPERTY`, one value of the run sampled at the end of every frame
// while its object exists (docs/watch.md lists the paths and every property that can be watched).
//  - Before the run, ResolveWatches checks each watch against the episode's content: the scene
//    files say whether the path names an object, and the object's components, built in a world of
//    the check's own and never woken, say whether they can give the property. Anything wrong is one
//    message naming the argument, what is wrong and, where one is close, what was likely meant.
//  - While playing, a watch finds its object when the object's scene is in the world (or the
//    object has moved to the keep-alive scene), keeps a weak reference to the component for as long
//    as it lives, and reads the value through it; when the object goes the watch is idle until it
//    comes back. Shader ids and the component to read are settled once per appearance; a frame's
//    sample allocates nothing but the amortised growth of the record of changes.
//  - The record keeps a sample where the value changed (and the first of each appearance), with the
//    run's time and the story's, the spans the object existed, and the first, lowest, highest and
//    last value with the story times of the extremes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"

namespace Engine {
class Object;
class Scene;
class World;
}  // namespace Engine

namespace Velmora::App {

// What a watch reads, settled before the run.
struct WatchTarget {
    // Where the value lives.
    enum class Holder : uint8_t {
        Object,  // a component of an object of a scene
        Headset,
        Quality,
        ShaderGlobals,
    };
    // Which value it is.
    enum class Value : uint8_t {
        LightIntensity,
        LightRange,
        LightSpotAngle,
        LightColor,  // channel
        ProbeIntensity,
        ProbeImportance,
        ProbeBlendDistance,
        Position,  // channel: x, y, z (world)
        LocalPosition,
        Rotation,  // channel: x, y, z, w of the world rotation
        LocalRotation,
        EulerAngles,  // degrees, world
        LocalEulerAngles,
        LocalScale,
        LossyScale,
        ParticleCount,
        ParticleEmitting,
        Window,  // index
        ScriptValue,
        TimelineTime,
        RendererFloat,       // shaderId
        RendererChannel,     // shaderId, channel of a colour or a vector
        RendererArrayEntry,  // shaderId, index
        EyeTextureScale,
        FoveationLevel,
        PixelLightCount,
        GlobalFloat,    // shaderId
        GlobalChannel,  // shaderId, channel
    };

    std::string argument;  // as given: "Story_090_Crime/Lamp:Light.intensity"
    Holder holder = Holder::Object;
    Value value = Value::LightIntensity;
    std::string scene;       // the scene file the object is in ("Story_090_Crime")
    std::string objectPath;  // its path from its root object ("Story_090_Crime/Lamp")
    int channel = 0;         // 0..3: x/r, y/g, z/b, w/a
    int shaderId = -1;
    int index = 0;
};

// "PATH:PROPERTY" split at its last colon; an error message (naming the argument) when either side
// is missing.
std::optional<std::string> CheckWatchSyntax(const std::string& argument);

// Checks every watch against the episode's content; on success fills targets (one per argument,
// in order) and returns nothing, else the first watch's error.
std::optional<std::string> ResolveWatches(const std::filesystem::path& episode,
                                          const std::vector<std::string>& arguments, std::vector<WatchTarget>& targets);

// Every property name a watch can give, one "Component: names" line per holder (for the help and
// messages).
std::vector<std::string> WatchablePropertyLines();

class WatchRecord {
public:
    static constexpr double NONE = -1.0;

    struct Point {
        double time = 0.0;       // run time
        double storyTime = 0.0;  // master timeline time
        double value = 0.0;
    };
    struct Span {
        double from = 0.0, to = NONE;  // run times; an object still there at the end is there until then
    };
    struct Watch {
        WatchTarget target;
        std::vector<Point> samples;  // where the value changed, and the first of each appearance
        std::vector<Span> present;   // when its object existed
        int64_t frames = 0;          // frames sampled
        Point first, lowest, highest, last;

        bool Sampled() const { return frames > 0; }
        bool Existed() const { return !present.empty(); }
    };

    explicit WatchRecord(std::vector<WatchTarget> targets);
    ~WatchRecord();
    WatchRecord(const WatchRecord&) = delete;
    WatchRecord& operator=(const WatchRecord&) = delete;

    // At the end of a frame: reads every watch whose object exists.
    void Sample(const Engine::World& world, double time, double storyTime);
    // The run's world is going: every watch lets go of its object (its last span ends at time).
    void Detach(double time);

    const std::vector<Watch>& Watches() const { return watches_; }

private:
    struct Live;
    bool Find(const Engine::World& world, size_t i);
    std::optional<double> Read(size_t i) const;

    std::vector<Watch> watches_;
    std::vector<Live> live_;
};

}  // namespace Velmora::App
