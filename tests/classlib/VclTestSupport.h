// Shared pieces of the window tests: the application made once, message boxes captured,
// keys with modifiers and a message pump with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "CapturedBoxes.h"
#include "Forms.h"
#include "hang_bound.h"

inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

class VclTest : public ::testing::Test {
 protected:
  void SetUp() override { InitApplication(); }
  void TearDown() override {
    Application->OnException = nullptr;
    Application->ProcessMessages();
    SetModifiers({});
  }

  // Runs the message loop until pred holds; false when it did not within the time. Without a
  // time the bound is one only a hang reaches; a time is for windows in which pred must not come.
  static bool PumpUntil(const std::function<bool()>& pred, int ms = test_support::kHangMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Application->ProcessMessages();
      Sleep(1);
    }
    return true;
  }

  // Sets the thread's view of the Shift, Ctrl and Alt keys.
  static void SetModifiers(TShiftState shift) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = shift.Contains(ssShift) ? 0x80 : 0;
    state[VK_CONTROL] = shift.Contains(ssCtrl) ? 0x80 : 0;
    state[VK_MENU] = shift.Contains(ssAlt) ? 0x80 : 0;
    SetKeyboardState(state);
  }

  // A key press at the focused window, through the application's loop.
  static void PressKey(WORD key, TShiftState shift = {}) {
    SetModifiers(shift);
    HWND focus = GetFocus();
    LPARAM data = 1 | (shift.Contains(ssAlt) ? 0x20000000 : 0);
    UINT down = shift.Contains(ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    PostMessageA(focus, down, key, data);
    Application->ProcessMessages();
    PostMessageA(focus, shift.Contains(ssAlt) ? WM_SYSKEYUP : WM_KEYUP, key, data | 0xC0000000);
    Application->ProcessMessages();
    SetModifiers({});
  }

  test_support::TCapturedBoxes captured;
  std::vector<test_support::TCapturedBoxes::TBox>& boxes = captured.Shown;
  int& answer = captured.Answer;
};

// A window test with one empty 400 x 300 form placed where it was designed.
class FormTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    form->SetPosition(poDesigned);
  }
  void TearDown() override {
    delete form;
    VclTest::TearDown();
  }
  TForm* form = nullptr;
};
