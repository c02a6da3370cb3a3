// xoshiro256** seeded through splitmix64 (so that small seeds such as 1 and 2 still give
// unrelated streams), and the mapping of its output onto ranges.
#include "engine/services/random.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

std::uint64_t get_splitmix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotate_left(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

seeded_rng::seeded_rng(std::uint64_t seed)
{
    for (std::uint64_t& s : state_) s = get_splitmix(seed);
}

std::uint64_t seeded_rng::get_next()
{
    const std::uint64_t result = rotate_left(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotate_left(state_[3], 45);
    return result;
}

float seeded_rng::get_range_float(float min, float max)
{
    // 24 bits over 2^24 - 1 steps: 0 and 1 are both reachable, so both ends are.
    constexpr float steps = 16777215.0f;
    const float u = static_cast<float>(get_next() >> 40) / steps;
    const float v = min + (max - min) * u;
    // Rounding of the product may step just past an end.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

int seeded_rng::get_range_int(int min, int max)
{
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Drop the top sliver of the 64-bit range that would favour low values.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t x = get_next();
    while (x >= limit) x = get_next();
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(x % span));
}

}  // namespace engine
