/*
 * Both ranges draw from the one generator, so each draw shifts all later results.
 */
#include "platform/core/random.h"

namespace platform {

int Random::rangeInt(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, as hi - lo can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For span 10 the limit is 4294967290; the six draws above it would favour 0 to 5.
    uint64_t r;
    do r = gen_(); while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::rangeFloat(float lo, float hi) {
    double u = static_cast<double>(gen_()) / 4294967295.0;  // [0, 1], both ends reachable
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

}  // namespace platform
