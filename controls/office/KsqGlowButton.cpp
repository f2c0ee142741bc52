// Glow buttons: construction, published properties and their setters, copying, looks,
// actions, groups and the Down rules, and key tips.
#include "KsqGlowButton.h"

#include "KsqOfficeBasics.h"

// Builds the button and keeps its state consistent while properties, the form stream, sibling
// buttons and a linked action change it. Setters that affect measured content go through
// ReMeasure. Latching runs through SetDown, which broadcasts a message through the parent so that
// siblings of the group come up in ButtonPressed. Action changes arrive in ActionChange and are
// passed to the action link, whose Follow compares them with its last snapshot before moving the
// button. Down is remembered while loading and applied again in Loaded, when group and style are
// known.
CLASSLIB_IMPLEMENT(TKsqGlowButtonActionLink)
CLASSLIB_IMPLEMENT(TKsqCustomGlowButton)
CLASSLIB_IMPLEMENT(TKsqGlowButton)
CLASSLIB_IMPLEMENT(TKsqGlowMenuButton)

namespace {
const bool registeredGlowButton =
    (RegisterClasses({TKsqGlowButton::StaticClass(), TKsqGlowMenuButton::StaticClass()}), true);

constexpr int kDesignedWidth = 100, kDesignedHeight = 41, kMenuButtonWidth = 32;
constexpr const char* kNotesFace = "Tahoma";
constexpr int kNotesPoints = 8;
}  // namespace

// ---- Construction -------------------------------------------------------------------------
TKsqCustomGlowButton::TKsqCustomGlowButton(TComponent* owner)
    : TCustomControl(owner),
      picture_(std::make_unique<TGDIPPicture>()),
      hotPicture_(std::make_unique<TGDIPPicture>()),
      disabledPicture_(std::make_unique<TGDIPPicture>()),
      notes_(std::make_unique<TStringList>()),
      notesFont_(std::make_unique<TFont>()),
      officeHint_(std::make_unique<TKsqHintInfo>()),
      appearance_(std::make_unique<TGlowButtonAppearance>()),
      savedLayout_(layout_),
      savedDropDownPosition_(dropDownPosition_),
      isVista_(SystemIsVistaOrLater()),
      glyphBitmap_(std::make_unique<TBitmap>()),
      internalImages_(std::make_unique<TImageList>(nullptr)) {
  SetBounds(Left(), Top(), kDesignedWidth, kDesignedHeight);
  DoubleBuffered = true;
  notesFont_->SetName(kNotesFace);
  notesFont_->SetSize(kNotesPoints);
  glyphBitmap_->SetSize(1, 1);
  // The handlers are attached after the notes font is set up, so those first changes cause no
  // repaint. The main picture goes through ReMeasure since it can change the size of a self-sizing
  // button; the disabled picture and the notes only repaint.
  picture_->OnChange = TNotifyEvent(this, &TKsqCustomGlowButton::PictureChanged);
  disabledPicture_->OnChange = [this](TObject*) { Invalidate(); };
  notes_->OnChange = [this](TObject*) { Invalidate(); };
  notesFont_->OnChange = [this](TObject*) { Invalidate(); };
  appearance_->OnChange = TNotifyEvent(this, &TKsqCustomGlowButton::AppearanceChanged);
}

// The timers go first: no tick may reach a button being taken apart.
TKsqCustomGlowButton::~TKsqCustomGlowButton() {
  StopGlow();
  StopRepeat();
  // The action link holds a plain pointer to this button and calls its methods, so it is let go
  // while the members are still there.
  SetAction(nullptr);
}

TKsqGlowMenuButton::TKsqGlowMenuButton(TComponent* owner) : TKsqCustomGlowButton(owner) {
  // The width is set after this call, because switching the drop-down part on adjusts the size.
  SetDropDownButton(true);
  SetWidth(kMenuButtonWidth);
}

