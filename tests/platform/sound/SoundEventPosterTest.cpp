// An authored sound event on a scene object: posted on enabling or by an authored reaction, stopped
// by one, and refusals logged with the engine's code.
#include "platform/sound/SoundEventPoster.h"

#include "SoundTestFolder.h"
#include "platform/base/Log.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"

#include <gtest/gtest.h>

using namespace Engine::Sound;
using SoundTests::SoundTestFolder;

namespace {

// The bank holds one looping event, so an instance stays until something stops it and the counts
// need no rendering to be settled.
class SoundEventPosterTest : public ::testing::Test {
protected:
    SoundEventPosterTest() {
        // The bank files lie in the folder's root and are found without a base path or package; an
        // empty object is enough for Init.
        folder.Write("Init.bnk", "{}");
        folder.Write("Crystal.bnk", R"({"events": [{"name": "Crystal_Play", "loop": true}]})");
        EXPECT_EQ(engine.LoadInitBank(), SoundResult::Success);
        EXPECT_EQ(engine.LoadBank("Crystal"), SoundResult::Success);
    }
    // Made inactive and filled, so enabling is what posts.
    SoundEventPoster* Make(const char* eventName, bool postOnEnable) {
        object = world.CreateGameObject("Crystal");
        object->SetActive(false);
        auto* poster = object->AddComponent<SoundEventPoster>();
        poster->eventName = eventName;
        poster->postOnEnable = postOnEnable;
        return poster;
    }
    // Gives the id under which the engine knows the object; Make has to run first, as it sets the
    // object.
    GameObjectId Id() const { return ToGameObjectId(object->GetInstanceID()); }

    Engine::CaptureSink log;
    SoundTestFolder folder;
    SoundEngine engine{folder.Root()};
    // Posters are handed no engine, so this one is made current. The world is declared after it
    // and therefore goes first, while the scope and the engine still stand.
    SoundEngineScope scope{engine};
    Engine::World world;
    Engine::GameObject* object = nullptr;
};

TEST_F(SoundEventPosterTest, PostsOnItsObjectWhenEnabledAndAnAuthoredReactionStopsIt) {
    SoundEventPoster* poster = Make("Crystal_Play", true);
    EXPECT_EQ(engine.PlayingCount(), 0u);
    object->SetActive(true);
    ASSERT_EQ(engine.PlayingCount(Id()), 1u) << "posted on its own object";
    // Make adds no emitter, so it came to the object with the poster or its post.
    EXPECT_NE(object->GetComponent<SoundEmitter>(), nullptr);

    Engine::AuthoredEvent stop;
    // The reaction names the method by a string, as authored data does; the assertion guards
    // against a name that cannot be called.
    ASSERT_TRUE(stop.AddCall(poster, "Stop"));
    stop.Invoke();
    EXPECT_EQ(engine.PlayingCount(), 0u);

    Engine::AuthoredEvent post;
    // Post works again after a stop, and the authored call drops the result it returns.
    ASSERT_TRUE(post.AddCall(poster, "Post"));
    post.Invoke();
    EXPECT_EQ(engine.PlayingCount(Id()), 1u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(SoundEventPosterTest, WithoutPostOnEnableOnlyPostPostsAndRefusalsAreLoggedWithTheirCode) {
    SoundEventPoster* poster = Make("No_Such_Event", false);
    // The event name is unknown, so a post made on enabling would show up as an error in the log.
    object->SetActive(true);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << "nothing posted on enabling";
    EXPECT_EQ(poster->Post(), SoundResult::IDNotFound);
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_NE(log.Messages(Engine::LogLevel::Error)[0].find("IDNotFound"), std::string::npos);

    // An empty name is refused with a code of its own, not as an unknown event, and is logged as
    // the second error.
    poster->eventName.clear();
    EXPECT_EQ(poster->Post(), SoundResult::InvalidName);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    EXPECT_EQ(engine.PlayingCount(), 0u);
}

}  // namespace
