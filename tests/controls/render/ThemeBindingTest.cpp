// The run-time binding of the theme library (Wine has one).
#include <gtest/gtest.h>

#include "KsqXPVS.h"

namespace {

TEST(ThemeBinding, BindsEveryEntryByNameAndUnbindsToZero) {
  ASSERT_FALSE(ThemeApiLoaded());
  EXPECT_EQ(ThemeApiTable(teIsThemeActive), nullptr);
  EXPECT_EQ(CallDrawThemeTextEx(nullptr, nullptr, 0, 0, L"", 0, 0, nullptr, nullptr), E_NOTIMPL);

  BindThemeApi();
  BindThemeApi();  // bound already: nothing more
  ASSERT_TRUE(ThemeApiLoaded());
  EXPECT_EQ(ThemeApiLoadCount(), 1);
  HMODULE uxtheme = GetModuleHandleA("uxtheme.dll");
  ASSERT_NE(uxtheme, nullptr);
  for (int i = 0; i < kThemeApiEntryCount; ++i) {
    auto entry = static_cast<TThemeApiEntry>(i);
    EXPECT_EQ(ThemeApiTable(entry), GetProcAddress(uxtheme, ThemeApiEntryName(entry))) << ThemeApiEntryName(entry);
  }
  EXPECT_STREQ(ThemeApiEntryName(teOpenThemeData), "OpenThemeData");
  EXPECT_STREQ(ThemeApiEntryName(teEnableTheming), "EnableTheming");
  EXPECT_NE(ThemeApiTable(teDrawThemeParentBackground), nullptr);
  using IsThemeActiveFn = BOOL(WINAPI*)();
  auto isThemeActive = ThemeApi<IsThemeActiveFn>(teIsThemeActive);
  ASSERT_NE(isThemeActive, nullptr);
  isThemeActive();  // callable through the table

  // Without a theme handle the call fails, but it is made (not E_NOTIMPL) where it exists.
  if (GetProcAddress(uxtheme, "DrawThemeTextEx")) {
    RECT r{0, 0, 10, 10};
    EXPECT_NE(CallDrawThemeTextEx(nullptr, nullptr, 0, 0, L"x", 1, 0, &r, nullptr), E_NOTIMPL);
  }

  UnbindThemeApi();
  EXPECT_FALSE(ThemeApiLoaded());
  EXPECT_EQ(ThemeApiLoadCount(), 0);
  EXPECT_EQ(ThemeApiTable(teIsThemeActive), nullptr);
  UnbindThemeApi();  // more often than bound
  EXPECT_EQ(ThemeApiLoadCount(), 0);
  EXPECT_EQ(CallDrawThemeTextEx(nullptr, nullptr, 0, 0, L"", 0, 0, nullptr, nullptr), E_NOTIMPL);
}

}  // namespace
