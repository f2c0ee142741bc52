// The option pop-up of a docked toolbar and its cascade on a shown form: which hidden
// controls the panel lists (and the separators between them), its entries and layout, the
// place by the screen's edges, the cascade showing and hiding the bar's controls, the hide on
// the tick after the activation goes, Escape, freed controls leaving both, and the painted
// markers. A user's pointer, through the system, opens the pop-up and its cascade and uses it.
#include <functional>
#include <map>

#include "DockTestSupport.h"
#include "KsqToolBarPopups.h"
#include "user_input.h"

namespace {

class PopupsTest : public DockFormTest {
 protected:
  void SetUp() override {
    DockFormTest::SetUp();
    panel = Panel(daTop);
    bar = new TKsqCustomToolBar(form.get());
    bar->SetCaption("Edit bar");
    bar->SetParent(panel);
    bar->SetToolBarStyler(styler);
  }
  // Controls by letters: a capital a button of that name, "|" a separator (named S1, S2...).
  void Controls(const std::string& spec) {
    int separators = 0;
    for (char c : spec) {
      TControl* control;
      if (c == '|') {
        control = AddSeparator(bar);
        control->SetName("S" + std::to_string(++separators));
      } else {
        control = AddButton(bar, 0, std::string(1, c));
        control->SetName(std::string(1, c));
      }
      named[control->Name()] = control;
    }
  }
  static std::vector<TControl*> ListOf(TDbgList* list) {
    std::vector<TControl*> out;
    for (int i = 0; i < list->Count(); ++i) out.push_back(static_cast<TControl*>(list->GetItem(i)));
    return out;
  }
  // The listed controls by name; a separator copy is "copy".
  std::string Listed() {
    std::string out;
    for (TControl* c : ListOf(bar->OptionPanel()->ListedControls()))
      out += (out.empty() ? "" : " ") + (c->Name().empty() ? std::string("copy") : c->Name());
    return out;
  }
  TOptionSelectorWindow* Window() { return bar->OptionWindow(); }
  bool Shown(TWinControl* w) { return w && w->HandleAllocated() && IsWindowVisible(w->Handle()); }
  // The right-hand handle in a colour of its own for each state, on a bar of two buttons
  // whose pop-up offers "Add or Remove Buttons", so it always has something to show.
  static constexpr TColor kHandleNormal = TColor(0x40C040), kHandleHot = TColor(0xC0C040),
                          kHandleDown = TColor(0x4040C0);
  void BarWithColouredHandle() {
    using V = TToolBarStylerValues;
    styler->Set<&V::RightHandleColor>(kHandleNormal);
    styler->Set<&V::RightHandleColorTo>(kHandleNormal);
    styler->Set<&V::RightHandleColorHot>(kHandleHot);
    styler->Set<&V::RightHandleColorHotTo>(kHandleHot);
    styler->Set<&V::RightHandleColorDown>(kHandleDown);
    styler->Set<&V::RightHandleColorDownTo>(kHandleDown);
    panel->SetToolBarStyler(styler);
    Controls("AB");
    bar->SetLiveOptionWindow(true);
  }
  TPoint InHandle() const { return TPoint(bar->Width() - 6, bar->Height() / 2); }
  TColor HandleColour() {
    const TPoint p = InHandle();
    return OnWhite(bar)->Canvas()->Pixel(p.x, p.y);
  }
  TKsqDockPanel* panel;
  TKsqCustomToolBar* bar;
  std::map<std::string, TControl*> named;
};

TEST_F(PopupsTest, ABarWhoseControlsFitAndOffersNothingShowsNoPopup) {
  Controls("AB");
  bar->OptionClick();
  EXPECT_FALSE(Shown(Window()));
  bar->SetLiveOptionWindow(true);
  bar->OptionClick();
  EXPECT_TRUE(Shown(Window())) << "Add or Remove Buttons is something to show";
  bar->HideOptionWindow();
}

// A separator waits for a control after it; none leads or trails, and one the bar still
// shows between two hidden controls comes as a copy.
TEST_F(PopupsTest, TheHiddenControlsAreListedWithTheSeparatorsBetweenThem) {
  struct Case {
    const char* Controls;
    const char* Hidden;
    const char* Listed;
  };
  const Case cases[] = {
      {"|A|B", "S1 A S2 B", "A S2 B"},
      {"A|B", "A B", "A copy B"},
      {"A|", "A S1", "A"},
      {"|A", "S1 A", "A"},
      {"A||B", "A B", "A copy B"},
      {"AB", "", ""},
  };
  for (const Case& c : cases) {
    for (TControl* control : ListOf(bar->ControlList())) delete control;
    named.clear();
    Controls(c.Controls);
    bar->HiddenControls()->Clear();
    std::string hidden = c.Hidden;
    for (size_t at = 0; at < hidden.size();) {
      const size_t end = std::min(hidden.find(' ', at), hidden.size());
      bar->HiddenControls()->Add(named[hidden.substr(at, end - at)]);
      at = end + 1;
    }
    bar->ShowOptionWindow(100, 100, true);
    EXPECT_EQ(Listed(), c.Listed) << c.Controls << " hiding " << c.Hidden;
    for (TControl* control : ListOf(bar->OptionPanel()->ListedControls()))
      EXPECT_EQ(control->Parent(), bar->OptionPanel()) << c.Controls;
    EXPECT_EQ(bar->ControlList()->Count(), int(std::string(c.Controls).size())) << "they stay the bar's";
    bar->HideOptionWindow();
    EXPECT_EQ(bar->OptionPanel()->TemporarySeparators()->Count(), 0) << "copies live until the window hides";
  }
}

TEST_F(PopupsTest, ThePanelStacksItsControlsOverItsEntries) {
  Controls("ABC");
  bar->SetLiveOptionWindow(true);
  bar->HiddenControls()->Add(named["B"]);
  bar->HiddenControls()->Add(named["C"]);
  bar->PrepareOptionWindow();
  TControlSelectorPanel* p = bar->OptionPanel();
  const int w = std::max(p->AddRemoveItem().Width, named["B"]->Width());
  EXPECT_EQ(p->Width(), w + 6);
  EXPECT_EQ(named["B"]->Left(), 3);
  EXPECT_EQ(named["B"]->Top(), 3);
  EXPECT_EQ(named["C"]->Top(), 3) << "both fit one row";
  const int rowHeight = std::max(named["B"]->Height(), named["C"]->Height());
  EXPECT_EQ(p->Height(), 3 + rowHeight + 20 + 8 + 3);
  EXPECT_EQ(p->AddRemoveItem().Bounds, TRect(3, p->Height() - 23, p->Width() - 3, p->Height() - 3));
  EXPECT_EQ(p->OptionsItem().Bounds, TRect());
  EXPECT_EQ(Window()->Width(), p->Width());
  EXPECT_EQ(Window()->Height(), p->Height());
  EXPECT_GE(p->AddRemoveItem().Width, 130);
}

TEST_F(PopupsTest, ThePopupStaysOnTheScreenByItsRightAndBottomEdges) {
  Controls("AB");
  bar->SetLiveOptionWindow(true);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromPoint(POINT{work.right - 1, work.bottom - 1}, MONITOR_DEFAULTTONEAREST), &info);
  // The handle's anchor 10 pixels in from the monitor's right edge, the bar near the bottom.
  const POINT anchor = panel->ClientToScreen(POINT{bar->Left() + bar->Width() - 12, 0});
  form->SetBounds(form->Left() + info.rcMonitor.right - 10 - anchor.x, work.bottom - 60, form->Width(), form->Height());
  bar->ShowOptionWindow(0, 0, false);
  ASSERT_TRUE(Shown(Window()));
  RECT r{};
  GetWindowRect(Window()->Handle(), &r);
  EXPECT_EQ(r.right, info.rcMonitor.right) << "against the monitor's right edge";
  EXPECT_LE(r.bottom + 2, work.bottom) << "moved up into the work area";
  EXPECT_EQ(r.bottom + 2, work.bottom);
  bar->HideOptionWindow();
  // At a given point it goes there.
  bar->ShowOptionWindow(50, 60, true);
  GetWindowRect(Window()->Handle(), &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, bar->OptionPanel()->Width());
  bar->HideOptionWindow();
}

