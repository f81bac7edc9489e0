/*
 * Spreads a pack's loads over time: Perform starts the first, Tick starts the others, and
 * completions are counted separately from starts. Both paths, starting and completing, look for a
 * requested interruption. Finish and PerformInterruption are the two ends; each sets ended_,
 * leaves the ticker and moves the id to its map before raising its event, so handlers see the
 * final record.
 */
#include "content/operations/LoadAssetOneByOneOperation.h"

#include "core/RepeatableManager.h"
#include "platform/base/Log.h"

namespace Velmora::AssetManagement {

LoadAssetOneByOneOperation::LoadAssetOneByOneOperation(AssetPack* pack)
    : assetPackToLoad(pack), id_(pack ? pack->Id() : std::string()), count_(pack ? pack->AssetCount() : 0) {}

LoadAssetOneByOneOperation::~LoadAssetOneByOneOperation() { StopTicking(); }

void LoadAssetOneByOneOperation::Setup(AssetOperationsCache* cache) {
    cache_ = cache;
    currentAssetIndex = -1;
}

void LoadAssetOneByOneOperation::Perform() {
    auto keep = shared_from_this();
    cache_->loadingOperations.Set(id_, keep);
    // Registered before the first start: a pack with one missing asset finishes inside
    // LoadNextAsset, and StopTicking must find the registration to remove it.
    RepeatableManager::Instance()->Register(this);
    LoadNextAsset();
}

void LoadAssetOneByOneOperation::Tick(float deltaTime) {
    if (ended_) return;
    auto keep = shared_from_this();
    elapsedTime += deltaTime;
    if (elapsedTime >= LOAD_INTERVAL) {
        // The excess is dropped: with ticks of 0.2 the second reaches 0.4, starts one asset and
        // counts again from 0.
        elapsedTime = 0.f;
        LoadNextAsset();
    }
}

void LoadAssetOneByOneOperation::LoadNextAsset() {
    ++currentAssetIndex;
    if (hasToInterrupt) {
        Engine::Log::Info("LoadNextAsset");
        PerformInterruption();
        return;
    }
    AssetPack* pack = assetPackToLoad.Get();
    if (!pack || currentAssetIndex >= count_) return;  // past the last: the ticks go on until it ends
    std::weak_ptr<AssetOperation> weak = shared_from_this();
    LoadAsset(*pack, currentAssetIndex, [weak] {
        if (auto op = weak.lock()) static_cast<LoadAssetOneByOneOperation&>(*op).OnAssetLoaded();
    });
}

void LoadAssetOneByOneOperation::OnAssetLoaded() {
    if (ended_) return;
    auto keep = shared_from_this();
    ++assetLoadedCount;
    // Checked before the count, so an interruption requested before the last completion still wins
    // over finishing.
    if (hasToInterrupt) {
        Engine::Log::Info("OnAssetLoaded");
        PerformInterruption();
        return;
    }
    if (assetLoadedCount >= count_) Finish();
}

void LoadAssetOneByOneOperation::Finish() {
    ended_ = true;
    StopTicking();
    cache_->loadingOperations.Remove(id_);
    cache_->loadedAssetPacks.Set(id_, assetPackToLoad);
    onOperationFinished.Raise();
}

void LoadAssetOneByOneOperation::Interrupt() {
    Engine::Log::Info("Interrupt");
    hasToInterrupt = true;
}

void LoadAssetOneByOneOperation::PerformInterruption() {
    if (ended_) return;
    ended_ = true;
    Engine::Log::Info("InterrupAssetLoading");
    StopTicking();
    cache_->loadingOperations.Remove(id_);
    cache_->interruptedAssetPacks.Set(id_, assetPackToLoad);
    onOperationInterrupted.Raise();
}

// Runs at the end and again from the destructor, so the registration is checked first.
void LoadAssetOneByOneOperation::StopTicking() {
    RepeatableManager* ticker = RepeatableManager::InstanceIfAny();
    if (ticker && ticker->IsRegistered(this)) ticker->Unregister(this);
}

}  // namespace Velmora::AssetManagement
