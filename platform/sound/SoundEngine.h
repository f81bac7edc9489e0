// The interactive sound engine. It keeps real state: the base paths it looks for files in, the file
// packages it has opened, the banks it has loaded (with the flags they were loaded with), the events
// and real-time parameters those banks declare, the instances playing on each object, global and
// per-object parameter values, and whether it is suspended. Nothing is heard in headless runs, but
// every call changes or reports that state, so what the system asked for can be checked.
//
// Promises:
// - Files are read only from inside the content root given at construction: base paths, package and
//   bank files that resolve (after following links) outside it are refused with InvalidPath.
// - Files are looked up in the base paths in the order they were added, then in the content root.
//   A bank is taken from the first open package that holds it, else from the first "<Name>.bnk".
// - The initialisation bank "Init" must be loaded before any other bank (else NotInitialized).
// - An asynchronous bank load never completes inside the call: its callback is delivered by
//   DeliverCompletions, at the start of a frame at least LoadLatencyFrames() later, with the load's
//   result code (failures too). Bank commands run in the order they were asked for: a synchronous
//   bank call first carries out the asynchronous loads asked for before it (their callbacks still
//   wait for their frame).
// - Every call that asks for something reports a SoundResult; a failed call changes nothing.
// - Unknown events and parameters have no effect; they are counted, per name, for reports.
// - Objects have positions (SetObjectPosition; an object never placed stands at the origin) and
//   there is one listener; events posted on an object sound where it stands, the listener's own
//   object (GLOBAL_OBJECT) where the listener is.
// - The audio language selects bank variants: with a language set, LoadBank("X") takes the bank
//   the variant of X for that language when there is one, else the plain X.
//   The language can change only while no bank but "Init" is loaded or waiting to load.
//   A package's variant is the bank of that name with a "language" member (SoundPackage.h); a loose
//   variant is the file "<language>/<Name>.bnk".
// - Instances advance only in Render and not while suspended (unless suspended with renderAnyway).
// - Attached to a world, the engine takes part in its frames on its own: completions are delivered
//   at the frame's load-completion stage and the frame's unscaled time is rendered at its end.
//   Detach (or destroy the engine) before the world goes.
// - Main thread only; nothing is locked.
#pragma once

#include "platform/base/CurrentInstanceScope.h"
#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundDiagnostic.h"
#include "platform/sound/SoundPackage.h"
#include "platform/sound/SoundResult.h"
#include "platform/sound/SoundTypes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Engine {
class World;
}

namespace Engine::Sound {

struct LoadedBankInfo {
    std::string name;
    bool decodeBank = false;
    bool saveDecodedBank = false;
    bool loadedAsync = false;
    PackageId package = INVALID_PACKAGE_ID;  // the package it came from; INVALID_PACKAGE_ID for a loose file
    std::string source;                      // path of the package or loose bank file
    std::size_t eventCount = 0;
    std::size_t parameterCount = 0;
    std::string language;  // the language whose variant was loaded; empty for the plain bank
};

struct OpenPackageInfo {
    PackageId id = INVALID_PACKAGE_ID;
    std::string fileName;  // as asked for
    std::filesystem::path path;
    std::vector<std::string> bankNames;
};

// Names in these records stay valid for the engine's lifetime.
struct PlayingInstance {
    PlayingId playingId = INVALID_PLAYING_ID;
    std::string_view eventName;
    std::string_view bankName;
    GameObjectId object = GLOBAL_OBJECT;
    double startTime = 0.0;  // engine time at the post
    double elapsed = 0.0;    // rendered time since the post
    float duration = 0.0f;
    bool loop = false;
    Vector3 position;  // where it sounds now: its object's position
};

struct ListenerPose {
    Vector3 position;
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
};

struct PostedEvent {
    std::string_view eventName;
    GameObjectId object = GLOBAL_OBJECT;
    double time = 0.0;
    PlayingId playingId = INVALID_PLAYING_ID;
};

using BankLoadCallback = std::function<void(const std::string& bankName, SoundResult result)>;
using NameTally = std::map<std::string, std::size_t, std::less<>>;

class SoundEngine {
public:
    static constexpr std::string_view INIT_BANK_NAME = "Init";
    static constexpr int DEFAULT_LOAD_LATENCY_FRAMES = 1;

