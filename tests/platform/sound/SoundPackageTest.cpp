/*
 * Tests how sound packages and loose bank files are parsed, looked up and refused. One test hands
 * text straight to the parser. The tests that read files write them into a fresh temporary folder,
 * point an engine at its root and then check three things: the result code, what the engine lists
 * as open or loaded, and the diagnostics it kept. Refused input must leave nothing open or loaded,
 * and its message must name the file and the place of the fault.
 */
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundPackage.h"

#include "SoundTestFolder.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Engine::Sound;
using SoundTests::EPISODE_PACKAGE;
using SoundTests::SoundTestFolder;

namespace {

// Joins the messages with a newline after each, so a test can look for a text without knowing
// which diagnostic carries it, and a match cannot run from one message into the next.
std::string AllMessages(const SoundEngine& engine) {
    std::string all;
    for (const SoundDiagnostic& d : engine.Diagnostics()) all += d.message + "\n";
    return all;
}

}  // namespace

TEST(SoundResultTest, NamesReadAsTheCodes) {
    EXPECT_STREQ(ToString(SoundResult::Success), "Success");
    EXPECT_STREQ(ToString(SoundResult::FileNotFound), "FileNotFound");
    EXPECT_STREQ(ToString(SoundResult::BankAlreadyLoaded), "BankAlreadyLoaded");
    EXPECT_STREQ(ToString(SoundResult::NotInitialized), "NotInitialized");
    EXPECT_STREQ(ToString(SoundResult::IDNotFound), "IDNotFound");
    // Streaming a code must print its name as well, not a number.
    std::ostringstream out;
    out << SoundResult::InvalidFile;
    EXPECT_EQ(out.str(), "InvalidFile");
}

TEST(SoundPackageTest, ReadsBanksEventsAndParametersWithDefaults) {
    Engine::ContentDiagnostics errors;
    // The parser gets the text itself and a file name, so this test writes nothing to disk.
    std::optional<SoundPackageDefinition> package = ParseSoundPackage(EPISODE_PACKAGE, "Nimbrel_Ep01.pck", errors);
    // Stops the test before the empty optional is dereferenced. The failure text checks for an
    // empty list first, because front() on one is undefined.
    ASSERT_TRUE(package) << (errors.Empty() ? "" : errors.All().front().ToString());
    ASSERT_EQ(package->banks.size(), 3u);

    const SoundBankDefinition* init = package->FindBank("Init");
    ASSERT_NE(init, nullptr);
    ASSERT_EQ(init->parameters.size(), 2u);
    EXPECT_EQ(init->parameters[0].defaultValue, 0.0f);  // no "default": the minimum
    EXPECT_EQ(init->parameters[0].maxValue, 100.0f);

    const SoundBankDefinition* menu = package->FindBank("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->events[0].loop);
    EXPECT_EQ(menu->events[1].stops, std::vector<std::string>{"Nimbrel_Home_Menu_Play"});

    const SoundBankDefinition* scene = package->FindBank("Sc160");
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->events[0].duration, 1.5f);
    EXPECT_FALSE(scene->events[0].loop);
    EXPECT_EQ(scene->events[0].parameters, std::vector<std::string>{"HandVelocity"});
    // The default of 2 differs from the minimum of 0, so this shows that a given default is kept
    // and not replaced by the minimum.
    EXPECT_FLOAT_EQ(scene->parameters[0].defaultValue, 2.0f);
    EXPECT_EQ(package->FindBank("Nope"), nullptr);
}

