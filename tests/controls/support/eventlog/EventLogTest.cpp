// The event-log reader under Wine over a recorded log: listing every record once (also of a
// wrapped log and while records are added), the end of the log, the fields of a record and
// records whose parts lie beyond their length, message texts from a real message table found
// through the registry and an environment variable, account names of real SIDs, changes
// delivered on the GUI thread and never after the log was closed; and once over Wine's own
// calls.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Threads.h"
#include "error_of.h"
#include "hang_bound.h"
#include "recorded_log.h"
#include "temp_names.h"

namespace {
using eventlog_test::RecordFields;
using eventlog_test::TRecordedLog;
using test_support::ErrorOf;

constexpr char kLogKey[] = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\";

// Runs the thread's message loop for a while (a bound on waiting, not a measure).
void Pump(int milliseconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(1);
  }
}

// Signals the change event until the watch hands a change to this thread, without running
// the loop: the watch then waits in Synchronize, whose wake-up is the message posted here. The
// watch resets the event when it starts, so one signal may be lost.
bool SignalUntilOnItsWay(HANDLE event) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(test_support::kHangMs);
  do {
    SetEvent(event);
    if (MsgWaitForMultipleObjectsEx(0, nullptr, 25, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0) return true;
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

class EventLog : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetPort(&recorded);
    log.SetLog(logName);
    log.SetSource("ZqSource");
  }
  std::vector<DWORD> ListSerials() {
    std::vector<DWORD> serials;
    for (log.SeekFirstRecord(); !log.IsLastRecord(); log.ReadNextRecord()) {
      serials.push_back(log.EventRecord()->RecordSerial());
      if (AfterEach) AfterEach();
    }
    return serials;
  }

  TRecordedLog recorded;
  TZqNTEventLog log{nullptr};
  std::string logName = "ZqTestLog_" + std::to_string(GetCurrentProcessId());
  std::function<void()> AfterEach;
};

TEST_F(EventLog, ListingSeesEveryRecordOnce) {
  for (int i = 0; i < 3; ++i) recorded.Append();
  log.SetActive(true);
  EXPECT_TRUE(log.IsLastRecord()) << "nothing read yet";
  EXPECT_EQ(ListSerials(), (std::vector<DWORD>{5001, 5002, 5003}));
  // Each read probes with 0 bytes, then reads into the size the log asked for.
  ASSERT_GE(recorded.Sizes.size(), 2u);
  EXPECT_EQ(recorded.Sizes[0], 0u);
  EXPECT_EQ(recorded.Sizes[1], recorded.Records[0].size());
  EXPECT_EQ(log.EventRecord()->RecordSerial(), 5003u) << "the end keeps the last record";
  EXPECT_TRUE(log.IsLastRecord());
  EXPECT_EQ(log.RecordCount(), 3u);
}

TEST_F(EventLog, RecordsAddedWhileListingAreListed) {
  recorded.Append();
  recorded.Append();
  log.SetActive(true);
  AfterEach = [this] {
    if (recorded.Records.size() < 4) recorded.Append();
  };
  EXPECT_EQ(ListSerials(), (std::vector<DWORD>{5001, 5002, 5003, 5004}));
}

TEST_F(EventLog, EmptyLogAndSeeking) {
  log.SetActive(true);
  EXPECT_EQ(ErrorOf([this] { log.SeekFirstRecord(); }), "<no error>");
  EXPECT_TRUE(log.IsLastRecord());
  EXPECT_TRUE(ListSerials().empty());
  recorded.Append();
  recorded.Append();
  log.SeekRecord(1);
  EXPECT_EQ(log.EventRecord()->RecordSerial(), 5002u);
  EXPECT_EQ(ErrorOf([this] { log.SeekRecord(7); }).substr(0, 28), "EOSError: System Error.  Cod");
}

TEST_F(EventLog, FailuresOnDemand) {
  recorded.Append();
  recorded.FailOpen = ERROR_ACCESS_DENIED;
  std::string opened = ErrorOf([this] { log.SetActive(true); });
  EXPECT_EQ(opened, "EOSError: " + Format(SysConst::SOSError, {5, SysErrorMessage(ERROR_ACCESS_DENIED)}));
  EXPECT_FALSE(log.Active());
  recorded.FailOpen = 0;
  log.SetActive(true);
  recorded.FailRead = ERROR_NOT_ENOUGH_MEMORY;
  EXPECT_EQ(ErrorOf([this] { log.SeekFirstRecord(); }).substr(0, 9), "EOSError:");
}

