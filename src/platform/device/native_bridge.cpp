#include "platform/device/native_bridge.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/device/vibration.h"

namespace platform::device {

namespace {
struct Entry {
    NativeClassRef (*make)() = nullptr;
    NativeClassRef made;
};

// Every device class of the build, by its fully qualified name.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> r{{kVibrationPluginClass, Entry{&makeVibrationPluginClass, nullptr}}};
    return r;
}

// The activity has no methods of its own here; plugins only keep it as their context.
class Activity : public NativeObject {
public:
    NativeRef call(const std::string& method, const std::vector<NativeArg>&) override {
        reportRefusedCall("the activity", method);
        return nullptr;
    }
};
}  // namespace

NativeClassRef findClass(const std::string& name) {
    auto it = registry().find(name);
    if (it == registry().end()) return nullptr;
    if (!it->second.made) it->second.made = it->second.make();
    return it->second.made;
}

NativeRef currentActivity() {
    static const NativeRef activity = std::make_shared<Activity>();
    return activity;
}

void reportRefusedCall(const std::string& target, const std::string& method) {
    if (Engine::hasCurrent()) Engine::current().log().warning("device call refused: " + target + " has no method '" + method + "' for these arguments");
}

}  // namespace platform::device
