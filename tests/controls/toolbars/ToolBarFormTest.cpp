// The custom-caption form on real windows driven by messages, in the systems it meets, each a
// CTest entry: Wine as it is (Vista or later, composition off: classic mode); a copy run as
// Windows XP (insets, the rounded region, moving, maximizing onto the work area, the status
// bar's corners); the composition stand-in beside a copy (glass: the frame's margins, the
// caption area taken over, which messages reach the frame); and no composition library.
#include <memory>

#include "KsqDWM.h"
#include "KsqGlowButton.h"
#include "KsqOfficeCheckBox.h"  // the common controls' version
#include "KsqOfficeStatusBar.h"
#include "KsqStyleIF.h"
#include "KsqToolBarForm.h"
#include "PagerTestSupport.h"
#include "Streaming.h"

namespace {

// A pager of the application's own class: the form and the status bar know it all the same.
class TAppPager : public TOpenPager {
 public:
  using TOpenPager::TOpenPager;
};

// The using lines make AdjustClientRect and Loaded callable from a test, and the inherited
// constructor lets the fixtures build the form with a null owner.
class TOpenToolBarForm : public TKsqToolBarForm {
 public:
  using TKsqToolBarForm::AdjustClientRect;
  using TKsqToolBarForm::Loaded;
  using TKsqToolBarForm::TKsqToolBarForm;
};

// Rectangles compared as text, so a failure shows both.
std::string Text(const RECT& r) {
  // The order is left, top, right, bottom, so RECT{} reads "0, 0, 0, 0", the text the tests
  // compare with when they expect no window region.
  return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom);
}

// Shared by the classic, no-library and Windows XP tests. SetUp leaves the form built but not
// shown, so a test can still add a pager or change the border style before the window appears.
class ToolBarFormFixture : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // With a null owner the unique_ptr is the only one to delete the form. Controls the tests
    // create with the form as owner go with it.
    form = std::make_unique<TOpenToolBarForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBorderStyle(bsSingle);  // no frame: the client area is the window
    form->SetBounds(30, 30, 800, 600);
    form->SetColor(clWhite);
  }
  void TearDown() override {
    // The form goes first, while whatever VclTest set up still stands; the base class tears down
    // after it.
    form.reset();
    VclTest::TearDown();
  }
  TAppPager* AddPager() {
    // The form is both owner and parent, so the raw pointer returned is good only until
    // form.reset() and must not be deleted by the test.
    auto* p = new TAppPager(form.get());
    p->SetParent(form.get());
    return p;
  }
  // The hit test at a point of the form's client area.
  LRESULT HitAt(int x, int y) {
    POINT p{x, y};
    // WM_NCHITTEST carries screen coordinates, so the client point is converted first. With the
    // form at 30, 30 and no frame, client point 2, 300 is sent as 32, 330.
    ClientToScreen(form->Handle(), &p);
    return form->Perform(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  }
  // The window region is the rounded rectangle the form is cut to: its box, its corners
  // cut off, its inside kept.
  bool CutToCorners(int width, int height) {
    // GetWindowRgn copies into a region that must already exist, hence the empty one made here.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // For an 800 by 600 form this is the rectangle from 3, 3 to 797, 597 with corner ellipses 6
    // pixels across. Taking the expected box from a region GDI built itself keeps the comparison
    // free of how GDI counts the far edges.
    HRGN expected = CreateRoundRectRgn(3, 3, width - 3, height - 3, 6, 6);
    RECT box{}, expectedBox{};
    const bool has = GetWindowRgn(form->Handle(), rgn) != ERROR;
    GetRgnBox(rgn, &box);
    GetRgnBox(expected, &expectedBox);
    // The box alone would also match a plain rectangle, so the points tell the shape: at 800 by
    // 600 the corner pixels 3, 3 and 796, 596 must be outside, while 4, 300 and 400, 3 on the
    // straight edges must be inside.
    const bool same = has && Text(box) == Text(expectedBox) && !PtInRegion(rgn, 3, 3) &&
                      !PtInRegion(rgn, width - 4, height - 4) && PtInRegion(rgn, 4, height / 2) &&
                      PtInRegion(rgn, width / 2, 3);
    // Both regions belong to this method. The window keeps its own, since GetWindowRgn handed over
    // only a copy.
    DeleteObject(rgn);
    DeleteObject(expected);
    return same;
  }
  RECT WindowRect() {
    RECT r;
    GetWindowRect(form->Handle(), &r);
    return r;
  }
  // The window region's box; empty when the window has none.
  RECT RegionBox() {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    // GetWindowRgn returns ERROR for a window without a region; the box is then left at its zeros,
    // which is what callers compare with.
    if (GetWindowRgn(form->Handle(), rgn) != ERROR) GetRgnBox(rgn, &box);
    DeleteObject(rgn);
    return box;
  }

  std::unique_ptr<TOpenToolBarForm> form;
};

