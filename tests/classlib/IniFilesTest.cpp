#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "IniFiles.h"
#include "file_retry_clock.h"
#include "file_size_limit.h"

#ifdef _WIN32
#include <windows.h>
#endif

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
    std::filesystem::remove_all(name);
  }
  void TearDown() override { std::filesystem::remove_all(name); }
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

// ---- What the file held stays as it stood ---------------------------------------------------
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}
std::string Utf16LE(std::u16string_view text) { return Utf16(text, false); }
std::string Utf16BE(std::u16string_view text) { return Utf16(text, true); }

std::string Utf8(std::u8string_view text) {
  return "\xEF\xBB\xBF" + std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// A file as a user keeps it: notes before the first section and inside one, blank lines,
// blanks around "=", characters beyond ASCII. The edits replace Other's Key and add Added to
// Main, before the blank line that ends it.
struct EncodedCase {
  const char* Name;
  std::string Before, After;
};

#define USER_FILE(P, TITLE)                                                                                            \
  P##"; settings of the programmer\r\nstray line\r\n\r\n[Main]\r\n; the chip\r\n  Chip = KV320 \r\n" P##"Title=" TITLE \
                                                                                                        "\r\n\r\n["    \
                                                                                                        "Other]"       \
                                                                                                        "\r\nKey="     \
                                                                                                        "old\r\n"
#define EDITED_FILE(P, TITLE)                                                                                          \
  P##"; settings of the programmer\r\nstray line\r\n\r\n[Main]\r\n; the chip\r\n  Chip = KV320 \r\n" P##"Title=" TITLE \
                                                                                                        "\r\nAdded="   \
                                                                                                        "1\r\n\r\n["   \
                                                                                                        "Other]"       \
                                                                                                        "\r\nKey="     \
                                                                                                        "new\r\n"

TEST_F(IniFiles, EachEncodingRoundTripsByteForByteApartFromTheChangedKeys) {
  const EncodedCase cases[] = {
      {"ANSI", USER_FILE(, "Caf\xE9"), EDITED_FILE(, "Caf\xE9")},
      {"UTF-8 with its mark", Utf8(USER_FILE(u8, "Caf\u00E9 \u65E5\u672C")),
       Utf8(EDITED_FILE(u8, "Caf\u00E9 \u65E5\u672C"))},
      {"UTF-16 LE with its mark", Utf16LE(USER_FILE(u, "Caf\u00E9 \u65E5\u672C")),
       Utf16LE(EDITED_FILE(u, "Caf\u00E9 \u65E5\u672C"))},
      {"UTF-16 BE with its mark", Utf16BE(USER_FILE(u, "Caf\u00E9 \u65E5\u672C")),
       Utf16BE(EDITED_FILE(u, "Caf\u00E9 \u65E5\u672C"))},
      // Half a unit at the end makes no character: it stays, as the file's last byte.
      {"UTF-16 LE of odd length", Utf16LE(USER_FILE(u, "Caf\u00E9")) + "\x41",
       Utf16LE(EDITED_FILE(u, "Caf\u00E9")) + "\x41"},
      {"UTF-16 BE of odd length", Utf16BE(USER_FILE(u, "Caf\u00E9")) + "\xD8",
       Utf16BE(EDITED_FILE(u, "Caf\u00E9")) + "\xD8"},
      {"LF breaks, no break at the end", "[Main]\nChip=KV320\nTitle=Caf\xE9\n; note\n\n[Other]\nKey=old",
       "[Main]\nChip=KV320\nTitle=Caf\xE9\n; note\nAdded=1\n\n[Other]\nKey=new"},
  };
  for (const EncodedCase& c : cases) {
    WriteText(name, c.Before);
    {
      TMemIniFile ini(name);
      ini.UpdateFile();
      EXPECT_EQ(FileText(name), c.Before) << c.Name << ": written back unchanged";
      EXPECT_EQ(ini.ReadString("main", "chip", ""), "KV320") << c.Name;
      EXPECT_EQ(ini.ReadString("Main", "Title", "").substr(0, 4), "Caf\xE9")
          << c.Name << ": in the program's code page";
      TStringList sections;
      ini.ReadSections(&sections);
      EXPECT_EQ(Items(sections), (V{"Main", "Other"})) << c.Name;
      ini.WriteString("Other", "Key", "new");
      ini.WriteString("Main", "Added", "1");
      ini.UpdateFile();
    }
    EXPECT_EQ(FileText(name), c.After) << c.Name;
  }
}

TEST_F(IniFiles, AWrittenValueReadsBackUnchanged) {
  const std::string values[] = {" lead",
                                "trail ",
                                "\t",
                                "  ",
                                "\"quoted\"",
                                "\"",
                                "\"\"",
                                "a=b=c",
                                "a;b ; c",
                                "[x]",
                                "",
                                "x \"y\"",
                                "C:\\Program Files\\x.hex"};
  {
    TMemIniFile ini(name);
    for (size_t i = 0; i < std::size(values); ++i) ini.WriteString("V", "K" + std::to_string(i), values[i]);
    ini.UpdateFile();
  }
  TMemIniFile again(name);
  TIniFile through(name);
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(again.ReadString("V", "K" + std::to_string(i), "-"), values[i]) << i;
    EXPECT_EQ(through.ReadString("V", "K" + std::to_string(i), "-"), values[i]) << i;
  }
  EXPECT_THROW(again.WriteString("V", "K", "two\r\nlines"), EIniFileException);
  EXPECT_EQ(again.ReadString("V", "K", "-"), "-");
}

