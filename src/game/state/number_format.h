// The "N0" number format of the display: rounded to a whole number (halves away from zero),
// with the group separator of the user's locale, or "," where the locale has none. Every finite
// value is written in full (1e20 gives "100,000,000,000,000,000,000"); infinities read "∞" and
// "-∞", and a value that is not a number reads "NaN".
#pragma once

#include <string>

namespace numberformat {

std::string N0(double value);
// Same, with an explicit separator (tests, or a fixed locale).
std::string N0(double value, char separator);

}  // namespace numberformat
