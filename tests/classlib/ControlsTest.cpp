// Controls over real windows under Wine: message dispatch, reflection, exceptions, layout,
// mouse tracking and hints.
#include <memory>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"

namespace {

// Builds controls on the fixture's form, drives them with class methods and with messages sent
// straight to their windows, and compares what the controls report with what the Win32 calls say.
// SendMessageA returns only after the message is handled, so handlers have written to the test's
// locals before the checks run. The hint and timer tests depend on messages that arrive later and
// pump the message loop instead. Tests that replace WindowProc save the old one, pass messages on
// to it and put it back at the end, because the replacement captures locals by reference.
class ControlsTest : public FormTest {};

TEST_F(ControlsTest, ComponentMessagesHaveThePlatformNumbers) {
  struct Row {
    UINT Msg, Number;
  };
  // The right-hand numbers are written out so that a changed constant fails here. The CN_ values
  // are the Windows message number plus 0xBC00: WM_COMMAND is 0x0111, which gives 0xBD11, and
  // WM_DRAWITEM is 0x002B, which gives 0xBC2B.
  const Row rows[] = {
      {CM_DIALOGKEY, 0xB005},      {CM_DIALOGCHAR, 0xB006},  {CM_FOCUSCHANGED, 0xB007},  {CM_HITTEST, 0xB00A},
      {CM_ENABLEDCHANGED, 0xB00C}, {CM_TEXTCHANGED, 0xB012}, {CM_MOUSEENTER, 0xB013},    {CM_MOUSELEAVE, 0xB014},
      {CM_BUTTONPRESSED, 0xB018},  {CM_RELEASE, 0xB021},     {CM_UIACTIVATE, 0xB029},    {CM_CONTROLLISTCHANGE, 0xB02C},
      {CM_HINTSHOW, 0xB030},       {CM_RECREATEWND, 0xB033}, {CM_CONTROLCHANGE, 0xB036}, {CN_COMMAND, 0xBD11},
      {CN_KEYDOWN, 0xBD00},        {CN_DRAWITEM, 0xBC2B},
  };
  for (const Row& r : rows) EXPECT_EQ(r.Msg, r.Number);
}

TEST_F(ControlsTest, WindowProcCanBeReplacedAndChained) {
  auto* button = new TButton(form);
  button->SetParent(form);
  std::vector<UINT> seen;
  TWndMethod old = button->WindowProc;
  // Only notes two kinds of message, then hands each one on. Without the call to old, neither
  // OnMouseEnter nor the new caption would be reached.
  button->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_MOUSEENTER || m.Msg == WM_SETTEXT) seen.push_back(m.Msg);
    old(m);
  };
  int entered = 0;
  button->OnMouseEnter = [&](TObject*) { ++entered; };
  button->Perform(CM_MOUSEENTER);
  button->SetCaption("Go");
  SendMessageA(button->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Went"));
  // Exactly one WM_SETTEXT is expected, the one sent to the window; SetCaption must not add
  // another.
  EXPECT_EQ(seen, (std::vector<UINT>{CM_MOUSEENTER, WM_SETTEXT}));
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(button->Caption(), "Went");
  button->WindowProc = old;  // the replacement refers to this test's locals
}

