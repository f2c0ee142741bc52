// The folders behind the path prefixes, against the system's own answers.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "SysUtils.h"
#include "VmrUtils.h"

namespace {
TEST(Folders, PrefixesNameTheSystemsFolders) {
  char buffer[MAX_PATH];
  // The Windows calls return the length written, which sizes the string. The argument fills the
  // buffer before the constructor reads it.
  const std::string windows(buffer, GetWindowsDirectoryA(buffer, MAX_PATH));
  const std::string system(buffer, GetSystemDirectoryA(buffer, MAX_PATH));
  const std::string program = ExtractFilePath(std::string(buffer, GetModuleFileNameA(nullptr, buffer, MAX_PATH)));
  EXPECT_EQ(VmrWindowsFolder(), windows);
  EXPECT_EQ(SystemFolder(), system);
  EXPECT_EQ(AppFolder(), program);
  EXPECT_EQ(BuildPathPrefix(ppWindows, true), windows + "\\");
  EXPECT_EQ(BuildPathPrefix(ppSystem, false), system);
  EXPECT_EQ(BuildPathPrefix(ppProgram, true), program);
  // ExtractFilePath keeps the closing backslash, so the form without a delimiter is one character
  // shorter. The Windows and system folders come without one.
  EXPECT_EQ(BuildPathPrefix(ppProgram, false), program.substr(0, program.size() - 1));
  EXPECT_EQ(BuildPathPrefix(ppFixed, true), "");
}
}  // namespace
