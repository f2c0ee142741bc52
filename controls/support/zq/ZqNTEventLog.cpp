/*
 * Reads a Windows event log record by record and reports changes to it. The reader opens the log
 * through a port and fetches raw records into one record object, which decodes the names, inserts
 * and user SID at once and looks up the message text on request. SeekRecord sets the position and
 * ReadNextRecord goes on from there; both need an open log and report its end through lastError_.
 * While the log is open, a thread waits for changes and raises OnChange on the GUI thread. Closing
 * detaches that thread before the log handle is closed.
 */
#include "ZqNTEventLog.h"

#include <array>
#include <cstring>

#include "Threads.h"
#include "WbrRegistry.h"
#include "WbrSysInfo.h"

CLASSLIB_IMPLEMENT(TZqNTEventLogRecord)
CLASSLIB_IMPLEMENT(TZqNTEventLog)

namespace {
// Each log has a subkey here, and below it one for each of its sources. ListEventLogs reads the
// first level, FormattedMessage the second.
constexpr char kEventLogKey[] = "SYSTEM\\CurrentControlSet\\Services\\EventLog";
constexpr DWORD kSeekForwards = EVENTLOG_SEEK_READ | EVENTLOG_FORWARDS_READ;
constexpr DWORD kNextForwards = EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ;
// FormatMessageA takes what a message names, "%99" at most: the inserts a record lacks read
// as empty texts instead of beyond the array.
constexpr size_t kFormatArguments = 99;
constexpr DWORD kMessageSize = 2048;
constexpr DWORD kAccountSize = 513;

class TSystemPort : public TZqEventLogPort {
 public:
  HANDLE Open(const std::string& server, const std::string& source) override {
    // A null server name means the local machine.
    return ::OpenEventLogA(server.empty() ? nullptr : server.c_str(), source.c_str());
  }
  BOOL Close(HANDLE log) override { return ::CloseEventLog(log); }
  BOOL Read(HANDLE log, DWORD flags, DWORD recordNumber, void* buffer, DWORD size, DWORD* read,
            DWORD* needed) override {
    return ::ReadEventLogA(log, flags, recordNumber, buffer, size, read, needed);
  }
  BOOL RecordCount(HANDLE log, DWORD* count) override { return ::GetNumberOfEventLogRecords(log, count); }
  BOOL OldestRecord(HANDLE log, DWORD* oldest) override { return ::GetOldestEventLogRecord(log, oldest); }
  BOOL NotifyChange(HANDLE log, HANDLE event) override { return ::NotifyChangeEventLog(log, event); }
};

// The zero-terminated text at offset, when its terminator lies before end.
bool TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t end, std::string& text) {
  // This test comes first because end - offset would wrap around for an offset past the end. With
  // the bytes "ab" and a zero, end 3 yields "ab", while end 2 fails and leaves text as it was.
  if (offset >= end) return false;
  const auto* start = bytes.data() + offset;
  const void* zero = std::memchr(start, 0, end - offset);
  if (!zero) return false;
  text.assign(reinterpret_cast<const char*>(start), static_cast<const uint8_t*>(zero) - start);
  return true;
}

// The message of one library: loaded as data, formatted with the inserts.
bool FormatFrom(const std::string& library, DWORD eventId, std::array<const char*, kFormatArguments>& arguments,
                std::string& text) {
  std::string expanded = library;
  if (!ExpandEnvironmentText(expanded)) return false;
  // Loaded as a data file, the library serves only its resources and none of its code runs.
  HMODULE module = LoadLibraryExA(expanded.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  char buffer[kMessageSize];
  // With the argument-array flag the function expects an array of pointers in place of a va_list,
  // which is why the cast is needed. A result of 0 means no text, and the caller tries the next
  // library.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module, eventId, 0, buffer,
                           kMessageSize, reinterpret_cast<va_list*>(const_cast<char**>(arguments.data())));
  FreeLibrary(module);
  if (n == 0) return false;
  text.assign(buffer, n);
  // Message texts end with a line break, unless the message says otherwise.
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  return true;
}
}  // namespace

TZqEventLogPort* SystemEventLogPort() {
  static TSystemPort port;
  return &port;
}

