// InteractiveAudioManager: the interactive sound of the strings scene (also placed in the sections
// scene, where it only feeds the head's nearness).
//  - On its first frame it subscribes, once, to the activation of the four strings (top left,
//    bottom left, top right, bottom right, with stringActivationThreshold) and to the trigger
//    reports of each explosion particle system.
//  - A string that is activated posts "SC_160_Line_Touch", a particle of an explosion that an
//    explosion's trigger reports (every particle of every list: inside, outside, enter, exit)
//    posts "Sc_160_explo", each on leftHand or rightHand, whichever is nearer to the string or the
//    particle (a tie goes to the right hand).
//  - Every frame, paused or not, the global real-time parameter "Planes_Head_Distance" is the
//    sections manager's head value × 100 (0..100).
// Every sound call that fails is logged with its result code (platform/sound/SoundEmitter.h) and
// the scene goes on. The journal notes "Audio" "InteractiveSoundReady" with how many strings and
// explosions it listens to; the posts themselves are noted by the emitters ("Sound" "EventPosted").
#pragma once

#include <vector>

#include "interactivity/IActivatableString.h"
#include "interactivity/sections/SectionsInteractivityManager.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class InteractiveAudioManager final : public Engine::Component {
public:
    static constexpr const char* HEAD_DISTANCE_PARAMETER = "Planes_Head_Distance";
    static constexpr const char* STRING_TOUCH_EVENT = "SC_160_Line_Touch";
    static constexpr const char* EXPLOSION_EVENT = "Sc_160_explo";

    // ---- authored
    float stringActivationThreshold = 0.5f;
    Engine::Ref<IActivatableString> topRightString;
    Engine::Ref<IActivatableString> topLeftString;
    Engine::Ref<IActivatableString> bottomRightString;
    Engine::Ref<IActivatableString> bottomLeftString;
    std::vector<Engine::Ref<Engine::ParticleSystem>> explosions;
    Engine::Ref<SectionsInteractivityManager> sectionsManager;
    Engine::Ref<Engine::GameObject> leftHand;
    Engine::Ref<Engine::GameObject> rightHand;

    // ---- offered to the sound side
    float TopLeftStringActivationPercentage() const { return LevelOf(topLeftString); }
    float BottomLeftStringActivationPercentage() const { return LevelOf(bottomLeftString); }
    float TopRightStringActivationPercentage() const { return LevelOf(topRightString); }
    float BottomRightStringActivationPercentage() const { return LevelOf(bottomRightString); }
    float LeftHandDistancePercentage() const;
    float RightHandDistancePercentage() const;
    float HeadDistancePercentage() const;

    void Start() override;
    void Update() override;

    // The two reactions, as the subscriptions call them.
    void OnStringTrigger(const Engine::Vector3& stringPosition);
    void ParticleTrigger(const Engine::Vector3& particlePosition);
    // The hand object a sound at `position` is posted on: the strictly nearer of the two, else the
    // right one; a missing hand counts as infinitely far (null when both are missing).
    Engine::GameObject* NearerHand(const Engine::Vector3& position) const;

    template <class V>
    void Visit(V& v) {
        v("stringActivationThreshold", stringActivationThreshold);
        v("topRightString", topRightString);
        v("topLeftString", topLeftString);
        v("bottomRightString", bottomRightString);
        v("bottomLeftString", bottomLeftString);
        v("explosions", explosions);
        v("sectionsManager", sectionsManager);
        v("leftHand", leftHand);
        v("rightHand", rightHand);
    }

private:
    static float LevelOf(const Engine::Ref<IActivatableString>& string) {
        const IActivatableString* s = string.Get();
        return s ? s->StringPercentage() : 0.0f;
    }
    void SubscribeToEvents();
    void OnExplosionParticle(const Engine::ParticleSystem* system, const Engine::Particle& particle);

    bool subscribed_ = false;
};

}  // namespace Velmora
