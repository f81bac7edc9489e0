// Each kind of bad content gives one clear message naming the file and the place, and the load goes
// on where it can.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/SceneLoader.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using namespace AssetsTest;

namespace {

// One bad scene text and the single message it must give. The defaults describe the usual case, an
// error that still lets the scene load; only entries that differ set the last two fields.
struct BadCase {
    const char* what;
    const char* scene;  // the text of scenes/S.scene.json
    // The file that holds the mistake. For a missing or refused asset this is the scene that
    // refers to it, since that is where an author has to make the change.
    const char* file;
    const char* place;  // JSON pointer, or "line:column"
    // Looked for inside the reported message, so it may be just a part of it.
    const char* message;
    bool warning = false;
    bool loads = true;  // the scene still loads
};

}  // namespace

TEST_F(ContentTest, EachBadInputGivesOneMessageNamingFileAndPlace) {
    // Places given as line and column count from 1. In the malformed case the second line is two
    // spaces, then the object: the comma after "A" is column 15 and the stray brace column 16,
    // hence "2:16". Mistakes in well-formed JSON are named by pointer instead, with an empty
    // pointer for the document as a whole.
    const BadCase cases[] = {
        {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "scenes/S.scene.json", "2:16",
         "malformed JSON: syntax error while parsing object key - unexpected '}'; expected string literal", false,
         false},
        {"not a scene", "[1, 2]", "scenes/S.scene.json", "",
         "expected a scene object {\"objects\": […]}, got an array of 2 elements", false, false},
        {"unknown component type",
         R"({"objects": [{"name": "A", "components": [{"type": "Nope"}, {"type": "ProbeDrum"}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/type",
         "unknown component type 'Nope'; the component is left out"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "sped": 3}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/sped", "unknown field of ProbeMover (ignored)", true},
        {"unknown object member",
         R"({"objects": [{"name": "A", "colour": 3, "components": [{"type": "ProbeMover"}]}]})", "scenes/S.scene.json",
         "/objects/0/colour", "unknown field of scene object (ignored)", true},
        {"wrong value type", R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "speed": "fast"}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/speed",
         "expected a number within the float range, got the text \"fast\""},
        {"wrong layer", R"({"objects": [{"name": "A", "layer": 40, "components": [{"type": "ProbeMover"}]}]})",
         "scenes/S.scene.json", "/objects/0/layer", "expected a layer from 0 to 31, got the number 40"},
        {"missing object",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "target": {"ref": "A/Nowhere"}}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/target/ref",
         "no object has the path 'A/Nowhere' in this file"},
        {"missing component",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "buddy": {"ref": "B"}}]}, {"name": "B"}]})",
         "scenes/S.scene.json", "/objects/0/components/0/buddy/ref",
         "the object 'B' has no component that is a ProbeMover"},
        {"missing asset",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "config": {"asset": "assets/Nope"}}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/config/asset", "no content has the key 'assets/Nope'"},
        {"missing asset name",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "config": {"asset": "Nope"}}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/config/asset",
         "no asset, template or record has the name 'Nope'"},
        {"asset of another type",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "config": {"asset": "Hand"}}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/config/asset",
         "the asset 'resources/Hand' (Template) is not a ProbeConfig"},
        {"missing key",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "nextScene": "scenes/Nowhere"}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/nextScene", "no content has the key 'scenes/Nowhere'"},
        {"key outside the root",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "nextScene": "../outside"}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/nextScene",
         "the content path '../outside' is refused: it contains \"..\""},
        {"absolute key",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "nextScene": "/etc/passwd"}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/nextScene",
         "the content path '/etc/passwd' is refused: it is an absolute path"},
        {"asset through a link out of the root",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeMover", "config": {"asset": "assets/Linked"}}]}]})",
         "scenes/S.scene.json", "/objects/0/components/0/config/asset",
         "the content path 'assets/Linked.asset.json' is refused: it leads outside the episode folder"},
    };
    // Declared outside the loop, so the target of the links below exists for every case. The
    // linked file is a valid ProbeConfig: its location is the only reason to refuse it.
    TempFolder outside;
    outside.Write("Secret.asset.json", R"({"type": "ProbeConfig", "title": "secret"})");
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Folder, database and world are new for each case. A failed asset is remembered by its
        // database, so sharing one could change the messages of a later case.
        TempFolder ep;
        ep.Write("scenes/S.scene.json", c.scene);
        // A real asset of the wrong type, for the case that puts a Template where a ProbeConfig is
        // expected.
        ep.Write("resources/Hand.template.json", R"({"components": [{"type": "ProbeDrum"}]})");
        std::filesystem::create_directories(ep.Path() / "assets");
        std::filesystem::create_symlink(outside.Path() / "Secret.asset.json", ep.Path() / "assets/Linked.asset.json");
        AssetDatabase db(ep.Path());
        db.SetLogDiagnostics(false);
        World w;
        ContentDiagnostics d;
        // The database is not passed in, so db has to exist before this call for the scene's
        // content to be found.
        Scene* scene = SceneLoader::Load(w, "scenes/S", &d);
        EXPECT_EQ(scene != nullptr, c.loads);
        // Exactly one message: silence fails, and so does a chain of further complaints about the
        // same mistake. ASSERT also ends the test here, since the checks below read the first
        // message.
        ASSERT_EQ(d.All().size(), 1u) << (d.Empty() ? std::string("none")
                                                    : d.All()[0].ToString() + " / " + d.All().back().ToString());
        const Diagnostic& m = d.All()[0];
        EXPECT_EQ(m.severity, c.warning ? DiagnosticSeverity::Warning : DiagnosticSeverity::Error);
        EXPECT_EQ(m.file, c.file);
        // A line of 0 means the message has no text position, and the JSON pointer is used.
        const std::string place = m.line ? std::to_string(m.line) + ":" + std::to_string(m.column) : m.pointer;
        EXPECT_EQ(place, c.place);
        EXPECT_NE(m.message.find(c.message), std::string::npos) << m.message;
        // That case is left out because its object holds no ProbeMover to look for. In the others
        // that load, the bad field or member must not cost the object its component.
        if (scene && std::string(c.what) != "unknown component type") {
            // The rest of the object still loaded.
            GameObject* a = scene->GetRootGameObjects().at(0);
            EXPECT_EQ(a->GetName(), "A");
            EXPECT_NE(a->GetComponent<ProbeMover>(), nullptr);
        }
    }
}

