/*
 * Draws a check box as a glyph and a mini-HTML caption over its parent's background, and turns
 * mouse, key and accelerator input into state changes. Paint runs DrawGlyph, which tries the
 * desktop theme and falls back to a bitmap, then DrawCaption, which measures the text before
 * drawing it. AnchorAt builds its call through the same CaptionParams and PlaceCaption, so links
 * are found where they are painted. The input handlers keep down_, hot_ and hasFocus_, and the
 * drawing code reads them to choose the look. The COMCTL32 version lookup has a say in whether the
 * themed glyph is used.
 */
#include "KsqOfficeCheckBox.h"

#include <uxtheme.h>

#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"
#include "KsqStyleIF.h"
#include "KsqXPVS.h"
#include "MiniHtml.h"

CLASSLIB_IMPLEMENT(TCustomKsqOfficeCheckBox)
CLASSLIB_IMPLEMENT(TKsqOfficeCheckBox)

namespace {
// The comma expression runs RegisterClasses during static initialisation; the constant exists only
// to trigger that call.
const bool registeredOfficeCheckBox = (RegisterClasses({TKsqOfficeCheckBox::StaticClass()}), true);

constexpr int kThemedGlyph = 16;
constexpr int kGlyphStrip = 20;      // invalidated when the state changes
constexpr int kGlyphDownStrip = 16;  // invalidated on presses and releases
constexpr int kCaptionTop = 4, kCaptionIndent = 16;
constexpr int kCaptionGap = 3;          // between a caption read right to left and the glyph
constexpr int kButtonCheckBoxPart = 3;  // BP_CHECKBOX of the "button" class

// Shared by the whole process: a new source takes effect in each check box the next time it
// chooses its glyph.
TComctlVersionSource comctlSource = nullptr;

// A null entry point counts as themes being off, so the caller falls back to the bitmaps.
bool ThemesActive() {
  auto isThemeActive = ThemeApi<BOOL(WINAPI*)()>(teIsThemeActive);
  return isThemeActive && isThemeActive();
}

// The glyph bitmaps by checked and by look: pressed, hot, at rest.
// clang-format off
constexpr const char* kGlyphBitmaps[2][3] = {
  {"KsqOFCUD", "KsqOFCUH", "KsqOFCU"},
  {"KsqOFCCD", "KsqOFCCH", "KsqOFCC"},
};
// clang-format on
}  // namespace

// Reads the version block into a buffer and takes the fixed file information from its root entry.
// A high word of 6 and a low word of 10 give 6 * 65536 + 10 = 393226.
int SystemComctlVersion() {
  const char* const file = "COMCTL32.DLL";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) return -1;
  std::vector<char> data(size);
  // Points into data after the query, so it may be read only while that buffer lives.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(file, 0, size, data.data()) ||
      !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
    return -1;
  // Keeping only the low byte of the major number holds the result within 24 bits, so a real
  // version cannot come out negative and be taken for the -1 of a failure.
  return static_cast<int>(((fixed->dwFileVersionMS >> 16) & 0xFF) << 16 | (fixed->dwFileVersionMS & 0xFFFF));
}

int SystemComctlMajorVersion() {
  const int version = SystemComctlVersion();
  return version < 0 ? -1 : version >> 16;
}

int ComctlMajorVersion() { return comctlSource ? comctlSource() : SystemComctlMajorVersion(); }

void SetComctlVersionSource(TComctlVersionSource source) { comctlSource = source; }

// ---- TCustomKsqOfficeCheckBox -------------------------------------------------------------
TCustomKsqOfficeCheckBox::TCustomKsqOfficeCheckBox(TComponent* owner)
    : TCustomControl(owner),
      disabledFontColor_(kCheckBoxColors.DisabledFont),
      shadowColor_(kCheckBoxColors.Shadow),
      urlColor_(kCheckBoxColors.URL),
      isXPOrLater_(XPOrLater()),
      cache_(std::make_unique<THTMLPictureCache>()) {
  // Clicks come only from the press-and-release rules below.
  ControlStyle.Exclude(csClickEvents);
  SetBounds(Left(), Top(), 120, 20);
  SetParentColor(true);
}

TCustomKsqOfficeCheckBox::~TCustomKsqOfficeCheckBox() = default;

