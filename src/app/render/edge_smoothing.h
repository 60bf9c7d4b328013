// Whether to smooth the scene's edges (a full-screen pass after it), decided from how long frames
// take: on while frames come well within budget, off when drawing is slow. What the pass cost the
// last time it was on is remembered, so a renderer that cannot afford it (a software one, for
// which it triples the frame) is not put to it again while that cost fades from memory, instead of
// stuttering every few seconds. It starts off: the first frames (meshes uploaded, shaders built)
// say nothing about the pass. Plain arithmetic, fed one frame's wall time at a time.
#pragma once

namespace app {

class EdgeSmoothing {
public:
    static constexpr double kSlowMs = 15, kFastMs = 10;

    bool on() const { return on_; }
    // One more frame, `ms` since the one before (drawn with smoothing when on() was true).
    void frame(double ms);

private:
    bool on_ = false;
    double meanMs_ = 12;    // slow running mean, what the decisions go by
    double recentMs_ = 12;  // quick one, what the frames cost just now
    double offMs_ = 12;     // the slow mean just before smoothing went on
    double costMs_ = 0;     // what it last cost, fading
};

}  // namespace app