// ---- Publishing ---------------------------------------------------------------------------
void TKsqCustomGlowButton::Publish(TPublisher<TKsqCustomGlowButton>& p) {
  using T = TKsqCustomGlowButton;
  // A value equal to its declared default is left out when a form is saved, so each default must
  // match what the constructor leaves in the field; changing one without the other alters existing
  // forms.
  p.Property("AntiAlias", &T::AntiAlias, &T::SetAntiAlias).Default(aaClearType);
  p.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(false);
  p.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(bsSingle);
  p.Property("Cancel", &T::Cancel, &T::SetCancel).Default(false);
  p.Property("Default", &T::Default, &T::SetDefault).Default(false);
  p.Property("DragKind", &T::DragKind, &T::SetDragKind).Default(dkDrag);
  p.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);
  p.Property("Font", &T::Font, &T::SetFont).Stored(&T::StoredFont);
  p.Property("FocusType", &T::FocusType, &T::SetFocusType).Default(ftBorder);
  p.Property("Images", &T::Images, &T::SetImages);
  p.Property("HotImages", &T::HotImages, &T::SetHotImages);
  p.Property("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  p.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  p.Property("Picture", &T::Picture, &T::SetPicture);
  p.Property("HotPicture", &T::HotPicture, &T::SetHotPicture);
  p.Property("DisabledPicture", &T::DisabledPicture, &T::SetDisabledPicture);
  p.Property("MarginHorz", &T::MarginHorz, &T::SetMarginHorz).Default(1);
  p.Property("MarginVert", &T::MarginVert, &T::SetMarginVert).Default(1);
  p.Property("ModalResult", &T::ModalResult, &T::SetModalResult).Default(mrNone);
  p.Property("Notes", &T::Notes, &T::SetNotes);
  p.Property("NotesFont", &T::NotesFont, &T::SetNotesFont);
  p.Property("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
  p.Property("Position", &T::Position, &T::SetPosition).Default(bpStandalone);
  p.Property("InitRepeatPause", &T::InitRepeatPause, &T::SetInitRepeatPause).Default(400);
  p.Property("RepeatPause", &T::RepeatPause, &T::SetRepeatPause).Default(100);
  p.Property("RepeatClick", &T::RepeatClick, &T::SetRepeatClick).Default(false);
  p.Property("Rounded", &T::Rounded, &T::SetRounded).Default(true);
  p.Property("ShortCutHint", &T::ShortCutHint, &T::SetShortCutHint);
  p.Property("ShortCutHintPos", &T::ShortCutHintPos, &T::SetShortCutHintPos).Default(shpTop);
  p.Property("ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(true);
  p.Property("ShowDisabled", &T::ShowDisabled, &T::SetShowDisabled).Default(true);
  p.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(2);
  p.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(false);
  p.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  p.Property("Trimming", &T::Trimming, &T::SetTrimming).Default(StringTrimmingNone);
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
  p.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(true);
  p.Event("OnDragDrop", &T::OnDragDrop);
  p.Event("OnDragOver", &T::OnDragOver);
  p.Event("OnStartDrag", &T::OnStartDrag);
  p.Event("OnDrawButton", &T::OnDrawButton);
  p.Implements<IStyledComponent>();
}

void TKsqGlowButton::Publish(TPublisher<TKsqGlowButton>& p) {
  using T = TKsqGlowButton;
  p.Property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(false);
  p.Property("Appearance", &T::Appearance, &T::SetAppearance);
  // Down is published ahead of GroupIndex and Style, so while loading it can arrive when the
  // button still looks ungrouped; loadedDown_ bridges that gap.
  p.Property("Down", &T::Down, &T::SetDown).Default(false);
  p.Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
  p.Property("Layout", &T::Layout, &T::SetLayout).Default(TButtonLayout::blGlyphLeft);
  p.Property("Style", &T::Style, &T::SetStyle).Default(bsButton);
  p.Property("MaxButtonSizeState", &T::MaxButtonSizeState, &T::SetMaxButtonSizeState).Default(bsLarge);
  p.Property("MinButtonSizeState", &T::MinButtonSizeState, &T::SetMinButtonSizeState).Default(bsGlyph);
  p.Property("DropDownButton", &T::DropDownButton, &T::SetDropDownButton).Default(false);
  p.Property("DropDownPosition", &T::DropDownPosition, &T::SetDropDownPosition).Default(dpRight);
  p.Property("DropDownDirection", &T::DropDownDirection, &T::SetDropDownDirection).Default(ddDown);
  p.Property("DropDownSplit", &T::DropDownSplit, &T::SetDropDownSplit).Default(true);
  p.Property("DropDownMenu", &T::DropDownMenu, &T::SetDropDownMenu);
  p.Event("OnDropDown", &T::OnDropDown);
}

void TKsqGlowMenuButton::Publish(TPublisher<TKsqGlowMenuButton>& p) {
  using T = TKsqGlowMenuButton;
  p.Property("Appearance", &T::Appearance, &T::SetAppearance);
  p.Property("Layout", &T::Layout, &T::SetLayout).Default(TButtonLayout::blGlyphLeft);
  // The default is true here, unlike on TKsqGlowButton, because this class's constructor switches
  // the drop-down part on.
  p.Property("DropDownButton", &T::DropDownButton, &T::SetDropDownButton).Default(true);
  p.Property("DropDownPosition", &T::DropDownPosition, &T::SetDropDownPosition).Default(dpRight);
  p.Property("DropDownSplit", &T::DropDownSplit, &T::SetDropDownSplit).Default(true);
  p.Property("DropDownMenu", &T::DropDownMenu, &T::SetDropDownMenu);
  p.Event("OnDropDown", &T::OnDropDown);
}

std::string TKsqCustomGlowButton::Version() const { return VersionText(VersionNumber()); }

// A new button is captioned with its name; the caption follows renames until it is changed.
void TKsqCustomGlowButton::SetName(const std::string& name) {
  // Must be worked out before the base renames the component. With name and caption both
  // "Button1", a rename to "SaveButton" changes both; a caption of "Save" stays. While loading,
  // the caption is left to the stream.
  const bool follows = Caption() == Name() && !ComponentState().Contains(csLoading);
  TCustomControl::SetName(name);
  if (follows) SetCaption(name);
}

// ---- Setters ------------------------------------------------------------------------------
// Content changes: a button that sizes itself measures at its next paint, at once where it
// can paint now; any other only repaints.
void TKsqCustomGlowButton::ReMeasure() {
  if (!AutoSize()) {
    Invalidate();
    return;
  }
  // The request stays set for the next paint even if the button cannot paint yet, as without a
  // parent or window handle.
  measureRequested_ = true;
  const bool canPaint =
      Parent() && HandleAllocated() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning);
  if (canPaint) Repaint();
  else Invalidate();
}

void TKsqCustomGlowButton::SetAutoSize(bool v) {
  if (v == AutoSize()) return;
  TCustomControl::SetAutoSize(v);
  ReMeasure();
}

void TKsqCustomGlowButton::SetImageIndex(int v) {
  imageIndex_ = v;
  ReMeasure();
}

void TKsqCustomGlowButton::SetMarginHorz(int v) {
  marginHorz_ = v;
  ReMeasure();
}

void TKsqCustomGlowButton::SetMarginVert(int v) {
  marginVert_ = v;
  ReMeasure();
}

void TKsqCustomGlowButton::SetShowCaption(bool v) {
  showCaption_ = v;
  ReMeasure();
  Invalidate();
}

void TKsqCustomGlowButton::SetWideCaption(const std::wstring& v) {
  if (v == wideCaption_) return;
  wideCaption_ = v;
  ReMeasure();
}

void TKsqCustomGlowButton::PictureChanged(TObject*) { ReMeasure(); }

void TKsqCustomGlowButton::SetImageList(TCustomImageList*& field, TCustomImageList* v) {
  // The lists belong to others: the free notification is moved from the old list to the new one,
  // and lets Notification clear the field when the list is destroyed.
  if (field) field->RemoveFreeNotification(this);
  field = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TKsqCustomGlowButton::SetDropDownMenu(TPopupMenu* v) {
  if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
  dropDownMenu_ = v;
  if (v) v->FreeNotification(this);
}

void TKsqCustomGlowButton::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  // One list may serve several fields, so all three are checked rather than stopping at the first
  // match.
  for (TCustomImageList** list : {&images_, &hotImages_, &disabledImages_})
    if (component == *list) *list = nullptr;
  if (component == dropDownMenu_) dropDownMenu_ = nullptr;
}

// The button Enter presses is decided again: this one while no glow button has the focus.
void TKsqCustomGlowButton::SetDefault(bool v) {
  default_ = v;
  TCustomForm* form = ParentForm();
  // Without a form there is no focused control and default_ decides. If another glow button has
  // the focus, this one is not the default even when v is true; if this one has it, it is the
  // default even when v is false.
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  isDefaultNow_ = dynamic_cast<TKsqCustomGlowButton*>(focused) ? focused == this : default_;
}

void TKsqCustomGlowButton::SetDropDownButton(bool v) {
  if (v == dropDownButton_) return;
  dropDownButton_ = v;
  AdjustSize();
  Invalidate();
}

void TKsqCustomGlowButton::SetDropDownPosition(TDropDownPosition v) {
  if (v == dropDownPosition_) return;
  dropDownPosition_ = v;
  if (dropDownButton_) AdjustSize();
  Invalidate();
}

void TKsqCustomGlowButton::SetAppearance(TGlowButtonAppearance* v) {
  appearance_->Assign(v);
  RecolourKeyTip();
}

void TKsqCustomGlowButton::AppearanceChanged(TObject*) {
  Invalidate();
  RecolourKeyTip();
}

void TKsqCustomGlowButton::ApplyComponentStyle(TKsqStyle style) {
  appearance_->LoadPreset(KsqGlowPreset(style));
  Invalidate();
  RecolourKeyTip();
}

void TKsqCustomGlowButton::Loaded() {
  TCustomControl::Loaded();
  // Example: Down true is read while GroupIndex is still 0. SetDown stores it in loadedDown_, then
  // forces v to false for a plain ungrouped button, so down_ stays false. Here, with GroupIndex
  // read, the second call latches the button.
  if (loadedDown_ != down_) SetDown(loadedDown_);
  isVista_ = SystemIsVistaOrLater();
}

void TKsqCustomGlowButton::CreateWnd() {
  TCustomControl::CreateWnd();
  isDefaultNow_ = default_;
}

// The timers are the window's: they end with it.
void TKsqCustomGlowButton::DestroyWnd() {
  StopGlow();
  StopRepeat();
  TCustomControl::DestroyWnd();
}

void TKsqCustomGlowButton::Click() {
  // Set before the handlers run, so a click handler can still change the form's result.
  if (TCustomForm* form = ParentForm()) form->SetModalResult(modalResult_);
  OnInternalClick(this);
  TCustomControl::Click();
}

// ---- Copying ------------------------------------------------------------------------------
// Image lists are shared, not owned: they stay as they are.
void TKsqCustomGlowButton::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TKsqCustomGlowButton*>(source);
  // Other kinds of source are ignored without a call to the base class. Down, GroupIndex, Style,
  // the layout, the drop-down settings and the appearance are not among the values copied below.
  if (!o || o == this) return;
  SetAlign(o->Align());
  // The action comes before caption and image index: connecting it can bring in its own values,
  // which the copied ones then replace.
  SetAction(o->Action());
  SetAnchors(o->Anchors());
  SetAntiAlias(o->antiAlias_);
  SetAutoSize(o->AutoSize());
  SetBorderStyle(o->borderStyle_);
  SetCancel(o->cancel_);
  SetCaption(o->Caption());
  Constraints()->Assign(o->Constraints());
  SetDefault(o->default_);
  SetFont(o->Font());
  SetImageIndex(o->imageIndex_);
  picture_->Assign(o->picture_.get());
  hotPicture_->Assign(o->hotPicture_.get());
  disabledPicture_->Assign(o->disabledPicture_.get());
  SetDragMode(o->DragMode());
  SetDragKind(o->DragKind());
  SetFocusType(o->focusType_);
  SetMarginVert(o->marginVert_);
  SetMarginHorz(o->marginHorz_);
  SetModalResult(o->modalResult_);
  SetNotes(o->notes_.get());
  SetNotesFont(o->notesFont_.get());
  SetOfficeHint(o->officeHint_.get());
  // ParentFont follows Font, as ParentShowHint follows ShowHint below, because setting the value
  // can turn the parent flag off; the copied flag must come last.
  SetParentFont(o->ParentFont());
  SetPopupMenu(o->PopupMenu());
  SetPosition(o->position_);
  SetInitRepeatPause(o->initRepeatPause_);
  SetRepeatPause(o->repeatPause_);
  SetRepeatClick(o->repeatClick_);
  SetRounded(o->rounded_);
  SetShortCutHint(o->shortCutHint_);
  SetShortCutHintPos(o->shortCutHintPos_);
  SetShowCaption(o->showCaption_);
  SetShowDisabled(o->showDisabled_);
  SetSpacing(o->spacing_);
  SetTransparent(o->transparent_);
  SetTrimming(o->trimming_);
  SetWordWrap(o->wordWrap_);
  SetShowHint(o->ShowHint());
  SetParentShowHint(o->ParentShowHint());
  SetTabOrder(o->TabOrder());
  SetTabStop(o->TabStop());
  SetVisible(o->Visible());
}

