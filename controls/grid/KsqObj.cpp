#include "KsqObj.h"

#include <memory>

#include "KsqUtilDraw.h"
#include "KsqXPVS.h"
#include "MiniHtml.h"
#include "SysUtils.h"

namespace {
void* ToItem(int v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); }
int FromItem(void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

// ---- TIntList -----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TIntList)

int TIntList::GetInteger(int index) const { return FromItem(Get(index)); }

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

void TIntList::DeleteValue(int value) {
  if (const int i = IndexOf(ToItem(value)); i >= 0) DeleteAt(i);
}

bool TIntList::HasValue(int value) const { return IndexOf(ToItem(value)) >= 0; }

std::string TIntList::GetCommaValues() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) text += (i ? "," : "") + IntToStr(GetInteger(i));
  return text;
}

void TIntList::SetCommaValues(const std::string& text) {
  Clear();
  TStringList pieces;
  pieces.SetCommaText(text);
  for (int i = 0; i < pieces.Count(); ++i) AddValue(StrToInt(pieces.Get(i)));
}

// ---- TSortIndexList -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TSortIndexList)

void TSortIndexList::AddSortColumn(int column, bool ascending) {
  AddValue(ascending ? column : static_cast<int>(static_cast<uint32_t>(column) | kDescending));
}

int TSortIndexList::ColumnAt(int index) const {
  return static_cast<int>(static_cast<uint32_t>(GetInteger(index)) & ~kDescending);
}

int TSortIndexList::IndexOfColumn(int column) const {
  for (int i = 0; i < Count(); ++i)
    if (ColumnAt(i) == column) return i;
  return -1;
}

void TSortIndexList::ToggleDirection(int column) {
  if (const int i = IndexOfColumn(column); i >= 0)
    SetInteger(i, static_cast<int>(static_cast<uint32_t>(GetInteger(i)) ^ kDescending));
}

// ---- TControlList -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TControlList)

TControlList::~TControlList() {
  while (Count() > 0) DeleteAt(0);
}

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
  params.Style = WS_POPUP;
}

// An unknown direction keeps seven points at (0, 0): an empty shape.
void TArrowWindow::CreateWnd() {
  TPanel::CreateWnd();
  for (int i = 0; i < 7; ++i) points_[i] = direction_ < 4 ? kArrows[direction_][i] : POINT{0, 0};
  SetWindowRgn(Handle(), CreatePolygonRgn(points_, 7, WINDING), TRUE);
}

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
  params.Style = WS_POPUP | WS_DISABLED | WS_BORDER;
  params.WindowClass.style |= CS_SAVEBITS;
  SetColor(clBtnFace);
}

void TPopupButton::CreateWnd() {
  TCustomControl::CreateWnd();
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TPopupButton::Paint() { PaintOn(Canvas(), ClientRect()); }

void TPopupButton::PaintOn(TCanvas* canvas, TRect r) {
  if (!Flat) {
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(r.left, r.bottom - 1);
    canvas->LineTo(r.left, r.top);
    canvas->LineTo(r.right - 1, r.top);
    canvas->Pen()->SetColor(clGray);
    canvas->LineTo(r.right - 1, r.bottom - 1);
    canvas->LineTo(r.left - 1, r.bottom - 1);
    r = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  }
  FillCellBackground(canvas, r, GradFrom, GradTo, GradMirrorFrom, GradMirrorTo, true, clNone, false, true);
  canvas->Brush()->SetStyle(bsClear);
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

void TFilePicture::SetFilename(const std::string& name) {
  filename_ = name;
  TPicture picture;
  picture.LoadFromFile(name);
  width_ = picture.Width();
  height_ = picture.Height();
}

void TFilePicture::DrawStretched(TCanvas* canvas, const TRect& r) {
  if (filename_.empty()) return;
  TPicture picture;
  picture.LoadFromFile(filename_);
  canvas->StretchDraw(r, picture.Graphic());
}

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
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) return false;
#pragma GCC diagnostic pop
  return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 0);
}

int DetectXPColorScheme() {
  if (!IsWinXPOrLater()) return 0;
  using TIsActive = BOOL(WINAPI*)();
  using TCurrentName = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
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
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(r);
  canvas->Brush()->SetStyle(bsSolid);
}