// Each broken package is refused as a whole, and the message says which file and where.
TEST(SoundPackageTest, MalformedPackagesNameTheFileAndThePlace) {
    struct Case {
        const char* text;
        // A piece of text that must occur somewhere in the engine's messages. It may be just the
        // start of the place, as in "/banks/0/events/0/duration".
        const char* place;
    };
    const Case cases[] = {
        {"{\n  \"banks\": [\n    {\"name\": \"Init\",, }\n  ]\n}", ".pck:3:21: malformed JSON"},
        {"", ".pck:1:1: malformed JSON"},
        {R"({"banks": {}})", "/banks: expected an array"},
        {R"({"bank": []})", "/bank: unknown member"},
        {R"([1, 2])", ".pck: expected a package object"},
        {R"({"banks": [{"events": []}]})", "/banks/0: missing member \"name\""},
        {R"({"banks": [{"name": "A", "events": [{"name": "E", "duration": "long"}]}]})",
         "/banks/0/events/0/duration: expected a number, got string"},
        {R"({"banks": [{"name": "A", "events": [{"name": "E", "duration": -1}]}]})", "/banks/0/events/0/duration"},
        {R"({"banks": [{"name": "A", "events": [{"name": "E", "duraton": 1}]}]})",
         "/banks/0/events/0/duraton: unknown member"},
        {R"({"banks": [{"name": "A", "events": [{"name": "E", "loop": 1}]}]})",
         "/banks/0/events/0/loop: expected a boolean"},
        {R"({"banks": [{"name": "A", "events": [{"name": "E", "stops": ["X", 3]}]}]})", "/banks/0/events/0/stops/1"},
        {R"({"banks": [{"name": "A", "events": [{"name": "E"}, {"name": "E"}]}]})",
         "/banks/0/events/1/name: duplicate name \"E\" (first at /banks/0/events/0)"},
        {R"({"banks": [{"name": "A"}, {"name": "A"}]})", "/banks/1/name: duplicate bank \"A\""},
        {R"({"banks": [{"name": "../A"}]})", "/banks/0/name: bank name \"../A\""},
        {R"({"banks": [{"name": "A", "parameters": [{"name": "P", "min": 2, "max": 1}]}]})",
         "/banks/0/parameters/0/max: expected max >= min"},
        {R"({"banks": [{"name": "A", "parameters": [{"name": "P", "min": 0, "max": 1, "default": 5}]}]})",
         "/banks/0/parameters/0/default"},
        {R"({"banks": [{"name": "A", "parameters": [{"name": "P", "max": 1}]}]})",
         "/banks/0/parameters/0: missing member \"min\""},
        {R"({"banks": [{"name": "A", "parameters": [{"name": "P", "min": 0, "max": 1e300}]}]})",
         "/banks/0/parameters/0/max: expected a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Folder and engine are new for each case, so the diagnostics read below cannot come from
        // an earlier row.
        SoundTestFolder folder;
        const std::string file = folder.Write("Broken.pck", c.text).string();
        SoundEngine engine(folder.Root());
        // Starts with an arbitrary number, so that finding INVALID_PACKAGE_ID afterwards shows the
        // failed call wrote to it.
        PackageId id = 99;
        EXPECT_EQ(engine.LoadFilePackage("Broken.pck", &id), SoundResult::InvalidFile);
        EXPECT_EQ(id, INVALID_PACKAGE_ID);
        EXPECT_TRUE(engine.OpenPackages().empty());
        ASSERT_FALSE(engine.Diagnostics().empty());
        const SoundDiagnostic& first = engine.Diagnostics().front();
        EXPECT_EQ(first.level, SoundDiagnosticLevel::Error);
        EXPECT_EQ(first.code, SoundResult::InvalidFile);
        // No episode folder was set on this engine, so the message names the file by its full
        // path.
        EXPECT_NE(first.message.find(file), std::string::npos) << first.message;
        // The place is looked for in all messages, while the level, code and file are checked on
        // the first one.
        EXPECT_NE(AllMessages(engine).find(c.place), std::string::npos) << AllMessages(engine);
    }
}

TEST(SoundPackageTest, OpensFromTheFirstBasePathThatHoldsTheFile) {
    SoundTestFolder folder;
    // Both folders hold a package of the same name. The second bank's name, FromFirst or
    // FromSecond, tells which one was opened.
    folder.Write("first/Nimbrel_Ep01.pck", R"({"banks": [{"name": "Init"}, {"name": "FromFirst"}]})");
    folder.Write("second/Nimbrel_Ep01.pck", R"({"banks": [{"name": "Init"}, {"name": "FromSecond"}]})");
    folder.Write("second/Only_Second.pck", R"({"banks": [{"name": "Other"}]})");
    SoundEngine engine(folder.Root());
    // The order of these two calls is the search order, so swapping them would make the test open
    // the other package.
    ASSERT_EQ(engine.AddBasePath("first"), SoundResult::Success);
    ASSERT_EQ(engine.AddBasePath("second"), SoundResult::Success);

    PackageId id = INVALID_PACKAGE_ID;
    ASSERT_EQ(engine.LoadFilePackage("Nimbrel_Ep01.pck", &id), SoundResult::Success);
    EXPECT_NE(id, INVALID_PACKAGE_ID);
    PackageId other = INVALID_PACKAGE_ID;
    // The first folder lacks this file, so the search has to go on to the second.
    ASSERT_EQ(engine.LoadFilePackage("Only_Second.pck", &other), SoundResult::Success);
    EXPECT_NE(other, id);

    const std::vector<OpenPackageInfo> packages = engine.OpenPackages();
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0].id, id);
    EXPECT_EQ(packages[0].fileName, "Nimbrel_Ep01.pck");
    // The engine reports resolved paths. The expected path is made canonical too, or the test
    // would fail where the temporary folder is reached through a link.
    EXPECT_EQ(packages[0].path, std::filesystem::canonical(folder.Root() / "first" / "Nimbrel_Ep01.pck"));
    EXPECT_EQ(packages[0].bankNames, (std::vector<std::string>{"Init", "FromFirst"}));

    // Opening the same file again gives the same package, not a second copy.
    PackageId again = INVALID_PACKAGE_ID;
    EXPECT_EQ(engine.LoadFilePackage("Nimbrel_Ep01.pck", &again), SoundResult::Success);
    EXPECT_EQ(again, id);
    EXPECT_EQ(engine.OpenPackages().size(), 2u);

    EXPECT_EQ(engine.UnloadFilePackage(other), SoundResult::Success);
    // The id stays unknown after the unload, so a second unload reports that and leaves the
    // remaining package open.
    EXPECT_EQ(engine.UnloadFilePackage(other), SoundResult::PackageNotOpen);
    EXPECT_EQ(engine.OpenPackages().size(), 1u);
}

