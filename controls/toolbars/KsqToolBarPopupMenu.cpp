// The pop-up form every pop-up of the toolbar is, the panel face they share, and the small
// cascading menu in the look of the bar's menu styler: hovering an item with sub-items opens
// the next level beside it, clicking an auto-check item shows or hides the control it stands
// for and the menu stays open.
#include <algorithm>

#include "ActnList.h"
#include "GDIPicture.h"
#include "ImgList.h"
#include "KsqGlowButton.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarPopups.h"

// Borderless top-level windows that hide on a timer after losing activation, and a menu built from
// them as a chain of windows. A tree of items is the data: each window's panel borrows one node,
// measures its children into row rectangles, and uses those for painting and hit testing. A panel
// creates the window of the next level, owns it and reuses it for other items. While that window
// is open the level below has auto-hide off; a deactivation then closes the levels one by one
// through OnDeActivateHide. Panels never free items, so the node must be unset before its tree
// goes.
CLASSLIB_IMPLEMENT(TKsqToolBarPopupForm)
CLASSLIB_IMPLEMENT(TKsqToolBarPopupPanel)
CLASSLIB_IMPLEMENT(TKTBPopupWindow)
CLASSLIB_IMPLEMENT(TKTBPopupPanel)

namespace {
constexpr TColor kPanelColor = TColor(0xF7F8F9);  // RGB F9F8F7
constexpr int kMenuMargin = 2, kMinimumMenuWidth = 70, kSubItemRoom = 30, kCaptionRoom = 7, kBarSteps = 40,
              kCheckSteps = 16, kCaptionIndent = 4;

// A rectangle filled and outlined in one colour; nothing for no colour.
void FillOutlined(TCanvas* canvas, const TRect& r, TColor colour) {
  // Both the fill and the outline are skipped, so whatever was painted underneath stays visible.
  if (colour == clNone) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(colour);
  canvas->Pen()->SetColor(colour);
  canvas->Rectangle(r.left, r.top, r.right, r.bottom);
}

// A colour pair as a 40-step gradient, or one colour where either is missing.
void FillPair(TCanvas* canvas, const TRect& r, TColor from, TColor to, bool horizontal, int steps = kBarSteps) {
  // The fallback uses the first colour alone: with only the second one set, FillOutlined gets
  // clNone and nothing is painted.
  if (from != clNone && to != clNone) DrawStepGradient(canvas, from, to, steps, r, horizontal);
  else FillOutlined(canvas, r, from);
}

void FrameIn(TCanvas* canvas, const TRect& r, TColor colour) {
  if (colour == clNone) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(colour);
  canvas->Rectangle(r.left, r.top, r.right, r.bottom);
}

// A one-bit glyph of the menu styler, its white transparent, centred on the box.
void DrawGlyphCentred(TCanvas* canvas, TBitmap* glyph, const TRect& box) {
  if (!glyph || glyph->Empty()) return;
  // Transparency is set on a copy, so the styler's own glyph keeps its settings.
  TBitmap copy;
  copy.Assign(glyph);
  copy.SetTransparentColor(clWhite);
  copy.SetTransparent(true);
  canvas->Draw((box.left + box.right - copy.Width()) / 2, (box.top + box.bottom - copy.Height()) / 2, &copy);
}

// A picture drawn centred when it fits, stretched into the rectangle when it does not.
void DrawFitted(TCanvas* canvas, TGraphic* graphic, const TRect& r) {
  if (!graphic || graphic->Empty()) return;
  // Being too large in one direction is enough to stretch, and the picture then takes the full
  // rectangle without keeping its proportions.
  if (graphic->Width() > r.Width() || graphic->Height() > r.Height()) canvas->StretchDraw(r, graphic);
  else canvas->Draw((r.left + r.right - graphic->Width()) / 2, (r.top + r.bottom - graphic->Height()) / 2, graphic);
}

// The image list and index a control shows: its own, or its action's (and the action list's
// images when it has any).
struct TControlImage {
  TCustomImageList* Images = nullptr;
  int Index = -1;
};
// Starts from the bar's images and the control's own index, then lets an action that belongs to a
// list override them. The action's index wins even when it is -1: a button with index 3 and an
// action with index -1 ends at -1, and PaintControlImage then turns to the button's glyph.
TControlImage ImageOf(TControl* control, TCustomImageList* barImages) {
  TControlImage image{barImages, -1};
  if (auto* button = dynamic_cast<TKsqCustomToolBarButton*>(control)) image.Index = button->ImageIndex();
  else if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control)) image.Index = glow->ImageIndex();
  if (auto* action = dynamic_cast<TCustomAction*>(control->Action()); action && action->ActionList()) {
    image.Index = action->ImageIndex();
    if (action->ActionList()->Images()) image.Images = action->ActionList()->Images();
  }
  return image;
}

