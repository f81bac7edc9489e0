/*
 * Checks that journal notes reach a sink only while one is installed. Note takes either a
 * component, whose scene name goes into the record, or a scene name given as text; the sink stores
 * each note so the test can compare them after the scope has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

namespace {

// Owning strings, so a record can still be read after the OnNote call that brought it.
struct Kept {
    std::string scene, subsystem, what, values;
};

class KeepingSink : public Engine::IJournalSink {
public:
    void OnNote(const Engine::JournalNote& note) override {
        Kept k{std::string(note.scene), std::string(note.subsystem), std::string(note.what), {}};
        // Joins the values in the order given, each as name=value and a semicolon; numbers go
        // through std::to_string, so 2 becomes 2.000000.
        for (const auto& v : note.values)
            k.values += std::string(v.name) + "=" + (v.isText ? std::string(v.text) : std::to_string(v.number)) + ";";
        notes.push_back(k);
    }
    std::vector<Kept> notes;
};

class Probe : public Engine::Component {};

TEST(Journal, NotesReachTheInstalledSinkWithTheComponentsSceneAndNothingWithoutOne) {
    Engine::World world;
    Engine::Scene* scene = world.CreateScene("Story_080_JazzClub");
    Probe* probe = world.CreateGameObject("Drum", scene)->AddComponent<Probe>();

    Engine::Journal::Note(*probe, "Drums", "Hit", {{"drum", 2}});  // no sink: nothing happens
    EXPECT_FALSE(Engine::Journal::Recording());

    KeepingSink sink;
    {
        Engine::JournalSinkScope scope(&sink);
        EXPECT_TRUE(Engine::Journal::Recording());
        Engine::Journal::Note(*probe, "Drums", "Hit", {{"drum", 2}, {"hand", "Left"}, {"strength", 0.5}});
        Engine::Journal::Note("", "Run", "Started");
    }
    EXPECT_FALSE(Engine::Journal::Recording());
    // Sent after the scope has ended, so the sink must still hold two notes.
    Engine::Journal::Note("x", "Drums", "Hit");

    ASSERT_EQ(sink.notes.size(), 2u);
    EXPECT_EQ(sink.notes[0].scene, "Story_080_JazzClub");
    EXPECT_EQ(sink.notes[0].subsystem, "Drums");
    EXPECT_EQ(sink.notes[0].what, "Hit");
    EXPECT_EQ(sink.notes[0].values, "drum=2.000000;hand=Left;strength=0.500000;");
    EXPECT_EQ(sink.notes[1].scene, "");
    EXPECT_EQ(sink.notes[1].values, "");
}

}  // namespace
