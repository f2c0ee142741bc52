// The panel's state: its properties, collapse and expand with the stepwise animation, sizing
// to its text, the alignment of its children, its bounds, copies and the messages it keeps.
#include "KsqPanel.h"

#include <algorithm>

#include "KsqOfficeBasics.h"
#include "KsqOfficePaint.h"
#include "KsqXPVS.h"
#include "Streaming.h"

CLASSLIB_IMPLEMENT(TCustomKsqPanel)
CLASSLIB_IMPLEMENT(TKsqPanel)

namespace {
const bool registeredPanel = (RegisterClasses({TKsqPanel::StaticClass()}), true);

constexpr uint32_t kPanelVersion = 0x01080100;  // 1.8.1.0
constexpr int kUnmeasured = 65535;              // a side the auto-size does not limit
}  // namespace

TCustomKsqPanel::TCustomKsqPanel(TComponent* owner)
    : TCustomPanel(owner),
      background_(std::make_unique<TKsqImage>()),
      caption_(std::make_unique<TPanelCaption>()),
      statusBar_(std::make_unique<TPanelStatusBar>()),
      position_(std::make_unique<TPanelPosition>(this)),
      autoSize_(std::make_unique<TAutoSize>(this)),
      pictureCache_(std::make_unique<THTMLPictureCache>()),
      shadedCaption_(std::make_unique<TBitmap>()) {
  ControlStyle.Exclude(csSetCaption);
  // These three fields have no initialisers in the class, so they must be set here. A panel loaded
  // as collapsed never ran Collapse, yet its first Expand reads fullHeight_ and, with steps,
  // savedColor_.
  fullHeight_ = TCustomPanel::Height();
  savedColor_ = Color();
  xp_ = XPOrLater();
  // The caption reports through four separate channels, so that each change costs no more than it
  // needs: a realign and repaint, a rebuilt shade bitmap, a change of state, or a new orientation.
  // They are connected last, once every owned object they reach exists.
  caption_->OnChange = [this](TObject*) { CaptionChanged(); };
  caption_->OnShadeChange = [this](TObject*) { UpdateShadedHeader(); };
  caption_->OnStateChange = [this](TObject*) { StateChanged(); };
  caption_->OnPositionChange = [this](TObject*) { CaptionPositionChanged(); };
  statusBar_->OnChange = [this](TObject*) { Invalidate(); };
  background_->OnChange = [this](TObject*) { Invalidate(); };
}

TCustomKsqPanel::~TCustomKsqPanel() {
  // The window goes while this is still a panel, so that its WM_DESTROY saves the position.
  if (HandleAllocated()) DestroyHandle();
  // These callbacks capture this. They are cleared before the members are destroyed, so that a
  // value changing during the teardown cannot call into a panel that is partly gone.
  caption_->OnChange = caption_->OnShadeChange = caption_->OnStateChange = caption_->OnPositionChange = nullptr;
  statusBar_->OnChange = nullptr;
  background_->OnChange = nullptr;
}

std::string TCustomKsqPanel::Version() const { return VersionText(kPanelVersion); }