TEST_F(ContentTest, ASceneFileThatLeadsOutOfTheRootIsRefused) {
    TempFolder outside;
    outside.Write("Evil.scene.json", R"({"objects": [{"name": "Evil"}]})");
    TempFolder ep;
    std::filesystem::create_directories(ep.Path() / "scenes");
    std::filesystem::create_symlink(outside.Path() / "Evil.scene.json", ep.Path() / "scenes/Evil.scene.json");
    // Here the scene file is an ordinary one and a folder on the way to it is the link, so
    // checking the last part of the path alone would let it through.
    std::filesystem::create_directory_symlink(outside.Path(), ep.Path() / "scenes/away");
    Open(ep.Path());
    assets->SetLogDiagnostics(false);
    for (const char* key : {"scenes/Evil", "scenes/away/Evil"}) {
        ContentDiagnostics d;
        EXPECT_EQ(SceneLoader::Load(world, key, &d), nullptr) << key;
        ASSERT_EQ(d.All().size(), 1u) << key;
        EXPECT_NE(d.All()[0].message.find("leads outside the episode folder"), std::string::npos)
            << d.All()[0].ToString();
    }
    // Neither attempt may leave objects behind in the world.
    EXPECT_EQ(world.Find("Evil"), nullptr);
}

TEST_F(ContentTest, BadAssetFilesNameTheirFileAndPlaceAndFailOnce) {
    TempFolder ep;
    ep.Write("assets/UnknownType.asset.json", R"({"type": "Nope", "level": 1})");
    ep.Write("assets/NoType.asset.json", R"({"level": 1})");
    // ProbeDrum is a known type, but a component; the message must say so and not call it unknown.
    ep.Write("assets/Component.asset.json", R"({"type": "ProbeDrum"})");
    ep.Write("assets/Broken.asset.json", "{\"type\": \"ProbeConfig\",\n \"level\": }");
    ep.Write("assets/SceneRef.asset.json", R"({"type": "ProbeConfig", "next": {"ref": "Somewhere"}})");
    ep.Write("assets/a/Twin.asset.json", R"({"type": "ProbeConfig"})");
    ep.Write("assets/b/Twin.asset.json", R"({"type": "ProbeConfig"})");
    Open(ep.Path());
    assets->SetLogDiagnostics(false);
    struct Case {
        const char* key;
        const char* file;
        const char* place;
        const char* message;
    };
    // On the second line of Broken the brace stands where a value should be, after one space,
    // "level", a colon and another space: column 11. Twin is found in two files, so the message
    // carries the name that was asked for and no place.
    const Case cases[] = {
        {"UnknownType", "assets/UnknownType.asset.json", "/type", "unknown asset type 'Nope'"},
        {"NoType", "assets/NoType.asset.json", "/type", "expected the asset's type name, got nothing"},
        {"Component", "assets/Component.asset.json", "/type", "'ProbeDrum' is not a configuration asset type"},
        {"assets/Broken", "assets/Broken.asset.json", "2:11", "malformed JSON"},
        {"SceneRef", "assets/SceneRef.asset.json", "/next/ref",
         "object references ({\"ref\": …}) can only be used in scenes and templates"},
        {"Twin", "Twin", "", "the name 'Twin' is ambiguous: it is the name of assets/a/Twin, assets/b/Twin; use a key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ContentDiagnostics d;
        Asset* a = assets->Load(c.key, &d);
        ASSERT_EQ(d.All().size(), 1u);
        const Diagnostic& m = d.All()[0];
        EXPECT_EQ(m.file, c.file);
        EXPECT_EQ(m.line ? std::to_string(m.line) + ":" + std::to_string(m.column) : m.pointer, c.place);
        EXPECT_NE(m.message.find(c.message), std::string::npos) << m.message;
        // Only the object reference is wrong in SceneRef, so the asset is still returned. The
        // other cases give no asset at all.
        if (std::string(c.key) == "SceneRef") EXPECT_NE(a, nullptr) << "the rest of the asset loads";
        else EXPECT_EQ(a, nullptr);
    }
    // A failed load is not tried again, even when the file changes.
    ep.Write("assets/UnknownType.asset.json", R"({"type": "ProbeConfig"})");
    ContentDiagnostics d;
    // The file is valid by now, yet the load still gives null: the database keeps the failure. The
    // short message points back to the first one and does not repeat its details.
    EXPECT_EQ(assets->Load("UnknownType", &d), nullptr);
    ASSERT_EQ(d.All().size(), 1u);
    EXPECT_EQ(d.All()[0].message, "the asset could not be loaded (see the first message about it)");
    // The full key settles which Twin is meant, and the earlier failure by name does not count
    // against it.
    EXPECT_NE(assets->Load("assets/a/Twin"), nullptr);
}