// A control moved to another parent keeping its window keeps the mouse capture; a move to no
// parent lets the window go, and a plain move to a parent without a window does too.
TEST_F(ControlsTest, AMoveKeepingTheWindowKeepsHandleAndCapture) {
  form->Show();
  auto* left = new TPanel(form);
  left->SetParent(form);
  auto* right = new TPanel(form);
  right->SetParent(form);
  right->SetLeft(150);
  auto* moved = new TPanel(form);
  moved->SetParent(left);
  const HWND window = moved->Handle();
  // Windows drops the capture when the window holding it is destroyed, so finding it still there
  // after the move shows that the window itself survived, beyond the equal handle value.
  SetCapture(window);
  moved->SetParentKeepingWindow(right);
  EXPECT_EQ(moved->Parent(), right);
  EXPECT_EQ(moved->Handle(), window);
  // Parent() is the control's own record, GetParent the system's; a move has to change both.
  EXPECT_EQ(GetParent(window), right->Handle());
  EXPECT_EQ(GetCapture(), window);
  ReleaseCapture();
  moved->SetParentKeepingWindow(nullptr);
  // Two sides of the same loss: the control has no handle any more, and the saved handle no longer
  // names a window.
  EXPECT_FALSE(moved->HandleAllocated());
  EXPECT_FALSE(IsWindow(window));
  moved->SetParent(left);
  const HWND second = moved->Handle();
  moved->SetParent(right);  // the ordinary move makes the window anew
  EXPECT_FALSE(IsWindow(second));
}

