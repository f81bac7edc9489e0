// Assets and packs: addressable assets, sound banks, pack lookups and the sound package loader.
#include <gtest/gtest.h>

#include "content/AddressableAsset.h"
#include "content/AssetManager.h"
#include "content/AssetPack.h"
#include "content/SoundBankAsset.h"
#include "content/SoundPackagesLoader.h"
#include "platform/assets/ApplicationPaths.h"
#include "tests/content/StreamingTestKit.h"

using namespace Velmora;
using namespace Velmora::AssetManagement;
using Engine::LogLevel;
using StreamingTest::LowQuality;
using StreamingTest::StreamingFixture;

namespace {

// Tests ask for SC_010 and Main by name. SC_999 is left out on purpose, so that loading it gives
// FileNotFound.
constexpr const char* PACKAGE = R"({"banks": [
  {"name": "Init", "parameters": [{"name": "MuteDialog", "min": 0, "max": 1}]},
  {"name": "SC_010", "events": [{"name": "SC_010_Play", "loop": true}]},
  {"name": "Main", "events": [{"name": "Music", "loop": true}]}]})";

// Shared setup for the asset tests. The Make helpers hand out raw pointers, and `owned` keeps
// those objects alive until the fixture is destroyed.
struct Assets : StreamingFixture {
    std::vector<std::unique_ptr<Engine::Asset>> owned;

    // The tests write these files before they call Open. The package lies in the expansion folder,
    // not directly in the sound folder, so it is found only once that folder has been added as a
    // base path.
    void WriteContent() {
        episode.Write("assets/Content/Sky.asset.json", R"({"type": "Texture", "width": 8, "height": 8})");
        episode.Write("assets/Content/Ground.asset.json", R"({"type": "Texture", "width": 4, "height": 4})");
        episode.Write("sound/Android/obb/com.velmora.episode/Nimbrel_Ep01.pck", PACKAGE);
    }
    // T must derive from Engine::Asset and have a default constructor. The cast back is valid
    // because the last entry was created as a T just above.
    template <class T>
    T* Make(const std::string& name) {
        owned.push_back(std::make_unique<T>());
        owned.back()->SetName(name);
        return static_cast<T*>(owned.back().get());
    }
    // The key is the path of the file without its ending: "assets/Content/Sky" stands for
    // Sky.asset.json in that folder.
    AddressableAsset* Addressable(const std::string& name, const std::string& key) {
        auto* a = Make<AddressableAsset>(name);
        a->Setup(name, Engine::AddressableKey{key});
        return a;
    }
    // The two names differ. The asset's own name, such as Bank_010, appears in the refusal
    // warnings, while the bank's name, such as SC_010, is what the sound system loads and what
    // Name() returns.
    SoundBankAsset* Bank(const std::string& name, const std::string& bank) {
        auto* b = Make<SoundBankAsset>(name);
        b->data = bank;
        return b;
    }
    // The order matters: the package is found through the base path, and the banks come out of the
    // package. A failing ASSERT leaves only this helper and not the test that called it.
    void OpenWithInitBank() {
        WriteContent();
        Open(1);
        ASSERT_EQ(sound->AddBasePath("Android/obb/com.velmora.episode"), Engine::Sound::SoundResult::Success);
        ASSERT_EQ(sound->LoadFilePackage("Nimbrel_Ep01.pck"), Engine::Sound::SoundResult::Success);
        ASSERT_EQ(sound->LoadInitBank(), Engine::Sound::SoundResult::Success);
    }
    // A loader that has not run at creation (its object is inactive).
    SoundPackagesLoader* Loader(std::vector<std::string> packages) {
        Engine::GameObject* go = world.CreateGameObject("SoundPackagesLoader");
        // The object has to be inactive before the component is added, so that the packages can be
        // set first and the test decides when LoadPackages runs.
        go->SetActive(false);
        auto* loader = go->AddComponent<SoundPackagesLoader>();
        loader->packagesToLoad = std::move(packages);
        return loader;
    }
    // The persistent data path is static and one test changes it, so it is reset here before it
    // can reach the next test.
    void TearDown() override {
        Engine::ApplicationPaths::Reset();
        StreamingFixture::TearDown();
    }
};

