/*
 * Collects per-frame figures and turns them into one line of text. The first frame is left out of
 * the medians and the 99th percentile unless it is the only one, while the smoothed share counts
 * every frame.
 */
#include "app/render/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// Nearest rank, without interpolation: 4 values at q 0.5 give index 1, the lower middle. Takes a
// copy because nth_element reorders it; v must not be empty.
template <class T> T percentile(std::vector<T> v, double q) {
    const size_t k = std::min(v.size() - 1, size_t(std::ceil(q * double(v.size()))) - (q > 0 ? 1 : 0));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}

}  // namespace

std::string FrameTimes::summary() const {
    if (seconds_.empty()) return {};
    // The first frame uploads every mesh and the shadow map: it is reported on its own.
    std::vector<double> rest(seconds_.size() > 1 ? seconds_.begin() + 1 : seconds_.begin(), seconds_.end());
    std::vector<int> draws(draws_.size() > 1 ? draws_.begin() + 1 : draws_.begin(), draws_.end());
    const double median = percentile(rest, 0.5) * 1000, p99 = percentile(rest, 0.99) * 1000;
    char line[192];
    std::snprintf(line, sizeof line, "median_ms=%.1f p99_ms=%.1f fps=%.0f draws=%d first_ms=%.0f smoothed=%.0f%%", median, p99,
                  median > 0 ? 1000 / median : 0.0, percentile(draws, 0.5), seconds_.front() * 1000,
                  100.0 * double(smoothed_) / double(seconds_.size()));
    return line;
}

}  // namespace app
