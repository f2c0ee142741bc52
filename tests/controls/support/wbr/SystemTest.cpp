// The utility units over Windows services, under Wine: version resources against
// VerQueryValueA, the locale's case folding, folders, Win32 errors and the interface lock.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "WbrBase.h"
#include "WbrFileUtils.h"
#include "WbrFileVersionInfo.h"
#include "WbrShell.h"
#include "WbrStrings.h"
#include "WbrSysInfo.h"
#include "WbrSysUtils.h"
#include "temp_names.h"

namespace {
std::string QueryValue(const std::vector<uint8_t>& resource, const std::string& path) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(resource.data(), path.c_str(), &value, &length) || !value) return "<none>";
  return std::string(static_cast<const char*>(value), length ? length - 1 : 0);
}

TEST(FileVersionInfo, EveryItemAsVerQueryValueReadsIt) {
  std::string exe = ModuleFileName(nullptr);
  DWORD ignored = 0;
  // A file without a version resource reports size 0, which leaves the vector empty and stops the
  // test at the next check.
  std::vector<uint8_t> resource(GetFileVersionInfoSizeA(exe.c_str(), &ignored));
  ASSERT_FALSE(resource.empty());
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, static_cast<DWORD>(resource.size()), resource.data()));

  TWbrFileVersionInfo info(exe);
  ASSERT_EQ(info.Languages().size(), 2u);
  ASSERT_EQ(info.AllItems()->Count(), 8);
  for (int i = 0; i < info.AllItems()->Count(); ++i) {
    // The object slot holds no pointer but the index of the item's language in Languages(), so a
    // key present in both tables is looked up in its own.
    const TLangIdRec& lang = info.Languages()[reinterpret_cast<uintptr_t>(info.AllItems()->Objects(i))];
    // A table is named by eight hex digits, language first: 0x0409 with code page 0x04E4 gives
    // "040904e4".
    std::string table = Format("%.4x%.4x", {lang.LangId, lang.CodePage});
    std::string key = info.AllItems()->Names(i);
    EXPECT_EQ(info.AllItems()->ValueFromIndex(i), QueryValue(resource, "\\StringFileInfo\\" + table + "\\" + key))
        << table << " " << key;
  }
  EXPECT_EQ(info.VersionKeyValue(vkLegalCopyright), "\xA9 Korvalis");
  EXPECT_EQ(info.VersionKeyValue(vkComments), "");
  // Here the language is the low word and the code page the high one, the reverse of a table name:
  // 0x04E40409 is language 0x0409 with code page 0x04E4.
  EXPECT_EQ(info.Translations(), (std::vector<uint32_t>{0x04E40409, 0x04B00407}));
  EXPECT_EQ(info.FileFlags(), (TFileFlags{ffPreRelease, ffSpecialBuild}));

  VS_FIXEDFILEINFO fixed{};
  ASSERT_TRUE(ReadFixedVersionInfo(exe, fixed));
  // Each half packs two numbers: 0x0002000A is 2.10 and the low half 7 is 0.7, so the version is
  // 2.10.0.7.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x0002000Au);
  EXPECT_EQ(fixed.dwFileVersionLS, 7u);
  EXPECT_EQ(std::memcmp(&fixed, &info.FixedInfo(), sizeof fixed), 0);
}

TEST(FileVersionInfo, FilesWithoutOne) {
  auto plain = test_support::temp_path("wbr_plain.txt");
  test_support::remove_at_exit(plain);
  std::ofstream(plain) << "no resource here";
  EXPECT_THROW(TWbrFileVersionInfo info(plain.string()), EWbrFileVersionInfoError);
  VS_FIXEDFILEINFO fixed{};
  // Unlike the constructor, this reader reports failure by its result, both for a file without a
  // resource and for a path that does not exist.
  EXPECT_FALSE(ReadFixedVersionInfo(plain.string(), fixed));
  EXPECT_FALSE(ReadFixedVersionInfo("Z:\\no\\such\\file.exe", fixed));
}

TEST(SystemText, CodePageCaseFolding) {
  // Positions count from 1: "un " fills 1 to 3, so the match is at 4.
  EXPECT_EQ(FindTextNoCase("\xC9T\xC9", "un \xE9t\xE9 chaud", 1), 4);  // ÉTÉ in "un été chaud"
  EXPECT_EQ(FindTextNoCase("\xE9t\xE9", "UN \xC9T\xC9", 1), 4);
  std::string text = "\xC9t\xE9 et \xE9T\xC9";
  ReplaceText(text, "\xE9t\xE9", "summer", rfReplaceAll | rfIgnoreCase);
  EXPECT_EQ(text, "summer et summer");
  text = "\xC9t\xE9";
  ReplaceText(text, "\xE9t\xE9", "summer", rfReplaceAll);
  EXPECT_EQ(text, "\xC9t\xE9") << "case counts without rfIgnoreCase";
}

// A variable's letter that the code page lacks comes as "?", never as the letter the system
// would put for it ("t\u0151st" as "tost", another file's name); the code page's own letters,
// in the variable or the text, stay.
TEST(SystemText, ExpandedVariablesSpellOnlyTheirOwnLetters) {
  struct Case {
    const wchar_t* value;
    const char* text;
    const char* expanded;
  };
  const Case cases[] = {
      {L"C:\\mapi-tost", "%ZQ_WBR_NAME%\\x.dll", "C:\\mapi-tost\\x.dll"},
      {L"C:\\mapi-t\u0151st", "%ZQ_WBR_NAME%\\x.dll", "C:\\mapi-t?st\\x.dll"},
      {L"C:\\caf\u00E9 \u20AC", "%ZQ_WBR_NAME%\\x.dll", "C:\\caf\xE9 \x80\\x.dll"},
      {L"x", "\xE9t\xE9\\%ZQ_WBR_NAME%", "\xE9t\xE9\\x"},
  };
  for (const Case& c : cases) {
    // Set through the wide call, so that a letter outside the code page reaches the environment
    // unchanged.
    SetEnvironmentVariableW(L"ZQ_WBR_NAME", c.value);
    std::string text = c.text;
    EXPECT_TRUE(ExpandEnvironmentText(text));
    EXPECT_EQ(text, c.expanded);
  }
  // A null value deletes the variable, so later tests do not see it.
  SetEnvironmentVariableW(L"ZQ_WBR_NAME", nullptr);
}

