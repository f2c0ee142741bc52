// The library's start-up and shutdown, and the reading of the system's version through the
// system seam for each family the library tells apart.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"
#include "VmrClass.h"
#include "VmrCont.h"
#include "VmrCtlStates.h"
#include "VmrSysIn.h"
#include "VmrUnits.h"
#include "VmrXPThemeManager.h"
#include "child_process.h"

namespace {
// Counts the top-level windows that belong to the calling thread. The address of the counter
// travels through the LPARAM, which is sound because the enumeration ends before the function
// returns.
int ThreadWindows() {
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND, LPARAM counter) {
        ++*reinterpret_cast<int*>(counter);
        // Returning TRUE keeps the enumeration going; FALSE would end it at the first window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST(Startup, MakesTheGlobalsAndEndsThemInReverse) {
  // Taken before the start, since the test framework or earlier tests may already have windows on
  // this thread; only the difference matters.
  const int windows = ThreadWindows();
  StartAuxiliaryUnits();
  EXPECT_NE(GlobalThemeManager, nullptr);
  EXPECT_EQ(GlobalThemeManager->Owner(), nullptr);
  EXPECT_FALSE(GlobalThemeManager->IsHooked());
  // The pointers that are followed later are checked with ASSERT, so a failed start ends the test
  // instead of crashing it.
  ASSERT_NE(GlobalApplication, nullptr);
  EXPECT_NE(GlobalApplication->Mutex(), nullptr);
  ASSERT_NE(GlobalContainer, nullptr);
  EXPECT_EQ(GlobalContainer->Owner(), nullptr);
  EXPECT_TRUE(GlobalContainer->BitmapList()->IsEmptyList());
  EXPECT_TRUE(GlobalContainer->WaveList()->IsEmptyList());
  // Looking the list up by its global name must lead to the very object the container owns.
  EXPECT_EQ(GlobalImageListNamed("VmrIML30"), GlobalContainer->ImageList());
  // The eight settings classes can be found by name.
  for (const char* name : {"TVmrBevel", "TVmr3DCaption", "TVmrFxCaption", "TVmrFillObject", "TFont",
                           "TVmrBitmapEffectObject", "TVmrColorObject", "TVmrCtlSettings"})
    EXPECT_NE(GetClass(name), nullptr) << name;
  ASSERT_NE(StateNameList, nullptr);
  std::vector<std::string> names;
  for (const TVmrStateEntry& state : *StateNameList) names.push_back(state.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Disabled", "Error", "Focused", "ReadOnly", "Hot", "Pressed", "Modified",
                                             "Normal"}));
  // Each state holds its own condition, allows those before and excludes those after.
  const std::array<uint8_t, kVmrConditionCount> hot{2, 1, 0, 0, 2, 2, 2};
  // Index 4 is Hot in the name order checked above.
  EXPECT_EQ((*StateNameList)[4].Conditions, hot);
  EXPECT_STREQ(ConditionName(scWrongData), "WrongData");
  // Nothing to see: no window, no timer, no file.
  EXPECT_EQ(ThreadWindows(), windows);
  // The timer pool exists at once, but it must not have made its window yet.
  EXPECT_EQ(GlobalApplication->TimerPool()->Window(), nullptr);
  EXPECT_FALSE(FileExists(GlobalApplication->LogFileName()));
  EXPECT_EQ(AuxiliaryUnits().size(), 6u);
  EXPECT_STREQ(AuxiliaryUnits().front().Name, "VmrSysIn");

  // Ending the units must clear each global as well as free it, because the pointers are compared
  // with null below and would otherwise dangle.
  EndAuxiliaryUnits();
  EXPECT_EQ(GlobalThemeManager, nullptr);
  EXPECT_EQ(GlobalApplication, nullptr);
  EXPECT_EQ(GlobalContainer, nullptr);
  EXPECT_EQ(StateNameList, nullptr);
  // The count must be callable after the list itself is gone and then gives 0.
  EXPECT_EQ(StateCount(), 0);
  EXPECT_EQ(SystemInfo.CompositionLibrary, nullptr);
  EXPECT_EQ(SystemInfo.DwmIsCompositionEnabled, nullptr);
}

