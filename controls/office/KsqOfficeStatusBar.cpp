#include "KsqOfficeStatusBar.h"

#include <algorithm>

#include "Forms.h"
#include "KsqGaugePaint.h"
#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"
#include "KsqStatusPaint.h"
#include "KsqStyleIF.h"

CLASSLIB_IMPLEMENT(TKsqOfficeStatusBar)

namespace {
const bool registered = (RegisterClasses({TKsqOfficeStatusBar::StaticClass()}), true);

constexpr int kPanelGaugeSteps = 11;
constexpr int kGripWidth = 15;  // the last panel's content keeps clear of the grip
TPagerCaptionColor pagerCaptionColor = nullptr;

// The toolbar library's classes, recognised by name: the status bar links against none of
// them.
bool InheritsFromNamed(TObject* object, const char* name) {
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
      urlColor_(kStatusBarColors.URL) {
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csAcceptsControls};
  DoubleBuffered = true;
  internalStyler_->SetName("InternalStyler");
  internalStyler_->SetSubComponent(true);
  internalStyler_->AddControl(this);
  SetAlign(alBottom);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(Left(), Top(), 185, 19);
  if (Screen) Font()->Assign(Screen->HintFont());
}

TKsqOfficeStatusBar::~TKsqOfficeStatusBar() {
  if (styler_) styler_->RemoveControl(this);
  panels_.reset();
}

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
  if (HandleAllocated()) RecreateWnd();
}

void TKsqOfficeStatusBar::SetStretchPanel(int v) {
  // While a stored form is read the panels may come after this value: Loaded checks it.
  if (!ComponentState().Contains(csLoading) && (v < -1 || v >= panels_->Count())) return;
  stretchPanel_ = v;
  Invalidate();
}

void TKsqOfficeStatusBar::Loaded() {
  TCustomControl::Loaded();
  if (stretchPanel_ < -1 || stretchPanel_ >= panels_->Count()) stretchPanel_ = -1;
}

TCustomKsqOfficeStatusBarStyler* TKsqOfficeStatusBar::StylerInEffect() const {
  return styler_ ? styler_ : internalStyler_;
}

void TKsqOfficeStatusBar::SetStyler(TCustomKsqOfficeStatusBarStyler* v) {
  if (v == styler_ && v) return;
  if (styler_) {
    styler_->RemoveControl(this);
    styler_->RemoveFreeNotification(this);
  }
  styler_ = v;
  if (v) {
    v->AddControl(this);
    v->FreeNotification(this);
  }
  Invalidate();
}

void TKsqOfficeStatusBar::SetUseSystemFont(bool v) {
  useSystemFont_ = v;
  if (v && Screen) Font()->Assign(Screen->HintFont());
}

void TKsqOfficeStatusBar::SetAntiAlias(TAntiAlias v) {
  antiAlias_ = v;
  Invalidate();
}

void TKsqOfficeStatusBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == styler_) styler_ = nullptr;
  if (component == images_) images_ = nullptr;
  if (component == disabledImages_) disabledImages_ = nullptr;
  if (component == pictureContainer_) pictureContainer_ = nullptr;
}

void TKsqOfficeStatusBar::Dispatch(TMessage& m) {
  if (m.Msg == WM_ERASEBKGND) {
    m.Result = 1;
    return;
  }
  TCustomControl::Dispatch(m);
}

// ---- Geometry -----------------------------------------------------------------------------
int TKsqOfficeStatusBar::WidthOfOthers(int index) const {
  int sum = 0;
  for (int i = 0; i < panels_->Count(); ++i)
    if (i != index) sum += panels_->Items(i)->Width();
  return sum;
}

TRect TKsqOfficeStatusBar::GetPanelRect(int index) {
  if (index < 0 || index >= panels_->Count()) return TRect(-1, -1, -1, -1);
  int x = 0;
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
  const RECT r = GetPanelRect(index);
  InvalidateRect(Handle(), &r, FALSE);
}

bool TKsqOfficeStatusBar::SizeGripAllowed() {
  auto* form = dynamic_cast<TCustomForm*>(Parent());
  if (!form) return false;
  for (int i = 0; i < form->ControlCount(); ++i)
    if (form->Controls(i)->ClassName() == "TKsqToolBarPager") return true;
  return form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin;
}

bool TKsqOfficeStatusBar::SizeGripShown() {
  if (!sizeGrip_ || !SizeGripAllowed()) return false;
  auto* form = dynamic_cast<TCustomForm*>(Parent());
  return form && form->WindowState() != wsMaximized;
}

