/*
 * Keeps a tree of TMenuItem objects in step with native HMENU menus and turns keys and command
 * numbers back into item clicks. Handles are built on first use; after that a change to an item
 * climbs to the root, whose menu rebuilds its native items and then tells its listeners. Each
 * native item carries its command number and a pointer to its TMenuItem: the number leads
 * DispatchCommand to the item, the pointer serves rebuilding and owner drawing. Changes made while
 * the menu loads or is being destroyed are not passed on, and Loaded makes up for the former with
 * one rebuild.
 */
#include "Menus.h"

#include <algorithm>

#include "Forms.h"

// ---- Shortcuts ----------------------------------------------------------------------------
namespace {
struct KeyName {
  WORD Key;
  const char* Name;
};
// Names for keys outside the digit, letter and function-key ranges that KeyText handles itself.
// Writing and parsing shortcuts both go through this table, so a new entry works in both
// directions.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};
struct ModifierName {
  TShortCut Flag;
  const char* Name;
};
// The order here is the order in which ShortCutToText writes the prefixes: 0x6053 becomes
// "Shift+Ctrl+S".
constexpr ModifierName kModifiers[] = {{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

// Gives the key's name, or an empty string for a key that has none, which callers take as "no
// shortcut".
std::string KeyText(WORD key) {
  // The virtual-key codes of digits and capital letters equal their ASCII codes, so the code is
  // its own name.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  // F5 is 0x74 and VK_F1 is 0x70, so 0x74 - 0x70 + 1 gives "F5".
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  for (const KeyName& k : kKeyNames)
    if (k.Key == key) return k.Name;
  return {};
}

// Shared by all menus. It starts at 1 because Popup reads command 0 as "nothing chosen".
UINT nextCommand = 1;
UINT NewCommand() {
  UINT c = nextCommand++;
  // The numbers run from 1 to 0x7FFF and then start again at 1, which keeps them within the 16
  // bits WM_COMMAND has for an identifier.
  if (nextCommand > 0x7FFF) nextCommand = 1;
  return c;
}
}  // namespace

TShortCut ShortCut(WORD key, TShiftState shift) {
  // A key above 0xFF would spill into the modifier bits, so it gives no shortcut. Ctrl with S
  // (0x53) gives 0x4053.
  if (key & 0xFF00) return 0;
  TShortCut sc = key;
  if (shift.Contains(ssShift)) sc |= scShift;
  if (shift.Contains(ssCtrl)) sc |= scCtrl;
  if (shift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

void ShortCutToKey(TShortCut sc, WORD& key, TShiftState& shift) {
  key = sc & 0xFF;
  shift = {};
  if (sc & scShift) shift.Include(ssShift);
  if (sc & scCtrl) shift.Include(ssCtrl);
  if (sc & scAlt) shift.Include(ssAlt);
}

std::string ShortCutToText(TShortCut sc) {
  std::string key = KeyText(sc & 0xFF);
  // Modifiers without a named key give an empty text, not a dangling "Ctrl+".
  if (key.empty()) return {};
  std::string s;
  for (const ModifierName& m : kModifiers)
    if (sc & m.Flag) s += m.Name;
  return s + key;
}

// Strips modifier prefixes in whatever order they come, then looks the rest up among the key
// names. "Ctrl+Shift+S" loses "Ctrl+" in the first pass and "Shift+" in the second, and "S" gives
// 0x4000 | 0x2000 | 0x53 = 0x6053.
TShortCut TextToShortCut(const std::string& text) {
  TShortCut flags = 0;
  std::string rest = text;
  for (bool found = true; found;) {
    found = false;
    for (const ModifierName& m : kModifiers) {
      size_t n = strlen(m.Name);
      // The text must be longer than the prefix, so something is left over to name the key.
      if (rest.size() > n && CompareText(rest.substr(0, n), m.Name) == 0) {
        flags |= m.Flag;
        rest = rest.substr(n);
        found = true;
      }
    }
  }
  for (WORD key = 1; key < 256; ++key) {
    std::string name = KeyText(key);
    // Codes without a name are skipped; otherwise an empty text would match the first of them.
    if (!name.empty() && CompareText(name, rest) == 0) return static_cast<TShortCut>(flags | key);
  }
  return 0;
}

// A single ampersand is dropped and the character after it kept, a doubled one becomes one, and
// one at the very end disappears: "Save && E&xit" gives "Save & Exit".
std::string StripHotkey(const std::string& caption) {
  std::string s;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') s += '&';
      else if (i + 1 < caption.size()) continue;
      ++i;
      if (i >= caption.size()) break;
      continue;
    }
    s += caption[i];
  }
  return s;
}

CLASSLIB_IMPLEMENT(EMenuError)

// ---- TMenuItem ----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TMenuItem)

void TMenuItem::Publish(TPublisher<TMenuItem>& p) {
  // Each Default below equals the member's initial value in the class, so the two have to be
  // changed together.
  p.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
  p.Property("AutoCheck", &TMenuItem::AutoCheck).Default(false);
  p.Property("AutoLineReduction", &TMenuItem::AutoLineReduction).Default(maParent);
  p.Property("Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap);
  p.Property("Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
  p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  p.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  p.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  p.Property("Hint", &TMenuItem::Hint);
  p.Property("ImageIndex", &TMenuItem::ImageIndex).Default(-1);
  p.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
  p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  p.Event("OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem);
  p.Event("OnClick", &TMenuItem::OnClick);
  p.Event("OnDrawItem", &TMenuItem::OnDrawItem);
  p.Event("OnMeasureItem", &TMenuItem::OnMeasureItem);
}

TMenuItem::TMenuItem(TComponent* owner)
    : TComponent(owner), bitmap_(std::make_unique<TBitmap>()), command_(NewCommand()) {
  // Edits made directly on the bitmap also reach the menu this way, not just those through
  // SetBitmap.
  bitmap_->OnChange = TNotifyEvent(this, &TMenuItem::BitmapChanged);
}

// The children go first, while this item can still be reached as their parent. Leaving the parent
// then rebuilds a live menu without this item before its own submenu handle is destroyed.
TMenuItem::~TMenuItem() {
  Clear();
  if (parent_) parent_->Remove(this);
  DestroyHandle();
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  // An item has one parent at a time; to move it, Remove it first.
  if (item->parent_) throw EMenuError("Menu inserted twice");
  // An index equal to Count() is allowed and appends.
  if (index < 0 || index > Count()) throw EMenuError("Menu index out of range");
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  MenuChanged(true);
}

// Detaches the item without freeing it. The change is reported by this item, since the detached
// one can no longer reach the menu.
void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) throw EMenuError("Sub-menu is not in menu");
  items_.erase(it);
  item->parent_ = nullptr;
  MenuChanged(true);
}

// Only detaches the child, unlike Clear, which frees the children.
void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) throw EMenuError("Menu index out of range");
  Remove(items_[static_cast<size_t>(index)]);
}

// The loop ends because each child's destructor calls Remove on its parent, which shortens items_.
void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

int TMenuItem::IndexOf(TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Only the root item has menu_ set, so the climb must reach the top; an item that is not in a menu
// gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->parent_) i = i->parent_;
  return i->menu_;
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  for (TMenuItem* i : items_)
    if (CompareText(StripHotkey(i->caption_), StripHotkey(caption)) == 0) return i;
  return nullptr;
}

void TMenuItem::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut v) {
  if (v == shortCut_) return;
  shortCut_ = v;
  MenuChanged(true);
}

