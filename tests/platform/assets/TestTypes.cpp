#include "tests/platform/assets/TestTypes.h"

#include <fmt/format.h>

#include "platform/reflect/Registry.h"

namespace AssetsTest {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void Logged::Note(const std::string& what) const { Calls().push_back(GetGameObject()->GetName() + "." + what); }

void Mover::Awake() {
    seenAtAwake = target ? target->GetName() : "-";
    Logged::Awake();
}

void Drum::Hit(int times) {
    hits += times;
    Note(fmt::format("Hit({0})", times));
}
void Drum::SetLabel(const std::string& text) {
    label = text;
    Note("SetLabel(" + text + ")");
}
void Drum::SetMood(Mood mood) { Note(fmt::format("SetMood({0})", static_cast<int>(mood))); }
void Drum::Aim(Engine::Transform* at) { Note("Aim(" + (at ? at->GetGameObject()->GetName() : std::string("null")) + ")"); }
void Drum::Tap(float strength) { Note(fmt::format("Tap({0})", strength)); }
void Bell::Ring() { Note("Ring"); }

VELMORA_ENUM(Mood, (Calm, Angry, Sleepy));
VELMORA_COMPONENT(Mover);
VELMORA_COMPONENT(Drum);
VELMORA_COMPONENT(Bell);
VELMORA_ASSET(TestConfig);
VELMORA_RECORD(Settings);
VELMORA_METHOD(Drum, Hit);
VELMORA_METHOD(Drum, SetLabel);
VELMORA_METHOD(Drum, SetMood);
VELMORA_METHOD(Drum, Aim);
VELMORA_METHOD(Drum, Tap);
VELMORA_METHOD(Bell, Ring);

}  // namespace AssetsTest