TEST_F(ControlsTest, ChildNotificationsComeBackAsReflectedMessages) {
  auto* button = new TButton(form);
  button->SetParent(form);
  auto* check = new TCheckBox(form);
  check->SetParent(form);
  check->SetTop(40);
  int clicks = 0, toggles = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  check->OnClick = [&](TObject*) { ++toggles; };
  form->Show();
  // BM_CLICK makes the button notify its parent with WM_COMMAND, so the click first arrives at the
  // form's window. OnClick runs only if the form sends the notification back to the control it
  // came from.
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  SendMessageA(check->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(check->Checked());
  // The check mark is read from the window as well, since Checked() alone could be right while the
  // screen is not.
  EXPECT_EQ(SendMessageA(check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlsTest, ExceptionsNeverLeaveTheWindowProcedure) {
  auto* button = new TButton(form);
  button->SetParent(form);
  // The handler runs inside nested window procedure calls made by the system, and a C++ exception
  // must not unwind through those. It has to be caught before the procedure returns to Windows.
  button->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  form->Show();
  // Without a handler the application shows the message, completed with a period.
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "'x' is not a valid integer value.");
  EXPECT_EQ(boxes[0].Caption, Application->Title());
  EXPECT_EQ(boxes[0].Flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
  // With one, the handler gets the exception and its sender; EAbort stays silent.
  std::string seen;
  TObject* sender = nullptr;
  Application->OnException = [&](TObject* s, std::exception& e) {
    sender = s;
    seen = e.what();
  };
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  // The handler sees the text as thrown, without the period that the message box adds.
  EXPECT_EQ(seen, "'x' is not a valid integer value");
  EXPECT_EQ(sender, form);  // the window whose procedure caught it: the parent reflecting
  button->OnClick = [](TObject*) { throw EAbort("quiet"); };
  seen.clear();
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(seen, "");
  // Still the one box from the first click: neither the exception given to OnException nor the
  // silent EAbort added another.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ControlsTest, AlignFillsSidesInOrderAndAnchorsFollowTheParent) {
  form->SetClientSize(400, 300);
  auto* top = new TPanel(form);
  top->SetParent(form);
  top->SetHeight(40);
  top->SetAlign(alTop);
  auto* left = new TPanel(form);
  left->SetParent(form);
  left->SetWidth(100);
  left->SetAlign(alLeft);
  auto* client = new TPanel(form);
  client->SetParent(form);
  client->SetAlign(alClient);
  auto* button = new TButton(client);
  button->SetParent(client);
  button->SetBounds(200, 10, 75, 25);
  // The client panel is 300 wide here (400 less the left panel's 100), so the button's right edge
  // at 275 leaves 25. When the panel grows to 400, the button moves to 400 - 25 - 75 = 300.
  button->SetAnchors({akTop, akRight});
  form->Show();
  // The top panel takes the full width, the left one the height remaining below y = 40, and the
  // client panel what both leave over. The same order holds after the resize.
  EXPECT_EQ(top->BoundsRect(), (TRect(0, 0, 400, 40)));
  EXPECT_EQ(left->BoundsRect(), (TRect(0, 40, 100, 300)));
  EXPECT_EQ(client->BoundsRect(), (TRect(100, 40, 400, 300)));
  form->SetClientSize(500, 350);
  EXPECT_EQ(top->BoundsRect(), (TRect(0, 0, 500, 40)));
  EXPECT_EQ(left->BoundsRect(), (TRect(0, 40, 100, 350)));
  EXPECT_EQ(client->BoundsRect(), (TRect(100, 40, 500, 350)));
  EXPECT_EQ(button->Left(), 300);  // kept its distance from the right edge
  EXPECT_EQ(button->Width(), 75);
  // Hiding a side control gives its room to the client.
  left->Hide();
  EXPECT_EQ(client->BoundsRect(), (TRect(0, 40, 500, 350)));
}

// A parent that places its children itself hears which child was moved, or shown or hidden,
// by someone else.
TEST_F(ControlsTest, AlignControlsHearsTheControlWhoseBoundsChanged) {
  // Records the control handed to each alignment, null included. The base class still does the
  // placing, so listening does not change the layout.
  struct TRecordingPanel : TPanel {
    using TPanel::TPanel;
    void AlignControls(TControl* control, RECT& rect) override {
      TPanel::AlignControls(control, rect);
      Heard.push_back(control);
    }
    std::vector<TControl*> Heard;
  };
  auto* panel = new TRecordingPanel(form);
  panel->SetParent(form);
  auto* label = new TLabel(form);
  label->SetParent(panel);
  auto* edit = new TEdit(form);
  edit->SetParent(panel);
  // Giving the children their parent may already have caused alignments; only the five calls below
  // are to be counted.
  panel->Heard.clear();
  label->SetBounds(5, 5, 40, 20);
  edit->SetBounds(5, 30, 80, 21);
  label->Hide();
  edit->Hide();
  panel->Realign();
  // One entry for each call, in order. Realign has no single child as its cause, so it passes
  // null.
  EXPECT_EQ(panel->Heard, (std::vector<TControl*>{label, edit, label, edit, nullptr}));
}

TEST_F(ControlsTest, ConstraintsAndAutoSize) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->Constraints()->SetMinWidth(50);
  panel->Constraints()->SetMaxHeight(60);
  // Each direction has one limit set: the width 10 is raised to the minimum 50, the height 200 cut
  // to the maximum 60.
  panel->SetBounds(0, 0, 10, 200);
  EXPECT_EQ(panel->Width(), 50);
  EXPECT_EQ(panel->Height(), 60);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("A longer caption");
  // Widths are compared with each other and not with fixed numbers, as they depend on the font in
  // use.
  int wide = label->Width();
  label->SetCaption("A");
  EXPECT_GT(wide, label->Width());
  EXPECT_GT(label->Height(), 0);
}

TEST_F(ControlsTest, MouseEnterAndLeaveFollowTheControlUnderTheMouse) {
  auto* a = new TPanel(form);
  a->SetParent(form);
  auto* b = new TPanel(form);
  b->SetParent(form);
  b->SetTop(100);
  auto* paint = new TPaintBox(form);
  paint->SetParent(form);
  paint->SetBounds(200, 100, 50, 50);
  std::vector<std::string> log;
  // The name is captured by value because the parameter is gone once track returns, while the
  // handlers run later; the log outlives them and is captured by reference.
  auto track = [&](TControl* c, const std::string& name) {
    c->OnMouseEnter = [&log, name](TObject*) { log.push_back("enter " + name); };
    c->OnMouseLeave = [&log, name](TObject*) { log.push_back("leave " + name); };
  };
  track(a, "a");
  track(b, "b");
  track(paint, "paint");
  std::vector<POINT> moves;
  paint->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { moves.push_back({x, y}); };
  form->Show();
  SendMessageA(a->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  // A second move within the same panel must not enter it again: the log expects a single "enter
  // a".
  SendMessageA(a->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
  SendMessageA(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  // The form's window hears that the pointer left it for b's window only after b took it:
  // b keeps the pointer.
  SendMessageA(form->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(b->MouseInControl());
  // A graphic control hears of the mouse through its parent, in its own coordinates.
  SendMessageA(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(210, 120));
  // The same message that left b alone now ends the paint box's turn, because a graphic control
  // has no window of its own and lives on the form's.
  SendMessageA(form->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter b", "leave b", "enter paint", "leave paint"}));
  ASSERT_EQ(moves.size(), 1u);
  // The form's point (210, 120) less the box's corner (200, 100) gives (10, 20).
  EXPECT_EQ(moves[0].x, 10);
  EXPECT_EQ(moves[0].y, 20);
}

TEST_F(ControlsTest, HintShowLetsTheControlChangeOrRefuseTheHint) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  // The part before the bar is offered as the pop-up hint; the part after it becomes
  // Application->Hint().
  panel->SetHint("Short|Long text for the status line");
  panel->SetShowHint(true);
  std::string offered;
  TWndMethod old = panel->WindowProc;
  bool refuse = false;
  // Answers CM_HINTSHOW itself without calling old. The text is noted before it is changed, so
  // offered holds "Short" while the window shows the changed text; a nonzero result refuses the
  // hint.
  panel->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_HINTSHOW) {
      auto* info = reinterpret_cast<THintInfo*>(m.LParam);
      offered = info->HintStr;
      info->HintStr += " (changed)";
      m.Result = refuse ? 1 : 0;
      return;
    }
    old(m);
  };
  form->Show();
  // The hint comes once the mouse has rested on the control for the hint pause.
  Application->HintPause = 1;
  // The hint window may not exist yet, so the pointer is tested before its handle is used.
  auto hintShown = [] { return Application->HintWindow() && IsWindowVisible(Application->HintWindow()->Handle()); };
  SendMessageA(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(PumpUntil(hintShown));
  EXPECT_EQ(offered, "Short");
  EXPECT_EQ(Application->Hint(), "Long text for the status line");
  // A failed EXPECT does not end the test, so the pointer still needs its own check here.
  if (Application->HintWindow()) {
    EXPECT_EQ(Application->HintWindow()->Caption(), "Short (changed)");
  }
  Application->CancelHint();
  EXPECT_FALSE(hintShown());
  refuse = true;
  offered.clear();
  SendMessageA(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(11, 10));
  // A refused hint shows no window to wait for, so the wait is for the question itself. offered
  // was cleared above, so text in it can only come from this second round.
  EXPECT_TRUE(PumpUntil([&] { return !offered.empty(); }));
  EXPECT_FALSE(hintShown());
  panel->WindowProc = old;
}

TEST_F(ControlsTest, RecreatingAWindowKeepsItsStateAndChildren) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* edit = new TEdit(form);
  edit->SetParent(panel);
  edit->SetText("kept");
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->SetTop(60);
  combo->Items()->Add("one");
  combo->Items()->Add("two");
  combo->SetItemIndex(1);
  form->Show();
  HWND before = combo->Handle();
  // Windows fixes a combo box's kind when the window is created, so the new style needs a new
  // window. Items and selection have to be carried over, as a new combo box starts empty.
  combo->SetStyle(csDropDownList);
  EXPECT_NE(combo->Handle(), before);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETCOUNT, 0, 0), 2);
  HWND editBefore = edit->Handle();
  // Destroying a parent window destroys its child windows too, so the edit also gets a new handle
  // and must bring its text across.
  panel->RecreateWnd();
  // Asked before Handle() is called on the edit again: the child's window must have come back
  // along with the panel's.
  EXPECT_TRUE(edit->HandleAllocated());
  EXPECT_NE(edit->Handle(), editBefore);
  EXPECT_EQ(edit->Text(), "kept");
  EXPECT_EQ(GetParent(edit->Handle()), panel->Handle());
}

TEST_F(ControlsTest, ParentFontAndColorReachChildrenUntilTheyHaveTheirOwn) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* label = new TLabel(form);
  label->SetParent(panel);
  auto* own = new TLabel(form);
  own->SetParent(panel);
  // Changing just the size gives this label a font of its own as a whole; the form's later change
  // of name does not reach it either.
  own->Font()->SetSize(20);
  form->Font()->SetName("Arial");
  EXPECT_EQ(panel->Font()->Name(), "Arial");
  EXPECT_EQ(label->Font()->Name(), "Arial");
  EXPECT_NE(own->Font()->Name(), "Arial");
  panel->SetColor(clRed);
  EXPECT_EQ(label->Color(), clRed);
}

TEST_F(ControlsTest, ListAndComboItemsMirrorTheWindow) {
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->Items()->Add("b");
  // Sorting is switched on with one item present; the later "c" and "a" must be put in their
  // places rather than at the end.
  list->SetSorted(true);
  list->Items()->Add("c");
  list->Items()->Add("a");
  form->Show();
  EXPECT_EQ(list->Items()->Text(), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCOUNT, 0, 0), 3);
  // LB_GETTEXT is given no buffer size, so the buffer must fit the item and its ending null: "a"
  // needs 2 of the 8 bytes.
  char buf[8];
  SendMessageA(list->Handle(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "a");
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  SendMessageA(list->Handle(), LB_SETCURSEL, 2, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, unlike a user's click, so the test sends the notification
  // to the parent itself, where the reflection to OnClick begins.
  SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list->Handle()), LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list->Handle()));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list->ItemIndex(), 2);
  list->Items()->Delete(0);
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCOUNT, 0, 0), 2);
  // Two items are left after the first deletion, so index 5 is out of range and must throw.
  EXPECT_THROW(list->Items()->Delete(5), EStringListError);
}