// The cascade lists every control but separators, fitting or not; a click shows or hides
// one on the bar and its check follows; the menu stays open while nothing comes back to the
// bar (C is too wide for it however few controls it shows).
TEST_F(PopupsTest, AddOrRemoveButtonsTogglesEachControlOfTheBar) {
  Controls("A|BC");
  bar->SetLiveOptionWindow(true);
  named["C"]->SetCaption("C, too wide");
  form->SetClientSize(90, 260);
  bar->UpdateOverflow();
  ASSERT_EQ(bar->HiddenControls()->IndexOf(named["C"]), 0);
  bar->ShowOptionWindow(100, 100, true);
  TControlSelectorPanel* p = bar->OptionPanel();
  const TRect entry = p->AddRemoveItem().Bounds;
  p->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(entry.left + 5, entry.top + 5));
  TKTBPopupWindow* cascade = p->AddRemoveWindow();
  ASSERT_NE(cascade, nullptr);
  EXPECT_TRUE(Shown(cascade));
  EXPECT_TRUE(p->AddRemoveDown());
  EXPECT_FALSE(Window()->AutoHide()) << "the pop-up waits while its cascade is open";
  TKTBMenuItem* root = cascade->RootItem();
  ASSERT_EQ(root->Count(), 1);
  TKTBMenuItem* barItem = root->Item(0);
  EXPECT_EQ(barItem->Caption, "Edit bar");
  ASSERT_EQ(barItem->Count(), 3);
  std::string captions;
  for (int i = 0; i < 3; ++i) {
    captions += barItem->Item(i)->Caption;
    EXPECT_TRUE(barItem->Item(i)->AutoCheck);
    EXPECT_TRUE(barItem->Item(i)->Checked);
  }
  EXPECT_EQ(captions, "ABC, too wide");
  // Hover the bar's item: its level opens beside it.
  TKTBPopupPanel* first = cascade->PopupPanel();
  first->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(barItem->Bounds.left + 5, barItem->Bounds.top + 5));
  TKTBPopupWindow* second = first->SubWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Shown(second));
  EXPECT_EQ(second->Left(), first->ClientToScreen(POINT{barItem->Bounds.right + 2, 0}).x);
  TKTBPopupPanel* list = second->PopupPanel();
  const TRect b = barItem->Item(1)->Bounds;
  for (bool visible : {false, true}) {
    list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.left + 5, b.top + 5));
    list->Perform(WM_LBUTTONUP, 0, MAKELPARAM(b.left + 5, b.top + 5));
    EXPECT_EQ(named["B"]->Visible(), visible);
    EXPECT_EQ(barItem->Item(1)->Checked, visible);
    EXPECT_TRUE(Shown(second)) << "the menu stays open";
  }
  bar->HideOptionWindow();
}

