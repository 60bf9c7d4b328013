// EngineView: the bot's read-only window on the engine: the clock, look-ups in the current scene
// and path queries on its navigation mesh. The bot decides from what it reads here and acts only
// through the input it hands back to the loop.
#pragma once

#include <cmath>
#include <vector>

#include "bot/scene_index.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/nav/navigation_service.h"

namespace bot {

class EngineView {
public:
    EngineView(platform::Engine& engine, SceneIndex& index) : engine_(engine), index_(index) {}

    double now() const { return engine_.time().time; }
    int sceneLoads() const { return engine_.sceneLoads(); }
    const platform::Scene& scene() const { return engine_.scene(); }

    // Components of type T on active objects of the current scene, in scene order (good until the
    // next look-up of the same type), and the first of them.
    template <class T> const std::vector<T*>& active() const { return index_.active<T>(engine_); }
    template <class T> const T* first() const { return index_.first<T>(engine_); }

    // The walkable path's corners from `from` to `to`; false (and none) without a mesh in reach.
    bool findPath(platform::Vec3 from, platform::Vec3 to, platform::Vec3 halfExtents,
                  std::vector<platform::Vec3>& corners) const {
        auto* nav = engine_.get<platform::NavigationService>();
        if (!nav) {
            corners.clear();
            return false;
        }
        return nav->findPath(from, to, halfExtents, corners);
    }

private:
    platform::Engine& engine_;  // read only, through the calls above
    SceneIndex& index_;         // the bot's own cache of look-ups
};

// Horizontal distance.
inline float flatDistance(platform::Vec3 a, platform::Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace bot
