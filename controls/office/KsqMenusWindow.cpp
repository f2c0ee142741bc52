// What the engine paints beyond one item: the popup's columns and side bar, and the frame
// and region of the popup window.
#include <cmath>

#include "KsqMenuUtil.h"
#include "KsqMenusInternal.h"

using namespace ksq_menus;
using namespace ksq_menus_internal;

namespace {
constexpr int kCaptionMargin = 6;

TCustomKsqMenuStyler* StylerOf(IStyledMenu* menu) { return menu->GetActiveStyler(); }

int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

TRect ScreenRectOf(HMENU menu, int index) {
  RECT r{};
  if (index < 0 || !GetMenuItemRect(nullptr, menu, UINT(index), &r)) return TRect(0, 0, 0, 0);
  return r;
}

// Whether the sub-menu the item lies in opened to the right of its parent item (true for
// menu-bar items).
bool OpensToTheRight(TMenuItem* item) {
  if (IsMenuBarItem(item)) return true;
  if (!item->Visible() || !item->Parent()) return false;
  TMenuItem* parent = item->Parent();
  const TRect first = ScreenRectOf(NativeMenuOf(item), 0);
  if (IsRectEmpty(&first)) return true;
  if (!parent->Visible() || !parent->Parent()) return false;
  const TRect own = ScreenRectOf(NativeMenuOf(parent), NativeIndexOf(parent));
  return own.left < first.left || (own.left == first.left && own.right < first.right);
}

// The decoration's window procedure: no background erase, and the region and the old
// procedure given back when the window hides, closes or goes.
LRESULT CALLBACK DecorationProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (msg == WM_ERASEBKGND) return 1;
  if ((msg == WM_SHOWWINDOW && !wParam) || msg == WM_CLOSE || msg == WM_DESTROY) {
    SetWindowRgn(wnd, nullptr, FALSE);
    if (old) {
      SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
      SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
    }
  }
  return old ? CallWindowProcA(old, wnd, msg, wParam, lParam) : DefWindowProcA(wnd, msg, wParam, lParam);
}

