// The styled menus on real windows: styler links, the engine's hooks, a form's main menu,
// popup placement, a popup really tracked and its window inspected while it is open, popup
// window decoration, the MDI window list, the side-bar caption and menu animation.
#include <map>

#include "FreedMemoryWatch.h"
#include "KsqMenuUtil.h"
#include "KsqMenus.h"
#include "KsqMenusInternal.h"
#include "KsqOfficePaint.h"
#include "MenuTestSupport.h"
#include "OfficeTestSupport.h"
#include "PixelProbe.h"
#include "StdCtrls.h"
#include "child_process.h"
#include "user_input.h"

namespace {

using namespace ksq_menus;

class MenuWindowTest : public OfficeFormTest {
 protected:
  TMenuItem* Item(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(form.get());
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
};

TEST_F(MenuWindowTest, AMenuAlwaysHasAStyler) {
  auto* menu = new TKsqPopupMenu(form.get());
  TCustomKsqMenuStyler* own = menu->ActiveStyler();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Name(), "InternalMenuStyler");
  EXPECT_TRUE(own->ComponentStyle().Contains(csSubComponent));
  EXPECT_EQ(menu->MenuStyler(), nullptr);
  EXPECT_EQ(own->Menu(), menu);
  menu->SetMenuStyler(nullptr);  // none linked: nothing changes
  EXPECT_EQ(menu->ActiveStyler(), own);

  auto* shared = new TKsqMenuOfficeStyler(form.get());
  menu->SetMenuStyler(shared);
  EXPECT_EQ(menu->ActiveStyler(), shared);
  EXPECT_EQ(menu->FindComponent("InternalMenuStyler"), nullptr);
  EXPECT_EQ(shared->Menu(), menu);
  menu->SetMenuStyler(shared);  // the same again: nothing changes
  EXPECT_EQ(menu->ActiveStyler(), shared);

  menu->SetMenuStyler(nullptr);  // unlinked: a fresh styler of its own
  TCustomKsqMenuStyler* fresh = menu->ActiveStyler();
  EXPECT_NE(fresh, shared);
  EXPECT_EQ(fresh->Name(), "InternalMenuStyler");
  EXPECT_EQ(fresh->ClassType(), TCustomKsqMenuStyler::StaticClass());

