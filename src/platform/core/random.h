// Random: the run's one seeded generator. Same seed, same sequence, on every platform
// (the distributions are our own, not the standard library's implementation-defined ones).
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(uint32_t seed = 1) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int rangeInt(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float rangeFloat(float minInclusive, float maxInclusive);

private:
    std::mt19937 gen_;
};

}  // namespace platform