// A control of the open pop-up unchecked under "Add or Remove Buttons" leaves the pop-up at
// once: the next takes its place, a separator it leaves at the pop-up's edge goes with it, and
// its place is painted again; checked again, it comes back where it was. It was hidden, but
// its picture stayed in its place until the pop-up opened again.
TEST_F(PopupsTest, AControlUncheckedInTheCascadeLeavesTheOpenPopupAtOnce) {
  Controls("ABC|DE");
  bar->SetLiveOptionWindow(true);
  for (const char* name : {"C", "S1", "D", "E"}) bar->HiddenControls()->Add(named[name]);
  bar->ShowOptionWindow(100, 100, true);
  ASSERT_EQ(Listed(), "C S1 D E");
  TControlSelectorPanel* p = bar->OptionPanel();
  const TRect entry = p->AddRemoveItem().Bounds;
  p->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(entry.left + 5, entry.top + 5));
  TKTBMenuItem* barItem = p->AddRemoveWindow()->RootItem()->Item(0);
  TKTBPopupPanel* first = p->AddRemoveWindow()->PopupPanel();
  first->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(barItem->Bounds.left + 5, barItem->Bounds.top + 5));
  ASSERT_NE(first->SubWindow(), nullptr);
  TKTBPopupPanel* list = first->SubWindow()->PopupPanel();
  // Items: A B C D E. The control's place in the panel is to be painted again.
  auto uncheck = [&](int item, TControl* control) {
    const TPoint centre(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2);
    Application->ProcessMessages();
    const TRect b = barItem->Item(item)->Bounds;
    list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.left + 5, b.top + 5));
    list->Perform(WM_LBUTTONUP, 0, MAKELPARAM(b.left + 5, b.top + 5));
    EXPECT_FALSE(control->Visible());
    HRGN dirty = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(p->Handle(), dirty, FALSE);
    EXPECT_TRUE(PtInRegion(dirty, centre.x, centre.y)) << control->Name() << "'s place painted again";
    DeleteObject(dirty);
  };
  const TPoint placeOfC(named["C"]->Left(), named["C"]->Top());
  uncheck(2, named["C"]);
  EXPECT_EQ(Listed(), "D E") << "C and the separator after it left the pop-up";
  EXPECT_EQ(TPoint(named["D"]->Left(), named["D"]->Top()), placeOfC) << "D took C's place";
  EXPECT_TRUE(Shown(Window()));
  EXPECT_TRUE(Shown(first->SubWindow())) << "the cascade stays open";
  uncheck(4, named["E"]);
  EXPECT_EQ(Listed(), "D") << "the last one";
  for (int item : {2, 4}) {
    const TRect b = barItem->Item(item)->Bounds;
    list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.left + 5, b.top + 5));
    list->Perform(WM_LBUTTONUP, 0, MAKELPARAM(b.left + 5, b.top + 5));
  }
  EXPECT_EQ(Listed(), "C S1 D E") << "checked again, they come back";
  EXPECT_EQ(TPoint(named["C"]->Left(), named["C"]->Top()), placeOfC);
  for (const char* name : {"C", "D", "E"}) EXPECT_TRUE(named[name]->Visible());
  bar->HideOptionWindow();
}

