// The particle trigger fan-out: one listener per system, every receiver told once per pass in the
// order added, the proxy's one event per particle, and passes that list nothing reach nobody.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interactivity/OnParticleTriggerListener.h"
#include "interactivity/OnParticleTriggerProxy.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Registry.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::ParticleSystemOverlapAction;
using Engine::Vector3;

namespace {

// Writes "<name>:<inside>/<outside>/<enter>/<exit>" per call into the shared list.
class RecordingReceiver final : public Engine::Component, public OnParticleTriggerListener::IReceiver {
public:
    std::vector<std::string>* calls = nullptr;
    void ReceiveOnParticleTrigger(std::vector<Engine::Particle>& in, std::vector<Engine::Particle>& out,
                                  std::vector<Engine::Particle>& enter, std::vector<Engine::Particle>& exit) override {
        calls->push_back(GetGameObject()->GetName() + ":" + std::to_string(in.size()) + "/" +
                         std::to_string(out.size()) + "/" + std::to_string(enter.size()) + "/" +
                         std::to_string(exit.size()));
    }
    template <class V>
    void Visit(V&) {}
};

struct FanOutTest : ::testing::Test {
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, 1.0 / 64.0, {}}};
    Engine::World& world = session.World();
    Engine::ParticleSystem* system = nullptr;
    Engine::BoxCollider* volume = nullptr;
    std::vector<std::string> calls;

    FanOutTest() {
        world.CreateScene("Story_160_Orchestra");
        volume = world.CreateGameObject("Volume")->AddComponent<Engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {1.0f, 1.0f, 1.0f};
        Engine::GameObject* emitter = world.CreateGameObject("Strings");
        emitter->GetTransform()->SetPosition({5.0f, 0.0f, 0.0f});  // out of the volume
        system = emitter->AddComponent<Engine::ParticleSystem>();
        system->main.playOnAwake = false;
        system->main.startSpeed = 0.0f;
        system->main.startSize = 0.0f;
        system->main.simulationSpace = Engine::ParticleSystemSimulationSpace::World;
        system->emission.rateOverTime = 0.0f;
        system->shape.enabled = false;
        system->trigger.enabled = true;
        system->trigger.colliders = {volume};
        system->trigger.inside = ParticleSystemOverlapAction::Callback;
        system->trigger.enter = ParticleSystemOverlapAction::Callback;
    }
    RecordingReceiver* Receiver(const char* name) {
        auto* r = world.CreateGameObject(name)->AddComponent<RecordingReceiver>();
        r->calls = &calls;
        return r;
    }
    // n particles put inside the volume, then one fixed step.
    void ParticlesInside(int n) {
        system->Play();
        system->Emit(n);
        for (Engine::Particle& p : system->LiveParticles()) p.position = Vector3::Zero();
        for (int i = 0; i < 2; ++i) world.Step();
    }
};

}  // namespace

VELMORA_COMPONENT(RecordingReceiver);

TEST_F(FanOutTest, EveryReceiverHearsEachPassOnceInTheOrderAdded) {
    RecordingReceiver* first = Receiver("First");
    auto* proxy = world.CreateGameObject("Proxy")->AddComponent<OnParticleTriggerProxy>();
    RecordingReceiver* last = Receiver("Last");
    OnParticleTriggerListener* listener = OnParticleTriggerListener::AddReceiver(system, first);
    ASSERT_NE(listener, nullptr);
    proxy->AddParticleTrigger(system);
    EXPECT_EQ(OnParticleTriggerListener::AddReceiver(system, last), listener) << "one listener per system";
    EXPECT_EQ(system->GetGameObject()->GetComponents<OnParticleTriggerListener>().size(), 1u);
    EXPECT_TRUE(listener->checkInside && listener->checkEnter);
    EXPECT_FALSE(listener->checkOutside || listener->checkExit);

    std::vector<std::string> particles;
    proxy->OnParticleTrigger.Subscribe(
        [&](const Engine::Particle& p) { particles.push_back(std::to_string(p.randomSeed)); });
    ParticlesInside(3);
    // The first pass: three inside and three entering; the proxy raises inside first, then enter.
    ASSERT_EQ(calls, (std::vector<std::string>{"First:3/0/3/0", "Last:3/0/3/0"}));
    ASSERT_EQ(particles.size(), 6u);
    const auto live = system->LiveParticles();
    EXPECT_EQ(particles[0], std::to_string(live[0].randomSeed));
    EXPECT_EQ(particles[3], std::to_string(live[0].randomSeed));

    // Later passes list them inside only; a destroyed receiver is skipped.
    world.Destroy(first->GetGameObject());
    world.Step();  // gone at the end of the frame
    calls.clear();
    for (int i = 0; i < 4; ++i) world.Step();
    ASSERT_FALSE(calls.empty());
    for (const std::string& c : calls) EXPECT_EQ(c, "Last:3/0/0/0");
}

TEST_F(FanOutTest, APassThatListsNothingTheListenerChecksReachesNobody) {
    OnParticleTriggerListener* listener = OnParticleTriggerListener::AddReceiver(system, Receiver("Only"));
    // Set up for enter only; the system is changed to report inside particles after that.
    listener->checkInside = false;
    ParticlesInside(2);
    calls.clear();
    for (int i = 0; i < 4; ++i) world.Step();
    EXPECT_TRUE(calls.empty()) << "only the inside list had particles, and the listener does not read it";

    EXPECT_EQ(OnParticleTriggerListener::AddReceiver(nullptr, Receiver("Nobody")), nullptr);
}
