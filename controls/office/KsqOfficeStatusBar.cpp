/*
 * Runs and paints a status bar divided into panels of text, markup, images, gauges, animations,
 * clocks and lock-key states. Paint draws either one line of simple markup or each panel in turn,
 * then lays the grip and the frame over them. Colours come from the linked styler or else from the
 * bar's internal one. A timer started with the window refreshes the changing panels through their
 * SetText, and the mouse handlers keep the hot and pressed panel indexes that the background
 * drawing reads. Links are hit-tested with the same layout steps as the painting, so the two have
 * to change together.
 */
#include "KsqOfficeStatusBar.h"

#include <algorithm>

#include "ActnList.h"
#include "Clock.h"
#include "Forms.h"
#include "KsqGaugePaint.h"
#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"
#include "KsqStatusPaint.h"
#include "KsqStyleIF.h"

CLASSLIB_IMPLEMENT(TKsqOfficeStatusBar)
CLASSLIB_IMPLEMENT(TDummyHintControl)

namespace {
// Runs during static initialisation; the comma expression only gives the constant a value to hold.
const bool registeredOfficeStatusBar = (RegisterClasses({TKsqOfficeStatusBar::StaticClass()}), true);

constexpr int kPanelGaugeSteps = 11;
constexpr int kGripWidth = 15;  // the last panel's content keeps clear of the grip
// SetTimer and KillTimer share this id. Dispatch takes any WM_TIMER as a tick without looking at
// the id, so a second timer on this window would also advance tick_.
constexpr UINT_PTR kTimerId = 111;
constexpr UINT kTimerPeriod = 100;  // milliseconds; 11 ticks make the blink cycle
// tick_ runs from 0 to this value and then starts again, which makes the 11 ticks.
constexpr int kLastTick = 10;
constexpr int kEdgeTransparent = 4;  // the form's border takes the mouse this near the edge
// Shared by all bars and null until a source is set; PaintCaptionFormCorners tests it before each
// call.
TPagerCaptionColor pagerCaptionColor = nullptr;
// The clock of each new bar, and the one SetClock falls back to on null.
TSystemClock systemClock;

// The toolbar library's classes, recognised by name: the status bar links against none of
// them.
bool InheritsFromNamed(TObject* object, const char* name) {
  // Climbs from the object's own class to the root, so descendants of the named class match too. A
  // null object starts with no class and gives false.
  for (TClass c = object ? object->ClassType() : nullptr; c; c = c->ClassParent())
    if (c->ClassName() == name) return true;
  return false;
}
}  // namespace

void SetPagerCaptionColorSource(TPagerCaptionColor source) { pagerCaptionColor = source; }

TKsqOfficeStatusBar::TKsqOfficeStatusBar(TComponent* owner)
    : TCustomControl(owner),
      panels_(std::make_unique<TKsqOfficeStatusPanels>(this, this)),
      internalStyler_(new TCustomKsqOfficeStatusBarStyler(this)),
      urlColor_(kStatusBarColors.URL),
      hintControl_(new TDummyHintControl(this)),
      clock_(&systemClock) {
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csAcceptsControls};
  DoubleBuffered = true;
  internalStyler_->SetName("InternalStyler");
  internalStyler_->SetSubComponent(true);
  // The internal styler gets the bar registered just as SetStyler does for a linked one.
  internalStyler_->AddControl(this);
  SetAlign(alBottom);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(Left(), Top(), 185, 19);
  if (Screen) Font()->Assign(Screen->HintFont());
}

TKsqOfficeStatusBar::~TKsqOfficeStatusBar() {
  // A linked styler may live on after the bar, so it must not keep the bar in its list.
  if (styler_) styler_->RemoveControl(this);
  // The panels were given a pointer to the bar, so they go while its members are still there.
  // Notification tests panels_ for null because it can be called without them.
  panels_.reset();
}