// ---- Wine as it is: classic mode on a system of Vista's age --------------------------------
using ToolBarFormTest = ToolBarFormFixture;

TEST_F(ToolBarFormTest, EdgesAndCornersOfARestoredFormSizeTheWindow) {
  form->Show();
  struct Row {
    int x, y;
    LRESULT expected;
  };
  // The last two rows pin where the top right corner begins: at height 10, x 781 still sizes and x
  // 780, twenty pixels from the right edge, is client. Halfway down, the right edge sizes at 790
  // but no longer at 788.
  const Row rows[] = {
      {2, 300, HTLEFT},     {790, 300, HTRIGHT},  {10, 10, HTTOPLEFT},   {785, 585, HTBOTTOMRIGHT},
      {400, 1, HTTOP},      {400, 590, HTBOTTOM}, {790, 10, HTTOPRIGHT}, {10, 590, HTBOTTOMLEFT},
      {400, 300, HTCLIENT}, {788, 300, HTCLIENT}, {20, 20, HTCLIENT},    {781, 10, HTTOPRIGHT},
      {780, 10, HTCLIENT},
  };
  for (const Row& row : rows) EXPECT_EQ(HitAt(row.x, row.y), row.expected) << row.x << ", " << row.y;
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(HitAt(2, 300), HTCLIENT) << "a maximized form keeps the system's answer";
  EXPECT_EQ(HitAt(10, 10), HTCLIENT);
}

TEST_F(ToolBarFormTest, ThePagerShowsOnlyItsCaptionWhileTheFormIsNarrowerThan300) {
  TAppPager* pager = AddPager();
  form->Show();
  // Taken while the form is still 800 wide; once the pager is caption-only its height is the
  // caption's and could not serve as the full height.
  const int fullHeight = pager->Height();
  struct Row {
    int width;
    bool captionOnly;
  };
  // The order of the rows matters, because the answer at 300 depends on the width before it:
  // coming from 299 the pager stays caption-only, coming from 301 it stays full. It collapses
  // below 300 and opens again only above 300, so all rows run on one form.
  const Row rows[] = {{320, false}, {299, true}, {300, true}, {301, false}, {300, false}, {250, true}};
  for (const Row& row : rows) {
    form->SetWidth(row.width);
    EXPECT_EQ(pager->CaptionOnly(), row.captionOnly) << row.width;
    EXPECT_EQ(pager->Height(),
              row.captionOnly ? pager->PagerCaption()->Get<&TKsqPageCaptionValues::Height>() : fullHeight)
        << row.width;
  }
}

// Both pagers sit on the same form at the same width of 200, so only their order of creation tells
// them apart.
TEST_F(ToolBarFormTest, OnlyTheFirstPagerGoesCaptionOnly) {
  TAppPager* first = AddPager();
  TAppPager* second = AddPager();
  form->Show();
  form->SetWidth(200);
  EXPECT_TRUE(first->CaptionOnly());
  EXPECT_FALSE(second->CaptionOnly());
}

