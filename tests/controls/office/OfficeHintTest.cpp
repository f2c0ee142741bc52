// The office hint: its creation rules and looks, the show-hint hook's choice between the
// office and the plain hint, the window's bounds by the sizing arithmetic (title or not, a
// trailing line break, HintWidth 0 and 200, a help line with a picture, monitor edges, the
// 22-pixel minimum) through the class library's hint path, and what it paints.
#include "KsqOfficeHint.h"
#include "KsqOfficeLooks.h"
#include "OfficeSampleSupport.h"
#include "OfficeTestSupport.h"
#include "hang_bound.h"

CLASSLIB_IMPLEMENT(TSampleHintPanel)

namespace {

class OfficeHintTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    Application->CreateForm(main);  // the hint window finds the component on the main window
    main->SetPosition(poDesigned);
    main->SetBounds(100, 100, 420, 300);
    main->Show();
    // Hints are found under a screen point: no window of a test running beside this one
    // may cover it.
    SetWindowPos(main->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    hint = new TKsqOfficeHint(main);
  }
  void TearDown() override {
    Application->CancelHint();
    delete main;
    VclTest::TearDown();
  }

  TSampleHintPanel* AddPanel(const std::string& title, const std::string& notes) {
    auto* panel = new TSampleHintPanel(main);
    panel->SetParent(main);
    panel->SetBounds(20, 20, 120, 40);
    panel->SetShowHint(true);
    panel->OfficeHint()->SetTitle(title);
    panel->OfficeHint()->Notes()->SetText(notes);
    return panel;
  }

  // Shows the hint for the control as the mouse would, at a point of it.
  THintWindow* ShowHintFor(TControl* control, POINT at = {10, 10}) {
    Application->CancelHint();
    Application->ActivateHint(control->ClientToScreen(at));
    return Application->HintWindow();
  }

  static bool Shown(THintWindow* w) { return w && w->HandleAllocated() && IsWindowVisible(w->Handle()); }

  // What the platform proposes before the office hint sizes it: the hint text measured by
  // the plain hint window at the hint position below the cursor.
  static RECT Proposed(TControl* control, POINT at, const std::string& text) {
    THintWindow plain(nullptr);
    plain.SetFont(Screen->HintFont());
    RECT r = plain.CalcHintRect(Screen->Width(), text);
    const POINT p = control->ClientToScreen(at);
    OffsetRect(&r, p.x - r.left, p.y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4 - r.top);
    return r;
  }

  TForm* main = nullptr;
  TKsqOfficeHint* hint = nullptr;
};

// The office layout's size, worked out on its own canvas from the sizing rules.
RECT ExpectedOffice(TKsqOfficeHint* office, TKsqHintInfo* info, RECT r) {
  TBitmap scratch;
  TCanvas* c = scratch.Canvas();
  office->ApplyFont(c);
  r.right += 4 + office->HintWidth();
  TRect t(r.left, r.top, r.right - 16, r.bottom);
  int pw = 0, ph = 0;
  if (!info->Picture()->Empty()) {
    pw = info->Picture()->Width();
    ph = info->Picture()->Height();
    t.right -= pw + 2;
  }
  std::string notes = info->Notes()->Text();
  if (notes.size() >= 2) notes.resize(notes.size() - 2);
  c->DrawText(notes, t, DT_CALCRECT | (office->HintWidth() ? DT_WORDBREAK : DT_SINGLELINE));
  int th = c->TextHeight("gh");
  int h = std::max<int>(t.bottom - t.top, ph) + th / 2;
  if (office->HintWidth() == 0 || info->Title().empty()) r.right = t.right + 24 + pw;
  if (!info->Title().empty()) h += th + th / 2;
  if (info->ShowHelp()) {
    if (!office->HintHelpPicture()->Empty()) th = std::max(th, office->HintHelpPicture()->Height());
    h += th + th / 2;
  }
  r.bottom = r.top + std::max(h, 22);
  return r;
}

TEST_F(OfficeHintTest, OnlyOneOnAFormAndOnlyOnAForm) {
  try {
    TKsqOfficeHint second(main);
    FAIL() << "a second office hint was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Only one instance of TKsqOfficeHint allowed on form");
  }
  TComponent plain(nullptr);
  for (TComponent* owner : {&plain, static_cast<TComponent*>(nullptr)}) {
    try {
      TKsqOfficeHint orphan(owner);
      FAIL() << "an office hint was made outside a form";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Control parent must be a form!");
    }
  }
  EXPECT_EQ(main->ComponentCount(), 1);
  EXPECT_EQ(MainFormOfficeHint(), hint);
  EXPECT_EQ(HintWindowClass, TKsqOfficeHintWindow::StaticClass());
  EXPECT_EQ(hint->Version(), "1.1.5.1");
  hint->SetVersion("2.0.0.0");
  EXPECT_EQ(hint->Version(), "1.1.5.1");
}

