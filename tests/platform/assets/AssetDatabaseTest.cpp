// Configuration assets: loaded once, shared by key and by name, referring to each other.
#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using namespace AssetsTest;

TEST_F(ContentTest, AnAssetIsLoadedOnceAndSharedByKeyAndByName) {
    Open(FixtureEpisode());
    ContentDiagnostics d;
    ProbeConfig* a = assets->Load<ProbeConfig>("assets/Config_A", &d);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(d.Empty());
    EXPECT_EQ(assets->Load<ProbeConfig>("Config_A"), a);
    EXPECT_EQ(assets->Load("assets/Config_A.asset.json"), a);
    EXPECT_EQ(a->GetKey(), "assets/Config_A");
    EXPECT_EQ(a->GetName(), "Config_A");
    EXPECT_EQ(a->loadedCalls, 1);
    EXPECT_EQ(a->levelWhenLoaded, 1) << "OnLoaded comes after the fields are read";
    // References between assets, round a cycle.
    ProbeConfig* b = a->next.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, assets->Load<ProbeConfig>("Config_B"));
    EXPECT_EQ(b->next.Get(), a);
    EXPECT_EQ(b->loadedCalls, 1);
    ASSERT_NE(a->ball.Get(), nullptr);
    EXPECT_EQ(a->ball.Get(), assets->LoadTemplate("Ball"));
    // Asking for another type is refused without reloading.
    EXPECT_EQ(assets->Load<Template>("Config_A", &d), nullptr);
    ASSERT_EQ(d.All().size(), 1u);
    EXPECT_EQ(d.All()[0].ToString(), "assets/Config_A: the asset is a ProbeConfig, not a Template");
    // Reading on a worker thread and making on the main thread gives the same shared asset.
    auto file = AssetDatabase::Parse(assets->Root(), "assets/Config_B");
    EXPECT_TRUE(file->readable);
    EXPECT_EQ(assets->Adopt(*file), b);
    // The database owns its assets: when it goes, references read null.
    Ref<ProbeConfig> kept = a;
    assets.reset();
    EXPECT_EQ(kept.Get(), nullptr);
}
