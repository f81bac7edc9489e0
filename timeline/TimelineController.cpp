#include "timeline/TimelineController.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Velmora {

double TimelineController::CurrentTime() const {
    const Engine::TimelinePlayer* p = playable.Get();
    return p ? p->GetTime() : 0.0;
}

void TimelineController::JumpTo(double time) {
    Engine::TimelinePlayer* p = playable.Get();
    if (!p) return;
    const double duration = p->GetDuration();
    // Written out rather than left to the player so that a NaN target lands on 0, not nowhere.
    double target = time > 0.0 ? time : 0.0;
    if (target > duration) target = duration;
    p->SetTime(target);
}

void TimelineController::MultiplyTime(float multiplier) {
    Engine::TimelinePlayer* p = playable.Get();
    if (!p) return;
    Engine::GameObject* go = p->GetGameObject();
    Engine::World* world = go ? go->GetWorld() : nullptr;
    const double delta = world ? static_cast<double>(world->GetClock().DeltaTime()) : 0.0;
    const double move = delta * static_cast<double>(multiplier);
    // A seek would pass the scene cycle's signals without firing them.
    if (p->GetState() == Engine::PlayState::Playing) p->PlayNextStepBy(move);
    else JumpTo(CurrentTime() + move);
}

void TimelineController::Play() {
    if (Engine::TimelinePlayer* p = playable.Get()) p->Play();
}

void TimelineController::Stop() {
    if (Engine::TimelinePlayer* p = playable.Get()) p->Stop();
}

void TimelineController::PlayablePause() {
    if (Engine::TimelinePlayer* p = playable.Get()) p->Pause();
}

void TimelineController::PlayableResume() {
    if (Engine::TimelinePlayer* p = playable.Get()) p->Resume();
}

void TimelineController::Pause() { SetRootSpeed(0.0); }

void TimelineController::Resume() { SetRootSpeed(1.0); }

void TimelineController::SetRootSpeed(double speed) {
    Engine::TimelinePlayer* p = playable.Get();
    if (!p || p->GetState() != Engine::PlayState::Playing) return;
    if (Engine::TimelineGraph* graph = p->GetGraph(); graph && graph->GetRootCount() > 0) {
        graph->GetRoot(0).SetSpeed(speed);
        return;
    }
    // The graph was dropped (its timeline was just replaced) and is rebuilt at the next frame; the
    // speed belongs to the player and carries over, so the freeze is not lost.
    p->SetSpeed(speed);
}

void TimelineController::ManualEvaluate() {
    if (Engine::TimelinePlayer* p = playable.Get()) p->Evaluate();
}

}  // namespace Velmora
