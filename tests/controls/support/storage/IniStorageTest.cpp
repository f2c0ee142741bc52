// The INI back end: sections and keys, the two escapes, sub-trees and listings, the file's
// locations, and writing the file (read-only, locked, synchronised with other processes).
#include <gtest/gtest.h>

#include <thread>

#include "Forms.h"
#include "WbrShell.h"
#include "WbrSynch.h"
#include "WbrSysInfo.h"
#include "child_process.h"
#include "file_retry_clock.h"
#include "folder_names.h"
#include "killed_saves.h"
#include "storage_test_support.h"

namespace {
using storage_test::Bytes;
using storage_test::FileStore;
using storage_test::Folder;
using storage_test::MemoryStore;

// Fixes how the INI back end turns paths into sections and keys, which bytes reach the file, and
// when. The first tests use stores in memory; the later ones go on to real files, where a store
// writes on FlushStore or on destruction unless FlushOnDestroy is off, so scopes and that flag
// decide the moment of writing. The last group starts a second process that holds the mutex a
// synchronised store waits for, and steers it through two named events.
TEST(IniSections, DefaultSectionAndDots) {
  // No default section is given here, so a path without a folder has nowhere to go. The leading
  // dot of ".X" stands for the default section too and fails in the same way.
  auto store = MemoryStore();
  try {
    store->LoadInteger("FormVersion", 0);
    ADD_FAILURE() << "read without a section";
  } catch (const EZQXKAppStorageError& e) {
    EXPECT_EQ(e.Message, "TZqAppIniFileStorage.ReadValue: Section undefined");
  }
  EXPECT_THROW(store->StoreInteger(".X\\Key", 1), EZQXKAppStorageError);
  store->DefaultSection = "Main";
  store->IniFile()->WriteString("Main", "FormVersion", "4");
  EXPECT_EQ(store->LoadInteger("FormVersion", 0), 4);
  // The default section is put before the dot: ".X" becomes the section Main.X.
  store->StoreInteger(".X\\Key", 5);
  EXPECT_EQ(store->IniFile()->ReadString("Main.X", "Key", ""), "5");
  // INI sections do not nest. All that stands before the last backslash is the name of one
  // section, and lookups ignore its case.
  store->StoreInteger("A\\B\\Key", 6);
  EXPECT_EQ(store->IniFile()->ReadString("A\\B", "Key", ""), "6");
  EXPECT_TRUE(store->HasValue("a\\b\\KEY"));
}

TEST(IniEscapes, LineBreaksAndBackslashes) {
  auto store = MemoryStore("Main");
  store->StorageOptions()->ReplaceCRLF = true;
  struct Case {
    std::string value, written;
  };
  // CRLF, a lone LF and a lone CR are all written as \n, so which of them it was is lost.
  const Case cases[] = {
      {"one\r\ntwo", "one\\ntwo"},
      {"C:\\new", "C:\\\\new"},  // every backslash doubled, so it reads back as written
      {"a\\b\nc\rd", "a\\\\b\\nc\\nd"},
      {"", ""},
  };
  for (const Case& c : cases) {
    store->StoreString("V", c.value);
    EXPECT_EQ(store->IniFile()->ReadString("Main", "V", "-"), c.written);
    // The third value comes back with CRLF at both breaks, although it was stored with a lone LF
    // and a lone CR.
    EXPECT_EQ(store->LoadString("V", "-"), c.value == "a\\b\nc\rd" ? "a\\b\r\nc\r\nd" : c.value);
  }
  // A file written before every backslash was doubled reads as it always did.
  store->IniFile()->WriteString("Main", "Old", "C:\\new");
  // The expected text is "C:", CR, LF, "ew": a single backslash before n is still read as a line
  // break.
  EXPECT_EQ(store->LoadString("Old", ""), "C:\r\new");
}

// One layer of quotes, whether the option is on or off: the line in the file, the value read
// back, and a hand-written value in two pairs of quotes loses one.
TEST(IniEscapes, QuotesKeepBlanks) {
  for (bool preserve : {true, false}) {
    SCOPED_TRACE(preserve);
    auto store = MemoryStore("Main");
    store->StorageOptions()->PreserveLeadingTrailingBlanks = preserve;
    struct Case {
      std::string value, line;
    };
    // A blank or a quote at the ends of a value brings a pair of quotes round it; plain and empty
    // values stay bare. Inner quotes are not escaped, since reading takes off just the outer pair:
    // ""q"" gives "q" with its own quotes.
    for (const Case& c : {Case{" lead", "V=\" lead\""}, Case{"trail ", "V=\"trail \""}, Case{"\"", "V=\"\"\""},
                          Case{"\"q\"", "V=\"\"q\"\""}, Case{"plain", "V=plain"}, Case{"", "V="}}) {
      store->StoreString("V", c.value);
      EXPECT_EQ(storage_test::IniText(store.get()), "[Main]\r\n" + c.line + "\r\n\r\n");
      EXPECT_EQ(store->LoadString("V", "-"), c.value);
    }
    store->ReplaceAllText("[Main]\r\nA=\"\"q\"\"\r\n");
    EXPECT_EQ(store->LoadString("A", "-"), "\"q\"");
  }
}

TEST(IniEscapes, NamesAndValuesThatWouldBreakLinesAreRefused) {
  auto store = MemoryStore("Main");
  // Each of these would change the structure of the file: a line break starts a new line, = ends
  // the key, and a leading ; or [ makes the line a comment or a section. ReplaceCRLF is not set
  // here, so line breaks in values are refused instead of escaped.
  const std::pair<std::string, std::string> cases[] = {
      {"Key", "two\r\nlines"}, {"Key", "cr\ronly"}, {"Bad\nKey", "v"},      {"A=B", "v"},
      {";Key", "v"},           {"[Key", "v"},       {"Sec\r\nX\\Key", "v"},
  };
  for (const auto& [path, value] : cases) {
    EXPECT_THROW(store->StoreString(path, value), EZQXKAppStorageError) << path;
  }
  EXPECT_EQ(storage_test::IniText(store.get()), "") << "nothing written";
  // Further on in a key, ; and [ have no such meaning and are accepted.
  store->StoreString("Key;[", "ok");
  EXPECT_TRUE(store->HasValue("Key;["));
}

TEST(IniFolders, SubTreesListsAndRemoval) {
  auto store = MemoryStore("Main");
  // "a\y" must count as a folder of A despite its case, while AB merely begins with the same
  // letter and must stay apart from A in listings and removal.
  for (const char* path : {"A\\K", "A\\X\\K", "a\\y\\K", "AB\\K", "A\\X\\Z\\K", "B\\K"}) store->StoreInteger(path, 1);
  // A Count value with numbered items makes A\L a list, which the calls below leave out or show
  // depending on their flag.
  store->StoreInteger("A\\L\\Count", 2);
  store->StoreInteger("A\\L\\Item0", 2);

  TStringList names;
  store->RawListFolders("A", &names, true);
  // Just the direct children are named: A\X\Z adds no entry of its own.
  EXPECT_EQ(names.CommaText(), "\\X,\\y");
  store->RawListFolders("A", &names, false);
  EXPECT_EQ(names.CommaText(), "\\X,\\y,\\L");
  store->RawListValues("A\\L", &names, true);
  // One entry that is empty, not an empty result: CommaText writes a single empty string as two
  // quotes.
  EXPECT_EQ(names.CommaText(), "\"\"");
  store->RawListValues("A\\L", &names, false);
  EXPECT_EQ(names.CommaText(), "Count,Item0");
  EXPECT_TRUE(store->IsFolderPath("A\\X"));
  EXPECT_FALSE(store->IsFolderPath("A\\L"));
  EXPECT_TRUE(store->IsFolderPath("A\\L", false));
  EXPECT_TRUE(store->HasList("A\\L"));
  EXPECT_TRUE(store->RawPathExists("\\A\\X"));

  store->RemoveValue("A\\X");  // no key X in A: the section A\X goes
  EXPECT_FALSE(store->RawPathExists("A\\X"));
  // RemoveValue took the one section; those below it stay, unlike with RemoveSubTree.
  EXPECT_TRUE(store->RawPathExists("A\\X\\Z"));

  store->RemoveSubTree("a");
  TStringList sections;
  store->IniFile()->ReadSections(&sections);
  EXPECT_EQ(sections.CommaText(), "AB,B") << "A and all below it, in any case; not AB";
}

// ---- Files --------------------------------------------------------------------------------
TEST(IniFile, LocationsAndNames) {
  auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
  // A name without an extension gets .ini, and with no location set the file belongs beside the
  // program.
  store->SetFileName("Settings");
  EXPECT_EQ(store->FileName(), "Settings.ini");
  std::string programFolder = storage_test::ProgramFolder() + "\\";
  EXPECT_TRUE(SameText(store->FullFileName(), programFolder + "Settings.ini")) << store->FullFileName();

  struct Case {
    TFileLocation location;
    std::string fileName, expected;
  };
  // The Windows, temporary and program folders take just the file's own name and drop any folder
  // given with it. The user folder keeps a relative one, so Sub\U.ini stays in Sub, but drops a
  // rooted one. flCustom uses the path as it is.
  const Case cases[] = {
      {flWindows, "Sub\\W.ini", EnsureTrailingBackslash(WindowsFolder()) + "W.ini"},
      {flTemp, "C:\\Elsewhere\\T.ini", EnsureTrailingBackslash(TempFolder()) + "T.ini"},
      {flExeFile, "Sub\\E.ini", programFolder + "E.ini"},
      {flUserFolder, "Sub\\U.ini", EnsureTrailingBackslash(AppDataFolder()) + "Sub\\U.ini"},
      {flUserFolder, "C:\\Rooted\\U.ini", EnsureTrailingBackslash(AppDataFolder()) + "U.ini"},
      {flCustom, "C:\\Custom\\C.ini", "C:\\Custom\\C.ini"},
  };
  for (const Case& c : cases) {
    store->SetLocation(c.location);
    store->SetFileName(c.fileName);
    EXPECT_TRUE(SameText(store->FullFileName(), c.expected)) << c.fileName << " -> " << store->FullFileName();
  }
  store->SetLocation(flExeFile);
  store->SetFileName("%FILENAME%.ini");
  EXPECT_TRUE(SameText(store->FullFileName(), programFolder + "support_storage_test.ini")) << store->FullFileName();
  // An empty name must not turn into the bare folder of the location.
  store->SetFileName("");
  EXPECT_EQ(store->FullFileName(), "");
  store->SetLocation(flCustom);
  // The handler has the last word on the name, even where FileName is empty.
  store->SetOnGetFileName([](TObject*, std::string& name) { name = "C:\\Chosen.ini"; });
  EXPECT_EQ(store->FullFileName(), "C:\\Chosen.ini");
}

TEST(IniFile, WritesOnDestructionAndLoadsAgain) {
  auto file = Folder() / "roundtrip" / "deep.ini";
  {
    // The inner scope ends the store, and its destructor writes the file.
    auto store = FileStore(file);
    store->StoreString("Main\\Text", "hello");
    store->StoreInteger("Main\\Number", -42);
    EXPECT_FALSE(std::filesystem::exists(file)) << "written only at the end";
  }
  EXPECT_EQ(Bytes(file), "[Main]\r\nText=hello\r\nNumber=-42\r\n\r\n");
  auto again = FileStore(file);
  EXPECT_EQ(again->LoadString("Main\\Text", ""), "hello");
  EXPECT_EQ(again->LoadInteger("Main\\Number", 0), -42);
  // Keeps the change below out of the file when this store is destroyed.
  again->FlushOnDestroy = false;
  again->StoreInteger("Main\\Number", 1);
}

// Two programs' stores on one file, each read at its start, and a section a user adds while
// they run: each flush writes its store's own changes onto the file as it stands, so every
// section stands at the end; a store that changed nothing leaves the file as it is, not even
// replaced.
TEST(IniFile, AFlushWritesTheStoresChangesOntoTheFileAsItStands) {
  auto file = Folder() / "shared.ini";
  storage_test::WriteBytes(file, "[Form_KV320]\r\nFormVersion=0\r\n");
  // All three must exist before the file changes, so that each works from an old state of it.
  auto first = FileStore(file), second = FileStore(file), idle = FileStore(file);
  first->StoreInteger("Form_KV350\\FormVersion", 0);
  second->StoreInteger("Form_KV360\\FormVersion", 0);
  // The file already has this value, so storing it is no change.
  idle->StoreInteger("Form_KV320\\FormVersion", 0);
  storage_test::WriteBytes(file, "[Form_KV320]\r\nFormVersion=0\r\n[Other]\r\nX=1\r\n");
  int saves = 0;
  // Counts the saves that were carried through. The former hook is kept and put back before the
  // stores are destroyed.
  const TSaveStepHook before = SetSaveStepHook([&](TSaveStep step) { saves += step == TSaveStep::Settled; });
  first->FlushStore();
  second->FlushStore();
  const std::string both = storage_test::Bytes(file);
  idle->FlushStore();
  SetSaveStepHook(before);
  // The section added by hand stands before those of the stores, because each flush adds its own
  // to the file as it finds it.
  EXPECT_EQ(both,
            "[Form_KV320]\r\nFormVersion=0\r\n[Other]\r\nX=1\r\n\r\n[Form_KV350]\r\nFormVersion=0\r\n\r\n"
            "[Form_KV360]\r\nFormVersion=0\r\n\r\n");
  EXPECT_EQ(storage_test::Bytes(file), both);
  EXPECT_EQ(saves, 2) << "the store that changed nothing wrote nothing";
  for (auto* store : {first.get(), second.get(), idle.get()}) store->FlushOnDestroy = false;
}

TEST(IniFile, AReadOnlyFileIsNotWritten) {
  auto file = Folder() / "readonly.ini";
  storage_test::WriteBytes(file, "[Main]\r\nKey=1\r\n");
  SetFileAttributesA(file.string().c_str(), FILE_ATTRIBUTE_READONLY);
  {
    auto store = FileStore(file);
    // ReadOnly takes the file's attribute into account, while StoredReadOnly gives the store's own
    // setting, which nobody has changed.
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_FALSE(store->StoredReadOnly());
    store->StoreInteger("Main\\Key", 2);
    EXPECT_EQ(store->LoadInteger("Main\\Key", 0), 1);
  }
  // Windows does not delete a file with the read-only attribute, so it is cleared for the
  // clean-up.
  SetFileAttributesA(file.string().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Bytes(file), "[Main]\r\nKey=1\r\n");
}

TEST(IniFile, ALockedFileStaysAsItWasAndTheErrorIsReported) {
  auto file = Folder() / "locked.ini";
  storage_test::WriteBytes(file, "[Main]\r\nKey=1\r\n");
  std::vector<std::string> errors;
  test_support::FileRetryClock clock;  // the move's waits for the lock to go
  {
    auto store = FileStore(file);
    store->OnError = [&](TObject*, const std::string& message) { errors.push_back(message); };
    store->StoreInteger("Main\\Key", 2);
    // The handle shares reading alone: others may still open the file to read it, but cannot write
    // or replace it.
    HANDLE lock = CreateFileA(file.string().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    store->FlushStore();
    CloseHandle(lock);
    // The lock is gone by now, so a write on destruction would succeed and spoil the comparison
    // below.
    store->FlushOnDestroy = false;
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  EXPECT_EQ(Bytes(file), "[Main]\r\nKey=1\r\n");
  // A failed save must leave no working file behind: apart from folders, everything here still
  // ends in .ini.
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".ini") << entry.path();
}

// A value edited by hand that is not what it is read as: the message names the value, its key,
// its section and the file.
TEST(IniFile, AValueThatDoesNotConvertNamesWhereItStands) {
  auto file = Folder() / "by_hand.ini";
  storage_test::WriteBytes(file, "[Form_KV210]\r\nFormVersion = 3 ; set by hand\r\nPicture=0G\r\n");
  auto store = FileStore(file);
  store->FlushOnDestroy = false;
  struct Case {
    const char* Key;
    const char* Value;
    void (*Read)(TZqAppIniFileStorage&);
  };
  // A semicolon after a value starts no comment but belongs to the value, so "3 ; set by hand" is
  // no number. "0G" is no pair of hexadecimal digits.
  const Case cases[] = {
      {"FormVersion", "3 ; set by hand", [](TZqAppIniFileStorage& s) { s.LoadInteger("Form_KV210\\FormVersion", 0); }},
      {"Picture", "0G",
       [](TZqAppIniFileStorage& s) {
         uint8_t bytes[4];
         s.ReadBinary("Form_KV210\\Picture", bytes, 4);
       }},
  };
  for (const Case& c : cases) {
    try {
      c.Read(*store);
      ADD_FAILURE() << c.Key << " read";
    } catch (const EConvertError& e) {
      // The key is looked for in double quotes and the section in brackets, so a bare mention of
      // either would not do.
      for (const std::string& part :
           {std::string(c.Value), "\"" + std::string(c.Key) + "\"", std::string("[Form_KV210]"), file.string()})
        EXPECT_NE(e.Message.find(part), std::string::npos) << part << " in " << e.Message;
    }
  }
  // The longer message must not change the kind of error, or this option would no longer catch it.
  store->StorageOptions()->DefaultIfReadConvertError = true;
  EXPECT_EQ(store->LoadInteger("Form_KV210\\FormVersion", 7), 7) << "still a conversion error";
}

// Another program holds the file open, sharing nothing, while the store loads it: the store
// says so once, keeps working in memory, and never writes over what the file holds.
class LockedAtStart : public testing::Test {
 protected:
  void SetUp() override {
    storage_test::WriteBytes(file, kHeld);
    // A share mode of 0 keeps every other open out, even one for reading.
    lock = CreateFileA(file.string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    // The handle has to be closed before the file can be removed; Unlock may have done so already.
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    std::filesystem::remove(file);
  }
  void Unlock() {
    CloseHandle(lock);
    // Marks the handle as closed, so that TearDown does not close it a second time.
    lock = INVALID_HANDLE_VALUE;
  }
  // The comment line shows whether a save worked on the file's real content or wrote a new file
  // from memory.
  static constexpr const char* kHeld = "; mine\r\n[Main]\r\nKey=1\r\n";
  std::filesystem::path file = Folder() / "locked_at_start.ini";
  HANDLE lock = INVALID_HANDLE_VALUE;
};

// Once the file can be read, the store's change is made on what it holds.
TEST_F(LockedAtStart, TheStoreReportsOnceAndWritesItsChangeOnTheFileOnceItCanBeRead) {
  std::vector<std::string> errors;
  {
    auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
    // Set before the file name, so that an error from the first reading already arrives here.
    store->OnError = [&](TObject*, const std::string& message) { errors.push_back(message); };
    store->AutoReload = true;  // every access tries the file again
    store->SetLocation(flCustom);
    store->SetFileName(file.string());
    // The file cannot be read, so the caller's default comes back instead of the 1 it holds.
    EXPECT_EQ(store->LoadInteger("Main\\Key", 7), 7);
    store->StoreInteger("Main\\Key", 2);
    Unlock();
    // Switched off so that the flush, not a reload before it, brings the file's content and the
    // pending change together.
    store->AutoReload = false;
    store->FlushStore();
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  EXPECT_EQ(storage_test::Bytes(file), "; mine\r\n[Main]\r\nKey=2\r\n");
}

TEST_F(LockedAtStart, WithoutAnErrorHandlerTheApplicationShowsItOnceAndAReadingLaterWritesAgain) {
  InitApplication();
  std::vector<std::string> shown;
  // The store gets no OnError, so its error goes to the application, whose handler collects it
  // here.
  Application->OnException = [&](TObject*, std::exception& e) { shown.push_back(e.what()); };
  auto store = FileStore(file);
  // Another failed reading of the same file must add no second message.
  store->ReloadStore();
  store->StoreInteger("Main\\Key", 2);
  store->FlushStore();
  // The handler refers to a local vector, so it is taken off before the assertion below can leave
  // the test.
  Application->OnException = nullptr;
  ASSERT_EQ(shown.size(), 1u) << "the flush that could not read it either says nothing more";
  EXPECT_NE(shown[0].find("Cannot open file"), std::string::npos) << shown[0];
  Unlock();
  // The flush made under the lock has written nothing; the change to 2 is still waiting in the
  // store.
  EXPECT_EQ(storage_test::Bytes(file), kHeld);
  store->FlushStore();
  EXPECT_EQ(storage_test::Bytes(file), "; mine\r\n[Main]\r\nKey=2\r\n") << "read under the save: written";
  // A second save after the recovery shows that writing works normally again.
  store->StoreInteger("Main\\Key", 3);
  store->FlushStore();
  EXPECT_EQ(storage_test::Bytes(file), "; mine\r\n[Main]\r\nKey=3\r\n");
  store->FlushOnDestroy = false;
}

// A settings file as a user keeps it, in each encoding it may come in: one key changed, the
// rest as it stood.
TEST(IniFile, NotesEncodingAndBlanksSurviveASave) {
  const std::u16string before =
      u"\uFEFF; the programmer's settings\r\n[Main]\r\n; chosen last\r\nChip = KV320\r\n"
      u"Note=  two blanks  \r\n\r\n[Form_KV210]\r\nFormVersion=0\r\n";
  // The two changed lines are written afresh: Chip loses the blanks round its equals sign, and
  // Note gains quotes because its blanks now belong to the value. Byte order mark, comments and
  // the empty line stay, and nothing is added at the end.
  const std::u16string after =
      u"\uFEFF; the programmer's settings\r\n[Main]\r\n; chosen last\r\nChip=KV330\r\n"
      u"Note=\"  two blanks  \"\r\n\r\n[Form_KV210]\r\nFormVersion=0\r\n";
  auto utf16 = [](const std::u16string& text) {
    // Takes the bytes as they lie in memory, which on Windows is little-endian: U+FEFF becomes FF
    // FE at the start of the file.
    return std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size());
  };
  auto file = Folder() / "user_file.ini";
  storage_test::WriteBytes(file, utf16(before));
  {
    auto store = FileStore(file);
    EXPECT_EQ(store->LoadString("Main\\Chip", ""), "KV320");
    EXPECT_EQ(store->LoadString("Main\\Note", ""), "two blanks") << "blanks a user typed are not part of it";
    store->StoreString("Main\\Chip", "KV330");
    store->StoreString("Main\\Note", "  two blanks  ");
  }
  EXPECT_EQ(storage_test::Bytes(file), utf16(after));
  auto again = FileStore(file);
  EXPECT_EQ(again->LoadString("Main\\Note", ""), "  two blanks  ");
  again->FlushOnDestroy = false;
}

// The program's settings file at 40 MB, its save ended as a killed program's would end: in the
// middle of writing the new file, and with the new file complete beside the old one. The file
// holds the old settings, whole; the next start reads them and saves over them. A half-written
// copy is gone; a complete one may be newer than the file, so it stays beside it, whole.
TEST(IniFile, AFortyMegabyteSettingsFileSurvivesASaveKilledDuringIt) {
  const auto folder = Folder() / "killed";
  std::filesystem::create_directories(folder);
  const auto file = folder / "MCU Settings.INI";
  std::string old = "[Main]\r\nChip=KV320\r\n\r\n";
  // Adds sections of 16 long values until the text reaches 40 MiB, so the content and its end are
  // the same on every run.
  for (int section = 0; old.size() < (40u << 20); ++section) {
    old += "[Form_" + std::to_string(section) + "]\r\n";
    for (int key = 0; key < 16; ++key) old += "Key" + std::to_string(key) + "=" + std::string(240, 'v') + "\r\n";
  }
  // Stands for the killed program, as this test's own process lives on. The name of the kept copy
  // carries this number.
  const std::uint32_t ended = test_support::EndedProcessId();
  for (TSaveStep step : {TSaveStep::HalfWritten, TSaveStep::Ready}) {
    SCOPED_TRACE(test_support::SaveStepName(step));
    // Written anew for each step, because the round before ended with a successful save.
    storage_test::WriteBytes(file, old);
    {
      auto store = FileStore(file);
      // A killed program runs no destructors, so this store must not save again on its way out.
      store->FlushOnDestroy = false;
      store->StoreString("Main\\Chip", "KV330");
      test_support::KillSavesAt kill(step);
      EXPECT_THROW(store->FlushStore(), test_support::SaveKilled);
    }
    // Compared as a bool, since EXPECT_EQ would print both 40 MB texts on a failure.
    EXPECT_TRUE(storage_test::Bytes(file) == old) << "whole";

    test_support::HandOverLeftovers(folder, ended);
    {
      auto store = FileStore(file);
      EXPECT_EQ(store->LoadString("Main\\Chip", ""), "KV320");
      store->StoreString("Main\\Chip", "KV330");
    }
    const std::string saved = storage_test::Bytes(file);
    // KV320 and KV330 are equally long, so the size must not change. Together with the beginning
    // and the last 1000 characters this shows that the save was not cut short.
    EXPECT_EQ(saved.size(), old.size());
    EXPECT_TRUE(saved.starts_with("[Main]\r\nChip=KV330\r\n") && saved.ends_with(old.substr(old.size() - 1000)));
    const std::vector<std::string> names = test_support::NamesIn(folder);
    const std::string kept = "MCU Settings.INI.~" + std::to_string(ended) + ".kept";
    if (step == TSaveStep::Ready) {
      EXPECT_EQ(names, (std::vector<std::string>{"MCU Settings.INI", kept}));
      const std::string copy = storage_test::Bytes(folder / kept);
      EXPECT_EQ(copy.size(), old.size());
      EXPECT_TRUE(copy.starts_with("[Main]\r\nChip=KV330\r\n")) << "the killed save's complete copy";
    } else {
      EXPECT_EQ(names, std::vector<std::string>{"MCU Settings.INI"});
    }
  }
}

// ---- Several processes --------------------------------------------------------------------
struct Holder {
  // Starts a program that is given the mutex's name and those of two events. Process id and
  // counter keep the event names apart between holders and between test runs. Both events are
  // manual-reset and begin unset, so a signal stays until the handle is closed.
  explicit Holder(const std::string& mutexName)
      : tag(std::to_string(test_support::process_id()) + "_" + std::to_string(++count)),
        ready(CreateEventA(nullptr, TRUE, FALSE, ("QuillonStoreReady_" + tag).c_str())),
        go(CreateEventA(nullptr, TRUE, FALSE, ("QuillonStoreGo_" + tag).c_str())),
        child("\"" + storage_test::ProgramFolder() + "\\storage_mutex_holder.exe\" " + mutexName +
              " QuillonStoreReady_" + tag + " QuillonStoreGo_" + tag) {}
  // Also runs after Exit, when go is already set and the child has ended; setting the event again
  // changes nothing.
  ~Holder() {
    SetEvent(go);
    child.Wait();
    CloseHandle(ready);
    CloseHandle(go);
  }
  // Ready, or ended without taking the mutex.
  bool Holding() {
    const HANDLE readyOrEnded[] = {ready, child.Handle()};
    // The wait gives WAIT_OBJECT_0 for ready alone. A child that ended first gives the next value
    // and a hang gives a timeout, so both count as not holding.
    return child.Started() && WaitForMultipleObjects(2, readyOrEnded, FALSE, test_support::kHangMs) == WAIT_OBJECT_0;
  }
  void Exit() {
    SetEvent(go);
    child.Wait();
  }
  static inline int count = 0;
  // Members are initialised in this order: the event names need tag, and both events must exist
  // before the child that is told their names starts.
  std::string tag;
  HANDLE ready, go;
  test_support::ChildProcess child;
};

TEST(Synchronized, AnAbandonedMutexIsHandedOver) {
  auto store = MemoryStore("Main");
  Holder holder(TZqCustomAppStorage::SynchronizeMutexName("shared-id"));
  ASSERT_TRUE(holder.Holding());
  // When a mutex's owner ends without releasing it, Windows gives it to the next waiter and
  // reports it as abandoned. RunSynchronized has to take that as success and run its action.
  holder.Exit();
  bool ran = false;
  store->RunSynchronized("shared-id", [&] { ran = true; });
  EXPECT_TRUE(ran);
  TWbrMutex after(nullptr, false, TZqCustomAppStorage::SynchronizeMutexName("shared-id"));
  EXPECT_EQ(after.WaitTimed(0), TWbrWaitResult::wrSignaled) << "released after the action";
  after.ReleaseMutexObject();
  // The action's exception must reach the caller unchanged, after the mutex has been given back.
  EXPECT_THROW(store->RunSynchronized("shared-id", [] { throw EAbort("stop"); }), EAbort);
  EXPECT_EQ(after.WaitTimed(0), TWbrWaitResult::wrSignaled) << "released when the action raised";
  after.ReleaseMutexObject();
}

TEST(Synchronized, MutexNamesStayWithinTheLimit) {
  // A fixed text, because processes meet on one mutex only if each of them works out the same
  // name.
  EXPECT_EQ(TZqCustomAppStorage::SynchronizeMutexName("x"), "VFpxQ3VzdG9tQXBwU3RvcmFnZS5TeW5jaHJvbml6ZTp4");
  // 307 characters, already more than MAX_PATH, so the name has to be shortened. Names that differ
  // in their last character must still give different results.
  std::string longName = "C:\\" + std::string(300, 'n') + ".ini";
  std::string name = TZqCustomAppStorage::SynchronizeMutexName(longName);
  EXPECT_LT(name.size(), static_cast<size_t>(MAX_PATH));
  EXPECT_EQ(name, TZqCustomAppStorage::SynchronizeMutexName(longName)) << "the same in every process";
  EXPECT_NE(name, TZqCustomAppStorage::SynchronizeMutexName(longName + "2"));
  // Creating the mutex shows that Windows accepts the shortened name.
  TWbrMutex mutex(nullptr, false, name);
  EXPECT_FALSE(mutex.Existed());
}

// The parameter is the number of s characters in the file name: 8 gives a name of 17 characters,
// 200 one of 209.
class FlushWaitsForTheMutex : public ::testing::TestWithParam<int> {};

TEST_P(FlushWaitsForTheMutex, ThenGoesOn) {
  std::string fileName = "sync_" + std::string(static_cast<size_t>(GetParam()), 's') + ".ini";
  auto store = std::make_unique<TZqAppIniFileStorage>(nullptr);
  store->SynchronizeFlushReload = true;
  store->SetLocation(flTemp);
  store->SetFileName(fileName);
  std::filesystem::path file = store->FullFileName();
  // A file left by an earlier run would look like a write made under the mutex.
  std::filesystem::remove(file);
  test_support::remove_at_exit(file);
  store->StoreInteger("Main\\Key", 3);
  std::vector<std::string> errors;
  store->OnError = [&](TObject*, const std::string& m) { errors.push_back(m); };

  // Built from the full file name, as the store does for its flush, so that both use the same
  // mutex.
  Holder holder(TZqCustomAppStorage::SynchronizeMutexName(store->FullFileName()));
  ASSERT_TRUE(holder.Holding());
  // The flush blocks until the mutex is free, so it needs a thread of its own while this one lets
  // the holder go.
  std::thread flush([&] { store->FlushStore(); });
  // Gives the other thread time to reach its wait.
  Sleep(100);
  EXPECT_FALSE(std::filesystem::exists(file)) << "written while another process held the mutex";
  holder.Exit();
  // Joined before errors, file and store are looked at, since the flush uses all three.
  flush.join();
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(Bytes(file), "[Main]\r\nKey=3\r\n\r\n");
  store->FlushOnDestroy = false;
}

INSTANTIATE_TEST_SUITE_P(FileNameLengths, FlushWaitsForTheMutex, ::testing::Values(8, 200));
}  // namespace
