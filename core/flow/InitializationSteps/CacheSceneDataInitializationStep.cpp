/*
 * Fills the two catalogue caches once both registries exist; returning false keeps the step
 * unfinished, so the lookups are repeated on the next poll.
 */
#include "core/flow/InitializationSteps/CacheSceneDataInitializationStep.h"

#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "platform/base/Log.h"

namespace Velmora {

bool CacheSceneDataInitializationStep::Execute(float) {
    SceneDataDrawer* sceneData = SceneDataDrawer::Instance();
    if (!sceneData) {
        Engine::Log::Error("SceneDataDrawer Instance is null");
        return false;
    }
    EpisodeDataDrawer* episodeData = EpisodeDataDrawer::Instance();
    if (!episodeData) {
        Engine::Log::Error("EpisodeDataDrawer Instance is null");
        return false;
    }
    // Reached only with both registries found, so a wait never leaves one cache filled without the
    // other.
    sceneData->CacheScenesTimes();
    episodeData->CacheScenes();
    return true;
}

}  // namespace Velmora
