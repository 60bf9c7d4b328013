// AnimationService: advances every active, enabled Animator once per frame (the animation phase)
// and fires their events; loads each controller file once per engine and keeps it for the run.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

struct AnimatorController;
class Animator;

class AnimationService : public Service {
public:
    explicit AnimationService(Engine& engine) : engine_(&engine) {}

    void step(Phase phase, float dt) override;

    // The controller of that name from <asset root>/animators/NAME.json, parsed on first use.
    // Null when the file is missing or broken; that logs one error per name.
    std::shared_ptr<const AnimatorController> controller(const std::string& name);
    std::string controllerPath(const std::string& name) const;

    // Logs `message` as a warning the first time `key` is seen in this engine. Returns whether it did.
    bool warnOnce(const std::string& key, const std::string& message);

    // ---- engine internals: Animators enter while active and enabled ----
    void add(Animator& a);
    void remove(Animator& a);

private:
    Engine* engine_;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    std::set<std::string> warned_;
    std::vector<Animator*> animators_;  // in the order they became active; null marks a removal
    bool stepping_ = false;
};

}  // namespace platform
