/*
 * Prints a value with snprintf; NaN and the infinities become "0".
 */
#include "document/number_format.h"

#include <cmath>
#include <cstdio>

std::string format_3g(double value) {
    if (!std::isfinite(value)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", value);
    return buf;
}
