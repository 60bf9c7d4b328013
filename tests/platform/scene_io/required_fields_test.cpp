/*
 * Checks that fields marked as required are reported when a scene leaves them empty, and where
 * this counts as an error. A small component declares one required reference, one list of fixed
 * length and one optional number. The first test reads scenes directly and asks for the list of
 * missing fields; the second goes through the build list, where a missing field makes the read
 * fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/type_builder.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/scene_loader.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {
// A component that needs a target and exactly two waypoints; its speed may be left out.
class Needy : public Behaviour {
    PLATFORM_COMPONENT(Needy)
public:
    GameObject* target = nullptr;
    std::vector<Transform*> waypoints;
    float speed = 1;
};
PLATFORM_REFLECT(Needy) {
    // required() on a reference means it must not be null. required(2) on a list asks for exactly
    // two entries, none of them null. speed has no mark, so the scenes here can leave it out.
    t.field("target", &Needy::target).required().field("waypoints", &Needy::waypoints).required(2).field("speed", &Needy::speed);
}

std::string needyScene(const std::string& fields) {
    return R"({"objects": [{"id": "a"}, {"id": "b"}, {"id": "n", "components": [{"type": "Needy", "fields": )" + fields + "}]}]}";
}
}  // namespace

TEST(RequiredFields, EachMissingFieldIsOneLineNamingObjectComponentAndField) {
    // The type has to be registered before a scene can name it. Both tests do so, which lets
    // either run alone.
    registerType<Needy>();
    // A null reference gives the same line as an absent one, since both leave the pointer null.
    // Lines follow the order in which the fields were declared, and a null entry is named by its
    // index from 0, so the second one is [1].
    struct Case { const char* what; std::string fields; std::vector<std::string> missing; } cases[] = {
        {"all given", R"({"target": {"ref": "a"}, "waypoints": [{"ref": "a"}, {"ref": "b"}]})", {}},
        {"nothing given", "{}",
         {"object 'n': component 'Needy': field 'target': required, but missing",
          "object 'n': component 'Needy': field 'waypoints': 0 entries, expected 2"}},
        {"a null reference", R"({"target": null, "waypoints": [{"ref": "a"}, {"ref": "b"}]})",
         {"object 'n': component 'Needy': field 'target': required, but missing"}},
        {"a list one short", R"({"target": {"ref": "a"}, "waypoints": [{"ref": "a"}]})",
         {"object 'n': component 'Needy': field 'waypoints': 1 entries, expected 2"}},
        {"a null entry", R"({"target": {"ref": "b"}, "waypoints": [{"ref": "a"}, null]})",
         {"object 'n': component 'Needy': field 'waypoints'[1]: required, but missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        auto scene = test_support::sceneFromJson(engine, needyScene(c.fields));  // a scene read alone loads
        EXPECT_EQ(missingRequiredFields(*scene), c.missing);
    }
}

TEST(RequiredFields, TheBuildRefusesALevelThatLeavesOneOutWithOneLine) {
    registerType<Needy>();
    test_support::TempDir assets;
    assets.write("scenes/scenes.json", R"(["level.json"])");
    // Only waypoints is given, so exactly one line is expected. The path returned by write is what
    // the error must begin with.
    const std::string path = assets.write("scenes/level.json", needyScene(R"({"waypoints": [{"ref": "a"}, {"ref": "b"}]})"));
    EngineConfig config;
    config.assetDir = assets.path();
    Engine engine(config);
    const auto refused = readBuildScene(engine, 0);
    ASSERT_FALSE(refused) << "a level without its required target loaded";
    EXPECT_EQ(refused.status().message(), path + ": object 'n': component 'Needy': field 'target': required, but missing");
    // The file is also available apart from the text, so a caller need not cut it out of the
    // message.
    EXPECT_EQ(refused.status().source(), path);
    EXPECT_TRUE(readSceneFile(engine, path));  // the same file on its own, as --scene reads it

    // The same file is overwritten with the target filled in, and the same engine then accepts it:
    // the refusal depended on the content and is not remembered.
    assets.write("scenes/level.json", needyScene(R"({"target": {"ref": "a"}, "waypoints": [{"ref": "a"}, {"ref": "b"}]})"));
    EXPECT_TRUE(readBuildScene(engine, 0));
}
