/*
 * Checks each pack request against the shared registry and turns an accepted one into an operation
 * object, whose class follows from the direction and the LoadType. StartOperation is the common
 * path: it keeps the operation in the running list, wires its events and performs it, and the
 * events take it off the list again. Interrupting works through the loads already recorded, then
 * starts one more operation to clean up after them.
 */
#include "content/AssetManager.h"

#include <algorithm>

#include "content/operations/LoadAssetAllAtOnceOperation.h"
#include "content/operations/LoadAssetOneByOneOperation.h"
#include "content/operations/UnloadAllAssetsExceptGlobalOperation.h"
#include "content/operations/UnloadAssetAllAtOnceOperation.h"
#include "content/operations/UnloadAssetOneByOneOperation.h"
#include "content/operations/UnloadInterruptedAssetsOperation.h"
#include "platform/base/Log.h"

namespace Velmora::AssetManagement {

namespace {
// Logs first, so the reason stands in the log ahead of whatever the callback writes.
void Refuse(Engine::LogLevel level, std::string message, const std::function<void()>& onFinish) {
    Engine::Log::Write(level, std::move(message));
    if (onFinish) onFinish();
}
}  // namespace

void AssetManager::StartOperation(const std::shared_ptr<AssetOperation>& operation, std::function<void()> onFinish) {
    // The list owns the operation from before Perform, so one that completes in a later frame
    // outlives the caller's local pointer.
    running.push_back(operation);
    operation->Setup(&operationsCache);
    const AssetOperation* raw = operation.get();
    // The handler is held by the operation itself, so capturing the shared pointer would make a
    // cycle that keeps it alive. The raw pointer serves only as an identity for Forget.
    operation->SubscribeOperationFinished([raw, onFinish = std::move(onFinish)] {
        Forget(raw);
        if (onFinish) onFinish();
    });
    // Interruption only takes the operation off the list; the request's own onFinish is not called
    // from here.
    operation->SubscribeOperationInterrupted([raw] { Forget(raw); });
    operation->Perform();
}

void AssetManager::Forget(const AssetOperation* operation) {
    // Only addresses are compared, and an operation that is not listed, for example after Reset,
    // changes nothing.
    auto it = std::find_if(running.begin(), running.end(), [&](const auto& op) { return op.get() == operation; });
    if (it != running.end()) running.erase(it);
}

void AssetManager::LoadAssetPack(AssetPack* assetPack, LoadType loadType, std::function<void()> onFinish) {
    if (!assetPack) return Refuse(Engine::LogLevel::Error, "Trying to load a null asset pack.", onFinish);
    const std::string& id = assetPack->Id();
    if (assetPack->AssetCount() == 0)
        return Refuse(Engine::LogLevel::Warning, "Asset pack is empty. Id: " + id, onFinish);
    // The lookup is by Id, so a different pack object with the same name is refused as well.
    if (operationsCache.loadingOperations.Contains(id))
        return Refuse(Engine::LogLevel::Error, "Trying to load an asset pack with the same id twice. Id: " + id,
                      onFinish);
    if (operationsCache.loadedAssetPacks.Contains(id))
        return Refuse(Engine::LogLevel::Error,
                      "Trying to load an asset pack with an id that is already loaded. Id: " + id, onFinish);
    std::shared_ptr<AssetOperation> operation;
    if (loadType == LoadType::OneByOne) operation = std::make_shared<LoadAssetOneByOneOperation>(assetPack);
    else operation = std::make_shared<LoadAssetAllAtOnceOperation>(assetPack);
    StartOperation(operation, std::move(onFinish));
}

void AssetManager::UnloadAssetPack(AssetPack* assetPack, LoadType loadType, std::function<void()> onFinish) {
    if (!assetPack) return Refuse(Engine::LogLevel::Error, "Trying to unload a null asset pack.", onFinish);
    const std::string& id = assetPack->Id();
    // Tested before the loaded record, so a pack still on its way in gets this message and not the
    // one for an unloaded pack.
    if (operationsCache.loadingOperations.Contains(id))
        return Refuse(Engine::LogLevel::Error, "Trying to unload an asset packthat is not yet loaded. Id: " + id,
                      onFinish);
    if (!operationsCache.loadedAssetPacks.Contains(id))
        return Refuse(Engine::LogLevel::Error, "Trying to unload an unloaded asset pack. Id: " + id, onFinish);
    std::shared_ptr<AssetOperation> operation;
    if (loadType == LoadType::OneByOne) operation = std::make_shared<UnloadAssetOneByOneOperation>(assetPack);
    else operation = std::make_shared<UnloadAssetAllAtOnceOperation>(assetPack);
    StartOperation(operation, std::move(onFinish));
}

void AssetManager::UnloadAllAssetPacksExceptGlobal(std::function<void()> onFinish) {
    StartOperation(std::make_shared<UnloadAllAssetsExceptGlobalOperation>(), std::move(onFinish));
}

void AssetManager::InterruptAllLoadOperations(std::function<void()> onFinish) {
    if (operationsCache.loadingOperations.Empty()) {
        if (onFinish) onFinish();
        return;
    }
    // Interrupting does not change the record at once, but the walk is over a copy all the same.
    const auto loading = operationsCache.loadingOperations.Entries();
    for (const auto& [id, operation] : loading) {
        // Each load gets the same handler, which starts the cleanup only when no load is left on
        // record. With three loads reporting in turn, the first two find others remaining and the
        // third starts it, passing on onFinish. This relies on an operation leaving the loading
        // record before its interrupted event reaches this handler.
        operation->SubscribeOperationInterrupted([onFinish] {
            if (operationsCache.loadingOperations.Empty())
                StartOperation(std::make_shared<UnloadInterruptedAssetsOperation>(), onFinish);
        });
        operation->Interrupt();
    }
}

bool AssetManager::IsAssetPackLoaded(const AssetPack* assetPack) {
    // Null counts as not loaded.
    return assetPack && operationsCache.loadedAssetPacks.Contains(assetPack->Id());
}

void AssetManager::Reset() {
    // The operations are moved aside and destroyed last, so a destructor that reaches back into
    // this class finds the list and the registry already empty. The clear is needed because a
    // moved-from vector is not guaranteed to be empty.
    auto dropped = std::move(running);
    running.clear();
    operationsCache.Clear();
    dropped.clear();
}

}  // namespace Velmora::AssetManagement
