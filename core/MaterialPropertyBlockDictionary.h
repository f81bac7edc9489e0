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
        auto& blocks = Blocks();
        if (auto it = blocks.find(rendererID); it != blocks.end()) return *it->second;
        if (auto prepared = Prepared().extract(rendererID)) return *blocks.insert(std::move(prepared)).position->second;
        std::unique_ptr<Engine::MaterialPropertyBlock>& block = blocks[rendererID];
        block = std::make_unique<Engine::MaterialPropertyBlock>();
        return *block;
    }
    // Makes ready the block of a renderer that something will write to later (a clip, as its
    // timeline starts), so that the first GetProp for it allocates nothing. The block is not in
    // the store (Count, Contains) until that GetProp.
    static void Prepare(int32_t rendererID) {
        auto& blocks = Blocks();
        auto& prepared = Prepared();
        if (blocks.contains(rendererID) || prepared.contains(rendererID)) return;
        prepared.emplace(rendererID, std::make_unique<Engine::MaterialPropertyBlock>());
        blocks.reserve(blocks.size() + prepared.size());
    }
    static bool Contains(int32_t rendererID) { return Blocks().contains(rendererID); }
    static size_t Count() { return Blocks().size(); }

    // Between runs only (the run session).
    static void Reset() {
        Blocks().clear();
        Prepared().clear();
    }

private:
    using Store = std::unordered_map<int32_t, std::unique_ptr<Engine::MaterialPropertyBlock>>;
    static Store& Blocks() {
        static Store blocks;
        return blocks;
    }
    // Blocks made ready by Prepare, moved into Blocks (node and all) by their first GetProp.
    static Store& Prepared() {
        static Store prepared;
        return prepared;
    }
};

}  // namespace Velmora
