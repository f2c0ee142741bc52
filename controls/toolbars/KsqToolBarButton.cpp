// The controls placed on a toolbar: the control base, the button (properties, Down and
// groups, the mouse, the drop-down part, sizing, the disabled and shadow glyphs), the
// published menu button, the separator and the action link. Painting is
// KsqToolBarButtonPaint.cpp.
#include <algorithm>

#include "ActnList.h"
#include "KsqMenus.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLooks.h"
#include "KsqToolBarPopups.h"
#include "KsqToolBarQuickAccess.h"
#include "KsqToolBarStyler.h"
#include "Streaming.h"
#include "SysUtils.h"

// Implements the controls that sit on a toolbar: a shared base that ties a control to its toolbar
// or quick-access toolbar, the button with its action link, and the separator. Mouse messages
// enter the button through Dispatch; the handlers move drawState_, tracking_ and the hot flags,
// and a press ends in Click or in an opened menu. Buttons of one group keep each other in step by
// broadcasting CM_BUTTONPRESSED. Setters that affect the extent run AdjustSize, which works from
// the glyph, the caption and the bar. Handlers may free the button, so paths that call them hold a
// copy of alive_ and test it before touching a member again.
CLASSLIB_IMPLEMENT(TKsqToolBarButtonDrawPosition)
CLASSLIB_IMPLEMENT(TKsqCustomToolBarControl)
CLASSLIB_IMPLEMENT(TKsqToolBarButtonActionLink)
CLASSLIB_IMPLEMENT(TKsqCustomToolBarButton)
CLASSLIB_IMPLEMENT(TKsqToolBarMenuButton)
CLASSLIB_IMPLEMENT(TKsqToolBarSeparator)

namespace {
// RegisterClasses runs during static initialisation so that streaming can find both classes by
// name. The comma expression yields true, and the constant exists just to carry the call.
const bool registeredButtons =
    (RegisterClasses({TKsqToolBarMenuButton::StaticClass(), TKsqToolBarSeparator::StaticClass()}), true);

constexpr int kButtonDesignedWidth = 22, kButtonDesignedHeight = 23, kSeparatorLength = 10, kMinimumWidth = 15;

// The size DrawText gives the text on one line in the font.
TSize MeasureLine(TFont* font, const std::string& text) {
  // The one-pixel bitmap serves as a device context to measure in, so no window is needed.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(font);
  // DT_CALCRECT draws nothing and rewrites the rectangle. As it starts at 0, 0, its right and
  // bottom are the width and height. Prefix handling stays on, so "&File" measures as "File".
  RECT r{0, 0, 1000, 100};
  DrawTextA(scratch.Canvas()->Handle(), text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return TSize(r.right, r.bottom);
}
}  // namespace

// ---- Draw position --------------------------------------------------------------------------
void TKsqToolBarButtonDrawPosition::Publish(TPublisher<TKsqToolBarButtonDrawPosition>& p) {
  using T = TKsqToolBarButtonDrawPosition;
  // Default does not set a value: it tells streaming which value may be left out. It has to agree
  // with what a new object holds, or an omitted property would load as something else.
  p.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(false);
  p.Property("TextX", &T::TextX, &T::SetTextX).Default(0);
  p.Property("TextY", &T::TextY, &T::SetTextY).Default(0);
  p.Property("ImageX", &T::ImageX, &T::SetImageX).Default(0);
  p.Property("ImageY", &T::ImageY, &T::SetImageY).Default(0);
  p.Event("OnChange", &T::OnChange);
}

// Writes the fields directly, so OnChange does not fire and the owner has to repaint by itself.
// The handler is not copied. Null, another type or the object itself is ignored without an error.
void TKsqToolBarButtonDrawPosition::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TKsqToolBarButtonDrawPosition*>(source);
  if (!other || other == this) return;
  textX_ = other->textX_;
  textY_ = other->textY_;
  imageX_ = other->imageX_;
  imageY_ = other->imageY_;
  enabled_ = other->enabled_;
}

// ---- Control base ---------------------------------------------------------------------------
TKsqCustomToolBarControl::TKsqCustomToolBarControl(TComponent* owner) : TGraphicControl(owner) {}

// The bar is told while the control still exists, so that it can let go of its pointer.
TKsqCustomToolBarControl::~TKsqCustomToolBarControl() {
  if (toolBar_) toolBar_->ControlRemoved(this);
}

// Does not assign toolBar_ itself: parenting to the bar is expected to do so, and a pointer still
// null after SetParent raises. Passing null detaches the control: the old bar is told, the parent
// is cleared and nothing raises.
void TKsqCustomToolBarControl::SetKsqToolBar(TKsqCustomToolBar* toolBar) {
  if (toolBar == toolBar_) return;
  if (toolBar_) toolBar_->ControlRemoved(this);
  SetParent(toolBar);
  if (toolBar && !toolBar_) throw Exception("KsqToolBar not set");
}

// Stores the value and nothing more. The button and the separator have versions of their own that
// also resize and repaint.
void TKsqCustomToolBarControl::SetPosition(TDockAlign v) { position_ = v; }

// The toolbar takes precedence over the quick-access toolbar, here and in the two methods below.
// On neither bar the result is null, which callers must test.
TCustomImageList* TKsqCustomToolBarControl::BarImages() const {
  if (toolBar_) return toolBar_->Images();
  return quickAccessToolBar_ ? quickAccessToolBar_->Images() : nullptr;
}

TCustomImageList* TKsqCustomToolBarControl::BarDisabledImages() const {
  if (toolBar_) return toolBar_->DisabledImages();
  return quickAccessToolBar_ ? quickAccessToolBar_->DisabledImages() : nullptr;
}

TCustomKsqToolBarStyler* TKsqCustomToolBarControl::BarStyler() const {
  if (toolBar_) return toolBar_->CurrentStyler();
  return quickAccessToolBar_ ? quickAccessToolBar_->CurrentStyler() : nullptr;
}

