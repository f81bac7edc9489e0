// TimelineController: the playback operations the story uses, on one timeline player. It keeps no
// state of its own: pausing and resuming work on the player's evaluation graph (its root speed), so
// a paused story stays in the Playing state with its clips, nested players and signals held where
// they are. Every operation does nothing when the player is missing (or has been destroyed).
#pragma once

#include "platform/scene/Ref.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace Velmora {

class TimelineController {
public:
    explicit TimelineController(Engine::TimelinePlayer* player) : playable(player) {}

    Engine::Ref<Engine::TimelinePlayer> playable;

    // The player's time in seconds; 0 without a player.
    double CurrentTime() const;
    // Sets the player's time, clamped to 0..duration. No evaluation: the player shows the new time
    // at its next evaluation (the next frame while playing).
    void JumpTo(double time);
    // Moves the story by this frame's game delta × multiplier: called every frame it plays the story
    // at that many times normal speed (backwards for negative values, holding at 0). While the
    // player plays, frozen or not, the move is this frame's playback step in place of the normal
    // one, so the signals it passes fire in order and scene clips are entered and left as at speed
    // 1 (going backwards nothing fires); calls in one frame add up. A player that does not play is
    // moved as JumpTo would.
    void MultiplyTime(float multiplier);
    void Play();
    void Stop();
    // The player's own pause and resume (clips are left and come back).
    void PlayablePause();
    void PlayableResume();
    // Only while the player is playing: the graph's root speed to 0 (frozen) or 1.
    void Pause();
    void Resume();
    // Evaluates the player at its current time now (fires no signal).
    void ManualEvaluate();

private:
    void SetRootSpeed(double speed);
};

}  // namespace Velmora