// The control has something to show in the image column.
bool HasImage(TControl* control) {
  if (auto* button = dynamic_cast<TKsqCustomToolBarButton*>(control))
    return button->ImageIndex() >= 0 || !button->Glyph()->Empty();
  auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control);
  if (!glow) return false;
  if (glow->ImageIndex() >= 0 || !glow->Picture()->Empty()) return true;
  auto* action = dynamic_cast<TCustomAction*>(glow->Action());
  return action && action->ActionList() && action->ImageIndex() >= 0;
}
}  // namespace

// ---- The pop-up form ----------------------------------------------------------------------
TKsqToolBarPopupForm::TKsqToolBarPopupForm(TComponent* owner)
    : TCustomForm(owner), ownerComponent_(owner), hideTimer_(std::make_unique<TTimer>(nullptr)) {
  // The timer stays off until WMActivate sees a deactivation. Its handler captures this form,
  // which is sound because the form owns the timer and frees it with itself.
  hideTimer_->SetEnabled(false);
  hideTimer_->SetInterval(1);
  hideTimer_->OnTimer = [this](TObject*) { HideTick(); };
  SetBorderIcons({});
  SetBorderStyle(bsNone);
  SetCtl3D(false);
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesigned);
  SetAutoScroll(false);
  SetBounds(Left(), Top(), 10, 10);
}

// The base class fills in the style first; swapping the child style for the pop-up one makes a
// top-level window that can lie outside its owner's area.
void TKsqToolBarPopupForm::CreateParams(TCreateParams& params) {
  TCustomForm::CreateParams(params);
  params.Style = (params.Style | WS_POPUP) & ~DWORD(WS_CHILD);
}

// Starts at the parent of the toolbar, or of the owner where no toolbar is set, and climbs to the
// root window. The result is null while that control has no handle or no parent, so callers have
// to test it.
HWND TKsqToolBarPopupForm::TopLevelWindow() const {
  auto* of = toolBar_ ? toolBar_ : dynamic_cast<TWinControl*>(ownerComponent_);
  HWND parent = of && of->HandleAllocated() ? GetParent(of->Handle()) : nullptr;
  return parent ? GetAncestor(parent, GA_ROOT) : nullptr;
}

void TKsqToolBarPopupForm::ShowAt(int x, int y) {
  // The size is read before the window is collapsed to nothing. It is shown and moved at zero size
  // and gets its real size last, so its content does not flash at the previous position.
  const int width = Width(), height = Height();
  SetBounds(Left(), Top(), 0, 0);
  Show();
  SetBounds(x, y, 0, 0);
  Show();
  SetBounds(x, y, width, height);
}

void TKsqToolBarPopupForm::HideTick() {
  // Stopping the timer first makes this a single shot; left running, it would hide the form and
  // raise the event again and again.
  hideTimer_->SetEnabled(false);
  Hide();
  OnDeActivateHide(this);
}

