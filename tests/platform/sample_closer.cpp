// Closes a sample's windows as a user does, and checks that the run then ends by itself with 0:
//
//   sample_closer PROGRAM [ARGS...]
//
// It starts the program, waits for its first window, then closes the active one of the windows
// a user can close (a caption or a system menu) by the system's Close, what Alt+F4 and the title
// bar's X send, one at a time, as long as any shows; a menu open on the way is left by Escape
// first, as a user leaves it. A program still running with none left, or one whose windows keep
// coming, has not ended as its user meant; it is ended and the closer says which.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "box_keys.h"
#include "hang_bound.h"

namespace {

constexpr DWORD LookEveryMs = 50;
// A program asks at most a box or two on closing; more closes than this never end it.
constexpr int MostCloses = 20;

struct TWindowsOf {
  DWORD Process;
  std::vector<HWND> Found;
};

BOOL CALLBACK CollectClosable(HWND window, LPARAM param) {
  auto* of = reinterpret_cast<TWindowsOf*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  // A form that draws its own caption keeps its system menu, which Alt+F4 closes it by.
  const bool closable = (style & WS_CAPTION) == WS_CAPTION || (style & WS_SYSMENU);
  if (process == of->Process && IsWindowVisible(window) && closable) of->Found.push_back(window);
  return TRUE;
}

// The program's windows a user can close, the top of the screen's order first.
std::vector<HWND> ClosableWindows(DWORD process) {
  TWindowsOf of{process, {}};
  EnumWindows(CollectClosable, reinterpret_cast<LPARAM>(&of));
  return of.Found;
}

// The window a user's Alt+F4 reaches: the active one where it is the program's, else the
// topmost enabled one (a window a box disables is not the one a user can close).
HWND WindowToClose(const std::vector<HWND>& windows) {
  const HWND active = GetForegroundWindow();
  for (HWND window : windows)
    if (window == active) return window;
  for (HWND window : windows)
    if (IsWindowEnabled(window)) return window;
  return nullptr;
}

// The window that owns the menu the program's thread tracks, or null when no menu is open.
HWND MenuOwner(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD inMenu = GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !(info.flags & inMenu)) return nullptr;
  return info.hwndMenuOwner ? info.hwndMenuOwner : window;
}

std::string WindowText(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Waits until the condition holds or the process ends; false when the hang bound passed first.
template <class Condition>
bool WaitFor(HANDLE process, Condition condition) {
  for (DWORD waited = 0; waited < test_support::kHangMs; waited += LookEveryMs) {
    if (condition() || WaitForSingleObject(process, LookEveryMs) == WAIT_OBJECT_0) return true;
  }
  return false;
}

int Fail(HANDLE process, const char* what) {
  std::fprintf(stderr, "sample_closer: %s\n", what);
  TerminateProcess(process, 3);
  return 1;
}

std::string CommandLineAfterOwnName() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string line;
  for (int i = 1; i < count; ++i) {
    char arg[1024];
    WideCharToMultiByte(CP_ACP, 0, args[i], -1, arg, sizeof arg, nullptr, nullptr);
    line += (i > 1 ? " \"" : "\"") + std::string(arg) + "\"";
  }
  LocalFree(args);
  return line;
}

}  // namespace

int main() {
  std::string line = CommandLineAfterOwnName();
  if (line.empty()) {
    std::fprintf(stderr, "usage: sample_closer PROGRAM [ARGS...]\n");
    return 2;
  }
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "sample_closer: could not start %s (%lu)\n", line.c_str(), GetLastError());
    return 2;
  }
  CloseHandle(pi.hThread);
  const HANDLE process = pi.hProcess;
  const DWORD id = pi.dwProcessId;
  if (!WaitFor(process, [&] { return !ClosableWindows(id).empty(); })) return Fail(process, "no window showed");

  for (int closes = 0; WaitForSingleObject(process, 0) == WAIT_TIMEOUT; ++closes) {
    // What the program posted itself (a menu it opens, a box it shows) comes first, as it
    // does before a user's next key.
    WaitForInputIdle(process, test_support::kHangMs);
    const std::vector<HWND> windows = ClosableWindows(id);
    if (windows.empty()) {
      // The last window has closed: the program has nothing left to end but its run.
      if (WaitFor(process, [] { return false; })) break;
      return Fail(process, "every window closed, and the program runs on");
    }
    if (closes == MostCloses) return Fail(process, "windows keep showing after every close");
    if (const HWND owner = MenuOwner(windows.front())) {
      std::printf("escape: a menu of %s\n", WindowText(owner).c_str());
      test_support::PostKey(owner, VK_ESCAPE);
      WaitFor(process, [&] { return !MenuOwner(windows.front()); });
      continue;
    }
    const HWND target = WindowToClose(windows);
    if (!target) return Fail(process, "no window is enabled to close");
    std::printf("close: %s\n", WindowText(target).c_str());
    std::fflush(stdout);
    PostMessageA(target, WM_SYSCOMMAND, SC_CLOSE, 0);
    WaitFor(process, [&] { return !IsWindow(target) || !IsWindowVisible(target) || !IsWindowEnabled(target); });
  }
  DWORD status = 0;
  GetExitCodeProcess(process, &status);
  CloseHandle(process);
  std::printf("exit %lu\n", status);
  return status == 0 ? 0 : 1;
}
