// State dump: every object of the engine, its reflected fields, the log and what the services
// recorded, as JSON. Deterministic: the same run gives the same bytes.
#pragma once

#include <string>

#include "platform/core/status.h"
#include "platform/core/type_builder.h"

namespace platform {

class Engine;

// The dump as JSON: frame, time, scene (build index), objects, log, sounds, vibrations, and
// whatever the services add. Objects come persistent ones first (those kept across loads),
// then the scene's, each in scene order; position and euler are world space. Floats are rounded
// to 6 decimals (no -0); euler angles lie in [0, 360).
json stateDump(Engine& engine);
// The dump pretty-printed: 2-space indent, a list of numbers on one line, a final newline.
std::string stateDumpText(Engine& engine);
// Writes the dump to `path`, replacing it whole (through a fresh temporary file, never a planted
// link). A failure's message is "<path>: cannot write: <reason>".
Status writeStateDump(Engine& engine, const std::string& path);

// Rounds every float in `j` to 6 decimals, turning -0 into 0.
void roundFloats(json& j);

}  // namespace platform