// A pop-up opened from this one (the cascade, the next level, the customize window) owns
// this window's panel, or a component of it.
bool TKsqToolBarPopupForm::OpenedTheActiveWindow() const {
  TWinControl* active = FindControl(GetActiveWindow());
  // The walk follows owners, not window parents. A next-level window is owned by the panel that
  // opened it and that panel by its form, so two steps up from the active window reach this one.
  // This form being active itself counts as no.
  for (TComponent* c = active && active != this ? active->Owner() : nullptr; c; c = c->Owner())
    if (c == this) return true;
  return false;
}

void TKsqToolBarPopupForm::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_ACTIVATE: WMActivate(m); return;
    // A click here while a pop-up opened from here is active leaves that pop-up the
    // activation: taking it, this window hid that pop-up, which closed this one with it (a
    // click on "Add or Remove Buttons" closed the option pop-up its hover had opened the
    // cascade from).
    case WM_MOUSEACTIVATE:
      if (!OpenedTheActiveWindow()) break;
      m.Result = MA_NOACTIVATE;
      return;
    case WM_NCHITTEST: WMNCHitTest(m); return;
    case CM_DIALOGKEY:
      if (m.WParam != VK_ESCAPE) break;
      // Setting the result marks the key as handled, and returning here keeps it from the base
      // class. Other keys leave the switch through break and are dispatched as usual.
      EscapePressed();
      m.Result = 1;
      return;
    default: break;
  }
  TCustomForm::Dispatch(m);
}

// Active, the panel takes the focus and the main caption stays active; inactive, the window
// hides on the next tick, outside this message.
void TKsqToolBarPopupForm::WMActivate(TMessage& m) {
  TCustomForm::Dispatch(m);
  // The low word holds the activation state; the high word only tells whether the window is
  // minimized, so it has to be cut off.
  if (LOWORD(m.WParam) != WA_INACTIVE) {
    if (!Visible()) {
      ActivatedHidden();
    } else if (sizingPanel_) {
      if (sizingPanel_->CanFocus()) sizingPanel_->SetFocus();
      // Activating a pop-up makes Windows paint the main window's caption as inactive; this
      // message has it painted active again without moving the activation.
      if (HWND top = TopLevelWindow()) SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
    }
  } else if (autoHide_ && Visible()) {
    // With auto-hide off nothing is started. OpenSubMenu relies on this: the next level takes the
    // activation, and this level must stay on screen.
    hideTimer_->SetEnabled(true);
  }
}

void TKsqToolBarPopupForm::WMNCHitTest(TMessage& m) {
  TCustomForm::Dispatch(m);
  RECT r{};
  GetWindowRect(Handle(), &r);
  const int x = XOf(m.LParam), y = YOf(m.LParam);
  // The message and the window rectangle are both in screen coordinates, so they compare directly.
  // Reporting the corner as a sizing border lets Windows do the resizing although the form has no
  // border; elsewhere the base class's answer stands.
  if (x >= r.right - kSizingCorner && x < r.right && y >= r.bottom - kSizingCorner && y < r.bottom)
    m.Result = HTBOTTOMRIGHT;
}

// ---- The panel face -----------------------------------------------------------------------
void TKsqToolBarPopupPanel::Publish(TPublisher<TKsqToolBarPopupPanel>& p) {
  using T = TKsqToolBarPopupPanel;
  p.Property("ColorTo", &T::ColorTo, &T::SetColorTo).Default(clNone);
  p.Property("GradientDirection", &T::GradientDirection, &T::SetGradientDirection).Default(ksq_toolbar::gdHorizontal);
  p.Property("WindowBorderColor", &T::WindowBorderColor, &T::SetWindowBorderColor).Default(TColor(0x808080));
}

TKsqToolBarPopupPanel::TKsqToolBarPopupPanel(TComponent* owner, int margin)
    : TCustomPanel(owner), ownerComponent_(owner), vertMargin_(margin), horzMargin_(margin) {
  // No bevel, because Paint draws its own one-pixel border along the same edges.
  SetBevelOuter(bvNone);
  SetBevelWidth(1);
  SetColor(kPanelColor);
}