// The defaults given here have to agree with what the constructor and the fields start with, since
// a stored form leaves out a property that is at its default. SetAlign, SetColor and SetParentFont
// in the constructor match alBottom, clBtnFace and false below.
void TKsqOfficeStatusBar::Publish(TPublisher<TKsqOfficeStatusBar>& p) {
  using T = TKsqOfficeStatusBar;
  p.Property("Panels", &T::Panels, &T::SetPanels);
  p.Property("SimplePanel", &T::SimplePanel, &T::SetSimplePanel).Default(false);
  p.Property("SimpleText", &T::SimpleText, &T::SetSimpleText);
  p.Property("SizeGrip", &T::SizeGrip, &T::SetSizeGrip).Default(true);
  p.Property("StretchPanel", &T::StretchPanel, &T::SetStretchPanel).Default(-1);
  p.Property("Styler", &T::Styler, &T::SetStyler);
  p.Property("Images", &T::Images, &T::SetImages);
  p.Property("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  p.Property("PictureContainer", &T::PictureContainer, &T::SetPictureContainer);
  p.Property("URLColor", &T::URLColor, &T::SetURLColor).Default(kStatusBarColors.URL);
  p.Property("AnchorHint", &T::AnchorHint, &T::SetAnchorHint).Default(false);
  p.Property("AutoHint", &T::AutoHint, &T::SetAutoHint).Default(false);
  p.Property("UseSystemFont", &T::UseSystemFont, &T::SetUseSystemFont).Default(true);
  p.Property("AntiAlias", &T::AntiAlias, &T::SetAntiAlias).Default(aaClearType);
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
  p.Property("Align", &T::Align, &T::SetAlign).Default(alBottom);
  p.Property("Color", &T::Color, &T::SetColor).Default(clBtnFace);
  p.Property("ParentFont", &T::ParentFont, &T::SetParentFont).Default(false);
  p.Property("Font", &T::Font, &T::SetFont).Stored(&T::StoredFont);
  p.Property("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag);
  p.Property("DragKind", &T::DragKind, &T::SetDragKind).Default(dkDrag);
  p.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);
  p.Event("OnDragDrop", &T::OnDragDrop);
  p.Event("OnDragOver", &T::OnDragOver);
  p.Event("OnEndDrag", &T::OnEndDrag);
  p.Event("OnStartDrag", &T::OnStartDrag);
  p.Event("OnDrawPanel", &T::OnDrawPanel);
  p.Event("OnPanelClick", &T::OnPanelClick);
  p.Event("OnPanelRightClick", &T::OnPanelRightClick);
  p.Event("OnPanelDblClick", &T::OnPanelDblClick);
  p.Event("OnAnchorClick", &T::OnAnchorClick);
  p.Event("OnAnchorEnter", &T::OnAnchorEnter);
  p.Event("OnAnchorExit", &T::OnAnchorExit);
  p.Event("OnHint", &T::OnHint);
}

std::string TKsqOfficeStatusBar::Version() const { return VersionText(0x01020006); }

void TKsqOfficeStatusBar::SetSimplePanel(bool v) {
  if (v == simplePanel_) return;
  simplePanel_ = v;
  Invalidate();
}

void TKsqOfficeStatusBar::SetSimpleText(const std::string& v) {
  if (v == simpleText_) return;
  simpleText_ = v;
  Invalidate();
}

// The grip changes the window's hit testing: the window is made anew.
void TKsqOfficeStatusBar::SetSizeGrip(bool v) {
  if (v == sizeGrip_) return;
  sizeGrip_ = v;
  // Without a window there is nothing to rebuild; the new value counts once one is created.
  if (HandleAllocated()) RecreateWnd();
}

void TKsqOfficeStatusBar::SetStretchPanel(int v) {
  // While a stored form is read the panels may come after this value: Loaded checks it.
  if (!ComponentState().Contains(csLoading) && (v < -1 || v >= panels_->Count())) return;
  // With four panels -1 to 3 are taken, -1 meaning that no panel stretches. Outside loading any
  // other value leaves the old one in place.
  stretchPanel_ = v;
  Invalidate();
}

TCustomKsqOfficeStatusBarStyler* TKsqOfficeStatusBar::StylerInEffect() const {
  // Colours are looked up through here. The code that asks whether a styler is linked at all, such
  // as PanelFace, tests styler_ itself.
  return styler_ ? styler_ : internalStyler_;
}

void TKsqOfficeStatusBar::SetStyler(TCustomKsqOfficeStatusBarStyler* v) {
  if (v == styler_ && v) return;
  // The old styler is unhooked completely before the pointer changes, or it would go on notifying
  // a bar that no longer uses it.
  if (styler_) {
    styler_->RemoveControl(this);
    styler_->RemoveFreeNotification(this);
  }
  styler_ = v;
  if (v) {
    v->AddControl(this);
    // Makes the styler report its destruction, upon which Notification clears styler_ and the bar
    // falls back to the internal one.
    v->FreeNotification(this);
  }
  Invalidate();
}

void TKsqOfficeStatusBar::SetUseSystemFont(bool v) {
  useSystemFont_ = v;
  // Switching off leaves the current font as it is.
  if (!v) return;
  // ParentFont goes off first, because a parent font change that arrives while it is on makes
  // Dispatch turn useSystemFont_ off again.
  SetParentFont(false);
  UseHintFont();
}

void TKsqOfficeStatusBar::UseHintFont() {
  if (useSystemFont_ && Screen) Font()->Assign(Screen->HintFont());
}

// clock_ is never set to null, so UpdateTimedPanels uses it unchecked. The bar does not own the
// clock, which has to outlive its use here.
void TKsqOfficeStatusBar::SetClock(TClock* clock) { clock_ = clock ? clock : &systemClock; }

void TKsqOfficeStatusBar::SetAntiAlias(TAntiAlias v) {
  antiAlias_ = v;
  Invalidate();
}

void TKsqOfficeStatusBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  // One component may fill several of these roles, for instance a list used as both Images and
  // DisabledImages, so each pointer is compared on its own.
  if (component == styler_) styler_ = nullptr;
  if (component == images_) images_ = nullptr;
  if (component == disabledImages_) disabledImages_ = nullptr;
  if (component == pictureContainer_) pictureContainer_ = nullptr;
  for (int i = 0; panels_ && i < panels_->Count(); ++i)
    if (panels_->Items(i)->AnimationImages() == component) panels_->Items(i)->SetAnimationImages(nullptr);
}

void TKsqOfficeStatusBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // Claims the erase as done and leaves all drawing to Paint, which avoids a flash of
    // background.
    case WM_ERASEBKGND: m.Result = 1; return;
    case WM_TIMER: WMTimer(); return;
    case WM_DESTROY:
      // Done before the base handles the message, while the handle is still valid.
      KillTimer(Handle(), kTimerId);
      TCustomControl::Dispatch(m);
      return;
    case WM_NCHITTEST: WMNCHitTest(m); return;
    case WM_GETTEXTLENGTH: m.Result = static_cast<LRESULT>(simpleText_.size()); return;
    case CM_HINTSHOW: CMHintShow(m); return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(m);
      // Both states end here, so a button panel does not stay down or hot once the mouse is gone.
      Track(pressedPanel_, -1, false);
      Track(hotPanel_, -1, false);
      return;
    case WM_LBUTTONDBLCLK:
      TCustomControl::Dispatch(m);
      // The cast to short keeps the sign of the coordinate. The event also fires beside the
      // panels, with index -1.
      OnPanelDblClick(this, PanelAt(static_cast<short>(LOWORD(m.LParam))));
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(m);
      // The stretched or last panel follows the bar's width, so the whole bar is painted anew and
      // not just the strip that was uncovered.
      if (!ComponentState().Contains(csLoading)) Repaint();
      return;
    case CM_SYSFONTCHANGED: UseHintFont(); return;
    case WM_SETTINGCHANGE:
      TCustomControl::Dispatch(m);
      // Takes the hint font again when the message gives no detail (0) or names the non-client
      // metrics, which include system fonts.
      if (m.WParam == 0 || m.WParam == SPI_SETNONCLIENTMETRICS) UseHintFont();
      return;
    case CM_PARENTFONTCHANGED:
      // Cleared before the base handles the change; otherwise the next system font message would
      // overwrite the parent's font.
      if (ParentFont() && useSystemFont_) useSystemFont_ = false;
      TCustomControl::Dispatch(m);
      return;
    case CM_BIDIMODECHANGED:
      TCustomControl::Dispatch(m);
      for (int i = 0; i < panels_->Count(); ++i) panels_->Items(i)->BarBiDiModeChanged();
      return;
    case CM_COLORCHANGED:
    case CM_SYSCOLORCHANGE:
      TCustomControl::Dispatch(m);
      if (HandleAllocated()) RecreateWnd();
      return;
    case CM_ACTIONEXECUTE:
      // A false answer means the action was not dealt with here, so the base gets its turn.
      if (!CMActionExecute(m)) TCustomControl::Dispatch(m);
      return;
    default: TCustomControl::Dispatch(m);
  }
}