// Group 0 means no group: radio items there do not switch each other off. Siblings go through
// SetChecked(false), which does not call back here, so there is no recursion.
void TMenuItem::TurnSiblingsOff() {
  if (!parent_ || groupIndex_ == 0) return;
  for (TMenuItem* i : parent_->items_)
    if (i != this && i->radioItem_ && i->groupIndex_ == groupIndex_) i->SetChecked(false);
}

void TMenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  if (v && radioItem_) TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetRadioItem(bool v) {
  if (v == radioItem_) return;
  radioItem_ = v;
  if (checked_ && v) TurnSiblingsOff();
  MenuChanged(true);
}

// The group is not part of the native item, so no rebuild is asked for here; siblings that lose
// their check report it themselves.
void TMenuItem::SetGroupIndex(int v) {
  if (v == groupIndex_) return;
  groupIndex_ = v;
  if (checked_ && radioItem_) TurnSiblingsOff();
}

void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  MenuChanged(true);
}

void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  MenuChanged(true);
}

void TMenuItem::SetDefault(bool v) {
  if (v == default_) return;
  if (v && parent_)
    for (TMenuItem* i : parent_->items_) i->default_ = false;
  default_ = v;
  MenuChanged(true);
}

void TMenuItem::SetBreak(TMenuBreak v) {
  if (v == break_) return;
  break_ = v;
  MenuChanged(true);
}

