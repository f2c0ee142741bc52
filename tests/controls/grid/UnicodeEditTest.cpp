// The Unicode edits: Unicode windows of their own class, wide text kept while there is no
// window and through a new window, wide characters past OnKeyPress, input-method results,
// the library's 8-bit text requests, and the memo's and the edit-with-button's own rules.
#include <gtest/gtest.h>

#include "EditorsTestSupport.h"
#include "KsgUni.h"

namespace {

// "Ж中😀": Cyrillic, CJK and a character beyond the basic plane (two code units).
const std::wstring kWide = L"\u0416\u4E2D\U0001F600";

class UnicodeEditTest : public EditorFormTest {
 protected:
  template <class T = TKsgUniEdit>
  T* AddEdit() {
    return Add<T>(10, 10, 160, 24);
  }
  static std::wstring WindowText(HWND wnd) {
    wchar_t text[64] = {};
    GetWindowTextW(wnd, text, 64);
    return text;
  }
  static std::string ClassOf(HWND wnd) {
    char name[128] = {};
    GetClassNameA(wnd, name, sizeof(name));
    return name;
  }
};

TEST_F(UnicodeEditTest, WindowsAreUnicodeWindowsOfTheirOwnClass) {
  TWinControl* controls[] = {AddEdit<TKsgUniEdit>(), AddEdit<TKsgUniMemo>(), AddEdit<TKsgUniEditBtn>()};
  for (TWinControl* c : controls) {
    SCOPED_TRACE(c->ClassName());
    EXPECT_TRUE(IsWindowUnicode(c->Handle()));
    EXPECT_EQ(ClassOf(c->Handle()), c->ClassName() + ".UnicodeClass");
    EXPECT_NE(GetPropW(c->Handle(), reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(WideControlTrapAtom()))), nullptr);
  }
}

TEST_F(UnicodeEditTest, WideTextSetBeforeTheWindowIsShownAndKeptThroughANewWindow) {
  auto* edit = new TKsgUniEdit(form.get());
  edit->SetText(kWide);
  EXPECT_FALSE(edit->HandleAllocated());
  EXPECT_EQ(edit->Text(), kWide);
  edit->SetParent(form.get());
  EXPECT_EQ(WindowText(edit->Handle()), kWide);
  EXPECT_EQ(edit->Text(), kWide);
  // The 8-bit view of the text has what the code page can hold.
  EXPECT_EQ(edit->TControl::Text(), "????");
  HWND before = edit->Handle();
  edit->RecreateWnd();
  EXPECT_NE(edit->Handle(), before);
  EXPECT_EQ(WindowText(edit->Handle()), kWide);
  EXPECT_TRUE(IsWindowUnicode(edit->Handle()));
}

TEST_F(UnicodeEditTest, LibrarysOwnTextRequestsAreConvertedBySystem) {
  auto* edit = AddEdit();
  edit->SetText(L"a\u0416b");
  char ansi[16] = {};
  // Performed, not sent: the trap sends it to the window with the 8-bit call.
  EXPECT_EQ(edit->Perform(WM_GETTEXTLENGTH), 3);
  edit->Perform(WM_GETTEXT, sizeof(ansi), reinterpret_cast<LPARAM>(ansi));
  EXPECT_STREQ(ansi, "a?b");
  edit->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\xE9t\xE9"));  // "été" in code page 1252
  EXPECT_EQ(edit->Text(), L"\u00E9t\u00E9");
}

// Counts the text changes a control hears.
class CountingEdit : public TKsgUniEdit {
 public:
  using TKsgUniEdit::TKsgUniEdit;
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_TEXTCHANGED) ++textChanges;
    TKsgUniEdit::Dispatch(m);
  }
  int textChanges = 0;
};

TEST_F(UnicodeEditTest, SameWideTextTwiceIsOneChange) {
  auto* edit = Add<CountingEdit>(10, 10, 160, 24);
  edit->HandleNeeded();
  edit->textChanges = 0;
  edit->SetText(kWide);
  edit->SetText(kWide);
  EXPECT_EQ(edit->textChanges, 1);
}