// One pair of quotes, and only where a value's ends need them to read back: blanks at an end,
// or a quote at both (a lone quote too).
TEST_F(IniFiles, ValuesAreQuotedOnceWhereTheirEndsNeedIt) {
  // clang-format off: one value and its line a row
  const std::pair<std::string, std::string> cases[] = {
      {" lead", "K=\" lead\""}, {"trail\t", "K=\"trail\t\""},
      {"\"", "K=\"\"\""},       {"\"q\"", "K=\"\"q\"\""},
      {"a\"", "K=a\""},         {"\"b", "K=\"b"},
      {"plain", "K=plain"},
  };
  // clang-format on
  for (const auto& [value, line] : cases) {
    TMemIniFile ini("");
    ini.WriteString("S", "K", value);
    TStringList lines;
    ini.GetStrings(&lines);
    ASSERT_GE(lines.Count(), 2) << value;
    EXPECT_EQ(lines[1], line) << value;
    EXPECT_EQ(ini.ReadString("S", "K", "-"), value) << line;
  }
}

// A folder of the file's name is a file that is there and cannot be read, on every system.
TEST_F(IniFiles, AFileThatCouldNotBeReadIsNeverWrittenOver) {
  std::filesystem::create_directory(name);
  EXPECT_THROW(TMemIniFile{name}, EFOpenError);
  TMemIniFile ini("");
  EXPECT_THROW(ini.Rename(name, true), EFOpenError);
  EXPECT_TRUE(ini.ReadFailed());
  ini.WriteString("Mine", "k", "v");
  TIniFile through(name);
  EXPECT_EQ(through.ReadString("Kept", "k", "default"), "default");
  EXPECT_THROW(through.WriteString("Mine", "k", "v"), EIniFileException);

  std::filesystem::remove(name);
  WriteText(name, "[Kept]\r\nk=1\r\n");  // readable again, but not read by these
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
  EXPECT_EQ(FileText(name), "[Kept]\r\nk=1\r\n");

  ini.Rename(name, true);  // read now: written with what it held
  EXPECT_FALSE(ini.ReadFailed());
  ini.WriteString("Mine", "k", "v");
  ini.UpdateFile();
  EXPECT_EQ(FileText(name), "[Kept]\r\nk=1\r\n\r\n[Mine]\r\nk=v\r\n\r\n");
  through.WriteString("Kept", "k", "2");
  through.UpdateFile();
  EXPECT_EQ(FileText(name), "[Kept]\r\nk=2\r\n\r\n[Mine]\r\nk=v\r\n\r\n");
}

