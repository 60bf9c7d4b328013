// Frame times of a window run, for the client benchmark: each frame's wall time and the scene's
// draw calls, summed up as median and 99th percentile.
#pragma once

#include <string>
#include <vector>

namespace app {

class FrameTimes {
public:
    void add(double seconds, int drawCalls) {
        seconds_.push_back(seconds);
        draws_.push_back(drawCalls);
    }
    // "median_ms=8.1 p99_ms=14.2 fps=123 draws=85 first_ms=420" (draws: the median frame's count;
    // first_ms: the first frame, which uploads every mesh); empty without frames.
    std::string summary() const;

private:
    std::vector<double> seconds_;
    std::vector<int> draws_;
};

}  // namespace app
