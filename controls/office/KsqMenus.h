// The office main and popup menus: the platform's menus drawn by their owner, every item
// measured and painted by the menu drawing engine with the colours of a menu styler (a
// linked one, else the menu's own). A main menu on an MDI frame also lists the frame's
// children in its window menu itself, and shows a maximised child's icon and caption buttons
// on its bar.
//
// The unit turns the system's menu animation off while the program runs (StartKsqMenus,
// StopKsqMenus): the drop-downs are moved and reshaped as they open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KsqMenuStylers.h"
#include "Menus.h"

// ---- The menus ----------------------------------------------------------------------------
// What both menus add to the platform's: the stylers, the engine's hooks on the items, the
// styled-menu interface and the published extras.
template <class TBaseMenu>
class TKsqStyledMenu : public TBaseMenu, public IStyledMenu {
 public:
  explicit TKsqStyledMenu(TComponent* owner);
  ~TKsqStyledMenu() override;

  // The linked styler (null when none): linking frees the menu's own styler, unlinking
  // makes a new one; the active styler is then told its menu.
  TCustomKsqMenuStyler* MenuStyler() const { return linked_; }
  void SetMenuStyler(TCustomKsqMenuStyler* styler) override;
  TCustomKsqMenuStyler* ActiveStyler() const { return active_; }
  // The images drawn for disabled items.
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* images);
  // The text after a caption's first "\n" is drawn below it in the notes font.
  bool ShowNotes() const { return showNotes_; }
  // Short-cut texts use the keyboard's own key names.
  bool IntlKeybShortCuts() const { return intlKeybShortCuts_; }
  // "2.4.0.10" whatever a stored form says.
  std::string Version() const;
  void SetVersion(const std::string&) {}
  virtual uint32_t GetVersionCode() const { return 0x0204000A; }

  // The engine's measure handler on every item (unless the item has its own) and its draw
  // handler (unless the item draws itself); null: every item of the menu.
  void InstallItemHooks(TMenuItem* item);

  // IStyledMenu
  void UpdateItems() override { this->Rebuild(); }
  TMenu* GetMenu() override { return this; }
  TCustomKsqMenuStyler* GetMenuStyler() override { return linked_; }
  TCustomKsqMenuStyler* GetActiveStyler() override { return active_; }
  uint8_t GetAlphaLevel() override { return alphaLevel_; }
  void SetAlphaLevel(uint8_t level) override { alphaLevel_ = level; }
  bool GetShowNotes() override { return showNotes_; }
  void SetShowNotes(bool v) override { showNotes_ = v; }
  bool GetIntlKeybShortCuts() override { return intlKeybShortCuts_; }
  void SetIntlKeybShortCuts(bool v) override { intlKeybShortCuts_ = v; }

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // The styler a menu of this class makes for itself.
  virtual TCustomKsqMenuStyler* NewInternalStyler() = 0;
  // Called with every styler that becomes active, and with the active one before another
  // takes its place or the menu goes.
  virtual void StylerTaken() {}
  virtual void StylerLeft() {}
  // The engine's entries for the items.
  void MeasureItem(TObject* sender, TCanvas* canvas, int& width, int& height);
  virtual void DrawItem(TObject* sender, TCanvas* canvas, RECT rect, TOwnerDrawState state) = 0;
  void InstallOwnStyler();

 private:
  void Hook(TMenuItem* item);
  TCustomKsqMenuStyler* linked_ = nullptr;
  TCustomKsqMenuStyler* internal_ = nullptr;
  TCustomKsqMenuStyler* active_ = nullptr;
  TCustomImageList* disabledImages_ = nullptr;
  bool showNotes_ = true, intlKeybShortCuts_ = false;
  uint8_t alphaLevel_ = 255;
};

class TKsqMainMenu : public TKsqStyledMenu<TMainMenu> {
  CLASSLIB_CLASS(TKsqMainMenu, TMainMenu)
  explicit TKsqMainMenu(TComponent* owner);
  ~TKsqMainMenu() override;
  static void Publish(TPublisher<TKsqMainMenu>& p);

  // While updating, changes only hook the items; the end hooks them all and redraws the bar.
  void BeginMenuUpdate();
  void EndMenuUpdate();
  // Renews the hook on the MDI client window of the owner form (an MDI frame's client,
  // the client an MDI child sits in, else none).
  void RenewMDIHook();
  HWND HookedClient() const { return hookedClient_; }
  // The window-list item's click: activates the child whose window its Tag holds.
  void ActivateMDIChildItem(TObject* sender);
  void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) override;

 protected:
  void Loaded() override;
  TCustomKsqMenuStyler* NewInternalStyler() override;
  void StylerTaken() override;
  void StylerLeft() override;
  void DrawItem(TObject* sender, TCanvas* canvas, RECT rect, TOwnerDrawState state) override;

 private:
  friend LRESULT CALLBACK MDIClientWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT RefreshWindowList(TCustomForm* frame);
  void UnhookClient();
  void StylerFontChanged(TObject* sender);
  void PaintMDIChildIcon(TMenuItem* item, const RECT& rect);
  // The caption buttons the MDI client puts at the bar's end for a maximised child become
  // owner-drawn items the engine paints; each carries one of the menu's button items, which
  // no list holds, as its data. Their commands go to the child through the frame.
  void TakeChildCaptionButtons();
  TMenuItem* ChildCaptionButton(UINT command);
  void MeasureChildCaptionButton(TObject* sender, TCanvas* canvas, int& width, int& height);
  void DrawChildCaptionButton(TObject* sender, TCanvas* canvas, RECT rect, TOwnerDrawState state);
  std::vector<std::unique_ptr<TMenuItem>> childButtons_;
  int updateCount_ = 0;
  bool updating_ = false;
  HWND hookedClient_ = nullptr;
  WNDPROC clientOldProc_ = nullptr;
};

