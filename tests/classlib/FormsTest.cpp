// Forms and the application under Wine: modal loops, closing, focus and tab order, keys,
// the message hooks and the message-box seam.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"
#include "box_keys.h"
#include "system_dialogs.h"

namespace {

using FormsTest = VclTest;

// A dialog with an edit, OK (default) and Cancel (cancel) buttons.
struct Dialog {
  Dialog() {
    form = new TForm(nullptr);
    form->SetCaption("Dialog");
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 21);
    ok = new TButton(form);
    ok->SetParent(form);
    ok->SetCaption("&OK");
    ok->SetBounds(10, 50, 75, 25);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetCaption("Cancel");
    cancel->SetBounds(90, 50, 75, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
  }
  ~Dialog() { delete form; }
  TForm* form;
  TEdit* edit;
  TButton *ok, *cancel;
};

TEST_F(FormsTest, ShowModalEndsWithTheButtonsModalResult) {
  TForm owner(nullptr);
  owner.SetPosition(poDesigned);
  owner.Show();
  Dialog d;
  bool ownerDisabledMeanwhile = false;
  d.form->OnShow = [&](TObject*) { PostMessageA(d.ok->Handle(), BM_CLICK, 0, 0); };
  d.ok->OnClick = [&](TObject*) { ownerDisabledMeanwhile = !IsWindowEnabled(owner.Handle()); };
  EXPECT_EQ(d.form->ShowModal(), mrOk);
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
  EXPECT_FALSE(d.form->Visible());
  // A visible form cannot become modal.
  d.form->Show();
  EXPECT_THROW(d.form->ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, ModalDialogsNestAndEachEndsWithItsOwnResult) {
  Dialog outer, inner;
  auto* more = new TButton(outer.form);
  more->SetParent(outer.form);
  more->SetBounds(10, 90, 75, 25);
  std::vector<std::string> log;
  inner.form->OnShow = [&](TObject*) {
    log.push_back("inner shown, level " + std::to_string(Application->ModalLevel()));
    PostMessageA(inner.ok->Handle(), BM_CLICK, 0, 0);
  };
  more->OnClick = [&](TObject*) {
    int result = inner.form->ShowModal();
    log.push_back("inner " + std::to_string(result));
    // Back in the outer loop: the outer dialog takes input again and closes on its own button.
    log.push_back(IsWindowEnabled(outer.form->Handle()) ? "outer enabled" : "outer disabled");
    PostMessageA(outer.cancel->Handle(), BM_CLICK, 0, 0);
  };
  inner.ok->OnClick = [&](TObject*) {
    log.push_back(IsWindowEnabled(outer.form->Handle()) ? "outer enabled" : "outer disabled");
  };
  outer.form->OnShow = [&](TObject*) { PostMessageA(more->Handle(), BM_CLICK, 0, 0); };
  EXPECT_EQ(outer.form->ShowModal(), mrCancel);
  EXPECT_EQ(log, (std::vector<std::string>{"inner shown, level 2", "outer disabled", "inner 1", "outer enabled"}));
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_FALSE(inner.form->Visible());
}

TEST_F(FormsTest, CloseQueryCanKeepAModalFormOpen) {
  Dialog d;
  int queries = 0;
  std::vector<std::string> log;
  d.form->OnCloseQuery = [&](TObject*, bool& canClose) {
    canClose = ++queries > 1;
    log.push_back(canClose ? "query yes" : "query no");
    if (!canClose) PostMessageA(d.form->Handle(), WM_CLOSE, 0, 0);  // ask again
  };
  d.form->OnClose = [&](TObject*, TCloseAction& action) {
    log.push_back("close");
    action = caHide;
  };
  d.form->OnShow = [&](TObject*) { PostMessageA(d.form->Handle(), WM_CLOSE, 0, 0); };
  EXPECT_EQ(d.form->ShowModal(), mrCancel);
  EXPECT_EQ(log, (std::vector<std::string>{"query no", "query yes", "close"}));
}

// A form hidden while active hands the activation back, as a modal form does when it ends:
// to the window that was active when it was shown, with the focus where that window had it;
// that window gone from the screen, to the main form. The system left the hidden form active
// (or another window), and the keyboard went nowhere.
TEST_F(FormsTest, AFormHiddenWhileActiveGivesTheActivationBackToTheWindowItWasShownFrom) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  ASSERT_EQ(Application->MainForm(), main);
  auto* mainEdit = new TEdit(main);
  mainEdit->SetParent(main);
  Dialog opener;
  TForm shown(nullptr);
  for (TForm* f : {main, opener.form, &shown}) f->SetPosition(poDesigned);
  main->Show();
  mainEdit->SetFocus();
  opener.form->Show();
  opener.cancel->SetFocus();
  const struct {
    const char* Name;
    bool OpenerHidden;
    TForm* Back;
    TWinControl* Focus;
  } cases[] = {{"the opener", false, opener.form, opener.cancel},
               {"the opener hidden: the main form", true, main, mainEdit}};
  for (const auto& c : cases) {
    opener.form->Show();
    shown.Show();
    ASSERT_EQ(GetActiveWindow(), shown.Handle()) << c.Name;
    if (c.OpenerHidden) opener.form->Hide();
    shown.Hide();
    EXPECT_EQ(GetActiveWindow(), c.Back->Handle()) << c.Name;
    EXPECT_EQ(GetFocus(), c.Focus->Handle()) << c.Name;
  }
  delete main;
}

TEST_F(FormsTest, CloseWithFreeIsDeferredUntilTheQueuedMessagesAreDone) {
  auto* form = new TForm(nullptr);
  form->SetPosition(poDesigned);
  bool destroyed = false;
  form->OnDestroy = [&](TObject*) { destroyed = true; };
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  form->Show();
  // A click queued before the close still finds its form.
  auto* button = new TButton(form);
  button->SetParent(form);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  PostMessageA(button->Handle(), BM_CLICK, 0, 0);
  form->Close();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, CloseWithFreeInsideAHandlerWaitsUntilTheHandlerHasEnded) {
  // The handler goes on after Close: it pumps messages, or runs a modal dialog.
  Dialog later;
  later.form->OnShow = [&](TObject*) { PostMessageA(later.ok->Handle(), BM_CLICK, 0, 0); };
  const std::function<void()> goOn[] = {
      [] { VclTest::PumpUntil([] { return false; }, 100); },
      [&] { EXPECT_EQ(later.form->ShowModal(), mrOk); },
  };
  for (const auto& afterClose : goOn) {
    auto* form = new TForm(nullptr);
    form->SetPosition(poDesigned);
    form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* button = new TButton(form);
    button->SetParent(panel);
    std::vector<std::string> log;
    button->OnClick = [&](TObject*) {
      form->Close();
      afterClose();
      log.push_back(destroyed ? "freed under the handler" : "handler ends");
      button->SetCaption("still here");
    };
    form->Show();
    PostMessageA(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
    EXPECT_EQ(log, (std::vector<std::string>{"handler ends"}));
  }
}

TEST_F(FormsTest, ExceptionsInHandlersEndInHandleException) {
  TForm form(nullptr);
  form.SetPosition(poDesigned);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  auto* timer = new TTimer(&form);
  timer->SetEnabled(false);
  timer->SetInterval(10);
  std::string raise = "Bad value";
  button->OnClick = [&](TObject*) { throw Exception(raise); };
  timer->OnTimer = [&](TObject*) {
    timer->SetEnabled(false);
    throw Exception(raise);
  };
  form.Show();
  struct Source {
    const char* Name;
    std::function<void()> Start;
    TObject* Sender;
  };
  const Source sources[] = {
      {"click", [&] { PostMessageA(button->Handle(), BM_CLICK, 0, 0); }, &form},
      {"timer", [&] { timer->SetEnabled(true); }, timer},
  };
  for (const Source& source : sources) {
    // Unhandled: the message box with the text made a sentence, then the loop goes on.
    boxes.clear();
    raise = "Bad value";
    source.Start();
    EXPECT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << source.Name;
    ASSERT_EQ(boxes.size(), 1u) << source.Name;
    EXPECT_EQ(boxes[0].Text, "Bad value.");
    EXPECT_EQ(boxes[0].Caption, Application->Title());
    EXPECT_EQ(boxes[0].Flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    // Handled by the application's event and by application events objects instead.
    TObject* sender = nullptr;
    std::string seen;
    Application->OnException = [&](TObject* s, std::exception& e) {
      sender = s;
      seen = e.what();
    };
    raise = "Again";
    source.Start();
    EXPECT_TRUE(PumpUntil([&] { return !seen.empty(); })) << source.Name;
    EXPECT_EQ(seen, "Again");
    EXPECT_EQ(sender, source.Sender) << source.Name;
    Application->OnException = nullptr;
    TApplicationEvents events(nullptr);
    seen.clear();
    events.OnException = [&](TObject*, std::exception& e) { seen = e.what(); };
    source.Start();
    EXPECT_TRUE(PumpUntil([&] { return !seen.empty(); })) << source.Name;
    EXPECT_EQ(boxes.size(), 1u) << source.Name;
  }
  // EAbort is silent.
  button->OnClick = [](TObject*) { throw EAbort("Operation aborted"); };
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FormsTest, BorderStylesIconsAndStayOnTopMakeTheFrame) {
  struct Case {
    TBorderStyle Style;
    TBorderIcons Icons;
    DWORD Has, HasNot, ExHas, ExHasNot;
  };
  const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
  const Case cases[] = {
      {bsSizeable, all, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, 0,
       WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME},
      {bsSingle, {biSystemMenu}, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, 0},
      {bsDialog, all, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_DLGMODALFRAME, 0},
      {bsToolWindow, all, WS_CAPTION, WS_THICKFRAME | WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, 0},
      {bsSizeToolWin, all, WS_CAPTION | WS_THICKFRAME, WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, 0},
      {bsNone, all, WS_POPUP, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0},
      {bsSingle, {}, WS_CAPTION, WS_SYSMENU, 0, 0},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBorderStyle(c.Style);
    form.SetBorderIcons(c.Icons);
    form.SetClientSize(200, 100);
    form.Show();
    DWORD style = GetWindowLongA(form.Handle(), GWL_STYLE), ex = GetWindowLongA(form.Handle(), GWL_EXSTYLE);
    EXPECT_EQ(style & c.Has, c.Has) << c.Style;
    EXPECT_EQ(style & c.HasNot, 0u) << c.Style;
    EXPECT_EQ(ex & c.ExHas, c.ExHas) << c.Style;
    EXPECT_EQ(ex & c.ExHasNot, 0u) << c.Style;
    // The client size holds whatever the frame.
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, 200) << c.Style;
    EXPECT_EQ(client.bottom, 100) << c.Style;
    // Every form is owned by the hidden application window.
    EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), Application->Handle());
  }
  TForm top(nullptr);
  top.SetFormStyle(fsStayOnTop);
  top.Show();
  EXPECT_TRUE(GetWindowLongA(top.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  top.SetFormStyle(fsNormal);
  EXPECT_FALSE(GetWindowLongA(top.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowVisible(top.Handle()));
  top.SetFormStyle(fsStayOnTop);
  EXPECT_TRUE(GetWindowLongA(top.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The icon reaches the window, and a recreated window gets it again.
  TIcon icon;
  icon.SetHandle(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
  top.SetIcon(&icon);
  EXPECT_NE(SendMessageA(top.Handle(), WM_GETICON, ICON_BIG, 0), 0);
  top.SetBorderStyle(bsSingle);
  EXPECT_EQ(SendMessageA(top.Handle(), WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(top.Icon()->Handle()));
}

TEST_F(FormsTest, PositionPlacesTheFormWhenShown) {
  RECT area = Screen->WorkAreaRect();
  TForm main(nullptr);
  main.SetPosition(poDesigned);
  main.SetBounds(40, 30, 400, 300);
  TForm form(&main);
  form.SetBounds(5, 5, 200, 100);
  struct Case {
    TPosition Position;
    int Left, Top;
  };
  const Case cases[] = {
      {poDesigned, 5, 5},
      {poScreenCenter, (area.left + area.right - 200) / 2, (area.top + area.bottom - 100) / 2},
      {poOwnerFormCenter, 40 + 100, 30 + 100},
  };
  for (const Case& c : cases) {
    form.Hide();
    form.SetBounds(5, 5, 200, 100);
    form.SetPosition(c.Position);
    form.Show();
    EXPECT_EQ(form.Left(), c.Left) << c.Position;
    EXPECT_EQ(form.Top(), c.Top) << c.Position;
  }
}

TEST_F(FormsTest, TheApplicationWindowIsHiddenAndCarriesTheTitle) {
  EXPECT_TRUE(IsWindow(Application->Handle()));
  EXPECT_FALSE(IsWindowVisible(Application->Handle()));
  std::string old = Application->Title();
  Application->SetTitle("Quillon Programmer - by Korvalis");
  char text[64] = {};
  GetWindowTextA(Application->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "Quillon Programmer - by Korvalis");
  Application->SetTitle(old);
  // ProcessMessages handles what is queued and returns without waiting.
  int seen = 0;
  TApplicationEvents events(nullptr);
  events.OnMessage = [&](MSG& msg, bool& handled) {
    if (msg.message == WM_APP + 9) handled = ++seen > 0;
  };
  for (int i = 0; i < 3; ++i) PostMessageA(Application->Handle(), WM_APP + 9, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(seen, 3);
}

TEST_F(FormsTest, ActivateAndShowEventsFireInOrder) {
  TForm form(nullptr);
  form.SetPosition(poDesigned);
  std::vector<std::string> log;
  form.OnShow = [&](TObject*) { log.push_back("show"); };
  form.OnActivate = [&](TObject*) { log.push_back("activate"); };
  form.OnHide = [&](TObject*) { log.push_back("hide"); };
  form.Show();
  ASSERT_TRUE(PumpUntil([&] { return log.size() >= 2; })) << testing::PrintToString(log);
  form.Hide();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "show");
  EXPECT_EQ(log[1], "activate");
  EXPECT_EQ(log.back(), "hide");
}

TEST_F(FormsTest, TabMovesTheFocusInTabOrderWithEnterAndExit) {
  Dialog d;
  auto* second = new TEdit(d.form);
  second->SetParent(d.form);
  second->SetBounds(170, 10, 100, 21);
  second->SetTabOrder(1);  // between the edit and OK
  std::vector<std::string> log;
  d.edit->OnExit = [&](TObject*) { log.push_back("exit edit"); };
  second->OnEnter = [&](TObject*) { log.push_back("enter second"); };
  d.form->Show();
  d.edit->SetFocus();
  ASSERT_EQ(GetFocus(), d.edit->Handle());
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), second->Handle());
  EXPECT_EQ(d.form->ActiveControl(), second);
  EXPECT_EQ(log, (std::vector<std::string>{"exit edit", "enter second"}));
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), d.ok->Handle());
  PressKey(VK_TAB, {ssShift});
  EXPECT_EQ(GetFocus(), second->Handle());
  // Disabled and hidden controls are skipped.
  d.ok->SetEnabled(false);
  d.cancel->Hide();
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), d.edit->Handle());
}

// What no one can see takes no focus from the keys: a control hidden, or in a panel hidden or
// of no height or width (a grid's closed search panel), or of no size itself, is skipped by
// Tab and Shift+Tab and answers no access key; one that holds the focus when it goes from the
// screen so gives the focus up, so a character typed next does not reach it.
TEST_F(FormsTest, TabAndAccessKeysPassOverWhatNoOneCanSee) {
  struct Case {
    const char* Name;
    std::function<void(TPanel*, TEdit*)> Hide;
    bool BoxSeen;  // the panel's check box stays on the screen
  };
  const Case cases[] = {
      {"panel of no height", [](TPanel* p, TEdit*) { p->SetHeight(0); }, false},
      {"panel of no width", [](TPanel* p, TEdit*) { p->SetWidth(0); }, false},
      {"hidden panel", [](TPanel* p, TEdit*) { p->Hide(); }, false},
      {"edit of no size", [](TPanel*, TEdit* e) { e->SetBounds(5, 5, 0, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    auto* panel = new TPanel(d.form);
    panel->SetParent(d.form);
    panel->SetBounds(10, 90, 200, 40);
    auto* unseen = new TEdit(panel);
    unseen->SetParent(panel);
    unseen->SetBounds(5, 5, 60, 21);
    auto* box = new TCheckBox(panel);
    box->SetParent(panel);
    box->SetCaption("&Match case");
    box->SetBounds(70, 5, 100, 17);
    d.form->Show();
    unseen->SetFocus();
    Application->ProcessMessages();
    c.Hide(panel, unseen);
    Application->ProcessMessages();
    EXPECT_NE(GetFocus(), unseen->Handle()) << "the focus leaves what went from the screen";
    PostMessageA(GetFocus(), WM_CHAR, '7', 1);
    Application->ProcessMessages();
    EXPECT_EQ(unseen->Text(), "");
    d.edit->SetFocus();
    std::vector<HWND> round = {d.ok->Handle(), d.cancel->Handle(), d.edit->Handle()};
    if (c.BoxSeen) round.insert(round.begin() + 2, box->Handle());
    std::vector<HWND> forward, backward;
    for (size_t i = 0; i < round.size(); ++i) {
      PressKey(VK_TAB);
      forward.push_back(GetFocus());
    }
    EXPECT_EQ(forward, round);
    for (size_t i = 0; i < round.size(); ++i) {
      backward.insert(backward.begin(), GetFocus());
      PressKey(VK_TAB, {ssShift});
    }
    EXPECT_EQ(backward, round);
    PostMessageA(GetFocus(), WM_SYSCHAR, 'm', 0x20000001);
    Application->ProcessMessages();
    EXPECT_EQ(GetFocus(), c.BoxSeen ? box->Handle() : d.edit->Handle()) << "Alt+M";
    EXPECT_EQ(box->Checked(), c.BoxSeen);
  }
}

// A windowed control freed while it has a parent leaves the parent's tab order. A form docked
// in a panel is freed and another docked in its place, as a chip change does; a freed one
// that stayed listed made Tab land on the new form's first control again instead of leaving
// it (the allocator hands the new form the same memory), or read freed memory.
TEST_F(FormsTest, TabGoesRoundAWindowWhoseDockedFormWasReplaced) {
  Dialog d;
  auto* dock = new TPanel(d.form);
  dock->SetParent(d.form);
  dock->SetBounds(10, 90, 200, 60);
  auto dockForm = [&] {
    auto* docked = new TForm(d.form);
    docked->SetBorderStyle(bsNone);
    docked->SetParent(dock);
    auto* edit = new TEdit(docked);
    edit->SetParent(docked);
    docked->Show();
    return std::pair{docked, edit};
  };
  delete dockForm().first;
  auto [docked, inner] = dockForm();
  d.form->Show();
  d.edit->SetFocus();
  const std::vector<HWND> round = {d.ok->Handle(), d.cancel->Handle(), inner->Handle(), d.edit->Handle()};
  std::vector<HWND> forward, backward;
  for (size_t i = 0; i < round.size(); ++i) {
    PressKey(VK_TAB);
    forward.push_back(GetFocus());
  }
  EXPECT_EQ(forward, round);
  for (size_t i = 0; i < round.size(); ++i) {
    backward.insert(backward.begin(), GetFocus());
    PressKey(VK_TAB, {ssShift});
  }
  EXPECT_EQ(backward, round);
  EXPECT_EQ(GetFocus(), d.edit->Handle());
  std::vector<TWinControl*> listed;
  dock->GetTabOrderList(listed);
  EXPECT_EQ(listed, (std::vector<TWinControl*>{docked, inner}));
}

TEST_F(FormsTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  struct Case {
    WORD Key;
    int Result;
  };
  for (Case c : {Case{VK_RETURN, mrOk}, Case{VK_ESCAPE, mrCancel}}) {
    Dialog d;
    d.form->OnShow = [&](TObject*) {
      d.edit->SetFocus();
      PostMessageA(d.edit->Handle(), WM_KEYDOWN, c.Key, 1);
    };
    EXPECT_EQ(d.form->ShowModal(), c.Result) << c.Key;
  }
}

TEST_F(FormsTest, AccessKeysClickTheirButtonAndLabelsFocusTheirControl) {
  Dialog d;
  auto* label = new TLabel(d.form);
  label->SetParent(d.form);
  label->SetCaption("&Name");
  label->SetFocusControl(d.edit);
  int clicks = 0;
  d.ok->OnClick = [&](TObject*) { ++clicks; };
  d.form->Show();
  d.cancel->SetFocus();
  PostMessageA(GetFocus(), WM_SYSCHAR, 'n', 0x20000001);
  Application->ProcessMessages();
  EXPECT_EQ(GetFocus(), d.edit->Handle());
  // A plain character on a button (which takes no characters) also works as an access key.
  d.cancel->SetFocus();
  PostMessageA(GetFocus(), WM_CHAR, 'o', 1);
  Application->ProcessMessages();
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, KeyPreviewLetsTheFormSeeAndEatKeysFirst) {
  Dialog d;
  std::vector<std::string> log;
  d.form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    if (key == VK_F2) key = 0;
  };
  d.edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { log.push_back("edit " + std::to_string(key)); };
  d.form->Show();
  d.edit->SetFocus();
  PressKey(VK_F2);
  EXPECT_EQ(log, (std::vector<std::string>{"edit 113"}));
  log.clear();
  d.form->KeyPreview = true;
  PressKey(VK_F2);
  PressKey(VK_F3);
  EXPECT_EQ(log, (std::vector<std::string>{"form 113", "form 114", "edit 114"}));
}

// Alt and F10 reach the form's controls as dialog keys whichever control has the focus, even
// one that wants every key; one taken there never reaches the focused control.
TEST_F(FormsTest, AltAndF10AreTheFormsDialogKeysBeforeTheFocusedControls) {
  struct Case {
    const char* Name;
    WORD Key;
    TShiftState Shift;
    bool Taken;
  };
  const Case cases[] = {
      {"Alt taken", VK_MENU, {ssAlt}, true},    {"F10 taken", VK_F10, {}, true},
      {"Alt left", VK_MENU, {ssAlt}, false},    {"F10 left", VK_F10, {}, false},
      {"Alt+F10 taken", VK_F10, {ssAlt}, true},
  };
  for (const Case& c : cases) {
    Dialog d;
    auto* memo = new TMemo(d.form);
    memo->SetParent(d.form);
    memo->SetBounds(10, 90, 150, 60);
    auto* taker = new TPanel(d.form);
    taker->SetParent(d.form);
    taker->SetBounds(200, 10, 50, 50);
    std::vector<WPARAM> dialogKeys, memoKeys;
    TWndMethod old = taker->WindowProc;
    taker->WindowProc = [&](TMessage& m) {
      if (m.Msg == CM_DIALOGKEY) {
        dialogKeys.push_back(m.WParam);
        if (c.Taken) {
          m.Result = 1;
          return;
        }
      }
      old(m);
    };
    // The memo eats what reaches it: Alt or F10 left to the platform would open the menu loop.
    memo->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { memoKeys.push_back(std::exchange(key, 0)); };
    memo->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { key = 0; };
    d.form->Show();
    memo->SetFocus();
    PressKey(c.Key, c.Shift);
    EXPECT_EQ(dialogKeys, std::vector<WPARAM>{c.Key}) << c.Name;
    EXPECT_EQ(memoKeys, c.Taken ? std::vector<WPARAM>{} : std::vector<WPARAM>{c.Key}) << c.Name;
    taker->WindowProc = old;  // the replacement refers to this loop's locals
  }
}

TEST_F(FormsTest, ATypedCharacterReachesKeyPressOnce) {
  Dialog d;
  std::vector<std::string> log;
  d.form->OnKeyPress = [&](TObject*, char& key) { log.push_back(std::string("form ") + key); };
  d.edit->OnKeyPress = [&](TObject*, char& key) { log.push_back(std::string("edit ") + key); };
  d.form->Show();
  d.edit->SetFocus();
  PressKey('A');
  EXPECT_EQ(log, (std::vector<std::string>{"edit a"}));
  log.clear();
  d.form->KeyPreview = true;
  PressKey('B');
  EXPECT_EQ(log, (std::vector<std::string>{"form b", "edit b"}));
}

TEST_F(FormsTest, ApplicationEventsSeeMessagesLatestFirstAndCanStopTheRest) {
  TApplicationEvents first(nullptr), second(nullptr);
  std::vector<std::string> log;
  const UINT probe = WM_APP + 7;
  first.OnMessage = [&](MSG& msg, bool&) {
    if (msg.message == probe) log.push_back("first");
  };
  second.OnMessage = [&](MSG& msg, bool& handled) {
    if (msg.message != probe) return;
    log.push_back("second");
    handled = msg.wParam == 1;
  };
  PostMessageA(Application->Handle(), probe, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
  log.clear();
  PostMessageA(Application->Handle(), probe, 1, 0);
  Application->ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"second"}));
  log.clear();
  second.OnMessage = [&](MSG& msg, bool&) {
    if (msg.message == probe) second.CancelDispatch();
  };
  PostMessageA(Application->Handle(), probe, 0, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(log.empty());
}

TEST_F(FormsTest, MessageDialogsGoThroughTheMessageBoxSeam) {
  struct Case {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    const char* Caption;
    UINT Flags;
  };
  const Case cases[] = {
      {mtWarning, {mbYes, mbNo}, "Warning", MB_YESNO | MB_ICONWARNING},
      {mtError, {mbOK}, "Error", MB_OK | MB_ICONERROR},
      {mtInformation, {mbOK, mbHelp}, "Information", MB_OK | MB_ICONINFORMATION},
      {mtConfirmation, {mbYes, mbNo, mbCancel}, "Confirm", MB_YESNOCANCEL | MB_ICONQUESTION},
  };
  answer = IDYES;
  for (const Case& c : cases) {
    boxes.clear();
    EXPECT_EQ(MessageDlg("Sure?", c.Type, c.Buttons), mrYes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Sure?");
    EXPECT_EQ(boxes[0].Caption, c.Caption);
    EXPECT_EQ(boxes[0].Flags, c.Flags);
  }
  EXPECT_THROW(MessageDlg("x", mtCustom, {mbYesToAll}), EInvalidOperation);
  boxes.clear();
  ShowMessage("Done");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, Application->Title());
}

TEST_F(FormsTest, FileDialogsFillAndReadTheSystemRecord) {
  TSaveDialog dialog(nullptr);
  dialog.Filter = "HEX files (*.hex)|*.hex|All files|*.*";
  dialog.FilterIndex = 2;
  dialog.FileName = "old.hex";
  dialog.DefaultExt = "hex";
  dialog.Options.Include(ofOverwritePrompt);
  static constexpr char kWanted[] = "HEX files (*.hex)\0*.hex\0All files\0*.*\0";  // with its own zero: two at the end
  std::string seenFilter, seenFile;
  DWORD seenFlags = 0;
  TOpenDialog::ExecuteHandler = [&](TOpenDialog*, OPENFILENAMEA& r) {
    seenFilter.assign(r.lpstrFilter, sizeof kWanted);
    seenFile = r.lpstrFile;
    seenFlags = r.Flags;
    strcpy(r.lpstrFile, "C:\\work\\new.hex");
    r.nFilterIndex = 1;
    return true;
  };
  EXPECT_TRUE(dialog.Execute());
  TOpenDialog::ExecuteHandler = nullptr;
  EXPECT_EQ(seenFilter, std::string(kWanted, sizeof kWanted));
  EXPECT_EQ(seenFile, "old.hex");
  EXPECT_TRUE(seenFlags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(dialog.FileName, "C:\\work\\new.hex");
  EXPECT_EQ(dialog.FilterIndex, 1);
  // Several files: the folder, then the names.
  TOpenDialog open(nullptr);
  open.Options.Include(ofAllowMultiSelect);
  TOpenDialog::ExecuteHandler = [&](TOpenDialog*, OPENFILENAMEA& r) {
    memcpy(r.lpstrFile, "C:\\d\0a.hex\0b.hex\0\0", 19);
    return true;
  };
  EXPECT_TRUE(open.Execute());
  TOpenDialog::ExecuteHandler = [](TOpenDialog*, OPENFILENAMEA&) { return false; };
  EXPECT_FALSE(open.Execute());
  TOpenDialog::ExecuteHandler = nullptr;
  EXPECT_EQ(open.Files()->Text(), "C:\\d\\a.hex\r\nC:\\d\\b.hex\r\n");
}

namespace {

// Types a name into the system file dialog this thread shows, then presses its OK: a thread
// timer's work inside the dialog's own loop.
const wchar_t* TypedName = nullptr;
void CALLBACK TypeNameAndTakeIt(HWND, UINT, UINT_PTR Id, DWORD) {
  HWND dialog = test_support::ShownSystemDialog();
  if (!dialog) return;
  KillTimer(nullptr, Id);
  for (const int id : {0x47C, 0x480})  // the name's combo box, or its edit
    if (HWND name = GetDlgItem(dialog, id)) SetWindowTextW(name, TypedName);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

}  // namespace

// The system's dialog gives a name with a letter the code page lacks with "?" in its place,
// which no file's name holds, never the letter most like it: that would be another file's (the
// open and the save dialog alike; the save dialog's code-page form saved over "tost.hex").
TEST_F(FormsTest, AFileDialogGivesALetterTheCodePageLacksAsAQuestionMark) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  TOpenDialog open(nullptr);
  TSaveDialog save(nullptr);
  for (TOpenDialog* dialog : {&open, static_cast<TOpenDialog*>(&save)}) {
    SCOPED_TRACE(dialog == &open ? "open" : "save");
    dialog->InitialDir = temp;
    TypedName = L"t\u0151st.hex";
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &TypeNameAndTakeIt);
    const bool chosen = dialog->Execute();
    KillTimer(nullptr, timer);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(ExtractFileName(dialog->FileName), "t?st.hex") << dialog->FileName;
  }
}

namespace {

// The system windows this thread shows: the file dialog (it has a name box) and a box over it.
struct TShownWindows {
  HWND Dialog = nullptr, Box = nullptr;
};
TShownWindows ShownWindows() {
  TShownWindows shown;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM Found) -> BOOL {
        char name[16] = {};
        GetClassNameA(Window, name, sizeof name);
        if (std::string(name) != "#32770" || !IsWindowVisible(Window)) return TRUE;
        auto& found = *reinterpret_cast<TShownWindows*>(Found);
        (GetDlgItem(Window, 0x47C) || GetDlgItem(Window, 0x480) ? found.Dialog : found.Box) = Window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

// A save over an existing file, step by step from a thread timer inside the dialog's and the
// box's loops: the name typed and OK, the question answered by Enter; again, and the question
// answered by Tab and Space (the other button). Each tick does the next step once its window is
// there; past a bound everything is cancelled, so a dialog that keeps asking ends the test.
struct TReplacing {
  std::vector<std::string> Captions, Texts;
  int Step = 0, Ticks = 0;
  HWND FocusBeforeTab = nullptr;
};
TReplacing* Replacing = nullptr;

void CALLBACK SaveOverTheFile(HWND, UINT, UINT_PTR, DWORD) {
  TReplacing& run = *Replacing;
  const TShownWindows shown = ShownWindows();
  if (++run.Ticks > 500) {
    if (shown.Box) PostMessageA(shown.Box, WM_COMMAND, IDNO, 0);
    if (shown.Dialog) PostMessageA(shown.Dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  const auto typeAndTake = [&] {
    for (const int id : {0x47C, 0x480})
      if (HWND name = GetDlgItem(shown.Dialog, id)) SetWindowTextW(name, L"kept.hex");
    PostMessageA(shown.Dialog, WM_COMMAND, IDOK, 0);
  };
  const auto note = [&] {
    char text[512] = {};
    GetWindowTextA(shown.Box, text, sizeof text);
    run.Captions.push_back(text);
    GetWindowTextA(GetDlgItem(shown.Box, 0xFFFF), text, sizeof text);
    run.Texts.push_back(text);
  };
  switch (run.Step) {
    case 0:
    case 2:
      if (!shown.Dialog || shown.Box) return;
      typeAndTake();
      break;
    case 1:
      if (!shown.Box) return;
      note();
      test_support::AnswerBox(shown.Box, test_support::TBoxKey::Enter);
      break;
    case 3:
      if (!shown.Box) return;
      note();
      run.FocusBeforeTab = test_support::FocusIn(shown.Box);
      test_support::PostKey(run.FocusBeforeTab, VK_TAB);
      break;
    case 4:
      if (!shown.Box || test_support::FocusIn(shown.Box) == run.FocusBeforeTab) return;
      test_support::PostKey(test_support::FocusIn(shown.Box), VK_SPACE);
      break;
    default: return;
  }
  ++run.Step;
}

}  // namespace

// A save over a file asks first, in a box that says so, with No as its default: Enter, pressed a
// moment before to take the name, keeps the file, and the dialog stays for another name; only Yes
// chosen takes it. The system's question was captioned "Error" with Yes as its default.
TEST_F(FormsTest, ASaveOverAFileAsksWithNoAsItsDefault) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "forms_test_replace_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string kept = folder + "\\kept.hex";
  HANDLE file = CreateFileA(kept.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  TSaveDialog dialog(nullptr);
  dialog.InitialDir = folder;
  dialog.Options.Include(ofOverwritePrompt);
  TReplacing run;
  Replacing = &run;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &SaveOverTheFile);
  const bool chosen = dialog.Execute();
  KillTimer(nullptr, timer);
  Replacing = nullptr;
  DeleteFileA(kept.c_str());
  RemoveDirectoryA(folder.c_str());
  EXPECT_EQ(run.Step, 5) << "asked twice, Enter keeping the dialog";
  EXPECT_TRUE(chosen);
  EXPECT_EQ(ExtractFileName(dialog.FileName), "kept.hex");
  EXPECT_EQ(run.Captions, (std::vector<std::string>{"Confirm Save As", "Confirm Save As"}));
  ASSERT_EQ(run.Texts.size(), 2u);
  EXPECT_EQ(run.Texts[0], dialog.FileName + " already exists.\r\nDo you want to replace it?");
}

TEST_F(FormsTest, AFormDocksInAnotherFormsPanel) {
  TForm host(nullptr);
  host.SetPosition(poDesigned);
  auto* panel = new TPanel(&host);
  panel->SetParent(&host);
  panel->SetAlign(alClient);
  auto* inner = new TForm(&host);
  inner->SetBorderStyle(bsNone);
  auto* edit = new TEdit(inner);
  edit->SetParent(inner);
  inner->SetParent(panel);
  inner->SetAlign(alClient);
  inner->Show();
  host.Show();
  EXPECT_TRUE(GetWindowLongA(inner->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(GetParent(inner->Handle()), panel->Handle());
  EXPECT_EQ(GetParentForm(edit), &host);
  EXPECT_EQ(inner->Width(), panel->ClientWidth() - 2);  // inside the panel's bevel
  edit->SetFocus();
  EXPECT_EQ(host.ActiveControl(), edit);
}

// A form placed on a control of another form whose window is a pop-up of its own (a drop-down)
// keeps its controls' focus itself: the form it lies on keeps its own control, and taking the
// activation back (a click on it) gives the focus to that control, leaving the pop-up inactive.
class TPopupFormOnAControl : public TForm {
 public:
  explicit TPopupFormOnAControl(TComponent* owner) : TForm(owner) {}

 protected:
  void CreateParams(TCreateParams& params) override {
    TForm::CreateParams(params);
    params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
  }
};

TEST_F(FormsTest, APopupFormOnAControlKeepsItsOwnFocusApartFromTheFormItLiesOn) {
  TForm host(nullptr);
  host.SetPosition(poDesigned);
  host.SetBounds(100, 100, 400, 300);
  auto* hostEdit = new TEdit(&host);
  hostEdit->SetParent(&host);
  auto* panel = new TPanel(&host);
  panel->SetParent(&host);
  panel->SetBounds(0, 100, 400, 100);
  auto* popup = new TPopupFormOnAControl(&host);
  popup->SetBorderStyle(bsNone);
  popup->SetParent(panel);
  auto* popupEdit = new TEdit(popup);
  popupEdit->SetParent(popup);
  host.Show();
  hostEdit->SetFocus();
  popup->Show();
  popup->SetBounds(150, 250, 200, 80);
  ASSERT_FALSE(GetWindowLongA(popup->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(GetParentForm(popupEdit), &host);
  EXPECT_EQ(GetFocusForm(popupEdit), popup);
  EXPECT_EQ(GetFocusForm(hostEdit), &host);
  SetActiveWindow(popup->Handle());
  popupEdit->SetFocus();
  ASSERT_EQ(GetFocus(), popupEdit->Handle());
  EXPECT_EQ(popup->ActiveControl(), popupEdit);
  EXPECT_EQ(host.ActiveControl(), hostEdit) << "the host keeps its own control";
  SetActiveWindow(host.Handle());
  Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), host.Handle()) << "the host's focus did not call the pop-up back";
  EXPECT_EQ(GetFocus(), hostEdit->Handle());
  // Back in the pop-up, its own control takes the focus again; the control leaving it is
  // forgotten by the pop-up that kept it.
  SetActiveWindow(popup->Handle());
  EXPECT_EQ(GetFocus(), popupEdit->Handle());
  delete popupEdit;
  EXPECT_EQ(popup->ActiveControl(), nullptr);
  EXPECT_EQ(host.ActiveControl(), hostEdit);
}

TEST_F(FormsTest, ScreenKnowsFormsFontsAndCursors) {
  TForm form(nullptr);
  EXPECT_GE(Screen->FormCount(), 1);
  bool listed = false;
  for (int i = 0; i < Screen->FormCount(); ++i) listed |= Screen->Forms(i) == &form;
  EXPECT_TRUE(listed);
  EXPECT_GE(Screen->Fonts()->IndexOf("Tahoma"), 0);
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_LE(Screen->WorkAreaHeight(), Screen->Height());
  EXPECT_EQ(Screen->Cursors(crIBeam), LoadCursorA(nullptr, IDC_IBEAM));
}

}  // namespace

namespace {

// A control that takes menu events, answering Alt's menu command as a menu bar would.
class TMenuEventsControl : public TCustomControl {
 public:
  explicit TMenuEventsControl(TComponent* owner, bool takesMenuEvents) : TCustomControl(owner) {
    if (takesMenuEvents) ControlStyle.Include(csMenuEvents);
  }
  std::vector<LPARAM> Keys;

 protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg != WM_SYSCOMMAND) return TCustomControl::Dispatch(m);
    Keys.push_back(m.LParam);
    m.Result = 1;
  }
};

// Alt, F10 and Alt with a letter reach the controls that take menu events, however deep,
// before the system menu; the first that answers keeps them.
TEST_F(FormsTest, AltsMenuCommandGoesFirstToControlsTakingMenuEvents) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  auto* plain = new TMenuEventsControl(&form, false);
  plain->SetParent(&form);
  auto* bar = new TMenuEventsControl(&form, true);
  bar->SetParent(panel);
  auto* second = new TMenuEventsControl(&form, true);
  second->SetParent(&form);
  form.Show();
  EXPECT_EQ(form.Perform(WM_SYSCOMMAND, SC_KEYMENU, 'f'), 1);
  EXPECT_EQ(form.Perform(WM_SYSCOMMAND, SC_KEYMENU | 2, 0), 1) << "the low bits are masked";
  EXPECT_EQ(bar->Keys, (std::vector<LPARAM>{'f', 0}));
  EXPECT_TRUE(plain->Keys.empty());
  EXPECT_TRUE(second->Keys.empty()) << "the first answer keeps it";
}

}  // namespace