// ==== The record ==============================================================================
void TZqNTEventLogRecord::SetBytes(std::vector<uint8_t> bytes) {
  bytes_ = std::move(bytes);
  Decode();
}

const EVENTLOGRECORD& TZqNTEventLogRecord::Header() const {
  static const EVENTLOGRECORD kNone{};
  // Too few bytes for a header give an all-zero record, so callers need no check of their own.
  // Otherwise the reference points into bytes_ and lasts only until the bytes are replaced.
  return bytes_.size() >= sizeof(EVENTLOGRECORD) ? *reinterpret_cast<const EVENTLOGRECORD*>(bytes_.data()) : kNone;
}

void TZqNTEventLogRecord::Decode() {
  source_.clear();
  machine_.clear();
  inserts_.clear();
  sidInRecord_ = false;
  if (bytes_.size() < sizeof(EVENTLOGRECORD)) return;
  const EVENTLOGRECORD& h = Header();
  // Everything lies within the record's own length and the bytes that came.
  size_t end = std::min<size_t>(h.Length, bytes_.size());
  // The source name follows the fixed header directly and the machine name follows its terminator.
  // With the 56-byte header and the source "Disk", the machine name starts at 56 + 4 + 1 = 61.
  size_t names = sizeof(EVENTLOGRECORD);
  if (TextAt(bytes_, names, end, source_)) TextAt(bytes_, names + source_.size() + 1, end, machine_);
  size_t at = h.StringOffset;
  std::string insert;
  // The first insert that does not end within the record stops the loop, so there may be fewer
  // inserts than NumStrings says.
  for (WORD i = 0; i < h.NumStrings && TextAt(bytes_, at, end, insert); ++i) {
    inserts_.push_back(insert);
    at += insert.size() + 1;
  }
  sidOffset_ = h.UserSidOffset;
  sidLength_ = h.UserSidLength;
  // The order of the tests matters: the offset is checked before it is subtracted, and the SID is
  // validated before its length is asked for. With end 200, offset 180 and length 28 the SID is
  // refused, as only 20 bytes are left.
  sidInRecord_ = sidLength_ > 0 && sidOffset_ <= end && sidLength_ <= end - sidOffset_ &&
                 IsValidSid(const_cast<uint8_t*>(bytes_.data() + sidOffset_)) &&
                 GetLengthSid(const_cast<uint8_t*>(bytes_.data() + sidOffset_)) <= sidLength_;
}

TDateTime TZqNTEventLogRecord::WrittenTime() const {
  // TimeWritten counts seconds from 1 January 1970 in UTC, which is day 25569 of TDateTime. A
  // value of 43200 gives 25569.5, noon on that day; the result stays in UTC.
  return (25569.0 * 86400 + static_cast<double>(Header().TimeWritten)) / 86400;
}

std::string TZqNTEventLogRecord::SeverityText() const {
  struct Row {
    WORD Type;
    const char* Text;
  };
  static constexpr Row kSeverities[] = {{EVENTLOG_ERROR_TYPE, "Error"},
                                        {EVENTLOG_WARNING_TYPE, "Warning"},
                                        {EVENTLOG_INFORMATION_TYPE, "Information"},
                                        {EVENTLOG_AUDIT_SUCCESS, "Success Audit"},
                                        {EVENTLOG_AUDIT_FAILURE, "Failure Audit"}};
  for (const Row& r : kSeverities)
    if (r.Type == Header().EventType) return r.Text;
  // A type outside the table, such as the 0 of an empty record, gives an empty text.
  return {};
}

std::string TZqNTEventLogRecord::InsertString(uint32_t index) const {
  return index < inserts_.size() ? inserts_[index] : std::string();
}

const void* TZqNTEventLogRecord::SidPointer() const { return sidInRecord_ ? bytes_.data() + sidOffset_ : nullptr; }

