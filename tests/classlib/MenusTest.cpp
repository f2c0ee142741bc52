// Menus over HMENU, shortcuts before KeyDown, actions and their links.
#include "ActnList.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"

namespace {

// The fixture builds a form with a File menu of Save, a separator and Exit, at positions 0, 1 and
// 2, which the tests use to look up the native items. The edit gives key presses a target and
// records those that get as far as its OnKeyDown.
class MenusTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form = new TForm(nullptr);
    form->SetPosition(poDesigned);
    menu = new TMainMenu(form);
    file = Item(menu->Items(), "&File");
    save = Item(file, "&Save");
    save->SetShortCut(ShortCut('S', {ssCtrl}));
    // A caption of "-" makes the item a separator; it takes up a position of its own, which is why
    // Exit is at 2.
    Item(file, "-");
    quit = Item(file, "E&xit");
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    form->SetMenu(menu);
  }
  // The form was made without an owner, so it has to be deleted here. The menu, its items and the
  // edit were created with the form as their owner.
  void TearDown() override {
    delete form;
    VclTest::TearDown();
  }
  // The form owns the item while the parent only decides where it appears, so the order of the
  // calls gives the positions in the menu.
  TMenuItem* Item(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  // Looks the item up by position and not by command id, and returns the native text as it stands,
  // with its & and any shortcut after a tab.
  std::string MenuText(HMENU menu, int pos) {
    char buf[64] = {};
    GetMenuStringA(menu, static_cast<UINT>(pos), buf, sizeof buf, MF_BYPOSITION);
    return buf;
  }
  TForm* form;
  TMainMenu* menu;
  TMenuItem *file, *save, *quit;
  TEdit* edit;
  // Stays empty after a key press that was taken as a shortcut, since such a key never gets to the
  // edit.
  std::vector<WORD> keys;
};

TEST(ShortCutTest, TextAndKeysConvertBothWays) {
  struct Case {
    WORD Key;
    TShiftState Shift;
    const char* Text;
  };
  // The modifiers are written in a fixed order, Shift before Ctrl, whatever the order in the set.
  // The digit and F12 cover keys without modifiers.
  const Case cases[] = {
      {'S', {ssCtrl}, "Ctrl+S"},
      {VK_F5, {ssShift}, "Shift+F5"},
      {VK_RETURN, {ssAlt}, "Alt+Enter"},
      {VK_DELETE, {ssShift, ssCtrl}, "Shift+Ctrl+Del"},
      {'1', {}, "1"},
      {VK_F12, {}, "F12"},
  };
  for (const Case& c : cases) {
    TShortCut sc = ShortCut(c.Key, c.Shift);
    EXPECT_EQ(ShortCutToText(sc), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), sc) << c.Text;
    // Reading ignores case, so "shift+ctrl+del" gives the same shortcut as the text written out.
    EXPECT_EQ(TextToShortCut(LowerCase(c.Text)), sc) << c.Text;
  }
  // An unknown key name makes the whole text invalid: the result is 0, not a shortcut of Ctrl
  // alone.
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
  // A key code has to fit in one byte, as the bits above it are needed for the modifiers; 0x1234
  // does not and gives 0.
  EXPECT_EQ(ShortCut(0x1234, {}), 0);
  // A single & is dropped as the mark of the hot key, while && stands for a real & and leaves one.
  EXPECT_EQ(StripHotkey("&Save && Exit"), "Save & Exit");
}

TEST_F(MenusTest, TheMenuBarShowsCaptionsShortcutsAndStates) {
  form->Show();
  HMENU bar = GetMenu(form->Handle());
  ASSERT_EQ(bar, menu->Handle());
  EXPECT_EQ(MenuText(bar, 0), "&File");
  HMENU sub = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(sub), 3);
  // The shortcut follows the caption after a tab, which makes Windows align it in a column of its
  // own.
  EXPECT_EQ(MenuText(sub, 0), "&Save\tCtrl+S");
  EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  save->SetEnabled(false);
  quit->SetChecked(true);
  // The submenu is fetched again after the changes, because a rebuild may have replaced the handle
  // held in sub.
  sub = GetSubMenu(GetMenu(form->Handle()), 0);
  EXPECT_TRUE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(sub, 2, MF_BYPOSITION) & MF_CHECKED);
  quit->SetVisible(false);
  // A hidden item is left out of the native menu altogether, so the count drops from 3 to 2.
  // Positions in the native menu then no longer match those among the items.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(form->Handle()), 0)), 2);
}

