// Pop-up texts for the cell under the pointer: the application's hint computed from the cell
// (comments, anchors, contents, texts that do not fit, the hint events), the markup hint
// window that draws markup and UTF-16 hints, the sizing hint, and balloon tooltips whose text
// the grid gives per cell.
#include <algorithm>
#include <commctrl.h>

#include "KsqGridFooter.h"
#include "KsqGridHints.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "KsqUtilDraw.h"
#include "MiniHtml.h"
#include "MiniHtmlHelpers.h"

// Cell pop-ups reach the screen by two routes. When the application is about to show a hint,
// GetCellHint fills in its text and place and, for markup or UTF-16, names the window class that
// measures and paints itself. A balloon is a system tooltip registered once for the whole grid,
// which asks for its text through BalloonNeedText each time. Both routes record the cell they
// served, and TrackHintCells compares it with the pointer's cell to take down a stale pop-up. The
// sizing hint uses the same markup window, driven directly by the grid.
CLASSLIB_IMPLEMENT(TBalloonSettings)
CLASSLIB_IMPLEMENT(THTMLHintWindow)

std::string THTMLHintWindow::WideHintFont;

namespace {
constexpr int kHintMaxWidth = 1008, kSizingHintMaxWidth = 200;
constexpr size_t kBalloonTextLimit = 1024, kBalloonTextKept = 1021;
constexpr size_t kBalloonTitleLimit = 100, kBalloonTitleKept = 97;
constexpr int kBalloonIconDefault = 1, kBalloonIconGrid = 3;

// Passes true where the cell code passes EnableHTML, so markup in a hint is recognised even in a
// grid that shows its cells as plain text.
bool IsMarkupOrWide(const std::string& text) {
  const int kind = GetCellTextKind(text, true);
  return kind == ctkMarkup || kind == ctkWide;
}

// What a balloon shows of a text: tabs as spaces, without leading line breaks, at most 1024
// characters (longer ones cut to 1021 and "...").
std::string BalloonText(std::string text) {
  // Leading tabs go too, so this must run before the replace, which would turn them into spaces
  // that stay. If the text holds nothing else, the search gives npos and everything is erased.
  text.erase(0, text.find_first_not_of("\r\n\t"));
  std::replace(text.begin(), text.end(), '\t', ' ');
  // A text of exactly 1024 characters stays whole; one of 1025 becomes 1021 plus three dots, 1024
  // again.
  if (text.size() > kBalloonTextLimit) {
    text.resize(kBalloonTextKept);
    text.append("...");
  }
  return text;
}
}  // namespace

// ---- TBalloonSettings ---------------------------------------------------------------------
void TBalloonSettings::Publish(TPublisher<TBalloonSettings>& p) {
  p.Property("AutoHideDelay", &TBalloonSettings::AutoHideDelay).Default(-1);
  p.Property("BackgroundColor", &TBalloonSettings::BackgroundColor).Default(clNone);
  // The only property written through a setter, so only this one notifies. CreateBalloon reads the
  // delays and Transparency once, while BalloonNeedText reads the colours for each balloon.
  p.Property("Enable", &TBalloonSettings::Enable, &TBalloonSettings::SetEnable).Default(false);
  p.Property("InitialDelay", &TBalloonSettings::InitialDelay).Default(-1);
  p.Property("ReshowDelay", &TBalloonSettings::ReshowDelay).Default(-1);
  p.Property("TextColor", &TBalloonSettings::TextColor).Default(clNone);
  p.Property("Transparency", &TBalloonSettings::Transparency).Default(uint8_t(0));
}

// A null source, another type or the object itself changes nothing.
void TBalloonSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TBalloonSettings*>(source);
  if (!s || s == this) return;
  TextColor = s->TextColor;
  BackgroundColor = s->BackgroundColor;
  InitialDelay = s->InitialDelay;
  AutoHideDelay = s->AutoHideDelay;
  ReshowDelay = s->ReshowDelay;
  enable_ = s->enable_;
}

// Notifies even when the value stays the same, and only after storing it, so a handler that asks
// Enable() gets the new state.
void TBalloonSettings::SetEnable(bool v) {
  enable_ = v;
  OnEnableChange(this);
}