void TCustomKsqPanel::DefineProperties(TFiler* filer) {
  TCustomPanel::DefineProperties(filer);
  // A panel stored while collapsed has just its small extent in Height or Width. The extent to
  // expand to is therefore stored on its own, and read straight into the field without resizing
  // anything.
  filer->DefineProperty(
      "FullHeight", [this](TReader* r) { fullHeight_ = static_cast<int>(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(fullHeight_); }, true);
}

// ---- Properties ---------------------------------------------------------------------------
void TCustomKsqPanel::SetText(const std::string& v) {
  text_ = v;
  Invalidate();
  AutoSizeStep();
}

void TCustomKsqPanel::SetBackgroundPosition(TBackGroundPosition v) {
  backgroundPosition_ = v;
  Invalidate();
}

void TCustomKsqPanel::SetImages(TCustomImageList* v) {
  // The old list is released before the new one is registered. When the same list is set again,
  // this order leaves it registered, and Notification can still clear the pointer when the list
  // goes. SetPictureContainer and SetStyler follow the same pattern.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TCustomKsqPanel::SetPictureContainer(TPictureContainer* v) {
  if (pictureContainer_) pictureContainer_->RemoveFreeNotification(this);
  pictureContainer_ = v;
  if (v) v->FreeNotification(this);
}

void TCustomKsqPanel::SetAutoSize(TAutoSize* v) {
  if (!Loading() && v) autoSize_->Assign(v);
}

void TCustomKsqPanel::SetStyler(TKsqPanelStyler* v) {
  if (styler_) styler_->RemoveFreeNotification(this);
  styler_ = v;
  if (v) v->FreeNotification(this);
  // While loading, the styler may not have read its own settings yet, so Loaded applies them
  // later.
  if (v && !Loading() && v->Settings()) ApplySettings(v->Settings());
}

void TCustomKsqPanel::SetGradientDirection(TGradientDirection v) {
  gradientDirection_ = v;
  Invalidate();
}

void TCustomKsqPanel::SetEllipsis(bool v) {
  ellipsis_ = v;
  Invalidate();
}

void TCustomKsqPanel::SetLineSpacing(int v) {
  lineSpacing_ = v;
  Invalidate();
}

void TCustomKsqPanel::SetHeight(int v) {
  TCustomPanel::SetHeight(v);
  if (!collaps_ && !animating_ && !CaptionOnLeft()) fullHeight_ = Height();
}

void TCustomKsqPanel::SetWidth(int v) {
  TCustomPanel::SetWidth(v);
  if (!collaps_ && !animating_ && CaptionOnLeft()) fullHeight_ = Width();
}

void TCustomKsqPanel::Notification(TComponent* component, TOperation operation) {
  TCustomPanel::Notification(component, operation);
  if (operation != opRemove) return;
  // The pointers are compared and cleared without touching the component, which is being
  // destroyed. The tests are independent, and the inherited call runs for other operations as
  // well.
  if (component == images_) images_ = nullptr;
  if (component == pictureContainer_) pictureContainer_ = nullptr;
  if (component == styler_) styler_ = nullptr;
}

void TCustomKsqPanel::CaptionChanged() {
  // The caption's height and visibility limit the area AlignControls gives to the children, so
  // they are placed again; without children a repaint is enough.
  if (ControlCount() > 0) Realign();
  Invalidate();
}

void TCustomKsqPanel::CaptionPositionChanged() {
  // The position decides whether the panel's extent is its height or its width, so the panel is
  // sized first and the shade is built for the size that results.
  AutoSizeStep();
  UpdateShadedHeader();
  Invalidate();
}

bool TCustomKsqPanel::Themed() const { return xp_ && ThemeActive(); }

// ---- Copies and settings ------------------------------------------------------------------
void TCustomKsqPanel::Assign(TPersistent* source) {
  auto* o = As<TCustomKsqPanel>(source);
  // AssignError raises an invalid cast and does not come back, so o is not null from here on.
  if (!o) AssignError(source);
  background_->Assign(o->Background());
  backgroundPosition_ = o->backgroundPosition_;
  SetBevelInner(o->BevelInner());
  SetBevelOuter(o->BevelOuter());
  SetBevelWidth(o->BevelWidth());
  // The list holds every shared value but the two indents.
  const int indent = shared_.Indent, topIndent = shared_.TopIndent;
  // The block is copied without a repaint for each value; the setters further down, SetText among
  // them, invalidate the panel.
  shared_ = o->shared_;
  shared_.Indent = indent;
  shared_.TopIndent = topIndent;
  SetBorderStyle(o->BorderStyle());
  caption_->Assign(o->Caption());
  SetColor(o->Color());
  SetCursor(o->Cursor());
  SetEnabled(o->Enabled());
  Font()->Assign(o->Font());
  FreeOnClose = o->FreeOnClose;
  SetHeight(o->Height());
  HelpContext = o->HelpContext;
  SetHint(o->Hint());
  SetImages(o->Images());
  SetParentColor(o->ParentColor());
  SetParentFont(o->ParentFont());
  SetParentShowHint(o->ParentShowHint());
  SetPictureContainer(o->PictureContainer());
  SetPopupMenu(o->PopupMenu());
  position_->Assign(o->Position());
  statusBar_->Assign(o->StatusBar());
  SetShowHint(o->ShowHint());
  SetTabStop(o->TabStop());
  Tag = o->Tag;
  SetText(o->Text());
  SetVisible(o->Visible());
}

void TCustomKsqPanel::ApplySettings(TKsqPanelSettings* settings) {
  if (!settings) return;
  // Unlike Assign, this takes Indent and TopIndent from the source too.
  shared_ = settings->Shared();
  SetBevelInner(settings->BevelInner());
  SetBevelOuter(settings->BevelOuter());
  SetBevelWidth(settings->BevelWidth());
  SetBorderStyle(settings->BorderStyle());
  SetBorderWidth(settings->BorderWidth());
  // The panel keeps its own caption buttons.
  const bool closeButton = caption_->Get<&TPanelCaptionValues::CloseButton>();
  const bool minMaxButton = caption_->Get<&TPanelCaptionValues::MinMaxButton>();
  caption_->Assign(settings->Caption());
  caption_->Set<&TPanelCaptionValues::CloseButton>(closeButton);
  caption_->Set<&TPanelCaptionValues::MinMaxButton>(minMaxButton);
  SetColor(settings->Color);
  SetCursor(settings->Cursor());
  Font()->Assign(settings->Font());
  SetShowHint(settings->ShowHint);
  statusBar_->Assign(settings->StatusBar());
  Invalidate();
}

// ---- Collapse and expand ------------------------------------------------------------------
void TCustomKsqPanel::SetCollaps(bool v) {
  // Both events fire before collaps_ changes, so a handler that asks Collaps still gets the old
  // state.
  if (collaps_ && !v) OnMaximize(this);
  if (!collaps_ && v) OnMinimize(this);
  // AnimationStep pumps messages, so a click during the animation can come back in here. The
  // running animation finishes undisturbed and the nested call ends.
  if (animating_) return;
  if (v != collaps_) {
    animating_ = true;
    // The guard clears the flag even when a handler throws; a flag left set would block every
    // later collapse or expand. Its scope ends before the release below, because CMRelease puts a
    // release off while animating_ is true.
    TScopeGuard done([this] { animating_ = false; });
    collaps_ = v;
    // While loading just the flag is stored: the size and FullHeight come from the stream, and a
    // collapse here would overwrite FullHeight with whatever extent the panel has at that moment.
    if (!Loading()) {
      if (v) Collapse();
      else Expand();
      NotifyGroup();
    }
  }
  if (releaseAfterAnimation_) {
    // Asked to go while the animation pumped messages: now it may.
    releaseAfterAnimation_ = false;
    // With this flag still set, ReleaseLater would return without posting. It posts and does not
    // delete, so the two calls below still have a live panel.
    releasePosted_ = false;
    ReleaseLater();
  }
  // This and the event also run when v equals the current state, but not for a call turned away
  // during an animation.
  StateChanged();
  OnEndCollapsExpand(this);
}

void TCustomKsqPanel::SetExtent(int v) {
  if (CaptionOnLeft()) TCustomPanel::SetWidth(v);
  else TCustomPanel::SetHeight(v);
}

// One step of the animation: the new extent, the messages waiting meanwhile (which repaint),
// the group, and the pause.
void TCustomKsqPanel::AnimationStep(int step) {
  // The step is added to the extent as it is now, since the group or a pumped message may have
  // changed it after the last step.
  SetExtent(Extent() + step);
  if (Application) Application->ProcessMessages();
  NotifyGroup();
  // A negative delay must not reach the cast: -1 would become 0xFFFFFFFF, which Sleep takes as
  // infinite. The thread is blocked meanwhile, so 10 steps of 20 ms take at least 200 ms.
  Sleep(static_cast<DWORD>(std::max(shared_.CollapsDelay, 0)));
}

void TCustomKsqPanel::Expand() {
  const int steps = shared_.CollapsSteps;
  if (steps > 0) {
    SetColor(savedColor_);
    // The division drops the remainder. With FullHeight 200, a caption of 20, no status bar and 7
    // steps, a step is 180 / 7 = 25; from a collapsed height of 18 the steps reach 193, and
    // SetExtent below closes the gap to 200.
    const int step = (fullHeight_ - caption_->Height() - StatusBarExtent()) / steps;
    for (int i = 0; i < steps; ++i) AnimationStep(step);
  }
  SetExtent(fullHeight_);
  // The children come back after the last resize, so they do not show during the steps.
  if (shared_.AutoHideChildren) ShowChildren();
}

void TCustomKsqPanel::Collapse() {
  // Room for the border and its shadow, which must stay visible on the collapsed panel: a border
  // width of 3 gives 7, no border or no shadow gives 0.
  const int extra = BorderWidth() > 0 && shared_.BorderShadow ? BorderWidth() + 4 : 0;
  const int steps = shared_.CollapsSteps;
  // Recorded before anything shrinks, as this is the extent Expand goes back to. From here until
  // the expand, SetBounds leaves it alone because animating_ and collaps_ are set.
  fullHeight_ = Extent();
  if (shared_.AutoHideChildren) HideChildren();
  // Saved before CollapsColor replaces it; the other way round Expand would bring back the
  // collapsed colour.
  savedColor_ = Color();
  if (steps > 0) {
    SetColor(shared_.CollapsColor);
    const int borders = CaptionOnLeft() ? 0 : 2 * BorderWidth();
    const int step = (Extent() - caption_->Height() - StatusBarExtent() - borders) / steps;
    for (int i = 0; i < steps; ++i) AnimationStep(-step);
  }
  // The final extent is set outright, which absorbs the steps' rounding and does the whole
  // collapse when CollapsSteps is 0. With a caption of 20, a status bar of 18 and no extra, it is
  // 38 with the caption on the left and 36 with it on top.
  if (CaptionOnLeft()) SetExtent(extra + caption_->Height() + StatusBarExtent());
  else SetExtent(caption_->Height() + StatusBarExtent() + extra - 2);
}

// Children the user hid before stay hidden after the expand.
void TCustomKsqPanel::HideChildren() {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // These pointers are compared in ShowChildren and never followed, so a child destroyed while
    // the panel is collapsed does no harm here.
    if (!c->Visible()) hiddenChildren_.push_back(c);
    c->Hide();
  }
}