// Unchecking a control under "Add or Remove Buttons" by the system's pointer makes room on a
// bar too short for its buttons, a hidden one comes back and the pop-up closes: its cascade goes with it, both
// levels (they stayed open on their own until a click elsewhere).
TEST_F(PopupsTest, APopupClosedByAControlComingBackTakesItsCascadeAlong) {
  Controls("ABCDEFGHIJ");
  bar->SetLiveOptionWindow(true);
  form->SetClientSize(90, 260);
  bar->UpdateOverflow();
  ASSERT_GT(bar->HiddenControls()->Count(), 0) << "the last buttons wait in the pop-up";
  auto pointTo = [](TControl* c, int x, int y) {
    test_support::MovePointer(c->ClientToScreen(POINT{x, y}));
    PumpUntil([] {
      Application->ProcessMessages();
      return HIWORD(GetQueueStatus(QS_INPUT)) == 0;
    });
  };
  auto click = [&](TControl* c, int x, int y) {
    pointTo(c, x, y);
    test_support::LeftButton(true);
    test_support::LeftButton(false);
    pointTo(c, x, y);
  };
  click(bar, bar->Width() - bar->RightHandleWidth() / 2, bar->Height() / 2);
  ASSERT_TRUE(Shown(Window())) << "the handle opened the pop-up";
  TControlSelectorPanel* p = bar->OptionPanel();
  const TRect entry = p->AddRemoveItem().Bounds;
  pointTo(p, entry.left + 5, entry.top + 5);
  TKTBPopupWindow* cascade = p->AddRemoveWindow();
  ASSERT_TRUE(Shown(cascade));
  TKTBMenuItem* barItem = cascade->RootItem()->Item(0);
  pointTo(cascade->PopupPanel(), barItem->Bounds.left + 5, barItem->Bounds.top + 5);
  TKTBPopupWindow* list = cascade->PopupPanel()->SubWindow();
  ASSERT_TRUE(Shown(list));
  const TRect a = barItem->Item(0)->Bounds;
  pointTo(list->PopupPanel(), a.left + 5, a.top + 5);
  click(list->PopupPanel(), a.left + 5, a.top + 5);
  EXPECT_FALSE(named["A"]->Visible());
  EXPECT_FALSE(Shown(Window())) << "a control came back to the bar";
  EXPECT_FALSE(Shown(cascade));
  EXPECT_FALSE(Shown(list));
}

// A click on "Add or Remove Buttons" opens its cascade, or keeps it open, by the system's
// pointer: hovered open and then clicked, clicked with the next level open too, and clicked
// where Escape closed the cascade under the resting pointer. The click activated the pop-up,
// whose cascade then hid for losing the activation and closed the pop-up with it; after Escape
// the click opened nothing.
TEST_F(PopupsTest, AClickOnAddOrRemoveButtonsOpensItsCascadeOrKeepsItOpen) {
  Controls("ABCDEFGHIJ");
  bar->SetLiveOptionWindow(true);
  form->SetClientSize(90, 260);
  bar->UpdateOverflow();
  const auto takeInput = [] {
    PumpUntil([] {
      Application->ProcessMessages();
      return HIWORD(GetQueueStatus(QS_INPUT)) == 0;
    });
  };
  const auto pointTo = [&](TControl* c, int x, int y) {
    test_support::MovePointer(c->ClientToScreen(POINT{x, y}));
    takeInput();
  };
  // A click, then time for a pop-up's hide tick.
  const auto click = [&](TControl* c, int x, int y) {
    pointTo(c, x, y);
    test_support::LeftButton(true);
    test_support::LeftButton(false);
    takeInput();
    PumpUntil([] { return false; }, 100);
  };
  click(bar, bar->Width() - bar->RightHandleWidth() / 2, bar->Height() / 2);
  ASSERT_TRUE(Shown(Window())) << "the handle opened the pop-up";
  TControlSelectorPanel* p = bar->OptionPanel();
  const TRect entry = p->AddRemoveItem().Bounds;
  const POINT on{entry.left + 5, entry.top + 5};
  pointTo(p, on.x, on.y);
  TKTBPopupWindow* cascade = p->AddRemoveWindow();
  ASSERT_TRUE(Shown(cascade)) << "hovering opened the cascade";
  click(p, on.x, on.y);
  EXPECT_TRUE(Shown(Window()));
  EXPECT_TRUE(Shown(cascade)) << "clicked open";
  TKTBMenuItem* barItem = cascade->RootItem()->Item(0);
  const POINT item{barItem->Bounds.left + 5, barItem->Bounds.top + 5};
  pointTo(cascade->PopupPanel(), item.x, item.y);
  TKTBPopupWindow* list = cascade->PopupPanel()->SubWindow();
  ASSERT_TRUE(Shown(list));
  click(cascade->PopupPanel(), item.x, item.y);
  click(p, on.x, on.y);
  EXPECT_TRUE(Shown(Window()));
  EXPECT_TRUE(Shown(cascade)) << "clicked with the next level open";
  EXPECT_TRUE(Shown(list));
  test_support::TapKey(VK_ESCAPE);
  test_support::TapKey(VK_ESCAPE);
  takeInput();
  ASSERT_FALSE(Shown(cascade)) << "Escape closed both levels";
  ASSERT_TRUE(Shown(Window()));
  click(p, on.x, on.y);
  EXPECT_TRUE(Shown(cascade)) << "clicked where Escape closed it";
  bar->HideOptionWindow();
}