TEST_F(EventLog, SettingsReopen) {
  log.SetSource("");
  log.SetActive(true);
  EXPECT_FALSE(log.Active()) << "no source: never opened, no error";
  log.SetSource("ZqSource");
  log.SetActive(true);
  recorded.Append();
  log.SeekFirstRecord();
  log.SetLog(logName);  // the same: nothing happens
  EXPECT_EQ(recorded.Opened.size(), 1u);
  EXPECT_TRUE(log.EventRecord()->HasRecord());
  log.SetServer("\\\\BENCH");
  EXPECT_EQ(recorded.Opened.back(), "\\\\BENCH|ZqSource");
  EXPECT_TRUE(log.Active());
  EXPECT_FALSE(log.EventRecord()->HasRecord()) << "reopening drops the record";
  log.SetActive(false);
  EXPECT_EQ(recorded.Closes, 2);
  EXPECT_EQ(log.RecordCount(), 0u);
}

// S-1-5-18, the local system account, and a SID no account has.
const std::vector<uint8_t> kSystemSid = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
const std::vector<uint8_t> kNobodySid = {1, 2, 0, 0, 0, 0, 0, 5, 21, 0, 0, 0, 0x55, 0x44, 0x33, 0x22};

TEST_F(EventLog, FieldsOfARecord) {
  RecordFields f;
  f.TimeWritten = 86400 + 3600;
  f.EventID = 0xC0FF0001;
  f.EventType = EVENTLOG_WARNING_TYPE;
  f.Category = 0xFFFF;
  f.Inserts = {"USB1", "KV210"};
  f.Sid = kSystemSid;
  recorded.Append(f);
  log.SetActive(true);
  log.SeekFirstRecord();
  TZqNTEventLogRecord* r = log.EventRecord();
  EXPECT_DOUBLE_EQ(r->WrittenTime(), 25570.0 + 1.0 / 24);
  EXPECT_EQ(r->EventCode(), 0xC0FF0001u);
  EXPECT_EQ(r->SeverityText(), "Warning");
  EXPECT_EQ(r->CategoryCode(), 0xFFFFu);
  EXPECT_EQ(r->InsertCount(), 2u);
  EXPECT_EQ(r->InsertString(1), "KV210");
  EXPECT_EQ(r->InsertString(2), "") << "an index equal to the count";
  EXPECT_EQ(r->SourceText(), "ZqSource");
  EXPECT_EQ(r->MachineName(), "BENCH");
  ASSERT_NE(r->SidPointer(), nullptr);
  std::string account = r->AccountName();
  EXPECT_NE(account.find("\\SYSTEM"), std::string::npos) << account;

  struct Case {
    WORD type;
    const char* text;
  };
  const Case severities[] = {
      {1, "Error"}, {2, "Warning"}, {4, "Information"}, {8, "Success Audit"}, {16, "Failure Audit"}, {0, ""}, {3, ""}};
  for (const Case& c : severities) {
    RecordFields g;
    g.EventType = c.type;
    g.Sid = kNobodySid;
    recorded.Append(g);
    log.ReadNextRecord();
    EXPECT_EQ(log.EventRecord()->SeverityText(), c.text) << c.type;
    EXPECT_EQ(log.EventRecord()->AccountName(), "") << "a SID nobody has";
  }
  recorded.Append();
  log.ReadNextRecord();
  EXPECT_EQ(log.EventRecord()->AccountName(), "User SID not found");
  EXPECT_DOUBLE_EQ(log.EventRecord()->WrittenTime(), 25569.0);
}

