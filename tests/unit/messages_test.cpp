/*
 * Checks the message table: the Chinese wording of one message, and that each key has a text in
 * every language and, where it appears as a box, a caption.
 */
#include "app/messages.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string_view>

#include "tests/unit/text_columns.h"

TEST(LookupMessage, ChineseNoHardwareTextsUseTheFullWidthComma) {
  // Languages 0 and 1 are the two Chinese columns, and each must use the full-width comma and no
  // ASCII comma.
  for (int language : {0, 1}) {
    const std::string_view text = lookupMessage(MessageKey::NoHardware, language).text;
    EXPECT_NE(text.find("\xEF\xBC\x8C"), std::string_view::npos) << language;  // U+FF0C
    EXPECT_EQ(text.find(','), std::string_view::npos) << language;
  }
}

TEST(LookupMessage, EveryKeyHasItsTextInEveryLanguageAndEveryBoxACaption) {
  // Told over the picture or in a window: no caption in any language.
  const std::set<MessageKey> withoutCaption = {MessageKey::CameraSilent, MessageKey::CameraDisconnected,
                                               MessageKey::NoCameraSettings};
  // Runs over every key below the Count sentinel.
  for (int k = 0; k < static_cast<int>(MessageKey::Count); ++k) {
    const auto key = static_cast<MessageKey>(k);
    SCOPED_TRACE(k);
    std::array<std::string_view, languageCount> texts;
    std::array<std::string_view, languageCount> captions;
    for (int language = 0; language < languageCount; ++language) {
      texts[language] = lookupMessage(key, language).text;
      captions[language] = lookupMessage(key, language).caption;
    }
    // The one text that was never translated stays Chinese everywhere.
    if (key == MessageKey::OpenFailed) {
      for (const std::string_view text : texts) EXPECT_EQ(text, "打开摄像头失败");
      continue;
    }
    // Every other key passes its texts to expectTranslatedRow, and its captions too unless the key
    // is listed above.
    expectTranslatedRow(texts);
    if (withoutCaption.contains(key))
      for (const std::string_view caption : captions) EXPECT_TRUE(caption.empty());
    else
      expectTranslatedRow(captions);
  }
}
