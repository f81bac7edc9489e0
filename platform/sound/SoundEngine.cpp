/*
 * Keeps the sound engine's state: open packages, loaded banks, playing instances, parameter values
 * and object positions. Loading a bank copies or parses its definition, then indexes its events
 * and parameters by name; posting looks up that index and adds an instance, which Render ages and
 * removes. Index entries and instances point into the loaded bank, so unloading clears them before
 * the bank goes. Asynchronous loads wait in one queue, run in request order and report back from
 * DeliverCompletions. An attached World drives delivery and rendering. File paths are resolved and
 * checked against the content root before they are read.
 */
#include "platform/sound/SoundEngine.h"

#include "platform/base/TextFile.h"
#include "platform/scene/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace Engine::Sound {

namespace {

// Both paths canonical: is `child` the root itself or below it? Compared by components, so
// "/a/bc" is not inside "/a/b".
bool IsInside(const fs::path& child, const fs::path& root) {
    // A child shorter than the root runs out first and is not inside; without the end test the
    // loop would step past it.
    auto c = child.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++c)
        if (c == child.end() || *r != *c) return false;
    return true;
}

}  // namespace

SoundEngine::SoundEngine(const fs::path& contentRoot) {
    // The error_code overloads keep a missing folder from throwing. The canonical form has its
    // links resolved, which the comparison in IsInside relies on.
    std::error_code ec;
    fs::path root = fs::canonical(contentRoot, ec);
    rootUsable_ = !ec && fs::is_directory(root, ec) && !ec;
    contentRoot_ = rootUsable_ ? root : contentRoot.lexically_normal();
    if (!rootUsable_)
        Report(
            SoundDiagnosticLevel::Error, SoundResult::PathNotFound,
            fmt::format("Sound content root '{0}' is not a folder; no sound files can be read", contentRoot.string()));
}

SoundEngine::~SoundEngine() {
    // The world's subscriptions capture this engine, so they are dropped before its members go.
    Detach();
    SoundEngineScope::Forget(this);
}

SoundEngine* SoundEngine::Current() noexcept { return SoundEngineScope::Current(); }

void SoundEngine::Attach(World& world) {
    // Ends earlier subscriptions first, so the engine serves one world at a time and is not
    // rendered twice a frame.
    Detach();
    world_ = &world;
    deliver_ = Subscription(world.onDeliverCompletions, [this] { DeliverCompletions(); });
    // Unscaled time keeps sounds running at normal speed when game time is slowed or paused.
    render_ = Subscription(world.onFrameEnd, [this] { Render(world_->GetClock().UnscaledDeltaTime()); });
}