// ---- Key tips -----------------------------------------------------------------------------
void TKsqCustomGlowButton::RecolourKeyTip() {
  if (!keyTip_) return;
  keyTip_->SetColor(kKeyTipTopColor);
  keyTip_->SetColorTo(appearance_->Color());
}

void TKsqCustomGlowButton::ShowShortCutHint() {
  // The size is settled first, as the tip is placed relative to the button.
  SettleSize();
  if (!keyTip_) {
    keyTip_ = new TShortCutHintWindow(this);
    RecolourKeyTip();
  }
  ShowShortCutHintAt(keyTip_, this, shortCutHint_, shortCutHintPos_,
                     [this](TShortCutHintPos& pos) { OnGetShortCutHintPos(this, sizeState_, pos); });
}

void TKsqCustomGlowButton::HideShortCutHint() { HideShortCutHintWindow(keyTip_); }

// ---- Groups and Down ----------------------------------------------------------------------
void TKsqCustomGlowButton::ReleaseGroup() {
  if (!Grouped() || !Parent()) return;
  // LParam carries the button itself and is read back as a TControl pointer, so the control base
  // must stay at the start of the object.
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(m);
}

// Another glow button of the group went down: this one comes up, AllowAllUp or not.
void TKsqCustomGlowButton::ButtonPressed(TMessage& m) {
  auto* sender = dynamic_cast<TKsqCustomGlowButton*>(reinterpret_cast<TControl*>(m.LParam));
  // Only a sender that is down raises others, so a broadcast from SetGroupIndex or SetAllowAllUp
  // of a raised button changes nothing.
  if (static_cast<int>(m.WParam) != groupIndex_ || !sender || sender == this || !sender->down_ || !down_) return;
  // Written directly: SetDown would refuse to raise the button without AllowAllUp. Example: in
  // group 3 with B latched, A goes down and broadcasts 3; B matches the index, sees A down and
  // comes up.
  down_ = false;
  buttonState_ = kGlowUp;
  Invalidate();
}

