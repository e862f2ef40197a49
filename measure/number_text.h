#pragma once

#include <string>

enum class Sign { OnlyNegative, Always };

// `value` in fixed point with `decimals` places, with a decimal point
// whatever the locale; "+" before a positive value when asked.
std::string fixedText(double value, int decimals, Sign sign = Sign::OnlyNegative);
