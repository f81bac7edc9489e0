/*
 * Holds a list of raw IRepeatable pointers and calls Tick on the non-null ones at each Update. The
 * list and the object lifetimes are tied together by the IRepeatable destructor, which has the
 * manager blank the entries of a dying object. Instance creates the manager on demand, and Awake
 * and OnDestroy maintain the shared pointer to it.
 */
#include "core/RepeatableManager.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora {

// Uses InstanceIfAny so that destroying a repeatable never creates a manager.
IRepeatable::~IRepeatable() {
    if (RepeatableManager* manager = RepeatableManager::InstanceIfAny()) manager->Forget(this);
}

RepeatableManager* RepeatableManager::Instance() {
    if (!instance) {
        Engine::World& world = Engine::World::Current();
        Engine::GameObject* go = world.CreateGameObject("RepeatableManager");
        // Its creation makes it the instance (see Awake).
        go->AddComponent<RepeatableManager>();
        world.DontDestroyOnLoad(go);
    }
    return instance;
}

void RepeatableManager::Awake() {
    if (instance && instance != this) {
        Engine::Log::Error("Repeatable manager duplicated. Destroying new copy");
        GetGameObject()->GetWorld()->Destroy(GetGameObject());
        return;
    }
    instance = this;
}

void RepeatableManager::OnDestroy() {
    // The check keeps a destroyed duplicate from clearing the pointer to the live manager.
    if (instance == this) instance = nullptr;
}

void RepeatableManager::Register(IRepeatable* repeatable) {
    // Null is ignored silently here, whereas Unregister reports it as an error.
    if (!repeatable) return;
    if (IsRegistered(repeatable)) {
        Engine::Log::Error("Trying to register the same repeatable twice.");
        return;
    }
    repeatables.push_back(repeatable);
}

void RepeatableManager::Unregister(IRepeatable* repeatable) {
    auto it = repeatable ? std::find(repeatables.begin(), repeatables.end(), repeatable) : repeatables.end();
    if (it == repeatables.end()) {
        Engine::Log::Error("Trying to unregister an unregistered repeatable.");
        return;
    }
    // With entries A, B, C, if A unregisters in its own Tick at position 0, the list becomes B, C
    // and the walk goes on at position 1 with C.
    repeatables.erase(it);
}

bool RepeatableManager::IsRegistered(const IRepeatable* repeatable) const {
    return repeatable && std::find(repeatables.begin(), repeatables.end(), repeatable) != repeatables.end();
}

void RepeatableManager::Forget(const IRepeatable* repeatable) {
    // Entries are nulled and not erased, so positions stay valid if an object dies during the walk
    // in Update. Count still includes them.
    for (IRepeatable*& entry : repeatables)
        if (entry == repeatable) entry = nullptr;
}

void RepeatableManager::Update() {
    const float deltaTime = GetGameObject()->GetWorld()->GetClock().DeltaTime();
    // By position, not by iterator: the list may grow or shrink inside a Tick.
    for (size_t i = 0; i < repeatables.size(); ++i)
        if (IRepeatable* r = repeatables[i]) r->Tick(deltaTime);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::RepeatableManager);