// Reshapes and moves a popup window the first time one of its items is drawn.
void InstallDecoration(HWND wnd, int level, bool opensRight) {
  SetWindowLongPtrA(wnd, GWLP_USERDATA, GetWindowLongPtrA(wnd, GWLP_WNDPROC));
  SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DecorationProc));
  RECT w;
  GetWindowRect(wnd, &w);
  const int width = w.right - w.left, height = w.bottom - w.top;
  SetWindowRgn(wnd, CreateRectRgn(1, 1, width - 1 - kPopupFrame, height - 1), TRUE);
  POINT to{w.left, w.top};
  if (level == 1) to = {w.left - 1, w.top - 2};
  else if (level > 1) to = {opensRight ? w.left - kPopupFrame + 3 : w.left + kPopupFrame + 3, w.top};
  SetWindowPos(wnd, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The drop-down's top edge left open for the width of its menu-bar item.
void OpenTowardsBarItem(TMenuItem* item, TCanvas* canvas, HWND wnd, TColor color) {
  TMenuItem* barItem = item->Parent();
  TMenu* menu = item->GetParentMenu();
  HWND bar = menu ? menu->WindowHandle() : nullptr;
  if (!barItem || !bar) return;
  RECT r{}, w;
  const int position = NativePositionOf(menu->Handle(), barItem);
  if (position < 0 || !GetMenuItemRect(bar, menu->Handle(), UINT(position), &r)) return;
  GetWindowRect(wnd, &w);
  canvas->Pen()->SetColor(color);
  canvas->MoveTo(r.left - w.left + 1, 1);
  canvas->LineTo(r.right - w.left - 2, 1);
}

void Frame(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FrameRect(r);
}

void PaintSideBar(IStyledMenu* menu, TCanvas* canvas, const TRect& m) {
  TSideBar* bar = StylerOf(menu)->SideBar();
  const TRect s(m.left, m.top, m.left + bar->Size() + bar->SplitterWidth(), m.bottom);
  RenderBackground(canvas, s, bar->Background(), true);
  if (bar->Image()->Color() != clNone) RenderBackground(canvas, s, bar->Image(), true);
  DrawSideBarCaption(menu, canvas, s);
  DrawSideBarBorder(menu, canvas, s);
  DrawSideBarSplitter(menu, canvas, s);
}

// The background picture: rendered for a popup of M's size into the styler's cache, and
// copied from there into P.
// The cache holds the popup from M's top-left corner.
void PaintBackgroundPicture(TCustomKsqMenuStyler* styler, TCanvas* canvas, const TRect& m, const TRect& p) {
  TBitmap* cache = styler->BackgroundCache();
  if (cache->Width() != m.Width() || cache->Height() != m.Height()) {
    cache->SetSize(m.Width(), m.Height());
    // With its gradient behind: the picture alone would leave the rest of the cache black.
    RenderBackground(cache->Canvas(), TRect(0, 0, m.Width(), m.Height()), styler->Background(), true);
  }
  TRect from = p;
  OffsetRect(&from, -m.left, -m.top);
  canvas->CopyRect(p, cache->Canvas(), from);
}

// The side bar's caption starts from the bar's far end (its bottom, less a picture placed
// there) for these alignments, from its near end for the others but the centred one.
bool CaptionFromTheEnd(TSideBar* bar) {
  return bar->Alignment() != taCenter && (bar->Alignment() == taRightJustify) != (bar->Direction() == dDownToUp);
}

int BottomPictureHeight(TSideBar* bar) {
  const TBackgroundPosition place = bar->Image()->Position();
  const bool bottom = place == ksq_menus::bpBottomLeft || place == ksq_menus::bpBottomRight;
  return bottom ? bar->Image()->Image()->Height() : 0;
}

// The caption's extent in its rotated font: cx along the bar, cy across it.
SIZE CaptionExtent(TSideBar* bar, HDC dc, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32A(dc, bar->Caption().c_str(), int(bar->Caption().size()), &extent);
  SelectObject(dc, old);
  return extent;
}

HFONT RotatedCaptionFont(TSideBar* bar) {
  return CreateRotatedFont(bar->Font(), bar->Direction() == dDownToUp ? 90 : -90);
}
}  // namespace

namespace ksq_menus_internal {

bool IsMenuBarItem(TMenuItem* item) {
  TMenuItem* parent = item ? item->Parent() : nullptr;
  return parent && !parent->Parent() && dynamic_cast<TMainMenu*>(parent->GetParentMenu());
}

int MenuLevel(TMenuItem* item) {
  int depth = 0;
  for (TMenuItem* p = item->Parent(); p && p->Parent(); p = p->Parent()) ++depth;
  return dynamic_cast<TMainMenu*>(item->GetParentMenu()) ? depth : depth + 1;
}

HMENU NativeMenuOf(TMenuItem* item) {
  TMenuItem* parent = item->Parent();
  if (!parent) return nullptr;
  if (!parent->Parent()) return parent->GetParentMenu() ? parent->GetParentMenu()->Handle() : nullptr;
  return parent->Handle();
}

int NativeIndexOf(TMenuItem* item) {
  TMenuItem* parent = item->Parent();
  if (!parent) return -1;
  int index = 0;
  for (int i = 0; i < parent->Count() && parent->Items(i) != item; ++i)
    if (parent->Items(i)->Visible()) ++index;
  return index;
}

int NativePositionOf(HMENU menu, TMenuItem* item) {
  for (int i = 0, n = menu ? GetMenuItemCount(menu) : 0; i < n; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID;
    if (GetMenuItemInfoA(menu, UINT(i), TRUE, &info) && info.wID == item->Command()) return i;
  }
  return -1;
}

bool InAfterBreakColumn(TMenuItem* item) {
  TMenuItem* parent = item->Parent();
  if (!parent) return false;
  for (int i = 0; i <= item->MenuIndex(); ++i)
    if (parent->Items(i)->Visible() && parent->Items(i)->Break() != mbNone) return true;
  return false;
}

bool IsFirstVisibleItem(TMenuItem* item) {
  TMenuItem* parent = item->Parent();
  if (!parent) return false;
  for (int i = 0; i < parent->Count(); ++i)
    if (parent->Items(i)->Visible()) return parent->Items(i) == item;
  return false;
}

// Where the window's items start is the system's: Windows draws its menu frame outside the
// items' client area, Wine inside it, so the items start some pixels in.
TRect PopupRect(TMenuItem* item, TCanvas* canvas) {
  TRect m(0, 0, 0, 0);
  if (HWND wnd = WindowFromDC(canvas->Handle())) {
    HMENU menu = NativeMenuOf(item);
    for (int i = 0, n = menu ? GetMenuItemCount(menu) : 0; i < n; ++i) {
      const TRect r = ScreenRectOf(menu, i);
      UnionRect(&m, &m, &r);
    }
    if (!IsRectEmpty(&m)) MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&m), 2);
  }
  if (IsRectEmpty(&m)) GetClipBox(canvas->Handle(), &m);
  m.right -= kPopupFrame;
  return m;
}

