#include "platform/math/GradientNoise.h"

#include <cstring>

namespace Engine::GradientNoise {
namespace {

// Eight lanes in the compiler's vector types: element-wise IEEE arithmetic and 32-bit integer
// wrap-around, so every lane gives what the scalar form gives, whatever the instruction set. On
// x86-64 the batch is built twice, for AVX2 and for the SSE2 baseline, and picked once at load
// (AVX2 does not bring fused multiply-adds, so both give the same bits).
using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));
using U8 = uint32_t __attribute__((vector_size(32)));
constexpr size_t LANES = 8;

#if defined(__x86_64__) && defined(__GNUC__)
#define VELMORA_NOISE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELMORA_NOISE_CLONES
#endif
#define VELMORA_NOISE_INLINE inline __attribute__((always_inline))

constexpr uint32_t PRIME_X = 0x8da6b343u;
constexpr uint32_t PRIME_Y = 0xd8163841u;
constexpr uint32_t MIX = 0x2c1b3c6du;

// The helpers take and give vectors by reference: a 32-byte vector passed by value would change
// the calling convention between the two builds of the batch.

// 6t^5 - 15t^4 + 10t^3: zero first and second derivatives at the cell borders.
VELMORA_NOISE_INLINE void Fade(const F8& t, F8& out) { out = t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// The corner's gradient (two signed 16-bit halves of its hash, so |g| < sqrt(2) × 32768) dotted
// with the offset from the corner.
VELMORA_NOISE_INLINE void Corner(const U8& hx, const U8& hy, const F8& dx, const F8& dy, F8& out) {
    U8 h = hx ^ hy;
    h ^= h >> 16;
    h *= MIX;
    const F8 gx = __builtin_convertvector(reinterpret_cast<I8>(h) >> 16, F8);
    const F8 gy = __builtin_convertvector(reinterpret_cast<I8>(h << 8) >> 16, F8);
    out = gx * dx + gy * dy;
}

// LANES points from px, py to pout.
VELMORA_NOISE_INLINE void Kernel(const float* px, const float* py, float* pout, uint32_t seed) {
    F8 x, y;
    std::memcpy(&x, px, sizeof x);
    std::memcpy(&y, py, sizeof y);
    const F8 lo = F8{} - LIMIT, hi = F8{} + LIMIT;
    x = x > lo ? x : lo;  // NaN fails the test and becomes lo
    x = x < hi ? x : hi;
    y = y > lo ? y : lo;
    y = y < hi ? y : hi;
    // Floor: truncate, then one down where truncation went up (negative non-integers).
    I8 ix = __builtin_convertvector(x, I8);
    I8 iy = __builtin_convertvector(y, I8);
    ix += __builtin_convertvector(ix, F8) > x;  // a true comparison is -1
    iy += __builtin_convertvector(iy, F8) > y;
    const F8 tx = x - __builtin_convertvector(ix, F8);
    const F8 ty = y - __builtin_convertvector(iy, F8);
    const F8 tx1 = tx - 1.0f, ty1 = ty - 1.0f;

    const U8 ax = reinterpret_cast<U8>(ix) * PRIME_X;
    const U8 bx = ax + PRIME_X;
    const U8 ay = reinterpret_cast<U8>(iy) * PRIME_Y + seed;
    const U8 by = ay + PRIME_Y;
    F8 n00, n10, n01, n11, u, v;
    Corner(ax, ay, tx, ty, n00);
    Corner(bx, ay, tx1, ty, n10);
    Corner(ax, by, tx, ty1, n01);
    Corner(bx, by, tx1, ty1, n11);
    Fade(tx, u);
    Fade(ty, v);
    const F8 bottom = n00 + (n10 - n00) * u;
    const F8 top = n01 + (n11 - n01) * u;
    F8 n = (bottom + (top - bottom) * v) * (1.0f / 32768.0f);
    // The bound is ±1 already; the clamp keeps rounding from ever stepping past it.
    const F8 one = F8{} + 1.0f;
    n = n > -one ? n : -one;
    n = n < one ? n : one;
    std::memcpy(pout, &n, sizeof n);
}

// The seed spread over all bits, so seeds 0, 1, 2 … give unrelated fields.
uint32_t MixSeed(uint32_t seed) {
    uint32_t x = seed + 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

VELMORA_NOISE_CLONES void Sample(const float* x, const float* y, float* out, size_t n, uint32_t seed) noexcept {
    const uint32_t s = MixSeed(seed);
    size_t i = 0;
    for (; i + LANES <= n; i += LANES) Kernel(x + i, y + i, out + i, s);
    if (i == n) return;
    // The tail through a full set of lanes.
    float tx[LANES] = {}, ty[LANES] = {}, to[LANES];
    std::memcpy(tx, x + i, (n - i) * sizeof(float));
    std::memcpy(ty, y + i, (n - i) * sizeof(float));
    Kernel(tx, ty, to, s);
    std::memcpy(out + i, to, (n - i) * sizeof(float));
}

float Sample(float x, float y, uint32_t seed) noexcept {
    float out = 0.0f;
    Sample(&x, &y, &out, 1, seed);
    return out;
}

}  // namespace Engine::GradientNoise
