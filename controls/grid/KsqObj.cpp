/*
 * Provides the grid's small helper classes and its button control. The integer and sort lists keep
 * numbers in the pointer slots of a plain list, the control list owns its entries, and the arrow
 * and popup windows shape and paint themselves. In the button, mouse, group and action code sets
 * down_, state_, hot_ and dragging_; Paint first settles state_ and then derives the face, the
 * content offset, the glyph and the caption from these fields. Buttons of one group reach each
 * other through a CM_BUTTONPRESSED broadcast by their parent. The action link remembers what it
 * last passed on, so values changed by hand on the button are not overwritten.
 */
#include "KsqObj.h"

#include <memory>

#include "KsqOfficeCheckBox.h"
#include "KsqUtilDraw.h"
#include "KsqXPVS.h"
#include "Menus.h"
#include "MiniHtml.h"
#include "SysUtils.h"

namespace {
// The number is carried in the pointer's own bits and nothing is allocated. Widening through
// intptr_t keeps the sign, so -1 comes back from FromItem as -1.
void* ToItem(int v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); }
int FromItem(void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

// ---- TIntList -----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TIntList)

int TIntList::GetInteger(int index) const { return FromItem(Get(index)); }

// Changed() follows the store, so code it reaches already finds the new value in the list.
void TIntList::SetInteger(int index, int value) {
  Put(index, ToItem(value));
  Changed();
}

void TIntList::AddValue(int value) {
  Add(ToItem(value));
  Changed();
}

void TIntList::InsertValue(int index, int value) { Insert(index, ToItem(value)); }

void TIntList::DeleteAt(int index) {
  Delete(index);
  Changed();
}

// Removes one occurrence, the one IndexOf finds; further duplicates stay, and a value that is not
// in the list changes nothing.
void TIntList::DeleteValue(int value) {
  if (const int i = IndexOf(ToItem(value)); i >= 0) DeleteAt(i);
}

bool TIntList::HasValue(int value) const { return IndexOf(ToItem(value)) >= 0; }

// The separator goes before every value but the first: 3, -1, 7 gives "3,-1,7", and an empty list
// gives an empty string.
std::string TIntList::GetCommaValues() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) text += (i ? "," : "") + IntToStr(GetInteger(i));
  return text;
}

// The old values go first and the pieces are added one at a time, so if StrToInt throws on a
// piece, the list holds just the numbers read before it.
void TIntList::SetCommaValues(const std::string& text) {
  Clear();
  TStringList pieces;
  pieces.SetCommaText(text);
  for (int i = 0; i < pieces.Count(); ++i) AddValue(StrToInt(pieces.Get(i)));
}

// ---- TSortIndexList -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TSortIndexList)

void TSortIndexList::AddSortColumn(int column, bool ascending) {
  // An ascending column is stored as its plain number, a descending one as the same number with
  // kDescending set. The work is done unsigned so that the flag cannot disturb the sign
  // arithmetic.
  AddValue(ascending ? column : static_cast<int>(static_cast<uint32_t>(column) | kDescending));
}

// Masks the direction out, so the caller gets the bare column whichever way it sorts.
int TSortIndexList::ColumnAt(int index) const {
  return static_cast<int>(static_cast<uint32_t>(GetInteger(index)) & ~kDescending);
}

// Compares bare columns, so a column is found in either direction; HasValue and IndexOf would
// match only the exact stored number, flag included.
int TSortIndexList::IndexOfColumn(int column) const {
  for (int i = 0; i < Count(); ++i)
    if (ColumnAt(i) == column) return i;
  return -1;
}

// The exclusive-or flips only the direction flag: the column keeps its number and its place in the
// sort order. A column that is not in the list is ignored.
void TSortIndexList::ToggleDirection(int column) {
  if (const int i = IndexOfColumn(column); i >= 0)
    SetInteger(i, static_cast<int>(static_cast<uint32_t>(GetInteger(i)) ^ kDescending));
}

// ---- TControlList -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TControlList)

TControlList::~TControlList() {
  while (Count() > 0) DeleteAt(0);
}

// The list owns its entries. The pointer is taken before the slot goes, and the object dies on
// return, so its destructor runs when the list no longer holds it.
void TControlList::DeleteAt(int index) {
  std::unique_ptr<TObject> entry(ControlAt(index));
  Delete(index);
}

// ---- TArrowWindow -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TArrowWindow)

namespace {
// clang-format off
constexpr POINT kArrows[4][7] = {
  {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}},   // up
  {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}},    // down
  {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}},   // right
  {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}},   // left
};
// clang-format on
}  // namespace

TArrowWindow::TArrowWindow(TWinControl* grid, uint8_t direction) : TPanel(grid), direction_(direction) {
  SetVisible(false);
  SetColor(clLime);
  if (grid) SetParent(grid);
}

void TArrowWindow::CreateParams(TCreateParams& params) {
  TPanel::CreateParams(params);
  // Assigned, not combined: the child style the base class chose is dropped, so the arrow can lie
  // outside its parent's client area.
  params.Style = WS_POPUP;
}

// An unknown direction keeps seven points at (0, 0): an empty shape.
void TArrowWindow::CreateWnd() {
  TPanel::CreateWnd();
  for (int i = 0; i < 7; ++i) points_[i] = direction_ < 4 ? kArrows[direction_][i] : POINT{0, 0};
  // The region needs the window's handle, hence the place after the base call. Once SetWindowRgn
  // succeeds the system owns the region, so it must not be deleted here.
  SetWindowRgn(Handle(), CreatePolygonRgn(points_, 7, WINDING), TRUE);
}

// Fills the whole client rectangle; the window region cuts it down to the arrow.
void TArrowWindow::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Pen()->SetColor(Color());
  Canvas()->Rectangle(ClientRect());
}

// ---- TPopupButton -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TPopupButton)

