// The window client end to end under Xvfb with Mesa's software GL: it plays frames, draws them
// and writes the last one as a PNG that shows the sea and the HUD where they belong.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/hud/hud_layout.h"
#include "platform/scene_io/scene_loader.h"
#include "support/temp_dir.h"

namespace {

using test_support::TempDir;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs `command` (its output already sent to `outFile`) on a fresh Xvfb screen of 1280 x 720.
// Tests run side by side, and two xvfb-run -a can pick the same free display at once; the one
// that loses says so, and is run again. Returns the raw status of system().
int underXvfb(const std::string& command, const std::string& outFile) {
    int raw = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        raw = std::system(("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' " + command).c_str());
        const std::string out = TempDir::read(outFile);
        if (out.find("Xvfb failed to start") == std::string::npos && out.find("server already running") == std::string::npos) break;
    }
    return raw;
}

struct Image {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
    const unsigned char* at(int x, int y) const { return pixels.get() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
    // Pixels in the box whose every channel is above `level`.
    int brightIn(int x0, int y0, int x1, int y1, int level) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = at(x, y);
                n += p[0] > level && p[1] > level && p[2] > level;
            }
        return n;
    }
};

Image readPng(const std::string& path) {
    Image img;
    int channels = 0;
    img.pixels.reset(stbi_load(path.c_str(), &img.width, &img.height, &channels, 3));
    return img;
}

bool isSea(const unsigned char* p) { return p[2] > 120 && p[2] > p[0] + 50 && p[1] > p[0]; }

TEST(WindowClient, ScreenshotShowsSeaAndHudAndTheRecordingReplaysHeadless) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    TempDir dir;
    const std::string png = dir / "shot.png";
    std::string cmd = quoted(ISLE_BINARY) + " --scene " +
                      quoted(ISLE_TEST_DIR "/scenes/client/hud.json") + " --input " + quoted(ISLE_TEST_DIR "/scenes/walk-right.json") +
                      " --frames 120 --screenshot " + quoted(png) + " --data-dir " + quoted(dir / "data") + " --dump " +
                      quoted(dir / "dump.json") + " --record " + quoted(dir / "played.json") + " >" + quoted(dir / "out.txt") + " 2>&1";
    int raw = underXvfb(cmd, dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0) << TempDir::read(dir / "out.txt");

    Image img = readPng(png);
    ASSERT_TRUE(img.pixels) << "no PNG written";
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    for (auto [x, y] : {std::pair{1270, 10}, std::pair{1270, 200}, std::pair{10, 150}}) {
        SCOPED_TRACE(testing::Message() << "sea at " << x << ", " << y);
        EXPECT_TRUE(isSea(img.at(x, y)));
    }
    // The coin label "88,888" is white text at the top left, over the sea.
    EXPECT_GT(img.brightIn(40, 25, 240, 75, 220), 300);
    EXPECT_EQ(img.brightIn(900, 25, 1100, 75, 220), 0) << "no text where none belongs";
    // The island fills the middle of the view: not sea.
    EXPECT_FALSE(isSea(img.at(640, 500)));
    // The window plays the same loop: what it recorded, replayed headless, ends in the same state.
    std::string headless = quoted(ISLE_BINARY) + " --headless --scene " + quoted(ISLE_TEST_DIR "/scenes/client/hud.json") +
                           " --input " + quoted(dir / "played.json") + " --frames 120 --data-dir " +
                           quoted(dir / "data2") + " --dump " + quoted(dir / "headless.json") + " 2>/dev/null";
    ASSERT_EQ(std::system(headless.c_str()), 0);
    std::string windowDump = TempDir::read(dir / "dump.json");
    EXPECT_NE(windowDump.find("\"Player\""), std::string::npos);
    EXPECT_EQ(windowDump, TempDir::read(dir / "headless.json"));
}