  // A linked styler that goes away leaves the menu with one of its own, also when a main
  // menu and the styler share their owner.
  auto* main = new TKsqMainMenu(form.get());
  EXPECT_EQ(main->ActiveStyler()->ClassType(), TKsqMenuStyler::StaticClass());
  auto* other = new TKsqMenuStyler(nullptr);
  main->SetMenuStyler(other);
  delete other;
  EXPECT_NE(main->ActiveStyler(), nullptr);
  EXPECT_EQ(main->MenuStyler(), nullptr);
  EXPECT_EQ(main->ActiveStyler()->Menu(), main);
  main->SetMenuStyler(shared);
  delete shared;
  EXPECT_EQ(main->ActiveStyler()->Name(), "InternalMenuStyler");
  EXPECT_EQ(main->Version(), "2.4.0.10");
  main->SetVersion("9.9.9.9");
  EXPECT_EQ(main->Version(), "2.4.0.10");
}

TEST_F(MenuWindowTest, AStylerThatOutlivesItsMainMenuKeepsNoHandlerOfIt) {
  auto styler = std::make_unique<TKsqMenuStyler>(nullptr);
  auto* menu = new TKsqMainMenu(form.get());
  menu->SetMenuStyler(styler.get());
  EXPECT_TRUE(static_cast<bool>(styler->Font()->OnChange)) << "its font refreshes the menu";
  auto* other = new TKsqMenuStyler(form.get());
  menu->SetMenuStyler(other);
  EXPECT_FALSE(static_cast<bool>(styler->Font()->OnChange));
  menu->SetMenuStyler(styler.get());
  delete menu;
  EXPECT_FALSE(static_cast<bool>(styler->Font()->OnChange));
  EXPECT_EQ(styler->Menu(), nullptr);
  styler->Font()->SetSize(20);
}

TEST_F(MenuWindowTest, ItemsKeepTheirOwnHandlers) {
  auto* menu = new TKsqPopupMenu(form.get());
  auto* own = new TMenuItem(form.get());
  int measured = 0;
  own->OnMeasureItem = [&](TObject*, TCanvas*, int&, int&) { ++measured; };
  auto* drawn = new TMenuItem(form.get());
  drawn->OnDrawItem = [](TObject*, TCanvas*, RECT, bool) {};
  menu->Items()->Add(own);
  menu->Items()->Add(drawn);
  Item(menu->Items(), "Plain");
  EXPECT_TRUE(static_cast<bool>(own->OnAdvancedDrawItem)) << "the engine still draws it";
  MeasuredItem(own);
  EXPECT_EQ(measured, 1);
  EXPECT_FALSE(static_cast<bool>(drawn->OnAdvancedDrawItem));
  EXPECT_TRUE(static_cast<bool>(menu->Items()->Items(2)->OnAdvancedDrawItem));
  EXPECT_TRUE(static_cast<bool>(menu->Items()->Items(2)->OnMeasureItem));
  // Items added later are hooked as they come, sub-items included.
  TMenuItem* late = new TMenuItem(form.get());
  Item(late, "Sub");
  menu->Items()->Add(late);
  EXPECT_TRUE(static_cast<bool>(late->Items(0)->OnAdvancedDrawItem));
}

// An item that moves on to another menu (a bar's drop-down borrows its item's sub-items each
// time it opens, in a popup of its own) is drawn and measured by that menu, not by the one it
// left, which may be gone; a handler of the application's own stays. A drop-down of the
// toolbar's menu bar drew blank once a freed one's memory was used again.
TEST_F(MenuWindowTest, AnItemMovedToAnotherMenuIsDrawnByIt) {
  auto* first = new TKsqPopupMenu(form.get());
  auto* second = new TKsqPopupMenu(form.get());
  auto* moved = new TMenuItem(form.get());
  Item(moved, "Sub");
  auto* own = new TMenuItem(form.get());
  own->OnAdvancedDrawItem = [](TObject*, TCanvas*, RECT, TOwnerDrawState) {};
  first->Items()->Add(moved);
  first->Items()->Add(own);
  ASSERT_EQ(moved->OnAdvancedDrawItem.Data(), static_cast<void*>(static_cast<TPopupMenu*>(first)));
  for (TMenuItem* item : {moved, own}) {
    first->Items()->Remove(item);
    second->Items()->Add(item);
  }
  for (TMenuItem* item : {moved, moved->Items(0)}) {
    SCOPED_TRACE(item->Caption());
    EXPECT_EQ(item->OnAdvancedDrawItem.Data(), static_cast<void*>(static_cast<TPopupMenu*>(second)));
    EXPECT_EQ(item->OnMeasureItem.Data(), static_cast<void*>(static_cast<TPopupMenu*>(second)));
  }
  EXPECT_EQ(own->OnAdvancedDrawItem.Data(), nullptr) << "the application's handler stays";
  delete first;
  TPaintedPopup painted = PaintedPopup(second->Items(), 0);
  EXPECT_FALSE(
      PixelOf(painted.Bitmap.get(), painted.Items[0].left + 4, painted.Items[0].top + 4).Near(RgbOf(clBlack), 0))
      << "the engine painted the moved item";
}

TEST_F(MenuWindowTest, AFormsMainMenuIsMeasuredAndDrawnByTheEngine) {
  auto* styler = new TKsqMenuOfficeStyler(form.get());
  auto* menu = new TKsqMainMenu(form.get());
  menu->SetMenuStyler(styler);
  TMenuItem* file = Item(menu->Items(), "&File");
  TMenuItem* save = Item(file, "&Save");
  save->SetShortCut(ShortCut('S', {ssCtrl}));
  int saves = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  form->SetMenu(menu);
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  std::vector<WORD> keys;
  edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  Application->ProcessMessages();

  MEASUREITEMSTRUCT mis{ODT_MENU, 0, file->Command(), 10, 10, reinterpret_cast<ULONG_PTR>(file)};
  SendMessageA(form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  TMeasureCanvas canvas;
  canvas->Font()->Assign(Screen->MenuFont());
  TRect text(0, 0, 0, 0);
  canvas->DrawText("&File", text, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(int(mis.itemWidth), text.Width()) << "a bar item without picture: its caption";

  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(60, 20);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_MENU;
  dis.itemID = file->Command();
  dis.itemState = ODS_SELECTED;
  dis.hDC = bitmap->Canvas()->Handle();
  dis.rcItem = {0, 0, 60, 20};
  dis.itemData = reinterpret_cast<ULONG_PTR>(file);
  SendMessageA(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  TRootItem* root = styler->RootItem();
  EXPECT_EQ(PixelOf(bitmap.get(), 30, 0), RgbOf(root->SelectedBorderColor()));
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(2, 1), root->GetSelectedColor(0), 6));
  // The drop-down joins the open item: its bottom row in the background colour.
  EXPECT_EQ(PixelOf(bitmap.get(), 30, 19), RgbOf(styler->Background()->Color()));

  // Short-cuts run before the focused control's KeyDown.
  edit->SetFocus();
  PressKey('S', {ssCtrl});
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(keys.empty());
}

// A disabled item of the menu bar (the main window disables them while an operation runs)
// stands out from the bar in every office look: painted with and without its caption, most of
// the pixels the caption changes stand out from what they cover. The system's grey stood at
// 1.1:1 on Obsidian's grey bar, and at 1.3:1 to 2.3:1 on the others.
TEST_F(MenuWindowTest, ADisabledItemOfTheMenuBarStandsOutFromTheBarInEveryLook) {
  auto* styler = new TKsqMenuOfficeStyler(form.get());
  auto* menu = new TKsqMainMenu(form.get());
  menu->SetMenuStyler(styler);
  TMenuItem* device = Item(menu->Items(), "&Device");
  Item(device, "&Read");
  device->SetEnabled(false);
  form->SetMenu(menu);
  Application->ProcessMessages();
  auto painted = [&] {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(70, 20);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = device->Command();
    dis.itemState = ODS_DISABLED | ODS_GRAYED;
    dis.hDC = bitmap->Canvas()->Handle();
    dis.rcItem = {0, 0, 70, 20};
    dis.itemData = reinterpret_cast<ULONG_PTR>(device);
    SendMessageA(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    return bitmap;
  };
  for (int style = osOffice2003Blue; style <= osWhidbey; ++style) {
    if (style == osCustom) continue;
    styler->SetStyle(TOfficeStyle(style));
    device->SetCaption("&Device");
    const auto with = painted();
    device->SetCaption(" ");
    const auto without = painted();
    const TStrokes caption = StrokesOf(with.get(), without.get(), TRect(0, 0, 70, 20), 3);
    ASSERT_GT(caption.Changed, 0) << TTypeOf<TMenuOfficeStyle>::Info()->EnumNames[style];
    EXPECT_GE(caption.StandingOut, caption.Changed * 3 / 4) << TTypeOf<TMenuOfficeStyle>::Info()->EnumNames[style];
  }
}

TEST_F(MenuWindowTest, PopupsLeaveRoomForTheirFrame) {
  struct Case {
    TPopupAlignment Alignment;
    int X, Width, Desktop, Want;
  };
  const Case cases[] = {
      {paLeft, 100, 150, 1024, 100},    // room on the right
      {paLeft, 900, 150, 1024, 917},    // none: moved right
      {paLeft, 1015, 150, 1024, 1023},  // but never to the desktop's width
      {paRight, 500, 150, 1024, 517},   // room on the left
      {paRight, 100, 150, 1024, 100},   // none
      {paCenter, 500, 150, 1024, 508}, {paCenter, 1020, 150, 1024, 1023},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PopupMenuX(c.X, c.Width, c.Desktop, c.Alignment), c.Want) << c.Alignment << " " << c.X;

  auto* popup = new TKsqPopupMenu(form.get());
  int tracked = 0, popups = 0;
  POINT at{};
  TPopupMenu::TrackHandler = [&](TPopupMenu*, int x, int y) {
    ++tracked;
    at = {x, y};
    return UINT(0);
  };
  popup->OnPopup = [&](TObject*) { ++popups; };
  popup->Popup(10, 10);
  EXPECT_EQ(tracked, 0) << "an empty popup does not open";
  EXPECT_EQ(popups, 0);
  Item(popup->Items(), "Read device");
  const int width = MeasuredItem(popup->Items()->Items(0)).cx + 17;
  const int desktop = GetSystemMetrics(SM_CXSCREEN);
  popup->PopupAt({desktop - 20, 30});
  TPopupMenu::TrackHandler = nullptr;
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(at.x, PopupMenuX(desktop - 20, width, desktop, paLeft));
  EXPECT_EQ(at.x, desktop - 3);
  EXPECT_EQ(at.y, 30);
}

// Watches the thread's popup-menu windows: where the system first placed each one (before
// any of its items is drawn).
class PopupWindowWatch {
 public:
  PopupWindowWatch() {
    self = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &Hook, nullptr, GetCurrentThreadId());
  }
  ~PopupWindowWatch() {
    UnhookWindowsHookEx(hook_);
    self = nullptr;
  }
  PopupWindowWatch(const PopupWindowWatch&) = delete;
  PopupWindowWatch& operator=(const PopupWindowWatch&) = delete;
  // The shown popup-menu windows, in the order they opened.
  std::vector<HWND> Shown() const {
    std::vector<HWND> shown;
    for (HWND wnd : order_)
      if (IsWindow(wnd) && IsWindowVisible(wnd)) shown.push_back(wnd);
    return shown;
  }
  RECT Native(HWND wnd) const { return native_.at(wnd); }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    auto* m = reinterpret_cast<CWPRETSTRUCT*>(l);
    char cls[16] = {};
    if (code >= 0 && m->message == WM_WINDOWPOSCHANGED && GetClassNameA(m->hwnd, cls, sizeof cls) &&
        std::string(cls) == "#32768" && !self->native_.count(m->hwnd)) {
      RECT r;
      GetWindowRect(m->hwnd, &r);
      if (r.right > r.left) {
        self->native_[m->hwnd] = r;
        self->order_.push_back(m->hwnd);
      }
    }
    return CallNextHookEx(nullptr, code, w, l);
  }
  static inline PopupWindowWatch* self = nullptr;
  HHOOK hook_;
  std::map<HWND, RECT> native_;
  std::vector<HWND> order_;
};

struct OpenPopup {
  RECT Native, Now, Region;
  int RegionKind;
  bool Subclassed;
  int Width() const { return Native.right - Native.left; }
  int Height() const { return Native.bottom - Native.top; }
};

OpenPopup Inspect(const PopupWindowWatch& watch, HWND wnd) {
  OpenPopup p{};
  p.Native = watch.Native(wnd);
  GetWindowRect(wnd, &p.Now);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  p.RegionKind = GetWindowRgn(wnd, region);
  GetRgnBox(region, &p.Region);
  DeleteObject(region);
  p.Subclassed = GetWindowLongPtrA(wnd, GWLP_USERDATA) != 0 &&
                 GetWindowLongPtrA(wnd, GWLP_WNDPROC) != LONG_PTR(GetClassLongPtrA(wnd, GCLP_WNDPROC));
  return p;
}

// Runs the steps one after the other from a timer while the popup is tracked; the last one
// should close it.
class TrackedSteps {
 public:
  explicit TrackedSteps(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
    self = this;
    timer_ = SetTimer(nullptr, 0, 150, &Tick);
  }
  ~TrackedSteps() {
    KillTimer(nullptr, timer_);
    self = nullptr;
  }
  TrackedSteps(const TrackedSteps&) = delete;
  TrackedSteps& operator=(const TrackedSteps&) = delete;
  size_t Done() const { return next_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!self || self->next_ >= self->steps_.size()) {
      EndMenu();  // whatever happened, the test goes on
      return;
    }
    self->steps_[self->next_++]();
  }
  static inline TrackedSteps* self = nullptr;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
  UINT_PTR timer_;
};