// Follows one asset through load and unload. Open(2) makes a load take two steps, so the callback
// must be absent after the first and there after the second.
TEST_F(Assets, AddressableAssetLoadsThroughTheAddressableSystemAndReleasesOnUnload) {
    WriteContent();
    Open(2);
    AddressableAsset* sky = Addressable("Sky", "assets/Content/Sky");
    EXPECT_EQ(sky->GetName(), "Sky");
    EXPECT_EQ(sky->Name(), "Sky");
    int finished = 0;
    sky->LoadAsync([&] { ++finished; });
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(sky->isLoaded) << "an addressable asset is loaded when its load completes";
    Steps(1);
    EXPECT_EQ(finished, 0);
    Steps(1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(sky->isLoaded);
    EXPECT_EQ(sky->operationHandle.Status(), Engine::AsyncOperationStatus::Succeeded);
    EXPECT_EQ(addressables->ReferenceCount("assets/Content/Sky"), 1);

    sky->Unload();
    EXPECT_FALSE(sky->isLoaded);
    EXPECT_EQ(addressables->ReferenceCount("assets/Content/Sky"), 0);
    sky->Unload();  // not loaded: nothing
    AddressableAsset* never = Addressable("Never", "assets/Content/Ground");
    never->Unload();
    // This covers both calls without effect above: the second Unload of an asset already released
    // and the Unload of one that was never loaded.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A failed load still runs its callback and sets isLoaded, so that a pack waiting for it can
// finish. Only the status of operationHandle tells failure from success.
TEST_F(Assets, AFailedAddressableLoadStillCountsAsLoaded) {
    WriteContent();
    Open(1);
    AddressableAsset* lost = Addressable("Lost", "assets/Content/Nowhere");
    int finished = 0;
    lost->LoadAsync([&] { ++finished; });
    Steps(1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(lost->isLoaded);
    EXPECT_EQ(lost->operationHandle.Status(), Engine::AsyncOperationStatus::Failed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Addressables: the load of 'assets/Content/Nowhere' failed"));
    lost->Unload();
    EXPECT_FALSE(lost->isLoaded);
}

// At low quality the assets skip their load but still report completion, so the pack counts as
// loaded while each of its assets does not.
TEST_F(Assets, AtLowQualityAPackOfAddressableAssetsFinishesWithoutLoadingAnything) {
    WriteContent();
    Open(1);
    LowQuality low(world);
    log.Clear();
    auto* pack = Make<AssetPack>("Pack_Low");
    std::vector<AddressableAsset*> assets = {Addressable("A", "assets/Content/Sky"),
                                             Addressable("B", "assets/Content/Ground"),
                                             Addressable("C", "assets/Content/Sky")};
    for (auto* a : assets) pack->assets.emplace_back(a);
    int finished = 0;
    AssetManager::LoadAssetPack(pack, LoadType::AllAtOnce, [&] { ++finished; });
    // No step has been taken, so all three completions came back during the request itself.
    EXPECT_EQ(finished, 1) << "done inside the request";
    EXPECT_EQ(addressables->PendingCount(), 0u) << "no addressable load was started";
    EXPECT_TRUE(AssetManager::IsAssetPackLoaded(pack));
    for (auto* a : assets) EXPECT_FALSE(a->isLoaded);
    AssetManager::UnloadAssetPack(pack, LoadType::AllAtOnce, [&] { ++finished; });
    EXPECT_EQ(finished, 2);
    // Unload does nothing for an asset whose isLoaded is false, so no release is tried for a load
    // that never happened.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "nothing to release";
}

// Unlike an addressable asset, a sound bank sets isLoaded when the load starts, so the flag alone
// does not prove that the bank is there. The callback comes a step later, for success and failure
// alike.
TEST_F(Assets, SoundBankLoadsAsynchronouslyAndReportsBothOutcomes) {
    OpenWithInitBank();
    SoundBankAsset* bank = Bank("Bank_010", "SC_010");
    SoundBankAsset* missing = Bank("Bank_999", "SC_999");
    std::vector<std::string> finished;
    bank->LoadAsync([&] { finished.push_back("SC_010"); });
    missing->LoadAsync([&] { finished.push_back("SC_999"); });
    EXPECT_TRUE(bank->isLoaded) << "marked when the load starts";
    EXPECT_TRUE(finished.empty());
    Steps(1);
    // Both loads end in the same step, and the callbacks run in the order of the requests.
    EXPECT_EQ(finished, (std::vector<std::string>{"SC_010", "SC_999"}));
    EXPECT_TRUE(sound->IsBankLoaded("SC_010"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Load bank SC_010 loaded successfully"));
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Failed to load bank SC_999. Result FileNotFound"});

    bank->Unload();
    EXPECT_FALSE(bank->isLoaded);
    // Unloading needs no step: the bank is gone from the sound system when Unload returns.
    EXPECT_FALSE(sound->IsBankLoaded("SC_010"));
}

// The count goes 1 for the empty bank, 2 for the refused second load and 3 when the first load
// completes a step later.
TEST_F(Assets, SoundBankRefusalsWarnAndStillFinish) {
    OpenWithInitBank();
    SoundBankAsset* empty = Bank("Bank_Empty", "");
    SoundBankAsset* bank = Bank("Bank_010", "SC_010");
    int finished = 0;
    empty->LoadAsync([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    bank->LoadAsync([&] { ++finished; });
    // The first load is still under way, but isLoaded is already set, so this request is refused
    // as already loaded.
    bank->LoadAsync([&] { ++finished; });
    EXPECT_EQ(finished, 2) << "the second load is refused and done at once";
    Steps(1);
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{"Could not load bank Bank_Empty. Data is null",
                                        "Could not load bank Bank_010. It is already loaded"}));
}

// Load and LoadAsync treat refusals differently: LoadAsync warns and runs the callback, while Load
// returns without either. Code that waits for the callback of Load must therefore check first that
// the bank can be loaded.
TEST_F(Assets, SynchronousSoundBankLoadPassesTheFlagsAndReturnsSilentlyWhenRefused) {
    OpenWithInitBank();
    SoundBankAsset* bank = Bank("Bank_Main", "Main");
    bank->decodeBank = true;
    bank->saveDecodedBank = true;
    int finished = 0;
    bank->Load([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    auto info = sound->FindLoadedBank("Main");
    ASSERT_TRUE(info);
    // The flags are read back from the sound system and not from the asset, which proves that they
    // were passed on.
    EXPECT_TRUE(info->decodeBank);
    EXPECT_TRUE(info->saveDecodedBank);
    EXPECT_FALSE(info->loadedAsync);
    bank->Load([&] { ++finished; });
    Bank("Bank_None", "")->Load([&] { ++finished; });
    EXPECT_EQ(finished, 1) << "already loaded or no bank: no completion";
    EXPECT_TRUE(log.Messages(LogLevel::Warning).empty());

    std::unique_ptr<SoundBankAsset> copy = bank->Clone();
    EXPECT_EQ(copy->data, "Main");
    // The original is still loaded at this point, so the clone takes over the bank's name but not
    // the loaded state.
    EXPECT_FALSE(copy->isLoaded);
}

// A pack of two accepts the indices 0 and 1. Just below and just above that range, GetAsset logs
// an error and returns null, so callers have to check the result.
TEST_F(Assets, PackIndexOutOfRangeGivesNone) {
    auto* pack = Make<AssetPack>("Pack_010");
    pack->assets.emplace_back(Bank("Bank_010", "SC_010"));
    pack->assets.emplace_back(Bank("Bank_Main", "Main"));
    EXPECT_EQ(pack->Id(), "Pack_010");
    EXPECT_EQ(pack->AssetCount(), 2);
    EXPECT_FALSE(pack->IsGlobalAsset());
    // The asset is called Bank_Main, but Name() gives the name of its bank.
    EXPECT_EQ(pack->GetAsset(1)->Name(), "Main");
    EXPECT_EQ(pack->GetAsset(-1), nullptr);
    EXPECT_EQ(pack->GetAsset(2), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Index out of range: -1", "Index out of range: 2"}));
}

// ExpansionFolder is static and works on the text alone, so no fixture is needed.
TEST(SoundPackagesLoaderPaths, ExpansionFolderCutsBeforeTheFirstAndroidFolder) {
    struct Case {
        const char* persistent;
        const char* expected;
    };
    // The first path is cut before "/Android", leaving "/storage/emulated/0", and
    // "/Android/obb/com.app" is added. The second contains two Android folders and must be cut at
    // the first. The third has none, so the whole path is kept.
    const Case cases[] = {
        {"/storage/emulated/0/Android/data/com.app/files", "/storage/emulated/0/Android/obb/com.app"},
        {"/run/sound/Android/data/com.app/Android/x", "/run/sound/Android/obb/com.app"},
        {"/run/sound", "/run/sound/Android/obb/com.app"},
    };
    for (const Case& c : cases) EXPECT_EQ(SoundPackagesLoader::ExpansionFolder(c.persistent, "com.app"), c.expected);
}

// The missing package comes first in the list to show that a failure does not keep the next one
// from being opened.
TEST_F(Assets, PackageLoaderAddsTheExpansionFolderOpensEachPackageAndLoadsTheInitBank) {
    WriteContent();
    Open(1);
    SoundPackagesLoader* loader = Loader({"Missing.pck", "Nimbrel_Ep01.pck"});
    loader->LoadPackages();
    const std::string base = (episode.Path() / "sound/Android/obb/com.velmora.episode").string();
    // The line "Loading package" is logged before each attempt, so Missing.pck appears here as
    // well, while its failure is found among the errors.
    EXPECT_EQ(log.Messages(LogLevel::Info),
              (std::vector<std::string>{
                  "Loading sound packages",
                  "Added base path: '" + sound->ContentRoot().generic_string() + "/Android/obb/com.velmora.episode'",
                  "Loading package: Missing.pck", "Loading package: Nimbrel_Ep01.pck",
                  "Loaded package Nimbrel_Ep01.pck: Success"}));
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Failed to load package Missing.pck: FileNotFound"});
    ASSERT_EQ(sound->BasePaths().size(), 1u);
    // Both sides are resolved before the comparison, since the same folder can be spelled in
    // different ways, for example through a symbolic link.
    EXPECT_EQ(std::filesystem::weakly_canonical(sound->BasePaths()[0]), std::filesystem::weakly_canonical(base));
    EXPECT_EQ(sound->OpenPackages().size(), 1u);
    EXPECT_TRUE(sound->IsInitialized()) << "the initialisation bank comes last";
}

// A refused base path must not end the run: the error is logged, no path is added, and the package
// is still looked up in the sound folder.
TEST_F(Assets, PackageLoaderRefusesABasePathOutsideTheSoundFolder) {
    WriteContent();
    // This second copy lies directly in the sound folder, so it can be opened without a base path.
    episode.Write("sound/Nimbrel_Ep01.pck", PACKAGE);
    Open(1);
    struct Case {
        std::string persistent;
        const char* why;
    };
    // The second path starts with the sound folder as text, but its ".." leads out again, to an
    // Android folder next to it. Comparing only the beginning of the text would let it through.
    const std::vector<Case> cases = {
        {"/tmp/elsewhere/Android/data/com.velmora.episode/files", "a folder outside"},
        {(episode.Path() / "sound/../Android/data/x/files").string(), "a way out of the sound folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        log.Clear();
        Engine::ApplicationPaths::SetPersistentDataPath(c.persistent);
        Loader({"Nimbrel_Ep01.pck"})->LoadPackages();
        const std::string base = SoundPackagesLoader::ExpansionFolder(c.persistent, "com.velmora.episode");
        ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
        // Calling rfind with position 0 can match only at the start, so this tests for a prefix
        // and leaves the rest of the message open.
        EXPECT_EQ(log.Messages(LogLevel::Error)[0].rfind(
                      "Refused base path '" + base + "': it is outside the sound folder", 0),
                  0u)
            << log.Messages(LogLevel::Error)[0];
        EXPECT_TRUE(sound->BasePaths().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Loaded package Nimbrel_Ep01.pck: Success"))
            << "found in the sound folder";
    }
}

// The two objects differ only in loadOnCreation. The second never sets it and still loads, so
// loading at creation is the default.
TEST_F(Assets, PackageLoaderRunsAtCreationOnlyWhenAsked) {
    WriteContent();
    Open(1);
    Engine::GameObject* off = world.CreateGameObject("Off");
    // Fields are set before creation the way content sets them: on an inactive object.
    off->SetActive(false);
    auto* quiet = off->AddComponent<SoundPackagesLoader>();
    quiet->loadOnCreation = false;
    quiet->packagesToLoad = {"Nimbrel_Ep01.pck"};
    // Activating the object is what gives the loader its chance to run, so the log is checked only
    // after this.
    off->SetActive(true);
    EXPECT_FALSE(log.Contains("Loading sound packages"));
    Engine::GameObject* on = world.CreateGameObject("On");
    on->SetActive(false);
    // The list has to be filled while the object is inactive, because the loader uses it as soon
    // as the object is activated.
    on->AddComponent<SoundPackagesLoader>()->packagesToLoad = {"Nimbrel_Ep01.pck"};
    on->SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Loaded package Nimbrel_Ep01.pck: Success"));
}

}  // namespace
