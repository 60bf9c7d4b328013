// Crowd benchmark: a fixed workload that other engines run too, so that frame costs can be set
// side by side. Two flat square islands (4 square units per agent, 12 units of water between
// them); N capsule agents walking at 3.5 units/s over the navigation mesh to random targets on
// their own island, each with a small per-frame script (a distance check to a point near its
// target and a 0.8 s melee countdown); 25 sphere triggers counting overlaps every physics step;
// N/8 rigid balls dropped with an impulse, dropped again when they fall into the sea.
//
//   crowd_bench [N ...]        default N = 100 400 1600; env FRAMES (600), WARMUP (60), SEED,
//                              THREADS (the engine's worker threads; default up to 7)
//
// Per N it prints one line with local avoidance on and one with it off:
//   crowd N=400 median_us=812.5 p99_us=1300.2 cpu_us=1650.3 physics_share=0.21 peak_mib=38.2 arrivals=1234
//   crowd-noavoid N=400 ...
// cpu_us is the process's CPU time per measured frame, all threads together: what the frame
// costs the machine, where median_us is what it costs the player.
// physics_us and bullet_us are the mean per frame of the whole physics service and of Bullet inside it.
// Each run is a child process of its own, so peak_mib is the peak of that run alone.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/navigation_service.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

namespace crowd {

constexpr float kAreaPerAgent = 4.0f;
constexpr float kGap = 12.0f;
constexpr int kTriggers = 25;
constexpr float kTriggerRadius = 2.5f;
constexpr float kBallRadius = 0.3f;
constexpr float kSpeed = 3.5f;
constexpr float kArriveRadius = 0.5f;
constexpr float kMeleeRange = 2.0f;
constexpr float kMeleeCooldown = 0.8f;

struct Counters {
    long arrivals = 0, timeouts = 0, hits = 0, overlaps = 0, respawns = 0;
};
Counters counters;

float islandSide(int n) { return std::sqrt(static_cast<float>(n) * kAreaPerAgent / 2.0f); }
Vec3 islandCenter(int n, int island) {
    float x = islandSide(n) * 0.5f + kGap * 0.5f;
    return {island == 0 ? -x : x, 0, 0};
}
Vec3 randomPoint(Random& r, int n, int island, float margin) {
    Vec3 c = islandCenter(n, island);
    float h = islandSide(n) * 0.5f - margin;
    return {c.x + r.rangeFloat(-h, h), 0, c.z + r.rangeFloat(-h, h)};
}
float flatDistance(Vec3 a, Vec3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

// The per-agent script: a new target on arrival (or when a leg takes far too long), a distance
// check to a point near the target and a melee countdown.
class Walker : public Behaviour {
    PLATFORM_COMPONENT(Walker)
public:
    int n = 0, island = 0;
    NavMeshAgent* agent = nullptr;
    Vec3 target{}, enemy{};
    float melee = 0, leg = 0, budget = 0;
    bool hasTarget = false;

    void choose() {
        Random& r = gameObject().engine().random();
        target = randomPoint(r, n, island, 1.0f);
        enemy = target + Vec3{r.rangeFloat(-1.5f, 1.5f), 0, r.rangeFloat(-1.5f, 1.5f)};
        agent->setDestination(target);
        leg = 0;
        budget = flatDistance(transform().position(), target) / kSpeed * 2.0f + 2.0f;
        hasTarget = true;
    }

    void Update() override {
        const float dt = deltaTime();
        const Vec3 p = transform().position();
        if (!hasTarget) choose();
        else if (flatDistance(p, target) < kArriveRadius) {
            ++counters.arrivals;
            choose();
        } else if ((leg += dt) > budget) {
            ++counters.timeouts;
            choose();
        }
        melee -= dt;
        const float ex = enemy.x - p.x, ez = enemy.z - p.z;
        if (ex * ex + ez * ez < kMeleeRange * kMeleeRange && melee <= 0) {
            ++counters.hits;
            melee = kMeleeCooldown;
        }
    }
};
PLATFORM_REFLECT(Walker) {}

// A trigger sphere that counts what stands in it at every physics step.
class OverlapCounter : public Behaviour {
    PLATFORM_COMPONENT(OverlapCounter)
public:
    void OnTriggerStay(Collider&) override { ++counters.overlaps; }
};
PLATFORM_REFLECT(OverlapCounter) {}

struct Ball {
    Rigidbody* body;
    int island;
};

struct World {
    Engine engine;
    int n;
    std::vector<Ball> balls;
    std::vector<Transform*> walkers;

    World(int agents, bool avoidance, uint32_t seed) : engine(config(seed)), n(agents) {
        Random& r = engine.random();
        auto scene = engine.newScene();
        const float side = islandSide(n);
        for (int i = 0; i < 2; ++i) {
            GameObject& ground = scene->createObject("island");
            ground.addComponent<NavMeshSurface>();
            Vec3 c = islandCenter(n, i);
            ground.transform().setPosition({c.x, -0.5f, c.z});
            ground.addComponent<BoxCollider>().size = {side, 1, side};
        }
        const int perIsland = n / 2;
        const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(perIsland))));
        const float spacing = side / cols;
        for (int i = 0; i < n; ++i) {
            const int island = i % 2, k = i / 2;
            Vec3 c = islandCenter(n, island);
            GameObject& o = scene->createObject("agent");
            o.transform().setPosition({c.x - side * 0.5f + (k % cols + 0.5f) * spacing + r.rangeFloat(-0.3f, 0.3f), 0,
                                       c.z - side * 0.5f + (k / cols + 0.5f) * spacing + r.rangeFloat(-0.3f, 0.3f)});
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.radius = 0.4f;
            capsule.height = 1.8f;
            capsule.center = {0, 0.9f, 0};
            o.addComponent<Rigidbody>().isKinematic = true;
            auto& agent = o.addComponent<NavMeshAgent>();
            agent.speed = kSpeed;
            agent.radius = 0.4f;
            agent.height = 1.8f;
            agent.acceleration = 20.0f;
            agent.obstacleAvoidance = avoidance;
            auto& w = o.addComponent<Walker>();
            w.n = n;
            w.island = island;
            w.agent = &agent;
            walkers.push_back(&o.transform());
        }
        for (int i = 0; i < kTriggers; ++i) {
            GameObject& o = scene->createObject("trigger");
            o.transform().setPosition(randomPoint(r, n, i % 2, kTriggerRadius * 0.5f) + Vec3{0, 1, 0});
            auto& s = o.addComponent<SphereCollider>();
            s.radius = kTriggerRadius;
            s.isTrigger = true;
            o.addComponent<OverlapCounter>();
        }
        for (int i = 0; i < n / 8; ++i) {
            GameObject& o = scene->createObject("ball");
            o.addComponent<SphereCollider>().radius = kBallRadius;
            balls.push_back({&o.addComponent<Rigidbody>(), i % 2});
        }
        engine.loadSceneNow(std::move(scene));
        for (Ball& b : balls) drop(b);
    }

    static EngineConfig config(uint32_t seed) {
        EngineConfig c;
        c.headless = true;
        c.seed = seed;
        return c;
    }

    void drop(Ball& b) {
        Random& r = engine.random();
        b.body->transform().setPosition(randomPoint(r, n, b.island, 1.0f) + Vec3{0, r.rangeFloat(3, 8), 0});
        b.body->setVelocity(Vec3::zero());
        b.body->addImpulse({r.rangeFloat(-1.5f, 1.5f), r.rangeFloat(-1, 0), r.rangeFloat(-1.5f, 1.5f)});
    }

    // Pairs of agents standing closer than 90% of two radii: what avoidance and the crowd's
    // collision handling failed to keep apart.
    int crowdedPairs() const {
        constexpr float kClose = 0.9f * 2 * 0.4f;
        int pairs = 0;
        for (size_t i = 0; i < walkers.size(); ++i)
            for (size_t j = i + 1; j < walkers.size(); ++j)
                pairs += flatDistance(walkers[i]->position(), walkers[j]->position()) < kClose;
        return pairs;
    }

    void frame(const FrameInput& in) {
        for (Ball& b : balls)
            if (b.body->transform().position().y < -10) {
                drop(b);
                ++counters.respawns;
            }
        engine.frame(in);
    }
};