void TCustomKsqPanel::ShowChildren() {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // A child added during the collapse is not in the list and is shown like the others.
    if (std::find(hiddenChildren_.begin(), hiddenChildren_.end(), c) == hiddenChildren_.end()) c->Show();
  }
  hiddenChildren_.clear();
}

void TCustomKsqPanel::NotifyGroup() {
  if (auto* group = dynamic_cast<TKsqPanelGroup*>(Parent())) group->PanelChanged(this);
}

// The panel goes once no handler of its window runs any more and no animation pumps
// messages, so nothing that still holds it touches a freed panel.
void TCustomKsqPanel::ReleaseLater() {
  // One release message is enough: a second request before it arrives is dropped, so the panel
  // cannot be deleted twice.
  if (releasePosted_) return;
  releasePosted_ = true;
  PostWhenHandlersDone(Handle(), CM_RELEASE);
}

void TCustomKsqPanel::CMRelease(TMessage&) {
  if (animating_) {
    // The request is just noted here. Posting it again would hand it straight back to the message
    // pump of the running animation; SetCollaps posts it once the animation has ended.
    releaseAfterAnimation_ = true;
    return;
  }
  // A handler further up the stack, such as one running a nested message loop, would return into a
  // deleted panel, so the message is put off again.
  if (WindowHandlerRunning(Handle())) {
    PostWhenHandlersDone(Handle(), CM_RELEASE);
    return;
  }
  delete this;  // nothing of this object is touched after this line
}

