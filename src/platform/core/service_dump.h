// The state dump a service adds its records to (Service::dump): its JSON root. Kept apart from
// engine.h so that headers which only name services do not see the JSON library.
#pragma once

#include <nlohmann/json.hpp>

namespace platform {

struct ServiceDump {
    nlohmann::ordered_json& root;
};

}  // namespace platform