double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

void run(int n, bool avoidance) {
    const int frames = envInt("FRAMES", 600), warmup = envInt("WARMUP", 60);
    World world(n, avoidance, static_cast<uint32_t>(envInt("SEED", 12345)));
    PhysicsWorld& physics = *world.engine.get<PhysicsWorld>();
    NavigationService& nav = *world.engine.get<NavigationService>();
    if (const char* t = std::getenv("THREADS"); t && *t) world.engine.workers().setThreads(std::max(0, std::atoi(t)));
    FrameInput in;
    for (int i = 0; i < warmup; ++i) world.frame(in);
    const Counters base = counters;
    const double bullet0 = physics.libraryMicros(), service0 = physics.serviceMicros(), detour0 = nav.libraryMicros();
    const int64_t steps0 = physics.stepCount();
    std::vector<double> us;
    us.reserve(frames);
    long crowded = 0, crowdSamples = 0;
    double cpu = 0;
    for (int i = 0; i < frames; ++i) {
        const double cpu0 = cpuMicros();
        auto t0 = std::chrono::steady_clock::now();
        world.frame(in);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        cpu += cpuMicros() - cpu0;
        if (i % 30 == 0) {  // untimed
            crowded += world.crowdedPairs();
            ++crowdSamples;
        }
    }
    double total = 0;
    for (double u : us) total += u;
    std::sort(us.begin(), us.end());
    const size_t m = us.size();
    const double median = m % 2 ? us[m / 2] : (us[m / 2 - 1] + us[m / 2]) / 2;
    const double p99 = us[static_cast<size_t>(std::ceil(0.99 * m)) - 1];
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%s N=%d median_us=%.1f p99_us=%.1f cpu_us=%.1f physics_share=%.2f peak_mib=%.1f arrivals=%ld"
                " nav_share=%.2f timeouts=%ld hits=%ld overlaps_per_step=%.1f ball_respawns=%ld"
                " crowded_pairs=%.1f physics_us=%.1f bullet_us=%.1f\n",
                avoidance ? "crowd" : "crowd-noavoid", n, median, p99, cpu / frames, (physics.libraryMicros() - bullet0) / total,
                ru.ru_maxrss / 1024.0, counters.arrivals - base.arrivals, (nav.libraryMicros() - detour0) / total,
                counters.timeouts - base.timeouts, counters.hits - base.hits,
                static_cast<double>(counters.overlaps - base.overlaps) / std::max<int64_t>(1, physics.stepCount() - steps0),
                counters.respawns - base.respawns, static_cast<double>(crowded) / std::max(1L, crowdSamples),
                (physics.serviceMicros() - service0) / frames, (physics.libraryMicros() - bullet0) / frames);
    std::fflush(stdout);
}

}  // namespace crowd

int main(int argc, char** argv) {
    std::vector<int> ns;
    for (int i = 1; i < argc; ++i) {
        int n = std::atoi(argv[i]);
        if (n < 2) {
            std::fprintf(stderr, "crowd_bench: '%s' is not an agent count (2 or more)\n", argv[i]);
            return 2;
        }
        ns.push_back(n);
    }
    if (ns.empty()) ns = {100, 400, 1600};
    int status = 0;
    for (int n : ns)
        for (bool avoidance : {true, false}) {
            std::fflush(stdout);
            pid_t pid = fork();
            if (pid == 0) {
                crowd::run(n, avoidance);
                std::_Exit(0);
            }
            int ws = 0;
            if (pid < 0 || waitpid(pid, &ws, 0) < 0 || !WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
                std::fprintf(stderr, "crowd_bench: the run N=%d failed\n", n);
                status = 1;
            }
        }
    return status;
}
