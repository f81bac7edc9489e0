// AssetManager: the only way the application loads and unloads asset packs. Every request runs as
// an operation (all at once or one by one, see LoadType) against one registry of the packs being
// loaded, loaded, and interrupted (AssetOperationsCache); packs are told apart by their Id.
// Promises:
//  - a request starts its operation by setting it up with the registry, subscribing the caller's
//    onFinish to its finished event and performing it, so an operation that finishes inside Perform
//    calls onFinish before the request returns;
//  - refused requests log why and call onFinish at once, so the caller's flow goes on:
//      "Trying to load a null asset pack."                                     (error)
//      "Asset pack is empty. Id: <Id>"                                         (warning)
//      "Trying to load an asset pack with the same id twice. Id: <Id>"         (error)
//      "Trying to load an asset pack with an id that is already loaded. Id: <Id>"   (error)
//      "Trying to unload an asset packthat is not yet loaded. Id: <Id>"        (error)
//      "Trying to unload an unloaded asset pack. Id: <Id>"                     (error)
//  - InterruptAllLoadOperations stops every load under way and, once all have reported, unloads
//    what they had brought in, then calls onFinish (at once when nothing was loading).
// Main thread only. The registry lives for the run; Reset gives a fresh one (tests, a new run).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/AssetPack.h"
#include "content/LoadType.h"
#include "content/operations/AssetOperation.h"
#include "content/operations/AssetOperationsCache.h"

namespace Velmora::AssetManagement {

class AssetManager {
public:
    AssetManager() = delete;

    static void LoadAssetPack(AssetPack* assetPack, LoadType loadType, std::function<void()> onFinish);
    static void UnloadAssetPack(AssetPack* assetPack, LoadType loadType, std::function<void()> onFinish);
    static void UnloadAllAssetPacksExceptGlobal(std::function<void()> onFinish);
    // onFinish may be empty.
    static void InterruptAllLoadOperations(std::function<void()> onFinish);
    static bool IsAssetPackLoaded(const AssetPack* assetPack);

    static AssetOperationsCache& OperationsCache() { return operationsCache; }
    // Operations that have started and not yet finished or been interrupted.
    static size_t RunningOperationCount() { return running.size(); }
    // Forgets every pack and drops every running operation.
    static void Reset();

private:
    static void StartOperation(const std::shared_ptr<AssetOperation>& operation, std::function<void()> onFinish);
    static void Forget(const AssetOperation* operation);

    static inline AssetOperationsCache operationsCache;
    static inline std::vector<std::shared_ptr<AssetOperation>> running;
};

}  // namespace Velmora::AssetManagement
