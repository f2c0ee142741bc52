// The office panel family: a container with a shaded caption bar (close and minimise/maximise
// buttons, tagged text, moving by it), a body of tagged text with clickable anchors, a
// one-line status bar, a background picture and gradient fills; collapse and expand with an
// optional stepwise animation, sizing by the user and by its text, and a saved position.
// TKsqPanelStyler pushes one of fourteen looks into the panels of its form; TKsqPanelGroup
// stacks panels in columns or a row with a scroll bar of its own.
//
// The unit is one header; its code is split by concern: KsqPanel.cpp (the panel's state,
// collapse, sizing and alignment), KsqPanelParts.cpp (caption, status bar, auto-size and
// position objects), KsqPanelPaint.cpp, KsqPanelMouse.cpp, KsqPanelStyler.cpp,
// KsqPanelGroup.cpp; the shades are computed by the portable KsqPanelShades.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "KsqImage.h"
#include "KsqPanelShades.h"
#include "KsqShell.h"
#include "KsqStyleIF.h"
#include "KsqThemeWatch.h"
#include "MiniHtml.h"
#include "PictureContainer.h"

class TCustomKsqPanel;
class TKsqPanelGroup;
class TKsqPanelSettings;
class TKsqPanelStyler;

enum TBackGroundPosition : uint8_t {
  bpTopLeft,
  bpTopRight,
  bpBottomLeft,
  bpBottomRight,
  bpTiled,
  bpStretched,
  bpCenter
};
CLASSLIB_ENUM(TBackGroundPosition, "bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpTiled", "bpStretched",
              "bpCenter")

enum TTextVAlignment : uint8_t { tvaTop, tvaCenter, tvaBottom };
CLASSLIB_ENUM(TTextVAlignment, "tvaTop", "tvaCenter", "tvaBottom")

enum TCaptionButtonPosition : uint8_t { cbpRight, cbpLeft };
CLASSLIB_ENUM(TCaptionButtonPosition, "cbpRight", "cbpLeft")

enum TCaptionShape : uint8_t { csRectangle, csRounded, csSemiRounded };
CLASSLIB_ENUM(TCaptionShape, "csRectangle", "csRounded", "csSemiRounded")

enum TGradientDirection : uint8_t { gdVertical, gdHorizontal };
CLASSLIB_ENUM(TGradientDirection, "gdVertical", "gdHorizontal")

enum TPanelPositionLocation : uint8_t { clRegistry, clInifile };
CLASSLIB_ENUM(TPanelPositionLocation, "clRegistry", "clInifile")

enum TGroupStyle : uint8_t { gsVertical, gsHorizontal };
CLASSLIB_ENUM(TGroupStyle, "gsVertical", "gsHorizontal")

// Names the group box and the status-bar styler already use for other values: ksq_panel::cpLeft,
// ksq_panel::psWhidbey.
namespace ksq_panel {
enum TCaptionPosition : uint8_t { cpTop, cpLeft };
enum TKsqPanelStyle : uint8_t {
  psXP,
  psFlat,
  psKsq,
  psClassic,
  psOffice2003Blue,
  psOffice2003Olive,
  psOffice2003Silver,
  psOffice2003Classic,
  psOffice2007Luna,
  psOffice2007Obsidian,
  psWhidbey,
  psWindowsXP,
  psCustom,
  psOffice2007Silver
};
}  // namespace ksq_panel
using TPanelCaptionPosition = ksq_panel::TCaptionPosition;
CLASSLIB_ENUM(TPanelCaptionPosition, "cpTop", "cpLeft")
using TKsqPanelStyle = ksq_panel::TKsqPanelStyle;
CLASSLIB_ENUM(TKsqPanelStyle, "psXP", "psFlat", "psKsq", "psClassic", "psOffice2003Blue", "psOffice2003Olive",
              "psOffice2003Silver", "psOffice2003Classic", "psOffice2007Luna", "psOffice2007Obsidian", "psWhidbey",
              "psWindowsXP", "psCustom", "psOffice2007Silver")

using TAnchorEvent = TAnchorClick;
// The anchor's text may be replaced by the handler.
CLASSLIB_EVENT(TAnchorHintEvent, void(TObject* Sender, std::string& Anchor));
CLASSLIB_EVENT(TPaintEvent, void(TObject* Sender, TCanvas* Canvas, const TRect& R));

