// Physics phase cost: 200 kinematic capsules moved every frame, 50 triggers and 50 falling
// spheres on a ground mesh, driven through Engine::frame. Reports the median physics-phase time
// per frame and the share of it spent inside Bullet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

namespace {

constexpr float kHalf = 20;  // the ground is 40 x 40

// Walks its object towards random goals at warrior speed, as navigation would.
class BenchWanderer : public Behaviour {
    PLATFORM_COMPONENT(BenchWanderer)
public:
    Vec3 goal{};
    void Update() override {
        Vec3 p = transform().position();
        Vec3 d{goal.x - p.x, 0, goal.z - p.z};
        if (d.length() < 0.5f) {
            Random& r = gameObject().engine().random();
            goal = {r.rangeFloat(-kHalf + 2, kHalf - 2), 0, r.rangeFloat(-kHalf + 2, kHalf - 2)};
            return;
        }
        transform().setPosition(p + d.normalized() * (3.5f * deltaTime()));
    }
};
PLATFORM_REFLECT(BenchWanderer) {}

// Throws its ball up again every 30 frames so the spheres never settle.
class BenchBouncer : public Behaviour {
    PLATFORM_COMPONENT(BenchBouncer)
public:
    int frame = 0;
    void Update() override {
        if (++frame % 30 != 0) return;
        Random& r = gameObject().engine().random();
        gameObject().getComponent<Rigidbody>()->addImpulse({r.rangeFloat(-0.2f, 0.2f), 2, r.rangeFloat(-0.2f, 0.2f)});
    }
};
PLATFORM_REFLECT(BenchBouncer) {}

// Moves its controller like the hero: walk, then push down.
class BenchWalker : public Behaviour {
    PLATFORM_COMPONENT(BenchWalker)
public:
    float angle = 0;
    void Update() override {
        auto* cc = gameObject().getComponent<CharacterController>();
        angle += deltaTime() * 0.5f;
        cc->move(Vec3{std::sin(angle), 0, std::cos(angle)} * (6 * deltaTime()));
        cc->move({0, -5 * deltaTime(), 0});
    }
};
PLATFORM_REFLECT(BenchWalker) {}

void addGround(Scene& s) {
    auto& m = s.createObject("ground").addComponent<MeshCollider>();
    const int n = 20;  // cells per side: 800 triangles
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) m.vertices.push_back({-kHalf + 2 * kHalf * x / n, 0, -kHalf + 2 * kHalf * z / n});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
}

std::unique_ptr<Scene> crowdScene(Engine& e, bool withHeroes) {
    auto s = e.newScene();
    Random& r = e.random();
    auto spot = [&](float y) { return Vec3{r.rangeFloat(-kHalf + 2, kHalf - 2), y, r.rangeFloat(-kHalf + 2, kHalf - 2)}; };
    addGround(*s);
    for (int i = 0; i < 200; ++i) {
        GameObject& o = s->createObject("warrior");
        o.transform().setPosition(spot(0.91f));
        auto& cap = o.addComponent<CapsuleCollider>();
        cap.radius = 0.4f;
        cap.height = 1.8f;
        o.addComponent<Rigidbody>().isKinematic = true;
        o.addComponent<BenchWanderer>().goal = spot(0);
    }
    for (int i = 0; i < 50; ++i) {
        GameObject& o = s->createObject("zone");
        o.transform().setPosition(spot(1));
        auto& z = o.addComponent<SphereCollider>();
        z.radius = 1.5f;
        z.isTrigger = true;
    }
    for (int i = 0; i < 50; ++i) {
        GameObject& o = s->createObject("ball");
        o.transform().setPosition(spot(1 + i * 0.05f));
        o.addComponent<SphereCollider>().radius = 0.3f;
        o.addComponent<Rigidbody>();
        o.addComponent<BenchBouncer>().frame = i;
    }
    if (withHeroes)
        for (int i = 0; i < 2; ++i) {  // the hero and the boat
            GameObject& o = s->createObject("hero");
            o.transform().setPosition({i * 4.0f, 0.98f, 0});
            auto& cc = o.addComponent<CharacterController>();
            cc.radius = 0.4f;
            cc.height = 1.8f;
            o.addComponent<BenchWalker>().angle = i * 1.5f;
        }
    return s;
}

void runCrowd(benchmark::State& state, bool withHeroes) {
    Engine engine;
    engine.loadSceneNow(crowdScene(engine, withHeroes));
    PhysicsWorld& physics = *engine.get<PhysicsWorld>();
    FrameInput in;
    in.deltaTime = 1.0f / 60;
    for (int i = 0; i < 60; ++i) engine.frame(in);  // warm up: every capsule has moved once
    std::vector<double> phase;
    double libraryTotal = 0, serviceTotal = 0;
    for (auto _ : state) {
        const double lib0 = physics.libraryMicros(), svc0 = physics.serviceMicros();
        engine.frame(in);
        const double lib = physics.libraryMicros() - lib0, svc = physics.serviceMicros() - svc0;
        libraryTotal += lib;
        serviceTotal += svc;
        phase.push_back(svc);
        state.SetIterationTime(svc * 1e-6);
    }
    std::sort(phase.begin(), phase.end());
    state.counters["median_us"] = phase.empty() ? 0 : phase[phase.size() / 2];
    state.counters["bullet_share"] = serviceTotal > 0 ? libraryTotal / serviceTotal : 0;
    state.counters["overhead_pct"] = libraryTotal > 0 ? 100 * (serviceTotal - libraryTotal) / libraryTotal : 0;
    state.counters["bodies"] = physics.bodyCount();
}

// Physics phase only (the capsules are moved in Update, outside it).
void BM_PhysicsCrowd(benchmark::State& state) { runCrowd(state, false); }
// The same, plus two controllers sweeping through the crowd (their moves count as physics time).
void BM_PhysicsCrowdWithControllers(benchmark::State& state) { runCrowd(state, true); }

}  // namespace

BENCHMARK(BM_PhysicsCrowd)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsCrowdWithControllers)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