// A narrow form's title is drawn between what stands left of it and the caption buttons, as
// much of it as fits, ending in dots there. Under 300 pixels (caption-only) it ran under the
// buttons ("...Blink.asm" under them at 80 pixels, a "Q" right of the close button; the
// minimize glyph over it at 155); at 420 its document part showed as "...B" and the rest was
// cut off.
TEST_F(ToolBarFormTest, ANarrowFormsTitleEndsInDotsBeforeTheCaptionButtons) {
  TAppPager* pager = AddPager();
  for (const char* caption : {"Home", "Assemble", "View", "Fuses", "Lock bits"}) {
    auto* page = new TOpenPage(form.get());
    page->SetCaption(caption);
    page->SetPager(pager);
  }
  // The group spans tabs 3 to 4, counted from zero: Fuses and Lock bits, the last two of the five
  // pages.
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::Caption>("Chip");
  group->Set<&TTabGroupItemValues::TabIndexStart>(3);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(4);
  // The pager is built in code and no description is read, so the test calls Loaded itself once
  // the pages and the group are in place.
  pager->Loaded();
  form->Show();
  const std::string title = "Blink.asm - Quillon";
  TBitmap measure;
  // The widths must be measured in the font the caption is drawn with, or the comparison with the
  // room below would mean nothing.
  measure.Canvas()->Font()->Assign(pager->CurrentStyler()->PagerCaption()->Font());
  const int whole = measure.Canvas()->TextWidth(title), dots = measure.Canvas()->TextWidth("..."),
            least = measure.Canvas()->TextWidth("B...");
  // Paints the pager with the given caption. Calling it with the title and then with an empty one
  // gives two bitmaps that differ by the title, from which ShownTitle finds where it was drawn.
  const auto painted = [&](const std::string& caption) {
    pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>(caption);
    return Painted(pager);
  };
  // 80, 155 and 250 are below the 300 limit, so the pager is caption-only there; at 420 and 800 it
  // is whole and the tab group shares the caption.
  for (int width : {80, 155, 250, 420, 800}) {
    SCOPED_TRACE(width);
    form->SetWidth(width);
    ASSERT_NE(pager->MinimizeButton(), nullptr);
    const int buttons = pager->MinimizeButton()->Left();
    int alignment = 0;
    TRect room;
    // Both arguments are filled in by the call: room receives the rectangle the title may use,
    // which the checks below measure against.
    pager->GetCaptionTextRect(alignment, room);
    EXPECT_LE(room.right, buttons) << "the title's room ends before the caption buttons";
    const std::unique_ptr<TBitmap> with = painted(title), without = painted("");
    const TShownTitle shown = ShownTitle(with.get(), without.get(), pager->GetCaptionRect(), dots);
    // With less room than "B..." needs, the checks for a leading letter and closing dots could not
    // both hold, so the test stops here first.
    ASSERT_GE(room.Width(), least) << "room for a letter and the dots";
    ASSERT_NE(shown.Box, NoPixels) << "the title shows";
    EXPECT_LE(shown.Box.right, room.right) << "nothing under or past the buttons";
    EXPECT_TRUE(shown.StartsWithALetter);
    // The dots are tied to need in both directions: they must appear when the room is narrower
    // than the whole title, and must not when it fits.
    EXPECT_EQ(shown.EndsInDots, room.Width() < whole);
  }
}

TEST_F(ToolBarFormTest, AClassicWindowIsAPopUpWithoutCaptionAndKeepsAStraightClientFromVistaOn) {
  form->SetBorderStyle(bsSizeable);
  TAppPager* pager = AddPager();
  form->Show();
  const LONG style = GetWindowLongA(form->Handle(), GWL_STYLE);
  EXPECT_FALSE(form->Glass());
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so comparing with 0 demands that
  // both are gone, though the form was set to bsSizeable.
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(GetClassLongA(form->Handle(), GCL_STYLE) & CS_DROPSHADOW, 0u);
  EXPECT_EQ(form->BorderStyle(), bsSingle) << "later windows are made from a single border";
  EXPECT_EQ(pager->Left(), 0);
  EXPECT_EQ(pager->Top(), 0);
  EXPECT_EQ(Text(RegionBox()), Text(RECT{})) << "no region from Vista on";
}

