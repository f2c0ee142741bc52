// The driver-messages window over a recorded System log: its description, which entries it
// lists and how, the records it keeps (fields cut and masked), one listing per opening, the
// log changing between its two walks, Close, Refresh and a build arriving while it lists, read
// failures, and the archive build with its failures (the archive's bytes are read by
// check_driver_log.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VclTestSupport.h"
#include "app_rig.h"

namespace {
using app_rig::DriverEntry;
using app_rig::PostClick;
using app_rig::RecordFields;

// The first byte of a field holds the length and the text starts at the second, so the result
// depends on the stored length and not on a terminating zero. A wrong length byte therefore fails
// a comparison even when the letters are right.
std::string ShortString(const std::uint8_t* field) {
  return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

class SysLog : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    windows = std::make_unique<app_rig::TAppWindows>(log);
    form = windows->SysLog;
  }
  void TearDown() override {
    // The windows were made over log and go first, while both the log and the test application set
    // up by VclTest still exist.
    windows.reset();
    VclTest::TearDown();
  }
  // Shows the window, which lists at its activation. (Wine's null driver leaves a hidden
  // window active: the deactivation the system sends is sent here.)
  void Open() {
    form->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    form->Show();
    form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    // Handles what is still queued, so that clicks and calls posted from OnRead have taken effect
    // before a test looks at the outcome.
    Application->ProcessMessages();
  }
  // Texts of one column from top to bottom, in the sorted order of the list. Column 0 is the
  // item's caption and the others are subitems counted from 0, so column 3, Source, is read from
  // subitem 2.
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    TListViewItems* rows = form->ListView_Sys->Items();
    for (int i = 0; i < rows->Count(); ++i)
      texts.push_back(column == 0 ? rows->Item(i)->Caption() : rows->Item(i)->SubItems()->Get(column - 1));
    return texts;
  }
  // The insert strings of the kept records, in log order rather than in the order of the rows.
  // Inserts are joined without a separator: "USB1" with "KV320" reads "USB1KV320", while the
  // entries of AppendDrivers have an empty second insert and read "USB0", "USB1" and so on.
  std::vector<std::string> RecordPlaces() const {
    std::vector<std::string> places;
    for (const TDriverEventRecord& r : form->DriverEvents) places.push_back(ShortString(r.Strings));
    return places;
  }
  // n driver entries, "USB<i>" where each is.
  void AppendDrivers(int n, int from = 0) {
    // Entries are one second apart. With from, a test carries on the numbering: AppendDrivers(1,
    // 3) adds just USB3 behind an earlier AppendDrivers(3).
    for (int i = from; i < from + n; ++i) log.Append(DriverEntry(1262304000 + i, "USB" + std::to_string(i), ""));
  }

  // Declared ahead of the log and the windows, so the messages outlive both. The raw form pointer
  // below is borrowed from windows and is valid only between SetUp and the reset in TearDown.
  app_rig::TDriverMessages messages;
  app_rig::THookedLog log;
  std::unique_ptr<app_rig::TAppWindows> windows;
  TForm_SysLog* form = nullptr;
};