void TKsqCustomGlowButton::SetGroupIndex(int v) {
  if (v == groupIndex_) return;
  groupIndex_ = v;
  // A latched button that joins a group raises the one latched there.
  ReleaseGroup();
}

void TKsqCustomGlowButton::SetAllowAllUp(bool v) {
  if (v == allowAllUp_) return;
  allowAllUp_ = v;
  ReleaseGroup();
}

void TKsqCustomGlowButton::SetDown(bool v) {
  if (ComponentState().Contains(csLoading)) loadedDown_ = v;
  // A plain button outside a group cannot stay down, so a request to latch it ends as false.
  if (groupIndex_ == 0 && style_ == bsButton) v = false;
  // Check buttons toggle freely: they leave before the AllowAllUp rule and send no broadcast here.
  if (style_ == bsCheck) {
    down_ = v;
    buttonState_ = v ? kGlowPressed : kGlowUp;
    Repaint();
    return;
  }
  // A grouped button cannot be raised by itself unless all may be up.
  if (v == down_ || (down_ && !allowAllUp_)) return;
  down_ = v;
  if (v) {
    if (buttonState_ == kGlowUp) Invalidate();
    buttonState_ = kGlowLatched;
  } else {
    buttonState_ = kGlowUp;
    Repaint();
  }
  // down_ must already be true here, as ButtonPressed ignores a sender that is up. A button in
  // step with its action, as Follow last found it, sends no broadcast.
  if (v && !checkedLinked_) ReleaseGroup();
}