TEST_F(MenusTest, CommandsFromTheMenuBarClickTheirItem) {
  int saves = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  form->Show();
  // A zero high word and a zero lParam mark the command as coming from a menu and not from a
  // control or an accelerator. The low word carries the id by which the form finds the item.
  SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(save->Command(), 0), 0);
  EXPECT_EQ(saves, 1);
}

TEST_F(MenusTest, ShortcutsRunBeforeKeyDownAndDisabledOnesAreSwallowed) {
  int saves = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  form->Show();
  edit->SetFocus();
  PressKey('S', {ssCtrl});
  EXPECT_EQ(saves, 1);
  // The shortcut consumed the key, so the edit saw nothing. The same key without Ctrl matches no
  // shortcut and arrives below.
  EXPECT_TRUE(keys.empty());
  PressKey('S');
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(keys, (std::vector<WORD>{'S'}));
  keys.clear();
  // Disabling the item does not free its shortcut: Ctrl+S runs nothing, and the edit does not get
  // the key either.
  save->SetEnabled(false);
  PressKey('S', {ssCtrl});
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(keys.empty());
}

TEST_F(MenusTest, RadioItemsOfAGroupUncheckEachOther) {
  TMenuItem* view = Item(menu->Items(), "&View");
  std::vector<TMenuItem*> radios;
  for (const char* c : {"Hex", "Ascii", "Both"}) {
    TMenuItem* r = Item(view, c);
    r->SetRadioItem(true);
    r->SetGroupIndex(1);
    r->AutoCheck = true;
    radios.push_back(r);
  }
  TMenuItem* other = Item(view, "Other");
  other->SetRadioItem(true);
  other->SetGroupIndex(2);
  // Checked in group 2, so it must keep its mark when the click changes group 1.
  other->SetChecked(true);
  radios[0]->SetChecked(true);
  // AutoCheck lets the click itself set the mark on Both, and that takes it from Hex, the other
  // checked item of group 1.
  radios[2]->Click();
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[2]->Checked());
  EXPECT_TRUE(other->Checked());
  form->Show();
  // View was added after File and so is at position 1 of the bar; Both is at position 2 within it.
  HMENU sub = GetSubMenu(GetMenu(form->Handle()), 1);
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  GetMenuItemInfoA(sub, 2, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(info.fState & MFS_CHECKED);
}

TEST_F(MenusTest, PopupMenusOpenOnContextMenuAndRunTheChosenItem) {
  auto* popup = new TPopupMenu(form);
  auto* copy = new TMenuItem(form);
  copy->SetCaption("&Copy");
  copy->SetShortCut(ShortCut('C', {ssCtrl}));
  popup->Items()->Add(copy);
  edit->SetPopupMenu(popup);
  int copies = 0, popups = 0;
  copy->OnClick = [&](TObject*) { ++copies; };
  popup->OnPopup = [&](TObject*) { ++popups; };
  POINT at{};
  // The handler stands in for the native popup, which would wait for the user. It notes where the
  // menu was to open and returns the command of the first item as the one chosen.
  TPopupMenu::TrackHandler = [&](TPopupMenu* m, int x, int y) {
    at = {x, y};
    return m->Items()->Items(0)->Command();
  };
  form->Show();
  // WM_CONTEXTMENU carries the position in lParam, so 30 and 40 must reach the handler unchanged.
  SendMessageA(edit->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit->Handle()), MAKELPARAM(30, 40));
  // The handler is static and refers to this test's locals, so it must be cleared before they go
  // out of scope.
  TPopupMenu::TrackHandler = nullptr;
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(at.y, 40);
  EXPECT_EQ(popup->PopupComponent(), edit);
  // The popup menu's shortcuts work on its control before the form's.
  edit->SetFocus();
  PressKey('C', {ssCtrl});
  EXPECT_EQ(copies, 2);
}