// The base goes first, then the parent found by the reader decides the bar. A toolbar goes through
// SetKsqToolBar, which can raise; a quick-access toolbar is just remembered. Another kind of
// parent changes neither pointer here.
void TKsqCustomToolBarControl::ReadState(TReader* reader) {
  TGraphicControl::ReadState(reader);
  if (auto* bar = dynamic_cast<TKsqCustomToolBar*>(reader->Parent())) SetKsqToolBar(bar);
  else if (auto* quick = dynamic_cast<TKsqQuickAccessToolBar*>(reader->Parent())) quickAccessToolBar_ = quick;
}

// ---- Action link ----------------------------------------------------------------------------
TKsqToolBarButtonActionLink::TKsqToolBarButtonActionLink(TKsqCustomToolBarButton* client)
    : TControlActionLink(client), button_(client) {}

// Down counts as linked while it agrees with the action. Once the two differ the button has a
// value of its own. With no action, or one that is not a TCustomAction, the answer is false.
bool TKsqToolBarButtonActionLink::IsCheckedLinked() const {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return action && button_ && action->Checked() == button_->Down();
}

bool TKsqToolBarButtonActionLink::IsGroupIndexLinked() const {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return action && button_ && action->GroupIndex() == button_->GroupIndex();
}

// Copies a change of the action to the button only where the button still held the action's
// previous value. Example: Checked goes from false to true. A button that was up is pressed, while
// one already down had left the action's value and is not touched. The first call has nothing to
// compare with and just records.
void TKsqToolBarButtonActionLink::Follow(TCustomAction* action) {
  if (seen_) {
    if (action->Checked() != checked_ && button_->Down() == checked_) button_->SetDown(action->Checked());
    if (action->GroupIndex() != groupIndex_ && button_->GroupIndex() == groupIndex_)
      button_->SetGroupIndex(action->GroupIndex());
  }
  // Recorded last, because the comparisons above need the previous values, and recorded even when
  // nothing was copied.
  seen_ = true;
  checked_ = action->Checked();
  groupIndex_ = action->GroupIndex();
}

// ---- Button: construction -------------------------------------------------------------------
TKsqCustomToolBarButton::TKsqCustomToolBarButton(TComponent* owner)
    : TKsqCustomToolBarControl(owner),
      glyph_(std::make_unique<TBitmap>()),
      glyphHot_(std::make_unique<TBitmap>()),
      glyphDown_(std::make_unique<TBitmap>()),
      glyphDisabled_(std::make_unique<TBitmap>()),
      glyphChecked_(std::make_unique<TBitmap>()),
      shadow_(std::make_unique<TBitmap>()),
      appearance_(std::make_unique<ksq_toolbar::TButtonAppearance>()),
      picture_(std::make_unique<TPicture>()),
      disabledPicture_(std::make_unique<TPicture>()),
      leaveTimer_(std::make_unique<TTimer>(nullptr)),
      drawPosition_(std::make_unique<TKsqToolBarButtonDrawPosition>()),
      officeHint_(std::make_unique<TKsqHintInfo>()) {
  // AdjustSize returns early without a parent, so this size stands until the button is placed.
  SetBounds(0, 0, kButtonDesignedWidth, kButtonDesignedHeight);
  ControlStyle.Include(csCaptureMouse);
  ControlStyle.Include(csDoubleClicks);
  SetParentFont(true);
  Font()->SetName("Tahoma");
  SetAutoSize(true);
  // New content in glyph_ or either picture resizes the button. The hot, down, disabled and
  // checked bitmaps get no handler here.
  glyph_->OnChange = TNotifyEvent(this, &TKsqCustomToolBarButton::GlyphChanged);
  picture_->OnChange = TNotifyEvent(this, &TKsqCustomToolBarButton::PictureChanged);
  disabledPicture_->OnChange = TNotifyEvent(this, &TKsqCustomToolBarButton::PictureChanged);
  drawPosition_->OnChange = [this](TObject*) { Invalidate(); };
  appearance_->OnChange = [this](TObject*) { Invalidate(); };
  // The timer stays off until CMMouseEnter starts it. It then polls the pointer through
  // CheckMouseLeave until StopLeaving turns it off.
  leaveTimer_->SetEnabled(false);
  leaveTimer_->SetInterval(1);
  leaveTimer_->OnTimer = TNotifyEvent(this, &TKsqCustomToolBarButton::CheckMouseLeave);
}

// Clearing the shared flag comes first: a handler further up the call stack holds its own copy of
// the pointer and reads false after the button has gone.
TKsqCustomToolBarButton::~TKsqCustomToolBarButton() {
  *alive_ = false;
  // Stopped before the members go, so no tick reaches CheckMouseLeave on a half-destroyed button.
  leaveTimer_->SetEnabled(false);
  // Drops the action while the button is still whole, since the action link points back to it.
  SetAction(nullptr);
}

TKsqToolBarMenuButton::TKsqToolBarMenuButton(TComponent* owner) : TKsqCustomToolBarButton(owner) {
  // Agrees with the published default of true, so a form that omits ParentStyler loads with the
  // same value.
  SetParentStyler(true);
}

// Publishes nothing, which leaves the choice to descendants such as the menu button below.
void TKsqCustomToolBarButton::Publish(TPublisher<TKsqCustomToolBarButton>&) {}