// The defaults repeat what a new control starts with, such as ShadowOffset 1 and the three
// kCheckBoxColors values. Change a field's initial value and its default together.
void TCustomKsqOfficeCheckBox::Publish(TPublisher<TCustomKsqOfficeCheckBox>& p) {
  using T = TCustomKsqOfficeCheckBox;
  p.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
  p.Property("ButtonVertAlign", &T::ButtonVertAlign, &T::SetButtonVertAlign).Default(tlTop);
  p.Property("DisabledFontColor", &T::DisabledFontColor, &T::SetDisabledFontColor)
      .Default(kCheckBoxColors.DisabledFont);
  p.Property("Down", &T::Down, &T::SetDown).Default(false);
  p.Property("Ellipsis", &T::Ellipsis, &T::SetEllipsis).Default(false);
  p.Property("Images", &T::Images, &T::SetImages);
  p.Property("PictureContainer", &T::PictureContainer, &T::SetPictureContainer);
  p.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  p.Property("ReturnIsTab", &T::ReturnIsTab, &T::SetReturnIsTab).Default(false);
  p.Property("ShadowColor", &T::ShadowColor, &T::SetShadowColor).Default(kCheckBoxColors.Shadow);
  p.Property("ShadowOffset", &T::ShadowOffset, &T::SetShadowOffset).Default(1);
  p.Property("State", &T::State, &T::SetState).Default(cbUnchecked);
  p.Property("Themed", &T::Themed, &T::SetThemed).Default(false);
  p.Property("URLColor", &T::URLColor, &T::SetURLColor).Default(kCheckBoxColors.URL);
  // The setter ignores its argument, so the text comes from the code alone and there is nothing to
  // store.
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
  p.Property("ParentColor", &T::ParentColor, &T::SetParentColor).Default(true);
  p.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(false);
  p.Property("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag);
  p.Property("DragKind", &T::DragKind, &T::SetDragKind).Default(dkDrag);
  p.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);
  p.Event("OnDragDrop", &T::OnDragDrop);
  p.Event("OnDragOver", &T::OnDragOver);
  p.Event("OnEndDrag", &T::OnEndDrag);
  p.Event("OnAnchorClick", &T::OnAnchorClick);
  p.Event("OnAnchorEnter", &T::OnAnchorEnter);
  p.Event("OnAnchorExit", &T::OnAnchorExit);
}

std::string TCustomKsqOfficeCheckBox::Version() const { return VersionText(0x01020100); }

// The list is borrowed, not owned. The old list's notification is dropped before the new one is
// asked for, so setting the same list again still ends with it registered.
void TCustomKsqOfficeCheckBox::SetImages(TCustomImageList* v) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TCustomKsqOfficeCheckBox::SetPictureContainer(TPictureContainer* v) {
  if (pictureContainer_) pictureContainer_->RemoveFreeNotification(this);
  pictureContainer_ = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

// Forgets a borrowed component that is being destroyed; otherwise the next CaptionParams would
// hand a dangling pointer to the markup code.
void TCustomKsqOfficeCheckBox::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == images_) images_ = nullptr;
  if (component == pictureContainer_) pictureContainer_ = nullptr;
}

void TCustomKsqOfficeCheckBox::Loaded() {
  TCustomControl::Loaded();
  // Taken after the inherited call and kept for MouseMove, which puts this cursor back when the
  // pointer leaves a link. Until Loaded runs, the cursor put back is crDefault.
  loadedCursor_ = Cursor();
}

void TCustomKsqOfficeCheckBox::InvalidateGlyphStrip(int width) {
  if (!HandleAllocated()) return;
  RECT strip{0, 0, width, Height()};
  // With a width of 120 and a strip of 20, this covers x from 100 to 120.
  if (GlyphOnRight()) strip = {Width() - width, 0, Width(), Height()};
  // No erase is asked for, since Paint lays down the parent's background itself.
  InvalidateRect(Handle(), &strip, FALSE);
}

// Only the glyph changes with the state: the caption stays as painted.
void TCustomKsqOfficeCheckBox::SetState(TCheckBoxState v) {
  if (v == state_) return;
  state_ = v;
  if (Parent()) InvalidateGlyphStrip(kGlyphStrip);
}

// Repaints also while disabled, and never clicks.
void TCustomKsqOfficeCheckBox::SetChecked(bool v) {
  // Writes state_ directly, without SetState's test for an equal value, so the whole control
  // repaints even when nothing changed. A grayed box leaves that state here.
  state_ = v ? cbChecked : cbUnchecked;
  Invalidate();
}

void TCustomKsqOfficeCheckBox::Toggle() {
  // A grayed box counts as not checked, so flipping it makes it checked.
  if (!readOnly_) SetChecked(!GetChecked());
}