void SoundEngine::Detach() {
    // The subscriptions go before world_ is cleared, because the render callback reads world_.
    deliver_.Reset();
    render_.Reset();
    world_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Paths and packages

SoundResult SoundEngine::AddBasePath(const std::string& path) {
    if (!rootUsable_) return SoundResult::PathNotFound;
    fs::path asked(path);
    if (asked.empty()) {
        Report(SoundDiagnosticLevel::Error, SoundResult::PathNotFound, "Sound base path is empty");
        return SoundResult::PathNotFound;
    }
    // A relative path counts from the content root, not from the process's working directory.
    const fs::path full = asked.is_absolute() ? asked : contentRoot_ / asked;
    std::error_code ec;
    if (!fs::is_directory(full, ec)) {
        Report(SoundDiagnosticLevel::Error, SoundResult::PathNotFound,
               fmt::format("Sound base path '{0}' is not a folder", path));
        return SoundResult::PathNotFound;
    }
    // Links and ".." are resolved before the check below. As written, "music/../../other" would
    // still begin with the root's components and pass as inside.
    const fs::path resolved = fs::canonical(full, ec);
    if (ec) {
        Report(SoundDiagnosticLevel::Error, SoundResult::PathNotFound,
               fmt::format("Sound base path '{0}' cannot be resolved: {1}", path, ec.message()));
        return SoundResult::PathNotFound;
    }
    if (!IsInside(resolved, contentRoot_)) {
        Report(SoundDiagnosticLevel::Error, SoundResult::InvalidPath,
               fmt::format("Refused sound base path '{0}': it resolves to '{1}', outside the sound content root '{2}'",
                           path, resolved.string(), contentRoot_.string()));
        return SoundResult::InvalidPath;
    }
    // FindFile searches in this order, so a path added twice keeps its first place; the second
    // call still succeeds.
    if (std::find(basePaths_.begin(), basePaths_.end(), resolved) == basePaths_.end()) basePaths_.push_back(resolved);
    return SoundResult::Success;
}

SoundResult SoundEngine::FindFile(const std::string& fileName, const char* what, fs::path& found) {
    if (!rootUsable_) return SoundResult::PathNotFound;
    const fs::path relative(fileName);
    // An absolute name would replace the folder in the join below. A name with ".." passes here
    // and is judged once it is resolved.
    if (relative.empty() || relative.has_root_name() || relative.has_root_directory()) {
        Report(SoundDiagnosticLevel::Error, SoundResult::InvalidPath,
               fmt::format("Refused sound {0} '{1}': expected a file name relative to the base paths", what, fileName));
        return SoundResult::InvalidPath;
    }
    // Base paths are searched in the order they were added. The content root comes last, unless it
    // was itself added as a base path and so already has a place.
    std::vector<const fs::path*> folders;
    for (const fs::path& base : basePaths_) folders.push_back(&base);
    if (std::find(basePaths_.begin(), basePaths_.end(), contentRoot_) == basePaths_.end())
        folders.push_back(&contentRoot_);

    std::string searched;
    for (const fs::path* folder : folders) {
        const fs::path candidate = *folder / relative;
        searched += searched.empty() ? "" : ", ";
        searched += folder->string();
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        const fs::path resolved = fs::canonical(candidate, ec);
        if (ec) continue;
        // The first file found decides; one that leads out of the root is refused, not skipped over.
        if (!IsInside(resolved, contentRoot_)) {
            Report(SoundDiagnosticLevel::Error, SoundResult::InvalidPath,
                   fmt::format("Refused sound {0} '{1}': it resolves to '{2}', outside the sound content root '{3}'",
                               what, fileName, resolved.string(), contentRoot_.string()));
            return SoundResult::InvalidPath;
        }
        // Written only on success and in canonical form, so LoadFilePackage can tell the same file
        // by comparing paths.
        found = resolved;
        return SoundResult::Success;
    }
    Report(SoundDiagnosticLevel::Error, SoundResult::FileNotFound,
           fmt::format("Sound {0} '{1}' not found (searched: {2})", what, fileName, searched));
    return SoundResult::FileNotFound;
}

SoundResult SoundEngine::LoadFilePackage(const std::string& fileName, PackageId* out) {
    if (out) *out = INVALID_PACKAGE_ID;
    fs::path path;
    if (SoundResult found = FindFile(fileName, "package", path); found != SoundResult::Success) return found;
    // The resolved path is compared, so another spelling of an open file gives the same id. No
    // count of opens is kept: one UnloadFilePackage closes it for every caller.
    for (const OpenPackage& package : packages_) {
        if (package.path == path) {
            if (out) *out = package.id;
            return SoundResult::Success;
        }
    }
    const std::string label = FileLabel(path);
    TextFileFailure failure;
    std::optional<std::string> text = ReadTextFile(path, &failure);
    if (!text) {
        ReportFile(
            SoundResult::Fail,
            {DiagnosticSeverity::Error, label, {}, 0, 0, "the sound package could not be read: " + failure.reason});
        return SoundResult::Fail;
    }
    ContentDiagnostics problems;
    std::optional<SoundPackageDefinition> definition = ParseSoundPackage(*text, label, problems);
    if (!definition) {
        for (const Diagnostic& problem : problems.All()) ReportFile(SoundResult::InvalidFile, problem);
        return SoundResult::InvalidFile;
    }
    // Added only after parsing succeeded, so a failed open leaves the list and the next id
    // unchanged.
    OpenPackage& package = packages_.emplace_back();
    package.id = nextPackageId_++;
    package.fileName = fileName;
    package.path = path;
    package.definition = std::move(*definition);
    if (out) *out = package.id;
    Report(SoundDiagnosticLevel::Info, SoundResult::Success,
           fmt::format("Opened sound package '{0}' with {1} banks", path.string(), package.definition.banks.size()));
    return SoundResult::Success;
}

SoundResult SoundEngine::UnloadFilePackage(PackageId id) {
    auto it = std::find_if(packages_.begin(), packages_.end(), [id](const OpenPackage& p) { return p.id == id; });
    if (it == packages_.end()) return SoundResult::PackageNotOpen;
    // Loaded banks hold their own copy of the definition (see ReadBank), so they and their sounds
    // outlive the package.
    packages_.erase(it);
    return SoundResult::Success;
}

std::vector<OpenPackageInfo> SoundEngine::OpenPackages() const {
    std::vector<OpenPackageInfo> result;
    for (const OpenPackage& package : packages_) {
        OpenPackageInfo& info = result.emplace_back();
        info.id = package.id;
        info.fileName = package.fileName;
        info.path = package.path;
        for (const SoundBankDefinition& bank : package.definition.banks) info.bankNames.push_back(bank.name);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Banks

SoundResult SoundEngine::LoadInitBank() { return LoadBank(std::string(INIT_BANK_NAME)); }

SoundResult SoundEngine::LoadBank(const std::string& name, bool decodeBank, bool saveDecodedBank) {
    // Queued loads run first, so requests take effect in the order they were made. With "Music"
    // queued and readable, LoadBank("Music") returns BankAlreadyLoaded and the queued callback
    // gets Success.
    PerformAllPending();
    return PerformLoad(name, {.decodeBank = decodeBank, .saveDecodedBank = saveDecodedBank, .async = false});
}

void SoundEngine::LoadBankAsync(const std::string& name, BankLoadCallback onDone) {
    PendingLoad& load = pending_.emplace_back();
    load.name = name;
    load.onDone = std::move(onDone);
    // Asked for in frame 10 with a latency of 2, the load is due in frame 12. The file may be read
    // sooner, when a synchronous call empties the queue, but the callback still waits for frame
    // 12.
    load.dueFrame = frameIndex_ + static_cast<std::uint64_t>(loadLatencyFrames_);
}

SoundResult SoundEngine::UnloadBank(const std::string& name) {
    // A queued load of this bank is carried out first and then undone, so it cannot bring the bank
    // back after this call.
    PerformAllPending();
    auto it = std::find_if(banks_.begin(), banks_.end(),
                           [&name](const std::unique_ptr<LoadedBank>& bank) { return bank->name == name; });
    if (it == banks_.end()) return SoundResult::BankNotLoaded;
    const LoadedBank* bank = it->get();

    // Instances point at the bank and its events, so they are stopped before it is freed. The same
    // event started from another bank plays on.
    StopWhere([bank](const Instance& instance) { return instance.bank == bank; });
    for (const SoundEventDefinition& event : bank->definition.events) {
        auto slot = events_.find(event.name);
        if (slot == events_.end()) continue;
        // Just this bank's entries go. If it was the first, the next loaded bank that declares the
        // event takes over; with none left, the name becomes unknown.
        std::erase_if(slot->second.declarations, [bank](const auto& d) { return d.bank == bank; });
        if (slot->second.declarations.empty()) events_.erase(slot);
    }
    for (const SoundParameterDefinition& parameter : bank->definition.parameters) {
        auto slot = parameters_.find(parameter.name);
        if (slot == parameters_.end()) continue;
        std::erase_if(slot->second.declarations, [bank](const auto& d) { return d.bank == bank; });
        // The slot also holds the global and per-object values, so removing the last declaration
        // forgets them. While another bank declares the parameter, they stay.
        if (slot->second.declarations.empty()) parameters_.erase(slot);
    }
    banks_.erase(it);
    return SoundResult::Success;
}

SoundResult SoundEngine::PerformLoad(const std::string& name, BankLoad how) {
    if (!IsValidBankName(name)) {
        Report(SoundDiagnosticLevel::Error, SoundResult::InvalidName,
               fmt::format("Sound bank name '{0}' is not a plain file name", name));
        return SoundResult::InvalidName;
    }
    // The init bank must be loaded before the others. For a queued load this is tested when it
    // runs, so it is enough to queue the init bank first.
    if (name != INIT_BANK_NAME && !IsInitialized()) return SoundResult::NotInitialized;
    if (FindBank(name)) return SoundResult::BankAlreadyLoaded;

    auto bank = std::make_unique<LoadedBank>();
    SoundResult read = SoundResult::FileNotFound;
    // The init bank is read without a language, which is why SetCurrentLanguage does not count it
    // as locking one.
    if (!language_.empty() && name != INIT_BANK_NAME) {
        read = ReadBank(name, language_, *bank);
        // Only a variant that does not exist falls back to the plain bank. One that is found but
        // refused, unreadable or malformed ends the load, so the fault is not hidden behind the
        // plain version.
        if (read == SoundResult::Success) bank->language = language_;
        else if (read != SoundResult::FileNotFound) return read;
    }
    if (read == SoundResult::FileNotFound) read = ReadBank(name, {}, *bank);
    if (read != SoundResult::Success) return read;
    bank->decodeBank = how.decodeBank;
    bank->saveDecodedBank = how.saveDecodedBank;
    bank->loadedAsync = how.async;
    // Registering comes last, so a failed load leaves nothing behind in the tables.
    Register(std::move(bank));
    return SoundResult::Success;
}

SoundResult SoundEngine::ReadBank(const std::string& name, const std::string& language, LoadedBank& bank) {
    // Packages win over loose files, and among packages the one opened first wins.
    for (const OpenPackage& package : packages_) {
        if (const SoundBankDefinition* definition = package.definition.FindBank(name, language)) {
            bank.definition = *definition;
            bank.package = package.id;
            bank.source = package.path.string();
            return SoundResult::Success;
        }
    }
    fs::path path;
    // A variant lies in a folder named after its language, for example "en/Voice.bnk". The bank's
    // own name is still "Voice", and that is what ParseSoundBank compares.
    const std::string file = language.empty() ? name + ".bnk" : language + "/" + name + ".bnk";
    if (SoundResult found = FindFile(file, "bank", path); found != SoundResult::Success) return found;
    const std::string label = FileLabel(path);
    TextFileFailure failure;
    std::optional<std::string> text = ReadTextFile(path, &failure);
    if (!text) {
        ReportFile(SoundResult::Fail,
                   {DiagnosticSeverity::Error, label, {}, 0, 0, "the sound bank could not be read: " + failure.reason});
        return SoundResult::Fail;
    }
    ContentDiagnostics problems;
    std::optional<SoundBankDefinition> definition = ParseSoundBank(*text, label, name, problems);
    if (!definition) {
        for (const Diagnostic& problem : problems.All()) ReportFile(SoundResult::InvalidFile, problem);
        return SoundResult::InvalidFile;
    }
    bank.definition = std::move(*definition);
    bank.source = path.string();
    return SoundResult::Success;
}

SoundResult SoundEngine::SetCurrentLanguage(std::string_view language) {
    // Asking for the current language again succeeds even when it is locked.
    if (language == language_) return SoundResult::Success;
    if (!language.empty() && !IsValidBankName(std::string(language))) {
        Report(SoundDiagnosticLevel::Error, SoundResult::InvalidName,
               fmt::format("Audio language '{0}' is not a plain folder name", language));
        return SoundResult::InvalidName;
    }
    // Banks of two languages must not mix, so the language is fixed while a bank other than the
    // init bank is loaded or queued. Queued loads count because they read language_ only when they
    // run; one that has run still counts until it is delivered.
    const bool banksLoaded =
        std::any_of(banks_.begin(), banks_.end(), [](const auto& bank) { return bank->name != INIT_BANK_NAME; });
    const bool banksPending = std::any_of(pending_.begin(), pending_.end(),
                                          [](const PendingLoad& load) { return load.name != INIT_BANK_NAME; });
    if (banksLoaded || banksPending) {
        Report(SoundDiagnosticLevel::Warning, SoundResult::LanguageLocked,
               fmt::format("Audio language '{0}' refused: banks are already loaded in '{1}'", language, language_));
        return SoundResult::LanguageLocked;
    }
    language_ = std::string(language);
    return SoundResult::Success;
}

void SoundEngine::Register(std::unique_ptr<LoadedBank> bank) {
    // The pointers stored below lead into the bank's heap object, so moving the unique_ptr leaves
    // them valid. Adding or removing definitions after this point would break them.
    bank->name = Intern(bank->definition.name);
    const LoadedBank* owner = bank.get();
    // New declarations go behind earlier ones, so for a shared name the bank loaded first stays in
    // force and this one takes over when that bank is unloaded.
    for (const SoundEventDefinition& event : bank->definition.events)
        events_[Intern(event.name)].declarations.push_back({owner, &event});
    for (const SoundParameterDefinition& parameter : bank->definition.parameters)
        parameters_[Intern(parameter.name)].declarations.push_back({owner, &parameter});
    banks_.push_back(std::move(bank));
}

void SoundEngine::PerformPendingThrough(std::list<PendingLoad>::iterator last) {
    // Runs the queue from the front through `last`, skipping loads already done, so a later
    // request does not overtake an earlier one. Results stay in their entries until delivery.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (!it->performed) {
            it->result = PerformLoad(it->name, {.decodeBank = false, .saveDecodedBank = false, .async = true});
            it->performed = true;
        }
        if (it == last) break;
    }
}

void SoundEngine::PerformAllPending() {
    // std::prev needs a non-empty list.
    if (!pending_.empty()) PerformPendingThrough(std::prev(pending_.end()));
}

void SoundEngine::DeliverCompletions() {
    // A callback that starts a frame of its own would deliver early; the outer call goes on instead.
    if (delivering_) return;
    delivering_ = true;
    // Clears the flag even when a callback throws; otherwise later deliveries would all return at
    // once.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering_};

    ++frameIndex_;
    // Loads asked for by the callbacks below are due in a later frame, so this pass skips them.
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The loop goes on past an entry that is not due, since the latency may have been lowered
        // between requests and a later entry can be due sooner.
        if (it->dueFrame > frameIndex_) {
            ++it;
            continue;
        }
        // Earlier entries that are not yet due are loaded here too, to keep the load order, but
        // their callbacks wait for their own frame.
        PerformPendingThrough(it);
        // The entry leaves the list before its callback runs. The callback may queue more loads,
        // because appending to a std::list leaves `it` valid.
        PendingLoad done = std::move(*it);
        it = pending_.erase(it);
        if (done.onDone) done.onDone(done.name, done.result);
    }
}

