// Bringing the running instance to the front when a later start hands it a command line.
// Windows keeps a program in the background from taking the foreground; ForceForeground
// attaches to the foreground window's input or, failing that, lifts the foreground lock
// time-out for a moment and puts back the value it found.
#pragma once

#include <windows.h>

// The system calls ForceForeground makes; the system's unless a test installs its own.
class TForegroundPort {
 public:
  virtual ~TForegroundPort() = default;
  virtual bool IsIconic(HWND Window) = 0;
  virtual void Restore(HWND Window) = 0;
  virtual HWND ForegroundWindow() = 0;
  virtual DWORD ThreadOf(HWND Window) = 0;
  virtual bool AttachInput(DWORD Thread, DWORD To, bool Attach) = 0;
  virtual void BringToTop(HWND Window) = 0;
  virtual void SetForeground(HWND Window) = 0;
  virtual DWORD LockTimeOut() = 0;
  virtual void SetLockTimeOut(DWORD Milliseconds) = 0;
};

TForegroundPort& SystemForegroundPort();
// Installs the port ForceForeground uses (null: the system's); returns the one before.
TForegroundPort* SetForegroundPort(TForegroundPort* Port);

// Restores the window when minimised and makes it the foreground window; true when it is.
// Systems before Windows 98 and NT 4 and earlier only bring it to the top.
bool ForceForeground(HWND Window, const OSVERSIONINFOA& Os);
