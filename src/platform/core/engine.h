// Engine: owns the current scene, the objects kept across loads, the services and the frame loop.
// One engine is current at a time (Engine::current()); components reach it through their object.
//
// One frame, in order: time, input, pending Starts, physics steps, Update, timed sequences,
// tweens, navigation, animation, LateUpdate, then a requested scene load.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/status.h"
#include "platform/core/worker_pool.h"

namespace platform {

struct Time {
    float deltaTime = 0;                 // seconds of this frame (the fixed step inside physics callbacks)
    float frameDeltaTime = 0;            // seconds of this frame, also during physics
    double time = 0;                     // seconds since the run started
    float fixedDeltaTime = 0.02f;        // physics step, seconds
    int64_t frameCount = 0;              // frames completed before this one
    int targetFrameRate = -1;            // requested frames per second; -1 means the platform's default
};

// The stick of the on-screen joystick as the frontend sees it this frame.
struct StickInput {
    float h = 0, v = 0;        // axes, each in [-1, 1]
    bool held = false;         // a touch is on the stick
    uint32_t touchId = 0;      // grows by one each time a new touch begins
};

// Everything a frontend hands the loop for one frame.
struct FrameInput {
    float deltaTime = 1.0f / 60.0f;      // seconds
    StickInput stick;
    std::vector<std::string> presses;    // buttons pressed: object id or bound operation name
    std::vector<std::string> keysDown;   // keys that went down this frame, e.g. "R"
};

// A bound the running scene crossed that the run cannot go on past (beyond it memory would grow
// without end); what() is one line naming the cause. Thrown out of Engine::frame and
// Engine::loadSceneNow; the runners end the run with the line.
struct RunLimitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Phase { Input, Physics, Sequences, Tweens, Navigation, Animation };

struct ServiceDump;  // the state dump being written (platform/core/service_dump.h)

// A service does the heavy work of one kind (physics, navigation, ...) at its phases of the frame.
class Service {
public:
    virtual ~Service() = default;
    virtual void step(Phase /*phase*/, float /*dt*/) {}
    // Objects exist but nothing is awake yet (build navigation meshes here).
    virtual void sceneCreated(Scene& /*scene*/) {}
    // Called before the scene's objects are destroyed.
    virtual void sceneUnloading(Scene& /*scene*/) {}
    // Adds what this service records for state dumps (sounds, vibrations, ...).
    virtual void dump(ServiceDump& /*out*/) const {}
};

// Every engine gets the services of platform/schedule.cpp, the one list of what runs when.
class Engine;
void installServices(Engine& engine);

struct EngineConfig {
    std::string dataDir;        // storage directory; empty means the user's data directory
    std::string assetDir;       // the assets folder itself; empty: see Engine::assetRoot()
    uint32_t seed = 1;
    bool headless = true;
    int buildListLength = 0;    // the scenes the build list must hold (the game's count); 0: any
};

// The directory holding scenes/, prefabs/, animators/. First of:
//   1. EngineConfig::assetDir, when set (tests, a caller that knows better);
//   2. the environment variable ISLE_ASSET_DIR, when set and not empty (an installed program);
//   3. the source tree's assets/ that the build was made from.
std::string assetDirectory(const EngineConfig& config);

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine constructed last and not yet destroyed. Asserts when there is none.
    static Engine& current();
    static bool hasCurrent();

    const EngineConfig& config() const { return config_; }
    std::string assetRoot() const { return assetDirectory(config_); }
    Time& time() { return time_; }
    const FrameInput& input() const { return input_; }
    bool keyDown(const std::string& key) const;
    Log& log() { return log_; }
    Random& random() { return random_; }
    // The engine's only worker threads: services hand them ranges of tasks (WorkerPool::run).
    // Up to seven beside the frame's own, one fewer than the machine's cores; they sleep while
    // no service has work for them.
    WorkerPool& workers() { return *workers_; }

