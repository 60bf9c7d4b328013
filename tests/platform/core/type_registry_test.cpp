#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/type_builder.h"
#include "support/scene_fixture.h"

using namespace platform;

namespace {
// A component that no list names, as a new one would be before it is added to its layer's list.
class Unlisted : public Behaviour {
    PLATFORM_COMPONENT(Unlisted)
public:
    float speed = 0;
};
PLATFORM_REFLECT(Unlisted) { t.field("speed", &Unlisted::speed); }

// The classes src/ reflects: every `PLATFORM_REFLECT(Name)` opening a line.
std::vector<std::string> reflectedInSources() {
    const std::regex hook(R"(^PLATFORM_REFLECT\((\w+)\))");
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ISLE_SOURCE_DIR) + "/src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, hook)) out.push_back(m[1]);
        }
    }
    return out;
}
}  // namespace

TEST(TypeRegistry, EveryComponentTheSourcesReflectIsOnALayersList) {
    Engine engine;  // registers the engine's types; the game's are registered for every test process
    const std::vector<std::string> names = reflectedInSources();
    ASSERT_GT(names.size(), 50u);  // the scan found the sources
    for (const std::string& name : names) EXPECT_NE(findType(name), nullptr) << name << " is on no list of types (src/platform/types.cpp, src/game/types.cpp)";
}

TEST(TypeRegistry, ASceneNamingATypeLeftOffTheListsIsRefusedWithOneLine) {
    Engine engine;
    const std::string scene = R"([{"id": "prop", "components": [{"type": "Unlisted", "fields": {"speed": 2}}]}])";
    const auto refused = readSceneJson(engine, test_support::sceneDocument(scene), "fixture");
    ASSERT_FALSE(refused) << "a scene naming an unregistered type loaded";
    EXPECT_EQ(refused.status().message(), "fixture: object 'prop': components[0]: unknown component type 'Unlisted'");

    registerType<Unlisted>();
    registerType<Unlisted>();  // a second registration changes nothing
    Scene& s = test_support::loadJson(engine, scene);
    ASSERT_NE(s.findById("prop"), nullptr);
    auto* u = s.findById("prop")->getComponent<Unlisted>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->speed, 2.0f);
}
