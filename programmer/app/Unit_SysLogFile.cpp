// The driver log file and its archive.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "Unit_SysLog.h"

namespace {
// The environment lines, in the file's order.
constexpr const char* kEnvironmentNames[] = {"COMPUTERNAME",
                                             "ComSpec",
                                             "LOGONSERVER",
                                             "NUMBER_OF_PROCESSORS",
                                             "OS",
                                             "PROCESSOR_ARCHITECTURE",
                                             "PROCESSOR_IDENTIFIER",
                                             "PROCESSOR_LEVEL",
                                             "PROCESSOR_REVISION",
                                             "USERDOMAIN",
                                             "USERNAME"};

constexpr std::uint32_t kDriverLogSignature = 0x01000000;  // the bytes 00 00 00 01
// Records go to the file this many at a time.
constexpr size_t kRecordsPerWrite = 1024;

// A short string: the length byte, then the text cut to what the field holds.
template <size_t N>
void StoreShortString(std::uint8_t (&Field)[N], std::string_view Text) {
  const size_t length = std::min(Text.size(), N - 1);
  Field[0] = static_cast<std::uint8_t>(length);
  std::memcpy(Field + 1, Text.data(), length);
}

// Empty when the variable is not set.
std::string EnvironmentValue(const char* Name) {
  const DWORD size = GetEnvironmentVariableA(Name, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  const DWORD length = GetEnvironmentVariableA(Name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

void WriteUInt32(TStream& Out, std::uint32_t Value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
                                 static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)};
  Out.WriteBuffer(bytes, sizeof bytes);
}
}  // namespace

// A folder whose name has a letter the code page lacks is none the program can name: the
// system's own spelling of it would put the log into another folder of a name like it.
bool TemporaryFolder(std::string& Folder) {
  wchar_t buffer[256];
  const DWORD length = GetTempPathW(256, buffer);
  // 0 is a failure, a length beyond the buffer the size it would have needed: the buffer holds
  // no name then.
  if (length == 0 || length >= 256) return false;
  const std::string name = WideToAnsi(std::wstring_view(buffer, length));
  if (name.find('?') != std::string::npos) return false;
  Folder = IncludeTrailingPathDelimiter(name);
  return DirectoryExists(Folder);
}

TDriverEventRecord DriverEventRecordOf(const TZqNTEventLogRecord& Entry) {
  TDriverEventRecord record{};
  record.Time = Entry.WrittenTime();
  StoreShortString(record.Type, Entry.SeverityText());
  StoreShortString(record.User, Entry.AccountName());
  StoreShortString(record.Computer, Entry.MachineName());
  StoreShortString(record.Source, Entry.SourceText());
  record.Category = Entry.CategoryCode();
  record.EventId = Entry.EventCode() & 0x0FFFFFFF;
  StoreShortString(record.Message, Entry.FormattedMessage());
  std::string strings;
  for (std::uint32_t i = 0; i < Entry.InsertCount() && strings.size() < sizeof record.Strings; ++i)
    strings += Entry.InsertString(i);
  StoreShortString(record.Strings, strings);
  return record;
}

std::string DriverLogEnvironmentText() {
  std::string text;
  for (const char* name : kEnvironmentNames) {
    if (name != kEnvironmentNames[0]) text += "\r\n";
    text += std::string(name) + ": " + EnvironmentValue(name);
  }
  return text;
}

void WriteDriverLog(TStream& Out, const std::string& Environment, const OSVERSIONINFOA& Version,
                    const std::vector<TDriverEventRecord>& Records) {
  WriteUInt32(Out, kDriverLogSignature);
  WriteUInt32(Out, static_cast<std::uint32_t>(Environment.size()));
  Out.WriteBuffer(Environment.data(), static_cast<std::int32_t>(Environment.size()));
  Out.WriteBuffer(&Version, sizeof Version);
  WriteUInt32(Out, static_cast<std::uint32_t>(Records.size()));
  for (size_t at = 0; at < Records.size(); at += kRecordsPerWrite) {
    const size_t count = std::min(kRecordsPerWrite, Records.size() - at);
    Out.WriteBuffer(&Records[at], static_cast<std::int32_t>(count * sizeof(TDriverEventRecord)));
  }
}

// Written whole or not at all (the file seam's move).
bool TForm_SysLog::WriteDriverLogFile(const std::string& Name) {
  try {
    TMemoryStream log;
    WriteDriverLog(log, DriverLogEnvironmentText(), VersionRecord, DriverEvents);
    log.SaveToFile(Name);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The log file goes either way; the archive is written only whole (an old one stays as it was
// when packing fails, and is not this build's).
bool TForm_SysLog::PackDriverLog(const std::string& LogName, const std::string& ArchiveName) {
  TScopeGuard removeLog([&] { DeleteFileA(LogName.c_str()); });
  try {
    TStringList files;
    files.Add(LogName);
    ZqZlibMultiple->PackFilesToArchive(&files, ArchiveName);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
