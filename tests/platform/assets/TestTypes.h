// Component, asset and record types the content tests load, with a shared record of the calls the
// engine makes on them (lifecycle and authored methods).
#pragma once

#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/Template.h"
#include "platform/reflect/AddressableKey.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace AssetsTest {

// Every lifecycle and method call, as "Object.Call".
std::vector<std::string>& Calls();

enum class ProbeMood { Calm = 0, Angry = 3, Sleepy = 7 };

class IProbeInteraction {
public:
    virtual ~IProbeInteraction() = default;
    virtual std::string Kind() const = 0;
};

class ProbeConfig;

class ProbeLogged : public Engine::Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Note(const std::string& what) const;
};

class ProbeMover : public ProbeLogged {
public:
    float speed = 1;
    Engine::Ref<Engine::GameObject> target;
    Engine::Ref<Engine::Transform> anchor;
    Engine::Ref<ProbeMover> buddy;
    std::vector<Engine::Ref<IProbeInteraction>> interactions;
    Engine::AddressableKey nextScene;
    Engine::Ref<ProbeConfig> config;
    Engine::Ref<ProbeMover> prefab;
    Engine::AuthoredEvent onArrive;

    std::string seenAtAwake;  // the target's name when Awake ran

    template <class V>
    void Visit(V& v) {
        v("speed", speed);
        v("target", target);
        v("anchor", anchor);
        v("buddy", buddy);
        v("interactions", interactions);
        v("nextScene", nextScene);
        v("config", config);
        v("prefab", prefab);
        v("onArrive", onArrive);
    }
    void Awake() override;
};

class ProbeDrum : public ProbeLogged, public IProbeInteraction {
public:
    int hits = 0;
    std::string label;
    template <class V>
    void Visit(V& v) {
        v("hits", hits);
        v("label", label);
    }
    std::string Kind() const override { return "drum"; }
    void Hit(int times);
    void SetLabel(const std::string& text);
    void SetMood(ProbeMood mood);
    void Aim(Engine::Transform* at);
    void Tap(float strength);
};

class ProbeBell : public ProbeLogged, public IProbeInteraction {
public:
    std::string Kind() const override { return "bell"; }
    void Ring();
};

// Copies, as it is created, the object it refers to and the template it names (as code that finds
// a template by name does).
class ProbeSpawner : public ProbeLogged {
public:
    Engine::Ref<Engine::GameObject> spawn;
    std::string spawnTemplate;
    template <class V>
    void Visit(V& v) {
        v("spawn", spawn);
        v("spawnTemplate", spawnTemplate);
    }
    void Awake() override;
};

class ProbeConfig : public Engine::Asset {
public:
    int level = 0;
    std::string title;
    Engine::Ref<ProbeConfig> next;
    Engine::Ref<Engine::Template> ball;
    int levelWhenLoaded = -1;
    int loadedCalls = 0;
    template <class V>
    void Visit(V& v) {
        v("level", level);
        v("title", title);
        v("next", next);
        v("ball", ball);
    }
    void OnLoaded() override {
        levelWhenLoaded = level;
        ++loadedCalls;
    }
};

struct ProbeSettings {
    bool startInMenu = true;
    float pixelDensity = 1;
    template <class V>
    void Visit(V& v) {
        v("startInMenu", startInMenu);
        v("pixelDensity", pixelDensity);
    }
};

}  // namespace AssetsTest
