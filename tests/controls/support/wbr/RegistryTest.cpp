// Registry reading against values that the system's reg.exe made and lists.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

#include "Classes.h"
#include "WbrRegistry.h"
#include "child_process.h"
#include "temp_names.h"

namespace {
using test_support::RunForOutput;

class RegistryRead : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    key_ = "Software\\QuillonWbrTest_" + std::to_string(test_support::process_id());
    Reg("add HKCU\\" + key_ + "\\Values /v Text /t REG_SZ /d hello /f");
    Reg("add HKCU\\" + key_ + "\\Values /v Empty /t REG_SZ /d \"\" /f");
    Reg("add HKCU\\" + key_ + "\\Values /v Expand /t REG_EXPAND_SZ /d %TEMP%\\x /f");
    Reg("add HKCU\\" + key_ + "\\Values /v Binary /t REG_BINARY /d 0102FF00 /f");
    Reg("add HKCU\\" + key_ + "\\Values /v Number /t REG_DWORD /d 5 /f");
    for (const std::string& sub : SubKeys()) Reg("add \"HKCU\\" + key_ + "\\Parent\\" + sub + "\" /f");
    Reg("add HKCU\\" + key_ + "\\Parent\\Empty /f");
  }
  static void TearDownTestSuite() { Reg("delete HKCU\\" + key_ + " /f"); }

  static void Reg(const std::string& arguments) {
    DWORD code = 1;
    std::string out = RunForOutput("reg.exe " + arguments, &code);
    ASSERT_EQ(code, 0u) << arguments << "\n" << out;
  }
  static std::vector<std::string> SubKeys() { return {"Alpha", std::string(255, 'k'), "Beta Gamma"}; }

  std::string Read(const std::string& name, bool raise = true) {
    std::string text;
    EXPECT_TRUE(ReadStringValue(HKEY_CURRENT_USER, key_ + "\\Values", name, text, raise)) << name;
    return text;
  }

  static std::string key_;
};
std::string RegistryRead::key_;

TEST_F(RegistryRead, StringExpandAndBinaryValues) {
  EXPECT_EQ(Read("Text"), "hello");
  EXPECT_EQ(Read("Empty"), "");
  EXPECT_EQ(Read("Expand"), "%TEMP%\\x") << "read as stored, not expanded";
  EXPECT_EQ(Read("Binary"), std::string("\x01\x02\xFF\x00", 4)) << "binary values stay whole";
  EXPECT_EQ(ReadStringOrDefault(HKEY_CURRENT_USER, "\\HKEY_CURRENT_USER\\" + key_ + "\\Values", "Text", "-"), "hello");
  EXPECT_EQ(ReadStringOrDefault(HKEY_CURRENT_USER, "HKCU\\" + key_ + "\\Values", "Text", "-"), "hello");
}

TEST_F(RegistryRead, AStringWithoutItsZeroKeepsItsLastCharacter) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (key_ + "\\Values").c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  RegSetValueExA(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
  RegSetValueExA(key, "Nothing", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 0);
  RegCloseKey(key);
  EXPECT_EQ(Read("Bare"), "abc");
  EXPECT_EQ(Read("Nothing"), "");
}