// ---- Geometry -----------------------------------------------------------------------------
int TKsqOfficeStatusBar::WidthOfOthers(int index) const {
  // An index that matches no panel, such as -1, gives the sum of all widths.
  int sum = 0;
  for (int i = 0; i < panels_->Count(); ++i)
    if (i != index) sum += panels_->Items(i)->Width();
  return sum;
}

TRect TKsqOfficeStatusBar::GetPanelRect(int index) {
  if (index < 0 || index >= panels_->Count()) return TRect(-1, -1, -1, -1);
  int x = 0;
  // No end condition is needed, since the range check above guarantees that i reaches index. With
  // widths 80, 100, 130 and 50 in a bar 400 wide and panel 1 stretched, the others take 260, so
  // panel 1 gets 140 and ends at 220; panel 2 ends at 350 and the last one at 399.
  for (int i = 0;; ++i) {
    int end = x + panels_->Items(i)->Width();
    if (i == stretchPanel_) end = std::max(x + (Width() - WidthOfOthers(i)), x);
    else if (IsLastPanel(i)) end = std::max(Width() - 1, x);
    if (i == index) return TRect(x, 1, end, Height() - 1);
    x = end;
  }
}

int TKsqOfficeStatusBar::IndexOfPanel(TKsqOfficeStatusPanel* panel) const {
  for (int i = 0; i < panels_->Count(); ++i)
    if (panels_->Items(i) == panel) return i;
  return -1;
}

void TKsqOfficeStatusBar::RepaintPanel(int index) {
  if (!HandleAllocated()) return;
  // An index outside the panels repaints the whole bar.
  if (index < 0 || index >= panels_->Count()) {
    Invalidate();
    return;
  }
  const RECT r = GetPanelRect(index);
  InvalidateRect(Handle(), &r, TRUE);
}

void TKsqOfficeStatusBar::PanelsUpdated(int index) {
  if (index >= 0) RepaintPanel(index);
  Invalidate();
}

void TKsqOfficeStatusBar::InvalidatePanelArea(int index) {
  if (!HandleAllocated()) return;
  // Unlike RepaintPanel, an index outside the panels gives the empty rectangle at -1 and so
  // repaints nothing, and no erase is asked for.
  const RECT r = GetPanelRect(index);
  InvalidateRect(Handle(), &r, FALSE);
}

bool TKsqOfficeStatusBar::SizeGripAllowed() {
  auto* form = dynamic_cast<TCustomForm*>(Parent());
  // The bar must sit directly on a form. A toolbar pager on that form allows the grip whatever the
  // border style is.
  if (!form) return false;
  for (int i = 0; i < form->ControlCount(); ++i)
    if (InheritsFromNamed(form->Controls(i), "TKsqToolBarPager")) return true;
  return form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin;
}

bool TKsqOfficeStatusBar::SizeGripShown() {
  if (!sizeGrip_ || !SizeGripAllowed()) return false;
  auto* form = dynamic_cast<TCustomForm*>(Parent());
  // A maximized form cannot be resized by its corner, so the grip goes.
  return form && form->WindowState() != wsMaximized;
}

// ---- Auto-size ----------------------------------------------------------------------------
int TKsqOfficeStatusBar::MeasuredPanelWidth(TCanvas* canvas, TKsqOfficeStatusPanel* panel) {
  static const char* const kLockTexts[] = {"NUM", "CAP", "SCRL"};
  // Answers the width a panel needs, or -1 for one that keeps its width. A text 40 wide beside an
  // image of 16 needs 40 + 16 + 12 = 68, unless MinWidth is larger.
  std::string text = panel->Text();
  int image = 0;
  switch (panel->Style()) {
    case psHTML: {
      TMiniHtmlResults measured;
      TMiniHtmlParams params = HtmlParams(canvas, panel->Text(), TRect(0, 0, 1000, 100));
      params.CheckHeight = true;
      DrawMiniHtml(params, measured);
      return std::max(panel->MinWidth(), measured.XSize + 10);
    }
    case psNumLock:
    case psCapsLock:
    // Measures the lock's label and not the panel's text, which is empty while the key is off, so
    // the width does not depend on the key. The index needs the three lock styles to stay
    // consecutive and in this order.
    case psScrollLock: text = kLockTexts[panel->Style() - psNumLock]; break;
    case psImage:
      if (images_ && panel->ImageIndex() >= 0) image = images_->Width();
      break;
    case psText:
    case psTime:
    case psDate: break;
    default: return -1;
  }
  if (text.empty()) return -1;
  const TRect box = DrawPanelText({.Canvas = canvas,
                                   .Flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
                                   .Rect = TRect(0, 0, 1000, 100),
                                   .Text = text,
                                   .Font = canvas->Font(),
                                   .Draw = false,
                                   .AntiAlias = antiAlias_,
                                   .Ellipsis = true});
  return std::max<int>(panel->MinWidth(), (box.right - box.left) + image + 12);
}

void TKsqOfficeStatusBar::AutoSizePanels() {
  // A memory canvas with the bar's font is enough, so this also works from Loaded, before there is
  // a window.
  TMeasureCanvas canvas;
  canvas->Font()->Assign(Font());
  for (int i = 0; i < panels_->Count(); ++i) {
    TKsqOfficeStatusPanel* panel = panels_->Items(i);
    if (!panel->AutoSize()) continue;
    // Other styles, and empty texts, keep their width.
    int width = MeasuredPanelWidth(canvas.Get(), panel);
    if (width < 0) continue;
    // The extra room follows the SizeGrip property and not whether the grip shows now, so
    // maximizing the form does not change the width.
    if (sizeGrip_ && IsLastPanel(i)) width += 16;
    panel->SetWidth(width);
  }
}

