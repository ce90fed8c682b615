#pragma once
#include <string>

// Numbers that instruments print (thermometer label, pulley force, ...):
// three significant digits, general notation ("0.49", "20.1", "3.06e+03").
std::string format_3g(double value);