// Minimized, the form is a window like any other: the system's caption shows its title and a
// double click on it restores the form, which then has the pager's caption alone again.
TEST_F(ToolBarFormTest, AMinimizedFormHasTheSystemsCaptionAndADoubleClickRestoresIt) {
  form->SetBorderStyle(bsSizeable);
  form->SetCaption("Blink");
  AddPager();
  form->Show();
  // Window and client rectangles are both kept, because the outer size alone would not show a
  // system caption left above the client after restoring.
  const RECT restored = WindowRect();
  RECT client, restoredClient;
  GetClientRect(form->Handle(), &restoredClient);
  ShowWindow(form->Handle(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(form->Handle()));
  EXPECT_NE(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_CAPTION, 0);
  const RECT icon = WindowRect();
  // The middle of the minimized window in screen coordinates, as both the hit test and the double
  // click expect.
  const LPARAM middle = MAKELPARAM((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
  const LRESULT hit = SendMessageA(form->Handle(), WM_NCHITTEST, 0, middle);
  EXPECT_EQ(hit, HTCAPTION);
  // WM_NCLBUTTONDBLCLK takes the hit code in wParam, so the answer of the hit test is passed on,
  // just as the system does with a real double click.
  SendMessageA(form->Handle(), WM_NCLBUTTONDBLCLK, hit, middle);
  EXPECT_FALSE(IsIconic(form->Handle()));
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_EQ(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_EQ(Text(WindowRect()), Text(restored));
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(Text(client), Text(restoredClient)) << "no caption above the client";
}

// The maximize button clicked under a pointer that stays: the form takes the screen, or its
// place back, and the button no longer lies under the pointer though nothing told it so. It
// leaves its hot look and fades out, maximizing and restoring alike.
TEST_F(ToolBarFormTest, TheMaximizeButtonIsNotLeftLitByTheSizeItGaveTheForm) {
  form->SetBorderStyle(bsSizeable);
  TAppPager* pager = AddPager();
  pager->Loaded();
  form->Show();
  TKsqGlowButton* button = pager->MaximizeButton();
  ASSERT_NE(button, nullptr);
  // The button toggles, so the order of the states follows the clicks: the first maximizes the
  // normal form, the second restores it.
  for (TWindowState state : {wsMaximized, wsNormal}) {
    // The pointer is simulated: the button is told it was entered, and nothing tells it that the
    // pointer left. MouseIn must therefore be cleared by the change of size that Click causes.
    button->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_TRUE(button->MouseIn());
    button->Click();
    ASSERT_EQ(form->WindowState(), state);
    EXPECT_FALSE(button->MouseIn()) << "state " << state;
    // The glow timer's ticks are sent by hand instead of waiting for them; six must be enough to
    // bring HotLevel down to 0.
    for (int tick = 0; tick < 6; ++tick) button->Perform(WM_TIMER, TKsqGlowButton::kGlowTimerId, 0);
    EXPECT_EQ(button->HotLevel(), 0) << "state " << state;
  }
}

TEST_F(ToolBarFormTest, TheOutlineTakesThePagersCaptionColourBlackForWhite) {
  struct Row {
    bool pager;
    TColor caption, outline;
  };
  // Without a pager the outline is grey. With one it takes the styler's CaptionTextColor, except
  // that white turns into black, so the line still shows on the white form.
  const Row rows[] = {{false, clNone, TColor(0x808080)}, {true, clWhite, clBlack}, {true, clPurple, clPurple}};
  for (const Row& row : rows) {
    TKsqToolBarForm small(nullptr);
    small.SetBorderStyle(bsSingle);
    small.SetBounds(30, 30, 300, 200);
    small.SetColor(clWhite);
    if (row.pager) {
      auto* pager = new TAppPager(&small);
      pager->SetParent(&small);
      // Aligned to the bottom and 20 high, the pager stays clear of the pixels sampled at heights
      // 0 and 100.
      pager->SetAlign(alBottom);
      pager->SetHeight(20);
      pager->CurrentStyler()->CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionTextColor>(row.caption);
    }
    small.Show();
    auto b = Painted(&small);
    // A rounded rectangle to (Width - 7, Height - 7), exclusive.
    EXPECT_EQ(PixelOf(b.get(), 150, 0), RgbOf(row.outline)) << row.pager << " " << row.caption;
    EXPECT_EQ(PixelOf(b.get(), 300 - 8, 100), RgbOf(row.outline));
    EXPECT_EQ(PixelOf(b.get(), 300 - 7, 100), RgbOf(clWhite));
  }
}

TEST_F(ToolBarFormTest, AStatusBarOnTheFormKnowsThePagerAndItsDescendants) {
  auto* bar = new TKsqOfficeStatusBar(form.get());
  bar->SetParent(form.get());
  // A dialog border alone refuses the size grip. The same bar is asked again with nothing changed
  // but the added pager, so the pager is what makes the difference.
  form->SetBorderStyle(bsDialog);
  EXPECT_FALSE(bar->SizeGripAllowed());
  AddPager();
  EXPECT_TRUE(bar->SizeGripAllowed()) << "a pager of the application's class counts";
}

TEST_F(ToolBarFormTest, AFormReadFromItsDescriptionIsTheCustomCaptionForm) {
  // The form under test is this one, filled from the text; the fixture's form plays no part. On
  // glass the same height of 300 would load as 273.
  TKsqToolBarForm loaded(nullptr);
  loaded.ReadDescription(R"(object Ribbon: TKsqToolBarForm
  Width = 400
  Height = 300
  object Pager: TKsqToolBarPager
  end
end
)",
                         "Ribbon.dfm");
  EXPECT_FALSE(loaded.Glass());
  EXPECT_EQ(loaded.Height(), 300) << "only a glass form gives up the caption's height";
  EXPECT_NE(loaded.FirstPager(), nullptr);
}

// ---- No composition library: the frame handler leaves every message to the platform ------
using ToolBarFormNoDwmTest = ToolBarFormFixture;

TEST_F(ToolBarFormNoDwmTest, WithoutTheLibraryTheFormIsClassicAndActivationIsAnsweredByTheHandler) {
  EXPECT_FALSE(form->Glass());
  form->Show();
  bool callDefault = true;
  EXPECT_EQ(DwmFrameMessage(form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0, callDefault, wsNormal), 1);
  EXPECT_FALSE(callDefault) << "a frame that could not be extended answers WM_ACTIVATE itself";
  // callDefault is still false from the call before, so finding it true afterwards shows that the
  // handler sets it itself for a message it does not answer.
  EXPECT_EQ(DwmFrameMessage(form->Handle(), WM_MOUSEMOVE, 0, 0, callDefault, wsNormal), 0);
  EXPECT_TRUE(callDefault);
}

// ---- Windows XP: insets, region, moving and maximizing -------------------------------------
class ToolBarFormXPTest : public ToolBarFormFixture {
 protected:
  void SetUp() override {
    // The probe is pointed at a module where it does not find the export, so the form takes its
    // Windows XP path. This has to come before the fixture's SetUp, which builds the form.
    SetVistaProbeModule(GetModuleHandleA("user32"));  // Wine's kernel32 always has the export
    ToolBarFormFixture::SetUp();
  }
  void TearDown() override {
    // The reverse order of SetUp: the form is destroyed while the probe still says Windows XP, and
    // only then is the default module put back for later tests.
    ToolBarFormFixture::TearDown();
    SetVistaProbeModule(nullptr);
  }
};

TEST_F(ToolBarFormXPTest, TheClientSitsInsideTheOutlineAndTheWindowIsCutToItsCorners) {
  TAppPager* pager = AddPager();
  pager->SetAlign(alTop);
  form->Show();
  EXPECT_EQ(pager->Left(), 1);
  EXPECT_EQ(pager->Top(), 1);
  // One pixel is given up on the left and two on the right, so at a width of 800 the pager covers
  // 1 to 798.
  EXPECT_EQ(pager->Width(), 800 - 3);
  EXPECT_TRUE(CutToCorners(800, 600));
  EXPECT_TRUE(pager->CanMove());
}

TEST_F(ToolBarFormXPTest, MaximizingTakesTheWorkAreaWithTheFrameOffTheScreenAndStopsMoving) {
  TAppPager* pager = AddPager();
  form->Show();
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(form->Handle(), MONITOR_DEFAULTTONEAREST), &info));
  MINMAXINFO asked{};
  // Asking directly shows the limits the form would give the system before anything is maximized.
  form->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&asked));
  const RECT& work = info.rcWork;
  // ptMaxPosition counts from the monitor's corner, not the screen's, hence the subtraction. On a
  // monitor at 0, 0 with a work area of 1024 by 740 the form asks for position -3, -3 and size
  // 1030 by 746, which puts 3 pixels of frame outside on each side.
  EXPECT_EQ(asked.ptMaxPosition.x, work.left - info.rcMonitor.left - 3);
  EXPECT_EQ(asked.ptMaxPosition.y, work.top - info.rcMonitor.top - 3);
  EXPECT_EQ(asked.ptMaxSize.x, work.right - work.left + 6);
  EXPECT_EQ(asked.ptMaxSize.y, work.bottom - work.top + 6);

  form->SetWindowState(wsMaximized);
  // GetWindowRect answers in screen coordinates, so here the monitor's corner is not subtracted.
  EXPECT_EQ(Text(WindowRect()), Text(RECT{work.left - 3, work.top - 3, work.right + 3, work.bottom + 3}));
  EXPECT_FALSE(pager->CanMove());
  EXPECT_EQ(Text(RegionBox()), Text(RECT{})) << "a maximized form has no region";
  form->SetWindowState(wsNormal);
  EXPECT_TRUE(pager->CanMove());
  EXPECT_TRUE(CutToCorners(800, 600));
}

