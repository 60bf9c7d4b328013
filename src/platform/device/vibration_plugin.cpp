// The device vibration plugin as the native bridge offers it: a class with "getInstance", an
// instance with "SetContext" and "Vibrate". Pulses go to the current engine's vibration service.
#include <memory>

#include "platform/device/native_bridge.h"
#include "platform/device/vibration.h"

namespace platform::device {

namespace {
class VibrationPlugin : public NativeObject {
public:
    NativeRef call(const std::string& method, const std::vector<NativeArg>& args) override {
        // The size test must come before args[0] is read, and the type test before std::get, which
        // throws when the variant holds the other alternative.
        if (method == "SetContext" && args.size() == 1 && std::holds_alternative<NativeRef>(args[0])) {
            context_ = std::get<NativeRef>(args[0]);
            return nullptr;
        }
        if (method == "Vibrate" && args.size() == 2 && std::holds_alternative<int32_t>(args[0]) &&
            std::holds_alternative<int32_t>(args[1])) {
            vibrate(std::get<int32_t>(args[0]), std::get<int32_t>(args[1]));
            return nullptr;
        }
        // Reached for an unknown name, and also for a known one with the wrong count or types:
        // Vibrate with one integer ends here.
        reportRefusedCall(kVibrationPluginClass, method);
        return nullptr;
    }

private:
    static void vibrate(int32_t ms, int32_t amplitude) {
        // The engine is looked up at each pulse, so a plugin kept by its caller follows whichever
        // is current; with none, the pulse is dropped unrecorded.
        if (!Engine::hasCurrent()) return;
        if (VibrationRecorder* out = vibrationService(Engine::current())) out->vibrate(ms, amplitude);
    }

    NativeRef context_;
};

class VibrationPluginClass : public NativeClass {
public:
    NativeRef callStatic(const std::string& method, const std::vector<NativeArg>& args) override {
        if (method == "getInstance" && args.empty()) {
            // Later calls return this same object, so a context set through one handle replaces
            // the one set before.
            if (!instance_) instance_ = std::make_shared<VibrationPlugin>();
            return instance_;
        }
        reportRefusedCall(kVibrationPluginClass, method);
        return nullptr;
    }

private:
    NativeRef instance_;
};

}  // namespace

NativeClassRef makeVibrationPluginClass() { return std::make_shared<VibrationPluginClass>(); }

}  // namespace platform::device
