#include "game/state/number_format.h"

#include <cmath>
#include <cstdio>
#include <locale>

namespace numberformat {

namespace {
char localeSeparator() {
    static const char sep = [] {
        try {
            std::locale user("");
            auto& punct = std::use_facet<std::numpunct<char>>(user);
            if (!punct.grouping().empty() && punct.thousands_sep() != '\0') return punct.thousands_sep();
        } catch (const std::exception&) {
            // an unknown locale name in the environment: fall back below
        }
        return ',';
    }();
    return sep;
}
}  // namespace

std::string N0(double value, char separator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "\u221e" : "-\u221e";
    double r = std::round(value);  // halves away from zero
    if (r == 0) return "0";        // no "-0"
    bool negative = r < 0;
    // "%.0f" writes a whole double exactly, however large; a cast to an integer would overflow.
    char buffer[320];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(r));
    std::string digits = buffer;
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[static_cast<size_t>(i)];
    }
    return negative ? "-" + out : out;
}

std::string N0(double value) { return N0(value, localeSeparator()); }

}  // namespace numberformat
