// The status bar driven by messages: timer ticks (blink phases, time, lock keys,
// animation), presses at a table of places, hot and pressed button panels, anchors through
// the shell seam, panel hints through the hidden hint control, the non-client hit test on
// sizeable, fixed and maximized forms, auto-sizing, hint actions and flipping.
#include "ActnList.h"
#include "Clock.h"
#include "ImgList.h"
#include "KsqOfficeStatusBar.h"
#include "OfficeTestSupport.h"

// The platform's hint action, known to the bar by its class name.
class THintAction : public TCustomAction {
  CLASSLIB_CLASS(THintAction, TCustomAction)
  explicit THintAction(TComponent* owner) : TCustomAction(owner) {}
};
CLASSLIB_IMPLEMENT(THintAction)

namespace {

// A clock whose time the test sets.
class SetClock : public TClock {
 public:
  // Nothing here waits or measures time: Seconds stays 0 and Idle returns at once. Only
  // DateTimeNow matters to the time and date panels.
  double Seconds() override { return 0; }
  TDateTime DateTimeNow() override { return Now; }
  void Idle(double) override {}
  // The whole part counts days from 30 December 1899 and the fraction is the time of day, so 46000
  // is 2025-12-09, the date the panel is expected to show.
  TDateTime Now = 46000.5;  // noon
};

// Puts a bar with a live window on a sizeable form 400 wide and drives it by messages sent
// straight to the control. The form owns the bar and the bar's collection holds the panels, so
// tests delete neither. The client width matters: with no stretch panel the last panel runs to x =
// 399, and many coordinates below count on that.
class BehaviourTest : public OfficeFormTest {
 protected:
  void SetUp() override {
    OfficeFormTest::SetUp();
    form->SetBorderStyle(bsSizeable);
    form->SetClientWidth(400);
    bar = new TKsqOfficeStatusBar(form.get());
    bar->SetParent(form.get());
    // The timer and the update region belong to the window, so it must exist before a test ticks
    // or asks what is dirty.
    bar->HandleNeeded();
  }
  TKsqOfficeStatusPanel* AddPanel(int width, TKsqOfficeStatusPanelStyle style, const std::string& text = {}) {
    TKsqOfficeStatusPanel* p = bar->Panels()->Add();
    p->SetWidth(width);
    p->SetStyle(style);
    p->SetText(text);
    return p;
  }
  // Perform hands the message over directly, so the tick has been handled when this returns and no
  // test waits for the real timer. 111 is the id of the bar's own timer.
  void Tick() { bar->Perform(WM_TIMER, 111, 0); }
  // Paints what is pending, then empties the update region, so that a later Dirty reports only
  // what was invalidated after this call.
  void Clean() {
    bar->Repaint();
    ValidateRect(bar->Handle(), nullptr);
  }
  // GetUpdateRect returns zero when nothing is waiting to be painted. FALSE keeps the question
  // from erasing the background.
  bool Dirty() {
    RECT r;
    return GetUpdateRect(bar->Handle(), &r, FALSE) != 0;
  }
  // Takes client coordinates, as the mouse messages carry them; the real cursor does not move.
  // Pass the MK_ flag of the held button with a press.
  void Mouse(UINT msg, int x, int y, WPARAM keys = 0) { bar->Perform(msg, keys, MAKELPARAM(x, y)); }
  TKsqOfficeStatusBar* bar = nullptr;
};

TEST_F(BehaviourTest, TheTimerRunsFromTheWindowsCreation) {
  // KillTimer succeeds only for a timer that exists, which makes it the check. It also removes the
  // timer, so the next line starts it again under the same id.
  EXPECT_TRUE(KillTimer(bar->Handle(), 111));  // it was there
  SetTimer(bar->Handle(), 111, 100, nullptr);
}

TEST_F(BehaviourTest, BlinkingPanelsRepaintAfterTicksFiveAndTen) {
  AddPanel(200, psHTML, "<BLINK>Abort</BLINK>");
  std::vector<int> repaintedAfter;
  std::vector<bool> phases;
  // The counter runs through 0 to 10, so 22 ticks are two whole rounds and each repaint must show
  // up twice.
  for (int n = 0; n < 22; ++n) {
    // Counter and phase are read before the tick, so a repaint is noted under the counter value
    // that the tick found.
    const int counter = bar->Tick();
    phases.push_back(bar->BlinkPhase());
    Clean();
    Tick();
    if (Dirty()) repaintedAfter.push_back(counter);
  }
  EXPECT_EQ(repaintedAfter, (std::vector<int>{5, 10, 5, 10}));
  // Phase false for counters 0..5 (6 ticks), true for 6..10 (5 ticks).
  EXPECT_EQ(std::count(phases.begin(), phases.begin() + 11, false), 6);
  // After two rounds of 11 the counter stands at its start again.
  EXPECT_EQ(bar->Tick(), 0);
}

TEST_F(BehaviourTest, TimeDateAndLockPanelsFollowTheClockAndTheKeys) {
  SetClock clock;
  bar->SetClock(&clock);
  TKsqOfficeStatusPanel* time = AddPanel(80, psTime);
  time->SetTimeFormat("h:mm:ss");
  TKsqOfficeStatusPanel* date = AddPanel(80, psDate);
  date->SetDateFormat("yyyy-mm-dd");
  TKsqOfficeStatusPanel* num = AddPanel(40, psNumLock);
  TKsqOfficeStatusPanel* caps = AddPanel(40, psCapsLock);
  TKsqOfficeStatusPanel* scroll = AddPanel(40, psScrollLock);
  BYTE keys[256];
  GetKeyboardState(keys);
  // SetKeyboardState changes the key table of the whole thread, so the three lock keys are kept
  // here and put back before the test ends.
  const BYTE saved[3] = {keys[VK_NUMLOCK], keys[VK_CAPITAL], keys[VK_SCROLL]};
  // Bit 0 of a key's state is its toggle and bit 7 says it is held down. Scroll Lock gets 0x81,
  // both at once, and must still count as on.
  keys[VK_NUMLOCK] = 1;
  keys[VK_CAPITAL] = 0;
  keys[VK_SCROLL] = 0x81;
  SetKeyboardState(keys);
  Tick();
  EXPECT_EQ(time->Text(), "12:00:00");
  EXPECT_EQ(date->Text(), "2025-12-09");
  EXPECT_EQ(num->Text(), "NUM");
  EXPECT_EQ(caps->Text(), "");
  EXPECT_EQ(scroll->Text(), "SCRL");
  // Within the same second the texts stay and nothing repaints.
  Clean();
  // A day is 1, so a second is 1/86400. This makes the time 12:00:00.3, which formats to the same
  // text.
  clock.Now += 0.3 / 86400;
  Tick();
  EXPECT_FALSE(Dirty());
  // 0.3 and 0.8 add up to 1.1 seconds past noon, so the text moves on to 12:00:01.
  clock.Now += 0.8 / 86400;
  Tick();
  EXPECT_EQ(time->Text(), "12:00:01");
  EXPECT_TRUE(Dirty());
  keys[VK_NUMLOCK] = 0;
  keys[VK_CAPITAL] = saved[1];
  SetKeyboardState(keys);
  Tick();
  EXPECT_EQ(num->Text(), "");
  keys[VK_NUMLOCK] = saved[0];
  keys[VK_SCROLL] = saved[2];
  SetKeyboardState(keys);
  // The clock is local to this test while the bar lives until the fixture is torn down, so the bar
  // must let go of it first.
  bar->SetClock(nullptr);
}

TEST_F(BehaviourTest, AnimationsAdvanceEveryDelayPlusOneTicks) {
  auto* images = new TImageList(form.get());
  images->SetWidth(8);
  images->SetHeight(8);
  TBitmap frame;
  frame.SetSize(8, 8);
  // Three frames, so the frame index runs 0, 1, 2 and wraps to 0 on the third advance.
  for (int i = 0; i < 3; ++i) images->Add(&frame, nullptr);
  TKsqOfficeStatusPanel* every = AddPanel(60, psAnimation, "a");
  TKsqOfficeStatusPanel* slow = AddPanel(60, psAnimation, "b");
  every->SetAnimationImages(images);
  slow->SetAnimationImages(images);
  slow->SetAnimationDelay(4);
  std::vector<int> everyFrames, slowAdvances;
  for (int n = 0; n < 11; ++n) {
    // Read before the tick, so that an advance is filed under the counter value that caused it.
    const int counter = bar->Tick(), before = slow->AnimationFrame();
    Tick();
    everyFrames.push_back(every->AnimationFrame());
    if (slow->AnimationFrame() != before) slowAdvances.push_back(counter);
  }
  EXPECT_EQ(everyFrames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
  // A delay of 4 puts five ticks between advances: counters 0, 5 and 10 out of the 11 ticks sent.
  EXPECT_EQ(slowAdvances, (std::vector<int>{0, 5, 10}));
  EXPECT_EQ(slow->Text(), "b");  // set to "*" and back
  // A removed image list is forgotten by its panels.
  delete images;
  // The panels held plain pointers to the list; a pointer left in place would be used by the next
  // animation tick.
  EXPECT_EQ(every->AnimationImages(), nullptr);
}

TEST_F(BehaviourTest, PressesReportTheirPanelAtOnceMinusOnePastThem) {
  AddPanel(100, psText);
  AddPanel(100, psText);
  AddPanel(100, psText);
  // Without a stretch panel the first two keep their 100 pixels and the last takes the rest up to
  // 399.
  bar->SetStretchPanel(-1);
  std::vector<int> clicks, rights, doubles;
  bar->OnPanelClick = [&](TObject*, int i) { clicks.push_back(i); };
  bar->OnPanelRightClick = [&](TObject*, int i) { rights.push_back(i); };
  bar->OnPanelDblClick = [&](TObject*, int i) { doubles.push_back(i); };
  struct Case {
    int X, Panel;
  };
  // Panels 0..100, 100..200, 200..399; the first with both edges wins.
  const Case cases[] = {{0, 0}, {50, 0}, {100, 0}, {101, 1}, {200, 1}, {201, 2}, {399, 2}};
  for (const Case& c : cases) {
    clicks.clear();
    Mouse(WM_LBUTTONDOWN, c.X, 5, MK_LBUTTON);
    // Comparing the whole list also proves that the press reported exactly one click.
    EXPECT_EQ(clicks, std::vector<int>{c.Panel}) << c.X;  // on the press
    Mouse(WM_LBUTTONUP, c.X, 5);
  }
  // Past the panels (the last is shortened to leave room).
  bar->Panels()->Items(2)->SetWidth(50);
  bar->SetStretchPanel(0);
  bar->SetStretchPanel(-1);
  clicks.clear();
  form->SetClientWidth(500);
  bar->Panels()->Add()->SetWidth(10);
  bar->Panels()->Delete(3);
  // The stored width of 50 does not end the last panel: with no stretch panel it runs to the bar's
  // right edge, so 450 of 500 is still panel 2.
  EXPECT_EQ(bar->PanelAt(450), 2);
  Mouse(WM_RBUTTONDOWN, 150, 5, MK_RBUTTON);
  EXPECT_EQ(rights, std::vector<int>{1});
  Mouse(WM_RBUTTONUP, 150, 5);
  Mouse(WM_LBUTTONDBLCLK, 50, 5, MK_LBUTTON);
  EXPECT_EQ(doubles, std::vector<int>{0});
  EXPECT_EQ(bar->PanelAt(-5), -1);
}

TEST_F(BehaviourTest, ButtonPanelsLightUpAndPress) {
  AddPanel(100, psText, "plain");
  TKsqOfficeStatusPanel* button = AddPanel(100, psText, "button");
  button->SetButton(true);
  TCustomKsqOfficeStatusBarStyler* styler = bar->StylerInEffect();
  using L = TKsqVistaLook;
  // Both ends of the upper gradient get one colour, so the pixel read at y = 3, in the upper half,
  // has a known value. The mirror colours of the lower half are left alone.
  styler->PanelAppearanceLight()->Set<&L::ColorHot>(clYellow);
  styler->PanelAppearanceLight()->Set<&L::ColorHotTo>(clYellow);
  styler->PanelAppearanceLight()->Set<&L::ColorDown>(clRed);
  styler->PanelAppearanceLight()->Set<&L::ColorDownTo>(clRed);
  Mouse(WM_MOUSEMOVE, 50, 5);
  EXPECT_EQ(bar->HotPanel(), -1);  // not a button
  Mouse(WM_MOUSEMOVE, 150, 5);
  EXPECT_EQ(bar->HotPanel(), 1);
  EXPECT_EQ(PixelOf(Painted(bar).get(), 150, 3), RgbOf(clYellow));
  Mouse(WM_LBUTTONDOWN, 150, 5, MK_LBUTTON);
  EXPECT_EQ(bar->PressedPanel(), 1);
  EXPECT_EQ(PixelOf(Painted(bar).get(), 150, 3), RgbOf(clRed));
  Mouse(WM_LBUTTONUP, 150, 5);
  EXPECT_EQ(bar->PressedPanel(), -1);
  Mouse(WM_MOUSEMOVE, 50, 5);  // onto a plain panel: the button is forgotten
  EXPECT_EQ(bar->HotPanel(), -1);
  Mouse(WM_MOUSEMOVE, 150, 0);  // entering on the bar's top edge: not hot
  EXPECT_EQ(bar->HotPanel(), -1);
  Mouse(WM_MOUSEMOVE, 150, 5);
  EXPECT_EQ(bar->HotPanel(), 1);
  bar->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar->HotPanel(), -1);
}

TEST_F(BehaviourTest, AnchorsOpenThroughTheShellOrTheEvent) {
  RecordingShell shell;
  SetKsqShell(&shell);
  // Declared after the shell, so it runs before the shell is destroyed, also when an ASSERT below
  // leaves the test early. The global pointer thus never outlives its object.
  TScopeGuard restore([] { SetKsqShell(nullptr); });
  AddPanel(380, psHTML, "<A href=\"mailto:support@example.org\">mail</A> <A href=\"abort\">abort</A>");
  std::vector<std::string> clicked, entered;
  bar->OnAnchorClick = [&](TObject*, const std::string& a) { clicked.push_back(a); };
  bar->OnAnchorEnter = [&](TObject*, const std::string& a) { entered.push_back(a); };
  // Finds the first x at which the row y = 9 lies on the given anchor, or -1. Searching keeps the
  // test free of the font's letter widths.
  auto find = [&](const std::string& anchor) {
    for (int x = 0; x < 380; ++x)
      if (bar->AnchorAt(x, 9) == anchor) return x;
    return -1;
  };
  const int mail = find("mailto:support@example.org"), abort = find("abort");
  ASSERT_GE(mail, 0);
  ASSERT_GT(abort, mail);
  Mouse(WM_MOUSEMOVE, mail, 9);
  EXPECT_EQ(bar->Cursor(), crHandPoint);
  EXPECT_EQ(entered, std::vector<std::string>{"mailto:support@example.org"});
  Mouse(WM_LBUTTONDOWN, mail, 9, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, mail, 9);
  Mouse(WM_RBUTTONDOWN, abort, 9, MK_RBUTTON);  // a right click opens too
  Mouse(WM_RBUTTONUP, abort, 9);
  // The two links part ways: the mailto address goes to the shell without raising OnAnchorClick,
  // while "abort" raises the event and never reaches the shell. One entry in each list also shows
  // that press and release together open a link once.
  EXPECT_EQ(shell.Opened, std::vector<std::string>{"mailto:support@example.org"});
  EXPECT_EQ(clicked, std::vector<std::string>{"abort"});
  Mouse(WM_MOUSEMOVE, 379, 9);
  EXPECT_EQ(bar->Cursor(), crDefault);
}

TEST_F(BehaviourTest, PanelHintsGoThroughTheHiddenHintControl) {
  TKsqOfficeStatusPanel* chip = AddPanel(100, psText, "Chip");
  chip->OfficeHint()->SetTitle("Chip");
  chip->OfficeHint()->Notes()->SetText("The selected microcontroller");
  TKsqOfficeStatusPanel* html = AddPanel(280, psHTML, "<A href=\"http://example.org\">site</A>");
  html->OfficeHint()->SetTitle("Links");
  THintInfo info;
  info.HintControl = bar;
  info.CursorPos = {50, 9};
  // A result of 0 lets the hint be shown; anything else would suppress it.
  EXPECT_EQ(bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.HintControl, bar->HintControl());
  EXPECT_EQ(bar->HintControl()->OfficeHint()->Title(), "Chip");
  EXPECT_EQ(PublishedOfficeHint(bar->HintControl()), bar->HintControl()->OfficeHint());
  // An anchor with AnchorHint: the hint shows the link, 10 right of and 10 above the cursor.
  bar->SetAnchorHint(true);
  // The HTML panel starts at x = 100; the search walks right until it meets the link.
  int x = 100;
  while (x < 380 && bar->AnchorAt(x, 9).empty()) ++x;
  info = THintInfo{};
  info.CursorPos = {x, 9};
  bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(bar->HintControl()->OfficeHint()->Title(), "");
  // The link replaces the panel's own hint, so the title "Links" is gone. Notes is a string list,
  // whose text ends each line with a line break.
  EXPECT_EQ(bar->HintControl()->OfficeHint()->Notes()->Text(), "http://example.org\r\n");
  const POINT cursor = bar->ClientToScreen({x, 9});
  EXPECT_EQ(info.HintPos.x, cursor.x + 10);
  EXPECT_EQ(info.HintPos.y, cursor.y - 10);
  // Past the panels the request is left as it was.
  info = THintInfo{};
  info.CursorPos = {390, 9};
  // The widths now add up to 200, yet x = 390 still belongs to the second panel.
  bar->Panels()->Items(1)->SetWidth(100);
  bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintControl, bar->HintControl());  // the last panel reaches the edge
}