// ---- Sizing and alignment -----------------------------------------------------------------
void TCustomKsqPanel::AutoSizeStep() {
  // Resize calls this method, and the sizes set below may lead to Resize. The second pass measures
  // the same text within the same limits and asks for the same size, so it settles.
  if (!autoSize_->Enabled() || Loading()) return;
  const int bevel = BevelWidth(), border = BorderWidth();
  TMeasureCanvas canvas;
  canvas->Font()->Assign(Font());
  // A side that sizes itself is measured without a limit, so the text is not wrapped at the
  // present width. A fixed side limits the text: a width of 200 with a bevel of 1 leaves 198, and
  // just the height adapts.
  const int availableWidth = autoSize_->Width ? kUnmeasured : Width() - 2 * bevel;
  const int availableHeight = autoSize_->Height ? kUnmeasured : Height() - 2 * bevel;
  TMiniHtmlParams params =
      HtmlParams(canvas.Get(), text_, TRect(0, 0, availableWidth, availableHeight), hover_.BodyIndex, !ellipsis_);
  params.CheckHeight = true;
  TMiniHtmlResults measured;
  DrawMiniHtml(params, measured);
  const int tw = measured.XSize + 2 * border, th = measured.YSize + 2 * border;
  const int captionExtent = caption_->Visible() ? caption_->Height() : 0;
  if (autoSize_->Width) {
    // With a text 150 wide, a border of 2, a left caption of 20, a bevel of 1, an indent of 5 and
    // no status bar, the width becomes 20 + 154 + 0 + 2 + 5 = 181.
    if (CaptionOnLeft()) SetWidth(captionExtent + tw + StatusBarExtent() + 2 * bevel + shared_.Indent);
    else SetWidth(2 * bevel + tw + shared_.Indent);
  }
  if (autoSize_->Height) {
    if (CaptionOnLeft()) {
      SetHeight(2 * bevel + th + shared_.TopIndent);
    } else if (caption_->Visible()) {
      const int statusExtent = statusBar_->Visible() ? statusBar_->Height() + 2 * border : 0;
      // With a caption of 20, a text 40 high, a border of 2, a bevel of 1, no top indent and a
      // status bar of 18, the height becomes 20 + 44 + 2 + 0 + 22 = 88.
      SetHeight(caption_->Height() + th + 2 * bevel + shared_.TopIndent + statusExtent);
    } else {
      SetHeight(StatusBarExtent() + th + 2 * bevel + shared_.TopIndent);
    }
  }
  NotifyGroup();
}

