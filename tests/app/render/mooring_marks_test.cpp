// Mooring rings: one per dock, where its volume is and as large, lit while the dock has the boat.
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/mooring_marks.h"
#include "game/boat/BoardDeck.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/scene_io/build_list.h"

namespace {

TEST(MooringMarks, EveryDockShowsItsOwnVolumeLitWhileTheBoatIsInIt) {
    platform::Engine engine;
    engine.loadSceneNow(platform::readBuildScene(engine, 0).value());
    engine.runFrames(5);  // the boat waits in the port's volume from the start
    app::DrawList list;
    app::addMooringMarks(engine, list);

    std::vector<BoardDeck*> docks = engine.scene().findObjectsOfType<BoardDeck>();
    ASSERT_EQ(list.markers.size(), docks.size());
    ASSERT_EQ(docks.size(), 5u);
    for (size_t i = 0; i < docks.size(); ++i) {
        const platform::GameObject& dock = docks[i]->gameObject();
        SCOPED_TRACE(dock.id);
        const auto* box = dock.getComponent<platform::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const app::Marker& m = list.markers[i];
        const platform::Vec3 centre = dock.transform().position() + box->center;
        EXPECT_NEAR(m.model.at(0, 3), centre.x, 1e-4);
        EXPECT_NEAR(m.model.at(2, 3), centre.z, 1e-4);
        EXPECT_FLOAT_EQ(m.halfX, box->size.x / 2);
        EXPECT_FLOAT_EQ(m.halfZ, box->size.z / 2);
        EXPECT_EQ(m.lit, dock.id == "port") << "only the port has the boat";
    }

    // The ring follows the volume, whatever the layout made of it.
    auto* port = engine.scene().findById("port");
    port->getComponent<platform::BoxCollider>()->size = {3, 6, 4};
    port->transform().setLocalPosition({2, 1, 16});
    list.markers.clear();
    app::addMooringMarks(engine, list);
    EXPECT_FLOAT_EQ(list.markers[0].halfX, 1.5f);
    EXPECT_FLOAT_EQ(list.markers[0].halfZ, 2);
    EXPECT_NEAR(list.markers[0].model.at(0, 3), 2, 1e-4);
}

}  // namespace