// At least one frame, so a load asked for inside a callback is not due in the running pass. Loads
// already queued keep their due frame.
void SoundEngine::SetLoadLatencyFrames(int frames) { loadLatencyFrames_ = std::max(1, frames); }

// Unloading the init bank makes this false again, and PerformLoad then refuses other banks.
bool SoundEngine::IsInitialized() const noexcept { return FindBank(INIT_BANK_NAME) != nullptr; }

bool SoundEngine::IsBankLoaded(std::string_view name) const noexcept { return FindBank(name) != nullptr; }

const SoundEngine::LoadedBank* SoundEngine::FindBank(std::string_view name) const noexcept {
    for (const auto& bank : banks_)
        if (bank->name == name) return bank.get();
    return nullptr;
}

LoadedBankInfo SoundEngine::Describe(const LoadedBank& bank) const {
    LoadedBankInfo info;
    info.name = std::string(bank.name);
    info.decodeBank = bank.decodeBank;
    info.saveDecodedBank = bank.saveDecodedBank;
    info.loadedAsync = bank.loadedAsync;
    info.package = bank.package;
    info.source = bank.source;
    info.eventCount = bank.definition.events.size();
    info.parameterCount = bank.definition.parameters.size();
    info.language = bank.language;
    return info;
}

std::optional<LoadedBankInfo> SoundEngine::FindLoadedBank(std::string_view name) const {
    if (const LoadedBank* bank = FindBank(name)) return Describe(*bank);
    return std::nullopt;
}