// Two stores open on one file: each reads its own changes at once and the other's once they
// are written; each store's changes are made into the file as it stands when it writes.
TEST_F(IniFiles, IniFilesOpenTogetherKeepEachOthersChanges) {
  TIniFile a(name), b(name);
  a.WriteString("S", "A", "1");
  b.WriteString("S", "B", "2");
  a.WriteString("S", "C", "3");
  EXPECT_EQ(a.ReadString("S", "C", ""), "3");
  EXPECT_EQ(b.ReadString("S", "C", ""), "") << "not written yet";
  EXPECT_FALSE(std::filesystem::exists(name));
  a.UpdateFile();
  EXPECT_EQ(b.ReadString("S", "C", ""), "3");
  EXPECT_EQ(b.ReadString("S", "B", ""), "2");
  b.UpdateFile();
  EXPECT_EQ(FileText(name), "[S]\r\nA=1\r\nC=3\r\nB=2\r\n\r\n");
  a.DeleteKey("S", "Missing");
  a.EraseSection("Missing");
  a.UpdateFile();
  EXPECT_EQ(FileText(name), "[S]\r\nA=1\r\nC=3\r\nB=2\r\n\r\n");
}

// The steps of the saves while the hook is set: a test does there what another program might.
class AtSaveSteps {
 public:
  explicit AtSaveSteps(std::function<void(TSaveStep)> action)
      : previous_(SetSaveStepHook([this, action = std::move(action)](TSaveStep step) {
          if (step == TSaveStep::Settled) ++Saves;
          action(step);
        })) {}
  ~AtSaveSteps() { SetSaveStepHook(std::move(previous_)); }
  int Saves = 0;

 private:
  TSaveStepHook previous_;
};

// Another program writes the file while a store saves its change, at a step of the save before
// its new file is moved into place: the save finds the file changed, reads it again and makes
// its change there, so both stand.
TEST_F(IniFiles, AChangeIsMadeOnTheFileAsItStandsWhenWritten) {
  const std::string theirs = "[Kept]\r\nk=1\r\n\r\n[Other]\r\nX=1\r\n";
  for (TSaveStep step : {TSaveStep::Settled, TSaveStep::Written, TSaveStep::Ready}) {
    WriteText(name, "[Kept]\r\nk=1\r\n");
    TIniFile ini(name);
    ini.WriteString("Mine", "k", "v");
    bool written = false;
    AtSaveSteps steps([&](TSaveStep done) {
      if (done == step && !std::exchange(written, true)) WriteText(name, theirs);
    });
    ini.UpdateFile();
    EXPECT_EQ(FileText(name), theirs + "\r\n[Mine]\r\nk=v\r\n\r\n") << static_cast<int>(step);
    EXPECT_EQ(steps.Saves, 2) << "read again and saved again";
  }
}

// Changes that leave the file as it stands write nothing: the same value, a key or section not
// there, and a change another program made the same meanwhile. The file is not even replaced.
TEST_F(IniFiles, ChangesTheFileAlreadyHoldsWriteNothing) {
  const std::string kept = "[Kept]\r\nk=1\r\n";
  WriteText(name, kept);
  AtSaveSteps steps([](TSaveStep) {});
  TIniFile ini(name);
  ini.WriteString("Kept", "k", "1");
  ini.WriteInteger("kept", "K", 1);
  ini.DeleteKey("Kept", "missing");
  ini.EraseSection("Missing");
  ini.UpdateFile();
  ini.WriteString("Kept", "k", "2");
  WriteText(name, "[Kept]\r\nk=2\r\n");  // the same change, made by another program
  ini.UpdateFile();
  EXPECT_EQ(steps.Saves, 0);
  EXPECT_EQ(FileText(name), "[Kept]\r\nk=2\r\n");
}