// An action that unchecks its latched button raises it: the rule that a grouped button
// cannot be raised by itself is for the user's presses, and the action that is checked in
// its place does not release the group (it follows the button).
void TKsqCustomGlowButton::FollowChecked(bool checked) {
  // What remains after this test is a latched group button being unchecked; with AllowAllUp off,
  // SetDown(false) would return without raising it.
  if (checked || !down_ || !Grouped() || style_ == bsCheck) {
    SetDown(checked);
    return;
  }
  down_ = false;
  buttonState_ = kGlowUp;
  Repaint();
}

// ---- Actions ------------------------------------------------------------------------------
TKsqGlowButtonActionLink::TKsqGlowButtonActionLink(TKsqCustomGlowButton* client)
    : TControlActionLink(client), button_(client) {}

bool TKsqGlowButtonActionLink::IsCheckedLinked() const {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return action && action->Checked() == button_->Down();
}

bool TKsqGlowButtonActionLink::IsGroupIndexLinked() const {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return action && action->GroupIndex() == button_->GroupIndex();
}

// Each change is compared with the action as the link saw it last: Down and GroupIndex
// follow only where they agreed with the action before the change.
void TKsqGlowButtonActionLink::Follow(TCustomAction* action) {
  if (seen_) {
    // Example: checked_ is false and the action is now checked. A button still up agreed with the
    // old value and goes down; one already down had parted from the action and is left alone.
    // During this call checkedLinked_ still holds the previous result, so a button in step latches
    // without releasing its group.
    if (action->Checked() != checked_ && button_->Down() == checked_) button_->FollowChecked(action->Checked());
    if (action->GroupIndex() != groupIndex_ && button_->GroupIndex() == groupIndex_)
      button_->SetGroupIndex(action->GroupIndex());
    if (action->ImageIndex() != imageIndex_ && IsGroupIndexLinked()) {
      button_->Invalidate();
      button_->SetImageIndex(action->ImageIndex());
    }
  }
  // The snapshot is replaced after the comparisons; the first call only records it.
  seen_ = true;
  checked_ = action->Checked();
  groupIndex_ = action->GroupIndex();
  imageIndex_ = action->ImageIndex();
  // Worked out last, from the button as it now stands, for later SetDown calls.
  button_->checkedLinked_ = IsCheckedLinked();
  button_->groupIndexLinked_ = IsGroupIndexLinked();
}

std::unique_ptr<TControlActionLink> TKsqCustomGlowButton::CreateActionLink() {
  // GlowActionLink depends on this class being created here; with another link type its cast gives
  // null and Follow is skipped.
  return std::make_unique<TKsqGlowButtonActionLink>(this);
}

TKsqGlowButtonActionLink* TKsqCustomGlowButton::GlowActionLink() const {
  return dynamic_cast<TKsqGlowButtonActionLink*>(ActionLink());
}

void TKsqCustomGlowButton::ActionChange(TObject* sender, bool checkDefaults) {
  TCustomControl::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  if (TKsqGlowButtonActionLink* link = GlowActionLink()) link->Follow(action);
  // With checkDefaults false, a button with a group index of its own keeps it unless Follow has
  // moved it: 2 stays 2 for an action with 5, while 0 becomes 5.
  if (checkDefaults || groupIndex_ == 0) SetGroupIndex(action->GroupIndex());
  SetImageIndex(action->ImageIndex());
}
