// The game's random numbers: a small seeded generator (xoshiro256**) with its own range
// arithmetic, so that one seed gives the same numbers with every compiler and library.
#pragma once

#include <cstdint>

#include "engine/services/services.h"

namespace engine {

class seeded_rng : public rng {
public:
    // The same seed always gives the same sequence.
    explicit seeded_rng(std::uint64_t seed);

    // A float in [min, max], both ends possible (the ends may come in either order).
    float get_range_float(float min, float max) override;
    // An int in [min, max), every value equally likely; min when max <= min.
    int get_range_int(int min, int max) override;
    // The next raw 64 bits.
    std::uint64_t get_next();

private:
    std::uint64_t state_[4];
};

}  // namespace engine
