// The flat frame some looks draw over the window's single border, and the notifications the
// grid's children send it (the date pickers' changes; the balloon tooltip's request for its
// text, and its show and pop, which need nothing).
#include <windows.h>
#include <commctrl.h>

#include "KsqStringGrid.h"
#include "KsqXPVS.h"

namespace {
constexpr TColor kThemedFrame = TColor(0xB99D7F), kPlainFrame = TColor(0x808080);

bool LookHasFlatFrame(TGridLook look) {
  return look == glSoft || look == glKsq || look == glXP || look == glListView || look == glVista || look == glWin7 ||
         look == glOffice2007;
}

void Lines(TCanvas& canvas, std::initializer_list<POINT> points) {
  const POINT* p = points.begin();
  canvas.MoveTo(p->x, p->y);
  for (++p; p != points.end(); ++p) canvas.LineTo(p->x, p->y);
}
}  // namespace

void TKsqStringGrid::WMNCPaint(TMessage& m) {
  TBaseGrid::Dispatch(m);
  if (updateCount_ != 0) return;
  DrawFlatBorder();
  m.Result = 0;
}

// An inner ring in the frame colour and, inside a parent, an outer ring in the parent's
// colour (its brush's), over the whole window.
void TKsqStringGrid::DrawFlatBorder() {
  if (!LookHasFlatFrame(look_) || BorderStyle() == bsNone || flat_ || !HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  TCanvas canvas;
  {
    TCanvasLoan loan(canvas, dc);
    PaintFlatFrame(canvas);
  }
  ReleaseDC(Handle(), dc);
}

void TKsqStringGrid::PaintFlatFrame(TCanvas& canvas) {
  const int w = Width(), h = Height();
  auto themeActive = ThemeApi<BOOL(WINAPI*)()>(teIsThemeActive);
  canvas.Pen()->SetColor(themeActive && themeActive() ? kThemedFrame : kPlainFrame);
  Lines(canvas, {{1, h}, {1, 1}, {w - 2, 1}, {w - 2, h - 2}, {1, h - 2}});
  if (Parent()) {
    canvas.Pen()->SetColor(Parent()->Color());
    Lines(canvas, {{0, h}, {0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
  }
}

void TKsqStringGrid::WMNotify(TMessage& m) {
  const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
  if (header && (header->code == TTN_SHOW || header->code == TTN_POP)) return;
  if (header && header->code == TTN_NEEDTEXTA) {
    BalloonNeedText(m);
    return;
  }
  if (header && header->code == DTN_DATETIMECHANGE && OnDateTimeChange) {
    const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(m.LParam);
    const SYSTEMTIME& t = change->st;
    TDateTime value = 0;
    if (t.wYear && t.wMonth && t.wDay)
      TryEncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, value);
    OnDateTimeChange(this, Col(), Row(), value);
  }
  TBaseGrid::Dispatch(m);
}