// A change the system makes (not through WindowState) is recorded only after the form's own
// handling: the region follows the state before the change.
TEST_F(ToolBarFormXPTest, ASystemMaximizeIsSeenWithThePreviousState) {
  TAppPager* pager = AddPager();
  form->Show();
  ShowWindow(form->Handle(), SW_MAXIMIZE);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  // Unlike the region, moving follows the new state at once, both here and after the restore
  // below.
  EXPECT_FALSE(pager->CanMove());
  EXPECT_NE(Text(RegionBox()), Text(RECT{})) << "the state was still normal";
  ShowWindow(form->Handle(), SW_RESTORE);
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_TRUE(pager->CanMove());
  EXPECT_EQ(Text(RegionBox()), Text(RECT{})) << "the state was still maximized";
}

TEST_F(ToolBarFormXPTest, ATinyFormKeepsAnEmptyClientAndRegionNeverInverted) {
  form->Show();
  // Smaller than the insets: the usual region from 3, 3 to width - 3, height - 3 would run to 1,
  // -1 and be inside out, so it has to be limited.
  form->SetBounds(30, 30, 4, 2);
  const RECT box = RegionBox();
  EXPECT_LE(box.left, box.right);
  EXPECT_LE(box.top, box.bottom);
  // One pixel off the left and top and two off the right and bottom would give 1, 1, -1, -1. The
  // right and bottom stop at the left and top instead, which leaves an empty rectangle.
  RECT r{0, 0, 1, 1};
  form->AdjustClientRect(r);
  EXPECT_EQ(Text(r), Text(RECT{1, 1, 1, 1}));
}

