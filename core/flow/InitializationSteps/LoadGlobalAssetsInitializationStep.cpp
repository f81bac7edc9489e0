/*
 * Requests the global asset pack on the first poll, then stays unfinished until the load's
 * callback sets isLoaded.
 */
#include "core/flow/InitializationSteps/LoadGlobalAssetsInitializationStep.h"

#include "content/AssetManager.h"
#include "content/LoadType.h"
#include "platform/base/Log.h"

namespace Velmora {

LoadGlobalAssetsInitializationStep::LoadGlobalAssetsInitializationStep(AssetManagement::AssetPack* pack)
    : globalAssetPack(pack) {
    if (pack) pack->SetIsGlobalAsset(true);
}

bool LoadGlobalAssetsInitializationStep::Execute(float) {
    // The flag is set before the request and not cleared here, so later polls do not ask for the
    // pack again.
    if (!isLoading) {
        isLoading = true;
        Engine::Log::Info("Loading global asset pack");
        AssetManagement::AssetManager::LoadAssetPack(globalAssetPack.Get(), AssetManagement::LoadType::AllAtOnce,
                                                     alive.Bind([this] {
                                                         Engine::Log::Info("Global asset pack loaded");
                                                         isLoaded = true;
                                                     }));
    }
    // Read after the request, so a callback that runs inside LoadAssetPack finishes the step on
    // that same poll.
    return isLoaded;
}

}  // namespace Velmora