TEST_F(BehaviourTest, TheGripCornerSizesTheFormAndTheEdgesLetItsBorderTakeTheMouse) {
  AddPanel(100, psText);
  // WM_NCHITTEST carries screen coordinates, so the client point is converted first.
  auto hit = [&](int x, int y) {
    const POINT p = bar->ClientToScreen({x, y});
    return bar->Perform(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  };
  const int w = bar->Width(), h = bar->Height();
  EXPECT_EQ(hit(w - 2, h - 2), HTBOTTOMRIGHT);
  // HTTRANSPARENT makes the system ask the window underneath, here the form, whose own border then
  // answers.
  EXPECT_EQ(hit(50, h - 2), HTTRANSPARENT);
  // The corner reaches up a scroll bar's height; above it, the right edge.
  EXPECT_EQ(hit(w - 2, h - GetSystemMetrics(SM_CYHSCROLL) + 1), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(w - 2, h - GetSystemMetrics(SM_CYHSCROLL)), HTTRANSPARENT);
  EXPECT_EQ(hit(50, 5), HTCLIENT);
  form->SetBorderStyle(bsSingle);  // fixed: no grip
  EXPECT_EQ(hit(w - 2, h - 2), HTTRANSPARENT);
  form->SetBorderStyle(bsSizeable);
  form->SetWindowState(wsMaximized);
  // Maximizing resizes the bar, so its size is read afresh instead of using w and h.
  EXPECT_EQ(hit(bar->Width() - 2, bar->Height() - 2), HTTRANSPARENT);
  form->SetWindowState(wsNormal);
}

TEST_F(BehaviourTest, AutoSizedPanelsFitTheirTextWithoutGrowing) {
  TKsqOfficeStatusPanel* first = AddPanel(50, psText);
  TKsqOfficeStatusPanel* last = AddPanel(50, psText);
  first->SetAutoSize(true);
  last->SetAutoSize(true);
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(bar->Font());
  // Long, short, then long twice: the width must shrink and come back to the same value, and
  // setting an equal text must not add to it.
  for (const char* text : {"Reading CODE memory", "Done", "Reading CODE memory", "Reading CODE memory"}) {
    last->SetText(text);
    first->SetText(text);
  }
  // Measured through GDI+, a few pixels wider than GDI's extent; 12 more; the last 16 more.
  const int width = scratch.Canvas()->TextWidth("Reading CODE memory");
  // If GDI measured 110, the first panel would have to be 122 to 130 wide and the last one 16 more
  // than that.
  EXPECT_GE(first->Width(), width + 12);
  EXPECT_LE(first->Width(), width + 12 + 8);
  EXPECT_EQ(last->Width(), first->Width() + 16);
  first->SetMinWidth(60);
  first->SetText("x");
  // The text "x" asks for less than 60, so the least width decides.
  EXPECT_EQ(first->Width(), 60);
}

TEST_F(BehaviourTest, HintActionsFillTheFirstPanelOrTheSimpleText) {
  AddPanel(100, psText, "Ready");
  THintAction action(nullptr);
  action.SetHint("Reads the chip");
  // 0 means the bar did not handle the action, 1 that it did.
  EXPECT_EQ(bar->Perform(CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&action)), 0);  // AutoHint off
  bar->SetAutoHint(true);
  EXPECT_EQ(bar->Perform(CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&action)), 1);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Reads the chip");
  bar->SetSimplePanel(true);
  action.SetHint("Writes the chip");
  bar->Perform(CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&action));
  EXPECT_EQ(bar->SimpleText(), "Writes the chip");
  // "Writes the chip" has 15 characters: a simple bar answers with its simple text as its window
  // text.
  EXPECT_EQ(bar->Perform(WM_GETTEXTLENGTH), 15);
  // With an OnHint handler the bar leaves the action alone.
  int hints = 0;
  bar->OnHint = [&](TObject*) { ++hints; };
  EXPECT_EQ(bar->Perform(CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&action)), 0);
  EXPECT_EQ(hints, 1);
  TAction plain(nullptr);
  // The handler is removed first, so that the 0 below comes from the action's class: AutoHint is
  // still on, but a TAction is no hint action.
  bar->OnHint = nullptr;
  EXPECT_EQ(bar->Perform(CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&plain)), 0);
}

