// MaterialPropertyBlockDictionary: the one property override block of each renderer, by the
// renderer's instance id. Every writer of per-renderer shader values (tracks, interactions,
// effects) takes its block from here, so all writers to one renderer share one block and their
// values add up instead of replacing each other; the shared material is left untouched.
// GetProp creates an empty block on first request; a block's address is stable for the run. The
// store is never cleared during a run (instance ids are unique for the run); the run session
// resets it between runs.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/MaterialPropertyBlock.h"

namespace Velmora {

class MaterialPropertyBlockDictionary {
public:
    static Engine::MaterialPropertyBlock& GetProp(int32_t rendererID) {
        std::unique_ptr<Engine::MaterialPropertyBlock>& block = Blocks()[rendererID];
        if (!block) block = std::make_unique<Engine::MaterialPropertyBlock>();
        return *block;
    }
    static bool Contains(int32_t rendererID) { return Blocks().contains(rendererID); }
    static size_t Count() { return Blocks().size(); }

    // Between runs only (the run session).
    static void Reset() { Blocks().clear(); }

private:
    static std::unordered_map<int32_t, std::unique_ptr<Engine::MaterialPropertyBlock>>& Blocks() {
        static std::unordered_map<int32_t, std::unique_ptr<Engine::MaterialPropertyBlock>> blocks;
        return blocks;
    }
};

}  // namespace Velmora