class TKsqPopupMenu : public TKsqStyledMenu<TPopupMenu> {
  CLASSLIB_CLASS(TKsqPopupMenu, TPopupMenu)
  explicit TKsqPopupMenu(TComponent* owner);
  static void Publish(TPublisher<TKsqPopupMenu>& p);

  // Nothing for an empty menu. Otherwise the first item is measured through the popup-list
  // window and x is moved for the frame the engine leaves at the right: 17 pixels when the
  // menu grows away from a side with room, 8 when centred, and kept left of the desktop's
  // right edge.
  void Popup(int x, int y) override;
  virtual void PopupAt(POINT p) { Popup(p.x, p.y); }
  void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) override;

 protected:
  TCustomKsqMenuStyler* NewInternalStyler() override;
  void DrawItem(TObject* sender, TCanvas* canvas, RECT rect, TOwnerDrawState state) override;
};

// The x at which the popup menu is handed to the platform, for a first item measured w
// pixels wide on a desktop d pixels wide.
int PopupMenuX(int x, int measuredWidth, int desktopWidth, TPopupAlignment alignment);

// ---- The drawing engine -------------------------------------------------------------------
// The width and height the platform proposes for an item, adjusted.
void MeasureMenuItem(TMenuItem* item, TCanvas* canvas, int& width, bool sideBar, int& height);
// Paints one item; popup items come with their rectangle already 17 pixels narrower.
void DrawMenuItem(TMenuItem* item, TCanvas* canvas, RECT rect, bool sideBar, TOwnerDrawState state);
// Draws, or with DT_CALCRECT measures, a caption or short-cut text of the item.
void DrawMenuItemText(TMenuItem* item, TCanvas* canvas, const std::string& text, UINT format, TOwnerDrawState state,
                      TRect& rect);
// The text shown for a short-cut: the platform's (with "Win+" for the Windows key), or
// with intl the keyboard's own key names (Alt+Ctrl+Shift+key).
std::string ShortCutToMenuText(TShortCut shortCut, bool intl);
// Whether the styler's side bar is shown beside the item.
bool SideBarShownFor(TMenuItem* item);

// The keyboard's name of a virtual key, capitalised (empty for a key without a name).
std::string KeyboardKeyName(WORD key);

// The short-cut bit of the Windows key, and the text put in front for it.
inline constexpr TShortCut scWin = 0x0200;
inline constexpr const char* kWinKeyText = "Win+";

// The system locale reads right to left; tests replace it.
extern bool (*MiddleEastLocale)();

// ---- Popup windows and painters -----------------------------------------------------------
// The item's share of its popup's background: the side bar (by the first visible item),
// the icon-bar column and the background column with its picture.
void PaintPopupColumns(IStyledMenu* menu, TMenuItem* item, TCanvas* canvas, RECT r, bool sideBar);
// The frame and region of the popup window the canvas draws into, installed once per
// window and removed when it hides, closes or goes.
void DecoratePopupWindow(TMenuItem* item, TCanvas* canvas);

void RenderBackground(TCanvas* canvas, RECT r, ksq_menus::TBackground* background, bool fill);
// Where a background's picture goes in r: x and y start at r's top-left.
void PlaceBackgroundPicture(ksq_menus::TBackground* background, const RECT& r, int& x, int& y);
void DrawSideBarCaption(IStyledMenu* menu, TCanvas* canvas, const RECT& s);
void DrawSideBarBorder(IStyledMenu* menu, TCanvas* canvas, const RECT& s);
void DrawSideBarSplitter(IStyledMenu* menu, TCanvas* canvas, const RECT& s);

// Gradients from `from` to `to` (clNone: from) down (vertical) or across; solid when equal.
void FillGradient(TCanvas* canvas, RECT r, ksq_menus::TGradientDirection direction, TColor to, TColor from);
// The part of the gradient over reference that falls into part.
void FillGradientPart(TCanvas* canvas, const RECT& reference, ksq_menus::TGradientDirection direction, TColor to,
                      TColor from, const RECT& part);
void FrameBox(TCanvas* canvas, const RECT& r, bool fill, TColor border, ksq_menus::TGradientDirection direction,
              TColor to, TColor from);
// The upper half from -> to, the lower half mirrorFrom -> mirrorTo (when mirrorFrom is set).
void FillMirrorBox(TCanvas* canvas, const RECT& r, bool fill, TColor border, ksq_menus::TGradientDirection direction,
                   TColor mirrorTo, TColor mirrorFrom, TColor to, TColor from);
// A line with a solid middle fading over gradientWidth at one or both ends.
void DrawGradientLine(TCanvas* canvas, RECT r, int margin, int gradientWidth, ksq_menus::TGradientType type,
                      ksq_menus::TGradientDirection direction, TColor to, TColor from);

// ---- Start and end ------------------------------------------------------------------------
// The layered-window functions resolved and the system's menu animation switched off for
// this session (never written to the user's profile); StopKsqMenus puts the remembered
// value back.
void StartKsqMenus();
void StopKsqMenus();
