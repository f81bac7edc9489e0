// LayerMask: a set of the 32 object layers (bit n = layer n), as physics queries take it.
// Promises: FromLayers ignores numbers outside 0..31; Contains is false for them; the default mask
// holds every layer. It converts to and from its bits, so plain numbers work where a mask is asked.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Engine {

struct LayerMask {
    static constexpr int LAYER_COUNT = 32;
    static constexpr uint32_t EVERYTHING = 0xFFFFFFFFu;
    static constexpr uint32_t NOTHING = 0u;

    uint32_t value = EVERYTHING;

    constexpr LayerMask() noexcept = default;
    constexpr LayerMask(uint32_t bits) noexcept : value(bits) {}

    static constexpr LayerMask Everything() noexcept { return {EVERYTHING}; }
    static constexpr LayerMask Nothing() noexcept { return {NOTHING}; }
    // The bit of one layer; 0 for a number outside 0..31.
    static constexpr uint32_t LayerBit(int layer) noexcept {
        return layer >= 0 && layer < LAYER_COUNT ? (1u << layer) : 0u;
    }
    static constexpr LayerMask FromLayers(std::initializer_list<int> layers) noexcept {
        uint32_t bits = 0;
        for (int layer : layers) bits |= LayerBit(layer);
        return {bits};
    }

    constexpr bool Contains(int layer) const noexcept { return (value & LayerBit(layer)) != 0; }
    constexpr LayerMask With(int layer) const noexcept { return {value | LayerBit(layer)}; }
    constexpr LayerMask Without(int layer) const noexcept { return {value & ~LayerBit(layer)}; }

    constexpr operator uint32_t() const noexcept { return value; }
};

}  // namespace Engine
