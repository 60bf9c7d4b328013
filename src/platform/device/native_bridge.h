// Native bridge: stands in for the phone's bridge to device code. Device plugin classes are listed
// under their fully qualified class name; callers find a class by name, call its class-wide
// methods, and call methods on the objects those return. Handles are shared and live for the run.
//
//   auto cls = platform::device::findClass("com.isleconquest.vibration.VibrationPlugin");
//   auto plugin = cls->callStatic("getInstance", {});
//   plugin->call("Vibrate", {50, 255});
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::device {

class NativeObject;
using NativeRef = std::shared_ptr<NativeObject>;
// An argument of a native call: a 32-bit integer or an object handle.
using NativeArg = std::variant<int32_t, NativeRef>;

class NativeObject {
public:
    virtual ~NativeObject() = default;
    // Calls an instance method; returns its object result, or null when it returns none. A method
    // the object does not have, or arguments that do not fit it, are logged and return null, as a
    // device exception caught by the bridge would be.
    virtual NativeRef call(const std::string& method, const std::vector<NativeArg>& args) = 0;
};

class NativeClass {
public:
    virtual ~NativeClass() = default;
    // Calls a class-wide method, as NativeObject::call.
    virtual NativeRef callStatic(const std::string& method, const std::vector<NativeArg>& args) = 0;
};
using NativeClassRef = std::shared_ptr<NativeClass>;

// The device class of that name, made on first use and then shared; null when there is none. The
// classes are listed in native_bridge.cpp.
NativeClassRef findClass(const std::string& name);

// The device classes (each in its own .cpp).
NativeClassRef makeVibrationPluginClass();  // kVibrationPluginClass (platform/device/vibration.h)

// The application's current activity: the handle device plugins take as their context.
NativeRef currentActivity();

// Logs a refused call (in the current engine's log, if any).
void reportRefusedCall(const std::string& target, const std::string& method);

}  // namespace platform::device
