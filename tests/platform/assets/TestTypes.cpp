/*
 * Writes engine calls on the probe components into one shared list that the tests compare.
 * Lifecycle calls and authored methods go through ProbeLogged::Note, so their order across objects
 * is kept. The macros at the end register the types and methods by name for content to use.
 */
#include "tests/platform/assets/TestTypes.h"

#include <fmt/format.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/reflect/Registry.h"

namespace AssetsTest {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void ProbeLogged::Note(const std::string& what) const { Calls().push_back(GetGameObject()->GetName() + "." + what); }

void ProbeMover::Awake() {
    // Read before the base class logs the call, to record whether the reference was already set.
    seenAtAwake = target ? target->GetName() : "-";
    ProbeLogged::Awake();
}

void ProbeSpawner::Awake() {
    // Logged first, so the spawner's own Awake stands before anything its copies log.
    ProbeLogged::Awake();
    if (spawn) Engine::Instantiate(spawn.Get());
    if (!spawnTemplate.empty())
        if (Engine::AssetDatabase* db = Engine::AssetDatabase::Current())
            Engine::Instantiate(db->LoadTemplate(spawnTemplate));
}

void ProbeDrum::Hit(int times) {
    // Adds up over calls, while the log shows each call's own argument.
    hits += times;
    Note(fmt::format("Hit({0})", times));
}
void ProbeDrum::SetLabel(const std::string& text) {
    label = text;
    Note("SetLabel(" + text + ")");
}
void ProbeDrum::SetMood(ProbeMood mood) { Note(fmt::format("SetMood({0})", static_cast<int>(mood))); }
void ProbeDrum::Aim(Engine::Transform* at) {
    Note("Aim(" + (at ? at->GetGameObject()->GetName() : std::string("null")) + ")");
}
void ProbeDrum::Tap(float strength) { Note(fmt::format("Tap({0})", strength)); }
void ProbeBell::Ring() { Note("Ring"); }

VELMORA_ENUM(ProbeMood, (Calm, Angry, Sleepy));
VELMORA_COMPONENT(ProbeMover);
VELMORA_COMPONENT(ProbeDrum);
VELMORA_COMPONENT(ProbeBell);
VELMORA_COMPONENT(ProbeSpawner);
VELMORA_ASSET(ProbeConfig);
VELMORA_RECORD(ProbeSettings);
VELMORA_METHOD(ProbeDrum, Hit);
VELMORA_METHOD(ProbeDrum, SetLabel);
VELMORA_METHOD(ProbeDrum, SetMood);
VELMORA_METHOD(ProbeDrum, Aim);
VELMORA_METHOD(ProbeDrum, Tap);
VELMORA_METHOD(ProbeBell, Ring);

}  // namespace AssetsTest