// The cascade opened again refills its items, freeing those its closed next level showed: the
// level lets go of them, and a control of the bar freed after is looked for only in live items
// (it was looked for in the freed ones, a crash or worse as the heap fell).
TEST_F(PopupsTest, ACascadeOpenedAgainLeavesItsClosedLevelNoneOfItsFreedItems) {
  Controls("ABC");
  bar->SetLiveOptionWindow(true);
  bar->ShowOptionWindow(100, 100, true);
  TControlSelectorPanel* p = bar->OptionPanel();
  p->OpenAddRemoveMenu();
  TKTBPopupWindow* cascade = p->AddRemoveWindow();
  ASSERT_NE(cascade, nullptr);
  TKTBPopupPanel* first = cascade->PopupPanel();
  first->SetHotIndex(0);
  first->OpenSubMenu();
  ASSERT_TRUE(Shown(first->SubWindow()));
  TKTBPopupPanel* list = first->SubWindow()->PopupPanel();
  ASSERT_EQ(list->MenuItem(), cascade->RootItem()->Item(0));
  TKTBPopupWindow::ClosePopup(cascade);  // as Escape or the hide tick closes it
  ASSERT_FALSE(Shown(list->Parent()));
  p->OpenAddRemoveMenu();
  ASSERT_TRUE(Shown(cascade)) << "opened again";
  EXPECT_FALSE(Shown(list->Parent()));
  EXPECT_EQ(list->MenuItem(), nullptr) << "the closed level keeps no item of the refilled cascade";
  delete named["B"];
  ASSERT_EQ(cascade->RootItem()->Count(), 1);
  EXPECT_EQ(cascade->RootItem()->Item(0)->Count(), 2) << "B left the live items";
  first->SetHotIndex(0);
  first->OpenSubMenu();
  EXPECT_TRUE(Shown(list->Parent()));
  EXPECT_EQ(list->MenuItem(), cascade->RootItem()->Item(0)) << "the level shows the live item again";
  bar->HideOptionWindow();
}