TEST_F(MenuWindowTest, ATrackedPopupIsFramedMovedAndRestoredWhenItCloses) {
  auto* popup = new TKsqPopupMenu(form.get());
  TMenuItem* clock = Item(popup->Items(), "&Clock");
  Item(clock, "4 MHz");
  Item(clock, "8 MHz");
  Item(popup->Items(), "&Read device");
  Item(popup->Items(), "&Write device");
  PopupWindowWatch watch;
  std::vector<OpenPopup> seen;
  HWND first = nullptr;
  TrackedSteps steps({
      [&] {
        std::vector<HWND> shown = watch.Shown();
        ASSERT_EQ(shown.size(), 1u);
        first = shown[0];
        seen.push_back(Inspect(watch, first));
        // The first item is selected and its sub-menu opened by the keyboard.
        PostMessageA(first, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(first, WM_KEYDOWN, VK_RIGHT, 0);
      },
      [&] {
        std::vector<HWND> shown = watch.Shown();
        ASSERT_EQ(shown.size(), 2u);
        seen.push_back(Inspect(watch, shown[1]));
        EndMenu();
      },
  });
  popup->Popup(200, 150);
  ASSERT_EQ(seen.size(), 2u) << "the popup was open while the steps ran";
  const OpenPopup& top = seen[0];
  // A top-level popup: 1 pixel left, 2 up; its region 1 in from every side and 17 more at
  // the right; the decoration's window procedure in place.
  EXPECT_EQ(top.Now.left - top.Native.left, -1);
  EXPECT_EQ(top.Now.top - top.Native.top, -2);
  EXPECT_EQ(top.RegionKind, SIMPLEREGION);
  EXPECT_EQ(top.Region.left, 1);
  EXPECT_EQ(top.Region.top, 1);
  EXPECT_EQ(top.Region.right, top.Width() - 1 - 17);
  EXPECT_EQ(top.Region.bottom, top.Height() - 1);
  EXPECT_TRUE(top.Subclassed);
  // Its sub-menu opens to the right and is moved 14 pixels left.
  const OpenPopup& sub = seen[1];
  EXPECT_GT(sub.Native.left, top.Now.left);
  EXPECT_EQ(sub.Now.left - sub.Native.left, -14);
  EXPECT_EQ(sub.Now.top, sub.Native.top);
  EXPECT_TRUE(sub.Subclassed);
  // Closed: gone, or back to its own procedure without the region.
  if (IsWindow(first)) {
    EXPECT_EQ(GetWindowLongPtrA(first, GWLP_USERDATA), 0);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(first, region), ERROR);
    DeleteObject(region);
  }
}