// A double-click fires OnDblClick once: from the mouse message for a panel, from the
// system's own notification for a list box.
TEST_F(ControlsTest, DoubleClickFiresOnce) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetTop(100);
  list->Items()->Add("a");
  form->Show();
  // The casts give the list one element type. The counters start at zero for each control.
  for (TWinControl* control : {static_cast<TWinControl*>(panel), static_cast<TWinControl*>(list)}) {
    int clicks = 0, doubles = 0;
    control->OnClick = [&](TObject*) { ++clicks; };
    control->OnDblClick = [&](TObject*) { ++doubles; };
    const LPARAM at = MAKELPARAM(5, 5);
    // The order Windows uses for a double-click: the second press arrives as WM_LBUTTONDBLCLK in
    // place of another WM_LBUTTONDOWN.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
      SendMessageA(control->Handle(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    Application->ProcessMessages();
    EXPECT_EQ(doubles, 1) << control->ClassName();
    EXPECT_GE(clicks, 1) << control->ClassName();
  }
}

TEST_F(ControlsTest, OwnerDrawnComboDrawsThroughItsEvent) {
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->SetStyle(csOwnerDrawFixed);
  combo->Items()->Add("first");
  combo->Items()->Add("second");
  std::vector<int> drawn;
  // Draws through the combo's own canvas, which the event's TWinControl parameter does not offer
  // without the cast.
  combo->OnDrawItem = [&](TWinControl* c, int index, RECT rect, TOwnerDrawState) {
    drawn.push_back(index);
    static_cast<TComboBox*>(c)->Canvas()->FillRect(rect);
  };
  form->Show();
  combo->SetItemIndex(1);
  // The closed box draws its selected item.
  UpdateWindow(combo->Handle());
  // Any pending painting is done by now. Marking the whole box invalid again makes the next
  // UpdateWindow paint at once, without the message loop.
  InvalidateRect(combo->Handle(), nullptr, TRUE);
  UpdateWindow(combo->Handle());
  ASSERT_FALSE(drawn.empty());
  // Only the last entry counts, as earlier paints may have added others.
  EXPECT_EQ(drawn.back(), 1);
}

TEST_F(ControlsTest, MemoLinesAreTheWindowText) {
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  memo->Lines()->Add("one");
  memo->Lines()->Add("two");
  form->Show();
  // Add ends each line with a break, so the text has one after "two" as well.
  EXPECT_EQ(memo->Text(), "one\r\ntwo\r\n");
  // Changes the text behind the control's back; Lines must read the window rather than a copy of
  // its own.
  SetWindowTextA(memo->Handle(), "x\r\ny\r\nz");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->Lines()->Get(2), "z");
  memo->Lines()->SetText("a\nb");
  // A lone "\n" becomes "\r\n", and unlike Add, SetText puts no break after the last line.
  EXPECT_EQ(memo->Text(), "a\r\nb");
}