void TKsqToolBarMenuButton::Publish(TPublisher<TKsqToolBarMenuButton>& p) {
  using T = TKsqCustomToolBarButton;
  p.Property("Appearance", &T::Appearance, &T::SetAppearance);
  p.Property("GlyphPosition", &T::GlyphPosition, &T::SetGlyphPosition).Default(gpLeft);
  p.Property("DropDownButton", &T::DropDownButton, &T::SetDropDownButton).Default(false);
  p.Property("DropDownMenu", &T::DropDownMenu, &T::SetDropDownMenu);
  p.Property("DropDownSplit", &T::DropDownSplit, &T::SetDropDownSplit).Default(true);
  p.Property("Glyph", &T::Glyph, &T::SetGlyph);
  p.Property("GlyphHot", &T::GlyphHot, &T::SetGlyphHot);
  p.Property("GlyphDown", &T::GlyphDown, &T::SetGlyphDown);
  p.Property("GlyphDisabled", &T::GlyphDisabled, &T::SetGlyphDisabled);
  p.Property("GlyphChecked", &T::GlyphChecked, &T::SetGlyphChecked);
  p.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  p.Property("Picture", &T::Picture, &T::SetPicture);
  p.Property("ParentStyler", &T::ParentStyler, &T::SetParentStyler).Default(true);
  p.Property("Position", &T::Position, &T::SetPosition).Default(daTop);
  p.Property("Shaded", &T::Shaded, &T::SetShaded).Default(true);
  p.Property("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
  p.Property("ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(false);
  // Stored(false) keeps the version out of the stream: it is computed from the code, not loaded.
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
  p.Event("OnDropDown", &T::OnDropDown);
}

std::string TKsqCustomToolBarButton::Version() const {
  const uint32_t v = GetVersionNr();
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
         "." + std::to_string(v & 0xFF);
}

// ---- Button: setters ------------------------------------------------------------------------
void TKsqCustomToolBarButton::SetPosition(TDockAlign v) {
  if (v == position_) return;
  position_ = v;
  AdjustSize();
  Invalidate();
}

void TKsqCustomToolBarButton::SetDropDownButton(bool v) {
  if (v == dropDownButton_) return;
  // Stored before AdjustSize, which adds dropDownWidth_ to the length when the flag is set.
  dropDownButton_ = v;
  AdjustSize();
  Invalidate();
}

void TKsqCustomToolBarButton::SetGlyphPosition(TGlyphPosition v) {
  if (v == glyphPosition_) return;
  // Top and bottom stack glyph and caption, the other positions set them side by side, so
  // AdjustSize takes a different branch.
  glyphPosition_ = v;
  AdjustSize();
  Invalidate();
}

// Has no test for an equal value, so setting it again measures the button anew.
void TKsqCustomToolBarButton::SetShowCaption(bool v) {
  showCaption_ = v;
  AdjustSize();
  Invalidate();
}

void TKsqCustomToolBarButton::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  // The shadow is a picture made from the current image, so it is rebuilt with the new index. At
  // -1 it comes from glyph_ instead.
  if (shaded_) CreateShadedGlyph();
  AdjustSize();
  Invalidate();
}

void TKsqCustomToolBarButton::SetShaded(bool v) {
  shaded_ = v;
  // While loading, the glyph and the image list may not be there yet; Loaded builds the shadow
  // then. Turning Shaded off leaves the last shadow stored.
  if (v && !ComponentState().Contains(csLoading)) CreateShadedGlyph();
}

void TKsqCustomToolBarButton::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Invalidate();
}

void TKsqCustomToolBarButton::SetStyle(uint8_t v) {
  if (v == style_) return;
  style_ = v;
  Invalidate();
}

void TKsqCustomToolBarButton::SetParentStyler(bool v) {
  if (v == parentStyler_) return;
  parentStyler_ = v;
  Invalidate();
}

// Resizing happens in GlyphChanged, which glyph_ calls through OnChange. The grey copy is made
// only when no disabled glyph exists, so one that was set explicitly is kept.
void TKsqCustomToolBarButton::SetGlyph(TBitmap* v) {
  glyph_->Assign(v);
  if (glyphDisabled_->Empty()) MakeDisabledGlyph();
  Invalidate();
}

void TKsqCustomToolBarButton::SetPicture(TPicture* v) {
  picture_->Assign(v);
  Invalidate();
}

void TKsqCustomToolBarButton::SetDropDownMenu(TPopupMenu* v) {
  if (v == dropDownMenu_) return;
  // The free notification keeps dropDownMenu_ from dangling: Notification clears the pointer when
  // the menu is freed. The old menu is unsubscribed first, as its end no longer matters here.
  if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
  dropDownMenu_ = v;
  if (v) v->FreeNotification(this);
}

// Broadcasts even when the value is unchanged. A button that joins a group while down thereby
// releases the member that was down; index 0 sends nothing.
void TKsqCustomToolBarButton::SetGroupIndex(int v) {
  groupIndex_ = v;
  UpdateExclusive();
}

// Makes the button mirror a menu item. Null just drops the pointer and leaves caption, image and
// the rest as they were, which Notification relies on when the item is being freed.
void TKsqCustomToolBarButton::SetMenuItem(TMenuItem* item) {
  if (item) {
    if (item != menuItem_) item->FreeNotification(this);
    // The action comes first, so that the item's own caption, state and image, set below, have the
    // last word.
    SetAction(item->Action());
    SetCaption(item->Caption());
    // Lasts only on a button with a group or a non-zero style, because SetDown turns true into
    // false for a plain one.
    SetDown(item->Checked());
    SetEnabled(item->Enabled());
    SetHint(item->Hint);
    SetImageIndex(item->ImageIndex);
    SetVisible(item->Visible());
  }
  menuItem_ = item;
}

void TKsqCustomToolBarButton::GlyphChanged(TObject*) {
  AdjustSize();
  Invalidate();
}

void TKsqCustomToolBarButton::PictureChanged(TObject*) {
  AdjustSize();
  Invalidate();
}

// Painting needs the parent's window, and state setters such as SetDown can run before that window
// exists.
void TKsqCustomToolBarButton::Repaint() {
  if (Parent() && Parent()->HandleAllocated()) TKsqCustomToolBarControl::Repaint();
}

// ---- Button: Down and groups ----------------------------------------------------------------
void TKsqCustomToolBarButton::SetDown(bool v) {
  // GroupIndex and AllowAllUp may not have been read yet, and the rules below depend on them. The
  // value waits in storedDown_ until Loaded applies it.
  if (ComponentState().Contains(csLoading)) {
    storedDown_ = v;
    return;
  }
  // A plain button, without a group and of style 0, cannot stay down.
  if (groupIndex_ == 0 && style_ == 0) v = false;
  // Style 1 toggles by itself: it skips the AllowAllUp rule and sends nothing to a group.
  if (style_ == 1) {
    down_ = v;
    drawState_ = v ? TToolButtonState::Down : TToolButtonState::Up;
    Repaint();
    return;
  }
  // Besides an unchanged value, this refuses to raise a button that is down while AllowAllUp is
  // off. Clicking the pressed member of such a group therefore leaves it pressed; only another
  // member can release it.
  if (v == down_ || (down_ && !allowAllUp_)) return;
  down_ = v;
  if (v) {
    if (drawState_ == TToolButtonState::Up) Invalidate();
    drawState_ = TToolButtonState::Exclusive;
  } else {
    drawState_ = TToolButtonState::Up;
    Repaint();
  }
  // Sent after down_ is stored, since the receivers ask the sender for Down().
  if (v) UpdateExclusive();
}