TEST_F(SysLog, MadeFromItsDescription) {
  EXPECT_EQ(Form_SysLog, form);
  EXPECT_EQ(form->Caption(), "Driver Messages and Errors");
  EXPECT_EQ(form->BorderStyle(), bsSingle);
  EXPECT_EQ(form->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(form->Position(), poScreenCenter);
  TListView* list = form->ListView_Sys;
  EXPECT_EQ(list->ViewStyle(), vsReport);
  // Rows are sorted by caption, which is the Type column. Tests that mix types must expect rows by
  // type and records by log position.
  EXPECT_EQ(list->SortType(), stText);
  EXPECT_TRUE(list->ReadOnly());
  const DWORD extended = static_cast<DWORD>(SendMessageA(list->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  // The mask leaves other extended styles out of the comparison, so the control may have more of
  // them.
  EXPECT_EQ(extended & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), DWORD(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
  const std::pair<std::string, int> columns[] = {{"Type", 70},     {"Date", 70},  {"Time", 60},  {"Source", 70},
                                                 {"Category", 55}, {"Event", 60}, {"User", 100}, {"Computer", 120}};
  ASSERT_EQ(list->Columns()->Count(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(list->Columns()->Items(i)->Caption(), columns[i].first);
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETCOLUMNWIDTH, i, 0), columns[i].second) << i;
  }
  EXPECT_EQ(form->ZqXPButton_Cancel->Caption(), "Close");
  EXPECT_TRUE(form->ZqXPButton_Cancel->Default());
  EXPECT_EQ(form->ZqXPButton_Refresh->Caption(), "Refresh");
  EXPECT_EQ(form->ZqXPButton_Send->Caption(), "Send");
  // Making the window does not open the log; that waits for the first activation.
  EXPECT_FALSE(form->ZqNTEventLog->Active());
  EXPECT_NE(form->KsqFormStyler1, nullptr);
}

// S-1-5-18, the local system account.
const std::vector<uint8_t> kSystemSid = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

TEST_F(SysLog, ListsTheDriversEntriesOfAnyCaseWithTheirColumns) {
  RecordFields error = DriverEntry(1262304000 + 3600, "USB1", "KV320");
  error.EventType = EVENTLOG_ERROR_TYPE;
  // The upper four bits are dropped before the number is shown or stored: 0xC0000005 & 0x0FFFFFFF
  // is 5.
  error.EventID = 0xC0000005;
  error.Category = 7;
  error.Sid = kSystemSid;
  log.Append(error);
  RecordFields other = DriverEntry();
  other.Source = "Disk";
  log.Append(other);
  RecordFields lower = DriverEntry(1262304000 + 7200, "USB2", "KV210");
  lower.Source = "qplink";
  lower.EventType = EVENTLOG_WARNING_TYPE;
  log.Append(lower);
  // Near misses with a letter behind, a letter in front and a space inside. The source has to
  // match as a whole name, with case ignored; a prefix or substring search would let these in.
  for (const char* alike : {"QPLINK2", "XQPLINK", "QP LINK"}) {
    RecordFields f = DriverEntry();
    f.Source = alike;
    log.Append(f);
  }
  RecordFields mixed = DriverEntry(1262304000 + 60, "USB3", "KV240");
  // Appended last but listed second, because "Information" sorts between "Error" and "Warning".
  // The spelling of the source is kept as logged.
  mixed.Source = "QpLink";
  log.Append(mixed);
  Open();

  // Sorted by type; the records keep the log's order.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Error", "Information", "Warning"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"QPLINK", "QpLink", "qplink"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"7", "0", "0"}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"5", "1", "1"})) << "0xC0000005 listed as 5";
  // Only the account part is looked for, since Windows translates the authority name in front of
  // the backslash.
  EXPECT_NE(Column(6)[0].find("\\SYSTEM"), std::string::npos) << Column(6)[0];
  EXPECT_EQ(Column(6)[1], "User SID not found");
  EXPECT_EQ(Column(7), (std::vector<std::string>{"BENCH", "BENCH", "BENCH"}));
  // Log times count seconds from 1970, and 25569 is that day as a TDateTime. 1262304000 / 86400 is
  // 14610 days, so the date is 40179, and the 3600 seconds add 1/24 of a day. No time zone offset
  // enters the expected value.
  const TDateTime written = 25569.0 + (1262304000.0 + 3600) / 86400;
  EXPECT_EQ(Column(1)[0], DateToStr(written));
  EXPECT_EQ(Column(2)[0], TimeToStr(written));
  EXPECT_EQ(RecordPlaces(), (std::vector<std::string>{"USB1KV320", "USB2KV210", "USB3KV240"}));
  EXPECT_EQ(form->DriverEvents[0].EventId, 5u) << "0xC0000005 stored as 5";
  EXPECT_EQ(form->ListView_Sys->Items()->Count(), 3);
  // Asks the Windows control itself as well, so the item objects and the rows on screen have to
  // agree.
  EXPECT_EQ(SendMessageA(form->ListView_Sys->Handle(), LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(SysLog, RecordsHoldTheFieldsCutAndMasked) {
  RecordFields f = DriverEntry(1262304000 + 43200);
  f.EventID = 2;  // "Five inserts: %1, %2, %3, %4, %5."
  // Five inserts of 60 make 300 characters, more than the 255 a length byte can count, so both
  // Strings and Message have to be cut.
  f.Inserts = {std::string(60, 'a'), std::string(60, 'b'), std::string(60, 'c'), std::string(60, 'd'),
               std::string(60, 'e')};
  f.EventType = EVENTLOG_ERROR_TYPE;
  f.Category = 0x1234;
  f.Computer = std::string(200, 'c');
  f.Sid = kSystemSid;
  log.Append(f);
  log.Append(DriverEntry());  // no SID
  Open();
  ASSERT_EQ(form->DriverEvents.size(), 2u);
  const TDriverEventRecord& r = form->DriverEvents[0];
  EXPECT_DOUBLE_EQ(r.Time, 25569.0 + (1262304000.0 + 43200) / 86400);
  EXPECT_EQ(ShortString(r.Type), "Error");
  EXPECT_NE(ShortString(r.User).find("\\SYSTEM"), std::string::npos);
  // 200 characters are cut to 127, which with the length byte makes 128 bytes.
  EXPECT_EQ(ShortString(r.Computer), std::string(127, 'c'));
  EXPECT_EQ(ShortString(r.Source), "QPLINK");
  EXPECT_EQ(r.Category, 0x1234u);
  EXPECT_EQ(r.EventId, 2u) << "the upper 4 bits cleared";
  const std::string message = "Five inserts: " + std::string(60, 'a') + ", " + std::string(60, 'b') + ", " +
                              std::string(60, 'c') + ", " + std::string(60, 'd') + ", " + std::string(60, 'e') + ".";
  // The whole text has 14 + 5 * 60 + 4 * 2 + 1 = 323 characters, of which the first 255 stay. The
  // inserts alone keep four runs of 60 and 15 letters of the fifth.
  EXPECT_EQ(ShortString(r.Message), message.substr(0, 255));
  EXPECT_EQ(ShortString(r.Strings), std::string(60, 'a') + std::string(60, 'b') + std::string(60, 'c') +
                                        std::string(60, 'd') + std::string(15, 'e'));
  EXPECT_EQ(ShortString(form->DriverEvents[1].User), "User SID not found");
  EXPECT_EQ(ShortString(form->DriverEvents[1].Message), "Programmer attached at USB1 (KV320).");
  // Every byte past a text is 0.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&form->DriverEvents[1]);
  // Starts behind the length byte and the 11 letters of "Information" and runs to the next field.
  // The records go into the driver log as raw bytes, so leftovers in the unused part would end up
  // in the file.
  for (size_t i = offsetof(TDriverEventRecord, Type) + 1 + 11; i < offsetof(TDriverEventRecord, User); ++i)
    ASSERT_EQ(bytes[i], 0) << i;
}

// The window would not list such a source, so the record is made straight from a separate reader.
// The port and source are set before the reader is activated, and a record has to be sought before
// EventRecord is used.
TEST_F(SysLog, ARecordCutsALongSourceTo15) {
  eventlog_test::TRecordedLog other;
  RecordFields f = DriverEntry();
  f.Source = "QPLINK_WITH_A_LONG_NAME";
  TZqNTEventLog reader(nullptr);
  reader.SetPort(&other);
  reader.SetSource("System");
  other.Append(f);
  reader.SetActive(true);
  reader.SeekFirstRecord();
  EXPECT_EQ(ShortString(DriverEventRecordOf(*reader.EventRecord()).Source), "QPLINK_WITH_A_L");
}

TEST_F(SysLog, ListsOncePerOpeningAndAgainOnRefresh) {
  AppendDrivers(2);
  Open();
  EXPECT_EQ(log.Opened, (std::vector<std::string>{"|System"}));
  EXPECT_EQ(form->ZqNTEventLog->Log(), "System");
  EXPECT_TRUE(form->ZqNTEventLog->Active());
  AppendDrivers(1, 2);
  // Activated again without a close in between, as when the user comes back from another window.
  // The new entry has to wait for Refresh.
  form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(Column(3).size(), 2u) << "a second activation lists nothing";
  PostClick(form->ZqXPButton_Refresh);
  Application->ProcessMessages();
  EXPECT_EQ(Column(3).size(), 3u);
  EXPECT_EQ(form->DriverEvents.size(), 3u);
  // Close drops the records and closes the log, and it also makes the next activation list again.
  // The four records expected below are the first two entries and the two added later one at a
  // time.
  form->Close();
  EXPECT_FALSE(form->ZqNTEventLog->Active());
  EXPECT_TRUE(form->DriverEvents.empty());
  AppendDrivers(1, 3);
  Open();
  EXPECT_EQ(form->DriverEvents.size(), 4u) << "the first activation after a close lists again";
}

TEST_F(SysLog, EntriesWrittenBetweenTheWalksWaitForTheNextListing) {
  AppendDrivers(3);
  log.OnRead = [&](int reads) {
    if (reads == 5) AppendDrivers(1, 3);  // three entries and the end read: the second walk starts
  };
  Open();
  EXPECT_EQ(Column(3).size(), 3u);
  EXPECT_EQ(RecordPlaces(), (std::vector<std::string>{"USB0", "USB1", "USB2"}));
  log.OnRead = nullptr;
  // Called directly, without Refresh or an activation; it lists afresh and picks up the fourth
  // entry.
  form->ReadDriverEvents();
  EXPECT_EQ(RecordPlaces().size(), 4u);
}

TEST_F(SysLog, EntriesGoneBetweenTheWalksLeaveOnlyTheRecordsFilled) {
  AppendDrivers(3);
  // The first walk has already added three rows, while the second, which fills the records, finds
  // two entries. The record with no entry must not stay behind as a blank one.
  log.OnRead = [&](int reads) {
    if (reads == 5) log.Records.pop_back();  // the log lost its newest entry after the first walk
  };
  Open();
  EXPECT_EQ(Column(3).size(), 3u);
  EXPECT_EQ(RecordPlaces(), (std::vector<std::string>{"USB0", "USB1"}));
}

TEST_F(SysLog, NoDriverEntriesListNothing) {
  RecordFields f = DriverEntry();
  f.Source = "Disk";
  log.Append(f);
  Open();
  EXPECT_EQ(form->ListView_Sys->Items()->Count(), 0);
  EXPECT_TRUE(form->DriverEvents.empty());
}

TEST_F(SysLog, ReadAndOpenFailuresEndTheListingSilently) {
  AppendDrivers(5);
  // The failure is set from within the third read, so two entries have been delivered and their
  // rows stay.
  log.OnRead = [&](int reads) {
    if (reads == 3) log.FailRead = ERROR_NOT_ENOUGH_MEMORY;
  };
  Open();
  EXPECT_EQ(Column(3).size(), 2u) << "the rows gathered before the failure";
  EXPECT_TRUE(boxes.empty());
  // Without the close the next Open would not list at all, and the failing open would go untested.
  // FailRead is cleared for the same reason: the open alone should fail.
  form->Close();
  log.FailRead = 0;
  log.FailOpen = ERROR_ACCESS_DENIED;
  Open();
  EXPECT_EQ(form->ListView_Sys->Items()->Count(), 0) << "no rows of an earlier listing";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SysLog, CloseDuringAListingStopsIt) {
  AppendDrivers(6);
  log.OnRead = [&](int reads) {
    // The click is posted, not run here. It takes effect once the listing handles messages, and
    // the count of 3 below shows that this happens before a fourth read.
    if (reads == 3) PostClick(form->ZqXPButton_Cancel);
  };
  Open();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->ZqNTEventLog->Active());
  EXPECT_TRUE(form->DriverEvents.empty());
  EXPECT_EQ(log.Reads, 3) << "no entry read after the close";
  log.OnRead = nullptr;
  // The stopped listing must leave nothing behind that keeps the next one from running to its end.
  Open();
  EXPECT_EQ(form->DriverEvents.size(), 6u);
}

TEST_F(SysLog, RefreshDuringAListingListsOnceWhole) {
  AppendDrivers(6);
  log.OnRead = [&](int reads) {
    // Arrives while the first walk has already added rows. A second listing running inside the
    // first, or one that did not clear the list, would show entries twice or leave the busy cursor
    // on.
    if (reads == 3) PostClick(form->ZqXPButton_Refresh);
  };
  Open();
  EXPECT_EQ(Column(3).size(), 6u) << "no rows twice";
  EXPECT_EQ(RecordPlaces(), (std::vector<std::string>{"USB0", "USB1", "USB2", "USB3", "USB4", "USB5"}));
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

// ---- The archive --------------------------------------------------------------------------
class SysLogArchive : public SysLog {
 protected:
  // Leaves the archive's full name in path on success and an empty string on failure.
  bool Build() { return form->BuildDriverLogArchive(path); }
  // temp.Path() ends in a backslash, so the name is simply appended.
  bool Exists(const std::string& name) const { return std::filesystem::exists(temp.Path() + name); }
  app_rig::TTempFolder temp;
  std::string path;
};

TEST_F(SysLogArchive, PackedIntoTheTemporaryFolderAndTheLogDeleted) {
  AppendDrivers(2);
  Open();
  ASSERT_TRUE(Build());
  EXPECT_EQ(path, temp.Path() + "QPLINK.ZRV");
  EXPECT_TRUE(Exists("QPLINK.ZRV"));
  EXPECT_FALSE(Exists("QPLINK.LOG"));
}

TEST_F(SysLogArchive, TheLogFileAsWritten) {
  AppendDrivers(2);
  Open();
  TMemoryStream written;
  WriteDriverLog(written, "A: 1", form->VersionRecord, form->DriverEvents);
  const auto* b = static_cast<const std::uint8_t*>(written.Memory());
  // The parts are 8 + 4 + 148 + 4 + 2 * 928 = 2020 bytes: a head with the text's length, the text,
  // the version record, the record count and the records. That puts the version record at 12, the
  // count at 160 and the records at 164.
  ASSERT_EQ(written.Size(), 8 + 4 + 148 + 4 + 2 * 928);
  EXPECT_EQ(std::vector<std::uint8_t>(b, b + 12),
            (std::vector<std::uint8_t>{0, 0, 0, 1, 4, 0, 0, 0, 'A', ':', ' ', '1'}));
  EXPECT_EQ(std::memcmp(b + 12, &form->VersionRecord, 148), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(b + 160, b + 164), (std::vector<std::uint8_t>{2, 0, 0, 0}));
  // The structures are written as they lie in memory, so any change to the layout of
  // TDriverEventRecord or the version record changes the file format.
  EXPECT_EQ(std::memcmp(b + 164, form->DriverEvents.data(), 2 * 928), 0);
}

TEST_F(SysLogArchive, EnvironmentLinesOfSetAndUnsetVariables) {
  // A null value removes the variable. Its line must still be there with nothing behind the colon,
  // or the number of lines would depend on the machine.
  SetEnvironmentVariableA("LOGONSERVER", nullptr);
  SetEnvironmentVariableA("USERDOMAIN", "BENCHDOMAIN");
  const std::string text = DriverLogEnvironmentText();
  EXPECT_NE(text.find("\r\nLOGONSERVER: \r\nNUMBER_OF_PROCESSORS: "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nUSERDOMAIN: BENCHDOMAIN\r\nUSERNAME: "), std::string::npos) << text;
  // With a start position of 0, rfind can match only at the beginning, so this tests the first
  // line.
  EXPECT_EQ(text.rfind("COMPUTERNAME: ", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10) << "eleven lines, none after the last";
}

TEST_F(SysLogArchive, TemporaryFolderMissingOrTooLongFailsWithoutAPath) {
  app_rig::TTempFolder::Point(temp.Path() + "missing\\");
  // A leftover value shows that a failing build clears the path rather than leaving it untouched.
  path = "stale";
  EXPECT_FALSE(Build());
  EXPECT_EQ(path, "");
  // 256 characters and the "\": no longer fits the 256 the system is given.
  app_rig::TTempFolder::Point("C:\\" + std::string(253, 'x'));
  // "C:\" and 253 letters make the 256 characters.
  EXPECT_FALSE(Build());
  EXPECT_EQ(path, "");
  app_rig::TTempFolder::Point(temp.Path());
  EXPECT_TRUE(Build());
}

// A folder whose name has a letter the program's code page lacks fails: the system's own
// spelling of it ("t\u0151st" as "tost") names another folder, which is there too and gets
// nothing.
TEST_F(SysLogArchive, ATemporaryFolderTheCodePageCannotSpellFailsRatherThanWriteElsewhere) {
  const std::filesystem::path like = temp.Path() + "tost";
  const std::wstring alien = AnsiToWide(temp.Path()) + L"t\u0151st\\";
  std::filesystem::create_directories(like);
  std::filesystem::create_directories(std::filesystem::path(alien));
  // Set through the wide functions, because a narrow string could not hold the letter. Both
  // variables are set, as Windows looks at TMP before TEMP.
  SetEnvironmentVariableW(L"TMP", alien.c_str());
  SetEnvironmentVariableW(L"TEMP", alien.c_str());
  AppendDrivers(2);
  path = "stale";
  EXPECT_FALSE(Build());
  EXPECT_EQ(path, "");
  EXPECT_TRUE(std::filesystem::is_empty(like));
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(alien)));
}

TEST_F(SysLogArchive, ALogThatCannotBeWrittenOrPackedFails) {
  Open();
  // A folder of that name keeps the log file from being created.
  std::filesystem::create_directory(temp.Path() + "QPLINK.LOG");
  EXPECT_FALSE(Build());
  EXPECT_FALSE(Exists("QPLINK.ZRV"));
  // Frees the name again, so that the second half gets past writing the log and fails at the
  // archive.
  std::filesystem::remove(temp.Path() + "QPLINK.LOG");

  std::filesystem::create_directory(temp.Path() + "QPLINK.ZRV");
  EXPECT_FALSE(Build());
  EXPECT_EQ(path, "");
  EXPECT_FALSE(Exists("QPLINK.LOG")) << "the log file goes when packing fails";
}

// A build with the window closed has to list for itself, then drop the records and close the log
// again. The openings add up to three: the first build, the Open, and the build after the close,
// which must not rely on the earlier records.
TEST_F(SysLogArchive, AClosedWindowListsForTheArchiveAndStaysClosed) {
  AppendDrivers(3);
  ASSERT_TRUE(Build());
  EXPECT_EQ(log.Opened.size(), 1u);
  EXPECT_FALSE(form->ZqNTEventLog->Active());
  EXPECT_TRUE(form->DriverEvents.empty());
  Open();
  form->Close();
  ASSERT_TRUE(Build());
  EXPECT_EQ(log.Opened.size(), 3u) << "listed afresh after the close";
}

TEST_F(SysLogArchive, ABuildDuringAListingWaitsForAWholeOne) {
  AppendDrivers(6);
  bool built = false;
  size_t packed = 0;
  log.OnRead = [&](int reads) {
    if (reads != 3) return;
    // Posted at the third read, when the first walk is still going and no record has been filled.
    // Packing right then would miss entries, so Build has to end up with all six. The call holds
    // references to the test's variables, which is sound because Open handles messages before the
    // test returns.
    app_rig::PostCall([&] {
      built = Build();
      packed = form->DriverEvents.size();
    });
  };
  Open();
  EXPECT_TRUE(built);
  EXPECT_EQ(packed, 6u);
  EXPECT_EQ(form->DriverEvents.size(), 6u);
  EXPECT_EQ(Column(3).size(), 6u);
}

}  // namespace
