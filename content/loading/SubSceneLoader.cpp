/*
 * Loads one additional scene when the component starts and gives it back when the component is
 * destroyed. Start asks for the load, and the completion callback stores the handle and, if
 * wanted, binds the loaded scene's player into the timeline of the scene that owns the component.
 * OnDestroy reads how far this got from two pieces of state: a valid stored handle means the load
 * completed, while loadStarted_ without one means it was still under way.
 */
#include "content/loading/SubSceneLoader.h"

#include <vector>

#include "platform/assets/ContentRoot.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace Velmora {

namespace {

// Null stands alike for a scene without roots, a missing first root and a first root without a
// player.
Engine::TimelinePlayer* PlayerOnFirstRoot(const Engine::SceneHandle& scene) {
    const auto& roots = scene.GetRootGameObjects();
    return roots.empty() || !roots.front() ? nullptr : roots.front()->GetComponent<Engine::TimelinePlayer>();
}

}  // namespace

void SubSceneLoader::Start() {
    rootScene = Engine::SceneHandle(GetGameObject()->GetScene());
    if (assetsToLoad.Empty()) {
        Engine::Log::Error("The provided assetsToLoad is empty");
        return;
    }
    // Set only once there is a key to load, so OnDestroy does not report a sub-scene that was
    // never asked for.
    loadStarted_ = true;
    Engine::SceneLoadHandle handle =
        Engine::Addressables::LoadSceneAsync(assetsToLoad.key, Engine::LoadSceneMode::Additive, true, LOAD_PRIORITY);
    Engine::Ref<SubSceneLoader> self(this);
    handle.Completed([self](const Engine::SceneLoadHandle& completed) {
        // Destroyed before the load completed: reported then, and the sub-scene stays as it is.
        if (SubSceneLoader* loader = self.Get()) loader->OnSubSceneLoaded(completed);
    });
}

void SubSceneLoader::OnSubSceneLoaded(const Engine::SceneLoadHandle& handle) {
    sceneLoadedOperation = handle;
    // loadedScene is filled in by LinkTimelines, so it stays unset when linkTimeline is off.
    if (linkTimeline) LinkTimelines(handle);
}

void SubSceneLoader::LinkTimelines(const Engine::SceneLoadHandle& handle) {
    loadedScene = handle.Result().Scene();
    Engine::TimelinePlayer* story = PlayerOnFirstRoot(rootScene);
    Engine::TimelineAsset* timeline = story ? story->GetTimeline() : nullptr;
    if (!timeline) {
        Engine::Log::Error(
            "The {0} scene has no timeline player with a timeline on its first root object; the "
            "timeline of the subscene {1} is not linked",
            rootScene.Name(), loadedScene.Name());
        return;
    }
    Engine::TimelinePlayer* sub = PlayerOnFirstRoot(loadedScene);
    // A sub-scene without a player is accepted silently, and the story graph is then not rebuilt.
    if (!sub) return;

    const std::vector<std::string> parts = Engine::Split(Engine::ToLower(loadedScene.Name()), '_');
    const Engine::TrackAsset* matched = nullptr;
    // The break leaves only the inner loop, so later tracks are still tried and the last match
    // wins. For a sub-scene named "Forest_Intro" the parts are "forest" and "intro"; with root
    // tracks "Forest Main" and then "Intro Extra", both match and "Intro Extra" is used.
    for (const auto& track : timeline->GetRootTracks()) {
        const std::string name = Engine::ToLower(track->GetName());
        for (const std::string& part : parts)
            if (name.find(part) != std::string::npos) {
                matched = track.get();
                break;
            }
    }
    if (matched)
        for (const auto& clip : matched->GetClips())
            if (const auto* nested = clip->GetAsset<Engine::NestedPlayerClip>())
                story->SetReferenceValue(nested->sourceGameObject.exposedName, sub->GetGameObject());
    story->RebuildGraph();
}

void SubSceneLoader::OnDestroy() {
    if (sceneLoadedOperation.IsValid()) {
        // With the addressable system gone the run is ending; nothing is left to unload.
        if (!Engine::Addressables::IsAvailable()) return;
        // A load that completed without success has no scene to unload, so only its handle is
        // released.
        if (sceneLoadedOperation.Status() == Engine::AsyncOperationStatus::Succeeded)
            Engine::Addressables::UnloadSceneAsync(sceneLoadedOperation, true);
        else Engine::Addressables::Release(sceneLoadedOperation);
        return;
    }
    if (loadStarted_)
        Engine::Log::Write(Engine::LogLevel::Error, "The subscene " + Engine::ContentRoot::NameOf(assetsToLoad.key) +
                                                        " in the " + rootScene.Name() + " scene, was never loaded");
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SubSceneLoader);
