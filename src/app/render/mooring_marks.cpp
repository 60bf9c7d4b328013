/*
 * Walks the engine's objects and appends a marker to the draw list for each active dock that has
 * an enabled box trigger. It only reads the game's state, so it has to run again whenever the
 * docks or the boat change.
 */
#include "app/render/mooring_marks.h"

#include "game/boat/BoardDeck.h"
#include "game/boat/deboardDeck.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace app {

void addMooringMarks(platform::Engine& engine, DrawList& out) {
    engine.forEachObject([&](platform::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* board = o.getComponent<BoardDeck>();
        auto* land = o.getComponent<deboardDeck>();
        if (!board && !land) return;
        for (auto* c : o.getComponents<platform::Collider>()) {
            if (!c->isActiveAndEnabled() || !c->isTrigger) continue;
            const platform::ShapeDesc s = c->shape();
            if (s.kind != platform::ShapeKind::Box) continue;
            Marker m;
            // The centre is an offset in the object's own space, so it is applied before the world
            // matrix.
            m.model = worldMatrix(o.transform()) * Mat4::translation(c->center);
            m.halfX = s.size.x / 2;
            m.halfZ = s.size.z / 2;
            // What the dock itself records: the boat in the port's volume, or standing in the deck's.
            m.lit = (board && board->isBoatAtPort) || (land && land->Boat);
            out.markers.push_back(m);
            // One ring per dock: the first box that qualifies wins.
            break;
        }
    });
}

}  // namespace app
