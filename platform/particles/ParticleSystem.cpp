/*
 * Runs a particle system: it emits, moves, ages and removes particles, and reports which of them
 * touch trigger colliders. Update, Simulate and SetTime advance the run through Step, which moves
 * the live particles, removes the dead and then emits new ones; the trigger pass runs separately
 * on the world's fixed step. Particles and inside masks are parallel arrays that must be resized
 * and compacted together. Emitting and state are separate, so a system that has stopped emitting
 * stays Playing until its last particle dies. Random picks come from a seeded generator or a
 * per-particle hash, which lets SetTime replay from snapshots.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Log.h"
#include "platform/math/GradientNoise.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/particles/EmissionShape.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

// Purposes of the per-particle hash (ParticleRandom::Hash01), one per pick.
enum Purpose : uint32_t {
    // These numbers go into the hash, so renumbering them or inserting one in the middle changes
    // the look of existing seeds. Add new purposes at the end.
    LIFETIME = 1,
    SPEED,
    SIZE,
    COLOR,
    VELOCITY_X,
    VELOCITY_Y,
    VELOCITY_Z,
    SIZE_OVER_LIFETIME,
    COLOR_OVER_LIFETIME,
    NOISE_STRENGTH,
};

// Auto seeds are the run's: the n-th auto seed of a run comes from the run's seed alone.
constexpr uint32_t AUTO_SEED_PURPOSE = 0x5EEDu;
// Shared by all systems: each auto-seeded StartRun takes the next number, so the order in which
// systems start decides their seeds.
uint32_t gAutoSeedCount = 0;

uint32_t NextAutoSeed() { return Random::Hash(AUTO_SEED_PURPOSE, ++gAutoSeedCount); }

// Only these two modes read the random argument. The rate emitters ask first, so that a constant
// or plain curve doesn't consume a draw and shift the ones after it.
bool NeedsRandom(const MinMaxCurve& c) {
    return c.mode == ParticleSystemCurveMode::TwoConstants || c.mode == ParticleSystemCurveMode::TwoCurves;
}

float Age01(const Particle& p) noexcept {
    // The negated test also catches NaN; such a lifetime counts as fully aged instead of being
    // divided by. With startLifetime 4 and 1 remaining, the age is 0.75.
    if (!(p.startLifetime > 0.0f)) return 1.0f;
    return Mathf::Clamp01(1.0f - p.remainingLifetime / p.startLifetime);
}

constexpr size_t KIND_COUNT = 4;
// Particles whose noise is sampled together (their coordinates wait on the stack).
constexpr size_t NOISE_BLOCK = 64;
// The enum's values must follow the order of the arrays in RunTriggerPass (inside, outside, enter,
// exit), because this index picks the list that pass filled.
size_t KindIndex(ParticleSystemTriggerEventType t) { return static_cast<size_t>(t); }

}  // namespace

// What one step needs of the transform and the modules, read once.
struct ParticleSystem::StepContext {
    Matrix4x4 localToWorld;
    Matrix4x4 worldToLocal;
    Quaternion rotation;
    Vector3 position;         // the emitter's world position now
    Vector3 gravity;          // in simulation space
    Matrix4x4 velocityToSim;  // velocity over lifetime's space to the simulation space
    // Set only when velocity over lifetime and the simulation use different spaces; velocityToSim
    // is filled only then.
    bool convertVelocity = false;
    bool world = false;
    bool attract = false;
    float noiseTime = 0.0f;
    uint32_t noiseSeed = 0;
    Quaternion shapeTurn;     // the emission shape's rotation
    Vector3 attractionPoint;  // in simulation space
    // 0 means no limit, so Move attracts at any distance.
    float attractionRangeSqr = 0.0f;
};

// ---------------------------------------------------------------- control

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    // This system comes first, then the descendants depth first. Other particle systems on this
    // same object aren't visited. The callback must not add or remove components, since Walk is
    // iterating over their list.
    f(*this);
    if (!withChildren || !GetTransform()) return;
    // Walks the hierarchy by hand so that control calls allocate nothing.
    struct Walker {
        F& fn;
        void Walk(const Transform* t) {
            for (Transform* child : t->Children()) {
                for (const auto& c : child->GetGameObject()->Components())
                    if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && !ps->IsDestroyRequested()) fn(*ps);
                Walk(child);
            }
        }
    };
    Walker{f}.Walk(GetTransform());
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::PlaySelf() {
    // Resuming keeps the time, the random state and the particles. A system paused after it
    // stopped emitting only lets its particles live out.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    // A system that is Playing but no longer emitting gets a new run, and its old particles live
    // on beside the new ones because StartRun doesn't clear.
    if (state_ == State::Playing && emitting_) return;
    StartRun(true);
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // Stopped systems are left alone; if they became Paused, a later Play would take the
        // resume path and skip StartRun.
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior, bool withChildren) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) { ps.StopSelf(behavior); });
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    // Must come before ClearSelf, which moves to Stopped only when the system isn't emitting.
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ClearSelf();
    // With particles left the state is kept, and Step turns it to Stopped after the last one dies.
    if (particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.ClearSelf(); });
}

void ParticleSystem::ClearSelf() {
    particles_.clear();
    insideMasks_.clear();
    for (auto& list : triggerLists_) list.clear();
    // A system that is still emitting carries on from the same time, just without its old
    // particles.
    if (!emitting_) state_ = State::Stopped;
}

void ParticleSystem::RestartAutoRandomSeeds() { gAutoSeedCount = 0; }

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& ps) { ps.SimulateSelf(t, restart); });
}

void ParticleSystem::SplitSpan(double t, int64_t& steps, float& rest) {
    steps = 0;
    rest = 0.0f;
    // Zero, negative and NaN spans give no steps and no rest. With a step of 0.02, for example, a
    // span of 0.05 would give 2 steps and a rest of 0.01.
    if (!(t > 0.0)) return;
    const double step = SIMULATE_STEP;
    // A span a hair short of a whole number of steps (0.3 s, say, in binary) counts as whole.
    const double whole = std::floor(t / step + 1e-3);
    // Compared while still a double, because converting a huge value to int64_t is undefined. The
    // count of MAX_SIMULATE_STEPS + 1 is only a signal: SimulateSelf stretches its steps and
    // SetTime caps the count.
    if (whole > static_cast<double>(MAX_SIMULATE_STEPS)) {
        steps = MAX_SIMULATE_STEPS + 1;  // too long for whole steps
        return;
    }
    steps = static_cast<int64_t>(whole);
    const double left = t - whole * step;
    // The tolerance above can leave this slightly negative or tiny, and neither is worth a step.
    if (left > step * 1e-3) rest = static_cast<float>(left);
}

void ParticleSystem::SimulateSelf(float t, bool restart) {
    if (restart) {
        emitting_ = false;
        ClearSelf();
        StartRun(true);
    } else if (state_ == State::Stopped) {
        StartRun(true);
    }
    // Step does nothing unless the state is Playing, so a paused system is switched on just for
    // this span.
    state_ = State::Playing;
    int64_t steps = 0;
    float rest = 0.0f;
    SplitSpan(t, steps, rest);
    if (steps > MAX_SIMULATE_STEPS) {
        // Very long spans take longer, equal steps rather than forever.
        const float step = t / static_cast<float>(MAX_SIMULATE_STEPS);
        for (int64_t i = 0; i < MAX_SIMULATE_STEPS && state_ == State::Playing; ++i) Step(step);
    } else {
        // A run that dies out becomes Stopped inside Step, which ends the loop early.
        for (int64_t i = 0; i < steps && state_ == State::Playing; ++i) Step(SIMULATE_STEP);
        if (rest > 0.0f) Step(rest);
    }
    // Ending Paused keeps Update from carrying the run further; Play resumes it from here.
    if (state_ != State::Stopped) state_ = State::Paused;
}

// Begins a run without clearing, so particles already alive carry over. Emit passes false to get a
// seeded, Playing system that emits nothing by itself.
void ParticleSystem::StartRun(bool emitting) {
    // The one seed drives both the generator and the noise field.
    noiseSeed_ = useAutoRandomSeed ? NextAutoSeed() : randomSeed;
    random_.Seed(noiseSeed_);
    time_ = 0.0f;
    rateAccumulator_ = 0.0;
    distanceAccumulator_ = 0.0;
    // Otherwise the first step would count the way from the previous run's last position as travel
    // and emit along it.
    if (Transform* t = GetTransform()) lastEmitterPosition_ = t->Position();
    emitting_ = emitting;
    state_ = State::Playing;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    if (state_ == State::Stopped) StartRun(false);
    EnsureCapacity();
    const StepContext ctx = MakeContext();
    const float cycle01 = time_ / Mathf::Max(main.duration, MainModule::MIN_DURATION);
    // Makes SampleSurface ask for fresh points, as the surface may have moved since the last
    // emission.
    surfaceSampled_ = false;
    // An offset and dt of 0 place the particles at the emitter's present position with no catch-up
    // movement. The loop ends at the first refusal, since the later ones would be refused too.
    for (int i = 0; i < count; ++i)
        if (!Spawn(0.0f, 0.0f, cycle01, ctx)) break;
    // If all were born dead or refused, the system returns to Stopped at once instead of at the
    // next step.
    if (!emitting_ && particles_.empty() && state_ == State::Playing) state_ = State::Stopped;
}

// ---------------------------------------------------------------- lifecycle

void ParticleSystem::OnEnable() {
    GameObject* go = GetGameObject();
    world_ = go ? go->GetWorld() : nullptr;
    // Subscribed once, from the first enable to destruction (the pass skips a disabled system):
    // systems shown and hidden often (pooled effects) would otherwise copy the world's list each time.
    if (world_ && !fixedStepWorld_) {
        fixedStepWorld_ = world_;
        world_->onFixedStep.Subscribe(this, &ParticleSystem::RunTriggerPass);
    }
    // Distance covered while disabled must not emit, so the next step measures from here.
    if (Transform* t = GetTransform()) lastEmitterPosition_ = t->Position();
    // Room for every particle it may hold, made as it is enabled (mostly as its scene is built)
    // rather than in the frame it first plays.
    EnsureCapacity();
    // A run kept Playing or Paused across a disable isn't restarted. Child systems are left to
    // their own OnEnable.
    if (main.playOnAwake && state_ == State::Stopped && !timeControlled_) Play(false);
}

// Update returns early without a world. Particles, state and the fixed-step subscription stay, so
// enabling picks the run up where it stood.
void ParticleSystem::OnDisable() { world_ = nullptr; }

void ParticleSystem::OnDestroy() {
    // Goes through fixedStepWorld_ because OnDisable clears world_. A subscription left behind
    // would call into a destroyed object.
    if (fixedStepWorld_) fixedStepWorld_->onFixedStep.Unsubscribe(this, &ParticleSystem::RunTriggerPass);
    fixedStepWorld_ = nullptr;
}

void ParticleSystem::Update() {
    // Under time control SetTime advances the run, and stepping here as well would move it off the
    // time shown.
    if (timeControlled_ || !world_) return;
    Step(world_->GetClock().DeltaTime() * main.simulationSpeed);
}

// The run of a driven system: kept at its last whole step (the live particles may be a step's rest
// further), with snapshots to go back to.
struct ParticleSystem::TimeControl {
    RunState whole;  // the run at `steps` whole steps, while the live one shows a rest beyond
    bool showingRest = false;
    int64_t steps = 0;  // whole steps of the run
    double time = 0.0;  // the time shown
    // Whole steps between snapshots; it doubles whenever the list fills up.
    int64_t every = SNAPSHOT_STEPS;
    std::vector<std::pair<int64_t, RunState>> snapshots;  // by step, the first at 0
    std::vector<RunState> spare;                          // storage of dropped snapshots, reused
};

// Constructor and destructor are defined here because control_ owns a TimeControl, which must be a
// complete type where it is deleted.
ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

// State that affects later steps must be saved here and read back in RestoreRun, or a replay from
// a snapshot would drift from the first pass. The trigger lists aren't included.
void ParticleSystem::SaveRun(RunState& to) const {
    to.particles.assign(particles_.begin(), particles_.end());
    to.insideMasks.assign(insideMasks_.begin(), insideMasks_.end());
    to.random = random_;
    to.noiseSeed = noiseSeed_;
    to.time = time_;
    to.rateAccumulator = rateAccumulator_;
    to.distanceAccumulator = distanceAccumulator_;
    to.lastEmitterPosition = lastEmitterPosition_;
    to.emitting = emitting_;
    to.state = state_;
}

void ParticleSystem::RestoreRun(const RunState& from) {
    particles_.assign(from.particles.begin(), from.particles.end());
    insideMasks_.assign(from.insideMasks.begin(), from.insideMasks.end());
    random_ = from.random;
    noiseSeed_ = from.noiseSeed;
    time_ = from.time;
    rateAccumulator_ = from.rateAccumulator;
    distanceAccumulator_ = from.distanceAccumulator;
    lastEmitterPosition_ = from.lastEmitterPosition;
    emitting_ = from.emitting;
    state_ = from.state;
}

size_t ParticleSystem::SnapshotLimit() const noexcept {
    // Budgets for a full system, one particle and one mask per slot, so the limit doesn't vary
    // with the live count. The floor of 1 avoids dividing by zero.
    const size_t each = static_cast<size_t>(std::max(1, main.maxParticles)) * (sizeof(Particle) + sizeof(uint64_t));
    return std::clamp(SNAPSHOT_BYTES / each, MIN_SNAPSHOTS, MAX_SNAPSHOTS);
}

void ParticleSystem::TakeSnapshot() {
    TimeControl& c = *control_;
    // The run is the same whichever way it came here: steps passed again keep their snapshots.
    if (!c.snapshots.empty() && c.snapshots.back().first >= c.steps) return;
    if (c.steps % c.every != 0) return;
    if (c.snapshots.size() >= SnapshotLimit()) {
        // Full: keep every other one (the first stays), and take them half as often from now on.
        c.every *= 2;
        // With every at 10 and a limit of three, step 30 finds 0, 10 and 20 held. Every becomes
        // 20, so 0 and 20 stay, 10 goes to spare, and step 30 itself is skipped as no multiple of
        // 20.
        size_t kept = 0;
        for (size_t i = 0; i < c.snapshots.size(); ++i) {
            if (c.snapshots[i].first % c.every != 0) c.spare.push_back(std::move(c.snapshots[i].second));
            else if (kept++ != i) c.snapshots[kept - 1] = std::move(c.snapshots[i]);
        }
        c.snapshots.resize(kept);
        if (c.steps % c.every != 0) return;
    }
    RunState state;
    if (!c.spare.empty()) {
        state = std::move(c.spare.back());
        c.spare.pop_back();
    }
    SaveRun(state);
    c.snapshots.emplace_back(c.steps, std::move(state));
}

void ParticleSystem::OnControlTimeStart() {
    timeControlled_ = true;
    // Starts a fresh run with no time passed and leaves it Paused. An auto seed is drawn once
    // here; going back in time restores it from a snapshot instead of drawing another.
    SimulateSelf(0.0f, true);
    if (!control_) control_ = std::make_unique<TimeControl>();
    TimeControl& c = *control_;
    c.showingRest = false;
    c.steps = 0;
    c.time = 0.0;
    c.every = SNAPSHOT_STEPS;
    for (auto& s : c.snapshots) c.spare.push_back(std::move(s.second));
    c.snapshots.clear();
    // This snapshot at step 0 guarantees that SetTime finds one at or before any step it goes back
    // to.
    TakeSnapshot();
}

void ParticleSystem::SetTime(double time) {
    if (!timeControlled_ || !control_) OnControlTimeStart();
    // NaN leaves the time shown as it was.
    if (std::isnan(time)) return;
    TimeControl& c = *control_;
    int64_t steps = 0;
    float rest = 0.0f;
    SplitSpan(static_cast<float>(time), steps, rest);  // as Simulate takes it
    if (steps > MAX_SIMULATE_STEPS) {
        steps = MAX_SIMULATE_STEPS;
        rest = 0.0f;
    }
    if (steps < c.steps) {
        // Back: from the latest snapshot at or before the time.
        auto from = std::upper_bound(c.snapshots.begin(), c.snapshots.end(), steps,
                                     [](int64_t s, const auto& snapshot) { return s < snapshot.first; });
        --from;  // the first snapshot is at 0
        // With snapshots at 0, 20 and 40, going back to step 35 restores 20, and the loop below
        // replays 15 steps.
        RestoreRun(from->second);
        c.steps = from->first;
    } else if (c.showingRest) {
        // The live particles stand partway into the next step. Whole steps must continue from the
        // saved whole run, or the result would depend on which times were shown before.
        RestoreRun(c.whole);
    }
    c.showingRest = false;
    // A run that has ended stays ended going forward.
    if (state_ == State::Paused) state_ = State::Playing;
    for (; c.steps < steps && state_ == State::Playing;) {
        Step(SIMULATE_STEP);
        ++c.steps;
        TakeSnapshot();
    }
    // An ended run has nothing left to simulate, so the count jumps ahead. A later, smaller time
    // still goes back through the snapshots.
    if (state_ == State::Stopped) c.steps = std::max(c.steps, steps);
    if (rest > 0.0f && state_ == State::Playing) {
        // The partial step runs on top of a saved copy, because the next call discards it before
        // taking whole steps.
        SaveRun(c.whole);
        c.showingRest = true;
        Step(rest);
    }
    if (state_ != State::Stopped) state_ = State::Paused;
    c.time = time;
}

// Leaves the system stopped and empty; whatever it was playing before control began isn't brought
// back.
void ParticleSystem::OnControlTimeStop() {
    timeControlled_ = false;
    control_.reset();
    StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
}

// ---------------------------------------------------------------- particles in and out

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return static_cast<int>(out.size());
}

int ParticleSystem::GetParticles(Particle* out, int capacity) const {
    if (!out || capacity <= 0) return 0;
    const int n = std::min(capacity, ParticleCount());
    std::copy_n(particles_.begin(), n, out);
    return n;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int count) {
    const int size = static_cast<int>(particles.size());
    // A negative count means the whole vector, and a larger one is cut to its size.
    SetParticles(particles.data(), count < 0 ? size : std::min(count, size));
}

void ParticleSystem::SetParticles(const Particle* particles, int count) {
    EnsureCapacity();
    // A null pointer gives n = 0, so the assign below takes an empty range.
    const size_t n = particles ? static_cast<size_t>(std::clamp(count, 0, std::max(0, main.maxParticles))) : 0;
    const size_t kept = std::min(n, insideMasks_.size());
    particles_.assign(particles, particles + n);
    // Masks are kept by index, so a script that reads, edits and writes back the particles in
    // order causes no false Enter reports. Going from 5 particles to 8 keeps 5 masks and adds 3
    // zeros.
    insideMasks_.resize(kept);
    insideMasks_.resize(n, 0);
    // Particles handed in with no lifetime left are dropped before the state is decided.
    RemoveDead();
    if (state_ == State::Stopped && !particles_.empty()) {
        // Like Emit: the particles live out their lives without the system emitting.
        state_ = State::Playing;
        emitting_ = false;
    } else if (!emitting_ && particles_.empty() && state_ == State::Playing) {
        state_ = State::Stopped;
    }
}

int ParticleSystem::GetTriggerParticles(ParticleSystemTriggerEventType type, std::vector<Particle>& out) const {
    const size_t k = KindIndex(type);
    if (k >= KIND_COUNT) {
        out.clear();
        return 0;
    }
    out.assign(triggerLists_[k].begin(), triggerLists_[k].end());
    return static_cast<int>(out.size());
}

// The span points into the system's own list, so it holds good only until the next trigger pass or
// a clear empties that list.
std::span<const Particle> ParticleSystem::TriggerParticles(ParticleSystemTriggerEventType type) const noexcept {
    const size_t k = KindIndex(type);
    if (k >= KIND_COUNT) return {};
    return triggerLists_[k];
}

float ParticleSystem::GetCurrentSize(const Particle& p) const noexcept {
    if (!sizeOverLifetime.enabled) return p.startSize;
    // Hashing the particle's seed gives the same blend on each call, so the size follows its curve
    // without jumping between frames.
    return p.startSize *
           sizeOverLifetime.size.Evaluate(Age01(p), ParticleRandom::Hash01(p.randomSeed, SIZE_OVER_LIFETIME));
}

Color32 ParticleSystem::GetCurrentColor(const Particle& p) const noexcept {
    if (!colorOverLifetime.enabled) return p.startColor;
    const Color c =
        colorOverLifetime.color.Evaluate(Age01(p), ParticleRandom::Hash01(p.randomSeed, COLOR_OVER_LIFETIME));
    // The over-lifetime colour multiplies the start colour rather than replacing it.
    return Color32(p.startColor.ToColor() * c);
}

// ---------------------------------------------------------------- simulation

void ParticleSystem::EnsureCapacity() {
    const size_t cap = static_cast<size_t>(std::max(0, main.maxParticles));
    // Storage only grows. Masks and trigger lists are reserved along with the particles; a list
    // takes a particle at most once per pass, so the same capacity is enough. Step calls this
    // again because maxParticles may have been raised.
    if (particles_.capacity() >= cap) return;
    particles_.reserve(cap);
    insideMasks_.reserve(cap);
    for (auto& list : triggerLists_) list.reserve(cap);
}

ParticleSystem::StepContext ParticleSystem::MakeContext() const {
    StepContext ctx;
    if (const Transform* t = GetTransform()) {
        ctx.localToWorld = t->LocalToWorldMatrix();
        ctx.worldToLocal = t->WorldToLocalMatrix();
        ctx.rotation = t->Rotation();
        ctx.position = t->Position();
    }
    ctx.world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Vector3 g = GRAVITY * main.gravityModifier;
    // MultiplyVector ignores the emitter's position but applies its inverse scale: under a scale
    // of 2, local gravity is halved, so the fall seen in the world stays the same.
    ctx.gravity = ctx.world ? g : ctx.worldToLocal.MultiplyVector(g);
    if (velocityOverLifetime.enabled && velocityOverLifetime.space != main.simulationSpace) {
        ctx.convertVelocity = true;
        // There are just two spaces, so when they differ, a world simulation has a local velocity
        // to convert, and a local one has a world velocity.
        ctx.velocityToSim = ctx.world ? ctx.localToWorld : ctx.worldToLocal;
    }
    ctx.noiseTime = time_ * noise.scrollSpeed;
    ctx.noiseSeed = noiseSeed_;
    ctx.shapeTurn = Quaternion::Euler(shape.rotation);
    if (attraction.enabled) {
        ctx.attract = true;
        const Transform* target = attraction.target.Get();
        // A target that is set wins over the fixed point; both are world positions.
        const Vector3 point = target ? target->Position() : attraction.point;
        ctx.attractionPoint = ctx.world ? point : ctx.worldToLocal.MultiplyPoint3x4(point);
        // Squared so that Move can compare without a square root. Zero or a negative range means
        // unlimited.
        ctx.attractionRangeSqr = attraction.range > 0.0f ? attraction.range * attraction.range : 0.0f;
    }
    return ctx;
}

// Existing particles move before new ones are emitted, because Spawn already advances its
// particles to the end of the step. Emitting first would move the newborn twice.
void ParticleSystem::Step(float dt) {
    if (state_ != State::Playing || !(dt > 0.0f)) return;
    EnsureCapacity();
    const StepContext ctx = MakeContext();

    // A block at a time (while it is in the cache): motion, then noise (the dead get noise too,
    // unseen: they go just after). Then the dead are removed, keeping the order.
    bool anyDead = false;
    // Without attraction or velocity over lifetime a particle only falls: Move's work, inline.
    const bool simpleMotion = !ctx.attract && !velocityOverLifetime.enabled;
    // Constant-acceleration motion: with gravity -10 and dt 0.1, fall is -0.05 and gain is -1.
    const Vector3 fall = ctx.gravity * (0.5f * dt * dt);
    const Vector3 gain = ctx.gravity * dt;
    // This pointer stays valid through the loop because nothing is added or removed before
    // RemoveDead.
    Particle* all = particles_.data();
    const size_t count = particles_.size();
    for (size_t base = 0; base < count; base += NOISE_BLOCK) {
        const size_t n = std::min(NOISE_BLOCK, count - base);
        if (simpleMotion) {
            for (size_t i = base; i < base + n; ++i) {
                Particle& p = all[i];
                p.remainingLifetime -= dt;
                if (!(p.remainingLifetime > 0.0f)) {
                    anyDead = true;
                    continue;
                }
                // The position uses the velocity from before the step, so it must be updated
                // before the gain is added.
                p.position += p.velocity * dt + fall;
                p.velocity += gain;
            }
        } else {
            // The |= runs Move for each particle; a short-circuiting || would freeze the ones
            // after the first death.
            for (size_t i = base; i < base + n; ++i) anyDead |= !Move(all[i], dt, ctx);
        }
        if (noise.enabled) ApplyNoise(all + base, n, dt, ctx);
    }
    if (anyDead) RemoveDead();

    if (emitting_) EmitDuringStep(dt, ctx);
    // Updated only after emission, which spreads its spawns between the old position and the new
    // one.
    lastEmitterPosition_ = ctx.position;
    if (!emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::EmitDuringStep(float dt, const StepContext& ctx) {
    const float duration = Mathf::Max(main.duration, MainModule::MIN_DURATION);
    surfaceSampled_ = false;
    // Distance emission covers the whole step at once, at the cycle time the step began with; rate
    // and bursts go segment by segment below.
    if (emission.enabled) EmitDistance(dt, time_ / duration, ctx);

    float t = time_;
    float remaining = dt;
    float offset = 0.0f;
    // Cuts the step at cycle ends, so curves and bursts see times within one cycle. Duration 1,
    // time 0.9 and dt 0.3 give a segment 0.9 to 1.0 at offset 0, then 0 to 0.2 at offset 0.1.
    while (remaining > 0.0f) {
        if (t >= duration) {
            if (!main.looping) break;
            t = 0.0f;
        }
        const float end = Mathf::Min(t + remaining, duration);
        const float segment = end - t;
        if (!(segment > 0.0f)) break;  // the rest is below float resolution at this time
        if (emission.enabled) {
            EmitRate(t, segment, offset, dt, duration, ctx);
            EmitBursts(t, end, offset, dt, duration, ctx);
        }
        offset += segment;
        remaining -= segment;
        t = end;
    }
    // A looping system wraps a step that ends exactly on the cycle's end. A one-shot stops
    // emitting, while its live particles play on.
    if (t >= duration) {
        if (main.looping) t = 0.0f;
        else {
            t = duration;
            emitting_ = false;
        }
    }
    time_ = t;
}

void ParticleSystem::EmitRate(float cycleStart, float segment, float offset, float dt, float duration,
                              const StepContext& ctx) {
    const MinMaxCurve& c = emission.rateOverTime;
    // Sampled once at the segment's start and held throughout; the random modes draw afresh for
    // each segment.
    const float rate = c.Evaluate(cycleStart / duration, NeedsRandom(c) ? random_.Value() : 0.0f);
    if (!(rate > 0.0f)) return;
    const double before = rateAccumulator_;
    // The fraction carries over so that low rates still emit in time: rate 10 over 0.25 seconds
    // adds 2.5, so from zero two particles spawn and 0.5 waits.
    const double after = before + static_cast<double>(rate) * segment;
    const double whole = std::floor(after);
    rateAccumulator_ = after - whole;
    const int64_t n = static_cast<int64_t>(whole);
    for (int64_t j = 1; j <= n; ++j) {
        // Particle j is due when the running total reaches j: with 0.5 carried over and rate 10,
        // the first comes 0.05 seconds into the segment.
        const float at = static_cast<float>((static_cast<double>(j) - before) / rate);
        const float inSegment = Mathf::Clamp(at, 0.0f, segment);
        // The whole part has already left the accumulator, so particles refused here aren't made
        // up later.
        if (!Spawn(offset + inSegment, dt, (cycleStart + inSegment) / duration, ctx)) return;
    }
}

void ParticleSystem::EmitBursts(float cycleStart, float cycleEnd, float offset, float dt, float duration,
                                const StepContext& ctx) {
    for (const ParticleSystemBurst& b : emission.bursts) {
        if (b.count <= 0) continue;
        // The floor keeps the division below finite and makes sure repeats move forward in time.
        const float interval = Mathf::Max(b.repeatInterval, 0.0001f);
        // A cycleCount of 0 or less repeats until the duration ends.
        const int64_t cycles = b.cycleCount <= 0 ? std::numeric_limits<int64_t>::max() : b.cycleCount;
        // The first repeat at or after the segment's start.
        int64_t c = 0;
        // With time 0.2, interval 0.5 and a segment starting at 0.9, ceil(1.4) gives repeat 2, at
        // 1.2.
        if (cycleStart > b.time) c = static_cast<int64_t>(std::ceil((cycleStart - b.time) / interval));
        for (; c < cycles; ++c) {
            const float at = b.time + static_cast<float>(c) * interval;
            // The end is exclusive and the start inclusive, so a burst exactly on a boundary fires
            // in one segment only.
            if (at >= cycleEnd || at >= duration) break;
            if (at < cycleStart) continue;
            // Each repeat rolls for itself, and a certain burst consumes no draw.
            if (b.probability < 1.0f && !(random_.Value() < b.probability)) continue;
            for (int k = 0; k < b.count; ++k)
                if (!Spawn(offset + (at - cycleStart), dt, at / duration, ctx)) return;
        }
    }
}

void ParticleSystem::EmitDistance(float dt, float cycle01, const StepContext& ctx) {
    const MinMaxCurve& c = emission.rateOverDistance;
    const float rate = c.Evaluate(cycle01, NeedsRandom(c) ? random_.Value() : 0.0f);
    const float moved = Vector3::Distance(lastEmitterPosition_, ctx.position);
    if (!(rate > 0.0f) || !(moved > 0.0f)) return;
    const double before = distanceAccumulator_;
    const double amount = static_cast<double>(rate) * moved;
    const double after = before + amount;
    const double whole = std::floor(after);
    distanceAccumulator_ = after - whole;
    const int64_t n = static_cast<int64_t>(whole);
    for (int64_t j = 1; j <= n; ++j) {
        // The share of the path at which particle j falls due, used as a share of the step's time.
        // With rate 2, 1.5 units moved and 0.5 carried over, three particles come at about 0.17,
        // 0.5 and 0.83.
        const float along = Mathf::Clamp01(static_cast<float>((static_cast<double>(j) - before) / amount));
        if (!Spawn(along * dt, dt, cycle01, ctx)) return;
    }
}

bool ParticleSystem::SampleSurface() {
    if (!surfaceSampled_) {
        // Set before asking, so a missing or empty surface isn't asked again by the next emitter
        // in the same step.
        surfaceSampled_ = true;
        surfacePoints_.clear();
        if (const IEmissionSurface* s = shape.meshSurface.Get()) s->SampleEmissionPoints(surfacePoints_);
    }
    return !surfacePoints_.empty();
}

// Offset is the moment of birth within a step of length dt. False means no particle can be made
// now (the system is full or the surface has no points), so callers stop. A particle that is born
// dead, or dies within the step, still returns true so that they go on.
bool ParticleSystem::Spawn(float offset, float dt, float cycle01, const StepContext& ctx) {
    if (particles_.size() >= static_cast<size_t>(std::max(0, main.maxParticles))) return false;
    Particle p;
    // The picks for lifetime, speed, size and colour are hashed from this seed, so they take
    // nothing further from the generator.
    p.randomSeed = random_.NextUInt();

    Vector3 position, direction;
    if (shape.enabled && shape.shapeType == ParticleSystemShapeType::MeshSurface) {
        if (!SampleSurface()) return false;
        const EmissionSurfacePoint& s = surfacePoints_[random_.NextUInt() % surfacePoints_.size()];
        if (ctx.world) {
            position = s.position;
            direction = s.normal.Normalized();
        } else {
            position = ctx.worldToLocal.MultiplyPoint3x4(s.position);
            // Normalised after the transform, because the emitter's scale changes the length and
            // would otherwise alter the speed.
            direction = ctx.worldToLocal.MultiplyVector(s.normal).Normalized();
        }
    } else {
        const EmissionShapeSample s = SampleEmissionShape(shape, ctx.shapeTurn, random_);
        if (ctx.world) {
            // Where the emitter was at this moment of the step.
            const Vector3 emitter =
                dt > 0.0f ? Vector3::LerpUnclamped(lastEmitterPosition_, ctx.position, offset / dt) : ctx.position;
            // The matrix holds the emitter's final position, so the difference shifts the spawn
            // back along the path. Moving from x = 0 to 4, a birth halfway through shifts by -2.
            // Rotation and scale aren't interpolated.
            position = ctx.localToWorld.MultiplyPoint3x4(s.position) + (emitter - ctx.position);
            direction = ctx.rotation * s.direction;
        } else {
            position = s.position;
            direction = s.direction;
        }
    }

    p.startLifetime = main.startLifetime.Evaluate(cycle01, ParticleRandom::Hash01(p.randomSeed, LIFETIME));
    if (!(p.startLifetime > 0.0f)) return true;  // born dead
    p.remainingLifetime = p.startLifetime;
    const float speed = main.startSpeed.Evaluate(cycle01, ParticleRandom::Hash01(p.randomSeed, SPEED));
    p.startSize = main.startSize.Evaluate(cycle01, ParticleRandom::Hash01(p.randomSeed, SIZE));
    p.startColor = Color32(main.startColor.Evaluate(cycle01, ParticleRandom::Hash01(p.randomSeed, COLOR)));
    p.position = position;
    p.velocity = direction * speed;

    // Catches the particle up to the step's end: born 0.01 into a step of 0.03, it moves for 0.02.
    // Without this, the particles of one step would bunch up at their start points.
    const float rest = dt - offset;
    if (rest > 0.0f && !AdvanceParticle(p, rest, ctx)) return true;
    particles_.push_back(p);
    // A zero mask means that a particle born inside a collider counts as entering it at its first
    // trigger pass.
    insideMasks_.push_back(0);
    return true;
}

// Returns false when the particle dies in this step, leaving its position unchanged. The branch
// without attraction must stay in line with the inline motion in Step.
bool ParticleSystem::Move(Particle& p, float dt, const StepContext& ctx) const noexcept {
    p.remainingLifetime -= dt;
    if (!(p.remainingLifetime > 0.0f)) return false;
    if (ctx.attract) {
        Vector3 acceleration = ctx.gravity;
        const Vector3 toPoint = ctx.attractionPoint - p.position;
        const float d2 = toPoint.SqrMagnitude();
        // The small lower bound avoids dividing by zero at the point itself. Dividing by the
        // distance makes the pull equally strong wherever it applies.
        if (d2 > 1e-12f && (ctx.attractionRangeSqr == 0.0f || d2 <= ctx.attractionRangeSqr))
            acceleration += toPoint * (attraction.strength / std::sqrt(d2));
        // The floor at 0 keeps heavy drag from reversing the motion: drag 5 with dt 0.3 would
        // otherwise give a factor of -0.5.
        if (attraction.drag > 0.0f) p.velocity *= Mathf::Max(0.0f, 1.0f - attraction.drag * dt);
        p.position += p.velocity * dt + acceleration * (0.5f * dt * dt);
        p.velocity += acceleration * dt;
    } else {
        p.position += p.velocity * dt + ctx.gravity * (0.5f * dt * dt);
        p.velocity += ctx.gravity * dt;
    }
    if (velocityOverLifetime.enabled) {
        const auto& m = velocityOverLifetime;
        const float age = Age01(p);
        Vector3 v(m.x.Evaluate(age, ParticleRandom::Hash01(p.randomSeed, VELOCITY_X)),
                  m.y.Evaluate(age, ParticleRandom::Hash01(p.randomSeed, VELOCITY_Y)),
                  m.z.Evaluate(age, ParticleRandom::Hash01(p.randomSeed, VELOCITY_Z)));
        if (ctx.convertVelocity) v = ctx.velocityToSim.MultiplyVector(v);
        p.position += v * dt;
    }
    return true;
}

void ParticleSystem::ApplyNoise(Particle* particles, size_t count, float dt, const StepContext& ctx) const noexcept {
    // Each axis is a 2D noise of the two other coordinates (so the field has no divergence: it
    // stirs the cloud without gathering or spreading it), the first scrolled by the system's time.
    // The samples are taken a block at a time, so the noise runs four particles at once.
    alignas(16) float x[NOISE_BLOCK], y[NOISE_BLOCK], z[NOISE_BLOCK];
    alignas(16) float xs[NOISE_BLOCK], ys[NOISE_BLOCK], zs[NOISE_BLOCK];
    alignas(16) float nx[NOISE_BLOCK], ny[NOISE_BLOCK], nz[NOISE_BLOCK];
    const float f = noise.frequency;
    const float s = ctx.noiseTime;
    const bool constant = noise.strength.mode == ParticleSystemCurveMode::Constant;
    // A constant strength spares the hash and the curve evaluation for each particle.
    const float constantStep = noise.strength.constant * dt;
    for (size_t base = 0; base < count; base += NOISE_BLOCK) {
        const size_t n = std::min(NOISE_BLOCK, count - base);
        Particle* block = particles + base;
        for (size_t i = 0; i < n; ++i) {
            const Vector3 q = block[i].position * f;
            x[i] = q.x;
            y[i] = q.y;
            z[i] = q.z;
            xs[i] = q.x + s;
            ys[i] = q.y + s;
            zs[i] = q.z + s;
        }
        // Each axis samples with its own seed, so the three offsets don't repeat one another's
        // pattern.
        GradientNoise::Sample(ys, z, nx, n, ctx.noiseSeed);
        GradientNoise::Sample(zs, x, ny, n, ctx.noiseSeed + 1);
        GradientNoise::Sample(xs, y, nz, n, ctx.noiseSeed + 2);
        for (size_t i = 0; i < n; ++i) {
            Particle& p = block[i];
            const float step =
                constant ? constantStep
                         : noise.strength.Evaluate(Age01(p), ParticleRandom::Hash01(p.randomSeed, NOISE_STRENGTH)) * dt;
            p.position += Vector3(nx[i], ny[i], nz[i]) * step;
        }
    }
}

// Keeps the order of Step, motion and then noise, so a particle born mid-step gets the same
// treatment as the older ones.
bool ParticleSystem::AdvanceParticle(Particle& p, float dt, const StepContext& ctx) const noexcept {
    if (!Move(p, dt, ctx)) return false;
    if (noise.enabled) ApplyNoise(&p, 1, dt, ctx);
    return true;
}

void ParticleSystem::RemoveDead() {
    // The oldest die first: the dead at the front are dropped without moving the rest, and the
    // live ones after a dead one move down by runs.
    auto alive = [this](size_t i) { return particles_[i].remainingLifetime > 0.0f; };
    size_t front = 0;
    while (front < particles_.size() && !alive(front)) ++front;
    particles_.drop_front(front);
    insideMasks_.drop_front(front);
    const size_t n = particles_.size();
    // With dead, dead, live, dead, live, live, the front drop leaves four. The first run already
    // sits at 0, the run of two moves from 2 to 1, and w ends at 3. Copying forwards is valid
    // because the destination starts before the source.
    size_t w = 0;
    for (size_t i = 0; i < n;) {
        while (i < n && !alive(i)) ++i;
        const size_t start = i;
        while (i < n && alive(i)) ++i;
        if (start != w) {
            std::copy(particles_.begin() + start, particles_.begin() + i, particles_.begin() + w);
            std::copy(insideMasks_.begin() + start, insideMasks_.begin() + i, insideMasks_.begin() + w);
        }
        w += i - start;
    }
    particles_.resize(w);
    insideMasks_.resize(w);
}

// ---------------------------------------------------------------- triggers

void ParticleSystem::RunTriggerPass() {
    if (!IsActiveAndEnabled()) return;  // frozen, its last pass's lists kept
    for (auto& list : triggerLists_) list.clear();
    if (!trigger.enabled) {
        // With the module off nothing counts as inside, so switching it on reports Enter for
        // particles already within a collider.
        std::fill(insideMasks_.begin(), insideMasks_.end(), 0);
        return;
    }
    // A paused system keeps its masks, so resuming reports no false Enter.
    if (state_ != State::Playing || particles_.empty()) return;
    EnsureCapacity();

    // Each collider owns one bit of a 64-bit mask, so MAX_COLLIDERS must not exceed 64.
    const size_t count = std::min(trigger.colliders.size(), TriggerModule::MAX_COLLIDERS);
    if (trigger.colliders.size() > count && !warnedColliders_) {
        warnedColliders_ = true;
        Log::Warning(this, "Particle trigger uses only its first {0} of {1} colliders", count,
                     trigger.colliders.size());
    }
    if (triggerShapes_.capacity() < TriggerModule::MAX_COLLIDERS) {
        triggerShapes_.reserve(TriggerModule::MAX_COLLIDERS);
        triggerBounds_.reserve(TriggerModule::MAX_COLLIDERS);
        triggerActive_.reserve(TriggerModule::MAX_COLLIDERS);
    }
    triggerShapes_.resize(count);
    triggerBounds_.resize(count);
    triggerActive_.resize(count);
    bool anyActive = false;
    for (size_t k = 0; k < count; ++k) {
        const Collider* c = trigger.colliders[k].Get();
        // A collider that is gone or out of the physics scene leaves its bit at 0, so particles
        // last seen inside it report Exit.
        triggerActive_[k] = c && c->IsInPhysicsScene();
        if (triggerActive_[k]) {
            triggerShapes_[k] = c->WorldShape();
            triggerBounds_[k] = triggerShapes_[k].GetBounds();
            anyActive = true;
        }
    }

    const StepContext ctx = MakeContext();
    const ParticleSystemOverlapAction actions[KIND_COUNT] = {trigger.inside, trigger.outside, trigger.enter,
                                                             trigger.exit};
    bool killed = false;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        const Vector3 at = ctx.world ? p.position : ctx.localToWorld.MultiplyPoint3x4(p.position);
        // Size 2 with radiusScale 0.5 gives radius 0.5. A scale of 0 tests only the centre and
        // skips the size curve.
        const float r = trigger.radiusScale == 0.0f ? 0.0f : std::fabs(GetCurrentSize(p) * 0.5f * trigger.radiusScale);
        const float r2 = r * r;
        uint64_t mask = 0;
        if (anyActive)
            for (size_t k = 0; k < count; ++k) {
                if (!triggerActive_[k]) continue;
                // The cheap bounds test only rejects; the closest point on the shape decides.
                if (triggerBounds_[k].SqrDistance(at) > r2) continue;
                if ((triggerShapes_[k].ClosestPoint(at) - at).SqrMagnitude() <= r2) mask |= uint64_t{1} << k;
            }
        const uint64_t before = insideMasks_[i];
        insideMasks_[i] = mask;
        // Compared bit by bit: a particle that passes from one collider straight into another
        // counts as inside, entering and exiting in the same pass.
        const bool kinds[KIND_COUNT] = {mask != 0, mask == 0, (mask & ~before) != 0, (before & ~mask) != 0};
        bool kill = false;
        for (size_t k = 0; k < KIND_COUNT; ++k) {
            if (!kinds[k]) continue;
            // The copy is taken before any kill, so a particle that is both reported and killed
            // keeps its remaining lifetime in the list.
            if (actions[k] == ParticleSystemOverlapAction::Callback) triggerLists_[k].push_back(p);
            else if (actions[k] == ParticleSystemOverlapAction::Kill) kill = true;
        }
        if (kill) {
            // Only marked here, as removing it now would shift the indexes this loop is using.
            p.remainingLifetime = 0.0f;
            killed = true;
        }
    }
    // Runs before delivery, so listeners that read the system's particles no longer find the
    // killed ones.
    if (killed) RemoveDead();
    DeliverTrigger();
}

void ParticleSystem::DeliverTrigger() {
    bool any = false;
    for (const auto& list : triggerLists_) any = any || !list.empty();
    if (!any) return;
    if (GameObject* go = GetGameObject()) {
        // By index: a listener may add components (and so grow the list) while it is told.
        const size_t n = go->Components().size();
        for (size_t i = 0; i < n && i < go->Components().size(); ++i) {
            Component* c = go->Components()[i].get();
            if (c->IsDestroyRequested()) continue;
            if (auto* listener = dynamic_cast<IParticleTriggerListener*>(c)) listener->OnParticleTrigger(*this);
        }
    }
    // Event subscribers hear after the object's own listener components, and only when some list
    // has entries.
    onParticleTrigger.Raise(this);
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::ParticleSystem);
// The curve and gradient modes are registered here as well, beside the component whose modules use
// them. A new enumerator belongs in its list too.
VELMORA_ENUM(Engine::ParticleSystemCurveMode, (Constant, Curve, TwoCurves, TwoConstants));
VELMORA_ENUM(Engine::ParticleSystemGradientMode, (Color, Gradient, TwoColors, TwoGradients, RandomColor));
VELMORA_ENUM(Engine::ParticleSystemSimulationSpace, (Local, World));
VELMORA_ENUM(Engine::ParticleSystemShapeType, (Sphere, Hemisphere, Cone, Box, Circle, Edge, MeshSurface));
VELMORA_ENUM(Engine::ParticleSystemOverlapAction, (Ignore, Kill, Callback));