void TCustomKsqPanel::AlignControls(TControl* control, RECT& rect) {
  const int captionHeight = caption_->Height();
  if (caption_->Visible()) {
    LONG& start = CaptionOnLeft() ? rect.left : rect.top;
    // The children start two pixels inside the caption, the same two that Collapse takes off a
    // panel with its caption on top. A start of 0 under a caption of 20 becomes 18; a start of 25
    // is already clear and stays.
    if (start < captionHeight) start = captionHeight - 2;
  }
  if (statusBar_->Visible()) {
    // The minimum keeps an edge that is already further in. It names LONG because the rectangle's
    // members are LONG and the sizes int, which std::min cannot deduce together.
    if (CaptionOnLeft()) rect.right = std::min<LONG>(rect.right, Width() - statusBar_->Height());
    else rect.bottom = std::min<LONG>(rect.bottom, Height() - statusBar_->Height());
  }
  TCustomPanel::AlignControls(control, rect);
}

// While expanded, FullHeight follows the extent however it changes (alignment, a group,
// the user); collapsed or animating it stays.
void TCustomKsqPanel::SetBounds(int left, int top, int width, int height) {
  // Read before the inherited call, so that a mere move is told from a resize and does not touch
  // fullHeight_.
  const int extent = Extent();
  TCustomPanel::SetBounds(left, top, width, height);
  if (Extent() != extent && !collaps_ && !animating_) fullHeight_ = Extent();
  if (Designing()) NotifyGroup();
  // A move alone needs no repaint. The remembered sizes start at -1, so the first call counts as a
  // change.
  if (Width() != lastWidth_ || Height() != lastHeight_) {
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
    Invalidate();
  }
  // The size the panel really got is kept, which may differ from the one asked for.
  lastWidth_ = Width();
  lastHeight_ = Height();
}

