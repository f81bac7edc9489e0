// Internal to content: the asset manager's operations; only AssetManager makes and runs them.
// AssetOperation: what every asset operation shares — its two events, and being owned by a shared
// pointer (the manager keeps it while it runs; completions of the loads it started reach it weakly,
// so they do nothing once it is gone).
#pragma once

#include <functional>
#include <memory>

#include "content/AssetPack.h"
#include "content/operations/IAssetOperation.h"
#include "platform/base/Event.h"

namespace Velmora::AssetManagement {

class AssetOperation : public IAssetOperation, public std::enable_shared_from_this<AssetOperation> {
public:
    Engine::Event<> onOperationFinished;
    Engine::Event<> onOperationInterrupted;

    Engine::EventToken SubscribeOperationFinished(std::function<void()> handler) override {
        return onOperationFinished.Subscribe(std::move(handler));
    }
    void UnsubscribeOperationFinished(Engine::EventToken token) override { onOperationFinished.Unsubscribe(token); }
    Engine::EventToken SubscribeOperationInterrupted(std::function<void()> handler) override {
        return onOperationInterrupted.Subscribe(std::move(handler));
    }
    void UnsubscribeOperationInterrupted(Engine::EventToken token) override {
        onOperationInterrupted.Unsubscribe(token);
    }

protected:
    // Starts the asset's load with onDone as its completion. A pack entry whose asset is missing is
    // reported and counts as loaded at once, so the pack's count still comes out.
    static void LoadAsset(const AssetPack& pack, int index, std::function<void()> onDone);
    // Unloads the asset at index; a missing one is skipped.
    static void UnloadAsset(const AssetPack& pack, int index);
};

}  // namespace Velmora::AssetManagement