TEST_F(MenusTest, ActionsDriveTheirControlsAndMenuItemsAndAnswerShortcuts) {
  auto* list = new TActionList(form);
  auto* action = new TAction(form);
  action->SetActionList(list);
  action->SetCaption("&Program");
  action->SetShortCut(ShortCut(VK_F9, {}));
  int runs = 0;
  bool allowed = true;
  action->OnExecute = [&](TObject*) { ++runs; };
  // The handler copies the flag to the action at each update, so changing allowed has no effect
  // until the next UpdateActions.
  action->OnUpdate = [&](TObject* a) { static_cast<TAction*>(a)->SetEnabled(allowed); };
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetTop(40);
  button->SetAction(action);
  TMenuItem* item = Item(file, "placeholder");
  // Linking replaces the item's own caption "placeholder" with the action's and gives it the
  // shortcut too.
  item->SetAction(action);
  EXPECT_EQ(button->Caption(), "&Program");
  EXPECT_EQ(item->Caption(), "&Program");
  EXPECT_EQ(item->ShortCut(), ShortCut(VK_F9, {}));
  form->Show();
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  item->Click();
  edit->SetFocus();
  PressKey(VK_F9);
  // One run each from the button, the menu item and the shortcut: all three lead to the same
  // OnExecute.
  EXPECT_EQ(runs, 3);
  // OnUpdate runs when the application is idle and the links follow.
  allowed = false;
  // Called directly, as the test does not run the message loop that would become idle.
  Application->UpdateActions();
  EXPECT_FALSE(action->Enabled());
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(item->Enabled());
  PressKey(VK_F9);
  EXPECT_EQ(runs, 3);
  // The list's OnExecute may take over.
  allowed = true;
  Application->UpdateActions();
  // Setting handled stops the execution at the list, so the action's own OnExecute is not called
  // and runs stays at 3, although the action is enabled again.
  list->OnExecute = [&](TBasicAction*, bool& handled) { handled = true; };
  item->Click();
  EXPECT_EQ(runs, 3);
  // Freeing the action leaves the control without one.
  delete action;
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_EQ(item->Action(), nullptr);
}

