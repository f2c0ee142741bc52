// A recorded event log behind the reader's seam (Wine keeps no event log): EVENTLOGRECORD byte
// images numbered from an oldest number, read with the system's protocol (a read into a
// buffer that is too small fails with 122 and the size needed; reading past the newest fails
// with 38; a seek reads by number), records appended while a listing runs, the change event
// the reader registers, and failures on demand.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZqNTEventLog.h"

namespace eventlog_test {

struct RecordFields {
  DWORD TimeWritten = 0;
  DWORD EventID = 1;
  WORD EventType = EVENTLOG_INFORMATION_TYPE;
  WORD Category = 0;
  std::string Source = "ZqSource";
  std::string Computer = "BENCH";
  std::vector<std::string> Inserts;
  std::vector<uint8_t> Sid;  // none when empty
};

// The record as the system writes it: header, source and computer names, the SID on a
// 4-byte boundary, the insert strings, and the length again at the end.
inline std::vector<uint8_t> RecordImage(DWORD number, const RecordFields& f) {
  std::vector<uint8_t> tail;
  auto append = [&](const void* data, size_t size) {
    const auto* b = static_cast<const uint8_t*>(data);
    tail.insert(tail.end(), b, b + size);
  };
  append(f.Source.c_str(), f.Source.size() + 1);
  append(f.Computer.c_str(), f.Computer.size() + 1);
  while ((sizeof(EVENTLOGRECORD) + tail.size()) % 4) tail.push_back(0);
  size_t sidOffset = sizeof(EVENTLOGRECORD) + tail.size();
  append(f.Sid.data(), f.Sid.size());
  size_t stringOffset = sizeof(EVENTLOGRECORD) + tail.size();
  for (const std::string& s : f.Inserts) append(s.c_str(), s.size() + 1);
  while ((sizeof(EVENTLOGRECORD) + tail.size()) % 4) tail.push_back(0);
  EVENTLOGRECORD h{};
  h.Length = static_cast<DWORD>(sizeof h + tail.size() + 4);
  h.Reserved = 0x654C664C;  // "LfLe"
  h.RecordNumber = number;
  h.TimeGenerated = h.TimeWritten = f.TimeWritten;
  h.EventID = f.EventID;
  h.EventType = f.EventType;
  h.NumStrings = static_cast<WORD>(f.Inserts.size());
  h.EventCategory = f.Category;
  h.StringOffset = static_cast<DWORD>(stringOffset);
  h.UserSidLength = static_cast<DWORD>(f.Sid.size());
  h.UserSidOffset = f.Sid.empty() ? 0 : static_cast<DWORD>(sidOffset);
  h.DataOffset = h.Length - 4;
  std::vector<uint8_t> image(sizeof h);
  std::memcpy(image.data(), &h, sizeof h);
  image.insert(image.end(), tail.begin(), tail.end());
  image.resize(h.Length);
  std::memcpy(image.data() + h.Length - 4, &h.Length, 4);
  return image;
}

class TRecordedLog : public TZqEventLogPort {
 public:
  HANDLE Open(const std::string& server, const std::string& source) override {
    Opened.push_back(server + "|" + source);
    if (FailOpen) {
      SetLastError(FailOpen);
      return nullptr;
    }
    cursor_ = 0;
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x5A));
  }
  BOOL Close(HANDLE) override {
    ++Closes;
    return TRUE;
  }
  BOOL Read(HANDLE, DWORD flags, DWORD number, void* buffer, DWORD size, DWORD* read, DWORD* needed) override {
    Sizes.push_back(size);
    if (FailRead) return Fail(FailRead);
    size_t index = cursor_;
    if (flags & EVENTLOG_SEEK_READ) {
      if (number < Oldest || number - Oldest >= Records.size()) return Fail(ERROR_INVALID_PARAMETER);
      index = number - Oldest;
    } else if (cursor_ >= Records.size()) {
      return Fail(ERROR_HANDLE_EOF);
    }
    const std::vector<uint8_t>& r = Records[index];
    if (size < r.size()) {
      *needed = static_cast<DWORD>(r.size());
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, r.data(), r.size());
    *read = static_cast<DWORD>(r.size());
    cursor_ = index + 1;
    return TRUE;
  }
  BOOL RecordCount(HANDLE, DWORD* count) override {
    *count = static_cast<DWORD>(Records.size());
    return TRUE;
  }
  BOOL OldestRecord(HANDLE, DWORD* oldest) override {
    *oldest = Records.empty() ? 0 : Oldest;
    return TRUE;
  }
  BOOL NotifyChange(HANDLE, HANDLE event) override {
    ChangeEvent = event;
    return TRUE;
  }

  // A record numbered after the newest.
  void Append(const RecordFields& fields = {}) {
    Records.push_back(RecordImage(Oldest + static_cast<DWORD>(Records.size()), fields));
  }

  DWORD Oldest = 5001;  // a log that wrapped: its numbers do not start at 1
  std::vector<std::vector<uint8_t>> Records;
  DWORD FailOpen = 0, FailRead = 0;
  HANDLE ChangeEvent = nullptr;
  std::vector<std::string> Opened;
  std::vector<DWORD> Sizes;
  int Closes = 0;

 private:
  static BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
  }
  size_t cursor_ = 0;
};

}  // namespace eventlog_test
