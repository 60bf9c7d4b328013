#include "platform/core/json_text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

// The byte at which `text` first opens a list or object nested deeper than kMaxJsonDepth, or npos.
// Strings and comments are skipped as the parser reads them, so up to the parser's first error it
// sees the same nesting.
size_t firstTooDeep(const std::string& text, bool allowComments) {
    int open = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && allowComments && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && allowComments && i + 1 < n && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 1;
        } else if (c == '[' || c == '{') {
            if (open >= kMaxJsonDepth) return i;
            ++open;
        } else if ((c == ']' || c == '}') && open > 0) {
            --open;
        }
    }
    return std::string::npos;
}

}  // namespace

nlohmann::ordered_json parseJsonLimited(const std::string& text, bool allowComments) {
    using json = nlohmann::ordered_json;
    // The depth is checked on the text before parsing, so an over-deep file stops before any deep
    // value exists. (The parser's callback could check it too, but a parse with a callback costs
    // time in the square of a list's length.)
    const size_t deep = firstTooDeep(text, allowComments);
    try {
        if (deep != std::string::npos) {
            // A syntax error before that point is still the one reported: the text up to it fails
            // before its end only if it holds one.
            try {
                (void)json::parse(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(deep), nullptr, true, allowComments);
            } catch (const json::parse_error& e) {
                if (e.byte <= deep) throw;
            }
            throw JsonLimitError("lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
        return json::parse(text, nullptr, true, allowComments);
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
