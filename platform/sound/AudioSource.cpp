/*
 * Derives the playback position from the game clock on demand, as position_ plus the time since
 * anchor_. Starting, resuming or seeking during playback therefore has to reset anchor_. Reaching
 * the end is not stored: Ended() works it out, so state_ stays Playing until a later call changes
 * it.
 */
#include "platform/sound/AudioSource.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Engine {

double AudioSource::Now() const {
    const GameObject* go = GetGameObject();
    return go && go->GetWorld() ? go->GetWorld()->GetClock().GameTime() : 0.0;
}

float AudioSource::ClipLength() const {
    const AudioClip* clip = clip_.Get();
    return clip ? clip->Length() : 0.0f;
}

double AudioSource::Played() const { return position_ + (Now() - anchor_); }

bool AudioSource::Ended() const {
    if (state_ != State::Playing) return false;
    const double length = ClipLength();
    // Length 0 counts as ended even with loop, which keeps GetTime() from taking a remainder by
    // zero.
    return length <= 0.0 || (!loop && Played() >= length);
}

void AudioSource::SetClip(AudioClip* clip) {
    if (clip == clip_.Get()) return;
    Stop();
    clip_ = clip;
}

// Clamped on reading too, because Visit hands out volume_ directly, past SetVolume.
float AudioSource::GetVolume() const { return Mathf::Clamp01(volume_); }
void AudioSource::SetVolume(float volume) { volume_ = Mathf::Clamp01(volume); }

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning(GetGameObject(), "AudioSource on {0}: cannot play while it is disabled or inactive",
                     GetGameObject()->GetName());
        return;
    }
    if (!clip_.Get()) {
        Log::Warning(GetGameObject(), "AudioSource on {0}: there is no clip to play", GetGameObject()->GetName());
        return;
    }
    if (state_ == State::Playing) position_ = 0.0;  // again from the start, also after its end
    state_ = State::Playing;
    anchor_ = Now();
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    position_ = 0.0;
}

void AudioSource::Pause() {
    if (!IsPlaying()) return;
    // Read before the state changes, since GetTime() adds the elapsed time only while Playing.
    position_ = GetTime();
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    anchor_ = Now();
}

bool AudioSource::IsPlaying() const { return state_ == State::Playing && !Ended(); }

float AudioSource::GetTime() const {
    if (state_ != State::Playing) return static_cast<float>(position_);
    if (Ended()) return 0.0f;
    const double played = Played();
    // Position 0, anchor 10, clock 12.5 and a looping clip of 2 seconds give 0.5.
    return static_cast<float>(loop ? std::fmod(played, static_cast<double>(ClipLength())) : played);
}

void AudioSource::SetTime(float seconds) {
    const float length = ClipLength();
    position_ = Mathf::Clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, length);
    // Without a new anchor, the time already elapsed would be added to the new position.
    if (state_ == State::Playing) anchor_ = Now();
}

void AudioSource::OnEnable() {
    // Testing the clip here avoids Play()'s warning for a source that has none.
    if (playOnAwake && clip_.Get()) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine

VELMORA_COMPONENT(Engine::AudioSource);
