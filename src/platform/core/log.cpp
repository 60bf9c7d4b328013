/*
 * Keeps lines in the order they arrive. The prefix is put on before a line is stored and echoed,
 * so contains and count match whole stored lines, as in "Warning: low memory", not "low memory".
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void Log::add(std::string line) {
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(std::move(line));
}

void Log::info(const std::string& line) { add(line); }
void Log::warning(const std::string& line) { add("Warning: " + line); }
void Log::error(const std::string& line) { add("Error: " + line); }

bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int Log::count(const std::string& line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace platform