bool TCustomKsqOfficeCheckBox::ThemedGlyph() {
  // The flags and the theme test come first, so the version is asked for only when themes are
  // active. An unknown version (-1) counts as new enough.
  return isXPOrLater_ && themed_ && ThemesActive() && (ComctlMajorVersion() > 5 || ComctlMajorVersion() == -1);
}

// In a client area 120 wide and 20 high, a 16 x 16 glyph gets top 4 by default, 10 - 8 = 2 when
// centred and 20 - 16 = 4 at the bottom. On the right its left edge is 120 - 16 - 1 = 103, which
// leaves one pixel free at the border.
TRect TCustomKsqOfficeCheckBox::GlyphRect(int width, int height) {
  const int client = ClientHeight();
  int top = 4;
  if (buttonVertAlign_ == tlCenter) top = client / 2 - height / 2;
  if (buttonVertAlign_ == tlBottom) top = client - height;
  const int left = GlyphOnRight() ? ClientWidth() - width - 1 : 0;
  return TRect(left, top, left + width, top + height);
}

// The theme numbers its states in groups of four: normal, hot, pressed, disabled. Disabled wins
// over pressed, and pressed over hot: a checked box held down gives 5 + 2 = 7, a disabled grayed
// one 9 + 3 = 12. The table is indexed by the state's enum value, so its order must follow the
// enum.
int TCustomKsqOfficeCheckBox::ThemeState() const {
  static constexpr int kNormal[] = {1, 5, 9};  // unchecked, checked, grayed
  int state = kNormal[state_];
  if (!Enabled()) return state + 3;
  if (down_) return state + 2;
  if (hot_) return state + 1;
  return state;
}

// Pressed wins over hot, so a checked box under the pointer gives "KsqOFCCH" and, once pressed,
// "KsqOFCCD". A grayed box uses the unchecked row, and disabling the control does not change the
// name.
const char* TCustomKsqOfficeCheckBox::GlyphBitmapName() const {
  const int look = down_ ? 0 : hot_ ? 1 : 2;
  return kGlyphBitmaps[state_ == cbChecked ? 1 : 0][look];
}

bool TCustomKsqOfficeCheckBox::DrawThemedGlyph(TCanvas* canvas) {
  auto open = ThemeApi<HTHEME(WINAPI*)(HWND, LPCWSTR)>(teOpenThemeData);
  auto draw = ThemeApi<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(teDrawThemeBackground);
  auto close = ThemeApi<HRESULT(WINAPI*)(HTHEME)>(teCloseThemeData);
  // All three functions are required before the theme is opened, so a handle is not obtained
  // without the means to close it. False tells DrawGlyph to use the bitmap.
  if (!open || !draw || !close) return false;
  // Opened and closed within each paint, so no handle has to be renewed when the user switches
  // themes.
  HTHEME theme = open(Handle(), L"button");
  if (!theme) return false;
  const RECT box = GlyphRect(kThemedGlyph, kThemedGlyph);
  draw(theme, canvas->Handle(), kButtonCheckBoxPart, ThemeState(), &box, nullptr);
  close(theme);
  return true;
}

void TCustomKsqOfficeCheckBox::DrawBitmapGlyph(TCanvas* canvas) {
  TBitmap glyph;
  // A null module name means the running program's executable, so the bitmaps are looked for there
  // even if this code is linked into a DLL.
  glyph.LoadFromResourceName(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), GlyphBitmapName());
  glyph.SetTransparent(true);
  const TRect r = GlyphRect(glyph.Width(), glyph.Height());
  canvas->Draw(r.left, r.top, &glyph);
}

void TCustomKsqOfficeCheckBox::DrawGlyph(TCanvas* canvas) {
  if (ThemedGlyph() && DrawThemedGlyph(canvas)) return;
  DrawBitmapGlyph(canvas);
}

// The caption's markup call, in its rectangle beside the glyph.
TMiniHtmlParams TCustomKsqOfficeCheckBox::CaptionParams(TCanvas* canvas) {
  TRect r = ClientRect();
  r.top += kCaptionTop;
  // In a client area of 120 x 20 the caption gets x from 0 to 104 with the glyph on the right, or
  // from 16 to 120 with it on the left; y runs from 4 to 20 in both cases.
  if (GlyphOnRight()) {
    r.left = 0;
    r.right -= kCaptionIndent;
  } else {
    r.left += kCaptionIndent;
  }
  return {.Canvas = canvas,
          .Text = Caption(),
          .Rect = r,
          .Images = images_,
          .ShadowOffset = shadowOffset_,
          .WordWrap = !ellipsis_,
          .URLColor = urlColor_,
          .ShadowColor = shadowColor_,
          .Cache = cache_.get(),
          .Container = pictureContainer_};
}