// ---- TPanelCaption ------------------------------------------------------------------------
struct TPanelCaptionValues {
  std::string Text;
  int Height = 20;
  TColor Color = clHighlight, ColorTo = clNone;
  TGradientDirection GradientDirection = gdHorizontal;
  bool Visible = false;
  TPanelCaptionPosition Position = ksq_panel::cpTop;
  TCaptionButtonPosition ButtonPosition = cbpRight;
  bool CloseButton = false;
  TColor CloseButtonColor = clWhite, CloseButtonHoverColor = clNone, CloseColor = clBtnFace;
  bool MinMaxButton = false;
  TColor MinMaxButtonColor = clWhite, MinMaxButtonHoverColor = clNone;
  bool MinMaxCaption = false, Flat = false;
  int Indent = 0, TopIndent = 0;
  TCaptionShape Shape = csRectangle;
  TShadeType ShadeType = stNormal;
  int ShadeLight = 200;
  uint8_t ShadeGrain = 32;
};

// What a setter tells the owner: nothing, a change (always or only when the value differs),
// or a change of the shading first and then a change (always or only when it differs).
enum class TCaptionNotice { None, Change, ChangeIfDiffers, Shade, ShadeIfDiffers };

// The rule of each caption value's setter: most tell a change when they differ; these are
// the others. Visible, Position and ShadeLight have setters of their own.
template <auto Field>
inline constexpr TCaptionNotice kCaptionNotice = TCaptionNotice::ChangeIfDiffers;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::Text> = TCaptionNotice::Change;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::ColorTo> = TCaptionNotice::Change;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::GradientDirection> = TCaptionNotice::Change;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::CloseButtonHoverColor> = TCaptionNotice::None;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::MinMaxButtonHoverColor> = TCaptionNotice::None;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::MinMaxCaption> = TCaptionNotice::None;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::Color> = TCaptionNotice::ShadeIfDiffers;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::Flat> = TCaptionNotice::Shade;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::Shape> = TCaptionNotice::Shade;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::ShadeType> = TCaptionNotice::Shade;
template <>
inline constexpr TCaptionNotice kCaptionNotice<&TPanelCaptionValues::ShadeGrain> = TCaptionNotice::Shade;

class TPanelCaption : public TPersistent {
  CLASSLIB_CLASS(TPanelCaption, TPersistent)
  TPanelCaption();
  ~TPanelCaption() override;
  static void Publish(TPublisher<TPanelCaption>& p);
  // From another caption, through the setters: everything but Text, Visible, Position,
  // MinMaxCaption and TopIndent. Anything else is an invalid cast.
  void Assign(TPersistent* source) override;
  // Everything, the five values Assign leaves included.
  void CopyAll(TPanelCaption* source);

  const TPanelCaptionValues& Values() const { return v_; }
  template <auto Field>
  auto Get() const {
    return v_.*Field;
  }
  template <auto Field>
  void Set(std::decay_t<decltype(TPanelCaptionValues{}.*Field)> v) {
    constexpr TCaptionNotice notice = kCaptionNotice<Field>;
    constexpr bool ifDiffers = notice == TCaptionNotice::ChangeIfDiffers || notice == TCaptionNotice::ShadeIfDiffers;
    if (ifDiffers && v_.*Field == v) return;
    v_.*Field = v;
    Tell(notice);
  }

  const std::string& Text() const { return v_.Text; }
  void SetText(const std::string& v) { Set<&TPanelCaptionValues::Text>(v); }
  int Height() const { return v_.Height; }
  void SetHeight(int v) { Set<&TPanelCaptionValues::Height>(v); }
  bool Visible() const { return v_.Visible; }
  // Tells a change, then a change of state.
  void SetVisible(bool v);
  TPanelCaptionPosition Position() const { return v_.Position; }
  // Tells only the position's change, when it differs.
  void SetPosition(TPanelCaptionPosition v);
  // Kept at 200 or above.
  void SetShadeLight(int v);
  // Sets the height without telling anybody (scaling).
  void ScaleHeight(int m, int d);

  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  TBitmap* CloseMinGlyph() const { return closeMinGlyph_.get(); }
  void SetCloseMinGlyph(TBitmap* v);
  TBitmap* CloseMaxGlyph() const { return closeMaxGlyph_.get(); }
  void SetCloseMaxGlyph(TBitmap* v);
  // The two glyphs change silently: they show at the next paint.
  TBitmap* MinGlyph() const { return minGlyph_.get(); }
  void SetMinGlyph(TBitmap* v) { minGlyph_->Assign(v); }
  TBitmap* MaxGlyph() const { return maxGlyph_.get(); }
  void SetMaxGlyph(TBitmap* v) { maxGlyph_->Assign(v); }
  TBitmap* Background() const { return background_.get(); }
  void SetBackground(TBitmap* v);

