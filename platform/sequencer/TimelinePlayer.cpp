/*
 * Builds running clip behaviours from a timeline and moves a playhead over them. The world's
 * sequencer stage or a driver picks a target time; PlayStep clamps and stores it, then
 * EvaluateGraph leaves, prepares and processes clips and passes markers. Clip and marker code may
 * call back into the player meanwhile, so pauses, stops, seeks and rebuilds bump epoch_, and all
 * of these but the pause also bump jumpEpoch_; the running evaluation compares both with the
 * values it took earlier. The graph is built on first need and dropped when the timeline is
 * replaced or found gone.
 */
#include "platform/sequencer/TimelinePlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/PlayableAsset.h"

namespace Engine {

VELMORA_COMPONENT(TimelinePlayer);
VELMORA_ENUM(PlayState, (Stopped, Paused, Playing));
VELMORA_ENUM(WrapMode, (Hold, None));
VELMORA_METHOD(TimelinePlayer, Play);
VELMORA_METHOD(TimelinePlayer, Pause);
VELMORA_METHOD(TimelinePlayer, Resume);
VELMORA_METHOD(TimelinePlayer, Stop);
VELMORA_METHOD(TimelinePlayer, Evaluate);
VELMORA_METHOD(TimelinePlayer, SetTime);

namespace {

// Keeps a count of nested evaluations on the player for the scope.
struct EvaluatingScope {
    int& count;
    explicit EvaluatingScope(int& c) : count(c) { ++count; }
    // Also runs on the early returns of EvaluateGraph; a count left above zero would make
    // Evaluate, DriveTo and the sequencer stage return at once.
    ~EvaluatingScope() { --count; }
};

// Takes the smaller of the two ramps. For a clip from 2 to 6 with blendIn 1 and blendOut 2, time
// 2.25 gives 0.25 and time 5 gives 0.5. A blend of 0 skips its ramp, and with it a division by
// zero.
float ClipWeight(double time, double start, double end, double blendIn, double blendOut) {
    double w = 1.0;
    if (blendIn > 0.0 && time - start < blendIn) w = (time - start) / blendIn;
    if (blendOut > 0.0 && end - time < blendOut) w = std::min(w, (end - time) / blendOut);
    return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

}  // namespace

TimelinePlayer::TimelinePlayer() = default;
TimelinePlayer::~TimelinePlayer() = default;

// ---------------------------------------------------------------- lifecycle

void TimelinePlayer::Awake() {
    // Comes before Play, so that the graph Play builds finds the bindings already in place.
    ApplyAuthoredTables();
    if (playOnAwake && HasTimeline()) Play();
}

// Goes through the public setters, so a later entry with the same key or track replaces an earlier
// one.
void TimelinePlayer::ApplyAuthoredTables() {
    for (const ReferenceEntry& r : references)
        if (!r.key.empty()) SetReferenceValue(r.key, r.value.Get());
    TimelineAsset* timeline = timeline_.Get();
    for (const BindingEntry& b : bindings) {
        TrackAsset* track = timeline ? timeline->FindTrack(b.track) : nullptr;
        if (!track) {
            // Without a timeline each authored binding ends up here. The loop goes on, so one bad
            // path does not cost the others.
            Log::Error(LogContext(GetGameObject()),
                       "Timeline player '{0}': the timeline '{1}' has no track '{2}' to bind",
                       GetGameObject() ? GetGameObject()->GetName() : GetName(),
                       timeline ? timeline->GetName() : std::string("(none)"), b.track);
            continue;
        }
        SetGenericBinding(track, b.value.Get());
    }
}

namespace {

// "the GameObject 'Lamp'", "the Light on 'Lamp'".
std::string Describe(const Object& o) {
    // An object whose type is not registered is still named, by its C++ type.
    const TypeInfo* type = TypeRegistry::Instance().FindFor(&o);
    const std::string kind = type ? type->name : TypeDisplayName(typeid(o));
    if (const auto* c = dynamic_cast<const Component*>(&o); c && c->GetGameObject())
        return fmt::format("the {0} on '{1}'", kind, c->GetGameObject()->GetName());
    return fmt::format("the {0} '{1}'", kind, o.GetName());
}

}  // namespace

void TimelinePlayer::CheckContent(const std::string& file, const std::string& pointer,
                                  ContentDiagnostics& diagnostics) const {
    const TimelineAsset* timeline = timeline_.Get();
    if (!timeline) return;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const Object* value = bindings[i].value.Get();
        const TrackAsset* track = timeline->FindTrack(bindings[i].track);
        if (!value || !track) continue;  // an unresolved reference is reported where it is read
        const TrackBinding kind = track->GetBinding();
        if (kind.Accepts(*value)) continue;
        // With i = 2 the place reads pointer + "/bindings/2/value", the entry's index in the
        // authored list.
        const std::string at = fmt::format("{0}/bindings/{1}/value", pointer, i);
        const std::string trackName =
            fmt::format("the track '{0}' (a {1})", track->GetPath(), TypeDisplayName(typeid(*track)));
        if (kind.TakesNothing()) {
            diagnostics.Warning(file, at, fmt::format("{0} is bound to nothing; this binding is not used", trackName));
            continue;
        }
        // Helps when a GameObject was bound but one of its components would fit. The first
        // accepted component with a registered type is named; an unregistered one is passed over,
        // as there is no type name to suggest.
        std::string hint;
        if (const auto* go = dynamic_cast<const GameObject*>(value))
            for (const auto& c : go->Components())
                if (kind.Accepts(*c))
                    if (const TypeInfo* type = TypeRegistry::Instance().FindFor(c.get())) {
                        hint = fmt::format(" (it has one: name it with \"component\": \"{0}\")", type->name);
                        break;
                    }
        diagnostics.Error(file, at,
                          fmt::format("{0} is bound to {1}, not to {2}; its clips would do nothing{3}", trackName,
                                      kind.Describe(), Describe(*value), hint));
    }
}

// More than a query, as it may reset graph_. Callers ask it before they use the graph, as Play,
// Evaluate and DriveTo do ahead of EnsureGraph.
bool TimelinePlayer::HasTimeline() {
    if (timeline_) return true;
    if (graph_) {
        // The asset went away under us (its database was cleared): nothing of it may be touched.
        Interrupt(true);
        graph_.reset();
    }
    return false;
}

void TimelinePlayer::OnEnable() {
    World* w = GetGameObject() ? GetGameObject()->GetWorld() : nullptr;
    // Remembering the world keeps a second enable from subscribing twice, and lets OnDisable
    // unsubscribe from the world that was used here.
    if (!w || subscribedWorld_ == w) return;
    w->onEvaluateSequencer.Subscribe(this, &TimelinePlayer::OnSequencerStage);
    subscribedWorld_ = w;
}

void TimelinePlayer::OnDisable() {
    if (subscribedWorld_) subscribedWorld_->onEvaluateSequencer.Unsubscribe(this, &TimelinePlayer::OnSequencerStage);
    subscribedWorld_ = nullptr;
}

void TimelinePlayer::OnDestroy() {
    // No leave calls are made here; the interrupt makes an evaluation in progress give up at its
    // next epoch check.
    Interrupt(true);
    graph_.reset();
}

// ---------------------------------------------------------------- timeline and graph

void TimelinePlayer::SetTimeline(std::shared_ptr<TimelineAsset> timeline) {
    TimelineAsset* raw = timeline.get();
    if (raw == timeline_.Get() && timeline == ownedTimeline_) return;
    // Runs while the parameter still owns the new timeline; the overload lets go of the previous
    // owner, and then the new one is stored. If the same asset is already set and built, the
    // overload returns early and only the ownership changes.
    SetTimeline(raw);
    ownedTimeline_ = std::move(timeline);
}

void TimelinePlayer::SetTimeline(TimelineAsset* timeline) {
    if (timeline == timeline_.Get() && graph_ && graph_->timeline_.Get() == timeline) return;
    Interrupt(true);
    // The graph goes before the timeline's owner, because its nodes and behaviours point into the
    // timeline's tracks and clips.
    graph_.reset();
    if (ownedTimeline_.get() != timeline) ownedTimeline_.reset();
    timeline_ = timeline;
    // With the graph gone, GetDuration reads the new timeline: a time of 12 becomes 8 on a
    // timeline of 8, and 0 when there is none.
    time_ = std::clamp(time_, 0.0, GetDuration());
    seekPending_ = true;
    freshStart_ = false;
}

double TimelinePlayer::GetDuration() const {
    // A built graph answers with the duration it was built with, so seeks clamp to the same end
    // that PlayStep uses. A changed asset duration counts after a rebuild.
    if (graph_ && graph_->timeline_) return graph_->duration_;
    return timeline_ ? timeline_->GetDuration() : 0.0;
}

void TimelinePlayer::EnsureGraph() {
    if (!graph_ && HasTimeline()) BuildGraph();
}

void TimelinePlayer::RebuildGraph() {
    Interrupt(true);
    graph_.reset();
    if (HasTimeline()) BuildGraph();
    // Makes the next step report a seek to the new behaviours, which have not played up to this
    // time.
    seekPending_ = true;
}

// Fills a local graph and publishes it in the last line, so code run by CreateMixer or
// CreateBehaviour cannot reach a half-built one through GetGraph. Clip times and blends are copied
// into the behaviours, and evaluation uses the copies, so changes to a clip's times need a
// rebuild.
void TimelinePlayer::BuildGraph() {
    auto g = std::make_shared<TimelineGraph>();
    g->timeline_ = timeline_;
    // An evaluation may still hold this graph after the player has let go of the timeline; this
    // keeps a code-built one, and the track pointers into it, alive until then.
    g->keepAlive_ = ownedTimeline_;
    g->root_.owner_ = this;
    g->duration_ = timeline_->GetDuration();
    const TimelineAsset& timeline = *timeline_;

    auto addMarkers = [&](const std::vector<std::unique_ptr<Marker>>& markers, const TrackAsset* track) {
        for (const auto& m : markers) g->markers_.push_back({m->time, m.get(), track});
    };
    addMarkers(timeline.GetMarkers(), nullptr);

    // Goes depth first, so a group's children take their places before the tracks that follow the
    // group. A std::function is used because the lambda calls itself.
    std::function<void(const std::vector<std::unique_ptr<TrackAsset>>&)> visit =
        [&](const std::vector<std::unique_ptr<TrackAsset>>& list) {
            for (const auto& owned : list) {
                const TrackAsset& track = *owned;
                if (track.muted) continue;  // and everything inside it
                addMarkers(track.GetMarkers(), &track);
                if (track.IsGroup()) {
                    visit(static_cast<const GroupTrack&>(track).GetChildTracks());
                    continue;
                }
                BehaviourContext trackContext{*this, timeline, track, nullptr};
                std::unique_ptr<TrackMixer> mixer = track.CreateMixer(trackContext);
                // Evaluation uses each node's mixer without a null check, so a track kind that
                // supplies none gets the plain one.
                if (!mixer) mixer = std::make_unique<TrackMixer>();
                // The address is handed over, not the value, so the mixer can see interrupts made
                // while it runs. It is valid only as long as this player.
                mixer->epoch_ = &epoch_;
                for (const auto& clip : track.GetClips()) {
                    if (!clip->asset) continue;
                    BehaviourContext clipContext{*this, timeline, track, clip.get()};
                    std::unique_ptr<ClipBehaviour> b = clip->asset->CreateBehaviour(clipContext);
                    if (!b) continue;
                    b->clip_ = clip.get();
                    b->track_ = &track;
                    b->player_ = this;
                    b->start_ = clip->start;
                    // A negative duration counts as 0: start 4 with duration -1 gives an end of 4,
                    // and the `under` test in EvaluateGraph rejects a clip without length.
                    b->end_ = clip->start + std::max(clip->duration, 0.0);
                    b->blendIn_ = std::max(clip->easeInDuration, 0.0);
                    b->blendOut_ = std::max(clip->easeOutDuration, 0.0);
                    mixer->inputs_.push_back(std::move(b));
                }
                // Overlapping neighbours blend over their overlap when both assets allow it.
                std::vector<ClipBehaviour*> byStart;
                for (auto& b : mixer->inputs_)
                    if (HasCap(b->clip_->asset->GetClipCaps(), ClipCaps::Blending)) byStart.push_back(b.get());
                std::stable_sort(byStart.begin(), byStart.end(),
                                 [](const ClipBehaviour* a, const ClipBehaviour* b) { return a->start_ < b->start_; });
                // Written as i + 1 < size() because size() - 1 would wrap round on an empty list.
                for (size_t i = 0; i + 1 < byStart.size(); ++i) {
                    ClipBehaviour& a = *byStart[i];
                    ClipBehaviour& b = *byStart[i + 1];
                    // Clips from 0 to 5 and 3 to 8 overlap by 2 and cross-fade over it: at time 4
                    // both weigh 0.5. If the second ends inside the first, as 3 to 5 within 0 to
                    // 10, the min limits the overlap to the second clip's own length, again 2.
                    const double overlap = std::min(a.end_, b.end_) - b.start_;
                    if (overlap <= 0.0) continue;
                    // A longer authored ease is kept: an ease-out of 3 with an overlap of 2 stays
                    // 3.
                    a.blendOut_ = std::max(a.blendOut_, overlap);
                    b.blendIn_ = std::max(b.blendIn_, overlap);
                }
                mixer->BuildWindow(g->duration_);
                TimelineGraph::TrackNode node{&track, std::move(mixer), {}, {}};
                // Bindings live in the player, not the graph, so a rebuild finds them again. A
                // track without an entry keeps a null binding and target.
                auto bound = bindings_.find(track.GetTrackId());
                if (bound != bindings_.end()) node.Bind(bound->second.Get());
                // Read before the push_back, when size() is still the index this node is about to
                // get.
                g->nodeByTrack_[track.GetTrackId()] = g->tracks_.size();
                g->tracks_.push_back(std::move(node));
            }
        };
    visit(timeline.GetRootTracks());
    // Must be stable to keep the order of insertion at equal times. A timeline marker at 3
    // followed by track markers at 1 and 3 ends up as track 1, timeline 3, track 3.
    std::stable_sort(
        g->markers_.begin(), g->markers_.end(),
        [](const TimelineGraph::MarkerEntry& a, const TimelineGraph::MarkerEntry& b) { return a.time < b.time; });
    graph_ = std::move(g);
}

// ---------------------------------------------------------------- state

void TimelinePlayer::Play() {
    if (state_ == PlayState::Playing || !HasTimeline()) return;
    EnsureGraph();
    // Lets PlayStep pass a marker at 0. Playing on from Paused does not touch the flag, so a pause
    // before the first forward step does not lose that marker.
    if (state_ == PlayState::Stopped) freshStart_ = (time_ == 0.0);
    state_ = PlayState::Playing;
}

void TimelinePlayer::Pause() {
    if (state_ != PlayState::Playing) return;
    // Changed before the leave calls, so OnLeave code reads Paused and a Pause made from there
    // returns at once.
    state_ = PlayState::Paused;
    Interrupt(false);
    LeaveActive({.stillPlaying = false, .pausing = true});
}

void TimelinePlayer::Resume() {
    if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void TimelinePlayer::Stop() {
    state_ = PlayState::Stopped;
    Interrupt(true);
    // Comes before the time is reset, so that clips are left with the local time at which playback
    // stopped.
    LeaveActive({.stillPlaying = false, .pausing = false});
    time_ = 0.0;
    speed_ = 1.0;
    seekPending_ = true;
    freshStart_ = false;
}

void TimelinePlayer::SetTime(double time) {
    // std::clamp would let NaN through into time_.
    if (std::isnan(time)) return;
    time_ = std::clamp(time, 0.0, GetDuration());
    seekPending_ = true;
    // Seeking back to 0 while playing is no fresh start, so a marker at 0 is not passed by the
    // next step.
    freshStart_ = false;
    Interrupt(true);
}

void TimelinePlayer::SetSpeed(double speed) {
    // A NaN speed would make the next target NaN, which PlayStep turns into 0, throwing the
    // playhead back to the start.
    if (!std::isnan(speed)) speed_ = speed;
}

void TimelinePlayer::PlayNextStepBy(double seconds) {
    if (std::isnan(seconds)) return;
    nextStep_ += seconds;
    // A flag of its own is needed because 0 is a valid step: 0.5 and -0.5 add up to 0 and still
    // replace the normal advance.
    nextStepGiven_ = true;
}

void TimelinePlayer::Evaluate() {
    if (evaluating_ || !HasTimeline()) return;
    EnsureGraph();
    seekPending_ = false;
    // The previous time is that of the last evaluation, as SetTime may have moved time_ since
    // then. The delta is 0 because nothing was played.
    EvaluateGraph(lastEvaluatedTime_, time_, {.passMarkers = false, .includeFrom = false, .seeked = true}, 0.0);
}

void TimelinePlayer::DriveTo(double time, bool seek) {
    if (evaluating_ || std::isnan(time) || !HasTimeline()) return;
    EnsureGraph();
    // A player that is not playing is moved by a seek even when the driver asks for play, so its
    // markers do not fire.
    if (seek || state_ != PlayState::Playing) {
        SetTime(time);
        Evaluate();
        return;
    }
    PlayStep(time, true);
}

// ---------------------------------------------------------------- references and bindings

void TimelinePlayer::SetReferenceValue(std::string_view key, Object* value) {
    // The map's std::less<> allows a search by string_view; a std::string is made only for a new
    // key.
    auto it = references_.find(key);
    if (it == references_.end()) references_.emplace(std::string(key), Ref<Object>(value));
    else it->second = value;
}

Object* TimelinePlayer::GetReferenceValue(std::string_view key, bool& found) const {
    auto it = references_.find(key);
    // Tells an unknown key from a known one whose object is null.
    found = it != references_.end();
    return found ? it->second.Get() : nullptr;
}

void TimelinePlayer::ClearReferenceValue(std::string_view key) {
    auto it = references_.find(key);
    if (it != references_.end()) references_.erase(it);
}

void TimelinePlayer::SetGenericBinding(const TrackAsset* track, Object* value) {
    if (!track) return;
    bindings_[track->GetTrackId()] = value;
    // The table serves later graphs; a graph that exists must be updated too, since its nodes keep
    // their own refs. A muted track has no node, so its binding waits in the table for a rebuild.
    if (graph_) {
        auto it = graph_->nodeByTrack_.find(track->GetTrackId());
        if (it != graph_->nodeByTrack_.end()) graph_->tracks_[it->second].Bind(value);
    }
}

Object* TimelinePlayer::GetGenericBinding(const TrackAsset* track) const {
    if (!track) return nullptr;
    auto it = bindings_.find(track->GetTrackId());
    return it == bindings_.end() ? nullptr : it->second.Get();
}

void TimelinePlayer::ClearGenericBinding(const TrackAsset* track) {
    if (!track) return;
    bindings_.erase(track->GetTrackId());
    if (graph_) {
        auto it = graph_->nodeByTrack_.find(track->GetTrackId());
        if (it != graph_->nodeByTrack_.end()) graph_->tracks_[it->second].Bind(nullptr);
    }
}

// ---------------------------------------------------------------- evaluation

void TimelinePlayer::OnSequencerStage() {
    // Taken and cleared up front, so that a PlayNextStepBy made by clip code during this step is
    // kept for the next stage and not wiped.
    const bool stepGiven = nextStepGiven_;
    const double givenStep = nextStep_;
    nextStepGiven_ = false;
    nextStep_ = 0.0;
    if (state_ != PlayState::Playing || driver_ || evaluating_ || !HasTimeline()) return;
    EnsureGraph();
    const double dt = static_cast<double>(GetGameObject()->GetWorld()->GetClock().DeltaTime());
    // At time 2 with speed 0.5 and a dt of 0.1 the target is 2.05; a given step is added as it is,
    // without the speed.
    PlayStep(time_ + (stepGiven ? givenStep : dt * speed_), false);
}

void TimelinePlayer::PlayStep(double target, bool driven) {
    const double duration = graph_->duration_;
    const double from = time_;
    if (!(target > 0.0)) target = 0.0;  // NaN too
    if (target > duration) target = duration;
    // Judged after clamping: a player held at its end has target equal to from, so the markers
    // there do not fire again each frame.
    const bool forward = target > from;
    const bool includeFrom = forward && freshStart_ && from == 0.0;
    const bool seeked = seekPending_;
    // Cleared before the evaluation, so a seek made by a reaction stays pending for the next one.
    seekPending_ = false;
    // A frame at speed 0 does not use up the fresh start; the marker at 0 still fires once time
    // moves forward.
    if (forward) freshStart_ = false;
    // Stored before the evaluation, so reactions read the new time and a SetTime from one of them
    // is not overwritten.
    time_ = target;
    const uint64_t jumps = jumpEpoch_;
    EvaluateGraph(from, target, {.passMarkers = forward, .includeFrom = includeFrom, .seeked = seeked}, target - from);
    if (driven || wrapMode != WrapMode::None) return;
    // Played up to the end: stop there, unless a reaction has already moved or replaced things.
    if (state_ == PlayState::Playing && jumps == jumpEpoch_ && time_ >= GetDuration()) Stop();
}

// Each pass goes over all tracks before the next begins. Within the passes epoch_ is compared
// after calls into mixers and clips; once it has changed, the flags and lists may have too, so the
// remaining clip work is dropped.
void TimelinePlayer::EvaluateGraph(double from, double to, EvaluationStep step, double delta) {
    const bool passMarkers = step.passMarkers, includeFrom = step.includeFrom, seeked = step.seeked;
    std::shared_ptr<TimelineGraph> hold = graph_;  // a reaction may rebuild the graph meanwhile
    TimelineGraph& g = *hold;
    EvaluatingScope scope(evaluating_);
    const uint64_t jumps = jumpEpoch_;

    if (!g.started_) {
        g.started_ = true;
        const uint64_t epoch = epoch_;
        for (auto& node : g.tracks_) {
            node.mixer->OnGraphStart();
            for (auto& b : node.mixer->inputs_) {
                b->OnGraphStart();
                b->PrepareFor(node.target.Get());
            }
            if (epoch_ != epoch) return;
        }
    }

    FrameInfo base;
    base.player = this;
    base.time = to;
    base.previousTime = from;
    base.deltaTime = delta;
    base.speed = speed_;
    base.localTime = 0.0;
    base.duration = 0.0;
    base.weight = 1.0f;
    base.playing = state_ == PlayState::Playing;
    base.seeked = seeked;
    // Recorded before the clip passes, so an interrupted evaluation still counts as the previous
    // one.
    lastEvaluatedTime_ = to;

    const double end = g.duration_;
    const bool atEnd = to >= end;
    // The end is exclusive: where clips 0 to 5 and 5 to 10 meet, only the second is under 5. At
    // the end of the timeline it is inclusive, so with a duration of 10 the second clip is still
    // under 10.
    auto under = [&](const ClipBehaviour& b) {
        return b.end_ > b.start_ && to >= b.start_ && (to < b.end_ || (atEnd && b.end_ >= end));
    };

    const uint64_t epoch = epoch_;
    bool interrupted = false;
    // 1. Leave the clips the playhead has left (all of them before any clip comes under it, so a
    //    clip taking over on the same target writes last). Only the clips under the playhead at
    //    the last evaluation and those owed a leave since a pause can have been left: the two
    //    lists, merged in track order. A reaction that changes them also interrupts (epoch).
    for (auto& node : g.tracks_) {
        TrackMixer& mixer = *node.mixer;
        // Owed clips force the walk below even when no boundary was crossed, as they have to be
        // tested against the new time.
        if (mixer.owed_.empty() && mixer.ActiveStandsAt(to, atEnd)) {
            // No start or end passed: every clip under the playhead still is.
            for (ClipBehaviour* b : mixer.active_) b->entered_ = false;
            continue;
        }
        bool owedLeft = false;
        for (size_t a = 0, o = 0; a < mixer.active_.size() || o < mixer.owed_.size();) {
            // The lower index_ goes first: active clips 1 and 4 with owed clip 2 are visited as 1,
            // 2, 4.
            const bool fromActive = o >= mixer.owed_.size() ||
                                    (a < mixer.active_.size() && mixer.active_[a]->index_ < mixer.owed_[o]->index_);
            ClipBehaviour& b = fromActive ? *mixer.active_[a++] : *mixer.owed_[o++];
            b.entered_ = false;
            // A clip paused under the playhead and passed since then is left again, now while playing.
            const bool passedSincePause = b.leftByPause_ && base.playing;
            // An owed clip away from the playhead is skipped while the player is not playing, so
            // evaluating a paused player does not use up the leave it is owed.
            if ((!b.active_ && !passedSincePause) || under(b)) continue;
            owedLeft = owedLeft || b.leftByPause_;
            // The flags are cleared before OnLeave, so that a Pause or Stop called from it does
            // not leave this clip a second time.
            b.active_ = false;
            b.leftByPause_ = false;
            // A clip from 2 to 5 left at 7 gets local time 3, its full length; one left by a jump
            // back to 1 gets 0.
            b.localTime_ = std::clamp(to - b.start_, 0.0, b.end_ - b.start_);
            b.OnLeave(TrackMixer::InputInfo(base, b), base.playing);
            if (epoch_ != epoch) {
                interrupted = true;
                break;
            }
        }
        // Left until the merge is over, because the loop walks owed_ by index.
        if (owedLeft && !interrupted) mixer.PruneOwed();
        if (interrupted) break;
    }
    // 2. Prepare every clip under the playhead.
    if (!interrupted) {
        FrameInfo clipInfo = base;
        for (auto& node : g.tracks_) {
            TrackMixer& mixer = *node.mixer;
            // Replaced only now, since the first pass needed the old list to find the clips to
            // leave.
            if (!mixer.ActiveStandsAt(to, atEnd)) mixer.GatherActive(to, atEnd);
            bool owedBack = false;
            for (ClipBehaviour* active : mixer.active_) {
                ClipBehaviour& b = *active;
                // A clip coming back after a pause takes this branch too: it counts as entered
                // again and is no longer owed a leave.
                if (!b.active_) {
                    owedBack = owedBack || b.leftByPause_;
                    b.active_ = true;
                    b.entered_ = true;
                    b.leftByPause_ = false;
                }
                b.localTime_ = std::clamp(to - b.start_, 0.0, b.end_ - b.start_);
                b.weight_ = ClipWeight(to, b.start_, b.end_, b.blendIn_, b.blendOut_);
            }
            if (owedBack) mixer.PruneOwed();
            // Runs once the whole track has its local times and weights, so the mixer can rely on
            // them for each active clip.
            mixer.PrepareFrame(base);
            if (epoch_ != epoch) {
                interrupted = true;
                break;
            }
            for (ClipBehaviour* b : mixer.active_) {
                TrackMixer::SetInput(clipInfo, *b);
                b->PrepareFrame(clipInfo);
                if (epoch_ != epoch) {
                    interrupted = true;
                    break;
                }
            }
            if (interrupted) break;
        }
    }
    // 3. Process them, track by track, through the mixers.
    if (!interrupted) {
        // A loop of its own, so that no track is processed before all of them are prepared.
        for (auto& node : g.tracks_) {
            node.mixer->ProcessFrame(base, node.target.Get());
            if (epoch_ != epoch) break;
        }
    }
    // 4. Markers passed by this step, in time order.
    if (passMarkers && jumps == jumpEpoch_ && graph_ == hold) PassMarkers(g, from, to, includeFrom);
}

void TimelinePlayer::PassMarkers(TimelineGraph& g, double from, double to, bool includeFrom) {
    const auto& list = g.markers_;
    // With markers at 2, 4 and 6, a step from 2 to 4 passes only the one at 4, and the next step
    // starts after it, so neighbouring steps do not fire a marker twice. With includeFrom the one
    // at 2 is passed as well.
    auto first = includeFrom
                     ? std::lower_bound(list.begin(), list.end(), from,
                                        [](const TimelineGraph::MarkerEntry& e, double t) { return e.time < t; })
                     : std::upper_bound(list.begin(), list.end(), from,
                                        [](double t, const TimelineGraph::MarkerEntry& e) { return t < e.time; });
    const uint64_t jumps = jumpEpoch_;
    const TimelineGraph* graph = graph_.get();
    for (auto it = first; it != list.end() && it->time <= to; ++it) {
        // Looked up as each marker fires, so a rebinding made by an earlier marker's reaction
        // counts. The timeline's own markers get the player's GameObject.
        Object* binding = it->track ? GetGenericBinding(it->track) : static_cast<Object*>(GetGameObject());
        MarkerContext context{*this, it->track, binding};
        it->marker->OnPassed(context);
        // After a stop, seek or rebuild the rest of this range no longer says where the playhead went.
        if (jumps != jumpEpoch_ || graph != graph_.get()) return;
    }
}

void TimelinePlayer::LeaveActive(Leaving leaving) {
    const bool stillPlaying = leaving.stillPlaying, pausing = leaving.pausing;
    if (!graph_ || !HasTimeline()) return;
    // OnLeave may reset or rebuild graph_; this copy keeps the nodes being walked alive.
    std::shared_ptr<TimelineGraph> hold = graph_;
    FrameInfo base;
    base.player = this;
    base.time = time_;
    base.previousTime = lastEvaluatedTime_;
    base.speed = speed_;
    base.playing = state_ == PlayState::Playing;
    for (auto& node : hold->tracks_) {
        TrackMixer& mixer = *node.mixer;
        mixer.ClearActive();
        if (!pausing) {
            // A stop starts over: nothing is owed any more.
            for (ClipBehaviour* b : mixer.owed_) b->leftByPause_ = false;
            mixer.owed_.clear();
        }
        // Pauses and stops are rare: every input is looked at, so that reactions which pause or
        // stop again meanwhile find the flags as they left them.
        for (auto& owned : mixer.inputs_) {
            ClipBehaviour& b = *owned;
            if (!b.active_) continue;
            b.active_ = false;
            b.entered_ = false;
            // The flag keeps a clip from being listed as owed twice.
            if (pausing && !b.leftByPause_) {
                b.leftByPause_ = true;
                // Inserted in track order and not appended, because the merge in EvaluateGraph
                // takes owed_ as sorted.
                mixer.owed_.insert(
                    std::upper_bound(mixer.owed_.begin(), mixer.owed_.end(), &b, TrackMixer::InTrackOrder), &b);
            }
            b.localTime_ = std::clamp(time_ - b.start_, 0.0, b.end_ - b.start_);
            b.OnLeave(TrackMixer::InputInfo(base, b), stillPlaying);
            // Once a reaction has replaced the graph, the old one's remaining clips get no leave
            // calls.
            if (graph_ != hold) return;
        }
    }
}

}  // namespace Engine