TEST_F(MenuWindowTest, ASubMenuOpeningToTheLeftIsMovedRight) {
  auto* popup = new TKsqPopupMenu(form.get());
  TMenuItem* clock = Item(popup->Items(), "&Clock");
  Item(clock, "4 MHz");
  Item(popup->Items(), "&Read device");
  PopupWindowWatch watch;
  std::vector<OpenPopup> seen;
  TrackedSteps steps({
      [&] {
        std::vector<HWND> shown = watch.Shown();
        ASSERT_EQ(shown.size(), 1u);
        seen.push_back(Inspect(watch, shown[0]));
        PostMessageA(shown[0], WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(shown[0], WM_KEYDOWN, VK_RIGHT, 0);
      },
      [&] {
        std::vector<HWND> shown = watch.Shown();
        ASSERT_EQ(shown.size(), 2u);
        seen.push_back(Inspect(watch, shown[1]));
        EndMenu();
      },
  });
  // At the right edge of the desktop there is no room for the sub-menu on the right.
  popup->Popup(GetSystemMetrics(SM_CXSCREEN) - 120, 150);
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_LT(seen[1].Native.left, seen[0].Now.left) << "the sub-menu opened to the left";
  EXPECT_EQ(seen[1].Now.left - seen[1].Native.left, 20);
}

// Each item of a tracked popup, as the system hands it to be drawn: the popup's rectangle the
// columns are painted over, taken on that item's device context, and the item's rectangle.
class DrawnItemWatch {
 public:
  DrawnItemWatch() {
    self = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &Hook, nullptr, GetCurrentThreadId());
  }
  ~DrawnItemWatch() {
    UnhookWindowsHookEx(hook_);
    self = nullptr;
  }
  DrawnItemWatch(const DrawnItemWatch&) = delete;
  DrawnItemWatch& operator=(const DrawnItemWatch&) = delete;
  struct Drawn {
    TRect Item, Columns;
  };
  std::map<UINT, Drawn> ByCommand;
  std::map<UINT, TMenuItem*> Items;
  // Runs on each item's device context once the item is drawn.
  std::function<void(TMenuItem*, HDC, const RECT&)> AfterDrawing;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    auto* m = reinterpret_cast<CWPRETSTRUCT*>(l);
    if (code >= 0 && m->message == WM_DRAWITEM) {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(m->lParam);
      const auto item = self->Items.find(draw->itemID);
      if (draw->CtlType == ODT_MENU && item != self->Items.end()) {
        TCanvas canvas;
        canvas.SetHandle(draw->hDC);
        self->ByCommand[draw->itemID] = {draw->rcItem, ksq_menus_internal::PopupRect(item->second, &canvas)};
        canvas.SetHandle(nullptr);
        if (self->AfterDrawing) self->AfterDrawing(item->second, draw->hDC, draw->rcItem);
      }
    }
    return CallNextHookEx(nullptr, code, w, l);
  }
  static inline DrawnItemWatch* self = nullptr;
  HHOOK hook_;
};

// The popup's columns (icon bar, background) are painted over the rectangle its items take in
// the window, in the coordinates the items are drawn in. Wine draws the menu's frame inside the
// window and its items some pixels in: a rectangle taken from (0, 0) ended above the last
// item's bottom rows, which kept what was drawn there before ("Windows 98", the theme list's
// last item, kept its selection's frame, and looked cut).
TEST_F(MenuWindowTest, ThePopupsColumnsCoverEveryItemWhereItIsDrawn) {
  auto* popup = new TKsqPopupMenu(form.get());
  DrawnItemWatch watch;
  for (const char* caption : {"Default", "Office 2007 Luna", "Office 2003 Silver", "Windows 98"}) {
    TMenuItem* item = Item(popup->Items(), caption);
    watch.Items[item->Command()] = item;
  }
  TrackedSteps steps({[] { EndMenu(); }});
  popup->Popup(200, 150);
  ASSERT_EQ(watch.ByCommand.size(), watch.Items.size()) << "every item was drawn";
  for (const auto& [command, drawn] : watch.ByCommand) {
    SCOPED_TRACE(watch.Items[command]->Caption());
    EXPECT_LE(drawn.Columns.top, drawn.Item.top);
    EXPECT_GE(drawn.Columns.bottom, drawn.Item.bottom);
    EXPECT_LE(drawn.Columns.left, drawn.Item.left);
  }
  const TRect first = watch.ByCommand.begin()->second.Item;
  EXPECT_EQ(watch.ByCommand.begin()->second.Columns.top, first.top) << "the columns start with the items";
}

