// The shell's small windows over a recorded System log of driver and other entries, for
// screenshots:
//   app_windows_sample [syslog|sendlog|about|changes|finfo] [--bmp FILE]
// shows the named window (the driver messages by default) over a stand-in main window;
// --bmp paints that window's client area into a bitmap and ends, otherwise it stays up.
#include <cstring>
#include <string>

#include "app_rig.h"

namespace {
using app_rig::RecordFields;

// An hour of a programmer's life in the System log, other sources among the driver's.
void FillLog(eventlog_test::TRecordedLog& log) {
  struct Entry {
    DWORD Minute;
    WORD Type;
    const char* Source;
    DWORD Id;
    WORD Category;
  };
  static constexpr Entry entries[] = {
      {0, EVENTLOG_INFORMATION_TYPE, "QPLINK", 1, 0},
      {2, EVENTLOG_INFORMATION_TYPE, "Tcpip", 4201, 0},
      {5, EVENTLOG_WARNING_TYPE, "QPLINK", 0x80000003, 2},
      {9, EVENTLOG_ERROR_TYPE, "qplink", 0xC0000005, 3},
      {12, EVENTLOG_INFORMATION_TYPE, "Service Control Manager", 7036, 0},
      {17, EVENTLOG_ERROR_TYPE, "QPLINK", 0xC0000011, 3},
      {23, EVENTLOG_INFORMATION_TYPE, "QPLINK", 1, 0},
      {31, EVENTLOG_WARNING_TYPE, "Disk", 51, 0},
      {44, EVENTLOG_INFORMATION_TYPE, "QpLink", 2, 1},
      {58, EVENTLOG_WARNING_TYPE, "QPLINK", 0x80000004, 2},
  };
  for (const Entry& e : entries) {
    RecordFields f = app_rig::DriverEntry(1262329200 + e.Minute * 60);
    f.EventType = e.Type;
    f.Source = e.Source;
    f.EventID = e.Id;
    f.Category = e.Category;
    f.Computer = "LAB-BENCH-3";
    log.Append(f);
  }
}

void SaveClientArea(TForm* form, const char* file) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
  form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
  bitmap.SaveToFile(file);
}
}  // namespace

int main(int argc, char** argv) {
  eventlog_test::TRecordedLog log;
  FillLog(log);
  app_rig::TAppWindows windows(log);
  windows.Main->SetCaption("Quillon Programmer");
  // The stand-in is no application's main form, so its closing ends the run here.
  windows.Main->OnClose = [](TObject*, TCloseAction&) { Application->Terminate(); };
  const std::string which = argc > 1 && argv[1][0] != '-' ? argv[1] : "syslog";
  TForm* shown = windows.SysLog;
  if (which == "sendlog") shown = windows.SendLog;
  if (which == "changes") shown = windows.Changes;
  if (which == "about") shown = windows.About;
  if (which == "finfo") {
    windows.FInfo->FileName = argv[0];
    shown = windows.FInfo;
  }
  const char* bmp = nullptr;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--bmp") == 0) bmp = argv[i + 1];
  windows.Main->Show();
  if (shown == windows.About) windows.About->ShowOver(windows.Main.get());
  else shown->Show();
  Application->ProcessMessages();
  if (bmp) SaveClientArea(shown, bmp);
  else Application->Run();
  return 0;
}