  TNotifyEvent OnChange, OnShadeChange, OnStateChange, OnPositionChange;

 private:
  void Tell(TCaptionNotice notice);
  TPanelCaptionValues v_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TBitmap> closeMinGlyph_, closeMaxGlyph_, minGlyph_, maxGlyph_, background_;
};

// ---- TPanelStatusBar ----------------------------------------------------------------------
struct TPanelStatusBarValues {
  std::string Text;
  bool Visible = false;
  int Height = 18;
  TColor Color = clBtnFace, ColorTo = clNone;
  TGradientDirection GradientDirection = gdHorizontal;
  int ImageIndex = -1;
  TBorderStyle BorderStyle = bsNone;
  TColor BorderColor = clBlack;
  bool BevelInner = false;
};

class TPanelStatusBar : public TPersistent {
  CLASSLIB_CLASS(TPanelStatusBar, TPersistent)
  TPanelStatusBar();
  ~TPanelStatusBar() override;
  static void Publish(TPublisher<TPanelStatusBar>& p);
  // From another status bar: Color, ColorTo, GradientDirection, BorderStyle and BorderColor
  // (silently) and the font; anything else is ignored.
  void Assign(TPersistent* source) override;
  // Everything, through the setters.
  void CopyAll(TPanelStatusBar* source);

  const TPanelStatusBarValues& Values() const { return v_; }
  template <auto Field>
  auto Get() const {
    return v_.*Field;
  }
  // Every setter tells a change, when the value differs.
  template <auto Field>
  void Set(std::decay_t<decltype(TPanelStatusBarValues{}.*Field)> v) {
    if (v_.*Field == v) return;
    v_.*Field = v;
    OnChange(this);
  }
  bool Visible() const { return v_.Visible; }
  int Height() const { return v_.Height; }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }

  TNotifyEvent OnChange;

 private:
  TPanelStatusBarValues v_;
  std::unique_ptr<TFont> font_;
};

// ---- TAutoSize ----------------------------------------------------------------------------
class TAutoSize : public TPersistent {
  CLASSLIB_CLASS(TAutoSize, TPersistent)
  explicit TAutoSize(TCustomKsqPanel* panel = nullptr) : panel_(panel) {}
  static void Publish(TPublisher<TAutoSize>& p);
  // Enabled through its setter, Height and Width.
  void Assign(TPersistent* source) override;
  bool Enabled() const { return enabled_; }
  // Switched on, the panel sizes itself at once.
  void SetEnabled(bool v);
  bool Height = true, Width = true;

 private:
  TCustomKsqPanel* panel_;
  bool enabled_ = false;
};

// ---- TPanelPosition -----------------------------------------------------------------------
// Where a panel keeps its place, size and collapse state between runs: an INI file named by
// Key, or the registry key Key under the current user; Section within it.
class TPanelPosition : public TPersistent {
  CLASSLIB_CLASS(TPanelPosition, TPersistent)
  explicit TPanelPosition(TCustomKsqPanel* panel = nullptr) : panel_(panel) {}
  static void Publish(TPublisher<TPanelPosition>& p);
  // Key, Section, Save and Location; anything else is an invalid cast.
  void Assign(TPersistent* source) override;

  // "Top", "Left", "Height", "FullHeight", "Width", "Collaps" in this order; nothing without
  // Key or Section. Errors of the store reach the caller.
  void SavePosition();
  // "Top", "Left", "Height", "Width", "Collaps", "FullHeight" in this order, each missing one
  // keeping the panel's value (Collaps: expanded).
  void LoadPosition();

