// The picture of a run is the run's own: two runs of the same game draw the same frames, however
// often the client happened to draw in between.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "app/autoplay_run.h"
#include "app/render/draw_list.h"
#include "app/session.h"
#include "bot/autopilot.h"
#include "support/temp_dir.h"

namespace {

// Every drawn thing as text, one line each, floats exactly.
std::string describe(const app::DrawList& list) {
    std::ostringstream out;
    char buf[64];
    auto num = [&](float f) {
        std::snprintf(buf, sizeof buf, " %a", double(f));
        out << buf;
    };
    auto items = [&](const char* kind, const std::vector<app::DrawItem>& v) {
        for (const app::DrawItem& i : v) {
            out << kind << " " << i.mesh << " " << (i.object ? i.object->id : "");
            for (float f : i.model.m) num(f);
            for (float f : {i.color.r, i.color.g, i.color.b, i.color.a}) num(f);
            out << "\n";
        }
    };
    items("opaque", list.opaque);
    items("see-through", list.transparent);
    auto boards = [&](const char* kind, const std::vector<app::Billboard>& v) {
        for (const app::Billboard& b : v) {
            out << kind;
            for (float f : {b.position.x, b.position.y, b.position.z, b.size, b.offsetX, b.offsetY, b.color.r, b.color.g, b.color.b, b.color.a})
                num(f);
            out << "\n";
        }
    };
    boards("billboard", list.billboards);
    boards("over-view", list.overView);
    out << "shake";
    num(list.shake);
    out << "\n";
    return out.str();
}

// The draw list after `frames` frames of the bot playing the first level, drawn every
// `drawEvery` frames on the way and only observed in between (as a client that keeps up, or one
// that falls behind).
std::string drawnAfter(int64_t frames, int drawEvery) {
    test_support::TempDir dir;
    app::RunOptions run;
    run.dataDir = dir / "data";
    run.frames = frames;
    run.echoLog = false;
    auto bot = std::make_shared<bot::Autopilot>(1);
    run.source = [bot] { return std::make_unique<app::SharedAutopilotSource>(bot); };
    app::Session session(run, true);
    std::ostringstream err;
    if (!session.open(err)) return "open: " + err.str();
    session.startEngine();
    if (!session.loadStartScene(err)) return "load: " + err.str();
    app::PoseClock clock;
    std::string last;
    for (int64_t f = 1; f <= frames; ++f) {
        if (session.step(err) != app::Session::Step::Ran) return "step: " + err.str();
        if (f % drawEvery == 0 || f == frames) last = describe(app::buildDrawList(session.engine(), clock));
        else app::observeFrame(session.engine(), clock);
    }
    return last;
}

// The first line where two descriptions part, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ga = bool(std::getline(sa, la)), gb = bool(std::getline(sb, lb));
        if (!ga && !gb) return {};
        if (!ga || !gb || la != lb) return "line " + std::to_string(n) + ":\n  " + la + "\n  " + lb;
    }
}

// Far enough for the home island's warriors to spawn, walk and fight, and for defenders to idle.
TEST(DrawListReplay, TheSameRunDrawsTheSameFrame) {
    constexpr int64_t kFrames = 1500;
    const std::string first = drawnAfter(kFrames, 1);
    ASSERT_GT(first.size(), 1000u) << first;
    EXPECT_EQ(firstDifference(first, drawnAfter(kFrames, 1)), "") << "a second identical run";
    EXPECT_EQ(firstDifference(first, drawnAfter(kFrames, 3)), "") << "drawn every third frame on the way";
}

}  // namespace