// ---- Auto-size ----------------------------------------------------------------------------
int TKsqOfficeStatusBar::MeasuredPanelWidth(TCanvas* canvas, TKsqOfficeStatusPanel* panel) {
  static const char* const kLockTexts[] = {"NUM", "CAP", "SCRL"};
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
  TMeasureCanvas canvas;
  canvas->Font()->Assign(Font());
  for (int i = 0; i < panels_->Count(); ++i) {
    TKsqOfficeStatusPanel* panel = panels_->Items(i);
    if (!panel->AutoSize()) continue;
    // Other styles, and empty texts, keep their width.
    int width = MeasuredPanelWidth(canvas.Get(), panel);
    if (width < 0) continue;
    if (sizeGrip_ && IsLastPanel(i)) width += 16;
    panel->SetWidth(width);
  }
}

// ---- Painting -----------------------------------------------------------------------------
TMiniHtmlParams TKsqOfficeStatusBar::HtmlParams(TCanvas* canvas, const std::string& text, const TRect& r) const {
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
  if (SizeGripShown()) {
    TCustomKsqOfficeStatusBarStyler* styler = StylerInEffect();
    DrawSizeGrip(canvas, TRect(Width() - 18, 0, Width() - 3, Height() - 1),
                 MixColors(styler->PanelAppearanceDark()->Look().Color, kStatusBarColors.Mix,
                           kStatusBarColors.GripPercent),
                 styler->BorderColor());
  }
  PaintFrame(canvas);
  if (InheritsFromNamed(Parent(), "TKsqToolBarForm")) PaintCaptionFormCorners(canvas);
  if (styler_ && styler_->BorderColor() != clNone) {
    canvas->Pen()->SetColor(styler_->BorderColor());
    canvas->MoveTo(0, 0);
    canvas->LineTo(Width(), 0);
  }
}

void TKsqOfficeStatusBar::PaintSimplePanel(TCanvas* canvas) {
  const TKsqVistaLook& light = StylerInEffect()->PanelAppearanceLight()->Look();
  DrawVistaGradient(canvas, TRect(0, 0, Width(), Height()), light.Color, light.ColorTo, light.ColorMirror,
                    light.ColorMirrorTo, clNone, true, true);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(light.TextColor);
  canvas->Brush()->SetStyle(bsClear);
  TMiniHtmlResults drawn;
  DrawMiniHtml(HtmlParams(canvas, simpleText_, TRect(3, 3, Width() + 1, Height() + 1)), drawn);
}

void TKsqOfficeStatusBar::PaintPanels() {
  const int width = Width();
  int x = 0;
  for (int i = 0; i < panels_->Count(); ++i) {
    TKsqOfficeStatusPanel* panel = panels_->Items(i);
    int right = x + panel->Width();
    if (i == stretchPanel_) right = std::max(x + (width - WidthOfOthers(i)), x);
    else if (IsLastPanel(i) && stretchPanel_ < 0) right = std::max(width, x);
    TRect r(x, 0, right, Height() - 1);
    x = right;
    if (r.left == 0) r.left = 1;
    if (r.right == width - 1) r.right = width - 2;
    DrawPanel(panel, r);
  }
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
  canvas->LineTo(w - 1, -1);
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
  if (panel->Button() && index == pressedPanel_)
    c = {look.ColorDown, look.ColorDownTo, look.ColorMirrorDown, look.ColorMirrorDownTo, look.BorderColorDown};
  else if (panel->Button() && index == hotPanel_)
    c = {look.ColorHot, look.ColorHotTo, look.ColorMirrorHot, look.ColorMirrorHotTo, look.BorderColorHot};
  TRect back = r;
  if (index > 0) back.left += 2;
  DrawVistaGradient(canvas, back, c.Color, c.ColorTo, c.Mirror, c.MirrorTo, c.Border, true, true);
  if (index > 0) DrawPanelSeparator(canvas, r.left, r.top, r.bottom, look.ColorTo);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetStyle(appearance->TextStyle());
  TColor text = look.TextColor;
  if (panel->Button() && index == pressedPanel_) text = look.TextColorDown;
  else if (panel->Button() && index == hotPanel_) text = look.TextColorHot;
  canvas->Font()->SetColor(panel->Enabled() ? text : kStatusBarColors.DisabledText);
  canvas->Brush()->SetStyle(bsClear);
}