void TKsqToolBarPopupPanel::Paint() {
  TCustomPanel::Paint();
  TCanvas* canvas = Canvas();
  const int w = Width(), h = Height();
  if (colorTo_ != clNone)
    DrawStepGradient(canvas, Color(), colorTo_, kBarSteps, TRect(0, 0, w, h),
                     gradientDirection_ == ksq_toolbar::gdHorizontal);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(windowBorderColor_);
  // LineTo leaves out its end point, so some lines run one pixel past the edge. At a height of 20
  // the left line ends at 20 and covers rows 0 to 19; the right one runs from 20 up to -1 and also
  // fills both right corners.
  canvas->MoveTo(0, 0);
  canvas->LineTo(0, h);
  canvas->MoveTo(0, 0);
  canvas->LineTo(w - 1, 0);
  canvas->MoveTo(0, h - 1);
  canvas->LineTo(w - 1, h - 1);
  canvas->MoveTo(w - 1, h);
  canvas->LineTo(w - 1, -1);
}

// ---- Menu items ---------------------------------------------------------------------------
TKTBMenuItem::~TKTBMenuItem() { Clear(); }

// The new item belongs to this one and is freed by Clear; callers get a borrowed pointer.
TKTBMenuItem* TKTBMenuItem::AddItem() {
  auto* item = new TKTBMenuItem;
  item->ParentItem = this;
  items_.Add(item);
  return item;
}

void TKTBMenuItem::Clear() {
  // Deleting an item runs its destructor, which clears its own sub-items, so the whole branch
  // goes. Panels still pointing into it must be given another item or null.
  for (int i = 0; i < items_.Count(); ++i) delete static_cast<TKTBMenuItem*>(items_.Get(i));
  items_.Clear();
}

void TKTBMenuItem::ForgetControl(TComponent* control) {
  // Counting down keeps the remaining indexes valid when an entry is deleted. An item that stands
  // for the control goes together with all its sub-items, whatever those stand for. The control is
  // only compared by address, as it may already be partly destroyed.
  for (int i = items_.Count() - 1; i >= 0; --i) {
    auto* item = static_cast<TKTBMenuItem*>(items_.Get(i));
    item->ForgetControl(control);
    if (static_cast<TComponent*>(item->LinkedObject) != control) continue;
    items_.Delete(i);
    delete item;
  }
}

// ---- One level's window -------------------------------------------------------------------
void TKTBPopupWindow::Publish(TPublisher<TKTBPopupWindow>& p) {
  using T = TKTBPopupWindow;
  p.Property("KsqToolBar", &T::KsqToolBar, &T::SetKsqToolBar);
  p.Property("PopupPanel", &T::PopupPanel, &T::SetPopupPanel);
  p.Event("OnDeActivateHide", &T::OnDeActivateHide);
}

TKTBPopupWindow::TKTBPopupWindow(TComponent* owner) : TKsqToolBarPopupForm(owner), panel_(new TKTBPopupPanel(this)) {
  // The panel is owned by the window and also placed in it. As the sizing panel it is what
  // WMActivate gives the focus to.
  panel_->SetParent(this);
  SetSizingPanel(panel_);
}

// The root item is freed after this body but before the base class frees the panel, so the panel
// has to let go of it now.
TKTBPopupWindow::~TKTBPopupWindow() { panel_->SetMenuItem(nullptr); }

void TKTBPopupWindow::CreateRootItem() {
  // An earlier root is freed here with its whole tree, and the panel is pointed at the new one
  // straight away. That root is still empty, so the measuring done by SetMenuItem counts no
  // captions yet.
  rootItem_ = std::make_unique<TKTBMenuItem>();
  panel_->SetMenuItem(rootItem_.get());
}

void TKTBPopupWindow::SizeToPanel() { SetBounds(Left(), Top(), panel_->Width(), panel_->GetPanelHeight()); }

void TKTBPopupWindow::ClosePopup(TKTBPopupWindow* window) {
  // ResetState comes first and closes the next level through this same method, so the deepest
  // window is hidden first and this one last.
  window->panel_->ResetState();
  window->Hide();
}

