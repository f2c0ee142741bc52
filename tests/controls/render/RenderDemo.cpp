// The rendering library's sample: a PNG through TGDIPPicture, frame 2 of an animated GIF
// through THTMLPicture, a JPEG through TKsqImage and an anti-aliased disc through the GDI+
// layer; below them tagged text through both mini-HTML entries (the status bar's and the
// grid's), whose anchors follow the mouse and whose blinking text follows a timer, and a
// pane of bullets, backgrounds and rotated text.
// "render_demo FILE.bmp" paints it all into a bitmap and exits (Pillow checks the picture
// colours); without a file it shows them in a window for screenshots.
#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "GDIPicture.h"
#include "KsqGDIP.h"
#include "KsqImage.h"
#include "MiniHtml.h"
#include "PictureContainer.h"
#include "RenderLibrary.h"

namespace {

constexpr int kWidth = 340, kHeight = 340;

// What the markup panes show; the first is the status bar's, the second a grid cell's.
const std::string kStatusMarkup =
    "<B><FONT color=\"#FF0000\">Press &lt;ESC&gt; to Abort Operation...</FONT></B><BR>"
    "<P align=\"center\">CODE Memory Size: <FONT color=\"clNavy\">8192</FONT></P>"
    "<A href=\"help\">Help</A> | <A href=\"about\">About</A> <BLINK>blinking</BLINK> "
    "<SHADOW>shadow</SHADOW> <E>misspelt</E> H<SUB>2</SUB>O x<SUP>2</SUP> <HI>highlight</HI>";
const std::string kGridMarkup =
    "<FONT face=\"Arial\" size=\"4\">Grid cell</FONT> with <U>underline</U>, <I>italic</I>, <S>strike</S> "
    "and a <A href=\"cell\" title=\"a link in a cell\">link</A> that wraps across the lines of the cell"
    "<HR>overflowing text that the grid ends with an ellipsis at the right edge";

const std::string kListMarkup =
    "<BODY bgcolor=\"#F0F0FF\" bgcolorto=\"clWhite\"><P bgcolor=\"clYellow\" bgcolorto=\"clWhite\">"
    "A paragraph on a gradient</P><UL><LI>first item<LI>second item<UL><LI>nested item</UL></UL>"
    "<IND x=\"200\"><R a=\"90\">rotated</R>";

constexpr TRect kStatusPane(10, 90, 330, 160);
constexpr TRect kGridPane(10, 170, 330, 240);
constexpr TRect kListPane(10, 250, 330, 330);

struct MarkupState {
  int hoverStatus = -1, hoverGrid = -1;
  bool blink = true;
};

void LoadFromRawResource(TGraphic* graphic, const char* name) {
  HRSRC found = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  TMemoryStream stream;
  stream.WriteBuffer(bytes, static_cast<int32_t>(SizeofResource(nullptr, found)));
  graphic->LoadFromStream(&stream);
}

// Both entries take the same drawing options.
template <class Params, class Results, class Draw>
void PaintPane(TCanvas* canvas, const std::string& text, const TRect& pane, TColor colour, int hover, bool blink,
               Draw draw) {
  canvas->Brush()->SetColor(colour);
  canvas->FillRect(pane);
  Results results;
  draw({.Canvas = canvas,
        .Text = text,
        .Rect = pane,
        .HoverLink = hover,
        .ShadowOffset = 1,
        .Blink = blink,
        .HoverStyle = true,
        .WordWrap = true,
        .HoverColor = clYellow,
        .HoverFontColor = clRed},
       results);
}

void PaintMarkup(TCanvas* canvas, const MarkupState& state) {
  canvas->Font()->SetName("Tahoma");
  canvas->Font()->SetHeight(-11);
  canvas->Font()->SetColor(clBlack);
  PaintPane<TMiniHtmlParams, TMiniHtmlResults>(canvas, kStatusMarkup, kStatusPane, clCream, state.hoverStatus,
                                               state.blink, DrawMiniHtml);
  PaintPane<TMiniHtmlExParams, TMiniHtmlExResults>(canvas, kGridMarkup, kGridPane, clMoneyGreen, state.hoverGrid,
                                                   state.blink, DrawMiniHtmlEx);
  PaintPane<TMiniHtmlParams, TMiniHtmlResults>(canvas, kListMarkup, kListPane, clWhite, -1, state.blink, DrawMiniHtml);
}

// The anchor under the point in a pane (from 1), or -1.
template <class Params, class Results, class Draw>
int HoveredIn(TCanvas* canvas, const std::string& text, const TRect& pane, int x, int y, Draw draw) {
  Results results;
  Params params{.Canvas = canvas, .Text = text, .Rect = pane, .X = x, .Y = y, .CheckHotSpot = true, .WordWrap = true};
  return draw(params, results) ? results.MouseLink : -1;
}

void PaintDemo(TCanvas* canvas, const MarkupState& state) {
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, kWidth, kHeight));

  TGDIPPicture png;
  LoadFromRawResource(&png, "QUADPNG");
  png.Draw(canvas, Rect(10, 10, 90, 70));  // stretched to twice its size

  THTMLPicture gif;
  gif.SetAsynchronous(false);
  gif.LoadFromAddress("RES://ANIMGIF");
  gif.SetFrame(2);  // the red square, drawn as the first frame of the area
  gif.Draw(canvas, Rect(100, 10, 140, 40));

  TKsqImage jpeg;
  LoadFromRawResource(&jpeg, "QUADJPG");
  jpeg.Draw(canvas, Rect(160, 10, 240, 70));

  std::unique_ptr<TGPGraphics> graphics(new TGPGraphics(canvas->Handle()));
  graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  std::unique_ptr<TGPGraphicsPath> disc(new TGPGraphicsPath());
  disc->AddPathEllipse(260, 10, 60, 60);
  std::unique_ptr<TGPSolidBrush> blue(new TGPSolidBrush(ColorToGpArgb(clNavy)));
  graphics->FillPath(blue.get(), disc.get());
  graphics.reset();

  PaintMarkup(canvas, state);
}