TEST_F(OfficeHintTest, LooksWithAPresetSetThreeColoursOthersChangeNothing) {
  struct Case {
    TKsqStyle Style;
    TColor Top, Bottom, Line;
  };
  // clang-format off
  const Case cases[] = {
    {tsOffice2003Blue,     TColor(0xFCE1CB), TColor(0xE0A57D), TColor(0x962D00)},
    {tsOffice2003Silver,   TColor(0xECE2E1), TColor(0xB39698), TColor(0x947C7C)},
    {tsOffice2003Olive,    TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0x588060)},
    {tsOffice2003Classic,  TColor(0xFFFFFF), TColor(0xC9D1D5), TColor(0x8C8D8E)},
    {tsOffice2007Luna,     TColor(0xFFFFFF), TColor(0xEFD9CA), TColor(0xFFC69A)},
    {tsOffice2007Obsidian, TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0xC9C2BD)},
    {tsOffice2007Silver,   TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0xC9C2BD)},
    {tsWindowsXP,          TColor(0xFFFFFF), clBtnFace,        TColor(0x808080)},
    {tsWhidbey,            TColor(0xF5F9FA), TColor(0xA8C0C0), TColor(0x7E9898)},
  };
  // clang-format on
  for (const Case& c : cases) {
    hint->ApplyComponentStyle(c.Style);
    EXPECT_EQ(hint->HintColor(), c.Top) << c.Style;
    EXPECT_EQ(hint->HintColorTo(), c.Bottom) << c.Style;
    EXPECT_EQ(hint->HintHelpLineColor(), c.Line) << c.Style;
  }
  for (TKsqStyle untouched : {tsCustom, tsWindowsVista, tsWindows7, tsTerminal}) {
    hint->ApplyComponentStyle(untouched);
    EXPECT_EQ(hint->HintColor(), TColor(0xF5F9FA)) << untouched;
    EXPECT_EQ(hint->HintColorTo(), TColor(0xA8C0C0)) << untouched;
  }
  // Through the style interface, as a form styler hands it on.
  auto* styled = Supports<IStyledComponent>(hint);
  ASSERT_NE(styled, nullptr);
  styled->ApplyComponentStyle(tsOffice2003Blue);
  EXPECT_EQ(hint->HintColor(), TColor(0xFCE1CB));
}

TEST_F(OfficeHintTest, TheSystemFontSwitchSetsTheFaceOnlyWhenTurnedOn) {
  const std::string face = hint->Font()->Name();
  EXPECT_TRUE(face == "Segoe UI" || face == "Tahoma") << face;
  hint->SetSystemFont(false);
  hint->Font()->SetName("Courier New");
  hint->SetSystemFont(false);
  EXPECT_EQ(hint->Font()->Name(), "Courier New");
  hint->SetSystemFont(true);
  EXPECT_EQ(hint->Font()->Name(), face);
}