// ---- Painting -----------------------------------------------------------------------------
TMiniHtmlParams TKsqOfficeStatusBar::HtmlParams(TCanvas* canvas, const std::string& text, const TRect& r) const {
  // Painting, measuring and hit testing all start from these settings, so markup wraps the same
  // way in each; callers then switch on CheckHeight or CheckHotSpot as needed.
  return {.Canvas = canvas,
          .Text = text,
          .Rect = r,
          .Images = images_,
          .ShadowOffset = 1,
          .Blink = BlinkPhase(),
          .WordWrap = true,
          .URLColor = urlColor_,
          .ShadowColor = kStatusBarColors.Shadow,
          .Container = pictureContainer_};
}

void TKsqOfficeStatusBar::Paint() {
  TCanvas* canvas = Canvas();
  if (simplePanel_) PaintSimplePanel(canvas);
  else PaintPanels();
  // From here on the order matters: each step draws over the one before, and the panels reach
  // under the grip and the frame.
  if (SizeGripShown()) {
    TCustomKsqOfficeStatusBarStyler* styler = StylerInEffect();
    DrawSizeGrip(
        canvas, TRect(Width() - 18, 0, Width() - 3, Height() - 1),
        MixColors(styler->PanelAppearanceDark()->Look().Color, kStatusBarColors.Mix, kStatusBarColors.GripPercent),
        styler->BorderColor());
  }
  PaintFrame(canvas);
  if (InheritsFromNamed(Parent(), "TKsqToolBarForm")) PaintCaptionFormCorners(canvas);
  // Comes last because it covers the paler top line that PaintFrame has just drawn; an internal
  // styler keeps that paler line.
  if (styler_ && styler_->BorderColor() != clNone) {
    canvas->Pen()->SetColor(styler_->BorderColor());
    canvas->MoveTo(0, 0);
    canvas->LineTo(Width(), 0);
  }
}

// The inner rectangle moved 2 pixels right and down.
TRect TKsqOfficeStatusBar::SimpleTextRect() const { return TRect(3, 3, Width() + 1, Height() + 1); }

void TKsqOfficeStatusBar::PaintSimplePanel(TCanvas* canvas) {
  // The simple line uses the light appearance in its normal colours and has no hot or pressed
  // look.
  const TKsqVistaLook& light = StylerInEffect()->PanelAppearanceLight()->Look();
  DrawVistaGradient(canvas, TRect(0, 0, Width(), Height()), light.Color, light.ColorTo, light.ColorMirror,
                    light.ColorMirrorTo, clNone, true, true);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(light.TextColor);
  // A clear brush lets the gradient show behind the text.
  canvas->Brush()->SetStyle(bsClear);
  TMiniHtmlResults drawn;
  DrawMiniHtml(HtmlParams(canvas, simpleText_, SimpleTextRect()), drawn);
}

void TKsqOfficeStatusBar::PaintPanels() {
  const std::vector<TRect> rects = PaintedPanelRects();
  for (int i = 0; i < panels_->Count(); ++i) DrawPanel(panels_->Items(i), rects[i]);
}

// The rectangles Paint hands to DrawPanel, one per panel.
std::vector<TRect> TKsqOfficeStatusBar::PaintedPanelRects() const {
  // These differ from GetPanelRect: they start at the top row, and the last panel is drawn out to
  // the bar's end only when no panel stretches. With widths 80, 100, 130 and 50 in a bar 400 wide
  // and none stretched, the first runs from 1 to 80 and the last from 310 to 400.
  const int width = Width();
  std::vector<TRect> rects;
  int x = 0;
  for (int i = 0; i < panels_->Count(); ++i) {
    int right = x + panels_->Items(i)->Width();
    if (i == stretchPanel_) right = std::max(x + (width - WidthOfOthers(i)), x);
    else if (IsLastPanel(i) && stretchPanel_ < 0) right = std::max(width, x);
    TRect r(x, 0, right, Height() - 1);
    x = right;
    // Keeps the first panel off the frame's left line in column 0.
    if (r.left == 0) r.left = 1;
    // In a bar 400 wide a right edge of 399 becomes 398; other right edges stay.
    if (r.right == width - 1) r.right = width - 2;
    rects.push_back(r);
  }
  return rects;
}

void TKsqOfficeStatusBar::PaintFrame(TCanvas* canvas) {
  const TColor border = StylerInEffect()->BorderColor();
  const int w = Width(), h = Height();
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(border);
  canvas->MoveTo(0, 0);
  canvas->LineTo(0, h - 1);
  canvas->LineTo(w - 1, h - 1);
  // LineTo leaves out its end point, so going to -1 is what colours the topmost pixel.
  canvas->LineTo(w - 1, -1);
  // The top edge is drawn after the sides in 80 percent border colour and 20 percent white, and so
  // takes over both upper corners.
  canvas->Pen()->SetColor(MixColors(border, kStatusBarColors.Mix, kStatusBarColors.TopEdgePercent));
  canvas->MoveTo(0, 0);
  canvas->LineTo(w, 0);
}

// On the toolbar library's custom-caption form before Vista, the bar rounds the form's
// bottom corners in the caption's frame colour.
void TKsqOfficeStatusBar::PaintCaptionFormCorners(TCanvas* canvas) {
  TColor frame = kStatusBarColors.CaptionFrame;
  auto* form = Parent();
  for (int i = 0; pagerCaptionColor && i < form->ControlCount(); ++i)
    if (InheritsFromNamed(form->Controls(i), "TKsqToolBarPager")) pagerCaptionColor(form->Controls(i), frame);
  // A linked styler's border wins over the pager's answer, which in turn wins over the fixed
  // caption colour.
  if (styler_ && styler_->BorderColor() != clNone) frame = styler_->BorderColor();
  if (SystemIsVistaOrLater()) return;
  const int w = Width(), h = Height();
  // clang-format off
  const int lines[][4] = {
    {0, h - 7, 0, h},         {1, h - 4, 1, h},         {0, h - 1, 7, h - 1},         {1, h - 2, 4, h - 2},
    {w - 1, h - 7, w - 1, h}, {w - 2, h - 4, w - 2, h}, {w - 1, h - 1, w - 8, h - 1}, {w - 1, h - 2, w - 5, h - 2},
  };
  // clang-format on
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(frame);
  for (const auto& l : lines) {
    canvas->MoveTo(l[0], l[1]);
    canvas->LineTo(l[2], l[3]);
  }
}

