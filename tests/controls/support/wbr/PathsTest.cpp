// Path texts, the Windows version classification, GUID texts and the colour-name tables:
// pure functions, tested natively and under Wine alike.
#include <gtest/gtest.h>

#include <string>

#include "WbrFileUtils.h"
#include "WbrSysInfo.h"
#include "WbrSysUtils.h"
#include "ZqTypes.h"

namespace {
// Both functions leave a path alone that already has the wanted form. Empty text becomes a lone
// backslash in one and stays empty in the other.
TEST(Paths, Backslashes) {
  EXPECT_EQ(EnsureTrailingBackslash("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(EnsureTrailingBackslash("C:\\a"), "C:\\a\\");
  EXPECT_EQ(EnsureTrailingBackslash(""), "\\");
  EXPECT_EQ(StripTrailingBackslash("C:\\a\\"), "C:\\a");
  EXPECT_EQ(StripTrailingBackslash("C:\\a"), "C:\\a");
  EXPECT_EQ(StripTrailingBackslash(""), "");
}

TEST(Paths, AttachExtension) {
  struct Case {
    const char *path, *extension, *expected;
  };
  // Only the wanted extension counts as present, whatever its case, so "Settings.txt" becomes
  // "Settings.txt.ini". A dot in a folder name is no extension, a trailing dot is not doubled, and
  // an empty path stays empty.
  const Case cases[] = {
      {"Settings", "ini", "Settings.ini"},
      {"Settings", ".ini", "Settings.ini"},
      {"Settings.", "ini", "Settings.ini"},
      {"Settings.INI", "ini", "Settings.INI"},
      {"Settings.txt", "ini", "Settings.txt.ini"},
      {"", "ini", ""},
      {"Settings", "", "Settings"},
      {"a.b\\Settings", ".ini", "a.b\\Settings.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttachExtension(c.path, c.extension), c.expected) << c.path;
}

TEST(Paths, RootedAndUnc) {
  struct Case {
    const char* path;
    bool rooted, unc;
  };
  // A drive needs a letter and a backslash to be rooted, because "C:" and "C:file" depend on the
  // drive's current folder. A UNC path needs a valid server and share: an IP address will do as
  // server, a name of digits alone will not. In this table every UNC path is rooted too, but not
  // the reverse.
  const Case cases[] = {
      {"", false, false},
      {"C:", false, false},
      {"C:file", false, false},
      {"C:\\", true, false},
      {"z:\\a\\b", true, false},
      {"\\\\.\\C:\\", true, false},
      {"\\\\.\\C:", false, false},
      {"1:\\", false, false},
      {"\\\\server\\share", true, true},
      {"\\\\server\\share\\dir", true, true},
      {"\\\\192.168.0.1\\share", true, true},
      {"\\\\1234\\share", false, false},
      {"\\\\server\\sh*re", false, false},
      {"\\\\server\\", false, false},
      {"\\\\ser ver\\share", false, false},
      {"\\\\?\\UNC\\server\\share", true, true},
      {"\\\\?\\UNC\\share", true, true},
      {"\\\\server\\sh\xE9re", true, true},
      {"\\a\\b", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRootedPath(c.path), c.rooted) << c.path;
    EXPECT_EQ(IsUncPath(c.path), c.unc) << c.path;
  }
}

TEST(WindowsVersion, Classification) {
  struct Case {
    TWindowsVersionFacts facts;
    TWindowsVersion expected;
  };
  // Sets the four facts that most cases need; the others keep the defaults of the struct.
  auto facts = [](uint32_t platform, uint32_t major, uint32_t minor, std::string sp = "") {
    TWindowsVersionFacts f;
    f.PlatformId = platform;
    f.Major = major;
    f.Minor = minor;
    f.ServicePack = std::move(sp);
    return f;
  };
  // Takes the facts by value, so a change made for one case cannot reach another.
  auto with = [](TWindowsVersionFacts f, auto change) {
    change(f);
    return f;
  };
  // Platform 1 is the Windows 95 line and platform 2 is NT. Version 4.10 with "A" is 98 SE, unless
  // the kernel's product version says 4.90 (high word 4, low word 0x5A = 90), which makes it ME.
  // For 5.2, XP 64-bit needs both a workstation and a non-x86 system, since a workstation alone
  // stays 2003. Numbers without an entry of their own, such as 5.3 or 6.1, are unknown and not
  // rounded to a neighbour.
  const Case cases[] = {
      {facts(1, 4, 0), wvWin95},
      {facts(1, 4, 0, "B"), wvWin95OSR2},
      {facts(1, 4, 0, "C"), wvWin95OSR2},
      {facts(1, 4, 10), wvWin98},
      {facts(1, 4, 10, "A"), wvWin98SE},
      {with(facts(1, 4, 10, "A"), [](auto& f) { f.KernelProductVersion = 0x0004005A; }), wvWinME},
      {facts(1, 4, 90), wvWinME},
      {facts(1, 4, 95), wvUnknown},
      {facts(2, 3, 1), wvWinNT31},
      {facts(2, 3, 5), wvWinNT35},
      {facts(2, 3, 51), wvWinNT351},
      {facts(2, 3, 2), wvUnknown},
      {facts(2, 4, 0), wvWinNT4},
      {facts(2, 5, 0), wvWin2000},
      {facts(2, 5, 1), wvWinXP},
      {facts(2, 5, 2), wvWin2003},
      {with(facts(2, 5, 2), [](auto& f) { f.ServerR2 = true; }), wvWin2003R2},
      {with(facts(2, 5, 2), [](auto& f) { f.NativeX86 = false, f.Workstation = true; }), wvWinXP64},
      {with(facts(2, 5, 2), [](auto& f) { f.Workstation = true; }), wvWin2003},
      {facts(2, 5, 3), wvUnknown},
      {with(facts(2, 6, 0), [](auto& f) { f.Workstation = true; }), wvWinVista},
      {facts(2, 6, 0), wvWinServer2008},
      {facts(2, 6, 1), wvUnknown},
      {facts(2, 10, 0), wvUnknown},
      {facts(3, 5, 1), wvUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyWindowsVersion(c.facts), c.expected)
        << c.facts.PlatformId << " " << c.facts.Major << "." << c.facts.Minor << " " << c.facts.ServicePack;
  // The flags run from the family to the exact release, so NT 3.51 also counts as NT 3.5 and NT 3.
  // An unknown version has none.
  EXPECT_EQ(WindowsVersionFlags(wvWinNT351), (TWindowsFlags{wfWinNT3, wfWinNT35, wfWinNT351}));
  EXPECT_TRUE(WindowsVersionFlags(wvUnknown).Empty());
}

TEST(Guid, TextInLowerCase) {
  // The upper-case input shows that the lower case comes from GuidToText and is not carried over
  // from the source text.
  TGUID g = StringToGUID("{5C1E83A0-91B7-4F2D-8E64-3A9D0B7C21F5}");
  EXPECT_EQ(GuidToText(g), "{5c1e83a0-91b7-4f2d-8e64-3a9d0b7c21f5}");
  EXPECT_EQ(GuidToText(TGUID{}), "{00000000-0000-0000-0000-000000000000}");
}

// The same constant name has different values in the two tables: clLime is 0x0000FF00 in the
// standard one and 0x0000CC99 in the palette. A lookup by name therefore depends on the table, and
// merging them would change colours.
TEST(ColorNames, TablesKeepTheirOwnValuesAndOrder) {
  EXPECT_EQ(StandardColorTable[10].Value, 0x0000FF00u);
  EXPECT_STREQ(StandardColorTable[10].Constant, "clLime");
  EXPECT_STREQ(PaletteColorTable[18].Constant, "clLime");
  EXPECT_EQ(PaletteColorTable[18].Value, 0x0000CC99u);
  EXPECT_STREQ(PaletteColorTable[20].Constant, "clAqua");
  EXPECT_EQ(PaletteColorTable[20].Value, 0x00999933u);
  // Entries 25 to 29 are not in ascending order, so sorting the system table by value would break
  // this check.
  const uint32_t tail[] = {0xFF00001B, 0xFF00001C, 0xFF00001A, 0xFF00001E, 0xFF00001D};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(SystemColorTable[25 + i].Value, tail[i]) << i;
  EXPECT_STREQ(SystemColorTable[21].Description, "Dark shadow 3D elements");
}
}  // namespace
