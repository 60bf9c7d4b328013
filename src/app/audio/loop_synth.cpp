#include "app/audio/loop_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/audio/synth_voice.h"

namespace app {

namespace {

float midi(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

void normalise(std::vector<float>& s, float peak) {
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top > 0)
        for (float& v : s) v = std::clamp(v * peak / top, -1.0f, 1.0f);
}

}  // namespace

std::vector<float> synthesiseMusic(int sampleRate) {
    const int rate = std::max(sampleRate, 8000);
    constexpr float kBeat = 60.0f / 110.0f;
    constexpr int kBars = 8;
    SynthVoice s{rate, std::vector<float>(size_t(float(rate) * kBeat * 4 * kBars), 0.0f), true};
    // C, G, A minor, F: roots and triads (MIDI notes); the melody walks the chord's notes.
    const int roots[4] = {48, 43, 45, 41};
    const int triads[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const int pattern[8] = {0, 1, 2, 1, 2, 0, 1, 2};
    const int lift[kBars] = {12, 12, 12, 12, 12, 12, 19, 12};  // the seventh bar climbs a little
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 4;
        const float t0 = float(bar) * 4 * kBeat;
        for (int n : triads[c]) s.tone(t0, 4 * kBeat * 1.1f, midi(n), midi(n), 0.05f, 0.6f, 1, 0.25f);  // a soft pad
        for (int b = 0; b < 4; b += 2) s.tone(t0 + float(b) * kBeat, kBeat * 1.6f, midi(roots[c]), midi(roots[c]), 0.22f, 3);
        for (int e = 0; e < 8; ++e) {  // a plucked line on the eighths, quieter off the beat
            if (bar % 2 == 1 && e == 7) continue;
            const int note = triads[c][pattern[e]] + (e == 4 ? lift[bar] : 12);
            s.tone(t0 + float(e) * kBeat / 2, kBeat * 0.9f, midi(note), midi(note), e % 2 ? 0.07f : 0.1f, 7, 0);
        }
        for (int b = 0; b < 4; ++b) {  // a light beat: thump on one and three, shaker on the offs
            if (b % 2 == 0) s.tone(t0 + float(b) * kBeat, 0.18f, 110, 45, 0.25f, 18);
            s.noise(t0 + (float(b) + 0.5f) * kBeat, 0.07f, 0.9f, 0.7f, 0.05f, 40, 71u + uint32_t(bar * 4 + b), 0.003f);
        }
    }
    normalise(s.out, 0.8f);
    return s.out;
}

std::vector<float> synthesiseSea(int sampleRate) {
    const int rate = std::max(sampleRate, 8000);
    constexpr float kLength = 12.0f;
    const size_t n = size_t(float(rate) * kLength), fade = size_t(rate);  // a second to cross the seam
    std::vector<float> raw(n + fade, 0.0f);
    uint32_t seed = 97;
    float low = 0, mid = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float white = float(seed >> 8) / float(1 << 24) * 2 - 1;
        const float t = float(i) / float(rate);
        // Waves every 6 s and 4 s (both divide the loop), a wash of brighter noise as each breaks.
        const float swell = 0.5f + 0.5f * std::sin(6.2831853f * t / 6.0f);
        const float breaker = std::pow(0.5f + 0.5f * std::sin(6.2831853f * t / 4.0f + 1.0f), 3.0f);
        low += 0.02f * (white - low);
        mid += (0.06f + 0.18f * breaker) * (white - mid);
        raw[i] = low * (0.5f + 0.6f * swell) * 3 + mid * (0.15f + 0.5f * breaker * swell);
    }
    std::vector<float> out(raw.begin(), raw.begin() + std::ptrdiff_t(n));
    for (size_t i = 0; i < fade; ++i) {  // the loop's end, faded into its start
        const float k = float(i) / float(fade);
        out[i] = out[i] * k + raw[n + i] * (1 - k);
    }
    normalise(out, 0.7f);
    return out;
}

}  // namespace app
