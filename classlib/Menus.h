// The platform's menus over HMENU: a tree of TMenuItem under a TMainMenu (the form's menu
// bar) or a TPopupMenu. Each item has its own command number; the owner window's
// WM_COMMAND finds the item by it. Shortcuts are looked up before the focused control's
// KeyDown (see TWinControl's CN_KEYDOWN).
//
// Owner drawing: with OwnerDraw every item is measured (WM_MEASUREITEM) and drawn
// (WM_DRAWITEM) by the window that shows it: the form for its menu bar and drop-downs, the
// popup-list window (PopupListWindow) for popup menus. An item draws through its
// OnAdvancedDrawItem (with the whole owner-draw state), else its OnDrawItem, else in the
// system's colours.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ActnList.h"
#include "Controls.h"
#include "ImgList.h"

// Shortcuts: the key in the low byte, scShift / scCtrl / scAlt above it.
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;
TShortCut ShortCut(WORD key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift);
// "Ctrl+S", "Shift+F5", "Alt+Enter"; empty for none.
std::string ShortCutToText(TShortCut shortCut);
// The reverse; 0 for a text that is no shortcut.
TShortCut TextToShortCut(const std::string& text);
// The caption without its access-key ampersands ("&&" stays one "&").
std::string StripHotkey(const std::string& caption);

CLASSLIB_EXCEPTION(EMenuError, Exception)

class TMenu;
class TMenuItem;
CLASSLIB_EVENT(TMenuDrawItemEvent, void(TObject* Sender, TCanvas* ACanvas, RECT ARect, bool Selected));
CLASSLIB_EVENT(TAdvancedMenuDrawItemEvent, void(TObject* Sender, TCanvas* ACanvas, RECT ARect, TOwnerDrawState State));
CLASSLIB_EVENT(TMenuMeasureItemEvent, void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height));

// Where an item starts a new column: mbBreak a plain one, mbBarBreak one after a line
// (a new row on the menu bar either way).
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
CLASSLIB_ENUM(TMenuBreak, "mbNone", "mbBreak", "mbBarBreak")
enum TMenuItemAutoFlag { maAutomatic, maManual, maParent };
CLASSLIB_ENUM(TMenuItemAutoFlag, "maAutomatic", "maManual", "maParent")

class TMenuItem : public TComponent {
  CLASSLIB_CLASS(TMenuItem, TComponent)
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  static void Publish(TPublisher<TMenuItem>& p);

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  void Delete(int index);
  void Clear();  // frees the children
  int IndexOf(TMenuItem* item) const;
  int MenuIndex() const { return parent_ ? parent_->IndexOf(const_cast<TMenuItem*>(this)) : -1; }
  TMenuItem* Parent() const { return parent_; }
  TMenu* GetParentMenu() const;
  TMenuItem* Find(const std::string& caption) const;  // by caption without access keys
  bool IsLine() const { return caption_ == "-"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  TMenuBreak Break() const { return break_; }
  void SetBreak(TMenuBreak v);
  // The picture drawn beside the caption; an empty one shows nothing.
  TBitmap* Bitmap() const { return bitmap_.get(); }
  void SetBitmap(TBitmap* v) { bitmap_->Assign(v); }
  bool HasBitmap() const { return !bitmap_->Empty(); }
  // The images ImageIndex points into: the menu's Images.
  TCustomImageList* GetImageList() const;
  TMenuItemAutoFlag AutoLineReduction = maParent;
  bool AutoCheck = false;
  std::string Hint;
  int ImageIndex = -1;
  TBasicAction* Action() const { return link_ ? link_->Action() : nullptr; }
  void SetAction(TBasicAction* action);

  UINT Command() const { return command_; }
  // The submenu's handle (items with children), made on first use.
  HMENU Handle();
  virtual void Click();
  void InitiateAction();

  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  void MeasureItem(TCanvas* canvas, int& width, int& height);
  // OnAdvancedDrawItem, else OnDrawItem (told whether the item is selected), else the
  // system's look.
  void AdvancedDrawItem(TCanvas* canvas, RECT rect, TOwnerDrawState state);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TMenu;
  // Tells the menu that this item changed (rebuild: its native items must be made again).
  void MenuChanged(bool rebuild);
  void DrawDefault(TCanvas* canvas, RECT rect, bool selected);
  void BitmapChanged(TObject* sender);
  // Its native item at the position; false when it has none (it is hidden).
  bool InsertInto(HMENU menu, UINT position, bool ownerDraw);
  void DestroyHandle();
  std::string DisplayCaption() const;
  void ActionChange(TObject* sender);
  void TurnSiblingsOff();

  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on the root item of a menu
  std::vector<TMenuItem*> items_;
  std::string caption_;
  TShortCut shortCut_ = 0;
  bool checked_ = false, radioItem_ = false, enabled_ = true, visible_ = true, default_ = false;
  TMenuBreak break_ = mbNone;
  std::unique_ptr<TBitmap> bitmap_;
  int groupIndex_ = 0;
  UINT command_;
  HMENU handle_ = nullptr;
  std::unique_ptr<TBasicActionLink> link_;
};

class TMenu : public TComponent {
  CLASSLIB_CLASS(TMenu, TComponent)
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  static void Publish(TPublisher<TMenu>& p);