// Broadcast delivers to the children of a window, so group members outside the parent need the
// second call. The sender gets the message as well and ignores it in CMButtonPressed.
void TKsqCustomToolBarButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !Parent()) return;
  TMessage m{CM_BUTTONPRESSED, WPARAM(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(m);
  if (TWinControl* second = SecondGroupWindow()) second->Broadcast(m);
}

// Members of the group outside the parent: on the toolbar for a button in a container of it
// or in its option pop-up, in the option pop-up for a button on the toolbar, and the same
// between the quick-access toolbar and its overflow pop-up.
TWinControl* TKsqCustomToolBarButton::SecondGroupWindow() const {
  if (toolBar_ && !dynamic_cast<TKsqCustomToolBar*>(Parent())) return toolBar_;
  if (toolBar_ && Parent() == toolBar_ && toolBar_->OptionPanel()) return toolBar_->OptionPanel();
  if (quickAccessToolBar_ && Parent() == quickAccessToolBar_) return quickAccessToolBar_->OverflowPanel();
  // Reached by a button in the overflow pop-up, whose other members sit on the bar. It is null for
  // a button on no quick-access toolbar, which UpdateExclusive tests.
  return quickAccessToolBar_;
}

// WParam carries the group index and LParam the sending button. Other groups, the sender itself
// and a null sender are ignored.
void TKsqCustomToolBarButton::CMButtonPressed(TMessage& m) {
  auto* sender = reinterpret_cast<TKsqCustomToolBarButton*>(m.LParam);
  if (int(m.WParam) != groupIndex_ || sender == this || !sender) return;
  if (sender->Down() && down_) {
    // Written directly, because SetDown(false) would refuse to raise the button while AllowAllUp
    // is off.
    down_ = false;
    drawState_ = TToolButtonState::Up;
    // The action has to follow, or it would still claim to be checked while its button is up.
    if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(false);
    Invalidate();
  }
  // Copied even when nobody is down, so the whole group ends up with the sender's AllowAllUp.
  allowAllUp_ = sender->AllowAllUp();
}

// ---- Button: hot, enter and leave -----------------------------------------------------------
void TKsqCustomToolBarButton::SetHot(bool v) {
  // Hot is a look for a raised button on a bar: a pressed, exclusive or menu-open button, or one
  // on no bar, gets false whatever was asked.
  if (drawState_ != TToolButtonState::Up) v = false;
  if (!toolBar_ && !quickAccessToolBar_) v = false;
  const bool changed = v != hot_;
  hot_ = v;
  // The bar hears of each call, changed or not; only the repaint depends on a change.
  if (toolBar_) toolBar_->ButtonHotChanged(this, v);
  if (changed) Invalidate();
}

// Resets the pointer flags and the look, but not down_.
void TKsqCustomToolBarButton::ResetState() {
  mouseDown_ = mouseIn_ = hotPart_ = false;
  drawState_ = TToolButtonState::Up;
  Invalidate();
}

void TKsqCustomToolBarButton::CMMouseEnter(TMessage& m) {
  // LParam names the control where the event began. A zero means this button, which puts itself in
  // before passing the message up.
  if (Parent()) Parent()->Perform(CM_MOUSEENTER, 0, m.LParam ? m.LParam : reinterpret_cast<LPARAM>(this));
  // A non-zero LParam came from another control: it has been passed on and concerns this button no
  // further.
  if (m.LParam != 0 || ComponentState().Contains(csDesigning)) return;
  mouseIn_ = true;
  if (Enabled()) {
    if (toolBar_ || quickAccessToolBar_) SetHot(true);
    Invalidate();
  }
  // Started for a disabled button too, as mouseIn_ was set for it and must be cleared again.
  leaveTimer_->SetEnabled(true);
  OnMouseEnter(this);
}

// Ends the hover state without raising OnMouseLeave. CMMouseLeave raises the event itself, while
// the timer's path ends silently.
void TKsqCustomToolBarButton::StopLeaving() {
  leaveTimer_->SetEnabled(false);
  mouseIn_ = hotPart_ = false;
  // In menu mode the bar keeps its highlighted button.
  if ((!toolBar_ && quickAccessToolBar_) || (toolBar_ && !toolBar_->InMenuMode())) SetHot(false);
  if (Enabled()) Invalidate();
}

void TKsqCustomToolBarButton::CMMouseLeave(TMessage& m) {
  if (Parent()) Parent()->Perform(CM_MOUSELEAVE, 0, m.LParam ? m.LParam : reinterpret_cast<LPARAM>(this));
  if (m.LParam != 0 || ComponentState().Contains(csDesigning)) return;
  StopLeaving();
  OnMouseLeave(this);
}

// Catches leaves the platform does not report, such as the pointer moving onto a pop-up.
void TKsqCustomToolBarButton::CheckMouseLeave(TObject*) {
  POINT p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  // Still inside, so the timer keeps running and asks again at the next tick.
  if (p.x >= 0 && p.y >= 0 && p.x < Width() && p.y < Height()) return;
  // While its own menu is dropped the button stays highlighted, even though the pointer has moved
  // onto the menu.
  if (IsMenuButton() && dropDownButton_ && menuDropped_ && (dropDownMenu_ || menuItem_)) return;
  StopLeaving();
}

void TKsqCustomToolBarButton::UpdateTracking() {
  if (!flat_ || !Enabled() || !Parent()) return;
  POINT p;
  GetCursorPos(&p);
  TControl* under = Parent()->ControlAtPos(Parent()->ScreenToClient(p), true);
  mouseIn_ = under != this;
  Perform(mouseIn_ ? CM_MOUSELEAVE : CM_MOUSEENTER);
}

// ---- Button: the mouse ----------------------------------------------------------------------
bool TKsqCustomToolBarButton::PressInDropDownPart(int x, int y) const {
  // The part is at the right end of a horizontal button and at the bottom of a vertical one.
  // MouseDown asks only when DropDownButton is set.
  return Horizontal() ? x > Width() - kDropDownHitPart : y > Height() - kDropDownHitPart;
}

// The far edges are outside: on a button 22 wide, x = 21 is inside and x = 22 is not.
bool TKsqCustomToolBarButton::InsideClient(int x, int y) {
  const RECT r = ClientRect();
  return x >= 0 && y >= 0 && x < r.right && y < r.bottom;
}

// A left press takes one of three ways: a menu button opens its menu at once, an ordinary press
// starts tracking until the release, and the drop-down part goes to PressDropDown.
void TKsqCustomToolBarButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Copied before any handler runs: the copy keeps the flag readable even if the button is
  // destroyed meanwhile.
  std::shared_ptr<bool> alive = alive_;
  TKsqCustomToolBarControl::MouseDown(button, shift, x, y);
  if (!*alive || button != mbLeft || !Enabled() || ComponentState().Contains(csDesigning)) return;
  mouseDown_ = true;
  if (IsMenuButton() && !dropDownButton_ && (dropDownMenu_ || menuItem_)) {
    Invalidate();
    // Opens when no drop-down is showing and neither toggle flag is set. Otherwise
    // menuToggleForce_ opens once regardless, and failing that menuToggleSkip_ swallows this one
    // press. Each flag is cleared as it is used.
    if ((!toolBar_ || !toolBar_->DropDownShowing()) && !menuToggleOpen_ && !menuToggleSkip_) {
      menuToggleForce_ = false;
      OpenMenu();
    } else if (menuToggleForce_) {
      menuToggleForce_ = false;
      OpenMenu();
    } else if (menuToggleSkip_) {
      menuToggleSkip_ = false;
    }
    // OpenMenu may have run handlers, so nothing is read after it.
    return;
  }
  if (style_ > 1) return;
  // Taken by a button without a drop-down part, or by a split one pressed outside that part. A
  // non-split drop-down button falls through and opens its menu wherever it is pressed.
  if (!dropDownButton_ || (!PressInDropDownPart(x, y) && dropDownSplit_)) {
    if (!down_) {
      drawState_ = TToolButtonState::Down;
      Invalidate();
    }
    if (style_ == 1) {
      drawState_ = TToolButtonState::Down;
      Repaint();
    }
    // From here MouseMove adjusts the look, and MouseUp accepts the release as a click.
    tracking_ = true;
    return;
  }
  PressDropDown();
}

