#pragma once

#include <string>

enum class Sign { OnlyNegative, Always };

// `value` in fixed point with `decimals` places, with a decimal point
// whatever the locale; "+" before a positive value when asked.
std::string fixedText(double value, int decimals, Sign sign = Sign::OnlyNegative);
// The same with at most `decimals` places and no trailing zeros: 0.1, 100,
// 1.5e-3 as 0.0015.
std::string trimmedFixedText(double value, int decimals);