class TRenderDemoForm : public TForm {
 public:
  explicit TRenderDemoForm(TComponent* owner) : TForm(owner) {
    SetCaption("Rendering library");
    SetClientWidth(kWidth);
    SetClientHeight(kHeight);
    auto* box = new TPaintBox(this);
    box->SetParent(this);
    box->SetAlign(alClient);
    box->OnPaint = [this, box](TObject*) { PaintDemo(box->Canvas(), state_); };
    box->OnMouseMove = [this, box](TObject*, TShiftState, int x, int y) {
      MarkupState next = state_;
      next.hoverStatus =
          HoveredIn<TMiniHtmlParams, TMiniHtmlResults>(box->Canvas(), kStatusMarkup, kStatusPane, x, y, DrawMiniHtml);
      next.hoverGrid =
          HoveredIn<TMiniHtmlExParams, TMiniHtmlExResults>(box->Canvas(), kGridMarkup, kGridPane, x, y, DrawMiniHtmlEx);
      if (next.hoverStatus == state_.hoverStatus && next.hoverGrid == state_.hoverGrid) return;
      state_ = next;
      box->Invalidate();
    };
    auto* blink = new TTimer(this);
    blink->SetInterval(500);
    blink->OnTimer = [this, box](TObject*) {
      state_.blink = !state_.blink;
      box->Invalidate();
    };
    blink->SetEnabled(true);
  }

 private:
  MarkupState state_;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  if (argc > 1) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(kWidth, kHeight);
    PaintDemo(bitmap.Canvas(), MarkupState{.hoverStatus = 1, .hoverGrid = 1});
    bitmap.SaveToFile(argv[1]);
  } else {
    InitApplication();
    Application->SetTitle("Rendering library");
    TRenderDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    Application->Run();
    DoneApplication();
  }
  StopRenderLibrary();
  return 0;
}