// The tick closes this level; OnDeActivateHide then closes the levels above.
void TKTBPopupWindow::HideTick() {
  // Closing comes before the base class raises OnDeActivateHide. This window is hidden by then, so
  // when the handler closes the level that opened it, CloseSubMenu there finds nothing visible and
  // does not come back here.
  ClosePopup(this);
  TKsqToolBarPopupForm::HideTick();
}

// ---- One level's panel --------------------------------------------------------------------
TKTBPopupPanel::TKTBPopupPanel(TComponent* owner) : TKsqToolBarPopupPanel(owner, kMenuMargin) {}

TKTBPopupPanel::~TKTBPopupPanel() { menuItem_ = nullptr; }

// Null when the panel sits in some other parent, so callers test the result.
TKTBPopupWindow* TKTBPopupPanel::OwnWindow() const { return dynamic_cast<TKTBPopupWindow*>(Parent()); }

void TKTBPopupPanel::SetMenuItem(TKTBMenuItem* item) {
  // The item is borrowed, not owned. Null empties the panel but leaves its size as it was, since
  // Measure returns at once.
  menuItem_ = item;
  Measure();
}

// A listed control that is freed leaves the menu.
void TKTBPopupPanel::WatchLinkedControls() {
  for (int i = 0; menuItem_ && i < menuItem_->Count(); ++i)
    if (TControl* c = menuItem_->Item(i)->LinkedObject) c->FreeNotification(this);
}

void TKTBPopupPanel::Notification(TComponent* component, TOperation operation) {
  TKsqToolBarPopupPanel::Notification(component, operation);
  // The framework reports removals of other components too, and ForgetControl simply finds no
  // match for those. During the panel's own destruction the menu is left alone.
  if (operation != opRemove || !menuItem_ || ComponentState().Contains(csDestroying)) return;
  menuItem_->ForgetControl(component);
  // Removing an item shifts the indexes after it and may free the one the next level shows. The
  // hot and open indexes and that level's item are therefore dropped before the rows are laid out
  // again.
  ResetState();
  Measure();
  Invalidate();
}

void TKTBPopupPanel::Measure() {
  if (!menuItem_) return;
  WatchLinkedControls();
  // Text is measured on a bitmap's canvas with the panel's font, so no window handle is needed
  // yet.
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(Font());
  int w = 0;
  for (int i = 0; i < menuItem_->Count(); ++i) {
    TKTBMenuItem* item = menuItem_->Item(i);
    w = std::max(w, scratch.Canvas()->TextWidth(item->Caption) + kCaptionRoom);
    if (item->HasSubItems()) w += kSubItemRoom;
    // One control with a picture is enough to give the whole level an image column, which keeps
    // the captions aligned.
    if (!showImages_ && item->LinkedObject && HasImage(item->LinkedObject)) showImages_ = true;
  }
  if (menuStyler_ && showIconBar_) w += menuStyler_->IconBar()->Size();
  if (showImages_) w += imageWidth_;
  w = std::max(w, kMinimumMenuWidth);
  // Rows are stacked with a margin before and after each. With a margin of 2 and rows 20 high, two
  // items take 2 to 22 and 24 to 44, and y ends at 46, which already includes the bottom margin. A
  // widest caption of 50 gives 57, raised to the minimum of 70, so the panel becomes 74 wide.
  int y = vertMargin_;
  for (int i = 0; i < menuItem_->Count(); ++i) {
    menuItem_->Item(i)->Bounds = TRect(horzMargin_, y, horzMargin_ + w, y + itemHeight_);
    y += itemHeight_ + vertMargin_;
  }
  SetBounds(Left(), Top(), w + 2 * horzMargin_, y);
}

int TKTBPopupPanel::ItemAtPoint(int x, int y) const {
  for (int i = 0; menuItem_ && i < menuItem_->Count(); ++i) {
    const TRect& b = menuItem_->Item(i)->Bounds;
    // Right and bottom edges are exclusive, and the margins between rows belong to no item: with
    // rows at 2 to 22 and 24 to 44, y = 22 gives -1.
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return i;
  }
  return -1;
}