// The panels move whole: what a copy through Assign leaves behind (image, enabled and button
// states, offsets, animation, reading order) goes with them.
TEST_F(BehaviourTest, FlippingReversesThePanels) {
  TKsqOfficeStatusPanel* a = AddPanel(80, psImage, "A");
  a->SetImageIndex(2);
  a->SetEnabled(false);
  a->SetButton(true);
  a->SetHTMLOffsetX(5);
  a->SetAnimationDelay(3);
  a->SetBiDiMode(bdRightToLeftReadingOnly);
  a->ImageIndexes()->SetText("1\n0");
  AddPanel(100, psText, "B");
  AddPanel(120, psText, "C");
  bar->FlipChildren(true);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "C");
  // The other two keep 100 and 80, and the new first panel covers what is left: 220 on a bar 400
  // wide.
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), bar->ClientWidth() - 180);
  const TKsqOfficeStatusPanel* last = bar->Panels()->Items(2);
  // The same object, not a copy with equal values, so pointers held by callers stay good after a
  // flip.
  EXPECT_EQ(last, a);
  EXPECT_EQ(last->Text(), "A");
  EXPECT_EQ(last->Width(), 80);
  EXPECT_EQ(last->ImageIndex(), 2);
  EXPECT_FALSE(last->Enabled());
  EXPECT_TRUE(last->Button());
  EXPECT_EQ(last->HTMLOffsetX(), 5);
  EXPECT_EQ(last->AnimationDelay(), 3);
  EXPECT_EQ(last->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(last->ImageIndexes()->Count(), 2);
}