// The screen box of the level scene's coin label, as the HUD lays it out at 1280 x 720.
app::ScreenRect coinLabelBox(const std::string& scenePath) {
    platform::json doc = platform::parseJsonText(TempDir::read(scenePath), scenePath).value();
    for (const platform::json& o : doc.at("objects"))
        if (o.value("name", "") == "CoinText")
            for (const platform::json& c : o.at("components"))
                if (c.at("type") == "Text") {
                    const platform::json& j = c.at("fields").at("rect");
                    platform::UiRect r;
                    r.anchorX = j.value("anchorX", r.anchorX);
                    r.anchorY = j.value("anchorY", r.anchorY);
                    r.x = j.value("x", r.x);
                    r.y = j.value("y", r.y);
                    r.width = j.value("width", r.width);
                    r.height = j.value("height", r.height);
                    return app::HudLayout::forScreen(1280, 720).place(r);
                }
    return {};
}

TEST(WindowClient, LevelOneUnderTheAutopilotShowsTheSeaAndTheCoinLabel) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    TempDir dir;
    const std::string png = dir / "level1.png";
    std::string cmd = quoted(ISLE_BINARY) +
                      " --autoplay --frames 300 --screenshot " + quoted(png) + " --data-dir " + quoted(dir / "data") + " --dump " +
                      quoted(dir / "window.json") + " >" + quoted(dir / "out.txt") + " 2>&1";
    int raw = underXvfb(cmd, dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0) << TempDir::read(dir / "out.txt");
    Image img = readPng(png);
    ASSERT_TRUE(img.pixels) << "no PNG written";
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    EXPECT_TRUE(isSea(img.at(4, 4))) << "the top corners look over open sea";
    EXPECT_TRUE(isSea(img.at(1275, 4)));
    app::ScreenRect box = coinLabelBox(ISLE_SOURCE_DIR "/assets/scenes/level1.json");
    ASSERT_GT(box.width(), 10) << "level 1 has a coin label";
    EXPECT_GT(img.brightIn(int(box.x0), int(box.y0), int(box.x1), int(box.y1), 220), 30) << "the balance is written there";

    // Drawing reads the game and never writes it: the bot's game in the window is its headless one.
    std::string headless = quoted(ISLE_BINARY) + " --headless --autoplay --frames 300 --data-dir " + quoted(dir / "data2") +
                           " --dump " + quoted(dir / "headless.json") + " >/dev/null 2>&1";
    raw = std::system(headless.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) <= 1) << "a headless bot exits 1 when its frames run out before a win";
    EXPECT_EQ(TempDir::read(dir / "window.json"), TempDir::read(dir / "headless.json"));
}

TEST(WindowClient, WithoutADisplayItSaysSoAndExitsOne) {
    TempDir dir;
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + quoted(ISLE_BINARY) + " --data-dir " +
                      quoted(dir / "data") + " >" + quoted(dir / "out.txt") + " 2>&1";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(TempDir::read(dir / "out.txt").rfind("isle-conquest: no window can be opened here: ", 0), 0u) << TempDir::read(dir / "out.txt");
}

TEST(WindowClient, PlaysInRealTimeAndAQuitSignalSavesAndDumps) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    TempDir dir;
    // A person's session: no --frames; SIGTERM (as from closing a terminal) ends it like Quit.
    std::string game = quoted(ISLE_BINARY) + " --data-dir " + quoted(dir / "data") + " --dump " + quoted(dir / "dump.json") +
                       " >" + quoted(dir / "out.txt") + " 2>&1";
    std::string cmd = "sh -c " + quoted(game + " & p=$!; sleep 2; kill -TERM $p; wait $p; echo $? >" + quoted(dir / "status.txt")) +
                      " 2>>" + quoted(dir / "out.txt");
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(underXvfb(cmd, dir / "out.txt"), 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(TempDir::read(dir / "status.txt"), "0\n") << TempDir::read(dir / "out.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "data/prefs.json")) << "the quit callbacks saved the balance";
    platform::json dump = platform::parseJsonText(TempDir::read(dir / "dump.json"), "dump").value();
    const double frames = dump.at("frame").get<double>();
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 60 * wall + 2) << "game time never runs ahead of the clock";
    EXPECT_NEAR(dump.at("time").get<double>(), frames / 60, 0.01) << "every frame is 1/60 s";
}

}  // namespace
