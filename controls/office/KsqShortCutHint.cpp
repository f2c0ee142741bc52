/*
 * Sizes, places and paints a small borderless label. SetTipText has to fix the size first, because
 * ShowShortCutHintAt works out the place from the tip's own width and height; the window is then
 * put on top and shown without being activated. Measuring and painting both assign the tip's font
 * to their canvas, so the text drawn matches the size computed for it.
 */
#include "KsqShortCutHint.h"

#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"

CLASSLIB_IMPLEMENT(TShortCutHintWindow)

namespace {
constexpr int kTipCornerEllipse = 3;
// The least tip holds this letter.
constexpr char kLeastText[] = "O";
}  // namespace

TShortCutHintWindow::TShortCutHintWindow(TComponent* owner) : TBorderlessHintWindow(owner), colorTo_(kKeyTipTopColor) {
  SetColor(kKeyTipTopColor);
}

void TShortCutHintWindow::SetColorTo(TColor v) {
  if (v == colorTo_) return;
  colorTo_ = v;
  Invalidate();
}

// No shadow: the tip sits on the ribbon like a label.
void TShortCutHintWindow::CreateParams(TCreateParams& params) {
  TBorderlessHintWindow::CreateParams(params);
  params.WindowClass.style &= ~CS_DROPSHADOW;
}

// The padding is 8 here against 6 in SetTipText, so a one-letter tip takes the minimum: an O of 8
// pixels gives 16, not 14.
int TShortCutHintWindow::MinimumWidth() {
  TMeasureCanvas canvas;
  canvas->Font()->Assign(Font());
  return canvas->TextWidth(kLeastText) + 8;
}

void TShortCutHintWindow::Resize() {
  TBorderlessHintWindow::Resize();
  // Should SetWidth bring Resize in again, the width already equals the minimum and the test ends
  // it.
  if (int least = MinimumWidth(); Width() < least) SetWidth(least);
}

void TShortCutHintWindow::SetTipText(const std::string& text) {
  SetCaption(text);
  TMeasureCanvas canvas;
  canvas->Font()->Assign(Font());
  // A line's height, also for an empty text, which measures none: the tip never shrinks to a
  // sliver that no letter fits in.
  SetBounds(Left(), Top(), std::max<int>(canvas->TextWidth(text) + 6, MinimumWidth()),
            canvas->TextHeight(kLeastText) + 4);
}

void TShortCutHintWindow::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  DrawBandGradient(canvas, Color(), colorTo_, client, kKeyTipGradientBands, kKeyTipBands);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  TRect text = client;
  canvas->DrawText(Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  canvas->Pen()->SetColor(kKeyTipFrameColor);
  canvas->Pen()->SetWidth(1);
  canvas->RoundRect(client.left, client.top, client.right, client.bottom, kTipCornerEllipse, kTipCornerEllipse);
}

void ShowShortCutHintAt(TShortCutHintWindow* tip, TControl* control, const std::string& text, TShortCutHintPos pos,
                        const TShortCutHintPosHook& hook) {
  tip->SetTipText(text);
  const POINT origin = control->ClientToScreen({0, 0});
  // The hook gets pos by reference, so it has to run before the place is computed from it.
  if (hook) hook(pos);
  const TTipPoint at =
      ShortCutHintPlace(pos, {origin.x, origin.y}, control->Width(), control->Height(), tip->Width(), tip->Height());
  ShowShortCutHintWindowAt(tip, {at.X, at.Y});
}

void ShowShortCutHintWindowAt(TShortCutHintWindow* tip, POINT screen) {
  tip->SetBounds(screen.x, screen.y, tip->Width(), tip->Height());
  SetWindowPos(tip->Handle(), HWND_TOPMOST, screen.x, screen.y, tip->Width(), tip->Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  tip->Invalidate();
}

void HideShortCutHintWindow(TShortCutHintWindow* tip) {
  // A tip without a window handle is not on the screen, so there is nothing to hide.
  if (tip && tip->HandleAllocated()) ShowWindow(tip->Handle(), SW_HIDE);
}