TEST_F(EventLog, PartsBeyondTheRecordAreNotRead) {
  RecordFields f;
  f.Inserts = {"one", "two"};
  f.Sid = kSystemSid;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&, EVENTLOGRECORD&)> damage;
    uint32_t inserts;  // as many as end within the record
    bool sid;
  };
  const Case cases[] = {
      // After the two strings: two bytes of padding (two empty texts), then the record's
      // length at its end (one more text), and nothing beyond.
      {"more strings counted than there are", [](auto&, EVENTLOGRECORD& h) { h.NumStrings = 60; }, 5, true},
      {"strings beyond the length", [](auto&, EVENTLOGRECORD& h) { h.StringOffset = h.Length + 100; }, 0, true},
      {"SID beyond the length", [](auto&, EVENTLOGRECORD& h) { h.UserSidOffset = h.Length - 2; }, 2, false},
      {"SID longer than the record", [](auto&, EVENTLOGRECORD& h) { h.UserSidLength = 0x7FFFFFFF; }, 2, false},
      {"length shorter than the bytes", [](auto&, EVENTLOGRECORD& h) { h.Length = static_cast<DWORD>(sizeof h + 4); },
       0, false},
      {"no terminator within the length",
       [](std::vector<uint8_t>& b, EVENTLOGRECORD& h) {
         for (size_t i = h.StringOffset; i < b.size(); ++i) b[i] = 'x';
       },
       0, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = eventlog_test::RecordImage(1, f);
    EVENTLOGRECORD h;
    std::memcpy(&h, image.data(), sizeof h);
    c.damage(image, h);
    std::memcpy(image.data(), &h, sizeof h);
    TZqNTEventLogRecord record(&log);
    record.SetBytes(image);
    EXPECT_EQ(record.InsertCount(), c.inserts) << c.what;
    EXPECT_EQ(record.SidPointer() != nullptr, c.sid) << c.what;
    record.FormattedMessage();  // reads nothing beyond either
  }
  TZqNTEventLogRecord tiny(&log);
  tiny.SetBytes({1, 2, 3});
  EXPECT_EQ(tiny.SourceText(), "");
  EXPECT_EQ(tiny.RecordSerial(), 0u);
}

// ---- Message texts through the registry ----
class EventMessages : public EventLog {
 protected:
  void SetUp() override {
    EventLog::SetUp();
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    folder = ExtractFilePath(module);
    SetEnvironmentVariableA("ZQ_EVENT_MESSAGES", (folder + "zq_event_messages.dll").c_str());
    SetEnvironmentVariableA("ZQ_EVENT_LONG", std::string(300, 'x').c_str());
    key = std::string(kLogKey) + logName + "\\ZqSource";
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kLogKey) + logName).c_str());
    EventLog::TearDown();
  }
  void Libraries(const std::wstring& value) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), 0);
    RegSetValueExW(k, L"EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
  }
  std::string MessageOf(DWORD eventId, std::vector<std::string> inserts) {
    RecordFields f;
    f.EventID = eventId;
    f.Inserts = std::move(inserts);
    TZqNTEventLogRecord record(&log);
    record.SetBytes(eventlog_test::RecordImage(1, f));
    return record.FormattedMessage();
  }
  std::string key;
  std::string folder;  // the test program's, which holds the message library
};

TEST_F(EventMessages, FromTheFirstLibraryThatFormatsIt) {
  EXPECT_EQ(MessageOf(1, {"USB1", "KV210"}), "") << "no key: no libraries";
  Libraries(L"%ZQ_EVENT_NOWHERE%\\missing.dll;%ZQ_EVENT_MESSAGES%");
  EXPECT_EQ(MessageOf(1, {"USB1", "KV210"}), "Programmer attached at USB1 (KV210).");
  // A message naming more inserts than the record has gets empty texts for the rest.
  EXPECT_EQ(MessageOf(2, {"a", "b"}), "Five inserts: a, b, , , .");
  // Only a line break that is there is cut.
  EXPECT_EQ(MessageOf(3, {}), "No line break at the end");
  EXPECT_EQ(MessageOf(99, {}), "") << "no such message";
  // A name that expands beyond 260 characters is skipped, not cut.
  Libraries(L"%ZQ_EVENT_LONG%;%ZQ_EVENT_MESSAGES%");
  EXPECT_EQ(MessageOf(1, {"x", "y"}), "Programmer attached at x (y).");
  Libraries(L"%ZQ_EVENT_LONG%");
  EXPECT_EQ(MessageOf(1, {"x", "y"}), "");
}

