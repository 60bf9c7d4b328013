// Log: the application log. Every line is kept (tests and state dumps read them) and can be echoed.
#pragma once

#include <string>
#include <vector>

namespace platform {

class Log {
public:
    void info(const std::string& line);
    void warning(const std::string& line);  // kept as "Warning: " + line
    void error(const std::string& line);    // kept as "Error: " + line
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& line) const;
    int count(const std::string& line) const;
    void clear() { lines_.clear(); }
    bool echo = false;  // also print each line to stderr

private:
    void add(std::string line);
    std::vector<std::string> lines_;
};

}  // namespace platform