void TCustomKsqPanel::Resize() {
  if (HandleAllocated()) Repaint();
  TCustomPanel::Resize();
  AutoSizeStep();
}

void TCustomKsqPanel::WMSize(TMessage& m) {
  // The qualified call goes past this class's own Dispatch; an unqualified one would come back to
  // the WM_SIZE case without end.
  TCustomPanel::Dispatch(m);
  if (shadedCaption_->Width() != Width()) UpdateShadedHeader();
  Invalidate();
}

void TCustomKsqPanel::ChangeScale(int m, int d) {
  // A zero divisor makes MulDiv return -1, which would end up as the font size.
  if (d == 0) return;
  caption_->ScaleHeight(m, d);
  TFont* font = caption_->Font();
  // The font's handler is taken off during the change and put back, so scaling sets off no repaint
  // or realign. MulDiv rounds to the nearest: size 9 scaled by 120 / 96 is 11.25 and becomes 11.
  TNotifyEvent told = font->OnChange;
  font->OnChange = nullptr;
  font->SetSize(MulDiv(font->Size(), m, d));
  font->OnChange = told;
}

void TCustomKsqPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  UpdateShadedHeader();
}

void TCustomKsqPanel::Loaded() {
  TCustomPanel::Loaded();
  // The saved place is restored first, so that the origin and sizes noted below describe the panel
  // where it really stands.
  if (position_->Save) position_->LoadPosition();
  moveOrigin_ = {Left(), Top()};
  // The origin is kept in screen coordinates once the parent has a window; until then the client
  // position stands in.
  if (Parent() && Parent()->HandleAllocated()) moveOrigin_ = Parent()->ClientToScreen(moveOrigin_);
  moveWidth_ = Width();
  moveHeight_ = Height();
  rememberedCursor_ = Cursor();
  savedColor_ = Color();
  // Makes up for the settings SetStyler held back during loading; ApplySettings ignores a null.
  if (styler_) ApplySettings(styler_->Settings());
}

// ---- Messages -----------------------------------------------------------------------------
void TCustomKsqPanel::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE: WMSize(m); return;
    case WM_NCHITTEST: WMNCHitTest(m); return;
    case WM_SIZING: WMSizing(m); return;
    case WM_MOVING: WMMoving(m); return;
    case WM_ENTERSIZEMOVE: WMEnterSizeMove(m); return;
    case WM_EXITSIZEMOVE: WMExitSizeMove(m); return;
    case WM_SETCURSOR: WMSetCursor(m); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(m); return;
    case CM_MOUSELEAVE: CMMouseLeave(m); return;
    case CM_HINTSHOW: CMHintShow(m); return;
    // The panel may be deleted when this returns, so nothing but the return may follow.
    case CM_RELEASE: CMRelease(m); return;
    case WM_DESTROY:
      TCustomPanel::Dispatch(m);
      // Windows sends this for every destruction of the window, also when it is about to be
      // created again, so the position is saved then too.
      if (position_->Save) position_->SavePosition();
      return;
    default: TCustomPanel::Dispatch(m);
  }
}

