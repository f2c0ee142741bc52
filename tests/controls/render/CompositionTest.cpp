// The composition and theme bindings against the libraries a system may have: Wine's own
// dwmapi (composition off), a fake that reports it on, none at all, and an XP system where
// dwmapi is never looked at. Each suite runs in a CTest entry of its own that sets the
// system up (library overrides, the program's Windows version).
#include <gtest/gtest.h>

#include "KsqDWM.h"
#include "KsqXPVS.h"
#include "RenderLibrary.h"

namespace {

constexpr LRESULT kUntouched = 0x5A5A;

struct Started : testing::Test {
  void SetUp() override { StartRenderLibrary(); }
  void TearDown() override {
    StopRenderLibrary();
    EXPECT_FALSE(DwmLibraryLoaded());
  }
};

using CompositionWine = Started;
TEST_F(CompositionWine, WinesLibraryIsFoundAndReportsCompositionOff) {
  EXPECT_TRUE(ThemeApiLoaded());
  BOOL enabled = TRUE;
  EXPECT_EQ(CallDwmIsCompositionEnabled(&enabled), S_OK);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(DwmCompositionActive());
  EXPECT_TRUE(DwmLibraryLoaded());
}

using CompositionFake = Started;
TEST_F(CompositionFake, CallsGoThroughTheEntriesTheLibraryHas) {
  BOOL enabled = FALSE;
  EXPECT_EQ(CallDwmIsCompositionEnabled(&enabled), S_OK);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(DwmCompositionActive());

  const int margins[4] = {1, 2, 3, 4};
  EXPECT_EQ(CallDwmExtendFrameIntoClientArea(nullptr, margins), S_OK);
  HMODULE fake = GetModuleHandleA("dwmapi.dll");
  ASSERT_NE(fake, nullptr);
  auto kept =
      reinterpret_cast<void(WINAPI*)(int*)>(reinterpret_cast<void*>(GetProcAddress(fake, "FakeDwmKeptMargins")));
  ASSERT_NE(kept, nullptr);
  int seen[4] = {};
  kept(seen);
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[3], 4);

  // The library lacks DwmDefWindowProc: false, the result untouched, asked again next time.
  LRESULT result = kUntouched;
  EXPECT_FALSE(CallDwmDefWindowProc(nullptr, WM_NCHITTEST, 0, 0, &result));
  EXPECT_FALSE(CallDwmDefWindowProc(nullptr, WM_NCHITTEST, 0, 0, &result));
  EXPECT_EQ(result, kUntouched);
}

TEST_F(CompositionFake, FreeingTheLibraryForgetsTheEntriesFoundInIt) {
  BOOL enabled = FALSE;
  EXPECT_EQ(CallDwmIsCompositionEnabled(&enabled), S_OK);
  FreeDwmLibrary();
  EXPECT_EQ(GetModuleHandleA("dwmapi.dll"), nullptr);
  enabled = FALSE;
  EXPECT_EQ(CallDwmIsCompositionEnabled(&enabled), S_OK);  // loaded and found anew
  EXPECT_TRUE(enabled);
}

using CompositionMissing = Started;
TEST_F(CompositionMissing, WithoutTheLibrariesEveryCallGivesItsMissingAnswer) {
  EXPECT_FALSE(ThemeApiLoaded());
  EXPECT_EQ(ThemeApiTable(teOpenThemeData), nullptr);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(CallDrawThemeTextEx(nullptr, nullptr, 0, 0, L"x", 1, 0, &r, nullptr), E_NOTIMPL);

  BOOL enabled = 7;
  EXPECT_EQ(CallDwmIsCompositionEnabled(&enabled), E_NOTIMPL);
  EXPECT_EQ(enabled, 7);
  const int margins[4] = {1, 2, 3, 4};
  EXPECT_EQ(CallDwmExtendFrameIntoClientArea(nullptr, margins), E_NOTIMPL);
  LRESULT result = kUntouched;
  EXPECT_FALSE(CallDwmDefWindowProc(nullptr, WM_NCHITTEST, 0, 0, &result));
  EXPECT_EQ(result, kUntouched);
  EXPECT_FALSE(DwmCompositionActive());
  EXPECT_FALSE(DwmLibraryLoaded());
}

using CompositionXP = Started;
TEST_F(CompositionXP, BeforeVersionSixCompositionIsOffWithoutLoadingTheLibrary) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&info);
#pragma GCC diagnostic pop
  ASSERT_EQ(info.dwMajorVersion, 5u);
  EXPECT_FALSE(DwmCompositionActive());
  EXPECT_FALSE(DwmLibraryLoaded());
  EXPECT_EQ(GetModuleHandleA("dwmapi.dll"), nullptr);
}

}  // namespace
