// The registry under Wine, checked also with the system's own "reg query".
#include <gtest/gtest.h>

#include <cstdio>

#include "Registry.h"
#include "child_process.h"

namespace {
// The leading backslash makes the path absolute. CurrentPath reports it without one, and the
// literals passed to reg.exe repeat it, so they change together.
const char* kKey = "\\Software\\QuillonTest\\classlib";

// reg.exe started directly: through the shell (_popen) its output went missing now and then.
std::string RegQuery(const std::string& args) { return test_support::RunForOutput("reg.exe query " + args); }

// Returns the message so that a test can compare it in one line. Other exception types pass
// through and fail the test.
template <class F>
std::string RegErrorOf(F f) {
  try {
    f();
  } catch (const ERegistryException& e) {
    return e.Message;
  }
  return "<no error>";
}

class Registry : public testing::Test {
 protected:
  // Removes leftovers of an earlier run, since the first test expects the key to be absent. The
  // result is ignored because there may be nothing to delete.
  void SetUp() override {
    TRegistry reg;
    reg.DeleteKey(kKey);
  }
  void TearDown() override { SetUp(); }
};

TEST_F(Registry, TypedValuesRoundTrip) {
  TRegistry reg;
  // Without permission to create, opening an absent key fails; the next line creates it.
  ASSERT_FALSE(reg.OpenKey(kKey, false));
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\QuillonTest\\classlib");
  reg.WriteString("Name", "Quillon 8051");
  reg.WriteInteger("ChipIndex", -3);
  reg.WriteBool("Verify", true);
  reg.WriteFloat("Clock", 8.0);
  reg.WriteExpandString("Path", "%TEMP%\\x");
  const uint8_t blob[] = {1, 2, 3, 250};
  reg.WriteBinaryData("Blob", blob, sizeof blob);
  reg.WriteString("Empty", "");

  EXPECT_EQ(reg.ReadString("Name"), "Quillon 8051");
  EXPECT_EQ(reg.ReadInteger("ChipIndex"), -3);
  EXPECT_TRUE(reg.ReadBool("Verify"));
  EXPECT_EQ(reg.ReadFloat("Clock"), 8.0);
  // The variable comes back unexpanded, as written.
  EXPECT_EQ(reg.ReadString("Path"), "%TEMP%\\x");
  uint8_t back[8] = {};
  // The buffer has room for 8 bytes, but the result is the 4 actually stored.
  EXPECT_EQ(reg.ReadBinaryData("Blob", back, sizeof back), 4);
  EXPECT_EQ(back[3], 250);
  EXPECT_EQ(reg.ReadString("Empty"), "");
  // An absent string reads as empty without an error, whereas ReadInteger raises for an absent
  // value.
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_EQ(reg.GetDataType("ChipIndex"), rdInteger);
  EXPECT_EQ(reg.GetDataType("Path"), rdExpandString);
  // 12 characters plus the terminating zero.
  EXPECT_EQ(reg.GetDataSize("Name"), 13);
  EXPECT_EQ(reg.GetDataSize("Missing"), -1);

  TStringList names;
  reg.GetValueNames(&names);
  // The registry promises no order of names, so they are sorted before comparing.
  names.Sort();
  EXPECT_EQ(names.CommaText(), "Blob,ChipIndex,Clock,Empty,Name,Path,Verify");
  EXPECT_TRUE(reg.DeleteValue("Empty"));
  EXPECT_FALSE(reg.ValueExists("Empty"));

  std::string q = RegQuery("\"HKCU\\Software\\QuillonTest\\classlib\" /v Name");
  EXPECT_NE(q.find("REG_SZ"), std::string::npos) << q;
  EXPECT_NE(q.find("Quillon 8051"), std::string::npos) << q;
  q = RegQuery("\"HKCU\\Software\\QuillonTest\\classlib\" /v ChipIndex");
  // -3 as an unsigned 32-bit value: 0x100000000 - 3 = 0xfffffffd.
  EXPECT_NE(q.find("0xfffffffd"), std::string::npos) << q;
}

TEST_F(Registry, WrongTypesAndMissingValuesRaise) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString("Text", "abc");
  reg.WriteInteger("Number", 5);
  EXPECT_EQ(RegErrorOf([&] { reg.ReadInteger("Missing"); }), "Failed to get data for 'Missing'");
  EXPECT_EQ(RegErrorOf([&] { reg.ReadInteger("Text"); }), "Invalid data type for 'Text'");
  EXPECT_EQ(RegErrorOf([&] { reg.ReadString("Number"); }), "Invalid data type for 'Number'");
  EXPECT_EQ(RegErrorOf([&] { reg.ReadFloat("Number"); }), "Invalid data type for 'Number'");
  // With no key open a write has no target and must raise.
  reg.CloseKey();
  EXPECT_EQ(RegErrorOf([&] { reg.WriteInteger("NoKey", 1); }), "Failed to set data for 'NoKey'");
}

