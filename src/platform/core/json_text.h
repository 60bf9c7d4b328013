// JSON text from outside (scene, prefab, script, preferences and controller files): parsed with a
// nesting limit, and values shown in messages kept short.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Deepest nesting of lists and objects a file may use. Real files stay below ten; the limit keeps
// the recursive code that walks a parsed value (copies, dumps, reference fix-ups) off the end of
// the stack.
constexpr int kMaxJsonDepth = 256;

// Thrown by parseJsonLimited for well-formed text beyond what the reader takes: a value nested
// deeper than kMaxJsonDepth, or a number too large for a double (1e400).
struct JsonLimitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses `text` (comments allowed when `allowComments`). Syntax errors are nlohmann's
// json::parse_error (with the byte where it failed); anything else is JsonLimitError.
nlohmann::ordered_json parseJsonLimited(const std::string& text, bool allowComments);

// A whole number that fits 32 bits (an unsigned 64-bit value is never read as negative), or nothing.
bool jsonToInt32(const nlohmann::ordered_json& j, int& out);
// A number that fits a float (finite, magnitude at most FLT_MAX), or nothing. Values too small for
// a float become 0 or the nearest subnormal, as the conversion gives them.
bool jsonToFloat(const nlohmann::ordered_json& j, float& out);

// `text` with control characters written as escapes ("\n", "\x01"), so that a message quoting
// a file's own strings stays one line.
std::string oneLine(const std::string& text);

// The value as compact JSON on one line, cut to about `maxChars` with "..." when longer.
std::string jsonPreview(const nlohmann::ordered_json& j, size_t maxChars = 40);

}  // namespace platform