  TMenuItem* Items() const { return items_; }
  virtual HMENU Handle();
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool v);
  // Runs the enabled, visible item whose shortcut the key message carries.
  bool IsShortCut(TMessage& message);
  // Runs the item with this command number; false when none has it.
  bool DispatchCommand(UINT command);
  TMenuItem* FindItem(UINT command) const;
  // Makes its native items again where they stood (owner-drawn ones are measured anew when
  // next shown); items it did not make stay.
  void Rebuild();
  // The window that shows the menu and handles its messages, or null.
  virtual HWND WindowHandle() const = 0;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return Owner(); }
  TComponent* GetChildParent() override { return items_; }
  void Loaded() override;

  // The images of the items' ImageIndex; a change of the list rebuilds the menu.
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);
  // Reading order: right-to-left menus put their native items in right-to-left order.
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode mode);
  bool IsRightToLeft() const { return biDiMode_ != bdLeftToRight; }

  // Called for every change of an item (sender), with the item it concerns (source; null
  // for the menu as a whole); rebuild when the native items must be made again. Fires
  // OnChange with the same.
  virtual void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild);
  TEvent<void(TObject* Sender, TMenuItem* Source, bool Rebuild)> OnChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  HMENU handle_ = nullptr;
  virtual HMENU CreateMenuHandle() = 0;

 private:
  friend class TMenuItem;
  void ImageListChange(TObject* sender);
  TMenuItem* items_;
  bool ownerDraw_ = false;
  // The items whose native items the menu put into its handle: the others there are another's.
  std::vector<const TMenuItem*> madeItems_;
  void InsertItems(int at);
  TCustomImageList* images_ = nullptr;
  TChangeLink imageLink_;
  TBiDiMode biDiMode_ = bdLeftToRight;
};

class TMainMenu : public TMenu {
  CLASSLIB_CLASS(TMainMenu, TMenu)
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
  // The owner form's window while the form shows this menu.
  HWND WindowHandle() const override;
  void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) override;

 protected:
  HMENU CreateMenuHandle() override { return CreateMenu(); }
};

enum TPopupAlignment { paLeft, paRight, paCenter };
CLASSLIB_ENUM(TPopupAlignment, "paLeft", "paRight", "paCenter")

class TPopupMenu : public TMenu {
  CLASSLIB_CLASS(TPopupMenu, TMenu)
  explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}
  static void Publish(TPublisher<TPopupMenu>& p);
  // Shows the menu at a screen point and runs the chosen item once the menu is gone.
  virtual void Popup(int x, int y);
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool v) { autoPopup_ = v; }
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  TPopupAlignment Alignment = paLeft;
  TNotifyEvent OnPopup;
  // The popup-list window.
  HWND WindowHandle() const override;
  // The seam: replaced by tests to choose an item (return its command or 0).
  static std::function<UINT(TPopupMenu* menu, int x, int y)> TrackHandler;

 protected:
  HMENU CreateMenuHandle() override { return CreatePopupMenu(); }

 private:
  bool autoPopup_ = true;
  TComponent* popupComponent_ = nullptr;
};

// A pop-up menu made from a bare handle (items with command numbers of their own), tracked
// with the left button for owner, which hears of the chosen item as WM_COMMAND. The seam:
// tests set MenuHandleTrackHandler to choose an item (its command, or 0 for none); the
// command then reaches owner as the system would post it.
void TrackMenuHandle(HMENU menu, int x, int y, HWND owner);
extern std::function<UINT(HMENU menu, int x, int y)> MenuHandleTrackHandler;

// WM_MEASUREITEM / WM_DRAWITEM of owner-drawn menu items; true when handled.
bool HandleMenuOwnerDraw(TMessage& message);

// The window that owns the popup menus while they are tracked: it receives their measure,
// draw and command messages (the application's window).
HWND PopupListWindow();