void TKTBPopupPanel::InvalidateItem(int index) {
  // An index of -1 is accepted, so SetHotIndex can pass it unchecked. The handle test avoids
  // creating a window just to invalidate it.
  if (!menuItem_ || index < 0 || index >= menuItem_->Count() || !HandleAllocated()) return;
  const RECT r = menuItem_->Item(index)->Bounds;
  InvalidateRect(Handle(), &r, TRUE);
}

void TKTBPopupPanel::Paint() {
  TKsqToolBarPopupPanel::Paint();
  if (!menuItem_) return;
  TCanvas* canvas = Canvas();
  const TRect r(horzMargin_, vertMargin_, Width() - horzMargin_, Height() - vertMargin_);
  TRect column(r.left, r.top, r.left, r.bottom);
  if (menuStyler_ && (showIconBar_ || showImages_)) {
    ksq_menus::TIconBar* bar = menuStyler_->IconBar();
    // The column is painted once behind all rows, before the items, so a hot item's fill covers
    // it. With an icon bar of 24 and images 20 wide it runs from 2 to 46.
    column.right = r.left + (showIconBar_ ? bar->Size() + (showImages_ ? imageWidth_ : 0) : imageWidth_);
    FillPair(canvas, column, bar->Color(), bar->ColorTo(), true);
  }
  for (int i = 0; i < menuItem_->Count(); ++i) PaintItem(i);
}

