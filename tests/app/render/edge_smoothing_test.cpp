// Edge smoothing goes by frame times: it stays on where the pass is cheap, and where it is dear it
// goes off and is only tried again now and then, rather than every few seconds.
#include <gtest/gtest.h>

#include "app/render/edge_smoothing.h"

namespace {

struct Machine {
    const char* name;
    double frameMs, passMs;  // a frame without smoothing, and what the pass adds
    double maxShareOn;       // of the frames after the first minute's start, drawn smoothed
    double minShareOn;
};

// The share of `seconds` worth of frames drawn smoothed.
double shareOn(app::EdgeSmoothing& s, const Machine& m, double seconds) {
    double t = 0;
    int frames = 0, on = 0;
    while (t < seconds * 1000) {
        const double ms = m.frameMs + (s.on() ? m.passMs : 0);
        on += s.on();
        ++frames;
        s.frame(ms);
        t += ms;
    }
    return double(on) / frames;
}

TEST(EdgeSmoothing, OnWhereThePassIsCheapAndRarelyTriedWhereItIsDear) {
    const Machine machines[] = {
        {"a GPU", 4, 1, 1.0, 1.0},
        {"a fast GPU at a busy moment", 8, 1.5, 1.0, 1.0},
        {"a software renderer that barely keeps up", 9, 25, 0.01, 0.0},
        {"a software renderer that is slow anyway", 20, 40, 0.01, 0.0},
    };
    for (const Machine& m : machines) {
        SCOPED_TRACE(m.name);
        app::EdgeSmoothing s;
        shareOn(s, m, 2);  // it finds out
        const double share = shareOn(s, m, 120);
        EXPECT_LE(share, m.maxShareOn);
        EXPECT_GE(share, m.minShareOn);
    }
}

TEST(EdgeSmoothing, ComesBackAfterAStallOnceFramesAreFastAgain) {
    app::EdgeSmoothing s;
    const Machine gpu{"a GPU", 4, 1, 1, 1};
    shareOn(s, gpu, 2);
    ASSERT_TRUE(s.on());
    for (int k = 0; k < 10; ++k) s.frame(400);  // a level loading, frame after frame
    EXPECT_FALSE(s.on());
    double t = 0;
    while (!s.on() && t < 60000) s.frame(4), t += 4;
    EXPECT_TRUE(s.on());
    EXPECT_LT(t, 20000) << "ms of fast frames before smoothing came back";
    EXPECT_EQ(shareOn(s, gpu, 30), 1.0);
}

}  // namespace
