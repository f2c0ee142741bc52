// Mails the driver log as a user would, for check_driver_log.py: builds a recorded System log
// and the environment from a scenario file, opens the driver-messages window (which lists the
// log), clicks its Send button and then the send-log window's, with the fake mail client
// registered as the default one; copies the archive the client was handed to OUT.
//   driver_log_probe SCENARIO OUT
// The scenario's lines are tab-separated:
//   set NAME VALUE | unset NAME           an environment variable
//   entry TIME TYPE ID CATEGORY SID SOURCE COMPUTER [INSERT...]
//                                        a log entry (TIME in seconds since 1970, ID in hex,
//                                        SID "system" or "none")
//   closed                               the window is closed again before Send
//   messages                             the message table named for the driver's source
// It prints "rows N", "version HEX" (the system's version record, as GetVersionExA fills it)
// and "attached PATH"; the exit status is 1 when no mail went out.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app_rig.h"

namespace {
using app_rig::RecordFields;

const std::vector<uint8_t> kSystemSid = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

RecordFields EntryOf(const std::vector<std::string>& f) {
  RecordFields entry;
  entry.TimeWritten = static_cast<DWORD>(std::stoul(f.at(1)));
  entry.EventType = static_cast<WORD>(std::stoul(f.at(2)));
  entry.EventID = static_cast<DWORD>(std::stoul(f.at(3), nullptr, 16));
  entry.Category = static_cast<WORD>(std::stoul(f.at(4)));
  if (f.at(5) == "system") entry.Sid = kSystemSid;
  entry.Source = f.at(6);
  entry.Computer = f.at(7);
  entry.Inserts.assign(f.begin() + 8, f.end());
  return entry;
}

std::string Hex(const void* data, size_t size) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<const uint8_t*>(data)[i]);
    text += digits;
  }
  return text;
}

void Click(TControl* control) {
  app_rig::PostClick(control);
  Application->ProcessMessages();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: driver_log_probe SCENARIO OUT\n");
    return 2;
  }
  app_rig::StartUnits();
  std::unique_ptr<app_rig::TDriverMessages> messages;
  app_rig::TTempFolder temp;
  app_rig::TFakeMailClient client;
  eventlog_test::TRecordedLog log;
  bool closed = false;
  std::ifstream scenario(argv[1], std::ios::binary);
  for (std::string line; std::getline(scenario, line);) {
    const std::vector<std::string> f = Fields(line);
    if (f.empty()) continue;
    if (f[0] == "set") SetEnvironmentVariableA(f.at(1).c_str(), f.size() > 2 ? f[2].c_str() : "");
    if (f[0] == "unset") SetEnvironmentVariableA(f.at(1).c_str(), nullptr);
    if (f[0] == "entry") log.Append(EntryOf(f));
    if (f[0] == "closed") closed = true;
    if (f[0] == "messages") messages = std::make_unique<app_rig::TDriverMessages>();
  }

  app_rig::TAppWindows windows(log);
  TForm_SysLog* syslog = windows.SysLog;
  syslog->Show();
  syslog->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  Application->ProcessMessages();
  std::printf("rows %d\n", syslog->ListView_Sys->Items()->Count());
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  std::printf("version %s\n", Hex(&version, sizeof version).c_str());
  Click(syslog->ZqXPButton_Send);
  if (closed) Click(syslog->ZqXPButton_Cancel);
  Click(windows.SendLog->ZqXPButton_Send);

  const std::string attached = app_rig::TFakeMailClient::LastAttachment();
  std::printf("attached %s\n", attached.c_str());
  if (attached.empty() || !CopyFileA(attached.c_str(), argv[2], FALSE)) return 1;
  return 0;
}
