// Frame times of a window run, for the client benchmark: each frame's wall time, the scene's
// draw calls and whether its edges were smoothed, summed up as median and 99th percentile.
#pragma once

#include <string>
#include <vector>

namespace app {

class FrameTimes {
public:
    void add(double seconds, int drawCalls, bool smoothed) {
        seconds_.push_back(seconds);
        draws_.push_back(drawCalls);
        smoothed_ += smoothed;
    }
    // "median_ms=8.1 p99_ms=14.2 fps=123 draws=85 first_ms=420 smoothed=100%" (draws: the median
    // frame's count; first_ms: the first frame, which uploads every mesh; smoothed: the frames
    // drawn with antialiasing, which is on only while frames come fast); empty without frames.
    std::string summary() const;

private:
    std::vector<double> seconds_;
    std::vector<int> draws_;
    size_t smoothed_ = 0;
};

}  // namespace app
