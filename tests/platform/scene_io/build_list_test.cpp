/*
 * Checks how a scene number becomes a scene file through scenes/scenes.json, and how the directory
 * holding that list is chosen. The first test writes a small asset tree, asks for scenes by index
 * and steps the engine one frame at a time, since a request takes effect only once a frame has
 * run. The second works on the process environment and so puts back the variable it changes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/scene_loader.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(BuildList, LoadSceneReadsTheListedFileBetweenFrames) {
    TempDir dir;
    dir.write("scenes/scenes.json", R"(["a.json", "b.json", "gone.json", "broken.json"])");
    dir.write("scenes/a.json", R"({"buildIndex": 0, "objects": [{"id": "in-a"}]})");
    dir.write("scenes/b.json", R"({"buildIndex": 7, "objects": [{"id": "in-b"}]})");
    dir.write("scenes/broken.json", R"({"objects": [{"id": "x", "layer": "Nope"}]})");
    EngineConfig config;
    config.assetDir = dir.path();
    Engine engine(config);

    engine.loadScene(1);
    EXPECT_EQ(engine.scene().findById("in-b"), nullptr);  // not before the frame ends
    engine.runFrames(1);
    ASSERT_NE(engine.scene().findById("in-b"), nullptr);
    EXPECT_EQ(engine.scene().buildIndex, 1);  // the list decides, and says so
    const std::string b = dir / "scenes/b.json";
    EXPECT_TRUE(engine.log().contains("Warning: " + b + ": buildIndex 7 differs from its place 1 in the build list; using 1"));

    // Failures keep the scene that is playing and log one error line each.
    const std::string list = dir / "scenes/scenes.json";
    // The cases stop at successive stages: 9 is outside the four entries, 2 is listed but has no
    // file on disk, and 3 has a file that names a layer it does not declare.
    const std::pair<int, std::string> failures[] = {
        {9, "Error: scene 9 is not in the build list (" + list + " lists 4)"},
        {2, "Error: " + (dir / "scenes/gone.json") + ": cannot open: No such file or directory"},
        {3, "Error: " + (dir / "scenes/broken.json") + ": object 'x': 'layer': unknown layer 'Nope'"},
    };
    for (const auto& [index, line] : failures) {
        engine.loadScene(index);
        engine.runFrames(1);
        EXPECT_EQ(engine.log().lines().back(), line);
        EXPECT_NE(engine.scene().findById("in-b"), nullptr);
    }
}

TEST(BuildList, AssetDirectoryPrefersConfigThenEnvironmentThenSourceTree) {
    const char* saved = std::getenv("ISLE_ASSET_DIR");
    // The value is copied because getenv points into the environment, which setenv and unsetenv
    // may change. Afterwards the old pointer is tested only for null, to tell an unset variable
    // from an empty one.
    const std::string keep = saved ? saved : "";
    EngineConfig config;
    unsetenv("ISLE_ASSET_DIR");
    EXPECT_EQ(assetDirectory(config), ISLE_SOURCE_DIR "/assets");
    setenv("ISLE_ASSET_DIR", "/opt/isle/assets", 1);
    EXPECT_EQ(assetDirectory(config), "/opt/isle/assets");
    // The variable is still set at this point, so the result shows the config winning over it.
    config.assetDir = "/here";
    EXPECT_EQ(assetDirectory(config), "/here");
    if (saved) setenv("ISLE_ASSET_DIR", keep.c_str(), 1); else unsetenv("ISLE_ASSET_DIR");

    // The shipped list names the three levels.
    EXPECT_EQ(readBuildList(ISLE_SOURCE_DIR "/assets").value(), (std::vector<std::string>{"level1.json", "level2.json", "level3.json"}));
    TempDir dir;
    dir.write("scenes/scenes.json", R"(["a.json", 3])");
    // Entries count from 0, so the 3 after "a.json" is entry 1.
    EXPECT_EQ(readBuildList(dir.path()).status().message(), dir / "scenes/scenes.json" + ": entry 1: expected a scene file name, found a whole number");
}
