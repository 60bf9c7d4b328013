#include "app/audio/cue_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {

namespace {

constexpr float kTwoPi = 6.2831853f;

struct Synth {
    int rate;
    std::vector<float> out;

    void ensure(size_t n) {
        if (out.size() < n) out.resize(n, 0.0f);
    }
    // A tone from `start` seconds, `length` long, its frequency gliding from f0 to f1, with a
    // quick attack and an exponential decay. shape 0 sine, 1 triangle, 2 soft square.
    void tone(float start, float length, float f0, float f1, float gain, float decay, int shape = 0) {
        size_t s0 = size_t(start * float(rate)), n = size_t(length * float(rate));
        ensure(s0 + n);
        float phase = 0;
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / float(rate), k = float(i) / float(n);
            phase += kTwoPi * (f0 + (f1 - f0) * k) / float(rate);
            float w = std::sin(phase);
            if (shape == 1) w = 2 / 3.14159265f * std::asin(w);
            if (shape == 2) w = std::tanh(3 * w);
            float env = std::min(1.0f, t / 0.004f) * std::exp(-decay * t) * (1 - k * k);
            out[s0 + i] += gain * env * w;
        }
    }
    // Filtered noise: a whoosh whose brightness goes from b0 to b1 (0..1).
    void noise(float start, float length, float b0, float b1, float gain, float decay, uint32_t seed) {
        size_t s0 = size_t(start * float(rate)), n = size_t(length * float(rate));
        ensure(s0 + n);
        float lp = 0;
        for (size_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            float white = float(seed >> 8) / float(1 << 24) * 2 - 1;
            float k = float(i) / float(n), t = float(i) / float(rate);
            float b = b0 + (b1 - b0) * k;
            lp += b * (white - lp);
            float env = std::min(1.0f, t / 0.01f) * std::exp(-decay * t) * (1 - k);
            out[s0 + i] += gain * env * lp;
        }
    }
};

}  // namespace

const char* cueName(Cue cue) {
    static const char* names[kCueCount] = {"coin", "unlock", "victory", "spawn", "swing1", "swing2", "swing3", "death1", "death2"};
    return names[int(cue)];
}

std::vector<float> synthesiseCue(Cue cue, int sampleRate) {
    Synth s{std::max(sampleRate, 8000), {}};
    switch (cue) {
    case Cue::Coin:
        s.tone(0.00f, 0.09f, 988, 988, 0.45f, 18);
        s.tone(0.07f, 0.25f, 1319, 1319, 0.45f, 12);
        break;
    case Cue::Unlock: {
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
        for (int i = 0; i < 4; ++i) s.tone(0.08f * float(i), 0.3f, notes[i], notes[i], 0.3f, 8, 1);
        break;
    }
    case Cue::Victory: {
        const float notes[] = {392.0f, 523.3f, 659.3f, 784.0f};
        for (int i = 0; i < 4; ++i) s.tone(0.12f * float(i), 0.25f, notes[i], notes[i], 0.25f, 6, 2);
        for (float f : {523.3f, 659.3f, 784.0f, 1046.5f}) s.tone(0.5f, 0.9f, f, f, 0.16f, 2.5f, 1);
        break;
    }
    case Cue::Spawn:
        s.tone(0.0f, 0.18f, 280, 720, 0.4f, 10);
        s.noise(0.0f, 0.12f, 0.05f, 0.3f, 0.2f, 20, 7);
        break;
    case Cue::Swing1: s.noise(0.0f, 0.16f, 0.08f, 0.5f, 0.7f, 14, 11); break;
    case Cue::Swing2: s.noise(0.0f, 0.2f, 0.05f, 0.35f, 0.7f, 11, 23); break;
    case Cue::Swing3:
        s.noise(0.0f, 0.14f, 0.1f, 0.6f, 0.6f, 16, 37);
        s.tone(0.06f, 0.08f, 1800, 1500, 0.12f, 40);  // a blade's ring
        break;
    case Cue::Death1:
        s.tone(0.0f, 0.45f, 420, 120, 0.45f, 5, 1);
        s.noise(0.0f, 0.3f, 0.05f, 0.02f, 0.3f, 8, 41);
        break;
    case Cue::Death2:
        s.tone(0.0f, 0.55f, 320, 90, 0.45f, 4, 2);
        s.noise(0.05f, 0.35f, 0.04f, 0.02f, 0.3f, 7, 53);
        break;
    }
    for (float& v : s.out) v = std::clamp(v, -1.0f, 1.0f);
    return s.out;
}

}  // namespace app