void TKsqOfficeStatusBar::DrawPanelBackground(TCanvas* canvas, TKsqOfficeStatusPanel* panel, int index,
                                              const TRect& r) {
  TCustomKsqOfficeStatusBarStyler* styler = StylerInEffect();
  TVistaBackground* appearance =
      panel->AppearanceStyle() == psDark ? styler->PanelAppearanceDark() : styler->PanelAppearanceLight();
  const TKsqVistaLook& look = appearance->Look();
  struct TColors {
    TColor Color, ColorTo, Mirror, MirrorTo, Border;
  };
  TColors c{look.Color, look.ColorTo, look.ColorMirror, look.ColorMirrorTo, look.BorderColor};
  // Pressed is tested before hot, because a panel being clicked usually has the mouse over it as
  // well. Panels that are not buttons keep their normal colours.
  if (panel->Button() && index == pressedPanel_)
    c = {look.ColorDown, look.ColorDownTo, look.ColorMirrorDown, look.ColorMirrorDownTo, look.BorderColorDown};
  else if (panel->Button() && index == hotPanel_)
    c = {look.ColorHot, look.ColorHotTo, look.ColorMirrorHot, look.ColorMirrorHotTo, look.BorderColorHot};
  TRect back = r;
  // Leaves two columns free for the separator, which the first panel does not have.
  if (index > 0) back.left += 2;
  DrawVistaGradient(canvas, back, c.Color, c.ColorTo, c.Mirror, c.MirrorTo, c.Border, true, true);
  if (index > 0) DrawPanelSeparator(canvas, r.left, r.top, r.bottom, look.ColorTo);
  // The font, its colour and the clear brush set from here on stay on the canvas for
  // DrawPanelContent, which must therefore run after this method.
  canvas->Font()->Assign(Font());
  canvas->Font()->SetStyle(appearance->TextStyle());
  TColor text = look.TextColor;
  if (panel->Button() && index == pressedPanel_) text = look.TextColorDown;
  else if (panel->Button() && index == hotPanel_) text = look.TextColorHot;
  // The disabled colour overrides the normal, hot and pressed ones.
  canvas->Font()->SetColor(panel->Enabled() ? text : kStatusBarColors.DisabledText);
  canvas->Brush()->SetStyle(bsClear);
}

void TKsqOfficeStatusBar::DrawPanel(TKsqOfficeStatusPanel* panel, const TRect& passed) {
  // A panel of no width or height is skipped entirely, before its background.
  if (passed.right <= passed.left || passed.bottom <= passed.top) return;
  const TRect face = PanelFace(passed);
  const int index = IndexOfPanel(panel);
  TCanvas* canvas = Canvas();
  DrawPanelBackground(canvas, panel, index, face);
  const TRect content = PanelContent(index, face);
  if (content.right <= content.left) return;
  // Both rectangles go along: an owner-draw handler gets the panel's full one, the built-in styles
  // the narrower content.
  DrawPanelContent(canvas, panel, passed, content);
}

// A linked styler's border keeps a line clear above and below the panels.
TRect TKsqOfficeStatusBar::PanelFace(TRect r) const {
  if (styler_ && styler_->BorderColor() != clNone) {
    r.top += 1;
    r.bottom -= 1;
  }
  return r;
}

// Where a panel's content goes in its face: clear of the edges, and of the grip for the last.
TRect TKsqOfficeStatusBar::PanelContent(int index, const TRect& face) {
  TRect content(face.left + 2, face.top, face.right - 2, face.bottom);
  if (IsLastPanel(index) && SizeGripShown()) content.right -= kGripWidth;
  return content;
}

namespace {
constexpr UINT kPanelTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

UINT AlignmentFlags(TAlignment a) {
  // Indexed by TAlignment in the order left, right, centre; left needs no flag because DT_LEFT is
  // 0.
  static constexpr UINT kFlags[] = {0, DT_RIGHT, DT_CENTER};
  return kFlags[a];
}
}  // namespace

void TKsqOfficeStatusBar::DrawTextInPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& r,
                                          TAlignment alignment, UINT flags, bool ellipsis) {
  DrawPanelText({.Canvas = canvas,
                 .Alignment = alignment,
                 .Flags = flags | AlignmentFlags(alignment),
                 .Rect = r,
                 .Text = panel->Text(),
                 .Font = canvas->Font(),
                 .Enabled = panel->Enabled(),
                 .AntiAlias = antiAlias_,
                 .Ellipsis = ellipsis});
}

// A bar laid out right to left right-aligns every panel.
TAlignment TKsqOfficeStatusBar::PanelAlignment(TKsqOfficeStatusPanel* panel) const {
  return UseRightToLeftAlignment() ? taRightJustify : panel->Alignment();
}

void TKsqOfficeStatusBar::DrawPanelContent(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& passed,
                                           TRect r) {
  const TAlignment alignment = PanelAlignment(panel);
  switch (panel->Style()) {
    case psHTML: DrawHtmlPanel(canvas, panel, r); return;
    case psProgress: DrawProgressPanel(canvas, panel, r); return;
    case psImage: DrawImagePanel(canvas, panel, r, alignment); return;
    case psAnimation: DrawAnimationPanel(canvas, panel, r); return;
    case psImageList:
      if (!images_) return;
      // Each image starts 2 pixels after the one before: with 16-pixel images and r.left at 10 the
      // first is at 12 and the second at 30.
      for (int i = 0, x = r.left; i < panel->ImageIndexes()->Count(); ++i)
        x = DrawPanelImage(canvas, images_, panel->ImageIndexAt(i), x + 2, r, panel->Enabled());
      return;
    case psEllipsText:
      if (alignment == taLeftJustify) r.left += 2;
      DrawTextInPanel(canvas, panel, r, alignment, kPanelTextFlags | DT_END_ELLIPSIS, true);
      return;
    case psFileEllipsText:
      if (alignment == taLeftJustify) r.left += 2;
      DrawTextInPanel(canvas, panel, r, alignment, kPanelTextFlags | DT_PATH_ELLIPSIS, false);
      return;
    case psOwnerDraw:
      // An owner-draw panel without a handler falls through to the plain text below.
      if (OnDrawPanel) {
        OnDrawPanel(this, panel, passed);
        return;
      }
      break;
    default: break;
  }
  // Time, date and lock-key panels also end here, since the timer has already put their value into
  // the panel's text.
  DrawTextInPanel(canvas, panel, TRect(r.left + 2, r.top, r.right - 2, r.bottom), alignment,
                  kPanelTextFlags | DT_END_ELLIPSIS, true);
}