std::vector<LoadedBankInfo> SoundEngine::LoadedBanks() const {
    std::vector<LoadedBankInfo> result;
    result.reserve(banks_.size());
    for (const auto& bank : banks_) result.push_back(Describe(*bank));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Events

SoundResult SoundEngine::PostEvent(std::string_view eventName, GameObjectId object, PlayingId* out) {
    if (out) *out = INVALID_PLAYING_ID;
    // A sound needs one object to play on, and ALL_OBJECTS only selects. GLOBAL_OBJECT is accepted
    // and plays at the listener's position.
    if (object == ALL_OBJECTS) return SoundResult::InvalidObject;
    auto slot = events_.find(eventName);
    if (slot == events_.end()) {
        CountUnknown(unknownEvents_, unknownEventCount_, eventName, "event");
        return SoundResult::IDNotFound;
    }
    // The first declaration is the one in force. The list is not empty, because UnloadBank erases
    // a slot with its last declaration.
    const auto& declaration = slot->second.declarations.front();
    const SoundEventDefinition& event = *declaration.definition;

    // Done before the new instance is added, so an event that lists itself restarts instead of
    // stopping its own new sound. Other objects play on.
    if (!event.stops.empty())
        StopWhere([&event, object](const Instance& instance) {
            return instance.object == object &&
                   std::find(event.stops.begin(), event.stops.end(), instance.eventName) != event.stops.end();
        });

    const PlayingId id = nextPlayingId_++;
    // When the counter wraps around, the invalid id is skipped and counting goes on from 1.
    if (nextPlayingId_ == INVALID_PLAYING_ID) nextPlayingId_ = 1;
    // The stored name is the table's key, not the caller's view, whose text may be gone after this
    // call.
    instances_.push_back({id, &event, slot->first, declaration.bank, object, time_, 0.0});
    postedEvents_.push_back({slot->first, object, time_, id});
    ++startedCount_;
    if (out) *out = id;
    return SoundResult::Success;
}

bool SoundEngine::IsEventKnown(std::string_view eventName) const noexcept {
    return events_.find(eventName) != events_.end();
}

// The pointer leads into the loaded bank and holds until that bank is unloaded.
const SoundEventDefinition* SoundEngine::FindEvent(std::string_view eventName) const noexcept {
    auto slot = events_.find(eventName);
    return slot == events_.end() ? nullptr : slot->second.declarations.front().definition;
}

template <typename Predicate>
void SoundEngine::StopWhere(Predicate predicate) {
    // Sounds removed here count as stopped; those that run out in Render count as finished.
    stoppedCount_ += std::erase_if(instances_, predicate);
}

SoundResult SoundEngine::StopAll(GameObjectId object) {
    StopWhere([object](const Instance& instance) { return object == ALL_OBJECTS || instance.object == object; });
    return SoundResult::Success;
}

SoundResult SoundEngine::UnregisterObject(GameObjectId object) {
    if (object == ALL_OBJECTS || object == GLOBAL_OBJECT) return SoundResult::InvalidObject;
    StopWhere([object](const Instance& instance) { return instance.object == object; });
    // Values are stored per parameter, so each slot is visited. Global values stay.
    for (auto& [name, slot] : parameters_) slot.objectValues.erase(object);
    positions_.erase(object);
    return SoundResult::Success;
}

namespace {
bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

SoundResult SoundEngine::SetObjectPosition(GameObjectId object, const Vector3& position) {
    if (object == ALL_OBJECTS || object == GLOBAL_OBJECT) return SoundResult::InvalidObject;
    // A refused position leaves the last good one in place and keeps NaN out of the distances.
    if (!IsFinite(position)) return SoundResult::InvalidValue;
    positions_[object] = position;
    return SoundResult::Success;
}

Vector3 SoundEngine::ObjectPosition(GameObjectId object) const noexcept {
    // Global sounds travel with the listener, so their distance to it is 0.
    if (object == GLOBAL_OBJECT) return listener_.position;
    auto it = positions_.find(object);
    return it == positions_.end() ? Vector3() : it->second;
}

SoundResult SoundEngine::SetListener(const ListenerPose& pose) {
    // The directions need not be unit vectors, but each needs a length of at least about 0.000001,
    // which squared is 1e-12. A refused pose leaves the previous one in force.
    if (!IsFinite(pose.position) || !IsFinite(pose.forward) || !IsFinite(pose.up) ||
        pose.forward.SqrMagnitude() < 1e-12f || pose.up.SqrMagnitude() < 1e-12f)
        return SoundResult::InvalidValue;
    listener_ = pose;
    return SoundResult::Success;
}

float SoundEngine::DistanceToListener(GameObjectId object) const noexcept {
    return (ObjectPosition(object) - listener_.position).Magnitude();
}

PlayingInstance SoundEngine::Describe(const Instance& instance) const {
    PlayingInstance result;
    result.playingId = instance.id;
    result.eventName = instance.eventName;
    // The bank and event pointers still hold, since UnloadBank stops a bank's instances before
    // freeing it. The position below is the object's present one, not where the sound started.
    result.bankName = instance.bank->name;
    result.object = instance.object;
    result.startTime = instance.startTime;
    result.elapsed = instance.elapsed;
    result.duration = instance.event->duration;
    result.loop = instance.event->loop;
    result.position = ObjectPosition(instance.object);
    return result;
}

std::vector<PlayingInstance> SoundEngine::PlayingInstances(GameObjectId object) const {
    std::vector<PlayingInstance> result;
    for (const Instance& instance : instances_)
        if (object == ALL_OBJECTS || instance.object == object) result.push_back(Describe(instance));
    return result;
}

std::size_t SoundEngine::PlayingCount(GameObjectId object) const noexcept {
    if (object == ALL_OBJECTS) return instances_.size();
    return static_cast<std::size_t>(
        std::count_if(instances_.begin(), instances_.end(),
                      [object](const Instance& instance) { return instance.object == object; }));
}

bool SoundEngine::IsPlaying(PlayingId id) const noexcept {
    return id != INVALID_PLAYING_ID && std::any_of(instances_.begin(), instances_.end(),
                                                   [id](const Instance& instance) { return instance.id == id; });
}

void SoundEngine::CountUnknown(NameTally& tally, std::size_t& count, std::string_view name, const char* what) {
    // The total grows on each miss and the tally per name: ten posts of one missing event give a
    // total of ten and a single warning.
    ++count;
    if (auto it = tally.find(name); it != tally.end()) {
        ++it->second;
        return;
    }
    tally.emplace(std::string(name), 1);
    // Said once per name: a missing name is usually posted every frame.
    Report(SoundDiagnosticLevel::Warning, SoundResult::IDNotFound,
           fmt::format("Unknown sound {0} '{1}': no loaded bank declares it", what, name));
}

// ---------------------------------------------------------------------------------------------
// Real-time parameters

SoundResult SoundEngine::SetRTPCValue(std::string_view name, float value, GameObjectId object) {
    if (object == ALL_OBJECTS) return SoundResult::InvalidObject;
    auto slot = parameters_.find(name);
    if (slot == parameters_.end()) {
        CountUnknown(unknownParameters_, unknownParameterCount_, name, "parameter");
        return SoundResult::IDNotFound;
    }
    // Clamp would let NaN through, as both its comparisons are false for it, while infinities end
    // at the range's limits. The name is checked first, so NaN for an unknown name gives
    // IDNotFound.
    if (std::isnan(value)) return SoundResult::InvalidValue;
    const float clamped = slot->second.declarations.front().definition->Clamp(value);
    if (object == GLOBAL_OBJECT) slot->second.globalValue = clamped;
    else slot->second.objectValues[object] = clamped;
    return SoundResult::Success;
}

float SoundEngine::GetRTPCValue(std::string_view name, GameObjectId object) const noexcept {
    auto slot = parameters_.find(name);
    if (slot == parameters_.end()) return 0.0f;
    // Values are clamped again on the way out: the declaring bank in force may have changed.
    const SoundParameterDefinition& definition = *slot->second.declarations.front().definition;
    // The object's own value wins, then the global one, then the default. A stored 40 reads as 1
    // when the range in force is 0 to 1, yet 40 stays stored.
    if (object != GLOBAL_OBJECT) {
        if (auto own = slot->second.objectValues.find(object); own != slot->second.objectValues.end())
            return definition.Clamp(own->second);
    }
    if (slot->second.globalValue) return definition.Clamp(*slot->second.globalValue);
    return definition.defaultValue;
}

bool SoundEngine::IsParameterKnown(std::string_view name) const noexcept {
    return parameters_.find(name) != parameters_.end();
}

const SoundParameterDefinition* SoundEngine::FindParameter(std::string_view name) const noexcept {
    auto slot = parameters_.find(name);
    return slot == parameters_.end() ? nullptr : slot->second.declarations.front().definition;
}

// ---------------------------------------------------------------------------------------------
// Suspend and render

SoundResult SoundEngine::Suspend(bool renderAnyway) {
    suspended_ = true;
    // Each call replaces the earlier choice. Suspends do not nest, so one wakeup ends them all.
    renderWhileSuspended_ = renderAnyway;
    return SoundResult::Success;
}

SoundResult SoundEngine::WakeupFromSuspend() {
    suspended_ = false;
    renderWhileSuspended_ = false;
    return SoundResult::Success;
}

SoundResult SoundEngine::Render(float dt) {
    // Counted even while suspended, so this tells how often Render was called, not how far time
    // moved.
    ++renderCount_;
    if (suspended_ && !renderWhileSuspended_) return SoundResult::Success;
    // A negative or non-finite step counts as zero, so time does not run backwards and sounds
    // already due to end are still removed below.
    const double step = (std::isfinite(dt) && dt > 0.0f) ? static_cast<double>(dt) : 0.0;
    time_ += step;
    for (Instance& instance : instances_) instance.elapsed += step;
    // A sound of 0.5 seconds rendered in steps of 0.2 ends at the third render, at 0.6. One with
    // duration 0 ends at the next render even when the step is 0.
    finishedCount_ += std::erase_if(instances_, [](const Instance& instance) {
        return !instance.event->loop && instance.elapsed >= static_cast<double>(instance.event->duration);
    });
    return SoundResult::Success;
}

// ---------------------------------------------------------------------------------------------
// Internals

std::string_view SoundEngine::Intern(std::string_view name) {
    // Names are added here and not taken out when a bank goes, so views kept in postedEvents_ can
    // outlive the bank that declared them.
    auto it = internedNames_.find(name);
    if (it == internedNames_.end()) it = internedNames_.emplace(name).first;
    return *it;
}

void SoundEngine::SetContentDiagnostics(ContentDiagnostics* diagnostics, const fs::path& namesFrom) {
    // Held as a plain pointer, so the object must outlive its use here; null turns this reporting
    // off.
    contentDiagnostics_ = diagnostics;
    std::error_code ec;
    // Brought to the same form as the paths from FindFile, or IsInside would miss matches. If that
    // fails, the base is cleared and labels are full paths.
    namesFrom_ = namesFrom.empty() ? fs::path() : fs::weakly_canonical(namesFrom, ec);
    if (ec) namesFrom_.clear();
}

std::string SoundEngine::FileLabel(const fs::path& path) const {
    // With "/game" as the base, "/game/sound/Main.bnk" becomes "sound/Main.bnk", with forward
    // slashes on every platform.
    if (!namesFrom_.empty() && IsInside(path, namesFrom_)) return path.lexically_relative(namesFrom_).generic_string();
    return path.string();
}

void SoundEngine::ReportFile(SoundResult code, const Diagnostic& problem) {
    // A file problem goes to the engine's own list and sink first, then to the content diagnostics
    // when they are set.
    Report(SoundDiagnosticLevel::Error, code, problem.ToString());
    if (contentDiagnostics_) contentDiagnostics_->Add(problem);
}

void SoundEngine::Report(SoundDiagnosticLevel level, SoundResult code, std::string message) {
    SoundDiagnostic diagnostic{level, code, std::move(message)};
    diagnostics_.push_back(diagnostic);
    // The sink gets its own copy: it may clear the list while it looks.
    if (sink_) sink_(diagnostic);
}

}  // namespace Engine::Sound