TEST_F(Registry, KeysRelativeAbsoluteAndRecursiveDelete) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  // Creates the whole chain in one call and leaves the current key where it was, so B ends up
  // beside A.
  ASSERT_TRUE(reg.CreateKey("A\\Deep\\Deeper"));
  ASSERT_TRUE(reg.CreateKey("B"));
  EXPECT_TRUE(reg.HasSubKeys());
  TStringList keys;
  reg.GetKeyNames(&keys);
  keys.Sort();
  EXPECT_EQ(keys.CommaText(), "A,B");
  // Without a leading backslash the path starts at the current key.
  ASSERT_TRUE(reg.OpenKey("A\\Deep", false));
  EXPECT_EQ(reg.CurrentPath(), "Software\\QuillonTest\\classlib\\A\\Deep");
  EXPECT_TRUE(reg.KeyExists("Deeper"));
  // Back to the top by the absolute path; from A\Deep the relative name "A" would be looked for in
  // the wrong place.
  ASSERT_TRUE(reg.OpenKey(std::string(kKey), false));
  // A still holds Deep and Deeper. The Windows call RegDeleteKey refuses a key with subkeys, so
  // they have to be deleted first.
  EXPECT_TRUE(reg.DeleteKey("A"));
  EXPECT_FALSE(reg.KeyExists("A"));
  EXPECT_TRUE(reg.KeyExists("B"));
  EXPECT_TRUE(reg.OpenKeyReadOnly("B"));
  // The key was opened for reading, so the write must fail.
  EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
}

TEST_F(Registry, IniInterfaceOverAKey) {
  {
    // Each section becomes a subkey of this path, which is given here without the leading
    // backslash.
    TRegistryIniFile ini(std::string(kKey).substr(1));
    ini.WriteString("Options", "Theme", "Office 2007");
    ini.WriteInteger("Options", "Chip", 4);
    ini.WriteBool("Options", "Verify", true);
    ini.WriteString("History", "File0", "A.HEX");
    EXPECT_EQ(ini.ReadString("Options", "Chip", ""), "4");   // an integer value as text
    EXPECT_EQ(ini.ReadInteger("History", "File0", -1), -1);  // text that is no number
    EXPECT_EQ(ini.ReadInteger("Options", "Chip", -1), 4);
    EXPECT_TRUE(ini.ReadBool("Options", "Verify", false));
    EXPECT_EQ(ini.ReadString("Nowhere", "X", "dflt"), "dflt");
    TStringList list;
    ini.ReadSections(&list);
    list.Sort();
    EXPECT_EQ(list.CommaText(), "History,Options");
    // The list still holds the section names; they are replaced, not added to.
    ini.ReadSectionValues("History", &list);
    EXPECT_EQ(list.CommaText(), "File0=A.HEX");
    ini.DeleteKey("Options", "Theme");
    EXPECT_FALSE(ini.ValueExists("Options", "Theme"));
    ini.EraseSection("History");
    EXPECT_FALSE(ini.SectionExists("History"));
  }
  // Chip was written as an integer and must be stored as one, not as text. The section erased
  // above was History, so Options is still there.
  std::string q = RegQuery("\"HKCU\\Software\\QuillonTest\\classlib\\Options\" /v Chip");
  EXPECT_NE(q.find("REG_DWORD"), std::string::npos) << q;
}
}  // namespace