  bool Save = false;
  std::string Key, Section;
  TPanelPositionLocation Location = clRegistry;

 private:
  bool Usable() const;
  TCustomKsqPanel* panel_;
};

// ---- TCustomKsqPanel ----------------------------------------------------------------------
// The values a panel shares with TKsqPanelSettings: what a styler hands on besides the
// platform panel's own properties, the caption and the status bar.
struct TPanelSharedValues {
  bool AnchorHint, AutoHideChildren;
  TColor BorderColor;
  bool BorderShadow, CanMove, CanSize;
  TColor CollapsColor;
  int CollapsDelay, CollapsSteps;
  TColor ColorTo, ColorMirror, ColorMirrorTo;
  bool FixedTop, FixedLeft, FixedHeight, FixedWidth, Hover;
  TColor HoverColor, HoverFontColor;
  int Indent;
  TColor ShadowColor;
  int ShadowOffset;
  bool ShowMoveCursor;
  TTextVAlignment TextVAlign;
  int TopIndent;
  TColor URLColor;
};

// What a new panel and a new settings object start with.
inline constexpr TPanelSharedValues kPanelInitial{.AnchorHint = false,
                                                  .AutoHideChildren = true,
                                                  .BorderColor = clBlack,
                                                  .BorderShadow = false,
                                                  .CanMove = false,
                                                  .CanSize = false,
                                                  .CollapsColor = clGray,
                                                  .CollapsDelay = 20,
                                                  .CollapsSteps = 0,
                                                  .ColorTo = clNone,
                                                  .ColorMirror = clNone,
                                                  .ColorMirrorTo = clNone,
                                                  .FixedTop = false,
                                                  .FixedLeft = false,
                                                  .FixedHeight = false,
                                                  .FixedWidth = false,
                                                  .Hover = false,
                                                  .HoverColor = clNone,
                                                  .HoverFontColor = clNone,
                                                  .Indent = 0,
                                                  .ShadowColor = clGray,
                                                  .ShadowOffset = 2,
                                                  .ShowMoveCursor = false,
                                                  .TextVAlign = tvaTop,
                                                  .TopIndent = 0,
                                                  .URLColor = clBlue};
inline constexpr TPanelSharedValues kSettingsInitial = [] {
  TPanelSharedValues v = kPanelInitial;
  v.CollapsColor = clBtnFace;
  v.CollapsDelay = 0;
  v.ShadowColor = clBlack;
  v.ShadowOffset = 0;
  return v;
}();

// The two caption buttons.
enum class TButtonKind { Close, MinMax };