TEST_F(UnicodeEditTest, WideCharacterPassesKeyPressAs255) {
  auto* edit = AddEdit();
  edit->SetText(L"");
  edit->SetFocus();
  // clang-format off
  const struct { const char* Name; char Replace; std::wstring Typed; } cases[] = {
    {"kept",     '\xFF', L"\u0416"},
    {"dropped",  '\0',   L""},
    {"replaced", 'x',    L"x"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->SetText(L"");
    std::vector<int> seen;
    edit->OnKeyPress = [&](TObject*, char& key) {
      seen.push_back(static_cast<unsigned char>(key));
      key = c.Replace;
    };
    PostMessageW(edit->Handle(), WM_CHAR, 0x0416, 1);
    Application->ProcessMessages();
    EXPECT_EQ(seen, std::vector<int>{255});
    EXPECT_EQ(edit->Text(), c.Typed);
  }
  // Characters of the code page pass as themselves.
  edit->SetText(L"");
  std::vector<int> seen;
  edit->OnKeyPress = [&](TObject*, char& key) { seen.push_back(static_cast<unsigned char>(key)); };
  PostMessageW(edit->Handle(), WM_CHAR, 0xE9, 1);
  Application->ProcessMessages();
  EXPECT_EQ(seen, std::vector<int>{0xE9});
  EXPECT_EQ(edit->Text(), L"\u00E9");
}

TEST_F(UnicodeEditTest, ParkingTable) {
  // clang-format off
  const struct { WPARAM In; WPARAM Parked; char KeyPress; WPARAM Out; } cases[] = {
    {0x41,   0x41,         0,    0x41},    // 8-bit characters stay
    {0xFF,   0xFF,         0,    0xFF},
    {0x416,  0x041600FF,   0,    0x416},   // a wide one is parked and comes back
    {0x416,  0x041600FF,   'q',  'q'},     // unless the key press replaced it
  };
  // clang-format on
  for (const auto& c : cases) {
    TMessage m{WM_CHAR, c.In, 0, 0};
    ParkWideChar(m);
    EXPECT_EQ(m.WParam, c.Parked);
    if (c.KeyPress) m.WParam = (m.WParam & ~WPARAM(0xFFFF)) | static_cast<unsigned char>(c.KeyPress);
    UnparkWideChar(m);
    EXPECT_EQ(m.WParam, c.Out);
  }
  TMessage key{WM_KEYDOWN, 0x416, 0, 0};
  EXPECT_THROW(ParkWideChar(key), EAssertionFailed);
  EXPECT_THROW(UnparkWideChar(key), EAssertionFailed);
  TMessage taken{WM_CHAR, 0x041600FF, 0, 0};
  EXPECT_THROW(ParkWideChar(taken), EAssertionFailed);  // its high word is not free
}

// An input context that holds a result string, or fails.
class FakeInputMethod : public TInputMethodPort {
 public:
  HIMC GetContext(HWND) override { return HasContext ? reinterpret_cast<HIMC>(0x1234) : nullptr; }
  void ReleaseContext(HWND, HIMC) override { ++released; }
  LONG ResultString(HIMC, void* buffer, DWORD bytes) override {
    if (Error) return IMM_ERROR_GENERAL;
    const LONG size = static_cast<LONG>(Result.size() * 2);
    if (buffer) std::memcpy(buffer, Result.data(), std::min<DWORD>(bytes, static_cast<DWORD>(size)));
    return size;
  }
  bool HasContext = true, Error = false;
  std::wstring Result;
  int released = 0;
};

class InputMethodTest : public UnicodeEditTest {
 protected:
  void TearDown() override {
    SetInputMethodPort(nullptr);
    UnicodeEditTest::TearDown();
  }
  FakeInputMethod fake;
};

TEST_F(InputMethodTest, ResultArrivesAsCharactersInOrder) {
  auto* edit = AddEdit();
  edit->SetText(L"");
  std::vector<int> keys;
  edit->OnKeyPress = [&](TObject*, char& key) { keys.push_back(static_cast<unsigned char>(key)); };
  SetInputMethodPort(&fake);
  fake.Result = L"a\u4E2D\u6587";
  EXPECT_EQ(SendMessageW(edit->Handle(), WM_IME_COMPOSITION, 0, GCS_RESULTSTR), 0);
  EXPECT_EQ(edit->Text(), L"a\u4E2D\u6587");
  EXPECT_EQ(keys, (std::vector<int>{'a', 255, 255}));
  EXPECT_EQ(fake.released, 1);
}

TEST_F(InputMethodTest, AFailedReadTypesNothing) {
  auto* edit = AddEdit();
  edit->SetText(L"x");
  SetInputMethodPort(&fake);
  fake.Error = true;
  TMessage m{WM_IME_COMPOSITION, 0, GCS_RESULTSTR, 0};
  EXPECT_TRUE(DispatchImeResult(edit->Handle(), m));
  EXPECT_EQ(edit->Text(), L"x");
  EXPECT_EQ(fake.released, 1);
  // Without a context, or without a result, the message is not the unit's.
  fake.HasContext = false;
  EXPECT_FALSE(DispatchImeResult(edit->Handle(), m));
  fake.HasContext = true;
  TMessage composing{WM_IME_COMPOSITION, 0, GCS_COMPSTR, 0};
  EXPECT_FALSE(DispatchImeResult(edit->Handle(), composing));
}

// The same through the system's own input context, where the system gives the window one
// (Wine's null display driver gives none: the seam's tests above stand in).
TEST_F(InputMethodTest, TheSystemsInputContextResult) {
  auto* edit = AddEdit();
  edit->SetText(L"");
  edit->SetFocus();
  HIMC context = ImmGetContext(edit->Handle());
  if (!context) GTEST_SKIP() << "the system gives the window no input context";
  const std::wstring text = L"\u0416\u4E2D\u6587";
  ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text.c_str()), static_cast<DWORD>(text.size() * 2),
                           nullptr, 0);
  ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  ImmReleaseContext(edit->Handle(), context);
  Application->ProcessMessages();
  EXPECT_EQ(edit->Text(), text);
}