    // ---- services ----
    template <class T, class... Args> T& addService(std::vector<Phase> phases, Args&&... args);
    template <class T> T* get() const;  // the service of type T, or derived from T; null when none
    // Lets every service add what it records to a state dump (in install order).
    void dumpServices(ServiceDump& out) const;

    // ---- scenes ----
    Scene& scene() { return *scene_; }
    Scene& persistentScene() { return *persistent_; }
    // A new empty scene to fill (fixtures, loaders); hand it to loadSceneNow().
    std::unique_ptr<Scene> newScene() { return std::make_unique<Scene>(*this); }
    // Replaces the current scene at once: unload, services' sceneCreated, Awake/OnEnable.
    void loadSceneNow(std::unique_ptr<Scene> scene);
    // How many scenes have been made current so far; grows by one with each load.
    int sceneLoads() const { return sceneLoads_; }
    // Requests a load of the build's scene `buildIndex`; it happens at the end of the frame.
    void loadScene(int buildIndex);
    int pendingSceneLoad() const { return pendingLoad_; }
    // Makes the build's scene `buildIndex`; a failure is logged and the current scene stays.
    using SceneFactory = std::function<Result<std::unique_ptr<Scene>>(Engine&, int buildIndex)>;
    void setSceneFactory(SceneFactory f) { sceneFactory_ = std::move(f); }
    // Moves a root object (and its subtree) out of the scene so that it survives scene loads.
    void keepAcrossLoads(GameObject& root);

    // ---- the loop ----
    void frame(const FrameInput& input);
    void runFrames(int n, float dt = 1.0f / 60.0f);
    // Sends OnApplicationQuit to every component of every active object.
    void quit();
    // Calls f on every object, persistent ones first, then the scene's, in scene order.
    void forEachObject(const std::function<void(GameObject&)>& f);

private:
    // ---- engine internals ----
    friend class GameObject;    // queues Starts
    friend class PhysicsWorld;  // marks its fixed steps
    void requestStart(Component& c) { pendingStarts_.push_back(&c); }
    void setInFixedStep(bool on);

    void runStarts();
    void runUpdates(bool late);
    void runPhase(Phase p, float dt);
    void unloadScene();
    void activateScene(Scene& s);

    EngineConfig config_;
    Time time_;
    FrameInput input_;
    Log log_;
    Random random_;
    std::unique_ptr<WorkerPool> workers_;  // before services_, so that it outlives them
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> scene_;
    struct ServiceSlot { std::unique_ptr<Service> service; std::type_index type; std::vector<Phase> phases; };
    std::vector<ServiceSlot> services_;
    std::vector<Component*> pendingStarts_;
    // The objects one update pass visits, in order: all of them but those whose components were
    // all found without that callback. Rebuilt when objects, components or those findings change.
    struct UpdatePass {
        std::vector<GameObject*> objects;
        uint64_t key[4] = {~0ull, 0, 0, 0};
    };
    UpdatePass passes_[2];  // Update, LateUpdate
    void refreshPass(UpdatePass& pass, unsigned char idle);
    SceneFactory sceneFactory_;
    int pendingLoad_ = -1;
    int sceneLoads_ = 0;
    Engine* previous_ = nullptr;
};

template <class T, class... Args>
T& Engine::addService(std::vector<Phase> phases, Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    services_.push_back(ServiceSlot{std::move(s), std::type_index(typeid(T)), std::move(phases)});
    return ref;
}

template <class T>
T* Engine::get() const {
    for (auto& slot : services_)
        if (slot.type == std::type_index(typeid(T))) return static_cast<T*>(slot.service.get());
    for (auto& slot : services_)  // a base class or interface of a service
        if (auto* t = dynamic_cast<T*>(slot.service.get())) return t;
    return nullptr;
}

// Shorthands for the current engine.
inline Log& log() { return Engine::current().log(); }
inline float deltaTime() { return Engine::current().time().deltaTime; }

}  // namespace platform
