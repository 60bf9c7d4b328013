// A small world for navigation tests: box islands under one NavMeshSurface, agents added in code,
// frames driven through the real loop.
#pragma once

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_service.h"
#include "platform/physics/collider.h"
#include "support/scene_rig.h"

namespace nav_test {

using namespace platform;

// Island A spans x, z in [0, 40], island B x in [60, 90], z in [0, 30]; both tops at y = 0 and
// 20 units of water (nothing) between them.
constexpr float kIslandAEnd = 40.0f;
constexpr float kIslandBStart = 60.0f;

struct NavWorld : test_support::Stage {
    GameObject* ground = nullptr;

    explicit NavWorld(bool islands = true) {
        if (!islands) return;
        addGround();
        addBox("islandA", {20, -0.5f, 20}, {40, 1, 40});
        addBox("islandB", {75, -0.5f, 15}, {30, 1, 30});
    }

    GameObject& addGround() {
        ground = &scene().createObject("ground", "ground");
        ground->addComponent<NavMeshSurface>();
        return *ground;
    }

    BoxCollider& addBox(const std::string& id, Vec3 center, Vec3 size) {
        GameObject& o = scene().createObject(id, id);
        if (ground) o.transform().setParent(&ground->transform());
        o.transform().setPosition(center);
        BoxCollider& box = o.addComponent<BoxCollider>();
        box.size = size;
        return box;
    }

    NavMeshAgent& addAgent(const std::string& id, Vec3 position) {
        return Stage::object(id, position).addComponent<NavMeshAgent>();
    }

    NavigationService& nav() { return *engine.get<NavigationService>(); }
    void run(int n) { frames(n); }
};

inline Vec3 where(const NavMeshAgent& a) { return a.transform().position(); }

inline float flatDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

inline int countLinesWith(const Log& log, const std::string& part) {
    int n = 0;
    for (const std::string& l : log.lines()) n += l.find(part) != std::string::npos;
    return n;
}

}  // namespace nav_test