// The bar shows a separator only between two of the buttons it shows: none leads, trails or
// follows another, whether the buttons went by "Add or Remove Buttons", for lack of room or
// were placed so. A bar too short for its last buttons, one of its middle group unchecked,
// ended in a separator and a gap: the overflow brought back the separator closing that group
// with the group's next button.
TEST_F(PopupsTest, ABarShowsASeparatorOnlyBetweenTwoOfItsButtons) {
  struct Case {
    const char* Controls;
    const char* Unchecked;  // clicked in the cascade, in this order
    char LastFitting;       // the bar is cut short after this control; 0: it holds them all
    const char* Shown;
  };
  const Case cases[] = {
      {"ABC|DEF|GH", "D", 'D', "A B C S1 E"},  // E comes back, the separator after it waits for G
      {"AB|CD", "CD", 0, "A B"},               // the last group unchecked
      {"AB|CD", "AB", 0, "C D"},               // the first group unchecked
      {"A|BC|D", "BC", 0, "A S1 D"},           // a middle group unchecked
      {"|A|B|", "", 0, "A S2 B"},              // placed first and last
      {"A||B", "", 0, "A S1 B"},               // placed twice in a row
  };
  bar->SetLiveOptionWindow(true);
  // The controls the bar shows, by name, in their order on it.
  auto shown = [&] {
    std::string out;
    for (TControl* c : ListOf(bar->ControlList()))
      if (c->Parent() == bar && c->Visible() && c->Top() < bar->Height() && c->Left() < bar->Width())
        out += (out.empty() ? "" : " ") + c->Name();
    return out;
  };
  auto uncheck = [&](const std::string& name) {
    bar->ShowOptionWindow(100, 100, true);
    TControlSelectorPanel* p = bar->OptionPanel();
    const TRect entry = p->AddRemoveItem().Bounds;
    p->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(entry.left + 5, entry.top + 5));
    TKTBPopupPanel* first = p->AddRemoveWindow()->PopupPanel();
    TKTBMenuItem* barItem = p->AddRemoveWindow()->RootItem()->Item(0);
    first->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(barItem->Bounds.left + 5, barItem->Bounds.top + 5));
    TKTBPopupPanel* list = first->SubWindow()->PopupPanel();
    for (int i = 0; i < barItem->Count(); ++i) {
      if (barItem->Item(i)->Caption != name) continue;
      const TRect b = barItem->Item(i)->Bounds;
      list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.left + 5, b.top + 5));
      list->Perform(WM_LBUTTONUP, 0, MAKELPARAM(b.left + 5, b.top + 5));
    }
    bar->HideOptionWindow();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Controls) + " unchecking " + c.Unchecked);
    form->SetClientSize(302, 260);
    for (TControl* control : ListOf(bar->ControlList())) delete control;
    named.clear();
    Controls(c.Controls);
    if (c.LastFitting) {
      TControl* last = named[std::string(1, c.LastFitting)];
      form->SetClientSize(bar->Left() + last->Left() + last->Width() + bar->RightHandleWidth(), 260);
      bar->UpdateOverflow();
      ASSERT_GT(bar->HiddenControls()->Count(), 0) << "the last buttons wait in the pop-up";
    }
    for (const char* name = c.Unchecked; *name; ++name) uncheck(std::string(1, *name));
    EXPECT_EQ(shown(), c.Shown);
  }
}

// A live pop-up is built again when a control moves; a button used from it closes it.
TEST_F(PopupsTest, AButtonClickedInThePopupClosesItAndALivePopupFollowsMoves) {
  Controls("ABC");
  bar->SetLiveOptionWindow(true);
  bar->HiddenControls()->Add(named["C"]);
  bar->ShowOptionWindow(100, 100, true);
  ASSERT_EQ(Listed(), "C");
  bar->HiddenControls()->Add(named["B"]);
  bar->RebuildLiveOptionWindow();  // as when a control of the bar moves
  EXPECT_EQ(Listed(), "B C") << "the open pop-up was built again";
  ASSERT_TRUE(Shown(Window()));
  Click(named["C"]);
  EXPECT_FALSE(Shown(Window()));
}

// The handle that opened the pop-up stays pressed while it shows, after the press is over;
// hidden, the handle is up again.
TEST_F(PopupsTest, TheHandleIsDrawnPressedWhileItsPopupShows) {
  BarWithColouredHandle();
  const int x = bar->Width() - 4, y = bar->Height() / 2;
  bar->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ASSERT_TRUE(Shown(Window()));
  EXPECT_TRUE(ColorNear(HandleColour(), kHandleDown, 0)) << "the press over, the pop-up open";
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_TRUE(ColorNear(HandleColour(), kHandleDown, 0)) << "released";
  bar->HideOptionWindow();
  EXPECT_TRUE(ColorNear(HandleColour(), kHandleNormal, 0)) << "the pop-up hidden";
}

// A pop-up the program opens, with no press on the handle, has the bar paint its handle
// pressed on the screen too, not only when something else repaints it.
TEST_F(PopupsTest, APopupTheProgramOpensHasItsHandlePaintedPressed) {
  BarWithColouredHandle();
  const struct {
    const char* Name;
    std::function<void()> Open;
  } openers[] = {{"OptionClick", [&] { bar->OptionClick(); }},
                 {"ShowOptionWindow", [&] { bar->ShowOptionWindow(0, 0, false); }}};
  for (const auto& opener : openers) {
    ValidateRect(bar->Handle(), nullptr);
    opener.Open();
    ASSERT_TRUE(Shown(Window())) << opener.Name;
    RECT update{};
    const TPoint handle = InHandle();
    EXPECT_TRUE(GetUpdateRect(bar->Handle(), &update, FALSE) && PtInRect(&update, handle))
        << opener.Name << ": the handle is to be painted again";
    EXPECT_TRUE(ColorNear(HandleColour(), kHandleDown, 0)) << opener.Name;
    bar->HideOptionWindow();
  }
}

