// GradientNoise: seeded 2D gradient noise for fields sampled thousands of times a frame (a particle
// system's noise moves every live particle every step). Promises:
//  - Sample(x, y, seed) is in -1..1, 0 at every lattice point (integer x and y) and about 0 on
//    average; continuous, with continuous first and second derivatives (quintic fade);
//  - the same (x, y, seed) gives the same value, bit for bit, on every platform, and the batch form
//    gives exactly the scalar form's values;
//  - different seeds give unrelated fields; the lattice does not repeat within 2^32 cells;
//  - coordinates beyond ±LIMIT are clamped to it, NaN counts as −LIMIT (never undefined behaviour);
//  - nothing allocates. The batch form computes eight points at a time with the compiler's vector
//    types (no table lookups: lattice hashes are arithmetic), so it costs a few nanoseconds a point.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine::GradientNoise {

// Below this magnitude a float's floor fits an int and x − floor(x) is exact.
inline constexpr float LIMIT = 4194304.0f;

float Sample(float x, float y, uint32_t seed) noexcept;
// out[i] = Sample(x[i], y[i], seed) for i < n. out may not overlap x or y.
void Sample(const float* x, const float* y, float* out, size_t n, uint32_t seed) noexcept;

}  // namespace Engine::GradientNoise