// A second process of a program sees the first one's mutex: here the probe, whose mutex
// this test holds.
TEST(Startup, ASecondProcessSeesThePreviousInstance) {
  // The first run has no mutex to find and shows that the probe does not simply report 1 each
  // time.
  const std::string alone = test_support::RunForOutput("aux_probe.exe");
  EXPECT_NE(alone.find("previous instance: 0"), std::string::npos) << alone;
  // Names of kernel objects are case-sensitive, so this must match the probe's own upper-case name
  // exactly. The mutex is not taken, as its mere existence is the signal.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "AUX_PROBE.EXE");
  const std::string second = test_support::RunForOutput("aux_probe.exe");
  // The handle has to stay open until the probe has finished; the system removes the mutex with
  // its last handle.
  CloseHandle(mutex);
  EXPECT_NE(second.find("previous instance: 1"), std::string::npos) << second;
  EXPECT_NE(second.find("state 7 Normal 2222222"), std::string::npos) << second;
}

// ---- The system seam ----------------------------------------------------------------------
HRESULT WINAPI CompositionOn(BOOL* enabled) {
  *enabled = TRUE;
  return S_OK;
}

// Answers the questions of version detection from plain fields, so a test can pose as any system.
// The defaults are those of a plain XP workstation, 5.1 with product type 1. The two counters
// record how often the composition library is loaded and freed.
class TFakeSystem : public TVmrSystemPort {
 public:
  DWORD platform = VER_PLATFORM_WIN32_NT, major = 5, minor = 1, productType = 1, suite = 0;
  bool extensions = false, mediaCenter = false, tablet = false, dwmapi = false, versionFails = false;
  int loads = 0, frees = 0;

  // Packs the numbers as GetVersion does, major in the low byte and minor in the next. The shift
  // binds tighter than the or, so 5.1 becomes 5 + 256 = 261.
  DWORD Version() override { return major | minor << 8; }
  bool VersionInfo(OSVERSIONINFOEXA& info) override {
    info = OSVERSIONINFOEXA{};
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.dwPlatformId = platform;
    info.wSuiteMask = static_cast<WORD>(suite);
    info.wProductType = static_cast<BYTE>(productType);
    // The fields are filled in even when the call is set to fail, so a caller that ignores the
    // result would be caught using them.
    return !versionFails;
  }
  int SystemMetric(int index) override {
    return (index == SM_MEDIACENTER && mediaCenter) || (index == SM_TABLETPC && tablet);
  }
  bool WindowsExtensionsInstalled() override { return extensions; }
  HMODULE LoadCompositionLibrary() override {
    ++loads;
    // The address of the fake serves as a handle that is merely not null. It is no real module, so
    // it may only go back to this object.
    return dwmapi ? reinterpret_cast<HMODULE>(this) : nullptr;
  }
  // Only one entry point resolves. The others come back as null, which is why
  // DwmSetWindowAttribute is expected to be null even where the library loads.
  FARPROC CompositionEntry(HMODULE, const char* name) override {
    return std::string(name) == "DwmIsCompositionEnabled"
               ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CompositionOn))
               : nullptr;
  }
  void FreeCompositionLibrary(HMODULE) override { ++frees; }
};

// The flags DetectWindowsVersion set, by their names.
std::vector<std::string> SetFlags() {
  const TVmrSystemInfo& s = SystemInfo;
  // The order here is the order of the names in the result. The expected lists below are compared
  // as vectors, so they must keep to it, with "Plus" before "NT" for example.
  const std::pair<bool, const char*> flags[] = {{s.Is9x, "9x"},
                                                {s.Is98OrLater, "98"},
                                                {s.IsME, "ME"},
                                                {s.PlusInstalled, "Plus"},
                                                {s.IsNT, "NT"},
                                                {s.Is2000, "2000"},
                                                {s.Is2000Suite2, "2000/2"},
                                                {s.IsXPFamily, "XP"},
                                                {s.Server, "server"},
                                                {s.ServerSuite2, "server/2"},
                                                {s.WorkstationSuite3, "suite3"},
                                                {s.MediaCenter, "media"},
                                                {s.Tablet, "tablet"},
                                                {s.PlainWorkstation, "plain"},
                                                {s.VistaOrLater, "Vista"}};
  std::vector<std::string> set;
  for (auto [on, name] : flags)
    if (on) set.push_back(name);
  return set;
}