TEST_F(BehaviourTest, TheSystemFontFollowsUntilTheParentFontTakesOver) {
  EXPECT_TRUE(bar->UseSystemFont());
  EXPECT_EQ(bar->Font()->Name(), Screen->HintFont()->Name());
  bar->SetParentFont(true);
  bar->Perform(CM_PARENTFONTCHANGED, 0, 0);
  EXPECT_FALSE(bar->UseSystemFont());
  bar->SetUseSystemFont(true);
  // The two font sources exclude each other: turning either one on turns the other off.
  EXPECT_FALSE(bar->ParentFont());
}

}  // namespace

namespace {

// The whole road: the mouse rests on a panel, the application asks the bar, the office hint
// on the main window shows the panel's OfficeHint.
TEST(StatusBarHint, TheOfficeHintShowsThePanelsHint) {
  InitApplication();
  TForm* main = nullptr;
  Application->CreateForm(main);
  // The hint is cancelled before the form goes, because it shows settings that belong to the bar
  // on that form. As a guard it also runs when the ASSERT below returns early.
  TScopeGuard release([&] {
    Application->CancelHint();
    delete main;
  });
  main->SetPosition(poDesigned);
  main->SetBounds(100, 100, 420, 200);
  main->Show();
  // Keeps other windows from covering the point at which the hint is requested, without taking the
  // focus.
  SetWindowPos(main->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  auto* office = new TKsqOfficeHint(main);
  auto* bar = new TKsqOfficeStatusBar(main);
  bar->SetParent(main);
  bar->SetShowHint(true);
  TKsqOfficeStatusPanel* panel = bar->Panels()->Add();
  panel->SetWidth(200);
  panel->SetStyle(psText);
  panel->OfficeHint()->SetTitle("Programmer");
  panel->OfficeHint()->Notes()->SetText("Click to abort the operation");
  // Asks for the hint at this screen point straight away, with no resting mouse and no hint pause
  // to wait for.
  Application->ActivateHint(bar->ClientToScreen({50, 8}));
  THintWindow* window = Application->HintWindow();
  ASSERT_TRUE(window && window->HandleAllocated() && IsWindowVisible(window->Handle()));
  EXPECT_EQ(office->HintControl(), bar->HintControl());
  EXPECT_TRUE(office->OfficeLayout());
  EXPECT_EQ(office->CurrentHint()->Title(), "Programmer");
}

}  // namespace
