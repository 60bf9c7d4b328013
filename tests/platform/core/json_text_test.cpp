#include <gtest/gtest.h>

#include <string>

#include "platform/anim/animation_service.h"
#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/scene_io/input_script.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/storage/preferences.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

std::string sceneWithSpeed(const std::string& value) {
    return R"({"objects": [{"id": "p", "components": [{"type": "IoProbe", "fields": {"speed": )" + value + "}}]}]}";
}

bool oneLineWith(const std::string& message, const std::string& part) {
    return message.find('\n') == std::string::npos && message.find(part) != std::string::npos && message.size() < 300;
}
}  // namespace

// A hostile file nests lists 100,000 deep (200 KB): every JSON reader refuses it with one line
// instead of running off the end of the stack.
TEST(JsonText, EveryReaderRefusesDeepNestingWithOneLine) {
    const std::string deep = nested(100000);
    const std::string why = "nest deeper than 256 levels";
    TempDir dir;

    Engine engine(EngineConfig{.dataDir = dir / "data", .assetDir = dir.path()});
    const auto scene = readSceneText(engine, sceneWithSpeed(deep), "deep.json");
    EXPECT_TRUE(oneLineWith(scene.status().message(), "deep.json: invalid JSON: lists and objects " + why)) << scene.status().message();

    dir.write("prefabs/deep.json", R"({"objects": [{"id": "r", "components": [{"type": "IoProbe", "fields": {"speed": )" + deep + "}}]}]}");
    const auto prefab = readSceneText(engine, R"({"objects": [{"prefab": "deep", "id": "x"}]})", "uses.json");
    EXPECT_TRUE(oneLineWith(prefab.status().message(), "prefabs/deep.json: invalid JSON: lists and objects " + why)) << prefab.status().message();

    const auto script = InputScript::fromText(R"([{"t": 0, "stick": )" + deep + "}]", "run.json", 1.0f / 60);
    EXPECT_TRUE(oneLineWith(script.status().message(), "run.json: invalid JSON: lists and objects " + why)) << script.status().message();

    dir.write("animators/deep.json", R"({"layers": )" + deep + "}");
    EXPECT_EQ(engine.get<AnimationService>()->controller("deep"), nullptr);
    EXPECT_NE(engine.log().lines().back().find("animator controller 'deep'"), std::string::npos);
    EXPECT_NE(engine.log().lines().back().find(why), std::string::npos) << engine.log().lines().back();

    // The preferences are kept aside like any damaged file, and the game starts from defaults.
    const std::string prefs = dir.write("data/prefs.json", R"({"ints": {"Level": )" + deep + "}}");
    Preferences& p = Preferences::get();
    EXPECT_FALSE(p.hasKey("Level"));
    EXPECT_NE(engine.log().lines().back().find(why), std::string::npos) << engine.log().lines().back();
    EXPECT_FALSE(test_support::exists(prefs));
}

TEST(JsonText, RealDepthsStillParse) {
    // Just inside the limit: the nesting is accepted and the field's own check speaks.
    Engine engine;
    const auto ok = readSceneText(engine, sceneWithSpeed(nested(kMaxJsonDepth - 6)), "ok.json");
    EXPECT_NE(ok.status().message().find("field 'speed': expected a number, found a list"), std::string::npos) << ok.status().message();
    EXPECT_EQ(parseJsonLimited(nested(kMaxJsonDepth), false).dump().size(), 2u * kMaxJsonDepth + 1);
    EXPECT_THROW(parseJsonLimited(nested(kMaxJsonDepth + 1), false), JsonLimitError);
    EXPECT_EQ(readSceneText(engine, sceneWithSpeed("1e400"), "huge.json").status().message(),
              "huge.json: invalid JSON: a number is too large to be read");
}

// The depth is found on the text: brackets in strings and comments do not count, a syntax error
// ahead of the deep part is still the one reported, and long lists read in one pass.
TEST(JsonText, DepthCountsOnlyRealNestingAndLongListsRead) {
    const std::string brackets(300, '[');
    for (const std::string& text : {"[\"" + brackets + "\"]", "[\"\\\"" + brackets + "\"]", "/* " + brackets + " */ [1]",
                                    "// " + brackets + "\n[1]"}) {
        SCOPED_TRACE(text.substr(0, 8));
        EXPECT_EQ(parseJsonLimited(text, true).size(), 1u);
    }
    EXPECT_THROW(parseJsonLimited("[1,, " + nested(300), false), nlohmann::ordered_json::parse_error);
    EXPECT_THROW(parseJsonLimited("[1, " + nested(300) + ", ,]", false), JsonLimitError);

    std::string list = "[";
    for (int i = 0; i < 200000; ++i) list += std::string(i ? "," : "") + R"({"frame": 1, "key": "R"})";
    EXPECT_EQ(parseJsonLimited(list + "]", false).size(), 200000u);
}