TEST_F(UnicodeEditTest, MemoWantsNeitherTabNorReturnAndWrapsByDefault) {
  auto* memo = new TKsgUniMemo(form.get());
  EXPECT_EQ(memo->Width(), 200);
  EXPECT_EQ(memo->Height(), 100);
  memo->SetParent(form.get());
  const LONG style = GetWindowLongA(memo->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_FALSE(style & ES_AUTOHSCROLL);
  const LRESULT code = SendMessageW(memo->Handle(), WM_GETDLGCODE, 0, 0);
  EXPECT_FALSE(code & DLGC_WANTTAB);
  EXPECT_FALSE(code & DLGC_WANTALLKEYS);
  memo->SetText(L"\u0416\r\n\u4E2D");
  memo->SetScrollBars(ssBoth);
  memo->SetWordWrap(false);
  const LONG after = GetWindowLongA(memo->Handle(), GWL_STYLE);
  EXPECT_TRUE(after & WS_HSCROLL);
  EXPECT_TRUE(after & WS_VSCROLL);
  EXPECT_TRUE(after & ES_AUTOHSCROLL);
  EXPECT_EQ(memo->Text(), L"\u0416\r\n\u4E2D");
}

TEST_F(UnicodeEditTest, EditWithButtonFiltersAndClicksLikeTheEightBitOne) {
  auto* edit = AddEdit<TKsgUniEditBtn>();
  std::vector<TObject*> senders;
  edit->OnClickBtn = [&](TObject* sender) { senders.push_back(sender); };
  edit->SetFocus();
  edit->SetText(L"\u0416");
  edit->SetEditorEnabled(false);
  PostMessageW(edit->Handle(), WM_CHAR, 0x4E2D, 1);
  Application->ProcessMessages();
  EXPECT_EQ(edit->Text(), L"\u0416");
  // F4 presses the button, whatever the modifiers; the button clicks on its release.
  PressKey(VK_F4, {ssCtrl});
  SendMessageA(edit->Button()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageA(edit->Button()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[0], edit);
  EXPECT_EQ(senders[1], edit->Button());
  // The text stops before the button and the extra margin.
  for (TBorderStyle border : {bsSingle, bsNone}) {
    edit->SetBorderStyle(border);
    edit->ExtraMargin = 6;
    edit->SetHeight(edit->Height() + 1);
    const int inset = border == bsNone ? 2 : 1;
    const RECT requested{inset, inset, edit->ClientWidth() - 18 - 6 - 3, edit->ClientHeight() + 1};
    EXPECT_EQ(TextRectOf(edit->Handle()), SystemTextRect(edit, requested));
    EXPECT_EQ(edit->Text(), L"\u0416");
  }
}

}  // namespace
