// AndroidVibrationPlugin: the bridge from the game to the device's vibration plugin, reached
// through the native bridge (platform/device). The handles are made on first use and kept for the
// whole run, across engines and scene loads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device/native_bridge.h"

class AndroidVibrationPlugin {
public:
    // Fully qualified class name of the device plugin.
    static const std::string pluginName;

    // One call of the plugin's "Vibrate": `time` in milliseconds, `amplitude` up to 255.
    // A missing plugin or a refused call is dropped; the caller never learns of it.
    static void Vibrate(int32_t time, int32_t amplitude);

    // The handles, each made on first use (null while the device cannot give it).
    // PluginClass logs "Plugin class created" when it makes its handle.
    static platform::device::NativeClassRef PluginClass();
    static platform::device::NativeRef ActivityContext();
    // The plugin instance: on first use "getInstance" on the class, then "SetContext" with the activity.
    static platform::device::NativeRef PluginObject();

    // Tests only: forget the handles, as at application start.
    static void resetForTesting();

private:
    static platform::device::NativeClassRef _pluginClass;
    static platform::device::NativeRef _activityContext;
    static platform::device::NativeRef _pluginObject;
};
