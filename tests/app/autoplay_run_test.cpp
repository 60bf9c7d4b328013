// `--headless --autoplay`: the lines it prints and its exit status, on the real first level.
#include "app/autoplay_run.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "support/temp_dir.h"

namespace {

// What one run leaves behind: its exit status and the text of its two output streams.
struct Printed {
    int status;
    std::string out, err;
};

// Runs autoplay in a new data directory each time, so no saved progress from another run can
// change the result. The caller's arguments come before the fixed ones.
Printed autoplay(std::vector<std::string> args) {
    test_support::TempDir dir;
    args.insert(args.end(), {"--headless", "--autoplay", "--data-dir", dir / "data"});
    auto parsed = app::parseCommandLine(args);
    EXPECT_TRUE(parsed) << parsed.status().message();
    // gtest's ASSERT macros need a function that returns void, so a failed parse is reported by
    // the EXPECT above and the run goes on with a default command line.
    app::CommandLine cl = parsed ? *parsed : app::CommandLine{};
    cl.run.echoLog = false;
    std::ostringstream out, err;
    const int status = app::runAutoplay(cl, out, err);
    return {status, out.str(), err.str()};
}

// With the multiline flag ^ and $ match at each line, so a pattern can demand a whole line
// anywhere in the text.
bool printed(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern, std::regex::multiline));
}

}  // namespace

TEST(Autoplay, PrintsTheEventsOfAWonLevelAndItsTimes) {
    const Printed p = autoplay({});
    ASSERT_EQ(p.status, 0) << p.err;
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(printed(p.out, "^autoplay: island " + std::to_string(i) + " conquered$")) << p.out;
    EXPECT_TRUE(printed(p.out, R"(^autoplay: coins \+[0-9]+, balance [0-9]+$)")) << p.out;
    EXPECT_TRUE(printed(p.out, "^autoplay: level complete$")) << p.out;
    // The memory figure must start with a digit from 1 to 9, so a reading of 0 kB fails.
    EXPECT_TRUE(printed(p.out, R"(^autoplay: level 1: simulated [0-9]+\.[0-9] s, wall [0-9]+\.[0-9] s, peak memory [1-9][0-9]* kB$)")) << p.out;
    EXPECT_TRUE(printed(p.out, R"(^autoplay: summary: levels won 1/1, simulated [0-9]+\.[0-9] s, wall [0-9]+\.[0-9] s$)")) << p.out;
    // The last line is the summary.
    EXPECT_TRUE(printed(p.out, R"(summary: [^\n]*\n$)")) << p.out;
}

TEST(Autoplay, FramesRunningOutBeforeTheWinIsAFailureThatSaysWhatTheBotWasDoing) {
    const Printed p = autoplay({"--frames", "600"});  // ten seconds: not even the first island
    EXPECT_EQ(p.status, 1);
    // The simulated time stays at 0.0 although 600 frames were run: a level that is not won adds
    // nothing to the summary.
    EXPECT_TRUE(printed(p.out, R"(^autoplay: summary: levels won 0/1, simulated 0\.0 s, wall)")) << p.out;
    EXPECT_FALSE(printed(p.out, "conquered")) << p.out;
    // The brackets must hold at least one character, the account of what the bot was doing.
    EXPECT_TRUE(printed(p.err, R"(^isle-conquest: autoplay won 0 of 1 levels before the frames ran out \(.+\)$)")) << p.err;
}