    // `contentRoot` is the episode's sound folder; the engine reads nothing outside it.
    explicit SoundEngine(const std::filesystem::path& contentRoot);
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // The engine made current by a SoundEngineScope, or null.
    static SoundEngine* Current() noexcept;

    // --- frames ---
    // Subscribes DeliverCompletions to the world's stage 2 and Render (with the frame's unscaled
    // delta) to its frame end. Attaching again first detaches from the world before.
    void Attach(World& world);
    void Detach();
    World* AttachedWorld() const noexcept { return world_; }

    // --- paths and packages ---
    // A relative path is taken from the content root. PathNotFound when it is not a folder,
    // InvalidPath when it resolves outside the root. Adding a path twice keeps its first place.
    SoundResult AddBasePath(const std::string& path);
    const std::vector<std::filesystem::path>& BasePaths() const noexcept { return basePaths_; }
    const std::filesystem::path& ContentRoot() const noexcept { return contentRoot_; }

    // Opens a package by file name (relative, searched in the base paths). Opening the same file again
    // gives its existing id. `out` receives the id, or INVALID_PACKAGE_ID on failure.
    SoundResult LoadFilePackage(const std::string& fileName, PackageId* out = nullptr);
    // Banks already loaded from the package stay loaded.
    SoundResult UnloadFilePackage(PackageId id);
    std::vector<OpenPackageInfo> OpenPackages() const;

    // --- banks ---
    SoundResult LoadInitBank();
    SoundResult LoadBank(const std::string& name, bool decodeBank = false, bool saveDecodedBank = false);
    void LoadBankAsync(const std::string& name, BankLoadCallback onDone);
    // Stops the bank's playing instances; its events and parameters are no longer known unless another
    // loaded bank declares them too (parameter values go with the last declaring bank).
    SoundResult UnloadBank(const std::string& name);

    // Called by the frame driver at the start of every frame: delivers the asynchronous loads due now.
    void DeliverCompletions();
    void SetLoadLatencyFrames(int frames);  // at least 1
    int LoadLatencyFrames() const noexcept { return loadLatencyFrames_; }
    std::size_t PendingLoadCount() const noexcept { return pending_.size(); }
    std::uint64_t FrameIndex() const noexcept { return frameIndex_; }  // frames started so far

    bool IsInitialized() const noexcept;
    bool IsBankLoaded(std::string_view name) const noexcept;
    std::optional<LoadedBankInfo> FindLoadedBank(std::string_view name) const;
    std::vector<LoadedBankInfo> LoadedBanks() const;  // in load order

    // --- audio language ---
    // Empty: no language (plain banks only). InvalidName for a name that cannot name a folder;
    // LanguageLocked (and a warning) once a bank other than "Init" is loaded or waiting to load.
    SoundResult SetCurrentLanguage(std::string_view language);
    const std::string& CurrentLanguage() const noexcept { return language_; }

    // --- events ---
    // Starts the event on `object` (GLOBAL_OBJECT allowed); `out` receives its playing id, or
    // INVALID_PLAYING_ID when it did not start. Unknown events do nothing and are counted
    // (IDNotFound); ALL_OBJECTS as a target is InvalidObject.
    SoundResult PostEvent(std::string_view eventName, GameObjectId object, PlayingId* out = nullptr);
    bool IsEventKnown(std::string_view eventName) const noexcept;
    const SoundEventDefinition* FindEvent(std::string_view eventName) const noexcept;

    SoundResult StopAll(GameObjectId object = ALL_OBJECTS);
    // Forgets the object: its instances stop and its parameter values and position go.
    SoundResult UnregisterObject(GameObjectId object);

    // --- positions ---
    // InvalidObject for GLOBAL_OBJECT and ALL_OBJECTS (the listener is placed with SetListener);
    // InvalidValue for a position that is not finite.
    SoundResult SetObjectPosition(GameObjectId object, const Vector3& position);
    // The object's position; the listener's for GLOBAL_OBJECT; the origin for an object never placed.
    Vector3 ObjectPosition(GameObjectId object) const noexcept;
    bool HasPosition(GameObjectId object) const noexcept { return positions_.contains(object); }
    // InvalidValue for a pose that is not finite or has a zero forward or up.
    SoundResult SetListener(const ListenerPose& pose);
    const ListenerPose& Listener() const noexcept { return listener_; }
    float DistanceToListener(GameObjectId object) const noexcept;

