#include "platform/sequencer/NestedPlayerBehaviour.h"

#include "platform/reflect/Registry.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/NestedPlayerTrack.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace Engine {

VELMORA_RECORD(NestedPlayerClip);
VELMORA_RECORD(NestedPlayerTrack);

std::unique_ptr<ClipBehaviour> NestedPlayerClip::CreateBehaviour(const BehaviourContext&) const {
    auto b = std::make_unique<NestedPlayerBehaviour>();
    b->sourceGameObject = sourceGameObject;
    b->followTimelinePlayers = followTimelinePlayers;
    b->followParticleSystems = followParticleSystems;
    b->followTimeControls = followTimeControls;
    return b;
}

NestedPlayerBehaviour::~NestedPlayerBehaviour() {
    // The graph went away while driving: hand the player back paused, so that it neither runs on
    // by itself nor loses its place (a rebuilt graph picks it up again where it is).
    if (TimelinePlayer* d = driven_.Get(); d && d->GetDriver() == this) {
        d->SetDriver(nullptr);
        d->Pause();
    }
    if (controlsRunning_)
        for (auto& t : timeControls_)
            if (t.component) t.control->OnControlTimeStop();
}

bool NestedPlayerBehaviour::IsDriving() const {
    TimelinePlayer* d = driven_.Get();
    return d && d->GetDriver() == this;
}

void NestedPlayerBehaviour::ResolveSource() {
    GameObject* source = sourceGameObject.Resolve(&GetPlayer());
    if (!source) return;
    if (followTimelinePlayers && !director) director = source->GetComponent<TimelinePlayer>();
    timeControls_.clear();
    if (followTimeControls || followParticleSystems) {
        for (Component* c : source->GetComponentsInChildren<Component>(true)) {
            auto* control = dynamic_cast<ITimeControl*>(c);
            if (!control) continue;
            const bool particles = control->GetTimeControlKind() == TimeControlKind::ParticleSystem;
            if (particles ? followParticleSystems : followTimeControls)
                timeControls_.push_back({Ref<Component>(c), control});
        }
    }
    sourceResolved_ = true;
}

void NestedPlayerBehaviour::OnGraphStart() { ResolveSource(); }

void NestedPlayerBehaviour::PrepareFrame(const FrameInfo&) {
    // Until the source is there (its reference may be filled in later), look again each frame.
    if (!sourceResolved_) ResolveSource();
}

void NestedPlayerBehaviour::StartTimeControls() {
    for (auto& t : timeControls_)
        if (t.component) t.control->OnControlTimeStart();
    controlsRunning_ = true;
}

void NestedPlayerBehaviour::StopTimeControls(double localTime) {
    for (auto& t : timeControls_)
        if (t.component) {
            t.control->SetTime(localTime);
            t.control->OnControlTimeStop();
        }
    controlsRunning_ = false;
}

void NestedPlayerBehaviour::Release() {
    if (TimelinePlayer* d = driven_.Get(); d && d->GetDriver() == this) d->SetDriver(nullptr);
    driven_ = nullptr;
}

void NestedPlayerBehaviour::ProcessFrame(const FrameInfo& info, Object*) {
    if (!timeControls_.empty()) {
        if (!controlsRunning_) StartTimeControls();
        for (auto& t : timeControls_)
            if (t.component) t.control->SetTime(info.localTime);
    }

    TimelinePlayer* d = director.Get();
    if (driven_.Get() && driven_.Get() != d) Release();
    if (!d || d == info.player || !d->GetTimeline()) return;
    const bool pickUp = driven_.Get() != d || d->GetDriver() != this;
    if (pickUp) {
        d->SetDriver(this);
        driven_ = d;
    }
    if (!info.playing) {
        d->DriveTo(info.localTime, true);
        return;
    }
    const double start = GetClip().start;
    const bool stillAtStart = info.deltaTime == 0.0 && info.time <= start;
    bool startedByPlay = pickUp && info.entered && info.deltaTime > 0.0 && info.previousTime <= start;
    if (startOwed_ && !stillAtStart) {
        // The parent moves on from the clip's start: played on from there, the clip starts now.
        startOwed_ = false;
        startedByPlay = info.deltaTime > 0.0 && !info.seeked && info.previousTime <= start;
    } else if ((pickUp || info.entered) && stillAtStart) {
        // Picked up at its start while the parent does not move (frozen, or game time standing
        // still): nothing has played yet, so the start is owed to the step that moves on.
        startOwed_ = true;
    }
    if (startedByPlay || startOwed_) {
        // From the nested timeline's beginning: played up to here, passing its markers, or held
        // there (stopped, so that its start is still to come) while the start is owed.
        if (d->GetState() != PlayState::Stopped || d->GetTime() != 0.0) d->Stop();
        if (startOwed_) {
            d->DriveTo(info.localTime, true);
            return;
        }
        d->Play();
        d->DriveTo(info.localTime, false);
        return;
    }
    if (d->GetState() != PlayState::Playing) d->Play();
    d->DriveTo(info.localTime, pickUp || info.seeked);
}

void NestedPlayerBehaviour::OnLeave(const FrameInfo& info, bool stillPlaying) {
    startOwed_ = false;
    if (controlsRunning_) StopTimeControls(info.localTime);
    TimelinePlayer* d = driven_.Get();
    if (!d || d->GetDriver() != this) {
        driven_ = nullptr;
        return;
    }
    if (stillPlaying) {
        d->DriveTo(info.localTime, info.seeked);
        d->Stop();
        Release();
    } else if (info.player && info.player->GetState() == PlayState::Paused) {
        d->Pause();
    } else {
        d->Stop();
        Release();
    }
}

}  // namespace Engine