// A group's members apart while the pop-up shows, one on the bar and one in the pop-up: the
// one pressed releases the other wherever it is.
TEST_F(PopupsTest, AGroupButtonPressedOnTheBarOrInThePopupReleasesItsMemberInTheOther) {
  Controls("ABC");
  auto* onBar = static_cast<TKsqCustomToolBarButton*>(named["A"]);
  auto* inPopup = static_cast<TKsqCustomToolBarButton*>(named["C"]);
  onBar->SetGroupIndex(1);
  inPopup->SetGroupIndex(1);
  bar->HiddenControls()->Add(inPopup);
  bar->ShowOptionWindow(100, 100, true);
  ASSERT_EQ(inPopup->Parent(), bar->OptionPanel());
  const struct {
    const char* Name;
    TKsqCustomToolBarButton *Pressed, *Released;
  } rows[] = {{"pressed in the pop-up", inPopup, onBar},
              {"pressed on the bar", onBar, inPopup},
              {"in the pop-up again", inPopup, onBar}};
  for (const auto& row : rows) {
    row.Pressed->SetDown(true);
    EXPECT_TRUE(row.Pressed->Down()) << row.Name;
    EXPECT_FALSE(row.Released->Down()) << row.Name;
    EXPECT_EQ(row.Released->DrawState(), TToolButtonState::Up) << row.Name;
  }
  bar->HideOptionWindow();
}

TEST_F(PopupsTest, AMenuLevelIsMeasuredFromItsCaptions) {
  TKTBPopupWindow window(form.get());
  window.CreateRootItem();
  TKTBMenuItem* root = window.RootItem();
  root->AddItem()->Caption = "a";
  root->AddItem()->Caption = "b";
  TKTBPopupPanel* panel = window.PopupPanel();
  panel->Measure();
  EXPECT_EQ(panel->Width(), 70 + 4) << "at least 70 wide";
  EXPECT_EQ(root->Item(1)->Bounds, TRect(2, 28, 72, 52)) << "24 high, 2 apart";
  EXPECT_EQ(panel->Height(), 54);
  const int plain = [&] {
    root->Item(0)->Caption = root->Item(1)->Caption = std::string(30, 'W');
    panel->Measure();
    return panel->Width();
  }();
  root->Item(0)->AddItem();
  root->Item(1)->AddItem();
  panel->Measure();
  EXPECT_EQ(panel->Width(), plain + 60) << "30 more for each item with sub-items";
  EXPECT_THROW(root->Item(2), Exception);
}

TEST_F(PopupsTest, ALevelNearTheRightEdgeOpensToTheLeftOfItsItem) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  TKTBPopupWindow window(form.get());
  window.CreateRootItem();
  TKTBMenuItem* item = window.RootItem()->AddItem();
  item->Caption = "More";
  item->AddItem()->Caption = "Deeper";
  window.PopupPanel()->Measure();
  window.SizeToPanel();
  window.ShowAt(work.right - window.Width() - 1, 100);
  TKTBPopupPanel* panel = window.PopupPanel();
  panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(item->Bounds.left + 3, item->Bounds.top + 3));
  ASSERT_NE(panel->SubWindow(), nullptr);
  EXPECT_EQ(panel->SubWindow()->Left(),
            panel->ClientToScreen(POINT{item->Bounds.left, 0}).x - panel->SubWindow()->Width());
  EXPECT_EQ(panel->OpenIndex(), 0);
  TKTBPopupWindow::ClosePopup(&window);
  EXPECT_FALSE(Shown(panel->SubWindow()));
  EXPECT_EQ(panel->HotIndex(), -1);
}

// Losing the activation hides the pop-up on the next tick, and the bar lays itself out.
TEST_F(PopupsTest, ThePopupHidesOnTheTickAfterItLosesTheActivation) {
  Controls("AB");
  bar->SetLiveOptionWindow(true);
  bar->ShowOptionWindow(100, 100, true);
  ASSERT_TRUE(Shown(Window()));
  SetActiveWindow(form->Handle());
  EXPECT_TRUE(PumpUntil([&] { return !Shown(Window()); }));
  EXPECT_FALSE(Window()->HideTimerRunning());
}

// Escape closes the pop-up that has the keyboard, the cascade before the pop-up it came from,
// and the window the pop-up was opened from is active again with the focus where it was: the
// pop-up stayed open on Escape.
TEST_F(PopupsTest, EscapeClosesThePopupAndTheFocusGoesBackWhereItWas) {
  Controls("AB");
  bar->SetLiveOptionWindow(true);
  auto* edit = new TEdit(form.get());
  edit->SetBounds(10, 200, 100, 21);
  edit->SetParent(form.get());
  edit->SetFocus();
  bar->ShowOptionWindow(100, 100, true);
  ASSERT_TRUE(Shown(Window()));
  ASSERT_EQ(GetActiveWindow(), Window()->Handle());
  TControlSelectorPanel* p = bar->OptionPanel();
  p->OpenAddRemoveMenu();
  TKTBPopupWindow* cascade = p->AddRemoveWindow();
  ASSERT_TRUE(Shown(cascade));
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Shown(cascade));
  EXPECT_TRUE(Shown(Window())) << "one pop-up at a time";
  EXPECT_EQ(GetActiveWindow(), Window()->Handle());
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Shown(Window()));
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_EQ(GetFocus(), edit->Handle());
}