std::string TZqNTEventLogRecord::AccountName() const {
  // A record without a SID gets this fixed text, while a SID that fails the checks or the lookup
  // gives an empty one.
  if (Header().UserSidLength == 0) return "User SID not found";
  if (!sidInRecord_) return {};
  char name[kAccountSize], domain[kAccountSize];
  DWORD nameSize = kAccountSize, domainSize = kAccountSize;
  SID_NAME_USE use;
  if (!LookupAccountSidA(nullptr, const_cast<void*>(SidPointer()), name, &nameSize, domain, &domainSize, &use))
    return {};
  return std::string(domain) + "\\" + name;
}

std::string TZqNTEventLogRecord::FormattedMessage() const {
  std::array<const char*, kFormatArguments> arguments;
  arguments.fill("");
  // The array borrows the texts of inserts_, which must not change until the formatting is done.
  for (size_t i = 0; i < inserts_.size() && i < kFormatArguments; ++i) arguments[i] = inserts_[i].c_str();
  std::string key = Format("%s\\%s\\%s", {kEventLogKey, owner_->Log(), source_});
  std::string libraries = ReadStringOrDefault(HKEY_LOCAL_MACHINE, key, "EventMessageFile", "");
  size_t start = 0;
  // The value may name several libraries, and the first that yields a text wins. "a.dll;;b.dll" is
  // tried from positions 0, 6 and 7, where the empty name at 6 is skipped.
  while (start <= libraries.size() && !libraries.empty()) {
    size_t semicolon = libraries.find(';', start);
    std::string library =
        libraries.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
    std::string text;
    if (!library.empty() && FormatFrom(library, Header().EventID, arguments, text)) return text;
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  return {};
}

// ==== The watch ===============================================================================
// What the reader and its watch thread share: the reader clears Log (on the GUI thread) when it
// stops watching, so a change already on its way to the GUI thread reaches nobody.
struct TZqNTEventLog::WatchLink {
  TZqNTEventLog* Log;
  // Atomic because the GUI thread sets it while the watch thread reads it; Log needs no lock,
  // being used on the GUI thread alone.
  std::atomic<bool> Stop{false};
};

// Waits on the log's change event in slices of 100 ms and hands each change to the GUI
// thread; frees itself when it ends.
class TZqNTEventLog::TNotifyChangeEventLog : public TThread {
 public:
  TNotifyChangeEventLog(std::shared_ptr<WatchLink> link, TZqEventLogPort* port, HANDLE log)
      : link_(std::move(link)), event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    // Set before the thread starts, as it may end at any time afterwards and nobody keeps a
    // pointer to it.
    FreeOnTerminate = true;
    port->NotifyChange(log, event_);
    Start();
  }

 protected:
  void Execute() override {
    DWORD last = 0;
    try {
      while (!Terminated() && !link_->Stop) {
        // The event is manual-reset, so it is cleared after each change. After a timeout it is
        // left alone, because a change may have set it between two waits.
        if (last != WAIT_TIMEOUT) ResetEvent(event_);
        last = WaitForSingleObject(event_, 100);
        if (last == WAIT_FAILED) break;  // a wait that cannot be made would spin
        if (last == WAIT_TIMEOUT) continue;
        std::shared_ptr<WatchLink> link = link_;
        Synchronize([link] {
          if (link->Log) link->Log->OnChange(link->Log);
        });
      }
    } catch (...) {
      // An exception ends the watch.
    }
    // Reached after an exception too, so the event is closed on every way out of the loop.
    CloseHandle(event_);
  }

 private:
  std::shared_ptr<WatchLink> link_;
  HANDLE event_;
};

// ==== The reader ==============================================================================
TZqNTEventLog::TZqNTEventLog(TComponent* owner)
    : TZqComponent(owner), port_(SystemEventLogPort()), record_(std::make_unique<TZqNTEventLogRecord>(this)) {}

TZqNTEventLog::~TZqNTEventLog() { CloseLog(); }

void TZqNTEventLog::Publish(TPublisher<TZqNTEventLog>& p) {
  using L = TZqNTEventLog;
  p.Property("Server", &L::Server, &L::SetServer);
  p.Property("Source", &L::Source, &L::SetSource);
  p.Property("Log", &L::Log, &L::SetLog);
  p.Property("Active", &L::Active, &L::SetActive).Default(false);
  p.Event("OnChange", &L::OnChange);
}

