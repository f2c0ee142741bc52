#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "IniFiles.h"

namespace {
using V = std::vector<std::string>;

std::string FullName(const std::string& name) { return std::filesystem::absolute(name).string(); }

std::string FileText(const std::string& name) {
  TMemoryStream m;
  m.LoadFromFile(name);
  return std::string(m.Bytes().begin(), m.Bytes().end());
}

void WriteText(const std::string& name, const std::string& text) {
  TFileStream f(name, fmCreate);
  f.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

V Items(TStrings& s) {
  V r;
  for (int i = 0; i < s.Count(); ++i) r.push_back(s[i]);
  return r;
}

class IniFiles : public testing::Test {
 protected:
  void SetUp() override {
    name = FullName(std::string("classlib_") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
    std::remove(name.c_str());
  }
  void TearDown() override { std::remove(name.c_str()); }
  std::string name;
};

TEST_F(IniFiles, MemIniParsesLikeThePlatform) {
  WriteText(name,
            "stray=before any section\r\n"
            "; comment\r\n"
            "[Main]\r\n"
            "  Count = 0x1F \r\n"
            "Name=  spaced value  \r\n"
            "Flag=1\r\n"
            "Hex=$20\r\n"
            "Bad=12abc\r\n"
            "novalue\r\n"
            "\r\n"
            "[ Empty ]\r\n"
            "[main]\r\n"
            "Late=yes\r\n");
  TMemIniFile ini(name);
  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Items(list), (V{"Main", "Empty"}));
  EXPECT_EQ(ini.ReadInteger("MAIN", "count", -1), 31);
  EXPECT_EQ(ini.ReadInteger("Main", "Hex", -1), 32);
  EXPECT_EQ(ini.ReadInteger("Main", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Main", "Missing", 7), 7);
  EXPECT_EQ(ini.ReadString("Main", "Name", "?"), "spaced value");
  EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
  EXPECT_EQ(ini.ReadString("main", "Late", "?"), "yes");
  EXPECT_EQ(ini.ReadString("Nowhere", "Name", "dflt"), "dflt");
  ini.ReadSection("Main", &list);
  EXPECT_EQ(Items(list), (V{"Count", "Name", "Flag", "Hex", "Bad", "Late"}));
  ini.ReadSectionValues("Main", &list);
  EXPECT_EQ(list[0], "Count=0x1F");
  EXPECT_EQ(list[5], "novalue");
  EXPECT_TRUE(ini.SectionExists("main"));
  EXPECT_FALSE(ini.SectionExists("Empty"));  // a section without keys does not exist
  EXPECT_TRUE(ini.ValueExists("Main", "flag"));
  EXPECT_FALSE(ini.ValueExists("Main", "novalue"));
}

TEST_F(IniFiles, MemIniWritesBackWhole) {
  TMemIniFile ini(name);  // no file yet: empty
  ini.WriteString("Form_KV210", "FormVersion", "0");
  ini.WriteInteger("Main", "Count", 3);
  ini.WriteBool("Main", "On", true);
  ini.WriteString("Main", "count", "4");  // replaces, keeps the written name
  ini.WriteFloat("Main", "Ratio", 0.5);
  EXPECT_EQ(ini.ReadFloat("Main", "Ratio", 0), 0.5);
  ini.UpdateFile();
  EXPECT_EQ(FileText(name), "[Form_KV210]\r\nFormVersion=0\r\n\r\n[Main]\r\ncount=4\r\nOn=1\r\nRatio=0.5\r\n\r\n");
  ini.DeleteKey("Main", "ON");
  ini.EraseSection("form_kv210");
  TStringList lines;
  ini.GetStrings(&lines);
  EXPECT_EQ(Items(lines), (V{"[Main]", "count=4", "Ratio=0.5", ""}));
  lines.SetText("[A]\nx = 1\n");
  ini.SetStrings(&lines);
  EXPECT_EQ(ini.ReadString("a", "X", ""), "1");
}

TEST_F(IniFiles, MemIniRenameWithAndWithoutReload) {
  WriteText(name, "[S]\r\nk=file\r\n");
  TMemIniFile ini("");
  ini.WriteString("S", "k", "memory");
  ini.Rename(name, false);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "memory");
  ini.Rename(name, true);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "file");
  ini.Rename(name + ".missing", true);
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.Count(), 0);
}

TEST_F(IniFiles, FloatsAndDatesRaiseOnBadText) {
  WriteText(name, "[S]\r\nf=abc\r\ne=\r\nb=0A0BFF\r\n");
  TMemIniFile ini(name);
  EXPECT_EQ(ini.ReadFloat("S", "e", 2.5), 2.5);
  EXPECT_THROW(ini.ReadFloat("S", "f", 0), EConvertError);
  EXPECT_THROW(ini.ReadDateTime("S", "f", 0), EConvertError);
  TMemoryStream bytes;
  EXPECT_EQ(ini.ReadBinaryStream("S", "b", &bytes), 3);
  EXPECT_EQ(bytes.Bytes(), (std::vector<uint8_t>{0x0A, 0x0B, 0xFF}));
  bytes.SetPosition(0);
  ini.WriteBinaryStream("S", "c", &bytes);
  EXPECT_EQ(ini.ReadString("S", "c", ""), "0A0BFF");
}

TEST_F(IniFiles, MemIniUpdateFileToAMissingFolderRaises) {
  TMemIniFile ini(FullName("no_such_folder/x.ini"));
  ini.WriteString("S", "k", "v");
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
}

TEST_F(IniFiles, IniFileWritesThroughAtOnce) {
  {
    TIniFile ini(name);
    ini.WriteString("Settings", "Name", "value one");
    ini.WriteInteger("Settings", "Count", 12);
    ini.WriteString("Other", "K", "v");
    ini.UpdateFile();
    TMemIniFile check(name);
    EXPECT_EQ(check.ReadString("settings", "name", ""), "value one");
    EXPECT_EQ(check.ReadInteger("Settings", "Count", 0), 12);
    EXPECT_EQ(ini.ReadString("SETTINGS", "COUNT", ""), "12");
    EXPECT_EQ(ini.ReadString("Settings", "Missing", "dflt"), "dflt");
    TStringList list;
    ini.ReadSections(&list);
    EXPECT_EQ(Items(list), (V{"Settings", "Other"}));
    ini.ReadSectionValues("Settings", &list);
    EXPECT_EQ(Items(list), (V{"Name=value one", "Count=12"}));
    ini.DeleteKey("Settings", "Name");
    ini.EraseSection("Other");
    ini.UpdateFile();
  }
  TMemIniFile check(name);
  TStringList lines;
  check.GetStrings(&lines);
  EXPECT_EQ(Items(lines), (V{"[Settings]", "Count=12", ""}));
}
}  // namespace