// The drop-down part (or a whole non-split drop-down button): OnDropDown, then the menu below
// the button until it closes. Handlers may free the button: nothing is touched after that.
void TKsqCustomToolBarButton::PressDropDown() {
  std::shared_ptr<bool> alive = alive_;
  drawState_ = TToolButtonState::Up;
  mouseIn_ = mouseDown_ = false;
  DoDropDown();
  if (!*alive) return;
  // Read after OnDropDown, so that handler can still assign the menu to show.
  if (dropDownMenu_) {
    if (style_ == 0) down_ = false;
    hotPart_ = false;
    // Set for as long as the menu is open; CheckMouseLeave reads it to keep the highlight.
    menuDropped_ = true;
    Repaint();
    PopupDropDownMenu();
    if (!*alive) return;
    menuDropped_ = false;
    Repaint();
  }
  Invalidate();
}

void TKsqCustomToolBarButton::PopupDropDownMenu() {
  // Only the library's own pop-up class can take a menu styler, and only when the bar has one; a
  // plain TPopupMenu opens unchanged.
  if (auto* styled = dynamic_cast<TKsqPopupMenu*>(dropDownMenu_); styled && BarStyler())
    styled->SetMenuStyler(BarStyler()->ActiveMenuStyler());
  // The button has no window of its own, so its bottom-left corner is converted through the
  // parent.
  const POINT corner = Parent()->ClientToScreen(POINT{Left(), Top() + Height()});
  dropDownMenu_->Popup(corner.x, corner.y);
}

void TKsqCustomToolBarButton::DoDropDown() {
  Invalidate();
  OnDropDown(this);
}

void TKsqCustomToolBarButton::OpenMenu() {
  if (!IsMenuButton()) return;
  // Set before the menu opens, so the button is drawn as open while the menu shows.
  drawState_ = TToolButtonState::MenuOpen;
  Invalidate();
  DoMenuDropDown();
}

// Menus of this kind are run by the toolbar, so without one the result is false. AutoPopup matters
// only for a drop-down menu; a menu item is enough by itself.
bool TKsqCustomToolBarButton::DoMenuDropDown() {
  if (ComponentState().Contains(csDesigning) || !toolBar_) return false;
  if (!((dropDownMenu_ && dropDownMenu_->AutoPopup()) || menuItem_)) return false;
  return toolBar_->DropDownButtonMenu(this);
}

void TKsqCustomToolBarButton::MouseMove(TShiftState shift, int x, int y) {
  TKsqCustomToolBarControl::MouseMove(shift, x, y);
  if (ComponentState().Contains(csDesigning)) return;
  if (tracking_) {
    // During a press a button that is down stays Exclusive wherever the pointer goes. One that is
    // up looks pressed inside and raised outside, which shows that a release there will not click.
    TToolButtonState state = down_                ? TToolButtonState::Exclusive
                             : InsideClient(x, y) ? TToolButtonState::Down
                                                  : TToolButtonState::Up;
    // Style 1 shows its lasting state as Down, not as Exclusive.
    if (style_ == 1 && down_) state = TToolButtonState::Down;
    if (state != drawState_) {
      drawState_ = state;
      Invalidate();
    }
  } else if (!mouseIn_) {
    UpdateTracking();
  }
}

void TKsqCustomToolBarButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  std::shared_ptr<bool> alive = alive_;
  TKsqCustomToolBarControl::MouseUp(button, shift, x, y);
  if (!*alive) return;
  // The toggle flags last for one press, so a release clears them whether or not the button was
  // tracking.
  menuToggleOpen_ = menuToggleSkip_ = false;
  if (ComponentState().Contains(csDesigning)) return;
  mouseDown_ = false;
  Invalidate();
  const bool menuBarButton = IsMenuButton() && !dropDownButton_ && (dropDownMenu_ || menuItem_);
  // A menu button did its work at the press, and a press on the drop-down part never set
  // tracking_; neither may click now.
  if (menuBarButton || !tracking_) return;
  tracking_ = false;
  const bool inside = InsideClient(x, y);
  // Runs before Click, so a click handler already sees the new Down value.
  ReleaseInside(inside);
  if (inside) {
    Click();
    if (!*alive) return;
  }
  UpdateTracking();
}

void TKsqCustomToolBarButton::ReleaseInside(bool inside) {
  // In a group a release inside asks SetDown for the opposite state, which the AllowAllUp rule may
  // refuse. A release outside gives a button that was down its Exclusive look back.
  if (groupIndex_ != 0) {
    if (inside) {
      SetDown(!down_);
      if (down_) Repaint();
    } else if (down_) {
      drawState_ = TToolButtonState::Exclusive;
      Repaint();
    }
    return;
  }
  drawState_ = TToolButtonState::Up;
  mouseIn_ = hotPart_ = false;
  if (style_ == 1 && inside) {
    SetDown(!down_);
    drawState_ = TToolButtonState::Up;
  }
  if (inside && drawState_ != TToolButtonState::Down && drawState_ != TToolButtonState::Exclusive) Invalidate();
}

void TKsqCustomToolBarButton::Click() {
  std::shared_ptr<bool> alive = alive_;
  // Kept for comparison: the click handler may free the button or move it to another bar, and in
  // either case the old bar must not be told of the click.
  TKsqCustomToolBar* toolBar = toolBar_;
  // A quick-access toolbar's button used in its overflow pop-up closes it first.
  if (!toolBar && quickAccessToolBar_) quickAccessToolBar_->HideOverflowPopup();
  TKsqCustomToolBarControl::Click();
  if (!*alive || !toolBar || toolBar_ != toolBar) return;
  toolBar->HideOptionWindow();  // a button used in the option pop-up closes it
  toolBar->ButtonClicked(this);
}

// The presses go to the button's own handlers and end there: a click may free the button,
// and the platform's release would read it after.
void TKsqCustomToolBarButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN: MouseDown(mbLeft, MouseKeysToShiftState(m.WParam), XOf(m.LParam), YOf(m.LParam)); return;
    case WM_LBUTTONUP: MouseUp(mbLeft, MouseKeysToShiftState(m.WParam), XOf(m.LParam), YOf(m.LParam)); return;
    case CM_MOUSEENTER: CMMouseEnter(m); return;
    case CM_MOUSELEAVE: CMMouseLeave(m); return;
    case CM_BUTTONPRESSED: CMButtonPressed(m); return;
    case CM_TEXTCHANGED: CMTextChanged(m); return;
    // Accelerators click nothing; system colours change nothing of its own.
    case CM_DIALOGCHAR:
    case CM_SYSCOLORCHANGE: DefaultHandler(m); return;
    default: TKsqCustomToolBarControl::Dispatch(m);
  }
}

void TKsqCustomToolBarButton::CMTextChanged(TMessage& m) {
  // The base handles the new text first; AdjustSize then measures the caption.
  TKsqCustomToolBarControl::Dispatch(m);
  AdjustSize();
  Invalidate();
}

// ---- Button: life cycle ---------------------------------------------------------------------
void TKsqCustomToolBarButton::Loaded() {
  // The base clears csLoading, without which SetDown below would just store the value again.
  TKsqCustomToolBarControl::Loaded();
  if (storedDown_ != down_) SetDown(storedDown_);
  // Glyph and image list have been read by now, so the shadow that SetShaded put off can be made.
  if (shaded_) CreateShadedGlyph();
  AdjustSize();
}

