/*
 * Brings a window to the foreground in steps, going on to the stronger means only when the milder
 * one fails. ForceForeground makes its system calls through a port, either the installed one or
 * the system's. On systems that lock the foreground it first tries attached input, then a zero
 * lock time-out, and it judges success by asking which window is in front.
 */
#include "Foreground.h"

namespace {

class TSystemForeground final : public TForegroundPort {
 public:
  // The leading :: reaches the system function; without it the method would call itself.
  bool IsIconic(HWND Window) override { return ::IsIconic(Window) != FALSE; }
  void Restore(HWND Window) override { ShowWindow(Window, SW_RESTORE); }
  HWND ForegroundWindow() override { return GetForegroundWindow(); }
  DWORD ThreadOf(HWND Window) override { return GetWindowThreadProcessId(Window, nullptr); }
  bool AttachInput(DWORD Thread, DWORD To, bool Attach) override {
    return AttachThreadInput(Thread, To, Attach) != FALSE;
  }
  void BringToTop(HWND Window) override { BringWindowToTop(Window); }
  void SetForeground(HWND Window) override { SetForegroundWindow(Window); }
  DWORD LockTimeOut() override {
    DWORD milliseconds = 0;
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &milliseconds, 0);
    return milliseconds;
  }
  // The value travels in the pointer argument itself, not behind it.
  void SetLockTimeOut(DWORD Milliseconds) override {
    // SPIF_SENDCHANGE announces the change but does not save it in the user's profile.
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(Milliseconds)),
                          SPIF_SENDCHANGE);
  }
};

// Not owned: whoever installs a port keeps it alive until another, or null, replaces it.
TForegroundPort* installedPort = nullptr;

TForegroundPort& Port() { return installedPort ? *installedPort : SystemForegroundPort(); }

// Windows 98 and later, and NT 5 and later, keep background programs from the foreground.
bool LocksForeground(const OSVERSIONINFOA& Os) {
  // Version 4.0 gives false and 4.10 true; on NT, 4 gives false and 5 true.
  if (Os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
    return Os.dwMajorVersion > 4 || (Os.dwMajorVersion == 4 && Os.dwMinorVersion > 0);
  return Os.dwPlatformId == VER_PLATFORM_WIN32_NT && Os.dwMajorVersion > 4;
}

void BringForward(TForegroundPort& Port, HWND Window) {
  Port.BringToTop(Window);
  Port.SetForeground(Window);
}

// The window's thread shares the foreground thread's input state for a moment.
bool ThroughAttachedInput(TForegroundPort& Port, HWND Window) {
  const DWORD foregroundThread = Port.ThreadOf(Port.ForegroundWindow());
  const DWORD ownThread = Port.ThreadOf(Window);
  if (!Port.AttachInput(ownThread, foregroundThread, true)) return false;
  BringForward(Port, Window);
  // Detaches with the thread id saved above: the foreground window may have changed by now, and
  // asking again could name another thread.
  Port.AttachInput(ownThread, foregroundThread, false);
  return Port.ForegroundWindow() == Window;
}

void WithoutLockTimeOut(TForegroundPort& Port, HWND Window) {
  // Read before it is set to zero, so that the user's own value can be put back afterwards.
  const DWORD timeOut = Port.LockTimeOut();
  Port.SetLockTimeOut(0);
  BringForward(Port, Window);
  Port.SetLockTimeOut(timeOut);
}

}  // namespace

TForegroundPort& SystemForegroundPort() {
  static TSystemForeground port;
  return port;
}

TForegroundPort* SetForegroundPort(TForegroundPort* Port) {
  TForegroundPort* previous = installedPort;
  installedPort = Port;
  return previous;
}

bool ForceForeground(HWND Window, const OSVERSIONINFOA& Os) {
  TForegroundPort& port = Port();
  // Comes before the foreground test, so a minimised window is restored even if it already counts
  // as the foreground one.
  if (port.IsIconic(Window)) port.Restore(Window);
  if (port.ForegroundWindow() == Window) return true;
  if (!LocksForeground(Os)) BringForward(port, Window);
  else if (!ThroughAttachedInput(port, Window)) WithoutLockTimeOut(port, Window);
  return port.ForegroundWindow() == Window;
}
