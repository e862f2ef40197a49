/*
 * Chooses a text's language column and fills a text's "{}" marks with values in order.
 */
#include "measure/text_columns.h"

std::string_view TextColumns::in(int language) const {
  switch (language) {
    case 1: return traditional;
    case 2: return english;
    default: return simplified;
  }
}

std::string filledIn(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string result;
  auto value = values.begin();
  while (!text.empty()) {
    const std::size_t mark = text.find("{}");
    // Once the values run out, the remaining marks are appended unchanged: "a{}b{}" with "x" gives
    // "axb{}".
    if (mark == std::string_view::npos || value == values.end()) break;
    result.append(text.substr(0, mark));
    result.append(*value++);
    text.remove_prefix(mark + 2);
  }
  result.append(text);
  return result;
}