// A library named with a letter the code page lacks, beside a folder named with the letter the
// system would put for it: the look-alike's messages are never read, whether the letter stands
// in the registry value or in a variable it names.
TEST_F(EventMessages, ALetterTheCodePageLacksNeverLoadsTheLookAlike) {
  namespace fs = std::filesystem;
  const fs::path root = test_support::temp_path("event_names");
  test_support::remove_at_exit(root);
  for (const wchar_t* name : {L"events-tost", L"events-t\u0151st"}) {
    fs::create_directories(root / name);
    fs::copy_file(folder + "zq_event_messages.dll", root / name / "zq_event_messages.dll",
                  fs::copy_options::overwrite_existing);
  }
  struct Case {
    const wchar_t* folder;
    bool throughVariable;
    const char* message;
  };
  const Case cases[] = {
      {L"events-tost", false, "Programmer attached at USB1 (KV210)."},
      {L"events-t\u0151st", false, ""},
      {L"events-tost", true, "Programmer attached at USB1 (KV210)."},
      {L"events-t\u0151st", true, ""},
  };
  for (const Case& c : cases) {
    const std::wstring place = (root / c.folder).wstring();
    SetEnvironmentVariableW(L"ZQ_EVENT_FOLDER", place.c_str());
    Libraries((c.throughVariable ? std::wstring(L"%ZQ_EVENT_FOLDER%") : place) + L"\\zq_event_messages.dll");
    EXPECT_EQ(MessageOf(1, {"USB1", "KV210"}), c.message)
        << WideToAnsi(c.folder) << (c.throughVariable ? " through a variable" : " in the value");
  }
}

TEST_F(EventMessages, LogsAreListedFromTheRegistry) {
  Libraries(L"%ZQ_EVENT_MESSAGES%");
  TStringList logs;
  logs.Add("stale");
  TZqNTEventLog::ListEventLogs(&logs);
  EXPECT_GE(logs.IndexOf(logName), 0);
  EXPECT_LT(logs.IndexOf("stale"), 0);
}

// ---- Changes ----
TEST_F(EventLog, ChangesArriveOnTheGuiThreadAndNotAfterClosing) {
  std::vector<DWORD> threads;
  log.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &log);
    threads.push_back(GetCurrentThreadId());
  };
  log.SetActive(true);
  ASSERT_NE(recorded.ChangeEvent, nullptr);
  ASSERT_TRUE(SignalUntilOnItsWay(recorded.ChangeEvent));
  Pump(25);
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0], GetCurrentThreadId());

  threads.clear();
  ASSERT_TRUE(SignalUntilOnItsWay(recorded.ChangeEvent));
  log.CloseLog();
  Pump(300);
  EXPECT_TRUE(threads.empty()) << "nothing after CloseLog";

  auto gone = std::make_unique<TZqNTEventLog>(nullptr);
  TRecordedLog other;
  gone->SetPort(&other);
  gone->SetSource("ZqSource");
  gone->OnChange = [&](TObject*) { threads.push_back(0); };
  gone->SetActive(true);
  ASSERT_TRUE(SignalUntilOnItsWay(other.ChangeEvent));
  gone.reset();
  Pump(300);
  EXPECT_TRUE(threads.empty()) << "nothing after destruction";
}

TEST_F(EventLog, FailedWaitEndsTheWatch) {
  int changes = 0;
  log.OnChange = [&](TObject*) { ++changes; };
  log.SetActive(true);
  CloseHandle(recorded.ChangeEvent);  // every wait on it fails from now on
  Pump(300);
  EXPECT_EQ(changes, 0) << "a failed wait is no change";
}

// ---- Wine's own calls: an empty log, and no servers ----
TEST(SystemEventLog, EmptyLogAndUnreachableServer) {
  TZqNTEventLog log(nullptr);
  log.SetLog("System");
  log.SetSource("System");
  log.SetActive(true);
  ASSERT_TRUE(log.Active());
  EXPECT_EQ(log.RecordCount(), 0u);
  EXPECT_EQ(ErrorOf([&] { log.SeekFirstRecord(); }), "<no error>");
  EXPECT_TRUE(log.IsLastRecord());
  log.SetActive(false);
  log.SetServer("\\\\no-such-server");
  std::string error = ErrorOf([&] { log.SetActive(true); });
  EXPECT_EQ(error.substr(0, 30), "EOSError: System Error.  Code:");
  EXPECT_FALSE(log.Active());
}
}  // namespace
