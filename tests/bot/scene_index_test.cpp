// The bot's cached look-ups answer what a walk over the scene would, as objects switch on and
// off, leave for the persistent scene, and scenes change.
#include <gtest/gtest.h>

#include "bot/scene_index.h"
#include "platform/core/component.h"
#include "platform/core/type_builder.h"
#include "support/scene_rig.h"

namespace {

using namespace platform;

class Marker : public Behaviour {
    PLATFORM_COMPONENT(Marker)
};
PLATFORM_REFLECT(Marker) {}

TEST(AutopilotSceneIndex, AnswersAsTheSceneWalkDoesThroughActivationMovesAndLoads) {
    test_support::Stage stage;
    GameObject& a = stage.object("a");
    GameObject& b = stage.object("b");
    GameObject& child = stage.object("c");
    child.transform().setParent(&b.transform());
    Marker* ma = &a.addComponent<Marker>();
    Marker* mc = &child.addComponent<Marker>();
    stage.load();
    bot::SceneIndex index;
    auto agrees = [&](const char* when) {
        EXPECT_EQ(index.active<Marker>(stage.engine), stage.engine.scene().findObjectsOfType<Marker>()) << when;
        EXPECT_EQ(index.first<Marker>(stage.engine), stage.engine.scene().findObjectOfType<Marker>()) << when;
    };
    agrees("at the start");
    EXPECT_EQ(index.active<Marker>(stage.engine), (std::vector<Marker*>{ma, mc}));
    a.setActive(false);
    agrees("with one object off");
    b.setActive(false);
    agrees("with the other one's parent off too");
    EXPECT_EQ(index.first<Marker>(stage.engine), nullptr);
    a.setActive(true);
    stage.engine.keepAcrossLoads(a);
    agrees("after one left for the persistent scene");

    auto scene = stage.engine.newScene();  // a new scene in the same engine: lists are made again
    GameObject& d = scene->createObject("d", "d");
    Marker* md = &d.addComponent<Marker>();
    stage.engine.loadSceneNow(std::move(scene));
    agrees("after a scene load");
    EXPECT_EQ(index.active<Marker>(stage.engine), (std::vector<Marker*>{md}));
}

}  // namespace