// Another program that writes the file at every round of a save: the save gives up and says
// so, the other program's file stands, and no copy is left beside it.
TEST_F(IniFiles, AFileAnotherProgramKeepsWritingIsReportedNotWritten) {
  WriteText(name, "[Kept]\r\nk=0\r\n");
  TIniFile ini(name);
  ini.WriteString("Mine", "k", "v");
  int rounds = 0;
  AtSaveSteps steps([&](TSaveStep done) {
    if (done == TSaveStep::Ready) WriteText(name, "[Kept]\r\nk=" + std::to_string(++rounds) + "\r\n");
  });
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "written";
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message.find("kept writing"), std::string::npos) << e.Message;
  }
  EXPECT_EQ(FileText(name), "[Kept]\r\nk=" + std::to_string(rounds) + "\r\n");
  const std::string copies = std::filesystem::path(name).filename().string() + ".~";
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(name).parent_path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(copies)) << entry.path();
}

#ifndef _WIN32
// A hundred keys, as a layout saves them, under a file size limit that the first few would
// fit in: the file stays as it was and the failure says which stage stopped it. Without the
// limit they all arrive.
TEST_F(IniFiles, ManyKeysAreWrittenInOneGoOrNotAtAll) {
  const std::string kept = "[Kept]\r\nk=1\r\n";
  WriteText(name, kept);
  auto writeLayout = [&](TIniFile& ini) {
    for (int i = 0; i < 100; ++i) ini.WriteInteger("Layout", "Key" + std::to_string(i), i);
    ini.UpdateFile();
  };
  const int code = test_support::ExitCodeUnderFileSizeLimit(512, [&] {
    TIniFile ini(name);
    try {
      writeLayout(ini);
    } catch (const EIniFileException& e) {
      return e.Message.find("could not be written") != std::string::npos ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(code, 0) << "2: the stage is not named, 1: written";
  EXPECT_EQ(FileText(name), kept);

  TIniFile ini(name);
  writeLayout(ini);
  TMemIniFile check(name);
  EXPECT_EQ(check.ReadString("Kept", "k", ""), "1");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(check.ReadInteger("Layout", "Key" + std::to_string(i), -1), i);
}
#endif

#ifdef _WIN32
// Another program holding the file open and sharing nothing, while it is read and while it is written.
TEST_F(IniFiles, ALockedFileIsNeitherReadNorWrittenOver) {
  test_support::FileRetryClock clock;  // the move's waits for the lock to go
  WriteText(name, "[Kept]\r\nk=1\r\n");
  HANDLE lock = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_THROW(TMemIniFile{name}, EFOpenError);
  TMemIniFile unread("");
  EXPECT_THROW(unread.Rename(name, true), EFOpenError);
  CloseHandle(lock);
  EXPECT_THROW(unread.UpdateFile(), EFCreateError);

  TMemIniFile ini(name);
  ini.WriteString("Kept", "k", "2");
  lock = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
  CloseHandle(lock);
  EXPECT_EQ(FileText(name), "[Kept]\r\nk=1\r\n");
  const std::string copies = std::filesystem::path(name).filename().string() + ".~";
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(name).parent_path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(copies)) << entry.path() << ": the new copy is left";
  ini.UpdateFile();  // what it holds was read: written once it can be
  EXPECT_EQ(FileText(name), "[Kept]\r\nk=2\r\n");
}

// Another program's save holds the file from its reading to its move (programs of other Wine
// servers too, whose moves no look before this one's can stop in time): a save waits for it,
// then reads what that one wrote and makes its change there. The lock's file goes with it.
TEST_F(IniFiles, ASaveWaitsForAnotherProgramsSaveAndMakesItsChangeOnWhatThatWrote) {
  test_support::FileRetryClock clock;
  WriteText(name, "[Kept]\r\nk=1\r\n");
  TIniFile ini(name);
  ini.WriteString("Mine", "k", "v");
  std::optional<TFileSaveLock> theirs(std::in_place, name);
  ASSERT_TRUE(theirs->Held());
  clock.onWait = [&] {
    if (!theirs) return;
    WriteText(name, "[Kept]\r\nk=2\r\n");  // their move, after this save would have read
    theirs.reset();
  };
  ini.UpdateFile();
  EXPECT_EQ(FileText(name), "[Kept]\r\nk=2\r\n\r\n[Mine]\r\nk=v\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(name + ".~lock"));
}
#endif
}  // namespace