void TKsqOfficeStatusBar::DrawPanel(TKsqOfficeStatusPanel* panel, const TRect& passed) {
  TRect r = passed;
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (styler_ && styler_->BorderColor() != clNone) {
    r.top += 1;
    r.bottom -= 1;
  }
  const int index = IndexOfPanel(panel);
  TCanvas* canvas = Canvas();
  DrawPanelBackground(canvas, panel, index, r);
  TRect content(r.left + 2, r.top, r.right - 2, r.bottom);
  if (IsLastPanel(index) && SizeGripShown()) content.right -= kGripWidth;
  if (content.right <= content.left) return;
  DrawPanelContent(canvas, panel, passed, content);
}

namespace {
constexpr UINT kPanelTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

UINT AlignmentFlags(TAlignment a) {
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

void TKsqOfficeStatusBar::DrawPanelContent(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& passed,
                                           TRect r) {
  const TAlignment alignment = panel->Alignment();
  switch (panel->Style()) {
    case psHTML: DrawHtmlPanel(canvas, panel, r); return;
    case psProgress: DrawProgressPanel(canvas, panel, r); return;
    case psImage: DrawImagePanel(canvas, panel, r); return;
    case psAnimation: DrawAnimationPanel(canvas, panel, r); return;
    case psImageList:
      if (!images_) return;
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
      if (OnDrawPanel) {
        OnDrawPanel(this, panel, passed);
        return;
      }
      break;
    default: break;
  }
  DrawTextInPanel(canvas, panel, TRect(r.left + 2, r.top, r.right - 2, r.bottom), alignment,
                  kPanelTextFlags | DT_END_ELLIPSIS, true);
}

void TKsqOfficeStatusBar::DrawHtmlPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r) {
  r.left += panel->HTMLOffsetX();
  r.right += panel->HTMLOffsetX();
  r.top += panel->HTMLOffsetY();
  r.bottom += panel->HTMLOffsetY();
  TMiniHtmlParams params = HtmlParams(canvas, panel->Text(), r);
  if (panel->Alignment() != taLeftJustify) {
    params.CheckHeight = true;
    TMiniHtmlResults measured;
    DrawMiniHtml(params, measured);
    params.CheckHeight = false;
    // Markup wider than the panel starts at the left offset.
    if (measured.XSize < r.right - r.left) {
      if (panel->Alignment() == taRightJustify) r.left = r.right - measured.XSize - panel->HTMLOffsetX();
      else r.left += (r.right - r.left - measured.XSize) / 2;
      params.Rect = r;
    }
  }
  TMiniHtmlResults drawn;
  DrawMiniHtml(params, drawn);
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
  s.Font = canvas->Font();
  s.Orientation = goHorizontal;
  s.Steps = kPanelGaugeSteps;
  s.BackgroundColor = v.BackGround;
  s.Position = v.Position;
  s.Suffix = v.Suffix;
  s.Prefix = v.Prefix;
  s.Text = panel->Text();
  PaintPanelGauge(canvas, r, PanelGaugePercent(v.Position, v.Min, v.Max), s);
}

// Draws image index of images at x, centred vertically in r (greyed or from DisabledImages
// when disabled); answers the x after it.
int TKsqOfficeStatusBar::DrawPanelImage(TCanvas* canvas, TCustomImageList* images, int index, int x, const TRect& r,
                                        bool enabled) {
  const int y = r.top + (r.bottom - r.top - images->Height()) / 2;
  if (enabled) images->Draw(canvas, x, y, index, true);
  else if (disabledImages_ && images == images_) disabledImages_->Draw(canvas, x, y, index, true);
  else images->Draw(canvas, x, y, index, false);
  return x + images->Width();
}

void TKsqOfficeStatusBar::DrawImagePanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r) {
  if (images_) {
    if (panel->Alignment() == taRightJustify) {
      DrawPanelImage(canvas, images_, panel->ImageIndex(), r.right - images_->Width() - 2, r, panel->Enabled());
      r.right -= images_->Width();
    } else {
      DrawPanelImage(canvas, images_, panel->ImageIndex(), r.left + 2, r, panel->Enabled());
      r.left += images_->Width();
    }
  }
  r.left += 2;
  DrawTextInPanel(canvas, panel, r, panel->Alignment(), kPanelTextFlags | DT_END_ELLIPSIS, true);
}

void TKsqOfficeStatusBar::DrawAnimationPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r) {
  if (TCustomImageList* frames = panel->AnimationImages()) {
    const int frame = panel->Animated() ? panel->AnimationFrame() : 0;
    const int y = r.top + (r.bottom - r.top - frames->Height()) / 2;
    frames->Draw(canvas, r.left + 2, y, frame, panel->Enabled());
    r.left += 2 + frames->Width();
  }
  r.left += 2;
  DrawTextInPanel(canvas, panel, r, panel->Alignment(), kPanelTextFlags | DT_END_ELLIPSIS, true);
}