TEST_F(ToolBarFormXPTest, TheStatusBarsCornersTakeThePagersCaptionColour) {
  TAppPager* pager = AddPager();
  auto* bar = new TKsqOfficeStatusBar(form.get());
  bar->SetParent(form.get());
  form->Show();
  // Set after Show, so the new colour has to reach a bar that is already on the screen.
  pager->InternalStyler()->CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionTextColor>(clTeal);
  auto b = Painted(bar);
  EXPECT_EQ(PixelOf(b.get(), 0, bar->Height() - 1), RgbOf(clTeal));
  EXPECT_EQ(PixelOf(b.get(), bar->Width() - 1, bar->Height() - 1), RgbOf(clTeal));
}

// ---- Glass: the composition stand-in beside the program --------------------------------------
class ToolBarFormGlassTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // Loading comes first because GetModuleHandleA only finds a module that is already in the
    // process.
    LoadDwmLibrary();
    kept_ = reinterpret_cast<void(WINAPI*)(int*)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("dwmapi.dll"), "FakeDwmKeptMargins")));
    queries_ = reinterpret_cast<int(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("dwmapi.dll"), "FakeDwmQueries")));
    ASSERT_NE(kept_, nullptr) << "the composition stand-in is not the one loaded";
    // Set before the form is built and taken back only after it is destroyed, so the form meets
    // version 6 for its whole life.
    SetComctlVersionSource([] { return 6; });
    form = std::make_unique<TOpenToolBarForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(30, 30, 800, 600);
  }
  void TearDown() override {
    form.reset();
    SetComctlVersionSource(nullptr);
    VclTest::TearDown();
  }
  // The margins arrive in the order of the MARGINS structure, left, right, top, bottom, which
  // makes index 2 the top.
  int KeptTop() {
    int m[4];
    kept_(m);
    return m[2];
  }
  int Queries() { return queries_(); }

  std::unique_ptr<TOpenToolBarForm> form;
  void(WINAPI* kept_)(int*) = nullptr;

 private:
  int(WINAPI* queries_)() = nullptr;
};

TEST_F(ToolBarFormGlassTest, ActivationExtendsTheFrameBy29AndAMaximizedPaintBy35) {
  ASSERT_TRUE(form->Glass());
  form->Show();
  form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  int m[4];
  kept_(m);
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m[1], 1);
  EXPECT_EQ(m[2], 29);
  EXPECT_EQ(m[3], 1);
  form->SetWindowState(wsMaximized);
  UpdateWindow(form->Handle());
  // The margin follows the state when the form is painted, so the paint must come before KeptTop
  // is read, here and again after restoring.
  Painted(form.get());
  EXPECT_EQ(form->LastWindowState(), wsMaximized);
  EXPECT_EQ(KeptTop(), 35);
  form->SetWindowState(wsNormal);
  Painted(form.get());
  EXPECT_EQ(KeptTop(), 29);
}

TEST_F(ToolBarFormGlassTest, TheCaptionAreaIsClientAreaInsideAnEightPixelFrame) {
  form->Show();
  RECT window, client;
  GetWindowRect(form->Handle(), &window);
  GetClientRect(form->Handle(), &client);
  // Eight pixels go on the left and eight on the right, but below only the bottom gives up eight:
  // a window of 800 by 600 has a client of 784 by 592.
  EXPECT_EQ(client.right, (window.right - window.left) - 16);
  EXPECT_EQ(client.bottom, (window.bottom - window.top) - 8);
  POINT origin{0, 0};
  ClientToScreen(form->Handle(), &origin);
  EXPECT_EQ(origin.y, window.top) << "no caption above the client";
}

TEST_F(ToolBarFormGlassTest, WhatTheFrameLeavesGetsTheSizingEdges) {
  form->Show();
  auto hitAt = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(form->Handle(), &p);
    return form->Perform(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  };
  EXPECT_EQ(hitAt(1, 300), HTLEFT);
  EXPECT_EQ(hitAt(5, 5), HTTOPLEFT);
  EXPECT_EQ(hitAt(300, 300), HTCLIENT);
  // A nonzero answer tells Windows the background is dealt with, so it does not erase it.
  EXPECT_EQ(form->Perform(WM_ERASEBKGND, 0, 0), 1) << "nothing erased on glass";
}