void TPopupButton::Publish(TPublisher<TPopupButton>& p) {
  p.Property("Caption", &TPopupButton::Caption);
  p.Property("Flat", &TPopupButton::Flat).Default(false);
  p.Property("GradFrom", &TPopupButton::GradFrom).Default(clNone);
  p.Property("GradTo", &TPopupButton::GradTo).Default(clNone);
  p.Property("GradMirrorFrom", &TPopupButton::GradMirrorFrom).Default(clBlack);
  p.Property("GradMirrorTo", &TPopupButton::GradMirrorTo).Default(clBlack);
}

TPopupButton::TPopupButton(TComponent* owner) : TCustomControl(owner) { DoubleBuffered = true; }

void TPopupButton::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // WS_DISABLED keeps mouse and keyboard input away from this window. The style is replaced as a
  // whole, so nothing of the base's child style remains.
  params.Style = WS_POPUP | WS_DISABLED | WS_BORDER;
  // CS_SAVEBITS lets the system keep the covered screen area and put it back when the window goes,
  // without the windows below having to repaint.
  params.WindowClass.style |= CS_SAVEBITS;
  SetColor(clBtnFace);
}

void TPopupButton::CreateWnd() {
  TCustomControl::CreateWnd();
  // Runs for each new window handle, since topmost belongs to the window and not to the control.
  // SWP_NOACTIVATE leaves the focus where it was.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TPopupButton::Paint() { PaintOn(Canvas(), ClientRect()); }

// Takes its canvas and rectangle as arguments, so the same look can be drawn elsewhere than on the
// button's own window; that window may not exist yet, which is why the handle is passed on only
// when allocated.
void TPopupButton::PaintOn(TCanvas* canvas, TRect r) {
  if (!Flat) {
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(r.left, r.bottom - 1);
    canvas->LineTo(r.left, r.top);
    canvas->LineTo(r.right - 1, r.top);
    canvas->Pen()->SetColor(clGray);
    canvas->LineTo(r.right - 1, r.bottom - 1);
    // LineTo leaves out its end point, so the line runs to r.left - 1 to include the corner pixel.
    canvas->LineTo(r.left - 1, r.bottom - 1);
    // The face must not cover the edges just drawn: (0, 0, 100, 20) becomes (1, 1, 99, 19).
    r = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  }
  FillCellBackground(canvas, r, GradFrom, GradTo, GradMirrorFrom, GradMirrorTo, true, clNone, false, true);
  canvas->Brush()->SetStyle(bsClear);
  // A closing tag is what selects the HTML drawing: "<b>New</b>" is rendered with its markup,
  // while "a < b" is drawn as plain text.
  if (Caption.find("</") == std::string::npos) {
    TRect text = r;
    canvas->DrawText(Caption, text, DT_CENTER | DT_END_ELLIPSIS);
  } else {
    TMiniHtmlExResults results;
    DrawMiniHtmlEx({.Canvas = canvas,
                    .Text = Caption,
                    .Rect = r,
                    .Images = Images,
                    .X = 2,
                    .Y = 2,
                    .ShadowOffset = 2,
                    .URLColor = clBlue,
                    .ShadowColor = clGray,
                    .Window = HandleAllocated() ? Handle() : nullptr},
                   results);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

// ---- TFilePicture -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TFilePicture)

void TFilePicture::Publish(TPublisher<TFilePicture>& p) {
  p.Property("Filename", &TFilePicture::Filename, &TFilePicture::SetFilename);
  p.Property("Width", &TFilePicture::Width, nullptr);
  p.Property("Height", &TFilePicture::Height, nullptr);
}

// The picture is loaded only to learn its size and is dropped on return; the object keeps the
// name, width and height.
void TFilePicture::SetFilename(const std::string& name) {
  filename_ = name;
  TPicture picture;
  picture.LoadFromFile(name);
  width_ = picture.Width();
  height_ = picture.Height();
}

// Reads the file again at each draw, because the image itself is not kept; the file must therefore
// still be there when drawing. Without a name nothing is drawn.
void TFilePicture::DrawStretched(TCanvas* canvas, const TRect& r) {
  if (filename_.empty()) return;
  TPicture picture;
  picture.LoadFromFile(filename_);
  canvas->StretchDraw(r, picture.Graphic());
}

// Copies the name and the known size without touching the file. A source of another type is left
// to the base class.
void TFilePicture::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFilePicture*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  filename_ = other->filename_;
  width_ = other->width_;
  height_ = other->height_;
}

CLASSLIB_IMPLEMENT(TFileStringList)

// ---- The grid button's helpers ------------------------------------------------------------
bool IsWinXPOrLater() {
  OSVERSIONINFOA info{};
  // GetVersionExA recognises the structure by this size and fails if it is not set before the
  // call.
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) return false;
#pragma GCC diagnostic pop
  // Version 5.0 (Windows 2000) fails, 5.1 (XP) passes by its minor number, and 6.0 and later pass
  // by the major number alone.
  return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 0);
}

// Returns 1, 2 or 3 for the three named colour schemes and 0 for anything else: an older system,
// missing theme functions, themes switched off, a failed query or an unknown scheme name.
int GridXPColorScheme() {
  if (!IsWinXPOrLater()) return 0;
  using TIsActive = BOOL(WINAPI*)();
  using TCurrentName = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
  // The theme functions are looked up at run time, so either pointer can be null and both are
  // tested before use.
  auto active = ThemeApi<TIsActive>(teIsThemeActive);
  auto name = ThemeApi<TCurrentName>(teGetCurrentThemeName);
  if (!active || !name || !active()) return 0;
  wchar_t file[255]{}, color[255]{}, size[255]{};
  if (FAILED(name(file, 255, color, 255, size, 255))) return 0;
  const std::wstring scheme(color);
  return scheme == L"NormalColor" ? 1 : scheme == L"HomeStead" ? 2 : scheme == L"Metallic" ? 3 : 0;
}