TEST(SystemFolders, AsTheSystemReportsThem) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  EXPECT_EQ(TempFolder(), StripTrailingBackslash(temp));
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  EXPECT_EQ(WindowsFolder(), windows);
  EXPECT_FALSE(AppDataFolder().empty());
  EXPECT_TRUE(DirectoryExists(AppDataFolder()));
  // An unknown folder number gives an empty path, not an exception.
  EXPECT_EQ(SpecialFolderPath(0x7777), "");

  std::string text = "%WINDIR%\\x";
  ASSERT_TRUE(ExpandEnvironmentText(text));
  // Compared without case, since the variable and the system call may spell the same folder
  // differently.
  EXPECT_TRUE(SameText(text, WindowsFolder() + "\\x")) << text;

  EXPECT_TRUE(RegularFileExists(ModuleFileName(nullptr)));
  EXPECT_FALSE(RegularFileExists(WindowsFolder()));
  EXPECT_FALSE(RegularFileExists(""));

  const TWbrSystemValues& values = SystemValues();
  EXPECT_TRUE(values.IsWinNT);
  EXPECT_EQ(values.PageSize, 4096u);
  EXPECT_GE(values.ProcessorCount, 1);
  EXPECT_EQ(values.KernelProductVersion, 0u) << "read only on the Windows 95 family";
  SYSTEM_INFO native{};
  EXPECT_TRUE(ReadNativeSystemInfo(native));
}

// A module in a folder whose path is longer than 260 characters still gets its whole name.
TEST(SystemFolders, ModuleFileNameBeyondMaxPath) {
  namespace fs = std::filesystem;
  fs::path folder = test_support::temp_path("wbr_long");
  test_support::remove_at_exit(folder);
  // Each part adds 41 characters, a separator and 40 letters, so the path passes MAX_PATH while
  // every single name stays short.
  fs::path deep = folder;
  while (deep.string().size() < 300) deep /= std::string(40, 'd');
  std::error_code error;
  fs::create_directories(deep, error);
  fs::path dll = deep / "wbr_unit_module.dll";
  // A failed create_directories shows up here too: the copy then has no target folder and sets the
  // same error variable, which is checked once below.
  fs::copy_file(fs::path(ModuleFileName(nullptr)).parent_path() / "wbr_unit_module.dll", dll,
                fs::copy_options::overwrite_existing, error);
  ASSERT_FALSE(error) << error.message();
  HMODULE module = LoadLibraryW(dll.wstring().c_str());
  if (!module) GTEST_SKIP() << "this system loads no library from a path beyond MAX_PATH";
  // The name has to be read before FreeLibrary, after which the handle no longer stands for a
  // module.
  std::string name = ModuleFileName(module);
  FreeLibrary(module);
  EXPECT_GT(name.size(), 300u);
  EXPECT_TRUE(name.ends_with("\\wbr_unit_module.dll")) << name;
}

TEST(Win32Error, ReadsTheLastErrorFirst) {
  // The constructor receives only the text, so the code must come from the thread's last error; a
  // call placed between these two lines could overwrite it.
  SetLastError(ERROR_ACCESS_DENIED);
  EWbrWin32Error e("Failed to open");
  EXPECT_EQ(e.LastError, 5u);
  EXPECT_EQ(e.LastErrorMsg, SysErrorMessage(5));
  EXPECT_EQ(e.Message, "Failed to open\r\nWin32: " + SysErrorMessage(5) + " (5)");
  SetLastError(ERROR_INVALID_HANDLE);
  EWbrMutexError m("Failed to create mutex");
  EXPECT_EQ(m.LastError, 6u);
}

TEST(IntfCriticalSection, HoldingAReferenceHoldsTheLock) {
  TWbrIntfCriticalSection lock;
  IUnknown* unknown = nullptr;
  ASSERT_EQ(lock.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown*>(&lock));
  // Starts as a non-null pointer, so the check below proves that a refused interface clears it.
  void* other = &lock;
  EXPECT_EQ(lock.QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  // AddRef enters the lock and returns 0 rather than a count. The one Release below must free it
  // again, so QueryInterface must not have kept the lock itself, or the second thread would never
  // get in.
  EXPECT_EQ(unknown->AddRef(), 0u);
  std::atomic<bool> entered = false;
  std::thread second([&] {
    unknown->AddRef();
    entered = true;
    unknown->Release();
  });
  // Gives the second thread time to reach its AddRef, where it has to wait.
  Sleep(50);
  EXPECT_FALSE(entered) << "the other thread entered while the reference was held";
  // Must come before the join: the second thread cannot finish until this reference is given up.
  EXPECT_EQ(unknown->Release(), 0u);
  second.join();
  EXPECT_TRUE(entered);
}

TEST(Libraries, UnloadLibraryHandleClearsIt) {
  HMODULE module = LoadLibraryA("wbr_unit_module.dll");
  ASSERT_NE(module, nullptr);
  UnloadLibraryHandle(module);
  EXPECT_EQ(module, nullptr);
  // The handle is null by now, and a repeated call must accept that.
  UnloadLibraryHandle(module);
}
}  // namespace