void TMenuItem::BitmapChanged(TObject*) { MenuChanged(true); }

TCustomImageList* TMenuItem::GetImageList() const {
  TMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

// Without an action the link goes, but the values copied from the old action stay. Otherwise the
// action's state is copied at once, and again at each change the link reports.
void TMenuItem::SetAction(TBasicAction* action) {
  if (!action) {
    link_.reset();
    return;
  }
  if (!link_) link_ = std::make_unique<TBasicActionLink>();
  link_->SetAction(action);
  link_->OnChange = [this](TObject* sender) { ActionChange(sender); };
  // Asks to hear of the action's end, so that Notification can drop the link before it dangles.
  action->FreeNotification(this);
  ActionChange(action);
}

// Copies into the fields, not through the setters, so that one change of the action costs one
// rebuild. Actions that are not a TCustomAction lack these values and leave the item as it is.
void TMenuItem::ActionChange(TObject* sender) {
  auto* a = dynamic_cast<TCustomAction*>(sender);
  if (!a) return;
  caption_ = a->Caption();
  checked_ = a->Checked();
  enabled_ = a->Enabled();
  visible_ = a->Visible();
  shortCut_ = a->ShortCut();
  Hint = a->Hint();
  ImageIndex = a->ImageIndex();
  AutoCheck = a->AutoCheck;
  MenuChanged(true);
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && link_ && component == link_->Action()) link_.reset();
}

void TMenuItem::InitiateAction() {
  if (link_) link_->Update();
}

// A disabled item ignores the click. The item's own OnClick takes precedence: the action runs only
// when there is none.
void TMenuItem::Click() {
  if (!enabled_) return;
  // When the action has AutoCheck too, the item leaves the toggling to it; toggling in both places
  // would cancel out.
  if (AutoCheck && !(link_ && dynamic_cast<TCustomAction*>(link_->Action()) &&
                     static_cast<TCustomAction*>(link_->Action())->AutoCheck))
    SetChecked(!checked_);
  if (OnClick) OnClick(this);
  else if (link_) link_->Execute(this);
}

std::string TMenuItem::DisplayCaption() const {
  std::string s = caption_;
  // The system shows the text after a tab in a column of its own, as in "Save", tab, "Ctrl+S".
  if (shortCut_) s += "\t" + ShortCutToText(shortCut_);
  return s;
}

HMENU TMenuItem::Handle() {
  if (!handle_) {
    handle_ = CreatePopupMenu();
    TMenu* menu = GetParentMenu();
    bool ownerDraw = menu && menu->OwnerDraw();
    // Inserting at the current count leaves no gap for hidden items. InsertInto calls Handle for
    // items with children, so the whole subtree is built here.
    for (TMenuItem* i : items_) i->InsertInto(handle_, GetMenuItemCount(handle_), ownerDraw);
  }
  return handle_;
}

bool TMenuItem::InsertInto(HMENU menu, UINT position, bool ownerDraw) {
  if (!visible_) return false;
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_STRING;
  std::string text = DisplayCaption();
  // A line of an owner-drawn menu is the owner's to draw too: drawn by the system, it ran
  // across the whole popup, over what the owner paints beside the items (a styled side bar).
  info.fType = (IsLine() ? MFT_SEPARATOR : MFT_STRING) | (ownerDraw ? MFT_OWNERDRAW : 0);
  // Indexed by TMenuBreak, so the order must follow that enum.
  static constexpr UINT kBreaks[] = {0, MFT_MENUBREAK, MFT_MENUBARBREAK};
  info.fType |= kBreaks[break_];
  if (radioItem_) info.fType |= MFT_RADIOCHECK;
  if (TMenu* owner = GetParentMenu(); owner && owner->IsRightToLeft()) info.fType |= MFT_RIGHTORDER;
  if (!ownerDraw && HasBitmap()) {
    info.fMask |= MIIM_BITMAP;
    info.hbmpItem = bitmap_->Handle();
  }
  info.fState = (checked_ ? MFS_CHECKED : 0) | (enabled_ ? 0 : MFS_GRAYED) | (default_ ? MFS_DEFAULT : 0);
  info.wID = command_;
  // Rebuild recognises the menu's own items by this pointer, and HandleMenuOwnerDraw casts it back
  // to the item.
  info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  info.dwTypeData = text.data();
  if (!items_.empty()) {
    info.fMask |= MIIM_SUBMENU;
    info.hSubMenu = Handle();
  }
  return InsertMenuItemA(menu, position, TRUE, &info);
}