void DrawButtonGradient(TCanvas* canvas, TColor from, TColor to, TColor border, int steps, const TRect& r,
                        bool horizontal) {
  PaintGradientStripes(canvas, from, to, steps, r, horizontal);
  if (border == clNone) return;
  canvas->Pen()->SetColor(border);
  // Rectangle would otherwise fill its inside with the brush and wipe out the gradient. The solid
  // style is put back for the drawing that follows.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(r);
  canvas->Brush()->SetStyle(bsSolid);
}

// ---- TKsqGridButtonActionLink -------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsqGridButtonActionLink)

TKsqGridButtonActionLink::TKsqGridButtonActionLink(TKsqGridButton* client)
    : TControlActionLink(client), button_(client) {}

// Before the first PassOn the caption counts as linked. Afterwards it stays linked while the
// button still shows the remembered text: if the action gave "Save" and the button was renamed
// "Store", the action no longer changes it.
bool TKsqGridButtonActionLink::IsCaptionLinked() const { return !remembered_ || button_->Caption() == caption_; }

// Besides matching the remembered state, the button must be in a group that allows all buttons up,
// as only then can SetDown follow the action both ways.
bool TKsqGridButtonActionLink::IsCheckedLinked() const {
  return remembered_ && button_->GroupIndex() != 0 && button_->AllowAllUp() && button_->Down() == checked_;
}

bool TKsqGridButtonActionLink::IsGroupIndexLinked() const {
  return remembered_ && button_->GroupIndex() == groupIndex_;
}

void TKsqGridButtonActionLink::SetCaption(const std::string& value) {
  if (IsCaptionLinked()) button_->SetCaption(value);
}

void TKsqGridButtonActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) button_->SetDown(value);
}

void TKsqGridButtonActionLink::SetGroupIndex(int value) {
  if (IsGroupIndexLinked()) button_->SetGroupIndex(value);
}

// The setters run before the new values are remembered, because their tests compare the button
// with the old ones: with group 1 remembered and shown, a change to 2 gets through, whereas
// remembering 2 first would make the button look changed by hand. On the first call nothing is
// remembered yet, so both setters do nothing. The caption is not passed here; ActionChange deals
// with it.
void TKsqGridButtonActionLink::PassOn(TCustomAction* action) {
  SetChecked(action->Checked());
  SetGroupIndex(action->GroupIndex());
  remembered_ = true;
  caption_ = action->Caption();
  checked_ = action->Checked();
  groupIndex_ = action->GroupIndex();
}

// ---- TKsqGridButton -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsqGridButton)

namespace {
bool Pressed(TButtonState s) { return s == bsDown || s == bsExclusive; }

// Works on a copy, so the caller's bitmap keeps its own transparency settings. With tmAuto the
// bottom-left pixel gives the transparent colour, the same pixel CreateShade takes as background.
void DrawTransparentAt(TCanvas* canvas, TBitmap* bitmap, TPoint at) {
  TBitmap copy;
  copy.Assign(bitmap);
  copy.SetTransparentMode(tmAuto);
  copy.SetTransparent(true);
  canvas->Draw(at.x, at.y, &copy);
}

void SetPen(TCanvas* canvas, TColor color) {
  canvas->Pen()->SetColor(color);
  canvas->Pen()->SetWidth(1);
}

// A face of fill, or a gradient from fill to end, with a border in pen (clNone: none; a
// plain face then takes the fill colour for its edge).
void PaintFace(TCanvas* canvas, const TRect& r, TColor fill, TColor end, TColor pen) {
  if (end != clNone) {
    DrawButtonGradient(canvas, fill, end, pen, 16, r, false);
    return;
  }
  SetPen(canvas, pen == clNone ? fill : pen);
  canvas->Brush()->SetColor(fill);
  canvas->Rectangle(r);
}

// The clear brush leaves the face inside the border untouched.
void PaintRoundedBorder(TCanvas* canvas, const TRect& r, TColor pen) {
  SetPen(canvas, pen);
  canvas->Brush()->SetStyle(bsClear);
  canvas->RoundRect(r.left, r.top, r.right, r.bottom, 8, 8);
  canvas->Brush()->SetStyle(bsSolid);
}

// A negative amount shrinks: (0, 0, 23, 22) by -1 gives (1, 1, 22, 21).
TRect Grown(const TRect& r, int by) { return TRect(r.left - by, r.top - by, r.right + by, r.bottom + by); }
}  // namespace