void TKsqOfficeStatusBar::DrawHtmlPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& r) {
  TMiniHtmlResults drawn;
  DrawMiniHtml(PlacedHtml(canvas, panel, r), drawn);
}

// A panel's markup placed in its content rectangle as it is painted: moved by the offsets,
// then, right or centred (a right-to-left bar right-aligns), by its measured width.
TMiniHtmlParams TKsqOfficeStatusBar::PlacedHtml(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r) const {
  const TAlignment alignment = PanelAlignment(panel);
  r.left += panel->HTMLOffsetX();
  r.right += panel->HTMLOffsetX();
  r.top += panel->HTMLOffsetY();
  r.bottom += panel->HTMLOffsetY();
  TMiniHtmlParams params = HtmlParams(canvas, panel->Text(), r);
  // Left-aligned markup needs no measuring pass, as the offsets alone place it.
  if (alignment == taLeftJustify) return params;
  params.CheckHeight = true;
  TMiniHtmlResults measured;
  DrawMiniHtml(params, measured);
  // Switched off again because the callers go on to paint or hit-test with the same parameters.
  params.CheckHeight = false;
  // Markup wider than the panel starts at the left offset.
  if (measured.XSize < r.right - r.left) {
    // The offset is taken off again on the right. For content from 10 to 110, an offset of 4 and
    // markup 40 wide, r is 14 to 114 and the left edge becomes 70, so the markup ends at 110.
    // Centred, it starts at 14 + 30 = 44, and the offset still shifts it.
    if (alignment == taRightJustify) r.left = r.right - measured.XSize - panel->HTMLOffsetX();
    else r.left += (r.right - r.left - measured.XSize) / 2;
    params.Rect = r;
  }
  return params;
}

void TKsqOfficeStatusBar::DrawProgressPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& r) {
  const TProgressValues& v = panel->Progress()->Values();
  TPanelGaugeSettings s;
  s.SetLevels(v.Levels);
  s.BorderColor = v.BorderColor;
  s.ShowBorder = v.ShowBorder;
  s.Stacked = v.Stacked;
  s.ShowPercentage = v.ShowPercentage;
  s.IsPercent = v.Indication == piPercentage;
  s.CompletionSmooth = v.CompletionSmooth;
  s.ShowGradient = v.ShowGradient;
  // The canvas font already carries the panel's text colour from DrawPanelBackground.
  s.Font = canvas->Font();
  s.Orientation = goHorizontal;
  s.Steps = kPanelGaugeSteps;
  s.BackgroundColor = v.BackGround;
  s.Position = v.Position;
  s.Suffix = v.Suffix;
  s.Prefix = v.Prefix;
  s.Text = panel->Text();
  // The share filled is worked out from Min and Max here, while the settings also carry the
  // unscaled position.
  PaintPanelGauge(canvas, r, PanelGaugePercent(v.Position, v.Min, v.Max), s);
}

// Draws image index of images at x, centred vertically in r (greyed or from DisabledImages
// when disabled); answers the x after it.
int TKsqOfficeStatusBar::DrawPanelImage(TCanvas* canvas, TCustomImageList* images, int index, int x, const TRect& r,
                                        bool enabled) {
  // In a rectangle 20 high a 16-pixel image starts 2 below the top.
  const int y = r.top + (r.bottom - r.top - images->Height()) / 2;
  if (enabled) images->Draw(canvas, x, y, index, true);
  else if (disabledImages_ && images == images_) disabledImages_->Draw(canvas, x, y, index, true);
  else images->Draw(canvas, x, y, index, false);
  return x + images->Width();
}

void TKsqOfficeStatusBar::DrawImagePanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r, TAlignment alignment) {
  // Without an image list the panel is drawn as plain text. With one, the image takes the right
  // end for right alignment and the left end otherwise, and r shrinks by its width so the text
  // gets the rest.
  if (images_) {
    if (alignment == taRightJustify) {
      DrawPanelImage(canvas, images_, panel->ImageIndex(), r.right - images_->Width() - 2, r, panel->Enabled());
      r.right -= images_->Width();
    } else {
      DrawPanelImage(canvas, images_, panel->ImageIndex(), r.left + 2, r, panel->Enabled());
      r.left += images_->Width();
    }
  }
  r.left += 2;
  DrawTextInPanel(canvas, panel, r, alignment, kPanelTextFlags | DT_END_ELLIPSIS, true);
}

// The text keeps the panel's own alignment, also right to left.
void TKsqOfficeStatusBar::DrawAnimationPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r) {
  if (TCustomImageList* frames = panel->AnimationImages()) {
    // A panel that is not animated shows its first frame, whatever frame it had reached.
    const int frame = panel->Animated() ? panel->AnimationFrame() : 0;
    const int y = r.top + (r.bottom - r.top - frames->Height()) / 2;
    frames->Draw(canvas, r.left + 2, y, frame, panel->Enabled());
    r.left += 2 + frames->Width();
  }
  r.left += 2;
  DrawTextInPanel(canvas, panel, r, panel->Alignment(), kPanelTextFlags | DT_END_ELLIPSIS, true);
}

// ---- Timer --------------------------------------------------------------------------------
void TKsqOfficeStatusBar::CreateWnd() {
  TCustomControl::CreateWnd();
  // A new bar in the designer gets four sample panels. The check for none keeps a recreated window
  // from adding them again.
  if (ComponentState().Contains(csDesigning) && panels_->Count() == 0)
    for (int width : {80, 100, 130, 50}) panels_->Add()->SetWidth(width);
  // The timer belongs to the window, so each one made by RecreateWnd needs its own; WM_DESTROY
  // stops the old one.
  SetTimer(Handle(), kTimerId, kTimerPeriod, nullptr);
}

