#include "platform/core/json_text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

nlohmann::ordered_json parseJsonLimited(const std::string& text, bool allowComments) {
    using json = nlohmann::ordered_json;
    // The parser itself keeps its own stack; the callback sees the depth of every value as it
    // opens, so an over-deep file stops before any deep value exists.
    json::parser_callback_t limit = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw JsonLimitError("lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    };
    try {
        return json::parse(text, limit, true, allowComments);
    } catch (const json::out_of_range&) {
        // The parser's one other complaint: a number whose value overflows a double.
        throw JsonLimitError("a number is too large to be read");
    }
}

bool jsonToInt32(const nlohmann::ordered_json& j, int& out) {
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool jsonToFloat(const nlohmann::ordered_json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7f) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string jsonPreview(const nlohmann::ordered_json& j, size_t maxChars) {
    std::string s = j.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
    if (s.size() <= maxChars) return s;
    s.resize(maxChars);
    return s + "...";
}

}  // namespace platform