TEST_F(OfficeHintTest, OfficeHintsAreSizedByTheirContents) {
  auto* panel = AddPanel("Read from MCU", "With this function you can read code from MCU");
  MakeDiscPicture(hint->HintHelpPicture(), 24, clNavy);
  struct Case {
    const char* Name;
    const char* Title;
    const char* Notes;
    int HintWidth;
    bool Picture, Help;
  };
  const Case cases[] = {
      {"title and notes", "Read from MCU", "With this function you can read code from MCU", 200, false, false},
      {"notes only", "", "With this function you can read code from MCU", 200, false, false},
      {"a trailing line break", "Read", "Two lines\r\nof notes\r\n", 200, false, false},
      {"one line", "Read", "With this function you can read code from MCU", 0, false, false},
      {"picture", "Read", "Notes beside a picture", 200, true, false},
      {"help line with its picture", "Read", "Notes", 200, false, true},
      {"picture and help, one line", "", "Notes", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    panel->OfficeHint()->SetTitle(c.Title);
    panel->OfficeHint()->Notes()->SetText(c.Notes);
    panel->OfficeHint()->SetShowHelp(c.Help);
    if (c.Picture) MakeDiscPicture(panel->OfficeHint()->Picture(), 32, clGreen);
    else panel->OfficeHint()->Picture()->Assign(nullptr);
    hint->SetHintWidth(c.HintWidth);
    THintWindow* window = ShowHintFor(panel);
    ASSERT_TRUE(Shown(window));
    EXPECT_EQ(window->Caption(), "*");  // an office hint needs no hint text of its own
    RECT r;
    GetWindowRect(window->Handle(), &r);
    EXPECT_EQ(TRect(r), TRect(ExpectedOffice(hint, panel->OfficeHint(), Proposed(panel, {10, 10}, "*"))));
  }
}

TEST_F(OfficeHintTest, PlainHintsAreSizedByTheirText) {
  auto* plain = new TPanel(main);  // no OfficeHint property
  plain->SetParent(main);
  plain->SetBounds(20, 80, 120, 40);
  plain->SetShowHint(true);
  plain->SetHint("Reads the chip");
  TBitmap scratch;
  hint->ApplyFont(scratch.Canvas());
  TRect m(0, 0, 200, 0);
  scratch.Canvas()->DrawText("Reads the chip", m, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  THintWindow* window = ShowHintFor(plain);
  ASSERT_TRUE(Shown(window));
  EXPECT_EQ(window->Caption(), "Reads the chip");
  RECT r;
  GetWindowRect(window->Handle(), &r);
  const RECT proposed = Proposed(plain, {10, 10}, "Reads the chip");
  EXPECT_EQ(TRect(r), TRect(proposed.left, proposed.top, proposed.left + m.right + 10,
                            proposed.top + std::max<int>(m.bottom + 8, 22)));
  EXPECT_FALSE(hint->OfficeLayout());
  // HintWidth 0: the proposed rectangle, 4 wider and 8 higher.
  hint->SetHintWidth(0);
  window = ShowHintFor(plain);
  GetWindowRect(window->Handle(), &r);
  EXPECT_EQ(TRect(r), TRect(proposed.left, proposed.top, proposed.right + 4, proposed.bottom + 8));
  // A tiny hint font still makes a hint 22 pixels high.
  TFont saved;
  saved.Assign(Screen->HintFont());
  Screen->HintFont()->SetHeight(-5);
  window = ShowHintFor(plain);
  GetWindowRect(window->Handle(), &r);
  EXPECT_EQ(r.bottom - r.top, 22);
  Screen->HintFont()->Assign(&saved);
}

TEST_F(OfficeHintTest, HintsAtTheMonitorsEdgeAreMovedOntoIt) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(main->Handle(), MONITOR_DEFAULTTONEAREST), &info);
  const RECT area = info.rcMonitor;
  main->SetBounds(area.right - 160, area.bottom - 90, 160, 90);
  auto* panel = AddPanel("Read from MCU", "With this function you can read code from MCU");
  panel->SetBounds(0, 0, 140, 40);
  THintWindow* window = ShowHintFor(panel, {130, 30});
  ASSERT_TRUE(Shown(window));
  RECT r;
  GetWindowRect(window->Handle(), &r);
  const RECT want = ExpectedOffice(hint, panel->OfficeHint(), Proposed(panel, {130, 30}, "*"));
  EXPECT_EQ(r.right, area.right);
  EXPECT_EQ(r.bottom, area.bottom);
  EXPECT_EQ(r.right - r.left, want.right - want.left);
  EXPECT_EQ(r.bottom - r.top, want.bottom - want.top);
}

TEST_F(OfficeHintTest, TheHookChoosesTheLayoutAndTheEventHasTheLastWord) {
  auto* empty = AddPanel("", "");
  // Neither title nor notes nor hint text: no hint.
  THintWindow* window = ShowHintFor(empty);
  EXPECT_FALSE(Shown(window));
  // Only the plain text: shown in the plain layout.
  empty->SetHint("Plain text");
  window = ShowHintFor(empty);
  ASSERT_TRUE(Shown(window));
  EXPECT_EQ(window->Caption(), "Plain text");
  EXPECT_FALSE(hint->OfficeLayout());
  EXPECT_EQ(hint->CurrentHint()->Notes()->Text(), "Plain text\r\n");
  // The event sees the control and the hint, and may force either layout.
  TControl* seen = nullptr;
  hint->OnBeforeShowHint = [&](TObject* sender, TControl* control, TKsqHintInfo* info, bool& use) {
    EXPECT_EQ(sender, hint);
    EXPECT_EQ(info, hint->CurrentHint());
    seen = control;
    use = true;
  };
  window = ShowHintFor(empty);
  EXPECT_EQ(seen, empty);
  EXPECT_TRUE(hint->OfficeLayout());
  auto* office = AddPanel("Title", "Notes");
  office->SetTop(100);
  hint->OnBeforeShowHint = [](TObject*, TControl*, TKsqHintInfo*, bool& use) { use = false; };
  window = ShowHintFor(office);
  ASSERT_TRUE(Shown(window));
  EXPECT_TRUE(hint->OfficeHintFound());
  EXPECT_TRUE(hint->OfficeLayout());  // the control publishes one and it was found
  EXPECT_EQ(hint->CurrentHint()->Title(), "Title");
}

