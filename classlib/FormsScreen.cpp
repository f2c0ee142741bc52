// The screen: monitors, work area, fonts, cursors and the forms shown.
#include "Forms.h"

#include <algorithm>

#include "FormsInternal.h"

using namespace forms_internal;

// ---- TScreen ------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TScreen)

namespace {
struct CursorRow {
  TCursor Cursor;
  LPCSTR Id;
};
// Cursors() searches this table after the application's own handles. Several values share a system
// cursor: crDrag and crMultiDrag both give the arrow, and crHSplit loads the same one as crSizeWE.
const CursorRow kCursors[] = {
    {crArrow, IDC_ARROW},          {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},    {crSizeNESW, IDC_SIZENESW},
    {crSizeNS, IDC_SIZENS},        {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE},  {crUpArrow, IDC_UPARROW},
    {crHourGlass, IDC_WAIT},       {crDrag, IDC_ARROW},        {crNoDrop, IDC_NO},      {crHSplit, IDC_SIZEWE},
    {crVSplit, IDC_SIZENS},        {crMultiDrag, IDC_ARROW},   {crSQLWait, IDC_WAIT},   {crNo, IDC_NO},
    {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},         {crHandPoint, IDC_HAND}, {crSizeAll, IDC_SIZEALL},
};

int CALLBACK AddFontFamily(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* list = reinterpret_cast<TStrings*>(data);
  // A face that starts with '@' is the vertical-writing twin of another and is left out. The
  // system reports a family again for further character sets, so known names are skipped.
  if (lf->lfFaceName[0] != '@' && list->IndexOf(lf->lfFaceName) < 0) list->Add(lf->lfFaceName);
  // Nonzero keeps the enumeration going; zero would end it after this font.
  return 1;
}
}  // namespace

TScreen::TScreen(TComponent* owner)
    : TComponent(owner), hintFont_(std::make_unique<TFont>()), menuFont_(std::make_unique<TFont>()) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  // If the system does not answer, both fonts keep the defaults of TFont. SetHandle takes over the
  // created GDI fonts, so they are not deleted here.
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    hintFont_->SetHandle(CreateFontIndirectA(&metrics.lfStatusFont));
    menuFont_->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
  }
  hintFont_->SetColor(clInfoText);
}

TScreen::~TScreen() = default;

RECT TScreen::WorkAreaRect() const {
  RECT r;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}
int TScreen::WorkAreaWidth() const {
  RECT r = WorkAreaRect();
  return r.right - r.left;
}
int TScreen::WorkAreaHeight() const {
  RECT r = WorkAreaRect();
  return r.bottom - r.top;
}

// The list is built on the first call and then kept, so fonts installed later do not appear in it.
// The screen keeps ownership of it.
TStrings* TScreen::Fonts() {
  if (!fonts_) {
    auto list = std::make_unique<TStringList>();
    HDC dc = GetDC(nullptr);
    LOGFONTA lf{};
    // DEFAULT_CHARSET with an empty face name asks for the fonts of every character set.
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &lf, AddFontFamily, reinterpret_cast<LPARAM>(list.get()), 0);
    ReleaseDC(nullptr, dc);
    list->Sort();
    fonts_ = std::move(list);
  }
  return fonts_.get();
}

// Handles set by SetCursors come first, so they can replace a built-in cursor. A number found
// nowhere gives the arrow, while crNone gives null, which shows no cursor.
HCURSOR TScreen::Cursors(TCursor cursor) const {
  for (auto& [c, h] : cursors_)
    if (c == cursor) return h;
  for (const CursorRow& r : kCursors)
    if (r.Cursor == cursor) return LoadCursorA(nullptr, r.Id);
  if (cursor == crNone) return nullptr;
  return LoadCursorA(nullptr, IDC_ARROW);
}

void TScreen::SetCursors(TCursor cursor, HCURSOR handle) {
  for (auto& [c, h] : cursors_)
    if (c == cursor) {
      h = handle;
      return;
    }
  cursors_.emplace_back(cursor, handle);
}

// cursor_ keeps crDefault as it was given; just the lookup replaces it with the arrow.
void TScreen::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  ::SetCursor(Cursors(cursor == crDefault ? crArrow : cursor));
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

// Clearing activeForm_ keeps ActiveControl from reaching a form that has left the list.
// OnActiveFormChange is not fired for this.
void TScreen::RemoveForm(TCustomForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
  if (form == activeForm_) return;
  activeForm_ = form;
  // The active form comes first, as the screen's list is in z-order.
  auto it = std::find(forms_.begin(), forms_.end(), form);
  // The rotation keeps the order of the others: with A, B, C in the list, activating C gives C, A,
  // B. A null form is not found and leaves the order alone.
  if (it != forms_.end()) std::rotate(forms_.begin(), it, it + 1);
  OnActiveFormChange(this);
}