TEST(SoundPackageTest, MissingPackageIsFileNotFoundAndSaysWhereItLooked) {
    SoundTestFolder folder;
    // The folder has to exist before AddBasePath, which answers PathNotFound for a missing one.
    folder.MakeFolder("obb");
    SoundEngine engine(folder.Root());
    ASSERT_EQ(engine.AddBasePath("obb"), SoundResult::Success);
    PackageId id = 7;
    EXPECT_EQ(engine.LoadFilePackage("Nimbrel_Ep01.pck", &id), SoundResult::FileNotFound);
    EXPECT_EQ(id, INVALID_PACKAGE_ID);
    // A failed search gives one diagnostic for the whole call, not one for each folder tried.
    ASSERT_EQ(engine.Diagnostics().size(), 1u);
    const std::string& message = engine.Diagnostics()[0].message;
    EXPECT_NE(message.find("Nimbrel_Ep01.pck"), std::string::npos) << message;
    EXPECT_NE(message.find((std::filesystem::canonical(folder.Root()) / "obb").string()), std::string::npos) << message;
}

TEST(SoundPackageTest, LooseBankFilesAreCheckedLikePackages) {
    SoundTestFolder folder;
    folder.Write("Nimbrel_Ep01.pck", EPISODE_PACKAGE);
    // This file has no "name" member, so the bank takes its name from the file name. If the member
    // is there it must agree with the file name, which Misnamed.bnk breaks.
    folder.Write("Extra.bnk", R"({"events": [{"name": "Extra_Event", "duration": 2}]})");
    const std::string misnamed = folder.Write("Misnamed.bnk", R"({"name": "Else"})").string();
    const std::string broken = folder.Write("Broken.bnk", R"({"events": [{"name": 5}]})").string();
    // A loose file must not shadow the bank of an open package.
    folder.Write("Menu.bnk", R"({"events": [{"name": "Loose_Menu_Event"}]})");
    SoundEngine engine(folder.Root());
    // No base path was added, so the package and the loose banks are found in the root itself.
    ASSERT_EQ(engine.LoadFilePackage("Nimbrel_Ep01.pck"), SoundResult::Success);
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);

    EXPECT_EQ(engine.LoadBank("Extra"), SoundResult::Success);
    const std::optional<LoadedBankInfo> extra = engine.FindLoadedBank("Extra");
    ASSERT_TRUE(extra);
    // A bank from a loose file belongs to no package, and its source is the path of the file.
    EXPECT_EQ(extra->package, INVALID_PACKAGE_ID);
    EXPECT_EQ(extra->source, std::filesystem::canonical(folder.Root() / "Extra.bnk").string());
    EXPECT_TRUE(engine.IsEventKnown("Extra_Event"));

    // Menu exists in the open package and as a loose file. The two events checked next show that
    // the package's bank was taken.
    EXPECT_EQ(engine.LoadBank("Menu"), SoundResult::Success);
    EXPECT_TRUE(engine.IsEventKnown("Nimbrel_Home_Menu_Play"));
    EXPECT_FALSE(engine.IsEventKnown("Loose_Menu_Event"));

    // Drops what was said so far, so the messages collected below come from the three failing
    // loads alone.
    engine.ClearDiagnostics();
    EXPECT_EQ(engine.LoadBank("Misnamed"), SoundResult::InvalidFile);
    EXPECT_EQ(engine.LoadBank("Broken"), SoundResult::InvalidFile);
    EXPECT_EQ(engine.LoadBank("Absent"), SoundResult::FileNotFound);
    const std::string messages = AllMessages(engine);
    EXPECT_NE(messages.find(misnamed + ": /name: bank name \"Else\" does not match"), std::string::npos) << messages;
    EXPECT_NE(messages.find(broken + ": /events/0/name"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Absent.bnk"), std::string::npos) << messages;
    // A refused file must not leave a bank behind that counts as loaded.
    EXPECT_FALSE(engine.IsBankLoaded("Misnamed"));
    EXPECT_FALSE(engine.IsBankLoaded("Broken"));
}

// Given content diagnostics, the engine adds each problem of its files there, naming the file from
// the episode folder, and says the same in its own messages.
TEST(SoundPackageTest, ProblemsOfItsFilesGoToTheContentDiagnosticsNamedFromTheEpisode) {
    SoundTestFolder folder;
    folder.Write("Broken.pck", R"({"banks": [{"name": "A", "events": [{"name": "E", "loop": 1}]}]})");
    // An empty object is a valid bank file, and that is enough for the Init bank.
    folder.Write("Init.bnk", "{}");
    folder.Write("banks/Broken.bnk", "{\n  \"events\": [,]}");
    SoundEngine engine(folder.Root());
    // Adding a base path does not replace the root: Broken.pck and Init.bnk are still found there,
    // while Broken.bnk comes from "banks".
    ASSERT_EQ(engine.AddBasePath("banks"), SoundResult::Success);
    Engine::ContentDiagnostics diagnostics;
    // Files are named relative to the folder given here. It is the parent of the root, so the
    // names begin with "sound/".
    engine.SetContentDiagnostics(&diagnostics, folder.Root().parent_path());

    EXPECT_EQ(engine.LoadFilePackage("Broken.pck"), SoundResult::InvalidFile);
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    EXPECT_EQ(engine.LoadBank("Broken"), SoundResult::InvalidFile);
    // Detaches the list, which is declared after the engine and so destroyed before it. The next
    // load fails again but must add nothing to it.
    engine.SetContentDiagnostics(nullptr);
    EXPECT_EQ(engine.LoadFilePackage("Broken.pck"), SoundResult::InvalidFile) << "no longer added";

    std::vector<std::string> added;
    for (const Engine::Diagnostic& d : diagnostics.All()) added.push_back(d.ToString());
    const std::vector<std::string> expected = {
        "sound/Broken.pck: /banks/0/events/0/loop: expected a boolean, got number",
        "sound/banks/Broken.bnk:2:14: malformed JSON: syntax error while parsing value - unexpected ','; expected '[', "
        "'{', or a literal",
    };
    EXPECT_EQ(added, expected);
    ASSERT_GE(engine.Diagnostics().size(), 2u);
    EXPECT_EQ(engine.Diagnostics()[0].message, expected[0]);
    EXPECT_EQ(engine.Diagnostics()[0].code, SoundResult::InvalidFile);
    EXPECT_NE(AllMessages(engine).find(expected[1]), std::string::npos) << AllMessages(engine);
    EXPECT_NE(engine.Diagnostics().back().message.find(folder.Root().string()), std::string::npos)
        << "without an episode folder files are named by their full path";
}
