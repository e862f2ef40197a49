#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// A text of the program in its three languages side by side, so a missing
// translation shows in review: simplified Chinese (language 0, the
// default), traditional Chinese (1) and English (2).
struct TextColumns {
  std::string_view simplified;
  std::string_view traditional;
  std::string_view english;

  // The column of `language`; one outside the table reads the first column.
  std::string_view in(int language) const;
  bool complete() const { return !simplified.empty() && !traditional.empty() && !english.empty(); }
};

// `text` with each "{}" replaced by the next of `values`, in order; marks
// beyond the values stay as they are.
std::string filledIn(std::string_view text, std::initializer_list<std::string_view> values);