// Measures the caption; read right to left, it then moves to end against the glyph.
TMiniHtmlResults TCustomKsqOfficeCheckBox::PlaceCaption(TMiniHtmlParams& params) {
  TMiniHtmlResults measured;
  params.CheckHeight = true;
  DrawMiniHtml(params, measured);
  // Switched off again because the callers go on to draw or hit-test with the same params.
  params.CheckHeight = false;
  // With a right edge of 104 and a text 60 wide, the caption starts at 104 - 60 - 3 = 41. Right
  // alignment alone does not move it; only right-to-left reading does.
  if (UseRightToLeftReading()) params.Rect.left = params.Rect.right - measured.XSize - kCaptionGap;
  return measured;
}

void TCustomKsqOfficeCheckBox::DrawCaption(TCanvas* canvas) {
  TMiniHtmlParams params = CaptionParams(canvas);
  const TMiniHtmlResults measured = PlaceCaption(params);
  // Kept aside because the disabled branch shifts params.Rect for the copy and needs the original
  // place for the text on top and for the focus frame.
  const TRect r = params.Rect;
  TMiniHtmlResults drawn;
  if (Enabled()) {
    canvas->Font()->SetColor(Font()->Color());
    DrawMiniHtml(params, drawn);
  } else {
    // A white copy one pixel down and right makes the grey text look engraved.
    canvas->Font()->SetColor(kCheckBoxColors.DisabledCopy);
    // Links would otherwise keep their own colour in the copy, so it is overridden here and again
    // for the second pass.
    params.URLColor = kCheckBoxColors.DisabledCopy;
    params.Rect = TRect(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
    DrawMiniHtml(params, drawn);
    canvas->Font()->SetColor(disabledFontColor_);
    params.URLColor = kCheckBoxColors.DisabledURL;
    params.Rect = r;
    DrawMiniHtml(params, drawn);
  }
  if (hasFocus_)
    DrawDottedFrame(canvas, TRect(r.left, r.top, r.left + measured.XSize + 3, r.top + measured.YSize), Font()->Color());
}

// The background must come first: WM_ERASEBKGND is answered without erasing, so nothing else
// clears the old pixels.
void TCustomKsqOfficeCheckBox::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  PaintParentBackground(this, canvas->Handle());
  DrawGlyph(canvas);
  // With a clear brush the caption's text does not fill the parent's background behind it.
  canvas->Brush()->SetStyle(bsClear);
  DrawCaption(canvas);
}

// Hit-tested where the caption is drawn.
std::string TCustomKsqOfficeCheckBox::AnchorAt(int x, int y) {
  TMeasureCanvas canvas;
  // The same font as in Paint is needed, or the measured lines and links would lie elsewhere than
  // the drawn ones.
  canvas->Font()->Assign(Font());
  TMiniHtmlParams params = CaptionParams(canvas.Get());
  PlaceCaption(params);
  params.X = x;
  params.Y = y;
  params.CheckHotSpot = true;
  TMiniHtmlResults hit;
  DrawMiniHtml(params, hit);
  return hit.AnchorVal;
}

void TCustomKsqOfficeCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Lets MouseUp tell a release that follows a press here from one whose press began elsewhere.
  mouseDownSeen_ = true;
  std::string anchor;
  // Links open only when the control already has the focus. A press that merely brings the focus
  // leaves anchor empty and goes on as an ordinary press.
  if (Focused()) {
    anchor = AnchorAt(x, y);
    if (!anchor.empty()) OpenAnchor(this, anchor, OnAnchorClick);
  } else if (CanFocus() && !ComponentState().Contains(csDesigning)) {
    SetFocus();
  }
  if (anchor.empty()) {
    TCustomControl::MouseDown(button, shift, x, y);
    // With the capture, moves and the release still arrive here after the pointer leaves the
    // control, and MouseMove can tell whether it is inside.
    SetMouseCapture(true);
    down_ = true;
  }
  InvalidateGlyphStrip(kGlyphDownStrip);
}