void TKsqGridButton::Publish(TPublisher<TKsqGridButton>& p) {
  using T = TKsqGridButton;
  p.Property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(false);
  p.Property("AutoThemeAdapt", &T::AutoThemeAdapt, &T::SetAutoThemeAdapt).Default(false);
  p.Property("AutoXPStyle", &T::AutoXPStyle, &T::SetAutoXPStyle).Default(false);
  p.Property("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(clNone);
  p.Property("BorderDownColor", &T::BorderDownColor, &T::SetBorderDownColor).Default(clNone);
  p.Property("BorderHotColor", &T::BorderHotColor, &T::SetBorderHotColor).Default(clNone);
  p.Property("ColorTo", &T::ColorTo, &T::SetColorTo).Default(clNone);
  // The default comes from the same kGridButtonStartLook the constructor starts from, so the
  // declared default and the real starting value stay equal.
  p.Property("ColorHot", &T::ColorHot, &T::SetColorHot).Default(kGridButtonStartLook.ColorHot);
  p.Property("ColorHotTo", &T::ColorHotTo, &T::SetColorHotTo).Default(clNone);
  p.Property("ColorDown", &T::ColorDown, &T::SetColorDown).Default(kGridButtonStartLook.ColorDown);
  p.Property("ColorDownTo", &T::ColorDownTo, &T::SetColorDownTo).Default(clNone);
  p.Property("ColorChecked", &T::ColorChecked, &T::SetColorChecked).Default(clGray);
  p.Property("ColorCheckedTo", &T::ColorCheckedTo, &T::SetColorCheckedTo).Default(clNone);
  p.Property("Down", &T::Down, &T::SetDown).Default(false);
  p.Property("DropDownButton", &T::DropDownButton, &T::SetDropDownButton).Default(false);
  p.Property("DropDownMenu", &T::DropDownMenu, &T::SetDropDownMenu);
  p.Property("Flat", &T::Flat, &T::SetFlat).Default(true);
  p.Property("Glyph", &T::Glyph, &T::SetGlyph);
  p.Property("GlyphHot", &T::GlyphHot, &T::SetGlyphHot);
  p.Property("GlyphDown", &T::GlyphDown, &T::SetGlyphDown);
  p.Property("GlyphDisabled", &T::GlyphDisabled, &T::SetGlyphDisabled);
  p.Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
  p.Property("Layout", &T::Layout, &T::SetLayout).Default(ksq_grid::blGlyphLeft);
  p.Property("Margin", &T::Margin, &T::SetMargin).Default(-1);
  p.Property("Rounded", &T::Rounded, &T::SetRounded).Default(false);
  p.Property("Shaded", &T::Shaded, &T::SetShaded).Default(true);
  p.Property("ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(true);
  p.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(4);
  p.Property("Style", &T::Style, &T::SetStyle).Default(tasButton);
  p.Event("OnDropDown", &T::OnDropDown);
}

TKsqGridButton::TKsqGridButton(TComponent* owner)
    : TGraphicControl(owner),
      look_{kGridButtonStartLook, clNone},
      glyph_(std::make_unique<TBitmap>()),
      glyphHot_(std::make_unique<TBitmap>()),
      glyphDown_(std::make_unique<TBitmap>()),
      glyphDisabled_(std::make_unique<TBitmap>()),
      shadow_(std::make_unique<TBitmap>()),
      themesAvailable_(ComctlMajorVersion() > 5) {
  // The button clicks itself on mouse up; the platform makes no clicks for it.
  ControlStyle = {csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
  // The normal face colour is taken from the control's own Color when painting, so it has to be
  // copied there from look_.
  SetColor(look_.Color);
  // Drawing into the glyph in place also repaints the button, not just assigning a new one.
  glyph_->OnChange = TNotifyEvent(this, &TKsqGridButton::GlyphChanged);
}

// The action link holds a plain pointer to this button, so the action is let go while the button
// is still whole.
TKsqGridButton::~TKsqGridButton() { SetAction(nullptr); }

void TKsqGridButton::GlyphChanged(TObject*) { Invalidate(); }

void TKsqGridButton::SetGlyph(TBitmap* v) {
  glyph_->Assign(v);
  // A disabled glyph that is already there is kept; the grey copy is derived only when there is
  // none.
  if (glyphDisabled_->Empty()) MakeDisabledGlyph();
  Invalidate();
}

// Each pixel becomes the grey ((R + G + B) / 3) / 2 + 96.
void TKsqGridButton::MakeDisabledGlyph() {
  glyphDisabled_->Assign(glyph_.get());
  TCanvas* c = glyphDisabled_->Canvas();
  for (int y = 0; y < glyphDisabled_->Height(); ++y)
    for (int x = 0; x < glyphDisabled_->Width(); ++x) {
      const int32_t rgb = ColorToRGB(c->Pixel(x, y));
      // Halving and adding 96 squeezes the range so the result looks faded and fits a byte: black
      // gives 96, white gives 255 / 2 + 96 = 223.
      const int v = ((GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3) / 2 + 96;
      c->SetPixel(x, y, RGBColor(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)));
    }
}

// A grey silhouette of the glyph on the glyph's own background colour (its bottom-left pixel).
void TKsqGridButton::CreateShade() {
  if (glyph_->Empty()) return;
  const int w = glyph_->Width(), h = glyph_->Height();
  const TRect r(0, 0, w, h);
  const TColor background = glyph_->Canvas()->Pixel(0, h - 1);
  shadow_->SetSize(w, h);
  TCanvas* c = shadow_->Canvas();
  c->Brush()->SetColor(clBlack);
  // First pass: the glyph is copied with its background colour replaced by black.
  c->BrushCopy(r, glyph_.get(), r, background);
  c->SetCopyMode(cmSrcInvert);
  // The exclusive-or with the original glyph turns every drawn pixel black, as it meets itself,
  // while the blackened background takes its original colour back. A red pixel on white becomes
  // black, and the white around it is white again.
  c->CopyRect(r, glyph_->Canvas(), r);
  TBitmap grey;
  grey.SetSize(w, h);
  grey.Canvas()->Brush()->SetColor(clGray);
  // The black silhouette becomes grey and the background stays, so DrawTransparentAt can later
  // leave that background out.
  grey.Canvas()->BrushCopy(r, shadow_.get(), r, clBlack);
  c->SetCopyMode(cmSrcCopy);
  c->CopyRect(r, grey.Canvas(), r);
}

void TKsqGridButton::SetShaded(bool v) {
  shaded_ = v;
  // While the form is loading the glyph may not have been read yet; Loaded makes the shade then.
  if (v && !ComponentState().Contains(csLoading)) CreateShade();
}

void TKsqGridButton::SetAllowAllUp(bool v) {
  // The broadcast also carries the setting: the other buttons of the group copy AllowAllUp from
  // the sender.
  if (StoreChanged(allowAllUp_, v)) UpdateExclusive();
}

void TKsqGridButton::SetGroupIndex(int v) {
  // A button that is down when it joins a group releases the one that was down there.
  if (StoreChanged(groupIndex_, v)) UpdateExclusive();
}

void TKsqGridButton::SetMargin(int v) {
  // -1 asks CalcLayout to work the margin out; anything lower is ignored.
  if (v >= -1) StoreAndInvalidate(margin_, v);
}

void TKsqGridButton::SetAutoThemeAdapt(bool v) {
  autoThemeAdapt_ = v;
  // Switching the adaptation off leaves the current colours as they are.
  if (v) ApplyThemeColors();
}

void TKsqGridButton::SetDropDownMenu(TPopupMenu* v) {
  dropDownMenu_ = v;
  // Asks the menu to report its destruction, so that Notification can clear the pointer before a
  // later press would use it.
  if (v) v->FreeNotification(this);
}

void TKsqGridButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TKsqGridButton::Loaded() {
  TGraphicControl::Loaded();
  if (shaded_) CreateShade();
  if (autoThemeAdapt_) ApplyThemeColors();
}

void TKsqGridButton::AdaptToTheme() { ApplyThemeColors(); }

void TKsqGridButton::ApplyThemeColors() {
  // Assigning through the base reference replaces only that part of look_; members its derived
  // type adds keep their values.
  static_cast<TGridButtonLook&>(look_) = GridButtonThemeLook(GridXPColorScheme());
  look_.BorderColor = clNone;
  SetColor(look_.Color);
  // The flat painting is what draws the hot, down and gradient colours, so the theme look needs
  // it. The field is set directly and one Invalidate serves all the changes.
  flat_ = true;
  Invalidate();
}

// ---- Group and check behaviour ------------------------------------------------------------
void TKsqGridButton::SetDown(bool v) {
  // A plain button outside any group cannot stay down.
  if (groupIndex_ == 0 && style_ == tasButton) v = false;
  // A check button switches freely: no group rule applies and no other button is told.
  if (style_ == tasCheck) {
    down_ = v;
    Invalidate();
    return;
  }
  // In a group without AllowAllUp the button that is down cannot be raised from here; it comes up
  // when another one goes down, through CMButtonPressed.
  if (v == down_ || (down_ && !allowAllUp_)) return;
  down_ = v;
  if (v) {
    if (state_ == bsUp) Invalidate();
    state_ = bsExclusive;
    // Must follow the change of down_, because the receivers read it from the sender.
    UpdateExclusive();
  } else {
    state_ = bsUp;
    Invalidate();
  }
}

void TKsqGridButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !Parent()) return;
  // The pointer is cast to TControl* first because the receiver turns LParam back into a
  // TControl*; both ends must agree on that type.
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(static_cast<TControl*>(this)),
             0};
  Parent()->Broadcast(m);
}