TEST_F(ToolBarFormGlassTest, AFrameNarrowerThanItsInsetsGivesAnEmptyClient) {
  NCCALCSIZE_PARAMS params{};
  // Ten wide and four high. Eight pixels off each side would put the left at 108 and the right at
  // 102, and the bottom at 96 above the top at 100, so the handler must keep them from crossing.
  // The top is not inset and stays at 100.
  params.rgrc[0] = RECT{100, 100, 110, 104};
  bool callDefault = true;
  DwmFrameMessage(nullptr, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params), callDefault, wsNormal);
  EXPECT_FALSE(callDefault);
  const RECT& r = params.rgrc[0];
  EXPECT_LE(r.left, r.right);
  EXPECT_LE(r.top, r.bottom);
  EXPECT_EQ(r.top, 100);
}

TEST_F(ToolBarFormGlassTest, WhileLoadingOnlyWindowPlacementMessagesReachTheFrame) {
  // The window is created before csLoading is set, so the messages of its creation are not mixed
  // into the counts.
  form->HandleNeeded();
  WINDOWPOS pos{};
  pos.hwnd = form->Handle();
  // With these flags the two placement messages ask for no change, so the form keeps its place and
  // size while they are sent.
  pos.flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  const LPARAM atPos = reinterpret_cast<LPARAM>(&pos);
  // WM_ERASEBKGND needs a device context to draw into; this one-pixel bitmap supplies it.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  const WPARAM dc = reinterpret_cast<WPARAM>(scratch.Canvas()->Handle());
  const struct {
    const char* Name;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    bool ReachesFrame;
  } cases[] = {
      {"WM_WINDOWPOSCHANGING", WM_WINDOWPOSCHANGING, 0, atPos, true},
      {"WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED, 0, atPos, true},
      {"WM_SHOWWINDOW", WM_SHOWWINDOW, TRUE, 0, true},
      {"WM_ERASEBKGND", WM_ERASEBKGND, dc, 0, true},
      {"WM_DISPLAYCHANGE", WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768), true},
      {"WM_SIZE", WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600), false},
      {"WM_ACTIVATE", WM_ACTIVATE, WA_ACTIVE, 0, false},
      {"WM_NCCALCSIZE", WM_NCCALCSIZE, FALSE, 0, false},
      {"WM_NCHITTEST", WM_NCHITTEST, 0, MAKELPARAM(100, 100), false},
  };
  for (const auto& c : cases) {
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    // With wParam FALSE, WM_NCCALCSIZE expects a pointer to a RECT and writes its answer there, so
    // each case gets a fresh window rectangle.
    const LPARAM lParam = c.Msg == WM_NCCALCSIZE ? reinterpret_cast<LPARAM>(&window) : c.LParam;
    form->SetState(csLoading, true);
    int before = Queries();
    form->Perform(c.Msg, c.WParam, lParam);
    // While loading the count must match exactly, one query or none. Once loaded a message may
    // send others that query too, so below it only has to rise.
    EXPECT_EQ(Queries(), before + (c.ReachesFrame ? 1 : 0)) << c.Name << " while loading";
    form->SetState(csLoading, false);
    before = Queries();
    form->Perform(c.Msg, c.WParam, lParam);
    EXPECT_GT(Queries(), before) << c.Name << " once loaded";  // with whatever the message sends on
  }
}

TEST_F(ToolBarFormGlassTest, OnceDestructionBeganEveryMessageTakesThePlatformPath) {
  form->HandleNeeded();
  EXPECT_FALSE(form->WindowDestroying());
  form->SetState(csDestroying, true);
  const int before = Queries();
  // This message, arriving while csDestroying is set, is what raises WindowDestroying. Clearing
  // the state afterwards does not lower it, so the second WM_SIZE makes no query either.
  form->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
  form->SetState(csDestroying, false);
  EXPECT_TRUE(form->WindowDestroying());
  form->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
  EXPECT_EQ(Queries(), before) << "the flag stays set";
}