// A sub-menu is framed as the first level is, at its items' right edge, where the region
// ends, whichever side it opens to: its frame stood 17 pixels further in when it opened to the
// right (the highlighted "4 MHz" went on past it) and outside the region when it opened to the
// left. And a sub-menu too short for its side bar's caption grows its items until the caption
// shows whole ("Quillo", the top of the word cut, over three items).
TEST_F(MenuWindowTest, EverySubMenuIsFramedAtItsItemsEdgeAndLongEnoughForItsSideBarCaption) {
  auto* popup = new TKsqPopupMenu(form.get());
  TCustomKsqMenuStyler* styler = popup->ActiveStyler();
  styler->SetMenuBorderColor(clRed);
  TSideBar* bar = styler->SideBar();
  bar->SetVisible(true);
  bar->SetVisibleIn(viAnyLevel);
  bar->SetCaption("Quillon");
  bar->Font()->SetColor(clWhite);
  DrawnItemWatch drawn;
  TMenuItem* clock = Item(popup->Items(), "&Clock");
  std::vector<TMenuItem*> speeds;
  for (const char* caption : {"4 MHz", "8 MHz", "12 MHz"}) {
    speeds.push_back(Item(clock, caption));
    drawn.Items[speeds.back()->Command()] = speeds.back();
  }
  Item(popup->Items(), "&Read device");
  Item(popup->Items(), "&Write device");
  TBitmap measure;
  measure.Canvas()->Font()->Assign(bar->Font());
  const int caption = measure.Canvas()->TextWidth(bar->Caption());
  for (const bool toTheLeft : {false, true}) {
    SCOPED_TRACE(toTheLeft ? "opening to the left" : "opening to the right");
    drawn.ByCommand.clear();
    PopupWindowWatch watch;
    HWND first = nullptr, sub = nullptr;
    OpenPopup shape{};
    std::vector<TColor> frameColumn;
    TrackedSteps steps({
        [&] {
          std::vector<HWND> shown = watch.Shown();
          ASSERT_EQ(shown.size(), 1u);
          first = shown[0];
          PostMessageA(first, WM_KEYDOWN, VK_DOWN, 0);  // the sub-menu's first item selected
          PostMessageA(first, WM_KEYDOWN, VK_RIGHT, 0);
        },
        [] {},  // its items drawn
        [&] {
          std::vector<HWND> shown = watch.Shown();
          ASSERT_EQ(shown.size(), 2u);
          sub = shown[1];
          shape = Inspect(watch, sub);
          HDC dc = GetWindowDC(sub);
          for (int y = shape.Region.top + 1; y < shape.Region.bottom - 1; ++y)
            frameColumn.push_back(TColor(GetPixel(dc, shape.Region.right - 1, y)));
          ReleaseDC(sub, dc);
          EndMenu();
        },
    });
    popup->Popup(toTheLeft ? GetSystemMetrics(SM_CXSCREEN) - 120 : 200, 150);
    ASSERT_EQ(steps.Done(), 3u) << "the popup was open while the steps ran";
    ASSERT_EQ(shape.Region.right, shape.Width() - 1 - 17) << "the region as at the first level";
    ASSERT_FALSE(frameColumn.empty());
    for (size_t i = 0; i < frameColumn.size(); ++i)
      EXPECT_TRUE(ColorNear(frameColumn[i], clRed, 0)) << "the frame closes the region's right edge, row " << i;
    ASSERT_EQ(drawn.ByCommand.size(), speeds.size()) << "every item was drawn";
    TRect column = drawn.ByCommand[speeds[0]->Command()].Item;
    for (const auto& [command, item] : drawn.ByCommand) UnionRect(&column, &column, &item.Item);
    EXPECT_GE(column.Height(), caption + 2 * 6) << "the caption and its margins";
    TBitmap painted;
    painted.SetPixelFormat(pf24bit);
    painted.SetSize(bar->Size(), column.Height());
    painted.Canvas()->Brush()->SetColor(clBlack);
    painted.Canvas()->FillRect(TRect(0, 0, bar->Size(), column.Height()));
    DrawSideBarCaption(popup, painted.Canvas(), TRect(0, 0, bar->Size(), column.Height()));
    const TRect ink = BoxOf(&painted, clWhite);
    ASSERT_NE(ink, NoPixels);
    EXPECT_GT(ink.top, 0) << "the caption's top is not cut";
    EXPECT_GE(ink.Height(), caption - 6) << "the whole word (less its letters' bearings)";
  }
}

// A separator of a styled popup is the engine's to draw, as every other item: beside the side
// bar, which runs the popup's whole height under its caption, and in the separator's own
// height. The system drew it itself, across the side bar and the icon bar, and its row cut the
// caption's last letter ("Quillo").
TEST_F(MenuWindowTest, ASeparatorIsDrawnBesideTheSideBar) {
  constexpr TColor kSide = TColor(0x8B4513);
  auto* popup = new TKsqPopupMenu(form.get());
  TCustomKsqMenuStyler* styler = popup->ActiveStyler();
  TSideBar* bar = styler->SideBar();
  bar->SetVisible(true);
  bar->SetVisibleIn(viAnyLevel);
  bar->SetBorderColor(clNone);
  for (int i = 0; i < 2; ++i) bar->Background()->SetColor(i, kSide);
  bar->Image()->SetColor(0, clNone);  // no picture's fill over the background
  DrawnItemWatch watch;
  std::vector<TMenuItem*> items;
  for (const char* caption : {"&Read device", "-", "&Lock bits"}) {
    items.push_back(Item(popup->Items(), caption));
    watch.Items[items.back()->Command()] = items.back();
  }
  // The side bar's column between the items around the separator, once the last is drawn.
  std::vector<TColor> besideLine;
  watch.AfterDrawing = [&](TMenuItem* item, HDC dc, const RECT& r) {
    if (item != items[2] || !watch.ByCommand.count(items[0]->Command())) return;
    for (int y = watch.ByCommand[items[0]->Command()].Item.bottom; y < r.top; ++y)
      besideLine.push_back(TColor(GetPixel(dc, r.left + bar->Size() / 2, y)));
  };
  TrackedSteps steps({[] { EndMenu(); }});
  popup->Popup(200, 150);
  ASSERT_FALSE(besideLine.empty()) << "the popup was drawn";
  for (const TColor c : besideLine) EXPECT_TRUE(ColorNear(c, kSide, 0)) << "the side bar beside the separator";
  EXPECT_EQ(watch.ByCommand.count(items[1]->Command()), 1u) << "the separator was the engine's to draw";
  EXPECT_EQ(int(besideLine.size()), styler->Separator()->Width() + 2) << "in the engine's height";
}

TEST_F(MenuWindowTest, TheSideBarCaptionStartsAboveTheBottom) {
  auto* popup = new TKsqPopupMenu(form.get());
  TSideBar* bar = popup->ActiveStyler()->SideBar();
  bar->SetCaption("Quillon");
  bar->Font()->SetColor(clWhite);
  auto captionBottom = [&] {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(25, 200);
    b.Canvas()->Brush()->SetColor(clBlack);
    b.Canvas()->FillRect(TRect(0, 0, 25, 200));
    DrawSideBarCaption(popup, b.Canvas(), TRect(0, 0, 25, 200));
    return BoxOf(&b, clWhite).bottom;
  };
  // Reading upwards from 6 pixels above the bar's end (the glyphs' cells may end a little
  // higher).
  const int bottom = captionBottom();
  EXPECT_LE(bottom, 200 - 6 + 1);
  EXPECT_GE(bottom, 200 - 6 - 3);
  // Less the height of a picture at the bottom of the bar.
  TBitmap picture;
  picture.SetSize(10, 40);
  TPicture holder;
  holder.SetGraphic(&picture);
  bar->Image()->SetImage(&holder);
  bar->Image()->SetPosition(bpBottomLeft);
  EXPECT_EQ(captionBottom(), bottom - 40);
}