void TKsqCustomToolBarButton::Notification(TComponent* component, TOperation operation) {
  TKsqCustomToolBarControl::Notification(component, operation);
  // A button being destroyed is giving up its members anyway, so it does not react to the others
  // going.
  if (operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (component == dropDownMenu_) dropDownMenu_ = nullptr;
  if (component == menuItem_) SetMenuItem(nullptr);
  // The index is reset because its list is going away; the shadow is then no longer drawn from
  // that list. The second test keeps a null component from matching a missing list.
  if (component == BarImages() && component) SetImageIndex(-1);
}

void TKsqCustomToolBarControl::SetParent(TWinControl* parent) {
  TGraphicControl::SetParent(parent);
  // The container is recognised by its class name, so renaming that class must change this string
  // too. The walk upwards takes the nearest toolbar; if there is none, toolBar_ keeps its value.
  if (parent && parent->ClassName() == "TKsqToolBarContainer") {
    for (TWinControl* p = parent->Parent(); p; p = p->Parent())
      if (auto* bar = dynamic_cast<TKsqCustomToolBar*>(p)) {
        toolBar_ = bar;
        break;
      }
  }
}

void TKsqCustomToolBarButton::ActionChange(TObject* sender, bool checkDefaults) {
  TKsqCustomToolBarControl::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  // The group comes before Follow, since SetDown(true) has no effect on a plain button until it
  // has a group. A button with a group of its own keeps it when checkDefaults is false.
  if (checkDefaults || groupIndex_ == 0) SetGroupIndex(action->GroupIndex());
  SetImageIndex(action->ImageIndex());
  if (auto* link = dynamic_cast<TKsqToolBarButtonActionLink*>(ActionLink())) link->Follow(action);
}

std::unique_ptr<TControlActionLink> TKsqCustomToolBarButton::CreateActionLink() {
  return std::make_unique<TKsqToolBarButtonActionLink>(this);
}

// ---- Button: sizing -------------------------------------------------------------------------
TKsqCustomToolBarButton::TListImage TKsqCustomToolBarButton::ListImage() const {
  // Starts with the bar's list and the button's own index. An action in a list replaces the index,
  // and the list if it has one, unless the button uses its own valid index.
  TListImage image{BarImages(), imageIndex_, false};
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (action && action->ActionList() && !(useOwnImage_ && imageIndex_ >= 0)) {
    if (action->ActionList()->Images()) image.Images = action->ActionList()->Images();
    image.Index = action->ImageIndex();
  }
  // Only the list is exchanged and the index stays, so the disabled images must be in the same
  // order as the normal ones.
  if (!Enabled() && BarDisabledImages()) {
    image.Images = BarDisabledImages();
    image.DisabledList = true;
  }
  // Tested last, so one check covers whichever list was chosen: index 5 in a list of 5 gives an
  // empty result.
  if (!image.Images || image.Index < 0 || image.Index >= image.Images->Count()) image = TListImage{};
  return image;
}

// The glyph's size: the image list's, else the largest glyph bitmap, else the picture's.
TSize TKsqCustomToolBarButton::GlyphSize() {
  // Leaves the disabled list out, so enabling or disabling the button does not change its size.
  TListImage image{BarImages(), imageIndex_, false};
  if (auto* action = dynamic_cast<TCustomAction*>(Action()); action && action->ActionList()) {
    if (action->ActionList()->Images()) image.Images = action->ActionList()->Images();
    image.Index = action->ImageIndex();
  }
  if (image.Images && image.Index >= 0) return TSize(image.Images->Width(), image.Images->Height());
  // Width and height are maximised separately: bitmaps of 16 by 20 and 24 by 12 give 24 by 20,
  // room for each state.
  TSize size(0, 0);
  for (TBitmap* b : {glyph_.get(), glyphHot_.get(), glyphDown_.get(), glyphChecked_.get(), glyphDisabled_.get()})
    if (!b->Empty()) size = TSize(std::max<LONG>(size.cx, b->Width()), std::max<LONG>(size.cy, b->Height()));
  // The disabled glyph is not asked, so a picture decides the size even where a disabled glyph
  // exists.
  const bool noGlyphs = glyph_->Empty() && glyphHot_->Empty() && glyphDown_->Empty() && glyphChecked_->Empty();
  if (noGlyphs && picture_->Graphic() && !picture_->Graphic()->Empty())
    size = TSize(picture_->Width(), picture_->Height());
  return size;
}

// Sizing must use the font the caption is drawn in. With ParentStyler and a styler that is the
// menu's root item font for a menu button and the button appearance's font for others; otherwise
// it is the button's own.
TFont* TKsqCustomToolBarButton::CaptionFontInForce() const {
  TCustomKsqToolBarStyler* styler = BarStyler();
  if (!parentStyler_ || !styler) return Font();
  if (IsMenuButton()) return styler->ActiveMenuStyler()->RootItem()->Font();
  return styler->ButtonAppearance()->CaptionFont();
}

void TKsqCustomToolBarButton::AdjustSize() {
  if (!Parent() || !AutoSize()) return;
  const TSize glyph = GlyphSize();
  TFont* font = CaptionFontInForce();
  const int tw = showCaption_ && !Caption().empty() ? MeasureLine(font, Caption()).cx : 0;
  // Measured even without a caption, so an empty button is still a text line thick. The two
  // letters cover both ascender and descender.
  const int gh = MeasureLine(font, "gh").cy;
  // Along the bar (a horizontal bar's width) and across it, with the glyph's sides swapped
  // on vertical bars.
  const bool horizontal = Horizontal();
  const int along = horizontal ? glyph.cx : glyph.cy, across = horizontal ? glyph.cy : glyph.cx;
  int length, thickness;
  if (glyphPosition_ == gpTop || glyphPosition_ == gpBottom) {
    length = std::max(tw, along) + 2 * margin_;
    thickness = across + gh + spacing_ + 2 * margin_;
  } else {
    // The spacing counts only when glyph and caption are both present. Example with margin 2 and
    // spacing 2: a glyph of 16 and a text of 30 give 48, then 52 with the margins, and 56 on a
    // quick-access toolbar.
    length = along >= 1 && tw >= 1 ? along + spacing_ + tw : std::max(0, along > 0 ? along : tw);
    length += 2 * margin_;
    if (quickAccessToolBar_) length += 2 * margin_;
    thickness = std::max(across, gh) + 2 * margin_;
  }
  // A length of 16 stays, while anything shorter becomes 15. The drop-down part is added
  // afterwards and does not count towards this minimum.
  if (length < 16) length = kMinimumWidth;
  if (dropDownButton_) length += dropDownWidth_;
  int least = thickness;
  bool setThickness = !toolBar_;
  if (toolBar_) {
    const int barThickness = horizontal ? toolBar_->Height() : toolBar_->Width();
    // The room across the bar, less 4: the row height in state 1, else the bar's thickness,
    // without its caption if shown. A bar 30 high with no caption gives 26, so a button needing 20
    // grows to 26.
    if (toolBar_->State() == 1) least = toolBar_->RowHeight() - 4;
    else if (toolBar_->ShowCaption()) least = barThickness - toolBar_->CaptionHeight() - 4;
    else least = barThickness - 4;
    thickness = std::max(thickness, least);
    // If the toolbar neither arranges its controls nor is in state 1, the button keeps its present
    // thickness and only the length changes.
    setThickness = toolBar_->AutoArrange() || toolBar_->State() == 1;
  } else if (quickAccessToolBar_) {
    thickness = std::max(thickness, quickAccessToolBar_->GetBarArea().Height() - 1);
  }
  if (horizontal) SetBounds(Left(), Top(), length, setThickness ? thickness : Height());
  else SetBounds(Left(), Top(), setThickness ? thickness : Width(), length);
}

// ---- Button: glyphs -------------------------------------------------------------------------
// A light grey copy: each pixel v, v, v with v = average / 2 + 96.
void TKsqCustomToolBarButton::MakeDisabledGlyph() {
  if (glyph_->Empty()) return;
  TBitmap copy;
  copy.Assign(glyph_.get());
  // With 24 bits per pixel the greys are stored exactly and not mapped to a palette.
  copy.SetPixelFormat(pf24bit);
  for (int y = 0; y < copy.Height(); ++y)
    for (int x = 0; x < copy.Width(); ++x) {
      const int c = ColorToRGB(copy.Canvas()->Pixel(x, y));
      // The result always fits a byte: black gives 96 and white gives 255 / 2 + 96 = 223, so the
      // copy has less contrast than the glyph.
      const int v = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3 / 2 + 96;
      copy.Canvas()->SetPixel(x, y, TColor(v | v << 8 | v << 16));
    }
  glyphDisabled_->Assign(&copy);
}

// A grey silhouette of the glyph on its transparent colour (the bottom-left pixel's).
void TKsqCustomToolBarButton::CreateShadedGlyph() {
  TBitmap source;
  source.SetPixelFormat(pf24bit);
  if (imageIndex_ >= 0 && BarImages() && imageIndex_ < BarImages()->Count()) {
    source.SetSize(BarImages()->Width(), BarImages()->Height());
    // The ground is filled with the key colour first, because the list draws transparently and
    // leaves it visible around the image.
    source.Canvas()->Brush()->SetColor(kToolBarPaintColors.ShadowKey);
    source.Canvas()->FillRect(TRect(0, 0, source.Width(), source.Height()));
    BarImages()->Draw(source.Canvas(), 0, 0, imageIndex_, true);
    shadowFromGlyph_ = false;
  } else if (!glyph_->Empty()) {
    source.Assign(glyph_.get());
    source.SetPixelFormat(pf24bit);
    shadowFromGlyph_ = true;
  } else {
    // With neither an image nor a glyph there is nothing to trace, and shadow_ keeps what it had.
    return;
  }
  // An image that covers the bottom-left pixel supplies its own colour as the key, and every pixel
  // of that colour then counts as background.
  const TColor key = source.Canvas()->Pixel(0, source.Height() - 1);
  TBitmap silhouette;
  silhouette.SetPixelFormat(pf24bit);
  silhouette.SetSize(source.Width(), source.Height());
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x)
      silhouette.Canvas()->SetPixel(x, y, source.Canvas()->Pixel(x, y) == key ? key : kToolBarPaintColors.ShadowGlyph);
  shadow_->Assign(&silhouette);
}