void TKTBPopupPanel::PaintItem(int index) {
  TCanvas* canvas = Canvas();
  TKTBMenuItem* item = menuItem_->Item(index);
  const TRect b = item->Bounds;
  // k becomes the icon bar's part of the row and t what is left for the caption. For a row
  // starting at 2, a bar of 24 and images 20 wide, the check gets 2 to 26, the image 26 to 46, and
  // the caption starts at 50.
  TRect k = b, t = b;
  const bool hot = index == hotIndex_;
  if (hot && menuStyler_) {
    ksq_menus::TSelectedItem* selected = menuStyler_->SelectedItem();
    FillPair(canvas, k, selected->Color(), selected->ColorTo(),
             selected->GradientDirection() == ksq_menus::gdHorizontal);
    FrameIn(canvas, k, selected->BorderColor());
  }
  if (showIconBar_) {
    k.right = b.left + (menuStyler_ ? menuStyler_->IconBar()->Size() : 0);
    t.left = k.right;
    // An auto-check item keeps this cell for its check even when unchecked. Other items show their
    // picture here only when there is no separate image column, which would otherwise draw it a
    // second time.
    if (item->AutoCheck) PaintCheck(item, TRect(k.left + 1, k.top + 1, k.right - 2, k.bottom - 1), hot);
    else if (!showImages_) PaintControlImage(item->LinkedObject, k);
  }
  if (showImages_) {
    const int left = showIconBar_ ? k.right : b.left;
    PaintControlImage(item->LinkedObject, TRect(left, b.top, left + imageWidth_, b.bottom));
    t.left = left + imageWidth_;
  }
  t.left += kCaptionIndent;
  canvas->Brush()->SetStyle(bsClear);
  RECT text = t;
  DrawTextA(canvas->Handle(), item->Caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
  if (item->HasSubItems() && menuStyler_) {
    const int y = (b.top + b.bottom - 5) / 2;
    DrawGlyphCentred(canvas, menuStyler_->Glyphs()->SubMenu(), TRect(b.right - 8, y, b.right - 5, y + 6));
  }
}

// The check square of a checked, enabled item: the selected item's check colours when hot,
// the icon bar's otherwise.
void TKTBPopupPanel::PaintCheck(TKTBMenuItem* item, const TRect& r, bool hot) {
  if (!item->Checked || !item->Enabled || !menuStyler_) return;
  TCanvas* canvas = Canvas();
  ksq_menus::TSelectedItem* selected = menuStyler_->SelectedItem();
  ksq_menus::TIconBar* bar = menuStyler_->IconBar();
  const TColor from = hot ? selected->CheckColorAt<0>() : bar->CheckColorAt<0>();
  const TColor to = hot ? selected->CheckColorAt<1>() : bar->CheckColorAt<1>();
  if (to != clNone) DrawStepGradient(canvas, from, to, kCheckSteps, r, true);
  else FillOutlined(canvas, r, from);
  FrameIn(canvas, r, hot ? selected->CheckBorder() : bar->CheckBorder());
  // FrameIn ignores clNone, so the selection's border replaces the check border just drawn only
  // where the styler sets one.
  if (hot) FrameIn(canvas, r, selected->BorderColor());
  DrawGlyphCentred(canvas, menuStyler_->Glyphs()->Check(), r);
}

void TKTBPopupPanel::PaintControlImage(TControl* control, const TRect& r) {
  if (!control) return;
  TKTBPopupWindow* window = OwnWindow();
  const TControlImage image =
      ImageOf(control, window && window->KsqToolBar() ? window->KsqToolBar()->Images() : nullptr);
  TCanvas* canvas = Canvas();
  if (image.Index >= 0 && image.Images) {
    TCustomImageList* list = image.Images;
    // An image that fits is drawn at its own size. Falling through to the glyph or picture below
    // needs a negative index or no image list.
    if (list->Width() <= r.Width() && list->Height() <= r.Height()) {
      list->Draw(canvas, (r.left + r.right - list->Width()) / 2, (r.top + r.bottom - list->Height()) / 2, image.Index);
      return;
    }
    // An image list cannot draw scaled, so the image goes onto a bitmap of its full size first and
    // that is stretched. Fuchsia marks the background, so pixels of exactly that colour in the
    // image disappear too.
    TBitmap large;
    large.SetPixelFormat(pf32bit);
    large.SetSize(list->Width(), list->Height());
    large.Canvas()->Brush()->SetColor(clFuchsia);
    large.Canvas()->FillRect(TRect(0, 0, list->Width(), list->Height()));
    list->Draw(large.Canvas(), 0, 0, image.Index);
    large.SetTransparentColor(clFuchsia);
    large.SetTransparent(true);
    canvas->StretchDraw(r, &large);
    return;
  }
  if (auto* button = dynamic_cast<TKsqCustomToolBarButton*>(control)) DrawFitted(canvas, button->Glyph(), r);
  else if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control)) DrawFitted(canvas, glow->Picture(), r);
}

void TKTBPopupPanel::Dispatch(TMessage& m) {
  // While the next level is open the pointer usually leaves to enter it; clearing the hot item
  // then would close that level through SetHotIndex.
  if (m.Msg == CM_MOUSELEAVE && !(subWindow_ && subWindow_->Visible())) SetHotIndex(-1);
  TKsqToolBarPopupPanel::Dispatch(m);
}

void TKTBPopupPanel::MouseMove(TShiftState shift, int x, int y) {
  TKsqToolBarPopupPanel::MouseMove(shift, x, y);
  const int i = ItemAtPoint(x, y);
  // Over a margin the previous item stays hot, so crossing the gap between rows does not close its
  // level. Nothing changes while the left button is held.
  if (i < 0 || i == hotIndex_ || shift.Contains(ssLeft)) return;
  SetHotIndex(i);
  OpenSubMenu();
}

void TKTBPopupPanel::SetHotIndex(int index) {
  if (index == hotIndex_) return;
  if (hotIndex_ >= 0) {
    // The level opened from the old item has to go before another item becomes hot; its OnHide
    // also resets openIndex_.
    CloseSubMenu();
    const int old = hotIndex_;
    hotIndex_ = -1;
    InvalidateItem(old);
  }
  hotIndex_ = index;
  InvalidateItem(index);
}