class TCustomKsqPanel : public TCustomPanel {
  CLASSLIB_CLASS(TCustomKsqPanel, TCustomPanel)
  explicit TCustomKsqPanel(TComponent* owner);
  ~TCustomKsqPanel() override;
  // From another panel: the properties of the panel's copy list; anything else is an invalid
  // cast.
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler* filer) override;

  // The body text (tagged). Repaints, then sizes the panel to it when AutoSize says so. It is
  // the control's own text setter, so SetText through a TControl reaches it too.
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v) override;
  TKsqImage* Background() const { return background_.get(); }
  void SetBackground(TKsqImage* v) { background_->Assign(v); }
  TBackGroundPosition BackgroundPosition() const { return backgroundPosition_; }
  void SetBackgroundPosition(TBackGroundPosition v);
  TPanelCaption* Caption() const { return caption_.get(); }
  void SetCaption(TPanelCaption* v) { caption_->Assign(v); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TPictureContainer* PictureContainer() const { return pictureContainer_; }
  void SetPictureContainer(TPictureContainer* v);
  TPanelStatusBar* StatusBar() const { return statusBar_.get(); }
  void SetStatusBar(TPanelStatusBar* v) { statusBar_->Assign(v); }
  TPanelPosition* Position() const { return position_.get(); }
  void SetPosition(TPanelPosition* v) { position_->Assign(v); }
  TAutoSize* AutoSize() const { return autoSize_.get(); }
  // Copied when given and not loading.
  void SetAutoSize(TAutoSize* v);
  TKsqPanelStyler* Styler() const { return styler_; }
  // Outside loading, the styler's settings are applied at once.
  virtual void SetStyler(TKsqPanelStyler* v);

  const TPanelSharedValues& Shared() const { return shared_; }
  template <auto Field>
  auto Get() const {
    return shared_.*Field;
  }
  template <auto Field>
  void SetRepainting(std::decay_t<decltype(TPanelSharedValues{}.*Field)> v) {
    shared_.*Field = v;
    Invalidate();
  }
  template <auto Field>
  void SetRepaintingIfDiffers(std::decay_t<decltype(TPanelSharedValues{}.*Field)> v) {
    if (shared_.*Field == v) return;
    SetRepainting<Field>(v);
  }
  template <auto Field>
  void SetField(std::decay_t<decltype(TPanelSharedValues{}.*Field)> v) {
    shared_.*Field = v;
  }

  bool Collaps() const { return collaps_; }
  void SetCollaps(bool v);
  TGradientDirection GradientDirection() const { return gradientDirection_; }
  void SetGradientDirection(TGradientDirection v);
  bool Ellipsis() const { return ellipsis_; }
  void SetEllipsis(bool v);
  int LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(int v);
  bool Buffered = true;
  bool FreeOnClose = false;
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // The current extent (collapsed or not). Setting it records FullHeight when the panel is
  // expanded, not animating and its caption runs along that edge.
  int Height() const { return TCustomPanel::Height(); }
  void SetHeight(int v);
  int Width() const { return TCustomPanel::Width(); }
  void SetWidth(int v);
  // The extent of the expanded panel: its height, or its width with the caption on the left.
  int FullHeight() const { return fullHeight_; }
  void SetFullHeight(int v) { fullHeight_ = v; }

  // Loads a TKsqPanelSettings: everything a styler hands on (not its Collaps, sizes, hint,
  // position or text).
  virtual void ApplySettings(TKsqPanelSettings* settings);
  // Rebuilds the shaded caption bitmap.
  virtual void UpdateShadedHeader();
  // After every collapse or expand; a group arranges its panels.
  virtual void StateChanged() {}
  // Scales the caption's height and font size by m / d, telling nobody.
  virtual void ChangeScale(int m, int d);
  // Sizes the panel to its text when AutoSize is enabled.
  void AutoSizeStep();
  // Repaints the panel and its children when the size changed; while expanded FullHeight
  // follows the extent.
  void SetBounds(int left, int top, int width, int height) override;
  // Keeps the children clear of the caption and the status bar.
  void AlignControls(TControl* control, RECT& rect) override;

  // The anchor under a client point (empty: none) with its rectangle; notes the hovered
  // anchor of the caption or body.
  std::string AnchorAt(int x, int y, TRect* anchorRect = nullptr);
  // Where a caption button is hit, in client coordinates (empty when the button is off).
  TRect CaptionButtonRect(TButtonKind kind);
  // Where the body text and the caption text are drawn (and hit).
  TRect BodyTextRect(TCanvas* canvas);
  TRect CaptionTextRect();
  bool Animating() const { return animating_; }
  // The shaded caption as last built.
  TBitmap* ShadedCaption() const { return shadedCaption_.get(); }
  // Themes count on Windows XP or later, with the theme library reporting them active.
  bool Themed() const;

  TNotifyEvent OnCaptionClick, OnCaptionDBlClick, OnClose, OnMinimize, OnMaximize, OnEndCollapsExpand, OnEndMoveSize;
  TAnchorEvent OnAnchorClick, OnAnchorEnter, OnAnchorExit;
  TAnchorHintEvent OnAnchorHint;
  TPaintEvent OnPaint;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void Resize() override;
  // Tells a group parent that this panel changed.
  void NotifyGroup();

 private:
  friend class TPanelPosition;
  friend class TAutoSize;
  // The state the panel keeps for the mouse.
  struct THover {
    std::string Anchor;
    int CaptionIndex = -1, BodyIndex = -1, PreviousBodyIndex = -1;
    TRect CaptionRect, BodyRect;
    bool CaptionHovering = false, BodyHovering = false;
    bool Close = false, MinMax = false;
  };
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool CaptionOnLeft() const { return caption_->Position() == ksq_panel::cpLeft; }
  bool AnyBevel() const { return BevelInner() != bvNone || BevelOuter() != bvNone; }
  int StatusBarExtent() const { return statusBar_->Visible() ? statusBar_->Height() : 0; }
  int Extent() const { return CaptionOnLeft() ? Width() : Height(); }
  void SetExtent(int v);
  void CaptionChanged();
  void CaptionPositionChanged();
  void Expand();
  void Collapse();
  void AnimationStep(int step);
  void HideChildren();
  void ShowChildren();
  void ReleaseLater();
  int ButtonSize(bool frameHitTest);
  TRect ButtonRectFrom(const TRect& r, int s);
  TRect CaptionStripOf(const TRect& r);
  bool InCaptionBand(int x, int y) const;

  // Painting (KsqPanelPaint.cpp).
  void PaintBody(TCanvas* canvas);
  TRect BodyClipRect();
  void PaintBackgroundPicture(TCanvas* canvas, const TRect& r);
  void PaintBodyText(TCanvas* canvas);
  TRect CaptionArea();
  bool PlainCaption() const;
  bool ThemedCaption() const;
  int PaintedCloseExtent();
  void PaintCaption(TCanvas* canvas);
  void DrawCaptionBackground(TCanvas* canvas, TRect r);
  void DrawCaptionBitmap(TCanvas* canvas, const TRect& r);
  void DrawCaptionButtons(TCanvas* canvas, TRect& r);
  void DrawGlyph(TCanvas* canvas, TBitmap* glyph, const TPoint& origin, const TPoint& offset);
  void DrawCaptionText(TCanvas* canvas);
  void PaintStatusBar(TCanvas* canvas);
  void PaintSizeGrip(TCanvas* canvas);
  void DrawRotatedText(TCanvas* canvas, TFont* font, int x, int y, const std::string& text);
  int MeasureText(TCanvas* canvas, const std::string& text, const TRect& r, bool wordWrap);
  TMiniHtmlParams HtmlParams(TCanvas* canvas, const std::string& text, const TRect& r, int hover, bool wordWrap);
  // Moves r's side past a caption button of that extent: where the next button goes.
  static void MovePastButton(TRect& r, const TPanelCaptionValues& caption, int by);

  // Mouse (KsqPanelMouse.cpp).
  void TrackButtonHover(int x, int y);
  void TrackCaptionAnchor(const std::string& anchor, const TRect& r);
  void TrackBodyAnchor(const std::string& anchor, const TRect& r);
  void EnterAnchor(const std::string& anchor, const TRect& r, bool newAnchor);
  void LeaveAnchor(const std::string& anchor);
  void EndBodyHover();
  void EndCaptionHover();
  void RepaintArea(const TRect& r);
  void CMMouseLeave(TMessage& message);
  void CMHintShow(TMessage& message);
  void WMLButtonDblClk(TMessage& message);
  void WMNCHitTest(TMessage& message);
  void WMSizing(TMessage& message);
  void WMMoving(TMessage& message);
  void WMEnterSizeMove(TMessage& message);
  void WMExitSizeMove(TMessage& message);
  void WMSetCursor(TMessage& message);
  void WMSize(TMessage& message);
  void CMRelease(TMessage& message);

  std::string text_;
  std::unique_ptr<TKsqImage> background_;
  TBackGroundPosition backgroundPosition_ = bpTopLeft;
  std::unique_ptr<TPanelCaption> caption_;
  TCustomImageList* images_ = nullptr;
  TPictureContainer* pictureContainer_ = nullptr;
  std::unique_ptr<TPanelStatusBar> statusBar_;
  std::unique_ptr<TPanelPosition> position_;
  std::unique_ptr<TAutoSize> autoSize_;
  TKsqPanelStyler* styler_ = nullptr;
  TPanelSharedValues shared_ = kPanelInitial;
  bool collaps_ = false;
  TGradientDirection gradientDirection_ = gdVertical;
  bool ellipsis_ = false;
  int lineSpacing_ = 0;

  int fullHeight_;
  TColor savedColor_;
  THover hover_;
  bool moving_ = false;
  TCursor rememberedCursor_ = crDefault;
  POINT moveOrigin_{};
  int moveWidth_ = 0, moveHeight_ = 0;
  bool xp_;
  bool animating_ = false;
  // A release asked for while the animation ran, done when it ends.
  bool releaseAfterAnimation_ = false;
  bool releasePosted_ = false;
  int lastWidth_ = -1, lastHeight_ = -1;
  std::vector<TControl*> hiddenChildren_;
  std::unique_ptr<THTMLPictureCache> pictureCache_;
  std::unique_ptr<TBitmap> shadedCaption_;
};

