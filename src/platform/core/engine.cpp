#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <thread>

#include "platform/core/idle_marks.h"
#include "platform/core/type_builder.h"

namespace platform {

namespace {
Engine* g_current = nullptr;
constexpr unsigned kMaxWorkers = 7;

int defaultWorkers() { return static_cast<int>(std::min(kMaxWorkers, std::max(1u, std::thread::hardware_concurrency()) - 1)); }

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), workers_(std::make_unique<WorkerPool>(defaultWorkers())), persistent_(std::make_unique<Scene>(*this)),
      scene_(std::make_unique<Scene>(*this)), previous_(g_current) {
    persistent_->setLive(true);
    scene_->setLive(true);
    g_current = this;
    registerEngineTypes();  // scenes name them (platform/types.cpp)
    installServices(*this);
}

Engine::~Engine() {
    unloadScene();
    for (auto& slot : services_) slot.service->sceneUnloading(*persistent_);
    for (auto& o : persistent_->objects())
        if (!o->transform().parent()) o->deactivateTree(true);
    for (auto& o : persistent_->objects())
        for (auto& c : o->components()) c->OnDestroy();
    persistent_.reset();
    scene_.reset();
    services_.clear();
    if (g_current == this) g_current = previous_;
}

Engine& Engine::current() {
    assert(g_current && "no Engine exists: construct one before touching scene objects");
    return *g_current;
}

std::string assetDirectory(const EngineConfig& config) {
    if (!config.assetDir.empty()) return config.assetDir;
    if (const char* env = std::getenv("ISLE_ASSET_DIR"); env && *env) return env;
    return ISLE_SOURCE_DIR "/assets";
}

bool Engine::hasCurrent() { return g_current != nullptr; }

bool Engine::keyDown(const std::string& key) const {
    return std::find(input_.keysDown.begin(), input_.keysDown.end(), key) != input_.keysDown.end();
}

void Engine::setInFixedStep(bool on) {
    time_.deltaTime = on ? time_.fixedDeltaTime : time_.frameDeltaTime;
}

void Engine::forEachObject(const std::function<void(GameObject&)>& f) {
    std::vector<GameObject*> snapshot;
    for (auto& o : persistent_->objects()) snapshot.push_back(o.get());
    for (auto& o : scene_->objects()) snapshot.push_back(o.get());
    for (GameObject* o : snapshot) f(*o);
}

void Engine::dumpServices(ServiceDump& out) const {
    for (auto& slot : services_) slot.service->dump(out);
}

void Engine::runPhase(Phase p, float dt) {
    for (auto& slot : services_)
        if (std::find(slot.phases.begin(), slot.phases.end(), p) != slot.phases.end()) slot.service->step(p, dt);
}

void Engine::runStarts() {
    // Starts may enable further components; those start in this same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // re-queued at its next enable
        c->started_ = true;
        c->Start();
    }
    pendingStarts_.clear();
}

void Engine::refreshPass(UpdatePass& pass, unsigned char idle) {
    const uint64_t key[4] = {static_cast<uint64_t>(sceneLoads_), persistent_->objects().size(), scene_->objects().size(),
                             IdleMarks::changes};
    if (std::equal(key, key + 4, pass.key)) return;
    std::copy(key, key + 4, pass.key);
    pass.objects.clear();
    for (const Scene* s : {persistent_.get(), scene_.get()})
        for (auto& o : s->objects())
            if (!(o->idle_ & idle)) pass.objects.push_back(o.get());
}

void Engine::runUpdates(bool late) {
    // Objects whose components all lack this callback are passed over; the activity checks come
    // after the cheap flags, but still before every call, as an Update may deactivate its object.
    const unsigned char idle = late ? IdleMarks::LateUpdate : IdleMarks::Update;
    UpdatePass& pass = passes_[late ? 1 : 0];
    refreshPass(pass, idle);
    // Index loop over a list that stays as it is for the pass: objects made meanwhile (or moved
    // between scenes by keepAcrossLoads) are seen from the next pass on.
    for (size_t i = 0; i < pass.objects.size(); ++i) {
        GameObject* o = pass.objects[i];
        if ((o->idle_ & idle) || !o->activeSelf_) continue;  // a hidden object's components stay unvisited
        const auto& comps = o->components();
        uint64_t& known = o->idleComponents_[late ? 1 : 0];  // spares a visit to each idle component
        bool allIdle = true;
        for (size_t k = 0; k < comps.size(); ++k) {
            if (k < 64 && (known >> k & 1)) continue;
            Component* c = comps[k].get();
            if (IdleMarks::has(*c, idle)) {
                if (k < 64) known |= uint64_t{1} << k;
                continue;
            }
            allIdle = false;
            if (!c->started_ || !c->enabled_ || !o->activeInHierarchy()) continue;
            if (late) c->LateUpdate(); else c->Update();
        }
        if (allIdle) {
            o->idle_ |= idle;
            ++IdleMarks::changes;
        }
    }
}

