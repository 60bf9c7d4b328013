// The few voices our sounds are made of: tones with a glide and a decay, and filtered noise.
// Samples add into one mono buffer; with `wrap` set, what runs past the end comes in again at the
// start, so a loop's tails cross its seam without a click.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace app {

struct SynthVoice {
    int rate;
    std::vector<float> out;
    bool wrap = false;

    static constexpr float kTwoPi = 6.2831853f;

    void add(size_t i, float v) {
        if (wrap) out[i % out.size()] += v;
        else {
            if (out.size() <= i) out.resize(i + 1, 0.0f);
            out[i] += v;
        }
    }
    size_t at(float seconds) const { return size_t(std::max(seconds, 0.0f) * float(rate)); }

    // A tone from `start` seconds, `length` long, its frequency gliding from f0 to f1, with a
    // quick attack and an exponential decay. shape 0 sine, 1 triangle, 2 soft square.
    void tone(float start, float length, float f0, float f1, float gain, float decay, int shape = 0, float attack = 0.004f) {
        const size_t s0 = at(start), n = at(length);
        if (!wrap) out.resize(std::max(out.size(), s0 + n), 0.0f);
        float phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const float t = float(i) / float(rate), k = float(i) / float(n);
            phase += kTwoPi * (f0 + (f1 - f0) * k) / float(rate);
            float w = std::sin(phase);
            if (shape == 1) w = 2 / 3.14159265f * std::asin(w);
            if (shape == 2) w = std::tanh(3 * w);
            const float env = std::min(1.0f, t / attack) * std::exp(-decay * t) * (1 - k * k);
            add(s0 + i, gain * env * w);
        }
    }
    // Filtered noise: a whoosh whose brightness goes from b0 to b1 (0..1).
    void noise(float start, float length, float b0, float b1, float gain, float decay, uint32_t seed, float attack = 0.01f) {
        const size_t s0 = at(start), n = at(length);
        if (!wrap) out.resize(std::max(out.size(), s0 + n), 0.0f);
        float lp = 0;
        for (size_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float white = float(seed >> 8) / float(1 << 24) * 2 - 1;
            const float k = float(i) / float(n), t = float(i) / float(rate);
            lp += (b0 + (b1 - b0) * k) * (white - lp);
            const float env = std::min(1.0f, t / attack) * std::exp(-decay * t) * (1 - k);
            add(s0 + i, gain * env * lp);
        }
    }
};

}  // namespace app