TEST_F(MenuWindowTest, APopupWindowIsDecoratedOnceAndUndecoratedWhenHidden) {
  auto* menu = new TKsqMainMenu(form.get());
  TMenuItem* file = Item(menu->Items(), "&File");
  TMenuItem* open = Item(file, "&Open");
  TMenuItem* recent = Item(file, "&Recent");
  TMenuItem* first = Item(recent, "1 Flash.hex");
  TCustomKsqMenuStyler* styler = menu->ActiveStyler();
  styler->SetMenuBorderColor(clRed);
  styler->Background()->SetColor(0, clLime);
  auto decorate = [&](TMenuItem* item, int x, int y) {
    HWND wnd = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, x, y, 120, 80, nullptr, nullptr,
                               nullptr, nullptr);
    const LONG_PTR own = GetWindowLongPtrA(wnd, GWLP_WNDPROC);
    HDC dc = GetDC(wnd);
    TCanvas canvas;
    canvas.SetHandle(dc);
    DecoratePopupWindow(item, &canvas);
    DecoratePopupWindow(item, &canvas);  // a second item moves nothing more
    canvas.SetHandle(nullptr);
    ReleaseDC(wnd, dc);
    return std::pair{wnd, own};
  };
  auto [drop, own] = decorate(open, 300, 200);
  RECT r;
  GetWindowRect(drop, &r);
  EXPECT_EQ(r.left, 299);
  EXPECT_EQ(r.top, 198);
  EXPECT_NE(GetWindowLongPtrA(drop, GWLP_WNDPROC), own);
  // The frame: two nested rectangles, the outer in the menu border, the inner in the
  // background colour, 17 pixels short of the right.
  auto painted = std::make_unique<TBitmap>();
  painted->SetPixelFormat(pf24bit);
  painted->SetSize(120, 80);
  HDC windowDC = GetWindowDC(drop);
  BitBlt(painted->Canvas()->Handle(), 0, 0, 120, 80, windowDC, 0, 0, SRCCOPY);
  ReleaseDC(drop, windowDC);
  EXPECT_EQ(PixelOf(painted.get(), 50, 78), RgbOf(clRed));
  EXPECT_EQ(PixelOf(painted.get(), 120 - 1 - 17 - 1, 40), RgbOf(clRed));
  EXPECT_EQ(PixelOf(painted.get(), 50, 77), RgbOf(clLime));
  // Hidden: the region and the procedure are given back.
  ShowWindow(drop, SW_HIDE);
  EXPECT_EQ(GetWindowLongPtrA(drop, GWLP_WNDPROC), own);
  EXPECT_EQ(GetWindowLongPtrA(drop, GWLP_USERDATA), 0);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(drop, region), ERROR);
  DeleteObject(region);
  DestroyWindow(drop);
  // A second-level sub-menu that opens to the right: 14 pixels left.
  auto [sub, subOwn] = decorate(first, 300, 200);
  GetWindowRect(sub, &r);
  EXPECT_EQ(r.left, 286);
  EXPECT_EQ(r.top, 200);
  DestroyWindow(sub);
  EXPECT_NE(subOwn, 0);
}

class MenuMDITest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    frame = new TForm(nullptr);
    frame->SetPosition(poDesigned);
    frame->SetBounds(50, 50, 600, 400);
    frame->SetFormStyle(fsMDIForm);
    menu = new TKsqMainMenu(frame);
    window = new TMenuItem(frame);
    window->SetCaption("&Window");
    auto* tile = new TMenuItem(frame);
    tile->SetCaption("&Tile");
    window->Add(tile);
    menu->Items()->Add(window);
    frame->SetMenu(menu);
    frame->SetWindowMenu(window);
    frame->Show();
  }
  void TearDown() override {
    delete frame;
    VclTest::TearDown();
  }
  TForm* Child(const std::string& caption) {
    auto* child = new TForm(frame);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(caption);
    child->Show();
    return child;
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> captions;
    for (int i = 0; i < window->Count(); ++i) captions.push_back(window->Items(i)->Caption());
    return captions;
  }
  TForm* frame;
  TKsqMainMenu* menu;
  TMenuItem* window;
};

TEST_F(MenuMDITest, TheWindowMenuListsTheChildrenSortedAndChecksTheActiveOne) {
  ASSERT_EQ(menu->HookedClient(), frame->ClientHandle());
  TForm* beta = Child("Beta");
  TForm* alpha = Child("Alpha");
  TForm* beta2 = Child("Beta");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&Tile", "-", "1 Alpha", "2 Beta", "3 Beta"}));
  TMenuItem* mark = window->Items(1);
  EXPECT_EQ(mark->ShortCut(), 0xABCD);
  EXPECT_TRUE(mark->Visible());
  EXPECT_EQ(mark->AutoLineReduction, maAutomatic);
  for (int i = 2; i < 5; ++i) {
    TMenuItem* item = window->Items(i);
    EXPECT_TRUE(item->RadioItem());
    EXPECT_EQ(item->GroupIndex(), 205);
    EXPECT_EQ(item->Checked(), HWND(item->Tag) == beta2->Handle()) << item->Caption();
    EXPECT_TRUE(static_cast<bool>(item->OnAdvancedDrawItem)) << "drawn by the engine";
  }
  EXPECT_TRUE(HWND(window->Items(2)->Tag) == alpha->Handle());
  // The native menu holds the list as owner-drawn items.
  HMENU native = window->Handle();
  EXPECT_EQ(GetMenuItemCount(native), 5);
  // A click on an entry activates its child.
  window->Items(2)->Click();
  EXPECT_EQ(frame->ActiveMDIChild(), alpha);
  EXPECT_TRUE(window->Items(2)->Checked());
  EXPECT_FALSE(window->Items(4)->Checked());
  // A child that goes leaves the list; the line goes with the last one.
  delete beta;
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&Tile", "-", "1 Alpha", "2 Beta"}));
  delete alpha;
  delete beta2;
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&Tile", "-"}));
  EXPECT_FALSE(window->Items(1)->Visible());
}

