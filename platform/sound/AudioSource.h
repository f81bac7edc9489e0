// AudioSource: the engine's own player of one audio clip on a scene object (the interactive sound
// engine of SoundEngine.h plays everything else). Promises:
//  - Playback runs on the world's game clock, which advances once per frame: the position read in a
//    frame is the same all through it, and it stands still while game time does (time scale 0),
//    so a paused story holds its sounds where they are. Nothing is computed per frame: a source
//    costs nothing while it plays.
//  - Play() starts the clip from the position (0, unless SetTime moved it while stopped); on a
//    source that is playing it starts again from 0; on a paused one it goes on from the pause.
//    A source that is disabled or inactive, or has no clip, does not play (a warning names it).
//  - Without loop the clip plays once: IsPlaying() turns false and the position reads 0 from the
//    frame whose game time reaches its length. With loop it wraps and plays until stopped.
//    A clip of length 0 never reads as playing.
//  - Stop() ends playback and rewinds to 0; Pause() holds the position, UnPause() goes on from it.
//  - Disabling the source or deactivating its object stops it; with playOnAwake it plays when it
//    becomes enabled and active.
//  - Changing the clip stops the source. Volume is kept within 0..1. SetTime is clamped to the
//    clip's length.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sound/AudioClip.h"

namespace Engine {

class AudioSource final : public Component {
public:
    bool loop = false;
    bool playOnAwake = true;

    AudioClip* GetClip() const { return clip_.Get(); }
    void SetClip(AudioClip* clip);
    float GetVolume() const;
    void SetVolume(float volume);

    void Play();
    void Stop();
    void Pause();
    void UnPause();

    bool IsPlaying() const;
    bool IsPaused() const { return state_ == State::Paused; }
    // Seconds into the clip.
    float GetTime() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Visit(V& v) {
        v("clip", clip_);
        v("volume", volume_);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
    }

private:
    enum class State : unsigned char { Stopped, Playing, Paused };

    double Now() const;
    float ClipLength() const;
    // Seconds played since the position was last set, unwrapped (Playing only).
    double Played() const;
    bool Ended() const;

    Ref<AudioClip> clip_;
    float volume_ = 1.0f;
    State state_ = State::Stopped;
    double position_ = 0.0;  // at anchor_ while playing; the held position otherwise
    double anchor_ = 0.0;    // game time at which playback reached position_
};

}  // namespace Engine