template <class Change>
void TZqNTEventLog::Reopen(Change change) {
  // A failed reopening raises with the new value kept and the reader inactive. Clearing Source
  // also leaves it inactive, since OpenLog does nothing without one.
  bool wasActive = active_;
  SetActive(false);
  change();
  SetActive(wasActive);
}

void TZqNTEventLog::SetServer(const std::string& value) {
  if (value != server_) Reopen([&] { server_ = value; });
}

void TZqNTEventLog::SetSource(const std::string& value) {
  if (value != source_) Reopen([&] { source_ = value; });
}

void TZqNTEventLog::SetLog(const std::string& value) {
  if (value != log_) Reopen([&] { log_ = value; });
}

void TZqNTEventLog::SetActive(bool value) {
  if (value == active_) return;
  // In the designer only the flag changes: no log is opened and no thread started.
  if (ComponentState().Contains(csDesigning)) active_ = value;
  else if (value) OpenLog();
  else CloseLog();
}

void TZqNTEventLog::OpenLog() {
  if (source_.empty()) return;
  HANDLE handle = port_->Open(server_, source_);
  if (!handle) RaiseLastOSError();
  handle_ = handle;
  lastError_ = 0;
  watch_ = std::make_shared<WatchLink>();
  watch_->Log = this;
  new TNotifyChangeEventLog(watch_, port_, handle_);
  active_ = true;
}

void TZqNTEventLog::CloseLog() {
  if (watch_) {
    // The watch is detached before the handle is closed. The thread holds its own share of the
    // link, so it can end later, even after the reader is gone.
    watch_->Log = nullptr;
    watch_->Stop = true;
    watch_.reset();
  }
  if (handle_) {
    port_->Close(handle_);
    handle_ = nullptr;
  }
  record_->Clear();
  active_ = false;
}

uint32_t TZqNTEventLog::RecordCount() {
  DWORD count = 0;
  if (!active_ || !port_->RecordCount(handle_, &count)) return 0;
  return count;
}

void TZqNTEventLog::SeekRecord(uint32_t offset) {
  DWORD oldest = 0;
  if (!port_->OldestRecord(handle_, &oldest)) RaiseLastOSError();
  if (RecordCount() == 0) {
    lastError_ = ERROR_HANDLE_EOF;  // an empty log has no record to seek
    return;
  }
  // The offset counts from the oldest record still in the log: with oldest 1201, offset 3 reads
  // record 1204.
  Read(kSeekForwards, oldest + offset);
}

void TZqNTEventLog::ReadNextRecord() { Read(kNextForwards, 0); }

void TZqNTEventLog::Read(DWORD flags, DWORD recordNumber) {
  DWORD read = 0, needed = 0;
  uint8_t probe;
  // A read with no room is expected to fail and to report the size of the next record in needed.
  // It does not move the position, so the second read fetches that same record.
  if (port_->Read(handle_, flags, recordNumber, &probe, 0, &read, &needed)) return;
  lastError_ = GetLastError();
  // At the end of the log the previous record stays in place. Callers should look for this code
  // and not for 0, since a successful read leaves ERROR_INSUFFICIENT_BUFFER in lastError_.
  if (lastError_ == ERROR_HANDLE_EOF) return;
  if (lastError_ != ERROR_INSUFFICIENT_BUFFER) RaiseLastOSError(lastError_);
  std::vector<uint8_t> record(needed);
  if (!port_->Read(handle_, flags, recordNumber, record.data(), needed, &read, &needed)) RaiseLastOSError();
  record.resize(std::min<size_t>(read, record.size()));
  record_->SetBytes(std::move(record));
}

void TZqNTEventLog::ListEventLogs(TStrings* list) {
  list->BeginUpdate();
  struct EndUpdate {
    TStrings* List;
    ~EndUpdate() { List->EndUpdate(); }
  } end{list};
  list->Clear();
  try {
    SubKeyNames(HKEY_LOCAL_MACHINE, kEventLogKey, list);
  } catch (const Exception&) {
    // A registry failure gives an empty list, not a partly filled one or an exception.
    list->Clear();
  }
}
