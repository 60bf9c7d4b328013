// The "N0" number format of the display: rounded to a whole number (halves away from zero),
// with the group separator of the user's locale, or "," where the locale has none.
#pragma once

#include <string>

namespace numberformat {

std::string N0(double value);
// Same, with an explicit separator (tests, or a fixed locale).
std::string N0(double value, char separator);

}  // namespace numberformat
