// The orchestra: groups of musicians that a resting ray turns on while the scene lets the viewer
// conduct, each taking the next music layer in step with the music already playing.
//
// OrchestraGroupsManager (one per orchestra scene): when enabled it sets every group up with its
// colours and fade time and shows the left hand (fading in, without particles). Every frame it
// keeps the shared music position (looping over the first layer's length) and follows
// `isInteracting`, which the scene's authored reactions write (SetInteracting): becoming true makes
// every group switchable; becoming false darkens every group (DisableInteraction).
// GetCurrentAudio hands out the layers in order ("Tried to get an audio with invalid index {0}"
// past the end); ReduceAudioIndex gives the last one back.
//
// OrchestraGroupController (a SingleRaycastTarget): a ray resting on it turns it on — its audio
// source takes the next layer at the shared position and starts playing at volume 0, and the group
// fades from its off to its on colour as the volume rises over fadeDuration. Once the fade is
// complete its musicians play, its colliders go off and it is on for good (noted in the journal as
// "Orchestra" "GroupOn" with the group and its layer). A ray leaving before then reverses the fade
// from where it stands and hands the layer back. Colours go through the renderers' shared
// override blocks ("_Color"), so no material is copied.
#pragma once

#include <string>
#include <vector>

#include "interactivity/orchestra/Raycast.h"
#include "platform/anim/Animator.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sound/AudioClip.h"
#include "platform/sound/AudioSource.h"

namespace Velmora {

class OrchestraMusician final : public Engine::Component {
public:
    static constexpr const char* PLAY = "Play";
    static constexpr int playAnimationId = Engine::Animator::StringToHash(PLAY);

    Engine::Ref<Engine::Animator> animatorController;

    void Awake() override;
    // Fires the animator's "Play" trigger.
    void TurnOn();

    template <class V>
    void Visit(V& v) {
        v("animatorController", animatorController);
    }
};

class OrchestraGroupController final : public SingleRaycastTarget {
public:
    static constexpr const char* COLOR = "_Color";

    // ---- given by the manager
    Engine::Color offColor = Engine::Color::Black();
    Engine::Color onColor = Engine::Color::White();
    float fadeDuration = 1.5f;

    // ---- state
    float fadeOffset = 0.0f;
    float currentTime = 0.0f;
    bool canInteract = false;
    bool turnedOn = false;
    bool turningOn = false;

    void Initialize(const Engine::Color& off, const Engine::Color& on, float duration);
    void EnableInteraction() { canInteract = true; }
    void DisableInteraction();
    void TurnOn();
    void TurnOff();

    // The layer this group took when it began turning on (-1 before, or after handing it back).
    int Layer() const { return layer_; }
    Engine::AudioSource* SoundSource() const { return soundSource.Get(); }
    bool IsFading() const;
    // "_Color" of the group's first renderer as it shows now (black without one).
    Engine::Color CurrentColor() const;

    void Update() override;

    template <class V>
    void Visit(V&) {}

protected:
    void TriggerEnter() override { TurnOn(); }
    void TriggerExit() override { TurnOff(); }

private:
    void Fade(bool fadeOn);
    Engine::Routine FadeRoutine(bool fadeOn, Engine::Color start, Engine::Color end, float duration, bool own);
    void SetColor(const Engine::Color& color);
    void SetVolume(float volume);

    Engine::Ref<Engine::AudioSource> soundSource;
    std::vector<Engine::Ref<Engine::Renderer>> renderers;
    std::vector<Engine::MaterialPropertyBlock*> blocks_;
    std::vector<Engine::Ref<OrchestraMusician>> groupMusicians;
    std::vector<Engine::Ref<Engine::Collider>> colliders;
    Engine::RoutineHandle currentRoutine;
    int colorId_ = 0;
    int layer_ = -1;
    bool introPending_ = false;
    bool posted_ = false;  // a layer event plays on this group's object
    float sentVolume_ = -1.0f;
};

class OrchestraGroupsManager final : public Engine::Component {
public:
    static OrchestraGroupsManager* Instance() { return instance; }

    // ---- authored
    bool isInteracting = false;
    std::vector<Engine::Ref<Engine::AudioClip>> orchestraAudios;
    std::vector<Engine::Ref<OrchestraGroupController>> orchestraGroups;
    Engine::Color turnedOffColor = Engine::Color::Gray();
    Engine::Color turnedOnColor = Engine::Color::White();
    float fadeDuration = 1.5f;
    // The layers in the sound engine too: a group taking layer i posts orchestraEvents[i] on its
    // own object and follows its fade with the per-object parameter volumeParameter (0..1).
    std::vector<std::string> orchestraEvents;
    std::string volumeParameter;

    // ---- state
    int audioIndex = -1;
    bool initialized = false;
    float currentAudioTime = 0.0f;
    bool canInteract = false;

    // The next layer (audioIndex moves on); null past the last one, with an error.
    Engine::AudioClip* GetCurrentAudio();
    float GetCurrentAudioTime() const { return currentAudioTime; }
    void ReduceAudioIndex();
    // What the scene's reactions call to let the viewer conduct, or to end it.
    void SetInteracting(bool interacting) { isInteracting = interacting; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("isInteracting", isInteracting);
        v("orchestraAudios", orchestraAudios);
        v("orchestraGroups", orchestraGroups);
        v("turnedOffColor", turnedOffColor);
        v("turnedOnColor", turnedOnColor);
        v("fadeDuration", fadeDuration);
        v("orchestraEvents", orchestraEvents);
        v("volumeParameter", volumeParameter);
    }

private:
    static inline OrchestraGroupsManager* instance = nullptr;
};

}  // namespace Velmora