TEST_F(MenusTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirEvents) {
  menu->SetOwnerDraw(true);
  int measured = 0;
  save->OnMeasureItem = [&](TObject*, TCanvas*, int& w, int& h) {
    ++measured;
    w = 123;
    h = 21;
  };
  form->Show();
  // The message is sent by hand with the fields Windows would fill in for a menu. A wParam of 0
  // marks a menu as the source, and itemData carries the pointer to the item.
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_MENU;
  mis.itemID = save->Command();
  mis.itemData = reinterpret_cast<ULONG_PTR>(save);
  SendMessageA(form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(mis.itemWidth, 123u);
  EXPECT_EQ(mis.itemHeight, 21u);
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoA(GetSubMenu(GetMenu(form->Handle()), 0), 0, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_OWNERDRAW);

  // Drawing on a bitmap: the item's own drawing, else the selection colour, the caption and
  // a check mark.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(120, 20);
  // Sends the form a WM_DRAWITEM for one item with the bitmap as its target. The bitmap is painted
  // white first, so that pixels from an earlier drawing cannot satisfy a later check.
  auto draw = [&](TMenuItem* item, bool selected) {
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(Rect(0, 0, 120, 20));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = item->Command();
    dis.itemState = selected ? ODS_SELECTED : 0;
    dis.hDC = bitmap.Canvas()->Handle();
    dis.rcItem = {0, 0, 120, 20};
    dis.itemData = reinterpret_cast<ULONG_PTR>(item);
    return SendMessageA(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  };
  // Looks for a colour in the left 20 by 20 pixels, the place of the check mark. The match is
  // exact, so the caller passes a colour already turned into RGB.
  auto inMark = [&](int32_t color) {
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (bitmap.Canvas()->Pixel(x, y) == color) return true;
    return false;
  };
  TRect seenRect;
  bool seenSelected = false;
  save->OnDrawItem = [&](TObject*, TCanvas* canvas, RECT r, bool selected) {
    seenRect = r;
    seenSelected = selected;
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(r);
  };
  // The answer 1 tells Windows that the message was handled.
  EXPECT_EQ(draw(save, true), 1);
  EXPECT_TRUE(seenSelected);
  EXPECT_EQ(seenRect, (TRect(0, 0, 120, 20)));
  EXPECT_EQ(bitmap.Canvas()->Pixel(60, 10), clRed);
  // Exit has no drawing event, so this is the default drawing. Pixel (1, 1) is in the corner,
  // clear of the caption and the mark, and shows the background colour.
  draw(quit, true);
  EXPECT_EQ(bitmap.Canvas()->Pixel(1, 1), ColorToRGB(clHighlight));
  draw(quit, false);
  EXPECT_EQ(bitmap.Canvas()->Pixel(1, 1), ColorToRGB(clMenu));
  // This also shows that the caption, drawn in the same colour, begins to the right of the mark's
  // place. Without that, the search in the loop below would prove nothing.
  EXPECT_FALSE(inMark(ColorToRGB(clMenuText)));
  for (bool radio : {false, true}) {
    quit->SetRadioItem(radio);
    quit->SetChecked(true);
    draw(quit, false);
    EXPECT_TRUE(inMark(ColorToRGB(clMenuText))) << radio;
  }
}

TEST_F(MenusTest, AdvancedDrawingGetsTheWholeStateAndComesBeforeTheSimpleEvent) {
  menu->SetOwnerDraw(true);
  form->Show();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(60, 20);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_MENU;
  dis.itemID = save->Command();
  // Four flags at once, because the simple event can tell only whether the item is selected, while
  // the advanced one has to receive each of them.
  dis.itemState = ODS_SELECTED | ODS_DISABLED | ODS_HOTLIGHT | ODS_DEFAULT;
  dis.hDC = bitmap.Canvas()->Handle();
  dis.rcItem = {0, 0, 60, 20};
  dis.itemData = reinterpret_cast<ULONG_PTR>(save);
  TOwnerDrawState seen;
  int simple = 0;
  save->OnDrawItem = [&](TObject*, TCanvas*, RECT, bool) { ++simple; };
  save->OnAdvancedDrawItem = [&](TObject*, TCanvas*, RECT, TOwnerDrawState state) { seen = state; };
  SendMessageA(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(seen, (TOwnerDrawState{odSelected, odDisabled, odHotLight, odDefault}));
  // Both events are assigned, and the advanced one takes the drawing over entirely, so the simple
  // one is not called as well.
  EXPECT_EQ(simple, 0);
  // These two flags are checked on the conversion itself, the combo box one having no meaning for
  // a menu item.
  EXPECT_EQ(OwnerDrawStateOf(ODS_COMBOBOXEDIT | ODS_NOFOCUSRECT), (TOwnerDrawState{odComboBoxEdit, odNoFocusRect}));
}

TEST_F(MenusTest, BreaksBitmapsAndReadingOrderReachTheNativeItems) {
  quit->SetBreak(mbBarBreak);
  save->Bitmap()->SetSize(12, 12);
  form->Show();
  // Walks from the form to the native item anew on each call, since changing a break or the
  // reading order may rebuild the menu and leave older handles invalid.
  auto typeOf = [&](int pos) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_BITMAP;
    GetMenuItemInfoA(GetSubMenu(GetMenu(form->Handle()), 0), static_cast<UINT>(pos), TRUE, &info);
    return info;
  };
  EXPECT_TRUE(typeOf(2).fType & MFT_MENUBARBREAK);
  EXPECT_FALSE(typeOf(0).fType & (MFT_MENUBREAK | MFT_MENUBARBREAK));
  EXPECT_EQ(typeOf(0).hbmpItem, save->Bitmap()->Handle());
  quit->SetBreak(mbBreak);
  EXPECT_TRUE(typeOf(2).fType & MFT_MENUBREAK);
  EXPECT_FALSE(typeOf(0).fType & MFT_RIGHTORDER);
  // Set once on the menu, the reading order has to show up on the items, which is where Windows
  // keeps it.
  menu->SetBiDiMode(bdRightToLeft);
  EXPECT_TRUE(menu->IsRightToLeft());
  EXPECT_TRUE(typeOf(0).fType & MFT_RIGHTORDER);
}

// Records what the menu is told of its items' changes.
class TWatchedMenu : public TPopupMenu {
 public:
  using TPopupMenu::TPopupMenu;
  void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) override {
    Changes.push_back({sender, source, rebuild});
    TPopupMenu::MenuChanged(sender, source, rebuild);
  }
  struct Change {
    TObject* Sender;
    TMenuItem* Source;
    bool Rebuild;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> Changes;
};

TEST_F(MenusTest, ItemsImagesAndReadingOrderTellTheMenuWhatChanged) {
  auto* popup = new TWatchedMenu(form);
  std::vector<TWatchedMenu::Change> heard;
  popup->OnChange = [&](TObject* sender, TMenuItem* source, bool rebuild) {
    heard.push_back({sender, source, rebuild});
  };
  auto* item = new TMenuItem(form);
  popup->Items()->Add(item);
  // Adding is reported by the parent, here the menu's root item, without a source, since no single
  // item changed.
  ASSERT_EQ(popup->Changes.back(), (TWatchedMenu::Change{popup->Items(), nullptr, true}));
  item->SetCaption("Copy");
  EXPECT_EQ(popup->Changes.back(), (TWatchedMenu::Change{item, item, true}));
  EXPECT_EQ(heard, popup->Changes) << "OnChange hears every change";
  popup->OnChange = nullptr;  // it refers to this test's locals
  // Changing the bitmap in place counts as a change of the item that holds it, with the item as
  // both sender and source.
  item->Bitmap()->SetSize(8, 8);
  EXPECT_EQ(popup->Changes.back(), (TWatchedMenu::Change{item, item, true}));

  auto* images = new TImageList(form);
  popup->SetImages(images);
  EXPECT_EQ(popup->Changes.back(), (TWatchedMenu::Change{images, nullptr, true}));
  EXPECT_EQ(item->GetImageList(), images);
  // Emptied so that whatever is recorded next can only come from the image list's new width.
  popup->Changes.clear();
  images->SetWidth(20);  // the list's change rebuilds: images of another size are measured anew
  EXPECT_FALSE(popup->Changes.empty());
  // The menu must drop its pointer when the list is deleted, or it would be left pointing at freed
  // memory; the item, which takes the list from its menu, then has none either.
  delete images;
  EXPECT_EQ(popup->Images(), nullptr);
  EXPECT_EQ(item->GetImageList(), nullptr);
  popup->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(popup->Changes.back(), (TWatchedMenu::Change{popup, nullptr, true}));
  EXPECT_EQ(popup->WindowHandle(), PopupListWindow());
  // A main menu has no window until its form has one, whereas popup menus share a window that does
  // not depend on the form.
  EXPECT_EQ(menu->WindowHandle(), nullptr);
  form->Show();
  EXPECT_EQ(menu->WindowHandle(), form->Handle());
}

TEST_F(MenusTest, ThePopupListWindowMeasuresPopupItems) {
  auto* popup = new TPopupMenu(form);
  popup->SetOwnerDraw(true);
  auto* item = new TMenuItem(form);
  item->SetCaption("Copy");
  popup->Items()->Add(item);
  item->OnMeasureItem = [](TObject*, TCanvas*, int& w, int& h) {
    w = 77;
    h = 19;
  };
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_MENU;
  mis.itemID = item->Command();
  // Starting from 10 by 10 shows that the item's event replaces sizes already in the structure.
  // The message goes to the shared popup window, so the form plays no part in it.
  mis.itemWidth = mis.itemHeight = 10;
  mis.itemData = reinterpret_cast<ULONG_PTR>(item);
  SendMessageA(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  EXPECT_EQ(mis.itemWidth, 77u);
  EXPECT_EQ(mis.itemHeight, 19u);
}

}  // namespace
