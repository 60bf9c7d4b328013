#include "app/render/edge_smoothing.h"

#include <algorithm>
#include <cmath>

namespace app {

void EdgeSmoothing::frame(double ms) {
    // A stall (a level loading) weighs no more than a slow frame: it says little about the pass.
    meanMs_ += (std::min(ms, 100.0) - meanMs_) * 0.05;
    recentMs_ += (std::min(ms, 50.0) - recentMs_) * 0.3;
    costMs_ *= std::exp(-ms / 10000);  // a cost of 20 ms is forgotten in about half a minute
    if (on_ && meanMs_ > kSlowMs) {
        on_ = false;
        costMs_ = std::max(recentMs_ - offMs_, 0.0);
    } else if (!on_ && meanMs_ + costMs_ < kFastMs) {
        on_ = true;
        offMs_ = meanMs_;
    }
}

}  // namespace app
