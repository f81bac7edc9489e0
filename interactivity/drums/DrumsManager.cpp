/*
 * Builds the drums once, in Awake, and then serves hit effects on demand. Initialize checks the
 * authored references, binds one copied hand drum to each tracker it finds, fills the effect pool
 * and ends by switching the copies off. A drum that is hit reaches the manager through the static
 * instance and borrows an effect with GetHitEffect. Drums and effects are held as references that
 * may have gone null, so the loops test each entry before using it.
 */
#include "interactivity/drums/DrumsManager.h"

#include <fmt/format.h>

#include "platform/assets/Instantiate.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

void DrumsManager::Awake() {
    instance = this;
    Initialize();
}

void DrumsManager::OnDisable() { StopInteractivty(); }

void DrumsManager::OnDestroy() {
    // A manager that woke later may have taken the slot; only the current holder clears it.
    if (instance == this) instance = nullptr;
}

void DrumsManager::Initialize() {
    HandDrum* drumPrototype = drumTemplate.Get();
    if (!drumPrototype)
        Engine::Log::Error(GetGameObject(), "DrumsManager on {0}: drumTemplate is not set; no drum can be hit",
                           GetGameObject()->GetName());
    if (!hitEffectTemplate)
        Engine::Log::Error(GetGameObject(), "DrumsManager on {0}: hitEffectTemplate is not set; hits show no effect",
                           GetGameObject()->GetName());
    // Counted once on the template, inactive children included, so that CheckDrum can compare each
    // tracker's colour count with it.
    const size_t effectRenderers =
        hitEffectTemplate ? hitEffectTemplate->GetComponentsInChildren<Engine::Renderer>(true).size() : 0;

    Engine::Transform* container = drumsContainer ? drumsContainer.Get() : GetTransform();
    // With a parent but no drum template nothing is built and no second message appears, since the
    // missing template has been logged above.
    if (Engine::Transform* parent = drumsParent.Get(); parent && drumPrototype) {
        int number = 0;
        for (DrumTracker* tracker : parent->GetComponentsInChildren<DrumTracker>()) {
            CheckDrum(*tracker, effectRenderers);
            HandDrum* drum = Engine::Instantiate(drumPrototype, container);
            if (!drum) continue;
            // The number rises only for a copy that was made, so the names run without gaps.
            drum->GetGameObject()->SetName(fmt::format("Hand Drum {0}", ++number));
            drum->SetDrum(tracker);
            drums.emplace_back(drum);
        }
    } else if (!drumsParent) {
        Engine::Log::Error(GetGameObject(), "DrumsManager on {0}: drumsParent is not set; there are no drums",
                           GetGameObject()->GetName());
    }

    // A missing template or an amount of zero or less leaves the pool empty.
    for (int i = 0; i < startingEffectAmount && hitEffectTemplate; ++i) MakeEffect();

    // A new copy has isEnabled true and would accept hits, hence this last pass after the binding.
    for (const auto& drum : drums)
        if (HandDrum* d = drum.Get()) d->Disable();
}

void DrumsManager::CheckDrum(const DrumTracker& tracker, size_t effectRenderers) const {
    const std::string& name = tracker.GetGameObject()->GetName();
    // The size test must stay in front of the index: with fewer than two clips, drumClips[1] would
    // read past the end.
    if (tracker.drumClips.size() < 2 || !tracker.drumClips[1])
        Engine::Log::Error(tracker.GetGameObject(),
                           "DrumTracker on {0}: a drum needs at least two drum clips, the second is the one it plays; "
                           "its hits are silent",
                           name);
    if (tracker.drumColors.size() < effectRenderers)
        Engine::Log::Error(tracker.GetGameObject(),
                           "DrumTracker on {0}: {1} drum colours for the {2} renderers of the hit effect; the others "
                           "keep their colour",
                           name, tracker.drumColors.size(), effectRenderers);
}

DrumHitEffect* DrumsManager::MakeEffect() {
    Engine::Transform* self = GetTransform();
    Engine::Transform* container = effectsContainer ? effectsContainer.Get() : self;
    DrumHitEffect* effect = Engine::Instantiate(hitEffectTemplate.Get(), self->Position(), self->Rotation(), container);
    if (!effect) return nullptr;
    effect->GetGameObject()->SetActive(false);
    // Every effect joins the pool when it is made, so one added during play is found again by
    // later searches.
    hitEffectsPool.emplace_back(effect);
    return effect;
}

DrumHitEffect* DrumsManager::GetHitEffect(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    DrumHitEffect* found = nullptr;
    // The first free entry wins. With 24 effects all in use the search finds nothing, and the 25th
    // entry is made below.
    for (const auto& entry : hitEffectsPool) {
        DrumHitEffect* effect = entry.Get();
        if (effect && !effect->InUse()) {
            found = effect;
            break;
        }
    }
    if (!found && hitEffectTemplate) found = MakeEffect();
    // Reused and new effects both get their pose here; MakeEffect has only placed a new one at the
    // manager.
    if (found) found->GetTransform()->SetPositionAndRotation(position, rotation);
    return found;
}

void DrumsManager::ReturnHitEffect(DrumHitEffect* effect) {
    // The effect has stayed in the pool all along, so giving it back is a reset and no insertion.
    if (effect) effect->ResetEffect();
}

void DrumsManager::StopInteractivty() {
    for (const auto& drum : drums)
        if (HandDrum* d = drum.Get()) d->Disable();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::DrumsManager);
