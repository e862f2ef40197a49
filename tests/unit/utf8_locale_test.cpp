#include "app/utf8_locale.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <string>

TEST(UseUtf8CharacterType, SwitchesTheCharacterTypeAloneToUtf8) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const struct {
    const char* characterType;
    const char* expected;
  } cases[] = {
      {"C", "C.UTF-8"},
      {"POSIX", "C.UTF-8"},
      {"C.UTF-8", "C.UTF-8"},
      // scripts/install-deps makes this one; a UTF-8 locale is kept as it is.
      {"de_DE.UTF-8", "de_DE.UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.characterType);
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, c.characterType), nullptr);
    // A decimal comma in the numbers stays: only the character type is the program's to change.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    EXPECT_TRUE(useUtf8CharacterType());
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), c.expected);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C");
  }
  std::setlocale(LC_ALL, saved.c_str());
}