// The next level opens beside the hot item, to its left where the work area ends.
void TKTBPopupPanel::OpenSubMenu() {
  // Opening again for the item already open would only make the window flicker.
  if (openIndex_ == hotIndex_ || hotIndex_ < 0) return;
  CloseSubMenu();
  TKTBMenuItem* hot = menuItem_->Item(hotIndex_);
  if (!hot->HasSubItems()) return;
  TKTBPopupWindow* own = OwnWindow();
  if (!subWindow_) {
    subWindow_ = new TKTBPopupWindow(this);
    subWindow_->SetKsqToolBar(own ? own->KsqToolBar() : nullptr);
    // However the next level gets hidden, this level hides on deactivation again and may reopen
    // the same item.
    subWindow_->OnHide = [this](TObject*) {
      if (TKTBPopupWindow* w = OwnWindow()) w->SetAutoHide(true);
      openIndex_ = -1;
    };
    // Passes a deactivation on: this level's window closes and raises its own event, which does
    // the same one level further, until the first window's handler runs.
    subWindow_->OnDeActivateHide = [this](TObject*) {
      if (TKTBPopupWindow* w = OwnWindow()) {
        TKTBPopupWindow::ClosePopup(w);
        w->OnDeActivateHide(w);
      }
    };
  }
  TKTBPopupPanel* next = subWindow_->PopupPanel();
  // The icon bar setting and styler go in before the item, because SetMenuItem measures and the
  // width depends on both.
  next->SetShowIconBar(showIconBar_);
  next->SetMenuStyler(menuStyler_);
  next->SetMenuItem(hot);
  openIndex_ = hotIndex_;
  subWindow_->SizeToPanel();
  // Must come after CloseSubMenu, whose OnHide turns auto-hide back on, and before ShowAt, which
  // takes the activation from this window.
  if (own) own->SetAutoHide(false);
  const TRect b = hot->Bounds;
  POINT at = ClientToScreen(POINT{b.right + 2, b.top});
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Moves the window up by just the overlap: top 700, height 100 and a work area ending at 768
  // give 34, so it opens at 666 and keeps 2 pixels free below.
  if (at.y + subWindow_->Height() + 2 > work.bottom) at.y -= at.y + subWindow_->Height() + 2 - work.bottom;
  // The window flips to the item's left edge instead of shifting, which would cover the item. With
  // the item from 900 to 1000, a width of 120 and an end at 1100, 1002 + 120 is too far, so it
  // opens at 780.
  if (at.x + subWindow_->Width() > work.right) at.x = ClientToScreen(POINT{b.left, b.top}).x - subWindow_->Width();
  subWindow_->ShowAt(at.x, at.y);
}

void TKTBPopupPanel::CloseSubMenu() {
  if (subWindow_ && subWindow_->Visible()) TKTBPopupWindow::ClosePopup(subWindow_);
}

void TKTBPopupPanel::ResetState() {
  CloseSubMenu();
  // The next level shows one of this level's items: refilled (the cascade opened again), this
  // level frees it, and the closed level kept it, so a control freed later was looked for in
  // freed items.
  if (subWindow_) subWindow_->PopupPanel()->SetMenuItem(nullptr);
  hotIndex_ = -1;
  openIndex_ = -1;
}

void TKTBPopupPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TKsqToolBarPopupPanel::MouseUp(button, shift, x, y);
  const int i = ItemAtPoint(x, y);
  // A valid index implies a menu item, since ItemAtPoint returns -1 without one. Clicks on items
  // that are not auto-check do nothing here.
  if (i >= 0 && menuItem_->Item(i)->AutoCheck) ToggleItem(i);
}

// The control the item stands for is shown or hidden; the check follows it.
void TKTBPopupPanel::ToggleItem(int index) {
  TKTBMenuItem* item = menuItem_->Item(index);
  if (!item->LinkedObject) return;
  item->LinkedObject->SetVisible(!item->LinkedObject->Visible());
  // Read back from the control instead of being flipped separately, so the check cannot drift from
  // what the control really does.
  item->Checked = item->LinkedObject->Visible();
  InvalidateItem(index);
}