// A click on an entry of the window list activates its child, and the activation has the
// client refresh the list while the click runs: every entry, the clicked one too, is freed and
// made anew (with the children maximised, already as the active one is restored). The click
// checks the child's new entry and writes nothing into the freed one (held back and zeroed by
// the watch, a freed entry would take the check there).
TEST_F(MenuMDITest, AClickOnAnEntryChecksItsNewEntryAndWritesNothingIntoTheFreedOne) {
  for (const bool maximised : {false, true}) {
    TForm* alpha = Child("Alpha");
    TForm* beta = Child("Beta");
    if (maximised) beta->SetWindowState(wsMaximized);
    ASSERT_EQ(frame->ActiveMDIChild(), beta);
    TMenuItem* clicked = window->Items(2);
    ASSERT_EQ(HWND(clicked->Tag), alpha->Handle());
    ASSERT_FALSE(clicked->Checked());
    {
      TFreedMemoryWatch watch;
      SendMessageA(frame->Handle(), WM_COMMAND, clicked->Command(), 0);
      EXPECT_NE(window->Items(2), clicked) << "the list was made anew";
      EXPECT_EQ(watch.WrittenBlocks(), 0u) << "maximised " << maximised;
    }
    EXPECT_EQ(frame->ActiveMDIChild(), alpha);
    EXPECT_EQ(alpha->WindowState() == wsMaximized, maximised);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"&Tile", "-", "1 Alpha", "2 Beta"}));
    EXPECT_TRUE(window->Items(2)->Checked());
    EXPECT_FALSE(window->Items(3)->Checked());
    delete alpha;
    delete beta;
  }
}

TEST_F(MenuMDITest, TheHookAnswersNothingWithoutAWindowMenuAndLeavesWithItsMenu) {
  HWND client = frame->ClientHandle();
  const LONG_PTR hooked = GetWindowLongPtrA(client, GWLP_WNDPROC);
  frame->SetWindowMenu(nullptr);
  EXPECT_EQ(SendMessageA(client, WM_MDIREFRESHMENU, 0, 0), 0);
  frame->SetWindowMenu(window);
  EXPECT_EQ(HMENU(SendMessageA(client, WM_MDIREFRESHMENU, 0, 0)), menu->Handle());
  frame->SetMenu(nullptr);
  delete menu;
  EXPECT_NE(GetWindowLongPtrA(client, GWLP_WNDPROC), hooked);
  EXPECT_EQ(GetWindowLongPtrA(client, GWLP_USERDATA), 0);
}