// ---- Separator ------------------------------------------------------------------------------
TKsqToolBarSeparator::TKsqToolBarSeparator(TComponent* owner) : TKsqCustomToolBarControl(owner) {
  SetAutoSize(true);
  SetBounds(0, 0, kButtonDesignedWidth, kSeparatorLength);
}

void TKsqToolBarSeparator::Publish(TPublisher<TKsqToolBarSeparator>& p) {
  using T = TKsqToolBarSeparator;
  p.Property("SeparatorStyle", &T::SeparatorStyle, &T::SetSeparatorStyle).Default(ssOffice2003);
  p.Property("LineColor", &T::LineColor, &T::SetLineColor).Default(clBtnShadow);
}

// Goes through the setters, so just a real difference repaints. Position and size are not copied
// from another separator.
void TKsqToolBarSeparator::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TKsqToolBarSeparator*>(source)) {
    SetSeparatorStyle(other->separatorStyle_);
    SetLineColor(other->lineColor_);
    return;
  }
  TKsqCustomToolBarControl::Assign(source);
}

void TKsqToolBarSeparator::SetSeparatorStyle(TKsqSeparatorStyle v) {
  if (v == separatorStyle_) return;
  separatorStyle_ = v;
  Invalidate();
}

void TKsqToolBarSeparator::SetLineColor(TColor v) {
  if (v == lineColor_) return;
  lineColor_ = v;
  Invalidate();
}

void TKsqToolBarSeparator::SetPosition(TDockAlign v) {
  position_ = v;
  AdjustSize();
  Invalidate();
}

// The length along the bar is fixed, and across it the separator fills the bar less 4: on a
// horizontal bar 30 high it is 10 by 26. Without a toolbar the present extent across is kept.
void TKsqToolBarSeparator::AdjustSize() {
  if (!AutoSize()) return;
  if (Horizontal()) SetBounds(Left(), Top(), kSeparatorLength, toolBar_ ? toolBar_->Height() - 4 : Height());
  else SetBounds(Left(), Top(), toolBar_ ? toolBar_->Width() - 4 : Width(), kSeparatorLength);
}

void TKsqToolBarSeparator::Paint() {
  if (separatorStyle_ == ssBlank) return;
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  if (Horizontal()) {
    // The light line is offset by one pixel to the right and down, which gives an engraved look.
    // LineTo leaves out its end point: at 10 by 26 the dark line is at x = 5 from y = 3 to 22, the
    // light one at x = 6 from 4 to 23.
    const int x = w / 2;
    c->Pen()->SetColor(lineColor_);
    c->MoveTo(x, 3);
    c->LineTo(x, h - 3);
    c->Pen()->SetColor(kToolBarPaintColors.Light);
    c->MoveTo(x + 1, 4);
    c->LineTo(x + 1, h - 2);
    return;
  }
  // The same pair of lines turned for a vertical bar, with the light one below.
  const int y = h / 2;
  c->Pen()->SetColor(lineColor_);
  c->MoveTo(3, y);
  c->LineTo(w - 3, y);
  c->Pen()->SetColor(kToolBarPaintColors.Light);
  c->MoveTo(4, y + 1);
  c->LineTo(w - 2, y + 1);
}

// The cast only satisfies the list's parameter type; the button is not changed. A button on no
// toolbar, such as one on a quick-access toolbar, gets -1.
int TKsqCustomToolBarButton::IndexInToolBar() const {
  return toolBar_ ? toolBar_->ControlList()->IndexOf(const_cast<TKsqCustomToolBarButton*>(this)) : -1;
}
