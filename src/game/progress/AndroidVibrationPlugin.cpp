/*
 * Passes vibration requests to the device plugin through three handles created on demand. Vibrate
 * asks PluginObject, which needs PluginClass first and then hands the new instance the activity.
 * Static fields keep the handles, but a failed lookup leaves its field empty, so the next call
 * tries again.
 */
#include "game/progress/AndroidVibrationPlugin.h"

#include "platform/core/engine.h"
#include "platform/device/vibration.h"

using platform::device::NativeClassRef;
using platform::device::NativeRef;

const std::string AndroidVibrationPlugin::pluginName = platform::kVibrationPluginClass;
NativeClassRef AndroidVibrationPlugin::_pluginClass;
NativeRef AndroidVibrationPlugin::_activityContext;
NativeRef AndroidVibrationPlugin::_pluginObject;

NativeClassRef AndroidVibrationPlugin::PluginClass() {
    if (_pluginClass) return _pluginClass;
    _pluginClass = platform::device::findClass(pluginName);
    // The handle can be made while no engine is current; the log line is then left out.
    if (_pluginClass && platform::Engine::hasCurrent()) platform::log().info("Plugin class created");
    return _pluginClass;
}

NativeRef AndroidVibrationPlugin::ActivityContext() {
    if (!_activityContext) _activityContext = platform::device::currentActivity();
    return _activityContext;
}

NativeRef AndroidVibrationPlugin::PluginObject() {
    if (_pluginObject) return _pluginObject;
    NativeClassRef cls = PluginClass();
    if (!cls) return nullptr;
    _pluginObject = cls->callStatic("getInstance", {});
    // Runs only when the instance is newly made, so SetContext precedes the first Vibrate on it.
    if (_pluginObject) _pluginObject->call("SetContext", {ActivityContext()});
    return _pluginObject;
}

void AndroidVibrationPlugin::Vibrate(int32_t time, int32_t amplitude) {
    NativeRef plugin = PluginObject();
    if (!plugin) return;
    plugin->call("Vibrate", {time, amplitude});
}

void AndroidVibrationPlugin::resetForTesting() {
    _pluginClass.reset();
    _activityContext.reset();
    _pluginObject.reset();
}