// A maximised child's caption buttons, which the MDI client puts at the bar's end, are the
// menu's to draw: owner-drawn on the bar's gradient with the system's glyph in the bar's text
// colour, in the hover box when hot. They stay through the window list's refresh and any
// rebuild of the bar, and their commands reach the child.
TEST_F(MenuMDITest, AMaximisedChildsCaptionButtonsAreDrawnInTheBarsLook) {
  TRootItem* root = menu->ActiveStyler()->RootItem();
  root->SetColor(0, clYellow);
  root->SetColor(1, clYellow);
  root->Font()->SetColor(clNavy);
  root->SetUseSystemFont(false);
  root->SetHoverBorderColor(clRed);
  root->SetHoverTextColor(clMaroon);
  TForm* child = Child("Alpha");
  child->SetWindowState(wsMaximized);
  auto* edit = new TMenuItem(frame);
  edit->SetCaption("&Edit");
  menu->Items()->Add(edit);  // the bar made again
  HMENU bar = menu->Handle();
  const int count = GetMenuItemCount(bar);
  ASSERT_EQ(count, 6) << "the system menu, Window, Edit and the three buttons";
  const UINT commands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(commands[i]);
    const UINT position = UINT(count - 3 + i);
    ASSERT_EQ(GetMenuItemID(bar, position), commands[i]);
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    ASSERT_TRUE(GetMenuItemInfoA(bar, position, TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    EXPECT_TRUE(info.fType & MFT_RIGHTJUSTIFY);
    auto* button = reinterpret_cast<TMenuItem*>(info.dwItemData);
    ASSERT_NE(button, nullptr);
    TBitmap painted;
    painted.SetPixelFormat(pf24bit);
    painted.SetSize(40, 40);
    for (const bool hot : {false, true}) {
      SCOPED_TRACE(hot ? "hot" : "at rest");
      painted.Canvas()->Brush()->SetColor(clWhite);
      painted.Canvas()->FillRect(TRect(0, 0, 40, 40));
      DRAWITEMSTRUCT draw{};
      draw.CtlType = ODT_MENU;
      draw.itemID = commands[i];
      draw.itemAction = ODA_DRAWENTIRE;
      draw.itemState = hot ? ODS_HOTLIGHT : 0;
      draw.hDC = painted.Canvas()->Handle();
      draw.rcItem = RECT{10, 10, 28, 28};
      draw.itemData = info.dwItemData;
      SendMessageA(frame->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
      EXPECT_TRUE(PixelOf(&painted, 5, 5).Near(RgbOf(clWhite), 0)) << "nothing outside the item";
      EXPECT_TRUE(PixelOf(&painted, 19, 10).Near(RgbOf(hot ? clRed : clYellow), 8)) << "the top edge";
      int ink = 0;
      for (int y = 12; y < 26; ++y)
        for (int x = 12; x < 26; ++x) ink += PixelOf(&painted, x, y).Near(RgbOf(hot ? clMaroon : clNavy), 8);
      EXPECT_GE(ink, 12) << "the glyph in the bar's text colour";
    }
  }
  // A click on a button sends its command to the frame, which hands it to the child.
  SendMessageA(frame->Handle(), WM_COMMAND, SC_RESTORE, 0);
  EXPECT_EQ(child->WindowState(), wsNormal);
  EXPECT_EQ(GetMenuItemCount(bar), 2) << "the system took its items back";
}

// The bar of a maximised child, every row of it, is the bar's colour: around the child's icon
// at its start (the system's picture of the icon stood on a white box) and beside the
// child's buttons when the frame is so narrow that they wrap onto a row of their own (only
// the buttons had the colour, the rest of their row stayed white).
TEST_F(MenuMDITest, EveryRowOfAMaximisedChildsBarIsTheBarsColour) {
  TRootItem* root = menu->ActiveStyler()->RootItem();
  root->SetColor(0, clYellow);
  root->SetColor(1, clYellow);
  for (const char* caption : {"&File", "&Edit", "&View", "&Looks"}) {
    auto* item = new TMenuItem(frame);
    item->SetCaption(caption);
    menu->Items()->Insert(menu->Items()->Count() - 1, item);
  }
  TForm* child = Child("Alpha");
  child->SetWindowState(wsMaximized);
  const HWND window = frame->Handle();
  const HMENU bar = menu->Handle();
  RECT frameBox{};
  auto itemBox = [&](UINT position) {
    RECT r{};
    GetMenuItemRect(window, bar, position, &r);
    return TRect(r.left - frameBox.left, r.top - frameBox.top, r.right - frameBox.left, r.bottom - frameBox.top);
  };
  auto painted = [&] {
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Application->ProcessMessages();
    GetWindowRect(window, &frameBox);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(frameBox.right - frameBox.left, frameBox.bottom - frameBox.top);
    HDC dc = GetWindowDC(window);
    BitBlt(bitmap->Canvas()->Handle(), 0, 0, bitmap->Width(), bitmap->Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    return bitmap;
  };
  const UINT restore = UINT(GetMenuItemCount(bar) - 2);
  ASSERT_EQ(GetMenuItemID(bar, restore), UINT(SC_RESTORE));
  {
    SCOPED_TRACE("the icon");
    auto bitmap = painted();
    const TRect icon = itemBox(0);
    ASSERT_GT(icon.Width(), 0);
    for (const TPoint at : {TPoint(icon.left + 1, icon.top + 1), TPoint(icon.right - 2, icon.top + 1),
                            TPoint(icon.left + 1, icon.bottom - 2)})
      EXPECT_TRUE(PixelOf(bitmap.get(), at.x, at.y).Near(RgbOf(clYellow), 8)) << at.x << "," << at.y;
  }
  // Narrowed until the restore button starts a row of its own.
  int width = 600;
  for (; width > 120; width -= 4) {
    frame->SetBounds(50, 50, width, 400);
    GetWindowRect(window, &frameBox);
    if (itemBox(restore).top > itemBox(restore - 1).top) break;
  }
  ASSERT_GT(width, 120) << "the buttons never wrapped";
  SCOPED_TRACE(testing::Message() << "wrapped at " << width);
  auto bitmap = painted();
  const TRect button = itemBox(restore), first = itemBox(0);
  ASSERT_GT(button.left, first.left + 10) << "the row's start left free";
  for (int x = first.left + 1; x < button.left; x += 5)
    EXPECT_TRUE(PixelOf(bitmap.get(), x, (button.top + button.bottom) / 2).Near(RgbOf(clYellow), 8)) << x;
}

TEST(MenuAnimation, IsOffWhileTheProgramRunsAndNeverWrittenToTheProfile) {
  const std::string query = R"(reg query "HKCU\Control Panel\Desktop" /v UserPreferencesMask)";
  const std::string stored = test_support::RunForOutput(query);
  BOOL before = FALSE;
  SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &before, 0);
  StartKsqMenus();
  BOOL running = TRUE;
  SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &running, 0);
  EXPECT_FALSE(running);
  EXPECT_EQ(test_support::RunForOutput(query), stored);
  EXPECT_NE(LayeredWindowFunctions().UpdateLayeredWindow, nullptr);
  EXPECT_TRUE(LayeredWindowFunctions().HasLayeredAttributes);
  StopKsqMenus();
  BOOL after = !before;
  SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &after, 0);
  EXPECT_EQ(after, before);
  EXPECT_EQ(test_support::RunForOutput(query), stored);
}

// The MDI menu sample ends by its File > Exit, which shows Alt+F4: by the menu's access keys,
// and by Alt+F4 where the frame has the keyboard (every child closed by Ctrl+F4). The item had
// no handler and took Alt+F4 as its short-cut, so neither did anything (Alt+F4 in a child
// reached the system, which closes the frame).
TEST(MenuSampleExit, FileExitEndsTheMdiSampleByTheMenusKeysAndByAltF4) {
  InitApplication();
  struct Case {
    const char* Name;
    void (*Keys)();
  };
  const Case cases[] = {
      {"Alt+F, X",
       [] {
         test_support::TapKey('F', {VK_MENU});
         test_support::TapKey('X');
       }},
      {"Ctrl+F4 for each child, then Alt+F4",
       [] {
         for (int child = 0; child < 3; ++child) test_support::TapKey(VK_F4, {VK_CONTROL});
         test_support::TapKey(VK_F4, {VK_MENU});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test_support::ChildProcess sample("menu_sample.exe --mdi");
    ASSERT_TRUE(sample.Started());
    HWND frame = nullptr;
    // Found once it shows its last child maximized, as it does first.
    auto maximized = [](HWND child, LPARAM found) -> BOOL {
      if (IsZoomed(child)) *reinterpret_cast<bool*>(found) = true;
      return TRUE;
    };
    bool settled = false;
    const ULONGLONG deadline = GetTickCount64() + test_support::kHangMs;
    while (!settled && GetTickCount64() < deadline) {
      if (!frame) frame = test_support::VisibleWindowOf(GetProcessId(sample.Handle()), "Styled menus - MDI");
      if (frame) EnumChildWindows(frame, maximized, reinterpret_cast<LPARAM>(&settled));
      if (!settled) Sleep(20);
    }
    ASSERT_TRUE(settled) << "the sample's frame did not show its child maximized";
    ASSERT_EQ(GetForegroundWindow(), frame) << "the keys go to the sample, as it started";
    c.Keys();
    EXPECT_EQ(sample.Wait(), 0u) << "the sample ended by itself";
  }
}

}  // namespace
