// What the shell's small windows meet outside, put together for the tests, the probe and the
// sample: a host standing in for the main window (its panel styler), the five windows made in
// start-up order, the driver-messages window reading a recorded System log, the message table
// named for the driver's source, a temporary folder of the process's own, and a fake mail
// client registered as the default one.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "About.h"
#include "FileInfo.h"
#include "Forms.h"
#include "KsqPanel.h"
#include "Unit_Changes.h"
#include "Unit_SendLog.h"
#include "Unit_SysLog.h"
#include "recorded_log.h"

namespace app_rig {

using eventlog_test::RecordFields;

// The libraries the windows draw with, started once per process.
void StartUnits();

// The folder of the running program (with its "\").
std::string ProgramFolder();

// A driver entry of the recorded log: source "QPLINK", the message table's event 1 ("Programmer
// attached at %1 (%2).") with two inserts.
RecordFields DriverEntry(DWORD Time = 1262304000, const std::string& Where = "USB1", const std::string& Chip = "KV320");

// The recorded System log, which can run a hook as each entry is read (before the reader gets
// it), with the number of reads so far.
class THookedLog : public eventlog_test::TRecordedLog {
 public:
  BOOL Read(HANDLE log, DWORD flags, DWORD number, void* buffer, DWORD size, DWORD* read, DWORD* needed) override;
  std::function<void(int Reads)> OnRead;
  int Reads = 0;
};

// The message table (zq_event_messages.dll beside the program) named as the driver source's
// message library under the System log's key, for as long as it lives.
class TDriverMessages {
 public:
  TDriverMessages();
  ~TDriverMessages();
};

// TMP and TEMP pointed at a folder of this process's own, made empty, for as long as it lives.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  const std::string& Path() const { return path_; }  // with its "\"
  // Points TMP and TEMP somewhere else (a missing folder, a name too long).
  static void Point(const std::string& Folder);

 private:
  std::string path_, savedTmp_, savedTemp_;
};

// fake_mapi.dll (beside the program) registered as the default mail client, the automatic mode
// choosing it; put back as it was when it goes.
class TFakeMailClient {
 public:
  TFakeMailClient();
  ~TFakeMailClient();
  // The code MAPISendMail answers; the client must be loaded (after a first send).
  static void Answer(ULONG Code);
  static std::string LastMessage();
  static int Sends();
  // The attachment the last message carried, from its "file" line.
  static std::string LastAttachment();

 private:
  std::string ClientKey() const;
  std::string key_, savedDefault_, savedMapi_;
};

// The five windows over a host main window, made in start-up order; the driver-messages
// window reads Log and knows the system's version record.
struct TAppWindows {
  explicit TAppWindows(eventlog_test::TRecordedLog& Log);
  ~TAppWindows();
  std::unique_ptr<TForm> Main;
  TKsqPanelStyler* MainPanelStyler = nullptr;
  TForm_FInfo* FInfo = nullptr;
  TForm_Changes* Changes = nullptr;
  TForm_SysLog* SysLog = nullptr;
  TForm_About* About = nullptr;
  TForm_SendLog* SendLog = nullptr;
};

// A user's click in the middle of a control (posted; the loop delivers it).
void PostClick(TControl* Control);
// Runs the action when the message loop next delivers messages, as a click would.
void PostCall(std::function<void()> Action);

}  // namespace app_rig