void DrawGlyph(TCanvas* canvas, int x, int y, TBitmap* glyph, TColor color) {
  if (glyph->Empty()) return;
  HDC dc = canvas->Handle();
  HDC maskDC = CreateCompatibleDC(dc);
  HGDIOBJ oldMask = SelectObject(maskDC, glyph->MaskHandle());
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // The mask's transparent bits (1) keep the canvas, the others take the brush.
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), back = SetBkColor(dc, RGB(255, 255, 255));
  constexpr DWORD kMaskedPatternCopy = 0x00B8074A;  // (D ^ P) & S ^ P
  BitBlt(dc, x, y, glyph->Width(), glyph->Height(), maskDC, 0, 0, kMaskedPatternCopy);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  SelectObject(maskDC, oldMask);
  DeleteDC(maskDC);
}

}  // namespace ksq_menus_internal

void PaintPopupColumns(IStyledMenu* menu, TMenuItem* item, TCanvas* canvas, RECT r, bool sideBar) {
  TCustomKsqMenuStyler* styler = StylerOf(menu);
  const TRect m = PopupRect(item, canvas);
  if (sideBar && IsFirstVisibleItem(item)) PaintSideBar(menu, canvas, m);

  TIconBar* iconBar = styler->IconBar();
  const TRect iconRef(r.left, m.top, r.left + iconBar->Size(), m.bottom);
  FillGradientPart(canvas, iconRef, iconBar->GradientDirection(), iconBar->ColorTo(), iconBar->Color(), r);
  if (iconBar->SeparatorColor() != clNone) {
    canvas->Pen()->SetColor(iconBar->SeparatorColor());
    canvas->MoveTo(iconRef.right - 1, iconRef.top);
    canvas->LineTo(iconRef.right - 1, iconRef.bottom - 1);
  }

  TBackground* background = styler->Background();
  TRect p(iconRef.right, r.top, r.right, r.bottom);
  const TRect reference(iconRef.right, m.top, r.right, m.bottom);
  if (background->MarginX() > 0 || background->MarginY() > 0) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(background->Color());
    canvas->FillRect(p);
    InflateRect(&p, -background->MarginX(), -background->MarginY());
  }
  FillGradientPart(canvas, reference, background->GradientDirection(), background->ColorTo(), background->Color(), p);
  if (background->HasImage() && p.Width() > 0 && p.Height() > 0) PaintBackgroundPicture(styler, canvas, m, p);
}