    std::vector<PlayingInstance> PlayingInstances(GameObjectId object = ALL_OBJECTS) const;
    std::size_t PlayingCount(GameObjectId object = ALL_OBJECTS) const noexcept;
    bool IsPlaying(PlayingId id) const noexcept;
    const std::vector<PostedEvent>& PostedEvents() const noexcept { return postedEvents_; }
    void ClearPostedEvents() noexcept { postedEvents_.clear(); }
    std::size_t UnknownEventCount() const noexcept { return unknownEventCount_; }
    const NameTally& UnknownEventTally() const noexcept { return unknownEvents_; }

    std::uint64_t StartedInstanceCount() const noexcept { return startedCount_; }
    std::uint64_t FinishedInstanceCount() const noexcept { return finishedCount_; }  // ran their time
    std::uint64_t StoppedInstanceCount() const noexcept { return stoppedCount_; }    // cut short

    // --- real-time parameters ---
    // Sets the value for `object`, or globally for GLOBAL_OBJECT, clamped to the declared range.
    // Unknown names do nothing and are counted (IDNotFound); NaN is refused (InvalidValue).
    SoundResult SetRTPCValue(std::string_view name, float value, GameObjectId object = GLOBAL_OBJECT);
    // The object's own value, else the global value, else the declared default; 0 for unknown names.
    float GetRTPCValue(std::string_view name, GameObjectId object = GLOBAL_OBJECT) const noexcept;
    bool IsParameterKnown(std::string_view name) const noexcept;
    const SoundParameterDefinition* FindParameter(std::string_view name) const noexcept;
    std::size_t UnknownParameterCount() const noexcept { return unknownParameterCount_; }
    const NameTally& UnknownParameterTally() const noexcept { return unknownParameters_; }

    // --- suspend and render ---
    SoundResult Suspend(bool renderAnyway);
    SoundResult WakeupFromSuspend();
    bool IsSuspended() const noexcept { return suspended_; }
    // Advances playing instances by `dt` seconds (not while suspended without renderAnyway) and ends
    // those whose time has run. Every call is counted.
    SoundResult Render(float dt);
    std::uint64_t RenderCount() const noexcept { return renderCount_; }
    double Time() const noexcept { return time_; }  // rendered seconds so far

    // --- diagnostics ---
    void SetDiagnosticSink(SoundDiagnosticSink sink) { sink_ = std::move(sink); }
    // Problems of sound files (a package or bank that cannot be read or is not well formed) are also
    // added to `diagnostics`, one message per problem naming the file and the place in it (null: not
    // added). Files are named relative to `namesFrom` when they lie below it (the episode folder:
    // "sound/…/Nimbrel_Ep01.pck"), else by their full path; the messages of Diagnostics() name them
    // the same way. The collector must outlive the engine's loads.
    void SetContentDiagnostics(ContentDiagnostics* diagnostics, const std::filesystem::path& namesFrom = {});
    const std::vector<SoundDiagnostic>& Diagnostics() const noexcept { return diagnostics_; }
    void ClearDiagnostics() noexcept { diagnostics_.clear(); }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    struct LoadedBank {
        SoundBankDefinition definition;
        std::string_view name;  // interned
        bool decodeBank = false;
        bool saveDecodedBank = false;
        bool loadedAsync = false;
        PackageId package = INVALID_PACKAGE_ID;
        std::string source;
        std::string language;
    };

    template <typename Definition>
    struct Declaration {
        const LoadedBank* bank = nullptr;
        const Definition* definition = nullptr;
    };

    // Several banks may declare one name; the earliest loaded of them is in force.
    struct EventSlot {
        std::vector<Declaration<SoundEventDefinition>> declarations;
    };

    struct ParameterSlot {
        std::vector<Declaration<SoundParameterDefinition>> declarations;
        std::optional<float> globalValue;
        std::unordered_map<GameObjectId, float> objectValues;
    };