TEST(SystemInfo, TellsTheFamiliesApart) {
  struct Case {
    const char* Name;
    DWORD Platform, Major, Minor, ProductType, Suite;
    bool Extensions, MediaCenter, Tablet, Dwmapi;
    std::vector<std::string> Flags;
  };
  constexpr DWORD nt = VER_PLATFORM_WIN32_NT, w9x = VER_PLATFORM_WIN32_WINDOWS;
  // Some rows pin which flag wins when several could apply: suite 3 hides media center and tablet,
  // and media center hides tablet. Product types 2 and 3 both count as a server, and from version
  // 6 on neither "XP" nor "plain" is set.
  const Case cases[] = {
      {"NT 4.0", nt, 4, 0, 1, 0, false, false, false, false, {"Plus", "NT"}},
      {"2000", nt, 5, 0, 1, 0, false, false, false, false, {"Plus", "NT", "2000"}},
      {"2000 with suite 2", nt, 5, 0, 1, 2, false, false, false, false, {"Plus", "NT", "2000", "2000/2"}},
      {"XP server", nt, 5, 2, 3, 0, false, false, false, false, {"Plus", "NT", "XP", "server"}},
      {"XP server with suite 2",
       nt,
       5,
       2,
       2,
       2,
       false,
       false,
       false,
       false,
       {"Plus", "NT", "XP", "server", "server/2"}},
      {"XP with suite 3", nt, 5, 1, 1, 3, false, true, true, false, {"Plus", "NT", "XP", "suite3"}},
      {"media center", nt, 5, 1, 1, 0, false, true, true, false, {"Plus", "NT", "XP", "media"}},
      {"tablet", nt, 5, 1, 1, 0, false, false, true, false, {"Plus", "NT", "XP", "tablet"}},
      {"plain XP", nt, 5, 1, 1, 0, false, false, false, false, {"Plus", "NT", "XP", "plain"}},
      {"Vista without dwmapi", nt, 6, 0, 1, 0, false, false, false, false, {"Plus", "NT", "Vista"}},
      {"Windows 7 with dwmapi", nt, 6, 1, 1, 0, false, false, false, true, {"Plus", "NT", "Vista"}},
      {"95", w9x, 4, 0, 0, 0, false, false, false, false, {"9x"}},
      {"98 with Plus!", w9x, 4, 10, 0, 0, true, false, false, false, {"9x", "98", "Plus"}},
      {"ME", w9x, 4, 90, 0, 0, false, false, false, false, {"9x", "98", "ME"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeSystem fake;
    fake.platform = c.Platform;
    fake.major = c.Major;
    fake.minor = c.Minor;
    fake.productType = c.ProductType;
    fake.suite = c.Suite;
    fake.extensions = c.Extensions;
    fake.mediaCenter = c.MediaCenter;
    fake.tablet = c.Tablet;
    fake.dwmapi = c.Dwmapi;
    SetSystemPort(&fake);
    DetectWindowsVersion();
    EXPECT_EQ(SetFlags(), c.Flags);
    // Loading is tried once on NT from version 6 on, also when the library turns out to be absent,
    // and not at all on older systems.
    EXPECT_EQ(fake.loads, c.Major >= 6 && c.Platform == nt ? 1 : 0);
    EXPECT_EQ(SystemInfo.CompositionLibrary != nullptr, c.Dwmapi);
    EXPECT_EQ(SystemInfo.CompositionEnabled, c.Dwmapi ? TRUE : FALSE);
    EXPECT_EQ(SystemInfo.DwmSetWindowAttribute, nullptr);
    // Must run while the fake is still installed, because the handle came from it and its counter
    // has to see the release.
    ReleaseCompositionLibrary();
    // A load that returned null leaves nothing to free.
    EXPECT_EQ(fake.frees, c.Dwmapi ? 1 : 0);
    // The fake dies at the end of each pass, so the seam must be taken off it first.
    SetSystemPort(nullptr);
  }
}

TEST(SystemInfo, VersionFieldsAndAFailingCall) {
  TFakeSystem fake;
  // The value needs more than eight bits, so a suite mask cut to one byte would show.
  fake.suite = 0x110;
  fake.productType = 3;
  SetSystemPort(&fake);
  EXPECT_EQ(MajorVersion(), 5u);
  EXPECT_EQ(MinorVersion(), 1u);
  EXPECT_EQ(VersionField(2), uint32_t(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(SuiteMask(), 0x110u);
  EXPECT_EQ(ProductType(), 3u);
  EXPECT_EQ(VersionField(8), 0u);
  // The same port answered 5 a moment ago, so the zeros below also show that the version is asked
  // for anew and not remembered.
  fake.versionFails = true;
  EXPECT_EQ(MajorVersion(), 0u);
  EXPECT_EQ(ProductType(), 0u);
  SetSystemPort(nullptr);
  EXPECT_GT(ColorDepth(), 0);
  char buffer[256];
  // The size goes in as the room in the buffer and comes back as the length used, terminator
  // included; the comparison therefore builds its string up to the terminator.
  DWORD size = sizeof buffer;
  ASSERT_TRUE(GetUserNameA(buffer, &size));
  EXPECT_EQ(SystemUserName(), std::string(buffer));
}
}  // namespace