TEST_F(PopupsTest, AFreedControlLeavesThePanelAndTheCascade) {
  Controls("ABC");
  bar->SetLiveOptionWindow(true);
  bar->HiddenControls()->Add(named["B"]);
  bar->HiddenControls()->Add(named["C"]);
  bar->ShowOptionWindow(100, 100, true);
  TControlSelectorPanel* p = bar->OptionPanel();
  p->OpenAddRemoveMenu();
  TKTBPopupPanel* first = p->AddRemoveWindow()->PopupPanel();
  TKTBMenuItem* barItem = p->AddRemoveWindow()->RootItem()->Item(0);
  first->SetHotIndex(0);
  first->OpenSubMenu();
  ASSERT_NE(first->SubWindow(), nullptr);
  delete named["C"];
  EXPECT_EQ(Listed(), "B");
  ASSERT_EQ(barItem->Count(), 2);
  EXPECT_EQ(barItem->Item(1)->Caption, "B");
  bar->HideOptionWindow();
}

TEST_F(PopupsTest, TheCustomizeEntryCarriesTheCustomizersCaptionAndOpensIt) {
  Controls("AB");
  auto* customizer = new TKsqToolBarCustomizer(form.get());
  customizer->SetCaption("Customize");
  TKsqCustomToolBar* opened = nullptr;
  customizer->OnShowCustomizer = [&](TObject*, TKsqCustomToolBar* b) { opened = b; };
  bar->SetCustomizer(customizer);
  bar->ShowOptionWindow(100, 100, true);
  TControlSelectorPanel* p = bar->OptionPanel();
  EXPECT_TRUE(p->HasOptions());
  EXPECT_NE(p->OptionsItem().Bounds, TRect());
  p->OpenOptions();
  ASSERT_NE(p->CustomizeOption(), nullptr);
  EXPECT_EQ(p->CustomizeOption()->Caption(), "Customize Edit bar");
  EXPECT_TRUE(Shown(p->CustomizeWindow()));
  TCustomizeOption* entry = p->CustomizeOption();
  entry->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  entry->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(opened, bar);
  EXPECT_FALSE(Shown(p->CustomizeWindow()));
  delete customizer;
  EXPECT_EQ(bar->Customizer(), nullptr) << "a freed customizer is forgotten";
  EXPECT_EQ(p->Customizer(), nullptr);
}

// The line over the entries, the down marker of "Add or Remove Buttons" and the right-pointing
// one of "Options", in the entries' text colour.
TEST_F(PopupsTest, TheEntriesPaintTheirLineAndMarkers) {
  Controls("AB");
  bar->SetLiveOptionWindow(true);
  auto* customizer = new TKsqToolBarCustomizer(form.get());
  bar->SetCustomizer(customizer);
  bar->HiddenControls()->Add(named["B"]);
  bar->PrepareOptionWindow();
  TControlSelectorPanel* p = bar->OptionPanel();
  auto bitmap = OnWhite(p);
  const TRect add = p->AddRemoveItem().Bounds, options = p->OptionsItem().Bounds;
  const TColor text = styler->ButtonAppearance()->Get<&ksq_toolbar::TButtonAppearanceValues::CaptionTextColor>();
  struct Probe {
    int X, Y;
    TColor Colour;
    const char* What;
  };
  const Probe probes[] = {
      {int(options.left) + 10, int(options.top) - 4, TColor(0x808080), "the line over the entries"},
      {int(add.right) - 7, int(add.bottom) - 8, text, "the down marker's point"},
      {int(add.right) - 9, int(add.bottom) - 10, text, "the down marker's top line"},
      {int(options.right) - 6, int(options.top) + 9, text, "the right marker's point"},
      {int(options.right) - 8, int(options.top) + 7, text, "the right marker's back"},
      {int(options.right) - 5, int(options.top) + 9, TColor(0xF7F8F9), "beside the point: the panel"},
  };
  for (const Probe& probe : probes) EXPECT_EQ(bitmap->Canvas()->Pixel(probe.X, probe.Y), probe.Colour) << probe.What;
}

}  // namespace