// ---- THTMLHintWindow ----------------------------------------------------------------------
THTMLHintWindow::THTMLHintWindow(TComponent* owner) : THintWindow(owner) {}

// No border; a drop shadow from Windows XP on.
void THTMLHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  params.Style &= ~WS_BORDER;
  if (IsWinXPOrLater()) params.WindowClass.style |= CS_DROPSHADOW;
}

TPoint THTMLHintWindow::MeasureHint(int maxWidth, const std::string& hint) {
  TCanvas* canvas = Canvas();
  if (GetCellTextKind(hint, true) == ctkWide) {
    std::wstring wide;
    CellTextToWide(hint, wide);
    // Must be the face Paint uses, or the measured size would not match the drawn text.
    canvas->Font()->SetName(WideHintFont.empty() ? canvas->Font()->Name() : WideHintFont);
    RECT r{0, 0, maxWidth, 0};
    // With one line, DT_CALCRECT sets the right edge to the end of the text, so maxWidth does not
    // limit a wide hint.
    DrawTextW(canvas->Handle(), wide.data(), static_cast<int>(wide.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return {r.right, r.bottom};
  }
  TMiniHtmlExResults measured;
  DrawMiniHtmlEx(
      {.Canvas = canvas, .Text = hint, .Rect = TRect(0, 0, maxWidth, 4096), .CheckHeight = true, .URLColor = clBlue},
      measured);
  return {measured.XSize, measured.YSize};
}

RECT THTMLHintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
  TPoint size;
  HDC dc = GetDC(nullptr);
  TScopeGuard release([dc] { ReleaseDC(nullptr, dc); });
  // Before the window exists its canvas has no device context to measure with, so the screen's is
  // lent. The loan ends with its block, before the guard releases the context on return.
  if (!Canvas()->HandleAllocated()) {
    TCanvasLoan loan(*Canvas(), dc);
    size = MeasureHint(maxWidth, hint);
  } else {
    size = MeasureHint(maxWidth, hint);
  }
  return {0, 0, size.x, size.y};
}

// Sized to the text with its margins and kept 2 pixels inside the nearest monitor.
void THTMLHintWindow::ActivateHint(RECT rect, const std::string& hint) {
  SetCaption(hint);
  wide_ = GetCellTextKind(hint, true) == ctkWide;
  if (wide_) CellTextToWide(hint, wideHint_);
  // Only the left and top of the incoming rectangle count: the size is measured afresh with
  // kHintMaxWidth, whatever width the caller measured with.
  const RECT measured = CalcHintRect(kHintMaxWidth, hint);
  textWidth_ = measured.right;
  textHeight_ = measured.bottom;
  // Paint insets the text by 4 pixels on each side. A wide text of 100 pixels gets a window of 108
  // and exactly 100 to draw in; markup of 100 gets 116, which leaves the engine 8 to spare.
  rect.right = rect.left + textWidth_ + (wide_ ? 8 : 16);
  rect.bottom = rect.top + textHeight_ + 4;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoA(MonitorFromPoint({rect.left, rect.top}, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // With the monitor's right edge at 1920 and the hint's at 1950, the shift is 1920 - 2 - 1950 =
    // -32, which puts the edge at 1918. A hint that does not pass the edge is not moved.
    if (rect.right > monitor.rcMonitor.right) OffsetRect(&rect, monitor.rcMonitor.right - 2 - rect.right, 0);
    if (rect.bottom > monitor.rcMonitor.bottom) OffsetRect(&rect, 0, monitor.rcMonitor.bottom - 2 - rect.bottom);
  }
  SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  // Shown without activation, so the focus stays where it is; an inplace editor ends its edit when
  // it loses the focus.
  SetWindowPos(Handle(), HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THTMLHintWindow::DrawFrame(const TRect& r, TColor topLeft, TColor bottomRight) {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(topLeft);
  // GDI leaves out the last pixel of a line. The second polyline therefore runs to top - 1 to
  // cover the top right corner, and both corners the two lines share end up in the bottomRight
  // colour.
  canvas->Polyline({{r.left, r.bottom - 2}, {r.left, r.top}, {r.right - 1, r.top}});
  canvas->Pen()->SetColor(bottomRight);
  canvas->Polyline({{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1}});
}

void THTMLHintWindow::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  FillSolidRect(canvas, client, Color());
  DrawFrame(client, cl3DLight, cl3DDkShadow);
  // Centres the text by the height ActivateHint stored; its 4 extra pixels of window height become
  // 2 above the text.
  TRect r(client.left + 4, client.top + (client.Height() - textHeight_) / 2, client.right - 4, 0);
  r.bottom = r.top + textHeight_ + 8;
  // A clear brush lets the text be drawn over the filled background without boxes of its own; the
  // solid style is put back at the end.
  canvas->Brush()->SetStyle(bsClear);
  if (wide_) {
    canvas->Font()->SetName(WideHintFont.empty() ? canvas->Font()->Name() : WideHintFont);
    RECT area = r;
    DrawTextW(canvas->Handle(), wideHint_.data(), static_cast<int>(wideHint_.size()), &area,
              DT_SINGLELINE | DT_NOPREFIX);
  } else {
    TMiniHtmlExResults results;
    DrawMiniHtmlEx({.Canvas = canvas, .Text = Caption(), .Rect = r, .URLColor = clBlue, .HoverColor = clGray}, results);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

void THTMLHintWindow::Dispatch(TMessage& message) {
  // Repaints for a new caption, but the stored text size and the wide text change only in
  // ActivateHint.
  if (message.Msg == CM_TEXTCHANGED) Invalidate();
  THintWindow::Dispatch(message);
}

// ---- The grid's cell hint -----------------------------------------------------------------
void TKsqStringGrid::CMHintShow(TMessage& m) {
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  bool canShow = true;
  if (info) GetCellHint(info->HintStr, canShow, *info);
  // The result is inverted: 0 lets the hint show.
  m.Result = canShow ? 0 : 1;
}

// The sources run in a fixed order and a later one overwrites an earlier one: comment, anchor,
// cell contents, text too large for its cell, then the hint event. If none applies, the hint that
// came in stays. The position is kept in client coordinates and follows the source that set it,
// until it is converted at the end.
void TKsqStringGrid::GetCellHint(std::string& hint, bool& canShow, THintInfo& info) {
  THTMLHintWindow::WideHintFont = Font()->Name();
  info.HintColor = HintColor;
  const TGridCoord cell = MouseCoord(info.CursorPos.x, info.CursorPos.y);
  if (cell.X < 0 || cell.Y < 0) return;
  // c is the displayed column, used for geometry, and realCol the stored one, used for contents.
  // The two need not agree, so they must not be swapped.
  const int c = cell.X, r = cell.Y, realCol = MapDisplayToRealColumn(c);
  HintCell = cell;
  const TRect rect = CellRect(c, r);
  POINT at{rect.left, rect.bottom + 6};
  std::string comment;
  if (GetCommentText(realCol, r, comment)) {
    hint = comment;
    at = {rect.right, rect.top};
  }
  const std::string text = GetCellText(realCol, r);
  if (AnchorHint && GetCellTextKind(text, EnableHTML) == ctkMarkup) {
    TMiniHtmlExResults results;
    std::string anchor = AnchorAt(c, r, info.CursorPos.x, info.CursorPos.y, results);
    if (!anchor.empty()) {
      if (!results.AnchorTitle.empty()) anchor = results.AnchorTitle;
      OnAnchorHint(this, r, realCol, anchor);
      hint = anchor;
      at = {info.CursorPos.x + 8, info.CursorPos.y - 16};
    }
  }
  auto contentHint = [&] {
    if (IsWideCell(realCol, r)) {
      std::wstring wide;
      CellTextToWide(text, wide);
      return WideToAnsi(wide);
    }
    return HTMLHint ? text : minihtml::HtmlToPlainText(text);
  };
  // Leaves out fixed columns and rows on all four sides: with 10 columns, one fixed on the left
  // and one on the right, c must be 1 to 8. The check for large texts below does not use this, so
  // it covers headers and footers too.
  const bool normal =
      c >= FixedCols() && r >= FixedRows() && c < ColCount() - fixedRightCols_ && r < RowCount() - fixedFooters_;
  if (HintShowCells && normal) {
    at.y = rect.top;
    hint = contentHint();
  }
  if (HintShowLargeText) {
    TPoint size;
    WithMeasuringCanvas([&] { GetCellTextSizeAt(realCol, r, size, 0, false); });
    // Either direction is enough, but a text exactly as wide as its column counts as fitting.
    if (size.x > ColWidths(c) || size.y > RowHeights(r)) {
      at.y = rect.top;
      // Unlike contentHint, this keeps a wide cell's text in its stored form, so that the class
      // check below can choose the window that draws UTF-16.
      hint = IsWideCell(realCol, r) || HTMLHint ? text : minihtml::HtmlToPlainText(text);
    }
  }
  if (!(floatingFooter_->Visible() && r == RowCount() - 1)) {
    std::wstring wide;
    DoGetCellHint(realCol, r, hint, wide);
  }
  // Has to follow the hint event, so that the window class is chosen from the final text.
  if (IsMarkupOrWide(hint)) info.HintWindowClass = THTMLHintWindow::StaticClass();
  ::ClientToScreen(Handle(), &at);
  info.HintPos = at;
  (void)canShow;
}

// The pointer left the hinted cell: the hint goes; a balloon of another cell goes too.
void TKsqStringGrid::TrackHintCells(TGridCoord hit) {
  if (HintCell.X >= 0 && !(hit == HintCell)) {
    Application->CancelHint();
    // X of -1 means no hint is being tracked, so further pointer moves do not cancel again.
    HintCell = {-1, -1};
  }
  if (balloon_->Enable() && !(hit == BalloonCell) && balloonWindow_) {
    SendMessageA(balloonWindow_, TTM_POP, 0, 0);
    BalloonCell = {-1, -1};
  }
}

// ---- The sizing hint ----------------------------------------------------------------------
void TKsqStringGrid::ShowSizingHint(const std::string& text, POINT screen) {
  // Made on first use with the grid as its owner, then kept for later calls.
  if (!sizingHint_) sizingHint_ = new THTMLHintWindow(this);
  sizingHint_->SetColor(HintColor);
  // The measured rectangle starts at 0,0, so the offset alone puts it at the screen position.
  RECT r = sizingHint_->CalcHintRect(kSizingHintMaxWidth, text);
  OffsetRect(&r, screen.x, screen.y);
  sizingHint_->ActivateHint(r, text);
  SizingHintShown = true;
}

void TKsqStringGrid::HideSizingHint() {
  // Only the window goes; the object stays, and ShowSizingHint can use it again.
  if (sizingHint_ && sizingHint_->HandleAllocated()) sizingHint_->ReleaseHandle();
  SizingHintShown = false;
}

// ---- Balloons -----------------------------------------------------------------------------
void TKsqStringGrid::BalloonChanged(TObject*) {
  // Enable is published before InitialDelay, ReshowDelay and Transparency, so a window made during
  // loading could miss values still to be read.
  if (ComponentState().Contains(csLoading)) return;
  if (balloon_->Enable()) CreateBalloon();
  else DestroyBalloon();
}

void TKsqStringGrid::CreateBalloon() {
  // Repeated calls do nothing while the tooltip exists, so new delays or a new transparency take
  // effect only after DestroyBalloon and another call. The grid needs its window first, as parent
  // and as tool.
  if (balloonWindow_ || !HandleAllocated()) return;
  balloonWindow_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  if (!balloonWindow_) return;
  SetWindowPos(balloonWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  AddBalloonTool(kBalloonIconGrid, "", "ToolTipText");
  const struct {
    int value;
    WPARAM which;
  } delays[] = {{balloon_->InitialDelay, TTDT_INITIAL},
                {balloon_->ReshowDelay, TTDT_RESHOW},
                {balloon_->AutoHideDelay, TTDT_AUTOPOP}};
  // A value of -1 sends nothing and leaves the system's delay. Milliseconds travel in the low
  // word, so only 16 bits of a value arrive.
  for (const auto& d : delays)
    if (d.value != -1) SendMessageA(balloonWindow_, TTM_SETDELAYTIME, d.which, MAKELPARAM(d.value, 0));
  if (balloon_->Transparency != 0) {
    // The layered style must be set before the alpha. Transparency runs opposite to alpha: 55
    // gives 255 - 55 = 200, and 0 skips the step and leaves the balloon opaque.
    SetWindowLongA(balloonWindow_, GWL_EXSTYLE, GetWindowLongA(balloonWindow_, GWL_EXSTYLE) | WS_EX_LAYERED);
    CallSetLayeredWindowAttributes(balloonWindow_, 0, static_cast<BYTE>(255 - balloon_->Transparency), LWA_ALPHA);
  }
}

void TKsqStringGrid::AddBalloonTool(int icon, const std::string&, const std::string& title) {
  TOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  // The whole grid window is a single tool, and TTF_SUBCLASS lets the tooltip watch its mouse
  // messages itself. The control therefore does not notice a change of cell, which is why
  // TrackHintCells has to pop the balloon.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(Handle());
  tool.rect = ClientRect();
  // No fixed text: the tooltip asks with TTN_NEEDTEXT whenever it is about to show, and
  // BalloonNeedText answers.
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(balloonWindow_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(balloonWindow_, TTM_SETTITLEA, icon >= 0 && icon <= 3 ? icon : 0,
               reinterpret_cast<LPARAM>(title.c_str()));
}

void TKsqStringGrid::DestroyBalloon() {
  if (balloonWindow_) DestroyWindow(balloonWindow_);
  // CreateBalloon and TrackHintCells take a non-null handle as a living window, so it must be
  // cleared.
  balloonWindow_ = nullptr;
}

// The text of the cell under the pointer for the balloon: plain text of markup and of rich
// text, ANSI of wide text; a balloon cell's own title, text and icon; OnCellBalloon last.
void TKsqStringGrid::BalloonTextOfCell(int col, int row, std::string& title, std::string& text, int& icon) {
  const int realCol = MapDisplayToRealColumn(col);
  const std::string cell = GetCellText(realCol, row);
  switch (GetCellTextKind(cell, EnableHTML)) {
    case ctkMarkup: text = minihtml::HtmlToPlainText(cell); break;
    case ctkRichText: text = RichTextPlain(cell); break;
    case ctkWide: {
      std::wstring wide;
      CellTextToWide(cell, wide);
      text = WideToAnsi(wide);
      break;
    }
    default: text = cell; break;
  }
  // Cleaned and cut before the next two sources run, so a text from GetCellBalloon or
  // OnCellBalloon is used as given.
  text = BalloonText(text);
  // A single space, since a tooltip with an empty title shows no icon either.
  title.assign(1, ' ');
  icon = kBalloonIconDefault;
  std::string ownTitle, ownText;
  if (uint8_t ownIcon = 0; GetCellBalloon(realCol, row, ownTitle, ownText, ownIcon)) {
    title = ownTitle, text = ownText, icon = ownIcon;
  }
  OnCellBalloon(this, realCol, row, title, text, icon);
  if (title.size() > kBalloonTitleLimit) {
    title.resize(kBalloonTitleKept);
    title.append("...");
  }
}

void TKsqStringGrid::BalloonNeedText(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  if (!header || header->code != TTN_NEEDTEXTA || !balloon_->Enable()) {
    TBaseGrid::Dispatch(m);
    return;
  }
  POINT p;
  // The request does not say which cell is meant, so the cell is found from the pointer's present
  // position.
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  const TGridCoord cell = MouseCoord(p.x, p.y);
  if (cell.X < 0 || cell.Y < 0) return;
  std::string title;
  int icon = kBalloonIconDefault;
  BalloonTextOfCell(cell.X, cell.Y, title, balloonText_, icon);
  BalloonCell = cell;
  auto* need = reinterpret_cast<NMTTDISPINFOA*>(m.LParam);
  // The tooltip reads the text through this pointer after the handler has returned, so it must
  // point into a member and not a local string.
  need->lpszText = balloonText_.data();
  if (balloon_->TextColor != clNone)
    SendMessageA(balloonWindow_, TTM_SETTIPTEXTCOLOR, ColorToRGB(balloon_->TextColor), 0);
  if (balloon_->BackgroundColor != clNone)
    SendMessageA(balloonWindow_, TTM_SETTIPBKCOLOR, ColorToRGB(balloon_->BackgroundColor), 0);
  SendMessageA(balloonWindow_, TTM_SETTITLEA, icon, reinterpret_cast<LPARAM>(title.c_str()));
}

// Copies the values into the grid's own settings object; v stays with the caller.
void TKsqStringGrid::SetBalloon(TBalloonSettings* v) { balloon_->Assign(v); }