TEST_F(ControlsTest, TimerFiresThroughTheMessageLoopAndStops) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) { ++ticks; };
  // Two ticks show that the timer repeats and does not fire just once.
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
  timer.SetEnabled(false);
  int stopped = ticks;
  // 50 ms is five intervals of 10 ms. The queue is pumped afterwards because a tick needs the
  // message loop to be delivered, and without pumping a timer still running would go unnoticed.
  Sleep(50);
  Application->ProcessMessages();
  EXPECT_EQ(ticks, stopped);
}

}  // namespace

namespace {

TEST_F(ControlsTest, ClientOriginsCountTheFramesOfTheWindows) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(20, 30, 200, 100);
  auto* button = new TButton(panel);
  button->SetParent(panel);
  button->SetBounds(5, 6, 60, 20);
  auto* label = new TLabel(panel);
  label->SetParent(panel);
  label->SetBounds(7, 8, 40, 13);
  form->Show();
  for (TWinControl* w : std::initializer_list<TWinControl*>{form, panel, button}) {
    POINT want{0, 0};
    // The system's answer is the reference; the control's own sum over its parents must match it
    // at each of three levels, and converting back must give (0, 0).
    ClientToScreen(w->Handle(), &want);
    POINT got = w->ClientToScreen({0, 0});
    EXPECT_EQ(got.x, want.x) << w->ClassName();
    EXPECT_EQ(got.y, want.y) << w->ClassName();
    POINT back = w->ScreenToClient(want);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
  }
  // A graphic control counts from its parent's client area.
  POINT panelOrigin = panel->ClientToScreen({0, 0});
  POINT labelOrigin = label->ClientToScreen({0, 0});
  // The label has no window to ask the system about, so its origin is checked against the panel's
  // plus its own position (7, 8).
  EXPECT_EQ(labelOrigin.x, panelOrigin.x + 7);
  EXPECT_EQ(labelOrigin.y, panelOrigin.y + 8);
}

TEST_F(ControlsTest, EveryControlHearsWhichOneHasTheFocus) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* edit = new TEdit(panel);
  edit->SetParent(panel);
  auto* other = new TEdit(form);
  other->SetParent(form);
  std::vector<TWinControl*> heard;
  TWndMethod old = edit->WindowProc;
  edit->WindowProc = [&](TMessage& m) {
    // LParam carries the control that now has the focus. The edit listens the whole time, so it
    // also hears when the other edit gets it.
    if (m.Msg == CM_FOCUSCHANGED) heard.push_back(reinterpret_cast<TWinControl*>(m.LParam));
    old(m);
  };
  form->Show();
  other->SetFocus();
  edit->SetFocus();
  // Showing the form may send earlier messages, so only the last two are compared. The assertion
  // also keeps size() - 2, which is unsigned, from wrapping round.
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 2], other);
  EXPECT_EQ(heard.back(), edit);
  edit->WindowProc = old;
}

}  // namespace