void TKsqOfficeStatusBar::WMTimer() {
  // The panels are updated with the current tick before it advances, so they see 0 to 10 and never
  // 11.
  UpdateTimedPanels();
  if (++tick_ > kLastTick) tick_ = 0;
}

void TKsqOfficeStatusBar::UpdateTimedPanels() {
  // Leaves the panels alone while the bar is being taken down.
  if (ComponentState().Contains(csDestroying)) return;
  static constexpr struct {
    TKsqOfficeStatusPanelStyle Style;
    int Key;
    const char* Text;
  } kLocks[] = {{psNumLock, VK_NUMLOCK, "NUM"}, {psCapsLock, VK_CAPITAL, "CAP"}, {psScrollLock, VK_SCROLL, "SCRL"}};
  for (int i = 0; i < panels_->Count(); ++i) {
    TKsqOfficeStatusPanel* panel = panels_->Items(i);
    const std::string text = panel->Text();
    switch (panel->Style()) {
      // Ticks 5 and 10 are the two points of the cycle where blinking changes. The tag is found in
      // any letter case, and markup without it is not repainted.
      case psHTML:
        // Set twice, so the panel repaints in the new blink phase.
        if ((tick_ == 5 || tick_ == kLastTick) && UpperCase(text).find("<BLINK") != std::string::npos) {
          panel->SetText("");
          panel->SetText(text);
        }
        break;
      case psTime: panel->SetText(FormatDateTime(panel->TimeFormat(), clock_->DateTimeNow())); break;
      case psDate: panel->SetText(FormatDateTime(panel->DateFormat(), clock_->DateTimeNow())); break;
      case psNumLock:
      case psCapsLock:
      case psScrollLock:
        // The low bit of GetKeyState is the lock's on or off state, not whether the key is held;
        // when off, the panel's text becomes empty.
        for (const auto& lock : kLocks)
          if (lock.Style == panel->Style()) panel->SetText(GetKeyState(lock.Key) & 1 ? lock.Text : "");
        break;
      case psAnimation:
        // A delay of 0 moves on at each tick and a delay of 1 at ticks 0, 2, 4 and so on. From 10
        // upwards only tick 0 matches, which gives one frame per cycle.
        if (TCustomImageList* frames = panel->AnimationImages(); frames && tick_ % (panel->AnimationDelay() + 1) == 0) {
          // After the last frame the animation starts again at the first.
          panel->SetAnimationFrame(panel->AnimationFrame() + 1 >= frames->Count() ? 0 : panel->AnimationFrame() + 1);
          // The text changes and comes back, so the panel repaints with its new frame and ends
          // with the text it had.
          panel->SetText("*");
          panel->SetText(text);
        }
        break;
      default: break;
    }
  }
}

void TKsqOfficeStatusBar::Loaded() {
  TCustomControl::Loaded();
  // The check SetStretchPanel put off while loading: now that the panels are there, an index
  // without a panel becomes -1.
  if (stretchPanel_ < -1 || stretchPanel_ >= panels_->Count()) stretchPanel_ = -1;
  // Runs before the sizing, because time and date panels get their text here and empty texts are
  // not measured.
  UpdateTimedPanels();
  AutoSizePanels();
}

bool TKsqOfficeStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

// ---- Mouse, anchors and hints -------------------------------------------------------------
int TKsqOfficeStatusBar::PanelAt(int x) {
  for (int i = 0; i < panels_->Count(); ++i) {
    const TRect r = GetPanelRect(i);
    // The right edge counts as inside, so an x shared by two panels goes to the left one: with a
    // first panel 80 wide, 80 is still panel 0. Height is not looked at.
    if (x >= r.left && x <= r.right) return i;
  }
  return -1;
}

// The panel's text hit-tested where it is painted as markup: its content rectangle, offsets
// and alignment (right-aligned in a right-to-left bar), so a link is found where it shows.
std::string TKsqOfficeStatusBar::AnchorAt(int x, int y) {
  // The pass runs on a memory canvas, so nothing of it reaches the bar.
  TMeasureCanvas canvas;
  canvas->Font()->Assign(Font());
  TMiniHtmlParams params;
  if (simplePanel_) {
    params = HtmlParams(canvas.Get(), simpleText_, SimpleTextRect());
  } else {
    const int index = PanelAt(x);
    if (index < 0) return "";
    // Goes through the same steps as PaintPanels and DrawPanel: painted rectangle, face, then
    // content. A change to one of them there has to be made here too.
    const TRect content = PanelContent(index, PanelFace(PaintedPanelRects()[index]));
    params = PlacedHtml(canvas.Get(), panels_->Items(index), content);
  }
  params.X = x;
  params.Y = y;
  params.CheckHotSpot = true;
  TMiniHtmlResults hit;
  DrawMiniHtml(params, hit);
  return hit.AnchorVal;
}

// Hot and pressed panels: the old one is forgotten and repainted; a button panel in reach
// becomes the new one.
void TKsqOfficeStatusBar::Track(int& tracked, int index, bool take) {
  // Without this a panel already tracked would be repainted again for no change.
  if (index == tracked && take) return;
  if (tracked >= 0) {
    const int old = tracked;
    // tracked refers to hotPanel_ or pressedPanel_ itself, so it is cleared before the repaint is
    // requested and the panel comes back in its normal colours.
    tracked = -1;
    RepaintPanel(old);
  }
  if (take && index >= 0 && panels_->Items(index)->Button()) {
    tracked = index;
    RepaintPanel(index);
  }
}