TEST_F(OfficeHintTest, PaintsAGradientInARoundedFrame) {
  hint->ApplyComponentStyle(tsOffice2003Blue);
  auto* panel = AddPanel("Read from MCU", "With this function you can read code from MCU");
  panel->OfficeHint()->SetShowHelp(true);
  THintWindow* window = ShowHintFor(panel);
  ASSERT_TRUE(Shown(window));
  auto bitmap = Painted(window);
  const int w = window->Width(), h = window->Height();
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(w - 3, 2), TColor(0xFCE1CB), 2));
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(w - 3, h - 3), TColor(0xE0A57D), 2));
  EXPECT_EQ(PixelOf(bitmap.get(), 0, h / 2), RgbOf(kHintFrameColor));
  EXPECT_EQ(PixelOf(bitmap.get(), w / 2, h - 2), RgbOf(kHintFrameColor));
  EXPECT_NE(BoxOf(bitmap.get(), TColor(0x962D00)), NoPixels);  // the help line
  // The window's region rounds its corners away.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window->Handle(), region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_FALSE(PtInRegion(region, w - 1, h - 1));
  EXPECT_TRUE(PtInRegion(region, w / 2, h / 2));
  DeleteObject(region);
  // No border; a drop shadow on Windows XP and later.
  EXPECT_EQ(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_BORDER, 0);
  EXPECT_NE(GetClassLongA(window->Handle(), GCL_STYLE) & 0x20000, 0u);
}

TEST_F(OfficeHintTest, ADestroyedOrHiddenHintControlIsForgotten) {
  auto* panel = AddPanel("Read", "Notes");
  THintWindow* window = ShowHintFor(panel);
  ASSERT_TRUE(Shown(window));
  EXPECT_EQ(hint->HintControl(), panel);
  delete panel;
  EXPECT_EQ(hint->HintControl(), nullptr);
  auto bitmap = Painted(window);  // paints the plain text, reaching no destroyed control
  EXPECT_EQ(PixelOf(bitmap.get(), 0, window->Height() / 2), RgbOf(kHintFrameColor));
  panel = AddPanel("Read", "Notes");
  ShowHintFor(panel);
  EXPECT_EQ(hint->HintControl(), panel);
  Application->CancelHint();
  EXPECT_EQ(hint->HintControl(), nullptr);
}

}  // namespace

namespace {

// Another program of ours under the mouse: its windows carry the same control property, whose
// value means nothing here. Hints asked for over it find no control (they used to read the
// other process's pointer and crash).
TEST(OfficeHintOtherProcess, AnotherProgramsWindowsHoldNoControlOfOurs) {
  InitApplication();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  char command[] = "office_controls_sample.exe";
  ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
  TScopeGuard stop([&] {
    TerminateProcess(child.hProcess, 0);
    WaitForSingleObject(child.hProcess, 5000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  });
  // The child's form: its visible window of some size (its application's window has none).
  struct Search {
    DWORD Process;
    HWND Found;
  } search{child.dwProcessId, nullptr};
  auto visit = [](HWND wnd, LPARAM data) -> BOOL {
    auto* s = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    RECT box;
    GetWindowThreadProcessId(wnd, &process);
    if (process != s->Process || !IsWindowVisible(wnd) || !GetWindowRect(wnd, &box) || box.right - box.left < 100)
      return TRUE;
    s->Found = wnd;
    return FALSE;
  };
  // Looked for once it first waits for input, and then until it shows (or the child ends).
  WaitForInputIdle(child.hProcess, test_support::kHangMs);
  const auto deadline = GetTickCount64() + test_support::kHangMs;
  while (!search.Found && GetTickCount64() < deadline && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    if (!search.Found) Sleep(20);
  }
  HWND other = search.Found;
  RECT r{};
  ASSERT_NE(other, nullptr) << "the sample's form did not show";
  SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  GetWindowRect(other, &r);
  const POINT inside{r.left + 60, r.top + 60};
  HWND at = WindowFromPoint(inside);
  DWORD owner = 0;
  GetWindowThreadProcessId(at, &owner);
  ASSERT_EQ(owner, child.dwProcessId);
  EXPECT_EQ(TWinControl::FindControl(WindowFromPoint(inside)), nullptr);
  EXPECT_EQ(FindVCLWindow(inside), nullptr);
  EXPECT_EQ(FindDragTarget(inside, true), nullptr);
  Application->ActivateHint(inside);  // nothing to show, nothing read
}

}  // namespace
