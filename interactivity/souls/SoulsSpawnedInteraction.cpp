/*
 * Moves the spawner's souls from the fake palms to the viewer's. Play enables the component, which
 * lets Start launch a routine that waits for a tracked hand and then calls EndSoulsBehaviour. That
 * call sorts the souls into two lists; the hands' kind-change events re-aim a list through
 * Retarget, and RemoveSoulFromList shortens it. LetGo ends the subscriptions to both hands and
 * souls.
 */
#include "interactivity/souls/SoulsSpawnedInteraction.h"

#include <algorithm>

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

namespace Velmora {

namespace {

bool IsTracked(const HandController* hand) { return hand && hand->IsTracked(); }

Engine::Transform* PalmOf(const HandController* hand) { return hand ? hand->Palm() : nullptr; }

// Erases the first entry that refers to the soul and reports whether there was one, so that
// RemoveSoulFromList turns to the right list only when the left had none.
bool Remove(std::vector<Engine::Ref<Soul>>& souls, const Soul* soul) {
    auto it = std::find_if(souls.begin(), souls.end(), [soul](const Engine::Ref<Soul>& s) { return s.Get() == soul; });
    if (it == souls.end()) return false;
    souls.erase(it);
    return true;
}

}  // namespace

void SoulsSpawnedInteraction::Awake() { SetEnabled(false); }

void SoulsSpawnedInteraction::Play() {
    SetEnabled(true);
    LetGoOfHands();  // a second Play follows the hands once, not twice
    leftHand_ = HandController::Left();
    rightHand_ = HandController::Right();
    if (HandController* left = leftHand_.Get())
        left->OnControllerTypeChange().Subscribe(this, &SoulsSpawnedInteraction::ChangeLeftSoulTarget);
    if (HandController* right = rightHand_.Get())
        right->OnControllerTypeChange().Subscribe(this, &SoulsSpawnedInteraction::ChangeRightSoulTarget);
}

void SoulsSpawnedInteraction::Start() { StartRoutine(WaitForTrackedHand()); }

// The hands are looked up anew each frame, so one that appears or is replaced during the wait is
// noticed; a null hand counts as untracked.
Engine::Routine SoulsSpawnedInteraction::WaitForTrackedHand() {
    while (!IsTracked(HandController::Left()) && !IsTracked(HandController::Right())) co_await Engine::NextFrame();
    EndSoulsBehaviour();
}

void SoulsSpawnedInteraction::EndSoulsBehaviour() {
    handedOver_ = true;
    leftHandSouls.clear();
    rightHandSouls.clear();
    const SoulSpawner* spawner = soulSpawner.Get();
    if (!spawner) return;
    // One tracked hand is enough to get here, so the other may not exist and its palm is then
    // null. Its souls are listed all the same, which lets Retarget aim them later.
    Engine::Transform* leftPalm = PalmOf(HandController::Left());
    Engine::Transform* rightPalm = PalmOf(HandController::Right());
    const std::vector<Engine::Ref<Soul>>& souls = spawner->SpawnedSouls;
    for (size_t i = 0; i < souls.size(); ++i) {
        Soul* soul = souls[i].Get();
        if (!soul) continue;  // already faded away
        soul->StartFadeOut();
        soul->OnSoulDestroy.Subscribe(this, &SoulsSpawnedInteraction::RemoveSoulFromList);
        // The index in SpawnedSouls decides, not a count of the living, so gaps do not shift the
        // sides: with soul 0 gone, soul 1 still goes right, the side SoulSpawner::Tick releases
        // second.
        if (i % 2 == 1) {
            rightHandSouls.emplace_back(soul);
            soul->SetTarget(rightPalm, Hand::Right, SoulPalm::ViewerHand);
        } else {
            leftHandSouls.emplace_back(soul);
            soul->SetTarget(leftPalm, Hand::Left, SoulPalm::ViewerHand);
        }
    }
    Engine::Journal::Note(
        *this, "Souls", "SentToHands",
        {{"left", static_cast<int32_t>(leftHandSouls.size())}, {"right", static_cast<int32_t>(rightHandSouls.size())}});
}

void SoulsSpawnedInteraction::ChangeLeftSoulTarget(ControllerType) { Retarget(leftHandSouls, Hand::Left); }

void SoulsSpawnedInteraction::ChangeRightSoulTarget(ControllerType) { Retarget(rightHandSouls, Hand::Right); }

void SoulsSpawnedInteraction::Retarget(std::vector<Engine::Ref<Soul>>& souls, Hand hand) {
    Engine::Transform* palm = PalmOf(HandController::GetHand(hand));
    // Counts living souls only, so a kind change with none left to send writes no journal entry.
    int retargeted = 0;
    for (const Engine::Ref<Soul>& entry : souls)
        if (Soul* soul = entry.Get()) {
            soul->SetTarget(palm, hand, SoulPalm::ViewerHand);
            ++retargeted;
        }
    if (retargeted > 0)
        Engine::Journal::Note(*this, "Souls", "Retargeted", {{"hand", ToString(hand)}, {"souls", retargeted}});
}

void SoulsSpawnedInteraction::RemoveSoulFromList(Soul* soul) {
    if (!Remove(leftHandSouls, soul)) Remove(rightHandSouls, soul);
}

void SoulsSpawnedInteraction::LetGo() {
    LetGoOfHands();
    // EndSoulsBehaviour lists the same souls it subscribes to, so walking both lists finds the
    // subscriptions to end.
    for (auto* list : {&leftHandSouls, &rightHandSouls})
        for (const Engine::Ref<Soul>& entry : *list)
            if (Soul* soul = entry.Get())
                soul->OnSoulDestroy.Unsubscribe(this, &SoulsSpawnedInteraction::RemoveSoulFromList);
}

void SoulsSpawnedInteraction::LetGoOfHands() {
    if (HandController* left = leftHand_.Get())
        left->OnControllerTypeChange().Unsubscribe(this, &SoulsSpawnedInteraction::ChangeLeftSoulTarget);
    if (HandController* right = rightHand_.Get())
        right->OnControllerTypeChange().Unsubscribe(this, &SoulsSpawnedInteraction::ChangeRightSoulTarget);
    leftHand_ = nullptr;
    rightHand_ = nullptr;
}

void SoulsSpawnedInteraction::ShutDown() {
    // Done before the destruction is requested, so that no hand or soul event reaches this object
    // in the meantime. OnDestroy calls LetGo again and then finds both hand references null.
    LetGo();
    GetGameObject()->GetWorld()->Destroy(GetGameObject());
}

void SoulsSpawnedInteraction::OnDestroy() { LetGo(); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SoulsSpawnedInteraction);