// The system's own conversion would read "t\u0151st" as "tost", another name.
TEST_F(RegistryRead, ALetterTheCodePageLacksReadsAsAQuestionMark) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (key_ + "\\Values").c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const std::wstring letters = L"t\u0151st caf\u00E9 \u20AC";
  RegSetValueExW(key, L"Letters", 0, REG_SZ, reinterpret_cast<const BYTE*>(letters.c_str()),
                 static_cast<DWORD>((letters.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  EXPECT_EQ(Read("Letters"), "t?st caf\xE9 \x80");
}

TEST_F(RegistryRead, FailuresAndDefaults) {
  std::string text = "old";
  EXPECT_FALSE(ReadStringValue(HKEY_CURRENT_USER, key_ + "\\Values", "Missing", text, false));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ReadStringValue(HKEY_CURRENT_USER, key_ + "\\Nowhere", "Text", text, false));
  struct Case {
    std::string path, name, message;
  };
  const Case cases[] = {
      {key_ + "\\Nowhere", "Text", "Unable to open key \"HKEY_CURRENT_USER\\" + key_ + "\\Nowhere\" for read"},
      {key_ + "\\Values", "Missing",
       "Unable to open key \"HKEY_CURRENT_USER\\" + key_ + "\\Values\" and access value \"Missing\""},
      {key_ + "\\Values", "Number", "\"HKEY_CURRENT_USER\\" + key_ + "\\Values\\Number\" is of wrong kind or size"},
  };
  for (const Case& c : cases) {
    try {
      ReadStringValue(HKEY_CURRENT_USER, c.path, c.name, text, true);
      ADD_FAILURE() << c.name << " read";
    } catch (const EWbrRegistryError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
  EXPECT_THROW(ReadStringValue(HKEY_CURRENT_USER, key_ + "\\Values", "Number", text, false), EWbrRegistryError)
      << "a value of another kind raises without raise errors too";
  EXPECT_EQ(ReadStringOrDefault(HKEY_CURRENT_USER, key_ + "\\Values", "Number", "def"), "def");
  EXPECT_EQ(ReadStringOrDefault(HKEY_CURRENT_USER, key_ + "\\Values", "Missing", "def"), "def");
  EXPECT_EQ(ReadStringOrDefault(HKEY_LOCAL_MACHINE, "HKCU\\" + key_ + "\\Values", "Text", "def"), "def");
}

TEST_F(RegistryRead, KeysAndSubKeyNamesAsRegQueryListsThem) {
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + "\\Parent"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key_ + "\\Missing"));

  TStringList names;
  names.Add("stale");
  ASSERT_TRUE(SubKeyNames(HKEY_CURRENT_USER, key_ + "\\Parent", &names));
  std::vector<std::string> listed;
  std::istringstream out(RunForOutput("reg.exe query HKCU\\" + key_ + "\\Parent"));
  std::string prefix = "HKEY_CURRENT_USER\\" + key_ + "\\Parent\\";
  for (std::string line; std::getline(out, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.starts_with(prefix)) listed.push_back(line.substr(prefix.size()));
  }
  ASSERT_EQ(listed.size(), 4u);
  ASSERT_EQ(names.Count(), 4);
  for (int i = 0; i < names.Count(); ++i) EXPECT_EQ(names[i], listed[static_cast<size_t>(i)]) << i;
  EXPECT_NE(names.IndexOf(std::string(255, 'k')), -1);

  ASSERT_TRUE(SubKeyNames(HKEY_CURRENT_USER, key_ + "\\Parent\\Empty", &names));
  EXPECT_EQ(names.Count(), 0);
  EXPECT_THROW(SubKeyNames(HKEY_CURRENT_USER, key_ + "\\Missing", &names), EWbrRegistryError);
  EXPECT_EQ(names.UpdateCount(), 0);
}

TEST(RegistryNames, RootKeyNamesAndSubKeys) {
  EXPECT_EQ(RootKeyName(HKEY_LOCAL_MACHINE), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(RootKeyName(HKEY_DYN_DATA), "HKEY_DYN_DATA");
  EXPECT_EQ(RootKeyName(reinterpret_cast<HKEY>(5)), "$00000005");
  EXPECT_EQ(RootKeyName(reinterpret_cast<HKEY>(static_cast<intptr_t>(-2))), "$FFFFFFFE");

  EXPECT_EQ(SubKeyOf(HKEY_LOCAL_MACHINE, "HKLM\\Software\\X"), "\\Software\\X");
  EXPECT_EQ(SubKeyOf(HKEY_LOCAL_MACHINE, "\\HKEY_LOCAL_MACHINE\\Software"), "\\Software");
  EXPECT_EQ(SubKeyOf(HKEY_LOCAL_MACHINE, "\\Software\\X"), "Software\\X");
  EXPECT_EQ(SubKeyOf(HKEY_LOCAL_MACHINE, "hklm\\Software"), "hklm\\Software") << "names are case-sensitive";
  try {
    SubKeyOf(HKEY_CURRENT_USER, "HKLM\\Software");
    ADD_FAILURE() << "no mismatch";
  } catch (const EWbrRegistryError& e) {
    EXPECT_EQ(e.Message, "\"HKLM\\Software\" does not match RootKey");
  }
}
}  // namespace