// ---- TKsqPanel ----------------------------------------------------------------------------
void TKsqPanel::Publish(TPublisher<TKsqPanel>& p) {
  using T = TKsqPanel;
  using S = TPanelSharedValues;
  // The defaults come from the constant that also initialises a new panel, so the two cannot drift
  // apart. Where a default is written as a literal below, it has to be kept equal to that constant
  // by hand.
  constexpr S d = kPanelInitial;
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("Background", &T::Background, &T::SetBackground);
  p.Property("BackgroundPosition", &T::BackgroundPosition, &T::SetBackgroundPosition).Default(bpTopLeft);
  p.Property("Caption", &T::Caption, &T::SetCaption);
  p.Property("Images", &T::Images, &T::SetImages);
  // SetRepainting serves values that show in the painting; SetField serves those read at their
  // next use, such as the collapse steps or the move limits.
  p.Property("URLColor", &T::Get<&S::URLColor>, &T::SetRepainting<&S::URLColor>).Default(d.URLColor);
  p.Property("Collaps", &T::Collaps, &T::SetCollaps).Default(false);
  p.Property("CollapsColor", &T::Get<&S::CollapsColor>, &T::SetField<&S::CollapsColor>).Default(d.CollapsColor);
  p.Property("CollapsDelay", &T::Get<&S::CollapsDelay>, &T::SetField<&S::CollapsDelay>).Default(d.CollapsDelay);
  p.Property("CollapsSteps", &T::Get<&S::CollapsSteps>, &T::SetField<&S::CollapsSteps>).Default(d.CollapsSteps);
  p.Property("AnchorHint", &T::Get<&S::AnchorHint>, &T::SetField<&S::AnchorHint>).Default(false);
  p.Property("Hover", &T::Get<&S::Hover>, &T::SetField<&S::Hover>).Default(false);
  p.Property("HoverColor", &T::Get<&S::HoverColor>, &T::SetField<&S::HoverColor>).Default(d.HoverColor);
  p.Property("HoverFontColor", &T::Get<&S::HoverFontColor>, &T::SetField<&S::HoverFontColor>).Default(d.HoverFontColor);
  p.Property("ShadowColor", &T::Get<&S::ShadowColor>, &T::SetRepainting<&S::ShadowColor>).Default(d.ShadowColor);
  p.Property("ShadowOffset", &T::Get<&S::ShadowOffset>, &T::SetRepainting<&S::ShadowOffset>).Default(d.ShadowOffset);
  p.Property("CanSize", &T::Get<&S::CanSize>, &T::SetRepainting<&S::CanSize>).Default(false);
  p.Property("CanMove", &T::Get<&S::CanMove>, &T::SetField<&S::CanMove>).Default(false);
  p.Property("ShowMoveCursor", &T::Get<&S::ShowMoveCursor>, &T::SetField<&S::ShowMoveCursor>).Default(false);
  p.Property("FixedTop", &T::Get<&S::FixedTop>, &T::SetField<&S::FixedTop>).Default(false);
  p.Property("FixedLeft", &T::Get<&S::FixedLeft>, &T::SetField<&S::FixedLeft>).Default(false);
  p.Property("FixedHeight", &T::Get<&S::FixedHeight>, &T::SetField<&S::FixedHeight>).Default(false);
  p.Property("FixedWidth", &T::Get<&S::FixedWidth>, &T::SetField<&S::FixedWidth>).Default(false);
  p.Property("TextVAlign", &T::Get<&S::TextVAlign>, &T::SetRepainting<&S::TextVAlign>).Default(d.TextVAlign);
  p.Property("Position", &T::Position, &T::SetPosition);
  p.Property("PictureContainer", &T::PictureContainer, &T::SetPictureContainer);
  p.Property("FreeOnClose", &T::FreeOnClose, &T::FreeOnClose).Default(false);
  p.Property("AutoSize", &T::AutoSize, &T::SetAutoSize);
  p.Property("AutoHideChildren", &T::Get<&S::AutoHideChildren>, &T::SetField<&S::AutoHideChildren>).Default(true);
  p.Property("ColorTo", &T::Get<&S::ColorTo>, &T::SetRepaintingIfDiffers<&S::ColorTo>).Default(d.ColorTo);
  p.Property("ColorMirror", &T::Get<&S::ColorMirror>, &T::SetRepaintingIfDiffers<&S::ColorMirror>)
      .Default(d.ColorMirror);
  p.Property("ColorMirrorTo", &T::Get<&S::ColorMirrorTo>, &T::SetRepaintingIfDiffers<&S::ColorMirrorTo>)
      .Default(d.ColorMirrorTo);
  p.Property("GradientDirection", &T::GradientDirection, &T::SetGradientDirection).Default(gdVertical);
  p.Property("BorderColor", &T::Get<&S::BorderColor>, &T::SetRepainting<&S::BorderColor>).Default(d.BorderColor);
  p.Property("BorderShadow", &T::Get<&S::BorderShadow>, &T::SetRepainting<&S::BorderShadow>).Default(false);
  p.Property("Buffered", &T::Buffered, &T::Buffered).Default(true);
  p.Property("Indent", &T::Get<&S::Indent>, &T::SetRepainting<&S::Indent>).Default(0);
  p.Property("TopIndent", &T::Get<&S::TopIndent>, &T::SetRepainting<&S::TopIndent>).Default(0);
  p.Property("LineSpacing", &T::LineSpacing, &T::SetLineSpacing).Default(0);
  p.Property("Ellipsis", &T::Ellipsis, &T::SetEllipsis).Default(false);
  p.Property("StatusBar", &T::StatusBar, &T::SetStatusBar);
  p.Property("Styler", &T::Styler, &T::SetStyler);
  p.Property("Height", &T::Height, &T::SetHeight);
  p.Property("Width", &T::Width, &T::SetWidth);
  // Shown but not stored, and its setter ignores what it is given, so the text comes from the code
  // and not from an old form.
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
  p.Property("Color", &T::Color, &T::SetColor).Default(clBtnFace);
  p.Property("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag);
  p.Property("DragKind", &T::DragKind, &T::SetDragKind).Default(dkDrag);
  p.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);
  p.Property("HelpContext", &T::HelpContext, &T::HelpContext).Default(0);
  p.Property("Locked", &T::Locked, &T::Locked).Default(false);
  p.Event("OnCanResize", &T::OnCanResize);
  p.Event("OnConstrainedResize", &T::OnConstrainedResize);
  p.Event("OnDragDrop", &T::OnDragDrop);
  p.Event("OnDragOver", &T::OnDragOver);
  p.Event("OnEndDrag", &T::OnEndDrag);
  p.Event("OnStartDrag", &T::OnStartDrag);
  p.Event("OnCaptionClick", &T::OnCaptionClick);
  p.Event("OnCaptionDBlClick", &T::OnCaptionDBlClick);
  p.Event("OnClose", &T::OnClose);
  p.Event("OnMinimize", &T::OnMinimize);
  p.Event("OnMaximize", &T::OnMaximize);
  p.Event("OnEndCollapsExpand", &T::OnEndCollapsExpand);
  p.Event("OnEndMoveSize", &T::OnEndMoveSize);
  p.Event("OnAnchorClick", &T::OnAnchorClick);
  p.Event("OnAnchorEnter", &T::OnAnchorEnter);
  p.Event("OnAnchorExit", &T::OnAnchorExit);
  p.Event("OnAnchorHint", &T::OnAnchorHint);
  p.Event("OnPaint", &T::OnPaint);
}
