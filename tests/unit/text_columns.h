#pragma once

// Checks for the program's text tables, whose columns are its languages:
// simplified Chinese, traditional Chinese, English.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

// Simplified forms that are never traditional ones (the program's Chinese
// texts use most of them): a traditional cell holding one was copied, not
// translated.
inline constexpr std::string_view simplifiedForms[] = {
    "关", "参", "启", "圆", "头", "将", "应", "开", "当", "录", "径", "态", "户", "摄",
    "数", "断", "权", "来", "检", "没", "测", "状", "画", "组", "细", "节", "设", "该",
    "请", "调", "败", "连", "销", "长", "闭", "颜", "这", "时", "无", "与", "为", "线"};

// Every cell filled; the English one in plain ASCII, as an untranslated copy
// would not be; the traditional one without simplified forms.
inline void expectTranslatedRow(const std::array<std::string_view, 3>& row) {
  for (const std::string_view cell : row) EXPECT_FALSE(cell.empty()) << row[0];
  EXPECT_TRUE(std::all_of(row[2].begin(), row[2].end(), [](char c) { return (c & 0x80) == 0; }))
      << row[0] << " -> " << row[2];
  for (const std::string_view form : simplifiedForms)
    EXPECT_EQ(row[1].find(form), std::string_view::npos) << row[1] << " holds the simplified " << form;
}