void TKsqGridButton::CMButtonPressed(TMessage& m) {
  auto* sender = dynamic_cast<TKsqGridButton*>(reinterpret_cast<TControl*>(m.LParam));
  // The parent's broadcast comes back to the sender as well, and reaches buttons of other groups;
  // both are passed over.
  if (static_cast<int>(m.WParam) != groupIndex_ || !sender || sender == this) return;
  if (sender->down_ && down_) {
    // Written directly, since SetDown would refuse to raise a button when AllowAllUp is off.
    down_ = false;
    state_ = bsUp;
    if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(false);
    Invalidate();
  }
  // Stored without the setter, which would make each receiver broadcast in turn.
  allowAllUp_ = sender->allowAllUp_;
}

void TKsqGridButton::CMDialogChar(TMessage& m) {
  // For a caption such as "&Save" the letter S clicks the button, provided it can be seen and
  // used. A result of 1 marks the key as handled.
  if (IsAccel(static_cast<char>(m.WParam), Caption()) && Enabled() && OnScreen() && Parent() && Parent()->Showing()) {
    Click();
    m.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(m);
}

// ---- Mouse --------------------------------------------------------------------------------
void TKsqGridButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // The last 12 pixels belong to the arrow: at a client width of 60 that is x from 49 on.
  // dragging_ stays false there, so MouseUp returns early and no click follows.
  if (dropDownButton_ && x > ClientWidth() - 12) {
    state_ = bsUp;
    // The event comes before the popup, so a handler can still prepare the menu.
    OnDropDown(this);
    if (dropDownMenu_ && Parent()) {
      // Left and Top are in the parent's coordinates, hence its ClientToScreen; the menu opens at
      // the button's bottom-left corner.
      const POINT at = Parent()->ClientToScreen({Left(), Top() + Height()});
      dropDownMenu_->Popup(at.x, at.y);
    }
    return;
  }
  if (!down_) {
    state_ = bsDown;
    Invalidate();
  }
  if (style_ == tasCheck) {
    state_ = bsDown;
    Repaint();
  }
  dragging_ = true;
}

void TKsqGridButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_) {
    if (!hot_) UpdateTracking();
    return;
  }
  // While the button is held and the pointer is outside, it shows its resting look; moving back in
  // presses it again.
  TButtonState s = down_ ? bsExclusive : bsUp;
  // The bottom edge counts as inside.
  if (x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight()) s = down_ ? bsExclusive : bsDown;
  if (style_ == tasCheck && down_) s = bsDown;
  if (StoreChanged(state_, s)) Invalidate();
}

void TKsqGridButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  // Without a press that began on the button's main area there is nothing to finish.
  if (!dragging_) return;
  dragging_ = false;
  const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
  if (groupIndex_ == 0) {
    state_ = bsUp;
    if (style_ == tasCheck) {
      SetDown(!down_);
      // SyncPaintState sets bsDown again at the next paint if the button is now checked.
      state_ = bsUp;
    }
    if (inside) Invalidate();
  } else if (inside) {
    // Pressing the button that is already down raises it only with AllowAllUp; otherwise SetDown
    // leaves it down.
    SetDown(!down_);
    if (down_) Repaint();
  } else {
    if (down_) state_ = bsExclusive;
    Repaint();
  }
  // The click comes after the switch, so its handler reads the new Down.
  if (inside) Click();
  UpdateTracking();
}