class TKsqPanel : public TCustomKsqPanel {
  CLASSLIB_CLASS(TKsqPanel, TCustomKsqPanel)
  explicit TKsqPanel(TComponent* owner) : TCustomKsqPanel(owner) {}
  static void Publish(TPublisher<TKsqPanel>& p);
};

// ---- TKsqPanelSettings --------------------------------------------------------------------
// The settings' values that tell a change only when they differ.
template <auto Field>
inline constexpr bool kSettingsIfDiffers = false;
template <>
inline constexpr bool kSettingsIfDiffers<&TPanelSharedValues::ColorTo> = true;
template <>
inline constexpr bool kSettingsIfDiffers<&TPanelSharedValues::ColorMirror> = true;
template <>
inline constexpr bool kSettingsIfDiffers<&TPanelSharedValues::ColorMirrorTo> = true;

// A bag of panel properties that a styler fills from a look and pushes into its panels.
class TKsqPanelSettings : public TPersistent {
  CLASSLIB_CLASS(TKsqPanelSettings, TPersistent)
  TKsqPanelSettings();
  ~TKsqPanelSettings() override;
  static void Publish(TPublisher<TKsqPanelSettings>& p);
  // From other settings: every value, the caption and status bar entirely, then one change.
  // Anything else is an invalid cast.
  void Assign(TPersistent* source) override;