void DecoratePopupWindow(TMenuItem* item, TCanvas* canvas) {
  HWND wnd = WindowFromDC(canvas->Handle());
  TMenu* menu = item->GetParentMenu();
  IStyledMenu* styled = StyledMenuOfItem(item);
  if (IsMenuBarItem(item) || !IsWindow(wnd) || !menu || !styled || wnd == menu->WindowHandle()) return;
  const int level = MenuLevel(item);
  if (GetWindowLongPtrA(wnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&DecorationProc))
    InstallDecoration(wnd, level, level >= 2 && OpensToTheRight(item));

  TCustomKsqMenuStyler* styler = StylerOf(styled);
  HDC dc = GetWindowDC(wnd);
  TCanvas frame;
  frame.SetHandle(dc);
  RECT w;
  GetWindowRect(wnd, &w);
  // At every level the frame closes the region at the items' right edge: a sub-menu's frame
  // 17 pixels further in left its items' highlight standing past it, and one opening to the
  // left had its right edge outside the region.
  TRect f(1, 1, w.right - w.left - 1 - kPopupFrame, w.bottom - w.top - 1);
  Frame(&frame, f, styler->MenuBorderColor());
  if (level == 1) OpenTowardsBarItem(item, &frame, wnd, styler->Background()->Color());
  InflateRect(&f, -1, -1);
  Frame(&frame, f, styler->Background()->Color());
  frame.SetHandle(nullptr);
  ReleaseDC(wnd, dc);
}

void DrawSideBarCaption(IStyledMenu* menu, TCanvas* canvas, const RECT& s) {
  TSideBar* bar = StylerOf(menu)->SideBar();
  if (bar->Caption().empty()) return;
  HDC dc = canvas->Handle();
  HFONT font = RotatedCaptionFont(bar);
  const SIZE extent = CaptionExtent(bar, dc, font);
  HGDIOBJ old = SelectObject(dc, font);
  const int height = s.bottom - s.top;
  int x = RoundHalfEven((bar->Size() - extent.cy) / 2.0 - 0.5);
  const bool downToUp = bar->Direction() == dDownToUp;
  int y;
  if (bar->Alignment() == taCenter) y = RoundHalfEven((height + extent.cx) / 2.0 - 0.5);
  else if (!CaptionFromTheEnd(bar)) y = kCaptionMargin + extent.cx;
  else y = height - kCaptionMargin - BottomPictureHeight(bar);
  if (!downToUp) {
    y -= extent.cx;
    x += extent.cy + 1;
  }
  SetBkMode(dc, TRANSPARENT);
  const RECT clip{s.left, s.top, s.right, s.bottom + 1};
  auto draw = [&](int dx, int dy, TColor color) {
    SetTextColor(dc, ColorToRGB(color));
    ExtTextOutA(dc, s.left + x + dx, s.top + y + dy, ETO_CLIPPED, &clip, bar->Caption().c_str(),
                UINT(bar->Caption().size()), nullptr);
  };
  if (bar->ShadowColor() != clNone) draw(bar->Depth(), -bar->Depth(), bar->ShadowColor());
  draw(0, 0, bar->Font()->Color());
  SelectObject(dc, old);
  DeleteObject(font);
  SetBkMode(dc, OPAQUE);
}

int ksq_menus_internal::SideBarCaptionLength(IStyledMenu* menu, TCanvas* canvas) {
  TSideBar* bar = StylerOf(menu)->SideBar();
  if (bar->Caption().empty()) return 0;
  HFONT font = RotatedCaptionFont(bar);
  const SIZE extent = CaptionExtent(bar, canvas->Handle(), font);
  DeleteObject(font);
  return extent.cx + 2 * kCaptionMargin + (CaptionFromTheEnd(bar) ? BottomPictureHeight(bar) : 0);
}

void DrawSideBarBorder(IStyledMenu* menu, TCanvas* canvas, const RECT& s) {
  TSideBar* bar = StylerOf(menu)->SideBar();
  if (bar->BorderColor() == clNone) return;
  Frame(canvas, TRect(s.left, s.top, s.right - bar->SplitterWidth(), s.bottom), bar->BorderColor());
}

void DrawSideBarSplitter(IStyledMenu* menu, TCanvas* canvas, const RECT& s) {
  TSideBar* bar = StylerOf(menu)->SideBar();
  if (bar->SplitterColor() == clNone) return;
  DrawGradientLine(canvas, TRect(s.right - bar->SplitterWidth(), s.top, s.right, s.bottom), bar->SplitterMargin(),
                   bar->SplitterGradientWidth(), bar->SplitterGradientType(), ksq_menus::gdVertical,
                   bar->SplitterColorTo(), bar->SplitterColor());
}
