/*
 * Writes doubles as fixed-point text through std::to_chars, so the decimal point never follows the
 * locale.
 */
#include "measure/number_text.h"

#include <array>
#include <charconv>

std::string fixedText(double value, int decimals, Sign sign) {
  std::array<char, 64> text{};
  char* first = text.data();
  if (sign == Sign::Always && value >= 0.0) *first++ = '+';
  // to_chars ignores the locale, unlike printf and streams.
  const auto [end, error] =
      std::to_chars(first, text.data() + text.size(), value, std::chars_format::fixed, decimals);
  // A value too long for the 64-character buffer, such as 1e100 at two decimals, comes back as
  // "?".
  if (error != std::errc()) return "?";
  return std::string(text.data(), end);
}

std::string trimmedFixedText(double value, int decimals) {
  std::string text = fixedText(value, decimals);
  // Only text with a point is trimmed: "100" keeps its zeros, "2.500000" becomes "2.5", and
  // "3.000" becomes "3".
  if (text.find('.') == std::string::npos) return text;
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}