  const TPanelSharedValues& Shared() const { return shared_; }
  template <auto Field>
  auto Get() const {
    return shared_.*Field;
  }
  // Stores and tells a change (ColorTo and the mirror colours only when they differ).
  template <auto Field>
  void SetChanging(std::decay_t<decltype(TPanelSharedValues{}.*Field)> v) {
    if (kSettingsIfDiffers<Field> && shared_.*Field == v) return;
    shared_.*Field = v;
    Changed();
  }
  template <auto Field>
  void SetField(std::decay_t<decltype(TPanelSharedValues{}.*Field)> v) {
    shared_.*Field = v;
  }

  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v) { Store(bevelInner_, v); }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v) { Store(bevelOuter_, v); }
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v) { Store(bevelWidth_, v); }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v) { Store(borderStyle_, v); }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v) { Store(borderWidth_, v); }
  bool Collaps() const { return collaps_; }
  void SetCollaps(bool v) { Store(collaps_, v); }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor v) { Store(cursor_, v); }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v) { Store(text_, v); }
  TPanelCaption* Caption() const { return caption_.get(); }
  // The caption's values are copied in entirely.
  void SetCaption(TPanelCaption* v);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);
  TPanelStatusBar* StatusBar() const { return statusBar_.get(); }
  void SetStatusBar(TPanelStatusBar* v);
  // Kept with the settings and copied with them, applied to no panel. Owned, so that a
  // stored form can fill it; the given one's values are copied in.
  TPanelPosition* Position() const { return position_.get(); }
  void SetPosition(TPanelPosition* v) { position_->Assign(v); }
  // Plain values, told to nobody.
  TColor Color = clBtnFace;
  int Height = 120, Width = 0;
  std::string Hint;
  bool ShowHint = false;

  // OnChange fires when the update count is 0.
  void Changed();
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  TNotifyEvent OnChange;

 private:
  template <class T>
  void Store(T& field, const T& v) {
    field = v;
    Changed();
  }
  TPanelSharedValues shared_ = kSettingsInitial;
  TBevelCut bevelInner_ = bvNone, bevelOuter_ = bvNone;
  int bevelWidth_ = 1, borderWidth_ = 0;
  TBorderStyle borderStyle_ = bsSingle;
  bool collaps_ = false;
  TCursor cursor_ = crDefault;
  std::string text_;
  std::unique_ptr<TPanelCaption> caption_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TPanelStatusBar> statusBar_;
  std::unique_ptr<TPanelPosition> position_;
  int updateCount_ = 0;
};