void Engine::frame(const FrameInput& in) {
    // 1. time
    time_.frameDeltaTime = in.deltaTime;
    time_.deltaTime = in.deltaTime;
    time_.time += in.deltaTime;
    // 2. input
    input_ = in;
    runPhase(Phase::Input, in.deltaTime);
    // 3. pending Starts
    runStarts();
    // 4. physics
    runPhase(Phase::Physics, in.deltaTime);
    time_.deltaTime = in.deltaTime;
    // 5. Update
    runUpdates(false);
    // 6-8. sequences, tweens, navigation, animation
    runPhase(Phase::Sequences, in.deltaTime);
    runPhase(Phase::Tweens, in.deltaTime);
    runPhase(Phase::Navigation, in.deltaTime);
    runPhase(Phase::Animation, in.deltaTime);
    // 9. late updates
    runUpdates(true);
    ++time_.frameCount;
    // 10. a requested scene load
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        pendingLoad_ = -1;
        if (!sceneFactory_) {
            log_.error("scene " + std::to_string(index) + " cannot be loaded: no scene list is installed");
            return;
        }
        Result<std::unique_ptr<Scene>> next = sceneFactory_(*this, index);
        if (!next) log_.error(next.status().message());
        else loadSceneNow(std::move(next).value());
    }
}

void Engine::runFrames(int n, float dt) {
    FrameInput in;
    in.deltaTime = dt;
    for (int i = 0; i < n; ++i) frame(in);
}

void Engine::quit() {
    forEachObject([](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) c->OnApplicationQuit();
    });
}

void Engine::loadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::unloadScene() {
    if (!scene_) return;
    for (auto& slot : services_) slot.service->sceneUnloading(*scene_);
    Scene& gone = *scene_;
    auto inGone = [&](const Transform* t) { return t && &t->gameObject().scene() == &gone; };
    for (auto& o : gone.objects())
        if (!inGone(o->transform().parent())) o->deactivateTree(true);
    for (auto& o : gone.objects())
        for (auto& c : o->components()) c->OnDestroy();
    std::erase_if(pendingStarts_, [&](Component* c) { return &c->gameObject().scene() == &gone; });
    // Nothing that survives may reach what goes: hierarchy links across the two scenes are cut,
    // and the kept objects' references into this scene read as missing from now on.
    gone.setLive(false);
    for (auto& o : gone.objects())
        if (o->transform().parent() && !inGone(o->transform().parent())) o->transform().setParent(nullptr, false);
    for (size_t i = 0; i < persistent_->objects().size(); ++i) {  // a detach's callbacks may keep more
        GameObject& o = *persistent_->objects()[i];
        if (inGone(o.transform().parent())) o.transform().setParent(nullptr, true);
        for (size_t k = 0; k < o.components().size(); ++k) forgetReferences(*o.components()[k], gone);
    }
    scene_.reset();
}

void Engine::loadSceneNow(std::unique_ptr<Scene> next) {
    assert(next && &next->engine() == this && "the scene must come from this engine's newScene()");
    unloadScene();
    scene_ = std::move(next);
    ++sceneLoads_;
    for (auto& slot : services_) slot.service->sceneCreated(*scene_);
    activateScene(*scene_);
}

void Engine::activateScene(Scene& s) {
    s.setLive(true);
    std::vector<GameObject*> roots;
    for (auto& o : s.objects())
        if (!o->transform().parent()) roots.push_back(o.get());
    for (GameObject* r : roots) r->activateTree();
}

void Engine::keepAcrossLoads(GameObject& root) {
    assert(!root.transform().parent() && "only a root object can be kept across scene loads");
    Scene& from = root.scene();
    if (&from == persistent_.get()) return;
    // Kept objects keep their layer numbers; keep the names that go with them.
    if (persistent_->layers.size() < from.layers.size()) persistent_->layers = from.layers;
    for (auto& pair : from.ignoredLayerPairs)
        if (!persistent_->layersIgnore(pair.first, pair.second)) persistent_->ignoredLayerPairs.push_back(pair);
    std::vector<GameObject*> subtree{&root};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* ch : subtree[i]->transform().children()) subtree.push_back(&ch->gameObject());
    for (GameObject* o : subtree) {
        if (&o->scene() != &from) continue;  // a kept object put under this one at run time
        auto owned = from.release(*o);
        o->moveToScene(*persistent_);
        persistent_->adopt(std::move(owned));
    }
}

}  // namespace platform