    struct Instance {
        PlayingId id = INVALID_PLAYING_ID;
        const SoundEventDefinition* event = nullptr;
        std::string_view eventName;
        const LoadedBank* bank = nullptr;
        GameObjectId object = GLOBAL_OBJECT;
        double startTime = 0.0;
        double elapsed = 0.0;
    };

    struct PendingLoad {
        std::string name;
        BankLoadCallback onDone;
        std::uint64_t dueFrame = 0;
        bool performed = false;
        SoundResult result = SoundResult::Fail;
    };

    struct OpenPackage {
        PackageId id = INVALID_PACKAGE_ID;
        std::string fileName;
        std::filesystem::path path;
        SoundPackageDefinition definition;
    };

    std::string_view Intern(std::string_view name);
    void Report(SoundDiagnosticLevel level, SoundResult code, std::string message);
    // A problem of a sound file: reported with the code, and added to the content diagnostics.
    void ReportFile(SoundResult code, const Diagnostic& problem);
    std::string FileLabel(const std::filesystem::path& path) const;
    SoundResult FindFile(const std::string& fileName, const char* what, std::filesystem::path& found);
    // How a bank load was asked for (recorded on the bank).
    struct BankLoad {
        bool decodeBank = false;
        bool saveDecodedBank = false;
        bool async = false;
    };
    SoundResult PerformLoad(const std::string& name, BankLoad how);
    // Finds the bank's variant for `language` (empty: the plain bank) in the packages, then as a
    // loose file, and reads it into `bank`; FileNotFound when there is none.
    SoundResult ReadBank(const std::string& name, const std::string& language, LoadedBank& bank);
    void Register(std::unique_ptr<LoadedBank> bank);
    void PerformPendingThrough(std::list<PendingLoad>::iterator last);
    void PerformAllPending();
    const LoadedBank* FindBank(std::string_view name) const noexcept;
    LoadedBankInfo Describe(const LoadedBank& bank) const;
    PlayingInstance Describe(const Instance& instance) const;
    void CountUnknown(NameTally& tally, std::size_t& count, std::string_view name, const char* what);
    template <typename Predicate>
    void StopWhere(Predicate predicate);

    std::filesystem::path contentRoot_;
    bool rootUsable_ = false;
    std::vector<std::filesystem::path> basePaths_;
    std::vector<OpenPackage> packages_;
    PackageId nextPackageId_ = 1;

    std::unordered_set<std::string, NameHash, std::equal_to<>> internedNames_;
    std::vector<std::unique_ptr<LoadedBank>> banks_;
    std::unordered_map<std::string_view, EventSlot> events_;
    std::unordered_map<std::string_view, ParameterSlot> parameters_;

    std::list<PendingLoad> pending_;
    std::uint64_t frameIndex_ = 0;
    int loadLatencyFrames_ = DEFAULT_LOAD_LATENCY_FRAMES;
    bool delivering_ = false;

    std::vector<Instance> instances_;
    PlayingId nextPlayingId_ = 1;
    std::vector<PostedEvent> postedEvents_;
    std::uint64_t startedCount_ = 0;
    std::uint64_t finishedCount_ = 0;
    std::uint64_t stoppedCount_ = 0;

    NameTally unknownEvents_;
    NameTally unknownParameters_;
    std::size_t unknownEventCount_ = 0;
    std::size_t unknownParameterCount_ = 0;

    std::string language_;
    std::unordered_map<GameObjectId, Vector3> positions_;
    ListenerPose listener_;

    bool suspended_ = false;
    bool renderWhileSuspended_ = false;
    std::uint64_t renderCount_ = 0;
    double time_ = 0.0;

    std::vector<SoundDiagnostic> diagnostics_;
    SoundDiagnosticSink sink_;

    World* world_ = nullptr;
    Subscription deliver_;
    Subscription render_;
    ContentDiagnostics* contentDiagnostics_ = nullptr;
    std::filesystem::path namesFrom_;
};

// Makes an engine the process-current one for its lifetime (system components reach the engine
// statically); the previous current engine comes back when the scope ends.
using SoundEngineScope = CurrentInstanceScope<SoundEngine>;

}  // namespace Engine::Sound
