// A top-level window of a thread of its own, as another program's: activated (by a press on
// it, or SetForegroundWindow), it takes the activation from the test's program, and the system
// tells the program's thread that it lost the activation (WM_ACTIVATEAPP), as it does when a
// user turns to another program. The thread's mouse hooks never see a press on it.
#pragma once

#include <windows.h>

#include <future>
#include <thread>

namespace test_support {

class TOtherProgramWindow {
 public:
  explicit TOtherProgramWindow(RECT at) {
    std::promise<HWND> made;
    std::future<HWND> window = made.get_future();
    thread_ = std::thread([at, &made] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      wc.lpszClassName = "TOtherProgramWindow";
      RegisterClassA(&wc);
      made.set_value(CreateWindowExA(0, wc.lpszClassName, "Other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, at.left,
                                     at.top, at.right - at.left, at.bottom - at.top, nullptr, nullptr, wc.hInstance,
                                     nullptr));
      MSG m;
      while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    });
    window_ = window.get();
  }
  ~TOtherProgramWindow() {
    PostMessageA(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  TOtherProgramWindow(const TOtherProgramWindow&) = delete;
  TOtherProgramWindow& operator=(const TOtherProgramWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(w, msg, wParam, lParam);
  }
  std::thread thread_;
  HWND window_ = nullptr;
};

}  // namespace test_support