void TMenuItem::DestroyHandle() {
  // Children go first: DestroyMenu also destroys attached submenus, so their handles would already
  // be stale if the parent's went before them.
  for (TMenuItem* i : items_) i->DestroyHandle();
  if (handle_) DestroyMenu(handle_);
  handle_ = nullptr;
}

void TMenuItem::MenuChanged(bool rebuild) {
  if (TMenu* menu = GetParentMenu();
      menu && !menu->ComponentState().Contains(csLoading) && !menu->ComponentState().Contains(csDestroying))
    menu->MenuChanged(this, this == menu->items_ ? nullptr : this, rebuild);
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TMenuItem* i : items_)
    if (i->Owner() == root) proc(i);
}

TComponent* TMenuItem::GetParentComponent() const {
  // A top-level item names the menu as its parent, not the hidden root item; SetParentComponent
  // maps the menu back to its root.
  if (parent_ && parent_->menu_) return parent_->menu_;
  return parent_;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
  if (parent_) parent_->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(parent)) menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(parent)) item->Add(this);
}

void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
  // Measured in the canvas's font (the menu font), not the one the bare DC happens to hold.
  TSize size = canvas->TextExtent(StripHotkey(DisplayCaption()));
  // For a text 100 wide and 15 high and a system menu height of 20, this gives 124 by 20. The
  // handler runs last, so it receives these values and can change them.
  width = size.cx + 24;
  height = IsLine() ? 8 : std::max<int>(size.cy + 4, GetSystemMetrics(SM_CYMENU));
  OnMeasureItem(this, canvas, width, height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* canvas, RECT rect, TOwnerDrawState state) {
  if (OnAdvancedDrawItem) OnAdvancedDrawItem(this, canvas, rect, state);
  else if (OnDrawItem) OnDrawItem(this, canvas, rect, state.Contains(odSelected));
  else DrawDefault(canvas, rect, state.Contains(odSelected));
}

