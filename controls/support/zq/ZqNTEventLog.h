// The event-log reader: reads a Windows event log forwards, one record at a time, and watches
// it for changes on a thread of its own. Its six system calls go through one seam, so tests
// can serve a recorded log (Wine keeps none). The driver-messages window lists the System log:
//
//   log->SetLog("System");
//   log->SetSource("System");
//   log->SetActive(true);
//   for (log->SeekFirstRecord(); !log->IsLastRecord(); log->ReadNextRecord())
//     Add(log->EventRecord()->SourceText(), log->EventRecord()->FormattedMessage());
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ZqComponent.h"

// The system's event-log calls (OpenEventLogA, CloseEventLog, ReadEventLogA,
// GetNumberOfEventLogRecords, GetOldestEventLogRecord, NotifyChangeEventLog; named otherwise
// here, as two of them are the system headers' macros), with their protocol: failures answer
// FALSE (or null) and set the thread's last error.
class TZqEventLogPort {
 public:
  virtual ~TZqEventLogPort() = default;
  virtual HANDLE Open(const std::string& server, const std::string& source) = 0;
  virtual BOOL Close(HANDLE log) = 0;
  virtual BOOL Read(HANDLE log, DWORD flags, DWORD recordNumber, void* buffer, DWORD size, DWORD* read,
                    DWORD* needed) = 0;
  virtual BOOL RecordCount(HANDLE log, DWORD* count) = 0;
  virtual BOOL OldestRecord(HANDLE log, DWORD* oldest) = 0;
  virtual BOOL NotifyChange(HANDLE log, HANDLE event) = 0;
};

// The system's calls.
TZqEventLogPort* SystemEventLogPort();

class TZqNTEventLog;

// The current record of a reader: the system's EVENTLOGRECORD as it was read. Names, insert
// strings and the user SID are taken only within the record's length; a string without its
// terminator there, and the ones after it, are not there.
class TZqNTEventLogRecord : public TObject {
  CLASSLIB_CLASS(TZqNTEventLogRecord, TObject)
  explicit TZqNTEventLogRecord(TZqNTEventLog* owner) : owner_(owner) {}

  bool HasRecord() const { return !bytes_.empty(); }
  void SetBytes(std::vector<uint8_t> bytes);
  void Clear() { SetBytes({}); }

  uint32_t RecordSerial() const { return Header().RecordNumber; }
  // Universal time, in days since 30 December 1899.
  TDateTime WrittenTime() const;
  uint32_t EventCode() const { return Header().EventID; }
  // "Error", "Warning", "Information", "Success Audit", "Failure Audit"; empty for others.
  std::string SeverityText() const;
  uint32_t CategoryCode() const { return Header().EventCategory; }
  uint32_t InsertCount() const { return static_cast<uint32_t>(inserts_.size()); }
  std::string InsertString(uint32_t index) const;
  const std::string& SourceText() const { return source_; }
  const std::string& MachineName() const { return machine_; }
  // The user SID inside the record, or null.
  const void* SidPointer() const;
  // Domain "\" account of the SID; "User SID not found" without one, empty when the SID
  // cannot be looked up.
  std::string AccountName() const;
  // The text of the first library of the source's "EventMessageFile" (';'-separated, read
  // only) that formats the event; empty when none does.
  std::string FormattedMessage() const;

 private:
  const EVENTLOGRECORD& Header() const;
  void Decode();

  TZqNTEventLog* owner_;
  std::vector<uint8_t> bytes_;
  std::string source_, machine_;
  std::vector<std::string> inserts_;
  size_t sidOffset_ = 0, sidLength_ = 0;
  bool sidInRecord_ = false;
};

class TZqNTEventLog : public TZqComponent {
  CLASSLIB_CLASS(TZqNTEventLog, TZqComponent)
  explicit TZqNTEventLog(TComponent* owner);
  ~TZqNTEventLog() override;
  static void Publish(TPublisher<TZqNTEventLog>& p);

  // Changing one of them closes an open log and opens it again.
  const std::string& Server() const { return server_; }
  void SetServer(const std::string& value);
  const std::string& Source() const { return source_; }
  void SetSource(const std::string& value);
  // Names the registry key of the message libraries.
  const std::string& Log() const { return log_; }
  void SetLog(const std::string& value);
  bool Active() const { return active_; }
  // True opens the log of Source on Server (nothing with an empty Source; the system's error
  // when it cannot be opened) and starts watching it; false closes it.
  void SetActive(bool value);
  // The calls go here (not owned); the system's unless a test sets another.
  void SetPort(TZqEventLogPort* port) { port_ = port; }
  TZqEventLogPort* Port() const { return port_; }

  void OpenLog();
  // Stops the watch (no change is delivered after this) and drops the current record.
  void CloseLog();
  uint32_t RecordCount();
  // Reads record number oldest + offset; an empty log has none and reads as the end.
  void SeekRecord(uint32_t offset);
  void SeekFirstRecord() { SeekRecord(0); }
  void ReadNextRecord();
  // Nothing read since activation, or the last read reached the end of the log; the record
  // read last stays current then.
  bool IsLastRecord() const { return !record_->HasRecord() || lastError_ == ERROR_HANDLE_EOF; }
  TZqNTEventLogRecord* EventRecord() const { return record_.get(); }
  HANDLE Handle() const { return handle_; }
  // The logs named under SYSTEM\CurrentControlSet\Services\EventLog (read only); empty when
  // the key cannot be opened.
  static void ListEventLogs(TStrings* list);

  TNotifyEvent OnChange;

 private:
  struct WatchLink;
  class TNotifyChangeEventLog;
  // Changes one setting the way every setting changes: close, change, open again.
  template <class Change>
  void Reopen(Change change);
  void Read(DWORD flags, DWORD recordNumber);

  std::string server_, source_, log_;
  bool active_ = false;
  TZqEventLogPort* port_;
  HANDLE handle_ = nullptr;
  DWORD lastError_ = 0;
  std::shared_ptr<WatchLink> watch_;
  std::unique_ptr<TZqNTEventLogRecord> record_;
};