void TKsqOfficeStatusBar::MouseMove(TShiftState shift, int x, int y) {
  const std::string anchor = AnchorAt(x, y);
  const int index = PanelAt(x);
  // A hint belongs to one panel, so crossing into another, or out of them all, cancels the one
  // showing.
  if (index != lastHinted_) {
    if (Application) Application->CancelHint();
    lastHinted_ = index;
  }
  // While the mouse is captured y can lie outside the bar; then the old hot panel is dropped and
  // no new one taken.
  if (index != hotPanel_) Track(hotPanel_, index, y > 0 && y < Height());
  // The hand cursor also serves as the mark of being on a link. Going straight from one link to
  // another fires OnAnchorEnter again without an exit; reaching plain text restores the cursor and
  // fires OnAnchorExit.
  if (!anchor.empty() && (Cursor() == crDefault || anchor != lastAnchor_)) {
    lastAnchor_ = anchor;
    SetCursor(crHandPoint);
    if (anchorHint_ && Application) Application->CancelHint();
    OnAnchorEnter(this, anchor);
  } else if (anchor.empty() && Cursor() == crHandPoint) {
    SetCursor(crDefault);
    OnAnchorExit(this, "");
  }
  TCustomControl::MouseMove(shift, x, y);
}

// The press is the click: the main window's abort panel relies on it firing at once.
void TKsqOfficeStatusBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  const int index = PanelAt(x);
  if (index != pressedPanel_) Track(pressedPanel_, index, true);
  // The click events fire for each panel, button or not, and with -1 where there is none; only the
  // pressed look is limited to button panels.
  if (button == mbLeft) OnPanelClick(this, index);
  else if (button == mbRight) OnPanelRightClick(this, index);
  if (const std::string anchor = AnchorAt(x, y); !anchor.empty()) OpenAnchor(this, anchor, OnAnchorClick);
}

void TKsqOfficeStatusBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  Track(pressedPanel_, -1, false);
}

void TKsqOfficeStatusBar::CMHintShow(TMessage& m) {
  m.Result = 0;
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  // In simple mode, and beside the panels, the hint information is left as it came.
  if (!info || simplePanel_) return;
  const int index = PanelAt(info->CursorPos.x);
  if (index < 0) return;
  TKsqOfficeStatusPanel* panel = panels_->Items(index);
  // The hidden control carries the hint of the panel under the mouse, and the last line makes it
  // the hint's control in place of the bar.
  hintControl_->SetOfficeHint(panel->OfficeHint());
  if (panel->Style() == psHTML && anchorHint_) {
    if (const std::string anchor = AnchorAt(info->CursorPos.x, info->CursorPos.y); !anchor.empty()) {
      const POINT cursor = ClientToScreen(info->CursorPos);
      // Puts a link's hint 10 pixels right of the cursor and 10 above it, in screen coordinates.
      info->HintPos = {cursor.x + 10, cursor.y - 10};
      hintControl_->OfficeHint()->SetTitle("");
      hintControl_->OfficeHint()->Notes()->SetText(anchor);
    }
  }
  info->HintControl = hintControl_;
}

// The grip's corner resizes the form; the last pixels of the bottom and right edges belong
// to the form's own border.
void TKsqOfficeStatusBar::WMNCHitTest(TMessage& m) {
  // The base decides first, and its answer is then refined. In the designer it stands unchanged,
  // so the bar can be selected up to its edges.
  TCustomControl::Dispatch(m);
  if (ComponentState().Contains(csDesigning)) return;
  // Screen coordinates can be negative with several monitors, so both halves are read as signed.
  const POINT p = ScreenToClient({static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam))});
  // The resizing corner is as large as the system's scroll bar measures and needs the grip to be
  // showing.
  if (p.y > Height() - GetSystemMetrics(SM_CYHSCROLL) && p.x > Width() - GetSystemMetrics(SM_CXHSCROLL) &&
      m.Result == HTCLIENT && SizeGripShown()) {
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m.Result = HTBOTTOMRIGHT;
  } else if (p.y >= Height() - kEdgeTransparent || p.x >= Width() - kEdgeTransparent) {
    // Windows then offers the point to the window beneath. In a bar 19 high this starts at y 15.
    m.Result = HTTRANSPARENT;
  }
}

// A hint action of the platform (known by its class name) shows its hint in the bar when
// nobody handles OnHint.
bool TKsqOfficeStatusBar::CMActionExecute(TMessage& m) {
  auto* action = reinterpret_cast<TBasicAction*>(m.LParam);
  // DoHint stands last because it fires OnHint, which must happen only for a hint action with
  // AutoHint on. If a handler ran, the bar shows nothing itself and answers false.
  if (!autoHint_ || !action || action->ClassName() != "THintAction" || DoHint()) return false;
  auto* hinted = dynamic_cast<TCustomAction*>(action);
  if (!hinted) return false;
  // The hint goes to the simple text when no panel can show it, otherwise it replaces the first
  // panel's text.
  if (simplePanel_ || panels_->Count() == 0) SetSimpleText(hinted->Hint());
  else panels_->Items(0)->SetText(hinted->Hint());
  m.Result = 1;
  return true;
}

void TKsqOfficeStatusBar::FlipChildren(bool) {
  if (!HandleAllocated() || simplePanel_ || panels_->Count() == 0) return;
  const int count = panels_->Count();
  const int firstWidth = panels_->Items(0)->Width();
  int othersWidth = 0;
  for (int i = 0; i < count - 1; ++i) othersWidth += panels_->Items(i)->Width();
  // The panels move whole: a copy through Assign would leave their images, enabled and
  // button states, animations and offsets behind.
  TUpdateGuard update(*panels_);
  // Taking the last panel to position 0, 1, 2 and so on reverses the order: A B C D becomes D A B
  // C, then D C A B, then D C B A.
  for (int i = 0; i < count - 1; ++i) panels_->Items(count - 1)->SetIndex(i);
  panels_->Items(count - 1)->SetWidth(firstWidth);
  // The former last panel, now first, takes what the others leave. With widths 80, 100, 130 and 50
  // in a client width of 400 it gets 400 - 310 = 90.
  panels_->Items(0)->SetWidth(ClientWidth() - othersWidth);
}

// ---- TDummyHintControl --------------------------------------------------------------------
TDummyHintControl::TDummyHintControl(TComponent* owner)
    : TControl(owner), officeHint_(std::make_unique<TKsqHintInfo>()) {
  // Stays hidden because it only carries a hint for CMHintShow and has nothing to draw.
  SetVisible(false);
}

void TDummyHintControl::Publish(TPublisher<TDummyHintControl>& p) {
  p.Property("OfficeHint", &TDummyHintControl::OfficeHint, &TDummyHintControl::SetOfficeHint);
}
