// An engine header that needs the JSON library: fine for the engine, not for a game header.
#pragma once
#include <nlohmann/json.hpp>