void TCustomKsqOfficeCheckBox::MouseMove(TShiftState shift, int x, int y) {
  // While captured, the pressed flag follows the pointer: it drops when the pointer is dragged out
  // and returns when it comes back.
  if (MouseCapture()) down_ = Inside(x, y);
  if (Focused()) {
    const std::string anchor = AnchorAt(x, y);
    // The enter event fires for a different link, or for the same one if the cursor has gone back
    // to crDefault. Going straight from one link to another raises a second enter with no exit
    // between them.
    if (!anchor.empty() && (anchor != lastAnchor_ || Cursor() == crDefault)) {
      lastAnchor_ = anchor;
      SetCursor(crHandPoint);
      OnAnchorEnter(this, anchor);
    } else if (anchor.empty() && Cursor() == crHandPoint) {
      lastAnchor_.clear();
      SetCursor(loadedCursor_);
      OnAnchorExit(this, "");
    }
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TCustomKsqOfficeCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  SetMouseCapture(false);
  // Cleared before Toggle and Click, so a click handler already sees the control as released.
  down_ = false;
  if (Inside(x, y) && Focused() && mouseDownSeen_) {
    Toggle();
    Click();
  }
  TCustomControl::MouseUp(button, shift, x, y);
  InvalidateGlyphStrip(kGlyphDownStrip);
  mouseDownSeen_ = false;
}

void TCustomKsqOfficeCheckBox::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_RETURN && returnIsTab_) {
    // The inherited handler sees Tab instead of Return, and the posted message sends a Tab key
    // press through the message queue.
    key = VK_TAB;
    PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (key == VK_SPACE) down_ = true;
  TCustomControl::KeyDown(key, shift);
}

void TCustomKsqOfficeCheckBox::KeyUp(WORD& key, TShiftState shift) {
  // The state changes on release, so the repeated key-downs of a held space bar still toggle it
  // once.
  if (key == VK_SPACE) {
    down_ = false;
    Toggle();
    Click();
  }
  TCustomControl::KeyUp(key, shift);
}

// Returns false to leave the character to the inherited handling. The state flips before the
// event, so the handler reads the new value; OnClick is called directly rather than through Click,
// and the focus moves last.
bool TCustomKsqOfficeCheckBox::DialogChar(TMessage& m) {
  if (!IsAccel(static_cast<char>(m.WParam), Caption()) || !CanFocusByKey()) return false;
  Toggle();
  OnClick(this);
  if (TabStop() && !ComponentState().Contains(csDesigning)) SetFocus();
  m.Result = 1;
  return true;
}

// The flag is set after the inherited handling and before the repaint, since DrawCaption reads it
// to decide on the dotted frame.
void TCustomKsqOfficeCheckBox::FocusChanged(TMessage& m, bool focused) {
  TCustomControl::Dispatch(m);
  hasFocus_ = focused;
  Repaint();
}

void TCustomKsqOfficeCheckBox::RedrawGlyph() {
  if (!HandleAllocated()) return;
  InvalidateGlyphStrip(kGlyphStrip);
  // Paints at once instead of waiting for the queue to run dry, so the hover look follows the
  // pointer promptly.
  UpdateWindow(Handle());
}

void TCustomKsqOfficeCheckBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // A result of 1 reports the background as erased, which avoids a flash before Paint fills it.
    case WM_ERASEBKGND: m.Result = 1; return;
    case WM_SETFOCUS: FocusChanged(m, true); return;
    case WM_KILLFOCUS: FocusChanged(m, false); return;
    case CM_DIALOGCHAR:
      if (!DialogChar(m)) TCustomControl::Dispatch(m);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(m);
      hot_ = m.Msg == CM_MOUSEENTER;
      RedrawGlyph();
      return;
    // Enabling changes the caption's colours and a new text its layout, so the glyph strip alone
    // would not do.
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(m);
      Invalidate();
      return;
    // It shows its parent's background, which differs at every place: moved as well as
    // sized, it paints anew rather than keep the bits it took along.
    case WM_MOVE:
    case WM_SIZE:
      TCustomControl::Dispatch(m);
      Invalidate();
      return;
    default: TCustomControl::Dispatch(m);
  }
}

// ---- TKsqOfficeCheckBox -------------------------------------------------------------------
TKsqOfficeCheckBox::TKsqOfficeCheckBox(TComponent* owner) : TCustomKsqOfficeCheckBox(owner) { SetCaption(ClassName()); }

void TKsqOfficeCheckBox::Publish(TPublisher<TKsqOfficeCheckBox>& p) {
  // Checked and State are two views of the same field. A grayed box reads here as false, which is
  // the default, so only State tells it from an unchecked one.
  p.Property("Checked", &TKsqOfficeCheckBox::Checked, &TKsqOfficeCheckBox::SetChecked).Default(false);
}
