// Internal to content: the asset manager's operations; only AssetManager makes and runs them.
// IAssetOperation: one request of the asset manager (load or unload a pack, unload everything but
// the global packs, unload what was interrupted). The manager sets it up with the registry, listens
// to its finished event and performs it; a load may also be interrupted, and then reports through
// its interrupted event instead.
#pragma once

#include <functional>

#include "platform/base/Event.h"

namespace Velmora::AssetManagement {

class AssetOperationsCache;

class IAssetOperation {
public:
    virtual ~IAssetOperation() = default;

    virtual Engine::EventToken SubscribeOperationFinished(std::function<void()> handler) = 0;
    virtual void UnsubscribeOperationFinished(Engine::EventToken token) = 0;
    virtual Engine::EventToken SubscribeOperationInterrupted(std::function<void()> handler) = 0;
    virtual void UnsubscribeOperationInterrupted(Engine::EventToken token) = 0;
    virtual void Setup(AssetOperationsCache* cache) = 0;
    virtual void Interrupt() = 0;
    virtual void Perform() = 0;
};

}  // namespace Velmora::AssetManagement