void TKsqGridButton::Click() { TGraphicControl::Click(); }

void TKsqGridButton::UpdateTracking() {
  if (!flat_ || !Enabled()) return;
  POINT p;
  GetCursorPos(&p);
  // The enter or leave handling decides the final hot state and fires its event.
  if (FindDragTarget(p, true) == this) {
    // The enter handling acts only on a button that is not hot, so hot_ is first set to the
    // opposite of what is wanted; the leave branch does the same the other way round.
    hot_ = false;
    Perform(CM_MOUSEENTER);
  } else {
    hot_ = true;
    Perform(CM_MOUSELEAVE);
  }
}

// The own notice fires OnMouseEnter after the button's handling (the base's notice is muted).
void TKsqGridButton::CMMouseEnter(TMessage& m) {
  if (m.LParam != 0) return TGraphicControl::Dispatch(m);
  {
    // The handler is taken out while the base dispatches, so it does not fire there as well, and
    // the guard puts it back even if the base throws.
    const TNotifyEvent event = std::exchange(OnMouseEnter, nullptr);
    TScopeGuard restore([&] { OnMouseEnter = event; });
    TGraphicControl::Dispatch(m);
  }
  // No highlight while disabled, under automatic dragging or while a window of this thread holds
  // the mouse; the event below fires all the same.
  if (!hot_ && Enabled() && DragMode() != dmAutomatic && !GetCapture()) {
    hot_ = true;
    Repaint();
  }
  OnMouseEnter(this);
}

void TKsqGridButton::CMMouseLeave(TMessage& m) {
  if (m.LParam != 0) return TGraphicControl::Dispatch(m);
  {
    const TNotifyEvent event = std::exchange(OnMouseLeave, nullptr);
    TScopeGuard restore([&] { OnMouseLeave = event; });
    TGraphicControl::Dispatch(m);
  }
  // During a press the highlight stays even when the pointer leaves; UpdateTracking at the end of
  // MouseUp settles it.
  if (hot_ && Enabled() && !dragging_) {
    hot_ = false;
    Invalidate();
  }
  OnMouseLeave(this);
}

void TKsqGridButton::WndProc(TMessage& m) {
  // The colours are renewed before the base handles the message, which still receives it.
  if ((m.Msg == WM_THEMECHANGED || m.Msg == CM_SYSFONTCHANGED) && autoThemeAdapt_) ApplyThemeColors();
  TGraphicControl::WndProc(m);
}

void TKsqGridButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDBLCLK:
      TGraphicControl::Dispatch(m);
      // The control style makes no click events, so the button raises the double click itself, and
      // only while it is down.
      if (down_) DblClick();
      return;
    case CM_ENABLEDCHANGED:
      // A button enabled under a resting pointer becomes hot at once, without waiting for a mouse
      // move.
      UpdateTracking();
      Repaint();
      return;
    case CM_BUTTONPRESSED: CMButtonPressed(m); return;
    case CM_DIALOGCHAR: CMDialogChar(m); return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE: Invalidate(); return;
    case CM_MOUSEENTER: CMMouseEnter(m); return;
    case CM_MOUSELEAVE: CMMouseLeave(m); return;
    default: TGraphicControl::Dispatch(m);
  }
}

// ---- Actions ------------------------------------------------------------------------------
std::unique_ptr<TControlActionLink> TKsqGridButton::CreateActionLink() {
  return std::make_unique<TKsqGridButtonActionLink>(this);
}

void TKsqGridButton::ActionChange(TObject* sender, bool checkDefaults) {
  auto* link = static_cast<TKsqGridButtonActionLink*>(ActionLink());
  const std::string shown = Caption();
  // Asked before the base call, which may replace the caption and so spoil the comparison. Without
  // a link the caption counts as linked.
  const bool captionLinked = !link || link->IsCaptionLinked();
  TGraphicControl::ActionChange(sender, checkDefaults);
  if (!captionLinked) SetCaption(shown);
  // Comes last, because it overwrites the remembered values that the caption test above depends
  // on.
  if (auto* action = dynamic_cast<TCustomAction*>(sender); action && link) link->PassOn(action);
}

// ---- Painting -----------------------------------------------------------------------------
void TKsqGridButton::Paint() {
  // Everything below reads state_, so it has to agree with Enabled, Down and the style first.
  SyncPaintState();
  TCanvas* c = Canvas();
  c->SetFont(Font());
  TRect r(0, 0, Width(), Height());
  PaintFrame(c, r);
  // Comes before the arrow because it may paint the checked face over the whole area, which would
  // cover an arrow already drawn.
  const TPoint offset = ContentOffset(c, r);
  if (dropDownButton_) PaintDropDownArrow(c, r);
  // The state passed here only decides whether the caption is shifted; DrawGlyph and DrawCaption
  // read state_ themselves.
  DrawContent(c, r, offset, down_ && groupIndex_ != 0 ? bsDown : state_);
}