// ---- TKsqPanelStyler ----------------------------------------------------------------------
class TKsqPanelStyler : public TComponent, public IStyledComponent {
  CLASSLIB_CLASS(TKsqPanelStyler, TComponent)
  explicit TKsqPanelStyler(TComponent* owner);
  ~TKsqPanelStyler() override;
  static void Publish(TPublisher<TKsqPanelStyler>& p);
  // From another styler: AutoThemeAdapt, the settings, Comments, then Style through its
  // setter (its preset loaded again). Anything else is an invalid cast.
  void Assign(TPersistent* source) override;

  TKsqPanelSettings* Settings() const { return settings_.get(); }
  // The styler keeps its own settings: the given ones' values are copied in.
  void SetSettings(TKsqPanelSettings* v) { settings_->Assign(v); }
  TKsqPanelStyle Style() const { return style_; }
  // Loads the look's preset (psCustom: none) and pushes the settings once.
  void SetStyle(TKsqPanelStyle v);
  bool AutoThemeAdapt = false;
  std::string Comments;

  // Applies the settings to the panels of the styler's owner that name this styler.
  void UpdatePanels();
  void ApplyComponentStyle(TKsqStyle style) override;
  // With AutoThemeAdapt, the look of the Windows XP colour scheme in use.
  void ThemeChanged();
  TNotifierWindow* Notifier() const { return notifier_; }

 protected:
  void Loaded() override;

 private:
  std::unique_ptr<TKsqPanelSettings> settings_;
  TKsqPanelStyle style_ = ksq_panel::psXP;
  TNotifierWindow* notifier_;  // owned as a component
};

// ---- TKsqPanelGroup -----------------------------------------------------------------------
class TKsqPanelGroup : public TKsqPanel {
  CLASSLIB_CLASS(TKsqPanelGroup, TKsqPanel)
  explicit TKsqPanelGroup(TComponent* owner);
  ~TKsqPanelGroup() override;
  static void Publish(TPublisher<TKsqPanelGroup>& p);

  TGroupStyle GroupStyle() const { return groupStyle_; }
  void SetGroupStyle(TGroupStyle v);
  int Columns() const { return columns_; }
  // 0 or less is ignored.
  void SetColumns(int v);
  int HorzPadding() const { return horzPadding_; }
  void SetHorzPadding(int v);
  int VertPadding() const { return vertPadding_; }
  void SetVertPadding(int v);
  bool ScrollSmooth = false;
  // Kept for new panels; applied to none.
  TKsqPanelSettings* DefaultPanel() const { return defaultPanel_.get(); }
  void SetDefaultPanel(TKsqPanelSettings* v) { defaultPanel_->Assign(v); }
  TScrollBar* ScrollBar() const { return scrollBar_; }

  // A child panel collapsed, expanded, closed, was moved or sized, or sized itself.
  void PanelChanged(TCustomKsqPanel* panel);
  void StateChanged() override;
  // Places the child panels; nothing while loading or already arranging.
  void Arrange();
  void UpdateScrollBar();
  // Arranges when the size changed.
  void SetBounds(int left, int top, int width, int height) override;
  void AlignControls(TControl* control, RECT& rect) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;

 private:
  std::vector<TCustomKsqPanel*> ChildPanels() const;
  void ArrangeColumns();
  void ArrangeRow();
  int ColumnsHeight(const std::vector<TCustomKsqPanel*>& panels) const;
  int ScrollBarWidth() const;
  int ScrollBarHeight() const;
  void SetScrollRange(int total, int page);
  void WheelScroll(TMessage& message);
  void ScrollBarScroll(TObject* sender, TScrollCode code, int& pos);

  TGroupStyle groupStyle_ = gsVertical;
  int columns_ = 1, horzPadding_ = 8, vertPadding_ = 8;
  std::unique_ptr<TKsqPanelSettings> defaultPanel_;
  TScrollBar* scrollBar_;  // a child, owned as a component
  int updateCount_ = 0;
  bool arranging_ = false;
  std::vector<TCustomKsqPanel*> panels_;  // collected at load; destroyed with the group
  int lastWidth_ = -1, lastHeight_ = -1;
};