void TMenuItem::DrawDefault(TCanvas* canvas, RECT rect, bool selected) {
  canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
  canvas->FillRect(rect);
  if (IsLine()) {
    // A line one pixel high in the middle: from top 10 to bottom 18 it covers 14 to 15.
    RECT line{rect.left, (rect.top + rect.bottom) / 2, rect.right, (rect.top + rect.bottom) / 2 + 1};
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FillRect(line);
    return;
  }
  canvas->Font()->SetColor(!enabled_ ? clGrayText : selected ? clHighlightText : clMenuText);
  canvas->Brush()->SetStyle(bsClear);
  TRect r = rect;
  // Leaves 20 pixels on the left for the check mark drawn below.
  r.left += 20;
  canvas->DrawText(caption_, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (shortCut_) {
    r.right -= 8;
    canvas->DrawText(ShortCutToText(shortCut_), r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  if (checked_) {
    // The system's own check mark and radio bullet are letters of its Marlett font.
    canvas->Font()->SetName("Marlett");
    canvas->Font()->SetCharset(SYMBOL_CHARSET);
    // A negative height asks for the character height: a row 20 pixels high gives -15. The font is
    // changed only after the caption and shortcut are drawn, as both need the menu font.
    canvas->Font()->SetHeight(-(rect.bottom - rect.top) * 3 / 4);
    TRect mark(rect.left, rect.top, rect.left + 20, rect.bottom);
    canvas->DrawText(radioItem_ ? "h" : "a", mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

// ---- TMenu --------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TMenu)
CLASSLIB_IMPLEMENT(TMainMenu)
CLASSLIB_IMPLEMENT(TPopupMenu)

void TMenu::Publish(TPublisher<TMenu>& p) {
  p.Property("BiDiMode", &TMenu::BiDiMode, &TMenu::SetBiDiMode).Default(bdLeftToRight);
  p.Property("Images", &TMenu::Images, &TMenu::SetImages);
  p.Property("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
}

// The root item has no owner, so the menu's destructor has to delete it.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
  items_->menu_ = this;
  imageLink_.OnChange = TNotifyEvent(this, &TMenu::ImageListChange);
}

TMenu::~TMenu() {
  // Set first, so that dropping the images and deleting the items does not rebuild a menu that is
  // going away.
  SetState(csDestroying, true);
  SetImages(nullptr);
  delete items_;
  if (handle_) DestroyMenu(handle_);
}

void TMenu::SetImages(TCustomImageList* images) {
  if (images == images_) return;
  if (images_) {
    images_->UnRegisterChanges(&imageLink_);
    images_->RemoveFreeNotification(this);
  }
  images_ = images;
  if (images_) {
    images_->RegisterChanges(&imageLink_);
    images_->FreeNotification(this);
  }
  ImageListChange(images_);
}

void TMenu::ImageListChange(TObject* sender) {
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    MenuChanged(sender, nullptr, true);
}

void TMenu::SetBiDiMode(TBiDiMode mode) {
  if (mode == biDiMode_) return;
  biDiMode_ = mode;
  MenuChanged(this, nullptr, true);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) SetImages(nullptr);
}

HMENU TMenu::Handle() {
  if (!handle_) {
    handle_ = CreateMenuHandle();
    InsertItems(0);
  }
  return handle_;
}

// The position moves on only for items that got a native one: starting at 1 with the second of
// three hidden, the others land at 1 and 2.
void TMenu::InsertItems(int at) {
  madeItems_.clear();
  for (TMenuItem* i : items_->items_) {
    if (!i->InsertInto(handle_, static_cast<UINT>(at), ownerDraw_)) continue;
    madeItems_.push_back(i);
    ++at;
  }
}

// The menu's own items are made again where they stood. Items another put there stay: the
// system puts a maximised MDI child's system menu before them and its buttons after them,
// and puts them back only on a menu new to it.
void TMenu::Rebuild() {
  if (!handle_) return;
  auto made = [this](int position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    // The stored pointer is compared, not followed, because it may belong to another's item or to
    // a TMenuItem already being destroyed.
    const auto* item = GetMenuItemInfoA(handle_, static_cast<UINT>(position), TRUE, &info)
                           ? reinterpret_cast<const TMenuItem*>(info.dwItemData)
                           : nullptr;
    return item && std::find(madeItems_.begin(), madeItems_.end(), item) != madeItems_.end();
  };
  int at = GetMenuItemCount(handle_);
  // Going from the end keeps the lower positions valid, and at finishes as the lowest place an own
  // item held. With own items at 1 and 2 among four, both go and the new ones start at 1; with
  // none found, they are appended.
  for (int i = at - 1; i >= 0; --i) {
    if (!made(i)) continue;
    // RemoveMenu leaves submenus alive, so they are destroyed through DestroyHandle below, which
    // also clears the items' handles for InsertItems to make new ones.
    RemoveMenu(handle_, static_cast<UINT>(i), MF_BYPOSITION);
    at = i;
  }
  for (TMenuItem* i : items_->items_) i->DestroyHandle();
  InsertItems(std::min(at, GetMenuItemCount(handle_)));
}

void TMenu::MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) {
  // Rebuilding comes first, so listeners already see the new native items.
  if (rebuild) Rebuild();
  OnChange(sender, source, rebuild);
}

void TMenu::SetOwnerDraw(bool v) {
  if (v == ownerDraw_) return;
  ownerDraw_ = v;
  MenuChanged(this, nullptr, true);
}

void TMenu::Loaded() {
  TComponent::Loaded();
  MenuChanged(this, nullptr, true);
}

// Searches depth first and includes hidden and disabled items.
TMenuItem* TMenu::FindItem(UINT command) const {
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* item) -> TMenuItem* {
    for (TMenuItem* i : item->items_) {
      if (i->command_ == command) return i;
      if (TMenuItem* f = find(i)) return f;
    }
    return nullptr;
  };
  return find(items_);
}

// True means that the command belongs to this menu, even if the item is disabled and Click did
// nothing.
bool TMenu::DispatchCommand(UINT command) {
  TMenuItem* item = FindItem(command);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::IsShortCut(TMessage& message) {
  TShortCut sc = ShortCut(static_cast<WORD>(message.WParam), KeyDataToShiftState(message.LParam));
  // Items without a shortcut hold 0, so a zero key would match the first of them.
  if (sc == 0) return false;
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* item) -> TMenuItem* {
    for (TMenuItem* i : item->items_) {
      // A hidden item takes its whole submenu out of the search.
      if (!i->visible_) continue;
      // Comes before the comparison because updating the action may change the item's shortcut.
      i->InitiateAction();
      if (i->shortCut_ == sc) return i;
      if (TMenuItem* f = find(i)) return f;
    }
    return nullptr;
  };
  TMenuItem* item = find(items_);
  if (!item) return false;
  // A disabled item still owns its shortcut: the key does nothing else.
  for (TMenuItem* i = item; i && i != items_; i = i->parent_)
    if (!i->enabled_) return true;
  // Reached only when the item and all its parents below the root are enabled.
  item->Click();
  return true;
}

void TMenu::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  items_->GetChildren(proc, root);
}

void TMainMenu::MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) {
  TMenu::MenuChanged(sender, source, rebuild);
  // The form hears of it after the native items are rebuilt, and only while this is the menu it
  // shows.
  if (auto* form = dynamic_cast<TCustomForm*>(Owner()); form && form->Menu() == this) form->MenuChanged();
}

HWND TMainMenu::WindowHandle() const {
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  return form && form->Menu() == this && form->HandleAllocated() ? form->Handle() : nullptr;
}

// ---- TPopupMenu ---------------------------------------------------------------------------
std::function<UINT(TPopupMenu*, int, int)> TPopupMenu::TrackHandler;

void TPopupMenu::Publish(TPublisher<TPopupMenu>& p) {
  p.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  p.Property("Alignment", &TPopupMenu::Alignment).Default(paLeft);
  p.Event("OnPopup", &TPopupMenu::OnPopup);
}

HWND TPopupMenu::WindowHandle() const { return PopupListWindow(); }

HWND PopupListWindow() { return Application ? Application->Handle() : nullptr; }

void TPopupMenu::Popup(int x, int y) {
  // The handler runs before the actions are updated and the handle is fetched, so items it adds or
  // changes still appear in this popup.
  OnPopup(this);
  std::function<void(TMenuItem*)> update = [&](TMenuItem* item) {
    for (int i = 0; i < item->Count(); ++i) {
      item->Items(i)->InitiateAction();
      update(item->Items(i));
    }
  };
  update(Items());
  UINT command;
  if (TrackHandler) {
    command = TrackHandler(this, x, y);
  } else {
    // Indexed by TPopupAlignment: left, right, centre.
    static constexpr UINT kAlign[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
    UINT flags = kAlign[Alignment] | TPM_RIGHTBUTTON | TPM_RETURNCMD | (IsRightToLeft() ? TPM_LAYOUTRTL : 0);
    // With TPM_RETURNCMD the chosen command is the return value and no WM_COMMAND is sent, so the
    // item runs exactly once, below.
    command = static_cast<UINT>(TrackPopupMenu(Handle(), flags, x, y, 0, PopupListWindow(), nullptr));
  }
  if (command) DispatchCommand(command);
}

std::function<UINT(HMENU, int, int)> MenuHandleTrackHandler;

void TrackMenuHandle(HMENU menu, int x, int y, HWND owner) {
  if (!MenuHandleTrackHandler) {
    // Without TPM_RETURNCMD the system itself posts the choice to owner.
    TrackPopupMenu(menu, TPM_LEFTBUTTON, x, y, 0, owner, nullptr);
    return;
  }
  if (const UINT command = MenuHandleTrackHandler(menu, x, y)) PostMessageA(owner, WM_COMMAND, command, 0);
}

// ---- Owner drawing ------------------------------------------------------------------------
bool HandleMenuOwnerDraw(TMessage& m) {
  if (m.Msg == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
    // Owner-drawn controls send the same messages; false leaves those to the caller.
    if (mis->CtlType != ODT_MENU || !mis->itemData) return false;
    auto* item = reinterpret_cast<TMenuItem*>(mis->itemData);
    // A measure message brings no device context, so the screen's is borrowed for the text size.
    HDC dc = GetDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    if (Screen) canvas.Font()->Assign(Screen->MenuFont());
    int w = 0, h = 0;
    item->MeasureItem(&canvas, w, h);
    // The canvas lets go of the context before it is released.
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
    mis->itemWidth = static_cast<UINT>(w);
    mis->itemHeight = static_cast<UINT>(h);
    m.Result = 1;
    return true;
  }
  if (m.Msg == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
    if (dis->CtlType != ODT_MENU || !dis->itemData) return false;
    auto* item = reinterpret_cast<TMenuItem*>(dis->itemData);
    TCanvas canvas;
    canvas.SetHandle(dis->hDC);
    if (Screen) canvas.Font()->Assign(Screen->MenuFont());
    item->AdvancedDrawItem(&canvas, dis->rcItem, OwnerDrawStateOf(dis->itemState));
    // This context came with the message, so it is detached from the canvas but not released.
    canvas.SetHandle(nullptr);
    m.Result = 1;
    return true;
  }
  return false;
}