void TKsqGridButton::SyncPaintState() {
  if (!Enabled()) {
    state_ = bsDisabled;
    // Ends a press under way, so that a later mouse release does not click a disabled button.
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  // MouseUp leaves a checked button at bsUp; here it gets its pressed look back.
  if (style_ == tasCheck && down_) state_ = bsDown;
}

void TKsqGridButton::PaintFrame(TCanvas* c, TRect& r) {
  if (flat_) {
    PaintFlatFace(c, r);
    return;
  }
  const bool pressed = Pressed(state_);
  if (IsWinXPOrLater() && autoXPStyle_ && themesAvailable_ && ThemeActive() && Parent()) {
    // A graphic control has no window of its own, so the theme is opened for the parent's.
    DrawThemePart(Parent()->Handle(), L"button", c->Handle(), 1, pressed ? 3 : hot_ ? 2 : 1, r);
    return;
  }
  // DFCS_ADJUSTRECT shrinks r to the inside of the frame, and through the reference the caller
  // lays its content out there.
  DrawFrameControl(c->Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
}

void TKsqGridButton::PaintFlatFace(TCanvas* c, TRect& r) {
  // Leaves a pixel around the face, which the rounded border uses. With both conditions false the
  // face fills r. For a 23 by 22 button with no down border and no normal border, the face takes
  // (1, 1, 22, 21) and the content (2, 2, 21, 20).
  if (look_.BorderDownColor == clNone || look_.Rounded) r = Grown(r, -1);
  if (IsHotLook()) PaintHotFace(c, r);
  else PaintNormalFace(c, r);
  r = Grown(r, -1);
}

void TKsqGridButton::PaintHotFace(TCanvas* c, const TRect& r) {
  const bool pressed = state_ == bsDown;
  TColor fill = pressed ? look_.ColorDown : look_.ColorHot;
  TColor end = pressed ? look_.ColorDownTo : look_.ColorHotTo;
  TColor pen = pressed ? look_.BorderDownColor : look_.BorderHotColor;
  if (style_ == tasCheck && down_ && !pressed) {
    fill = look_.ColorChecked;
    end = look_.ColorCheckedTo;
    pen = look_.BorderDownColor;
  }
  // A rounded face gets no edge of its own; its border follows one pixel further out.
  PaintFace(c, r, fill, end, look_.Rounded ? clNone : pen);
  const TColor border = pressed ? look_.BorderDownColor : look_.BorderHotColor;
  if (look_.Rounded) PaintRoundedBorder(c, Grown(r, 1), border);
  if (dropDownButton_) {
    const TRect outer = look_.Rounded ? Grown(r, 1) : r;
    SetPen(c, border);
    // The dividing line stands 12 pixels from the right, in step with the arrow area MouseDown
    // tests.
    c->MoveTo(outer.right - 12, outer.top);
    c->LineTo(outer.right - 12, outer.bottom);
  }
}

void TKsqGridButton::PaintNormalFace(TCanvas* c, TRect& r) {
  if (style_ == tasCheck && down_) {
    PaintFace(c, r, look_.ColorChecked, look_.ColorCheckedTo, look_.BorderDownColor);
  } else if (look_.ColorTo != clNone) {
    const TColor pen = look_.Rounded ? clNone : down_ ? look_.BorderDownColor : look_.BorderColor;
    DrawButtonGradient(c, Color(), look_.ColorTo, pen, 16, r, false);
  } else {
    c->Brush()->SetColor(TColor(ColorToRGB(Color())));
    c->FillRect(r);
  }
  if (look_.BorderColor == clNone) return;
  if (look_.Rounded) {
    // r is the caller's rectangle and stays grown, so after PaintFlatFace shrinks it again the
    // content starts just inside the rounded border.
    r = Grown(r, 1);
    PaintRoundedBorder(c, r, look_.BorderColor);
    return;
  }
  SetPen(c, look_.BorderColor);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(r);
  c->Brush()->SetStyle(bsSolid);
}

// Pressed buttons sink by one pixel (framed look) or show the checked face (held in a
// group); a hot shaded flat button lifts its glyph by one to show the shadow.
TPoint TKsqGridButton::ContentOffset(TCanvas* c, TRect& r) {
  if (Pressed(state_)) {
    // A button held in its group gets the checked face painted over the normal one, one pixel
    // larger on each side; a flat one under the pointer keeps its hot face.
    if (state_ == bsExclusive && (!flat_ || !hot_)) {
      r = Grown(r, 1);
      if (look_.ColorCheckedTo != clNone) {
        DrawButtonGradient(c, look_.ColorChecked, look_.ColorCheckedTo,
                           down_ ? look_.BorderDownColor : look_.BorderColor, 16, r, false);
      } else {
        c->Brush()->SetColor(look_.ColorChecked);
        c->FillRect(r);
      }
    }
    return !flat_ && !Designing() ? TPoint(1, 1) : TPoint(0, 0);
  }
  if (flat_ && hot_ && Enabled() && shaded_ && !Designing()) return TPoint(-1, -1);
  return TPoint(0, 0);
}

void TKsqGridButton::PaintDropDownArrow(TCanvas* c, TRect& r) {
  const int m = r.top + (r.bottom - r.top) / 2;
  SetPen(c, Font()->Color());
  c->Brush()->SetColor(Font()->Color());
  // A small triangle pointing down, centred 6 pixels from the right: for r = (2, 2, 21, 20) m is
  // 11 and the corners are (13, 10), (17, 10) and (15, 12).
  c->Polygon({TPoint(r.right - 8, m - 1), TPoint(r.right - 4, m - 1), TPoint(r.right - 6, m + 1)});
  // The content is laid out in what is left beside the arrow.
  r.right -= 12;
}

void TKsqGridButton::DrawContent(TCanvas* c, const TRect& r, TPoint offset, TButtonState state) {
  TPoint glyphAt;
  TRect text;
  CalcLayout(r, offset, Caption(), layout_, margin_, spacing_, DrawTextBiDiModeFlags(0), glyphAt, text);
  // Without a caption the glyph is not laid out but drawn from the button's top-left corner.
  if (Caption().empty()) glyphAt = TPoint(0, 0);
  DrawGlyph(c, glyphAt);
  // The offset of -1 from ContentOffset moved the caption along with the glyph; this moves it
  // back, so only the glyph lifts.
  if (!Pressed(state) && hot_ && shaded_ && Enabled() && flat_ && !Designing()) OffsetRect(&text, 1, 1);
  if (showCaption_) DrawCaption(c, text);
}

void TKsqGridButton::CalcLayout(const TRect& client, TPoint offset, const std::string& caption,
                                TKsqGridButtonLayout layout, int margin, int spacing, UINT textFlags, TPoint& glyphPos,
                                TRect& textBounds) {
  // For right-to-left text the glyph changes sides; layouts above and below are not affected.
  if (textFlags & DT_RIGHT) {
    if (layout == ksq_grid::blGlyphLeft) layout = ksq_grid::blGlyphRight;
    else if (layout == ksq_grid::blGlyphRight) layout = ksq_grid::blGlyphLeft;
  }
  const TPoint cs(client.Width(), client.Height());
  const TPoint gs = glyph_->Empty() ? TPoint(0, 0) : TPoint(glyph_->Width(), glyph_->Height());
  TRect t;
  if (!caption.empty()) {
    t = TRect(0, 0, cs.x, 0);
    MeasureText(caption, t, textFlags);
  }
  const TPoint ts(t.Width(), t.Height());
  const bool horizontal = layout == ksq_grid::blGlyphLeft || layout == ksq_grid::blGlyphRight;
  // Along the layout's axis (a) and across it (b).
  auto along = [horizontal](TPoint p) { return horizontal ? p.x : p.y; };
  auto across = [horizontal](TPoint p) { return horizontal ? p.y : p.x; };
  const int glyphAcross = (across(cs) - across(gs) + 1) / 2;
  const int textAcross = (across(cs) - across(ts) + 1) / 2;
  // With only a glyph or only a caption there is no gap between them. This also replaces a spacing
  // of -1, so the automatic cases below see 0.
  if (ts.x == 0 || gs.x == 0) spacing = 0;
  if (margin == -1 && spacing == -1) {
    // The free room is split into three: with a width of 60, a glyph of 16 and a text of 24, the
    // 20 left give a margin and a spacing of 6 each.
    margin = (along(cs) - (along(gs) + along(ts))) / 3;
    spacing = margin;
  } else if (margin == -1) {
    // Centres glyph, gap and text as one block: with the same sizes and a spacing of 4, (60 - 44 +
    // 1) / 2 gives a margin of 8, and the text starts at 28.
    margin = (along(cs) - (along(gs) + spacing + along(ts)) + 1) / 2;
  } else if (spacing == -1) {
    // Centres the text in the room after the glyph: a margin of 2 gives (60 - 18 - 24) / 2 = 9.
    spacing = ((along(cs) - (margin + along(gs))) - along(ts)) / 2;
  }
  int glyphAlong, textAlong;
  if (layout == ksq_grid::blGlyphLeft || layout == ksq_grid::blGlyphTop) {
    glyphAlong = margin;
    textAlong = glyphAlong + along(gs) + spacing;
  } else {
    // Measured from the far edge: with margin 8 and spacing 4 the glyph starts at 60 - 8 - 16 = 36
    // and the text before it at 36 - 4 - 24 = 8.
    glyphAlong = along(cs) - margin - along(gs);
    textAlong = glyphAlong - spacing - along(ts);
  }
  const TPoint glyph = horizontal ? TPoint(glyphAlong, glyphAcross) : TPoint(glyphAcross, glyphAlong);
  const TPoint text = horizontal ? TPoint(textAlong, textAcross) : TPoint(textAcross, textAlong);
  glyphPos = TPoint(glyph.x + client.left + offset.x, glyph.y + client.top + offset.y);
  textBounds = t;
  OffsetRect(&textBounds, text.x + client.left + offset.x, text.y + client.top + offset.y);
}

// On the control's canvas while it paints, else on the screen's.
void TKsqGridButton::MeasureText(const std::string& text, TRect& r, UINT flags) {
  if (Canvas()->HandleAllocated()) {
    Canvas()->DrawText(text, r, DT_CALCRECT | flags);
    return;
  }
  HDC dc = GetDC(nullptr);
  {
    // The inner scope ends the loan and the canvas before the device context is released.
    TCanvas screen;
    TCanvasLoan loan(screen, dc);
    screen.SetFont(Font());
    screen.DrawText(text, r, DT_CALCRECT | flags);
  }
  ReleaseDC(nullptr, dc);
}

void TKsqGridButton::DrawGlyph(TCanvas* c, TPoint at) {
  const bool pressed = Pressed(state_);
  TBitmap* chosen = glyph_.get();
  if (pressed) chosen = glyphDown_->Empty() ? glyph_.get() : glyphDown_.get();
  else if (hot_ && !glyphHot_->Empty() && !Designing()) chosen = glyphHot_.get();
  // Tested last, so being disabled overrides the pressed and hot choices. A missing variant falls
  // back to the normal glyph.
  if (!Enabled()) chosen = glyphDisabled_->Empty() ? glyph_.get() : glyphDisabled_.get();
  if (chosen->Empty()) return;
  const bool captioned = !Caption().empty();
  // The glyph was already lifted by one, so a shadow 2 pixels from it lies one pixel below and
  // right of the resting place.
  if (hot_ && shaded_ && Enabled() && state_ != bsDown && !shadow_->Empty())
    DrawTransparentAt(c, shadow_.get(), captioned ? TPoint(at.x + 2, at.y + 2) : at);
  DrawTransparentAt(c, chosen, captioned ? at : TPoint(0, 0));
}

void TKsqGridButton::DrawCaption(TCanvas* c, TRect r) {
  c->Brush()->SetStyle(bsClear);
  const UINT flags = DrawTextBiDiModeFlags(0) | DT_CENTER | DT_VCENTER;
  if (state_ == bsDisabled) {
    // An engraved look: a light copy one pixel down and right, then the text in the shadow colour
    // over it. The order matters, as the dark text must end on top.
    TRect lit = r;
    OffsetRect(&lit, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    c->DrawText(Caption(), lit, flags);
    c->Font()->SetColor(clBtnShadow);
  }
  c->DrawText(Caption(), r, flags);
  c->Brush()->SetStyle(bsSolid);
}