TEST_F(ToolBarFormGlassTest, LoadingGivesUpTheCaptionsHeightNeverBelowNothing) {
  struct Row {
    int stored, loaded;
  };
  // The caption takes 27 pixels: 300 becomes 273, while 20 would become -7 and is held at 0.
  for (const Row row : {Row{300, 273}, Row{20, 0}}) {
    TKsqToolBarForm loaded(nullptr);
    loaded.ReadDescription(
        "object Ribbon: TKsqToolBarForm\n  Width = 400\n  Height = " + std::to_string(row.stored) + "\nend\n",
        "Ribbon.dfm");
    EXPECT_TRUE(loaded.Glass());
    EXPECT_EQ(loaded.Height(), row.loaded) << row.stored;
    EXPECT_EQ(loaded.Width(), 400);
  }
}

TEST_F(ToolBarFormGlassTest, TheClientBelowTheBandIsTheFormsColourInABlackFrame) {
  form->SetColor(clLime);
  form->Show();
  auto b = Painted(form.get());
  RECT client;
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(PixelOf(b.get(), 100, 27), RgbOf(clBlack)) << "the frame's top line";
  EXPECT_EQ(PixelOf(b.get(), 100, 100), RgbOf(clLime));
  EXPECT_EQ(PixelOf(b.get(), 0, 100), RgbOf(clBlack));
}

// The pager's caption buttons stay hidden on glass; the caption layer's double click on
// the band maximizes and restores the form, its tab double click reports the tab.
TEST_F(ToolBarFormGlassTest, OnGlassTheCaptionLayersDoubleClickMaximizesTheForm) {
  auto* pager = new TOpenPager(form.get());
  pager->SetParent(form.get());
  for (const char* caption : {"Home", "View"}) {
    auto* page = new TKsqPage(form.get());
    page->SetCaption(caption);
    page->SetPager(pager);
  }
  pager->Loaded();
  form->Show();
  ASSERT_TRUE(pager->Glass());
  // The button exists but is hidden; the check for null comes first because the next line uses it.
  ASSERT_NE(pager->CloseButton(), nullptr);
  EXPECT_FALSE(pager->CloseButton()->Visible());
  auto* layer = new TCaptionLayer(pager);
  layer->SetParent(pager);
  layer->SetBounds(10, 0, 300, 27);
  pager->SetCaptionLayer(layer);
  // The layer is made by the test, so its double click is wired by hand to the pager's handler,
  // which changes the form's window state.
  layer->OnCaptionDblClick = TCaptionDblClickEvent(pager, &TKsqToolBarPager::CaptionLayerDblClick);
  layer->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 10));
  EXPECT_EQ(form->WindowState(), wsMaximized);
  layer->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 10));
  EXPECT_EQ(form->WindowState(), wsNormal);
  // The form is already normal at this point, so the next double click would maximize it if the
  // handler did not look for the maximize button.
  pager->SetCaptionButtons({cbClose});
  layer->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 10));
  EXPECT_EQ(form->WindowState(), wsNormal) << "without the maximize button";
  int doubleClicked = -1;
  pager->OnTabDblClick = [&](TObject*, int tab) { doubleClicked = tab; };
  const TRect tab = pager->GetTabRect(1);
  // The handler takes coordinates relative to the layer, while GetTabRect answers in the pager's.
  // With the layer at 10, 0, a point 3 pixels into the tab is passed as tab.left - 7, tab.top + 3.
  pager->CaptionLayerDblClick(layer, tab.left + 3 - layer->Left(), tab.top + 3 - layer->Top());
  EXPECT_EQ(doubleClicked, 1);
}

TEST_F(ToolBarFormGlassTest, ACaptionLayerWithAHookDrawsNothingOfItsOwn) {
  form->Show();
  auto* layer = new TCaptionLayer(form.get());
  layer->SetParent(form.get());
  layer->SetBounds(0, 0, 200, 27);
  layer->SetCaption("Quillon");
  // Red is used nowhere else here, so a single red pixel in the bitmap would show that the layer
  // drew its highlight despite the hook.
  layer->SetHighlightColor(clRed);
  std::string text;
  TRect where;
  // The hook draws nothing and only records what it is given, so the white bitmap must come out
  // without red.
  layer->OnDrawCaption = [&](TObject*, std::string& t, bool& flag, TRect r) {
    text = t;
    where = r;
    EXPECT_FALSE(flag);
  };
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(200, 27);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect(0, 0, 200, 27));
  layer->PaintTo(b.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(text, "Quillon");
  EXPECT_EQ(where, TRect(0, 0, 200, 27));
  EXPECT_EQ(BoxOf(&b, clRed), NoPixels);
  int x = -1, y = -1;
  layer->OnCaptionDblClick = [&](TObject*, int cx, int cy) {
    x = cx;
    y = cy;
  };
  // The layer has a hook for its double click as well, and the point must reach it unchanged, in
  // the layer's own coordinates.
  layer->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 7));
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 7);
}

}  // namespace
