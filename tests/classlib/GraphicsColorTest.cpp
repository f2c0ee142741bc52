/*
 * Checks colour values, their names and the way published properties use them. Constants and plain
 * numbers go to text and back, and the list of names is fed into the lookup, so both must know the
 * same constants. The last tests reach the same names through the type information of TFont and
 * TBrush. StringToColor throws on an unknown name, while the lookups by type information return
 * false.
 */
#include <gtest/gtest.h>

#include "Graphics.h"
#include "TypInfo.h"

namespace {

TEST(Color, SystemColorsResolveToTheirCurrentRgb) {
  // The expected value is asked from Windows at run time, as it depends on the user's colour
  // scheme.
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(clWindowText), static_cast<int32_t>(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  // clNone and clDefault are not system colours: they pass unchanged.
  EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFF);
  EXPECT_EQ(ColorToRGB(clDefault), 0x20000000);
}

TEST(Color, NamesAndNumbersConvertBothWays) {
  const struct {
    TColor color;
    const char* text;
  } cases[] = {
      {clRed, "clRed"},
      {clBtnFace, "clBtnFace"},
      {clNone, "clNone"},
      {clDefault, "clDefault"},
      {clSilver, "clSilver"},
      {clInfoBk, "clInfoBk"},
      {TColor(0x123456), "$00123456"},
      {TColor(0x0A0B0C0D), "$0A0B0C0D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToString(c.color), c.text);
    EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
  }
  // Two constants share a value: the first in the table names it.
  EXPECT_EQ(ColorToString(clLtGray), "clSilver");
  EXPECT_EQ(StringToColor("CLBTNFACE"), clBtnFace);
  // As 32 unsigned bits this is 0xFF00000F, the system colour with index 15, which is
  // COLOR_BTNFACE.
  EXPECT_EQ(StringToColor("-16777201"), clBtnFace);
  EXPECT_EQ(StringToColor("65280"), clLime);
  EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
}

TEST(Color, ValuesListEveryConstantOnce) {
  std::vector<std::string> names;
  GetColorValues([&](const std::string& n) { names.push_back(n); });
  // The count is fixed, so adding or removing a colour constant means changing it here.
  ASSERT_EQ(names.size(), 52u);
  EXPECT_EQ(names.front(), "clBlack");
  EXPECT_EQ(names.back(), "clWindowText");
  for (const std::string& n : names) {
    int32_t value;
    ASSERT_TRUE(IdentToColor(n, value)) << n;
  }
}

TEST(Color, PublishedColourPropertiesNameTheirConstants) {
  TFont font;
  PPropInfo prop = GetPropInfo(&font, "Color");
  ASSERT_NE(prop, nullptr);
  const TTypeInfo* type = prop->PropType;
  int64_t value = 0;
  ASSERT_TRUE(type->IdentToInt("clHighlight", value));
  EXPECT_EQ(value, clHighlight);
  EXPECT_FALSE(type->IdentToInt("clNoSuchColour", value));
  std::string ident;
  ASSERT_TRUE(type->IntToIdent(clBtnFace, ident));
  EXPECT_EQ(ident, "clBtnFace");
  EXPECT_FALSE(type->IntToIdent(0x123456, ident));
}

TEST(Color, FontCharsetsHaveTheirNamesToo) {
  TFont font;
  const TTypeInfo* type = GetPropInfo(&font, "Charset")->PropType;
  std::string ident;
  ASSERT_TRUE(type->IntToIdent(DEFAULT_CHARSET, ident));
  EXPECT_EQ(ident, "DEFAULT_CHARSET");
  int64_t value = 0;
  // Lower case is deliberate: the lookup ignores case.
  ASSERT_TRUE(type->IdentToInt("symbol_charset", value));
  EXPECT_EQ(value, SYMBOL_CHARSET);
  EXPECT_FALSE(type->IdentToInt("NO_CHARSET", value));
}

TEST(Color, PublishedStylesReadAndWriteByName) {
  TFont font;
  // A set is written as its element names in brackets, while a plain enumeration, as for the brush
  // below, is a bare name.
  SetPropValue(&font, "Style", "[fsBold,fsUnderline]");
  EXPECT_TRUE(font.Style().Contains(fsBold));
  EXPECT_TRUE(font.Style().Contains(fsUnderline));
  EXPECT_FALSE(font.Style().Contains(fsItalic));
  TBrush brush;
  SetPropValue(&brush, "Style", "bsClear");
  EXPECT_EQ(brush.Style(), bsClear);
}

}  // namespace
