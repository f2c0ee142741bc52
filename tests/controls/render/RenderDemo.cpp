// The rendering library's sample: a PNG through TGDIPPicture, frame 2 of an animated GIF
// through THTMLPicture, a JPEG through TKsqImage and an anti-aliased disc through the GDI+
// layer; below them tagged text through both mini-HTML entries (the status bar's and the
// grid's), whose anchors follow the mouse and whose blinking text follows a timer, and a
// pane of bullets, backgrounds and rotated text. On the right: pictures from an image list,
// the shell, a picture container and the picture cache (the container's picture shows
// another under the mouse), a tiled background, and the grid's seven form controls, which
// light under the mouse, go down while pressed and take clicks on check and radio boxes.
// "render_demo FILE.bmp" paints it all into a bitmap and exits (Pillow checks the picture
// colours); without a file it shows them in a window for screenshots.
#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "GDIPicture.h"
#include "ImgList.h"
#include "KsqGDIP.h"
#include "KsqImage.h"
#include "MiniHtml.h"
#include "MiniHtmlHelpers.h"
#include "PictureContainer.h"
#include "RenderLibrary.h"

namespace {

constexpr int kWidth = 600, kHeight = 340;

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

// The status bar's pictures: the image list's three, the shell's icons of a folder and of a
// text file, the container's picture (the cache's under the mouse) and the cache's, shrunk.
const std::string kPictureMarkup =
    "<IMG src=\"IDX:0\"><IMG src=\"IDX:1\"><IMG src=\"IDX:2\"> image list "
    "<IMG src=\"SSYS:C:\\windows\"> <IMG src=\"SSYS:notes.txt\"> <IMG src=\"LSYS:C:\\windows\"> shell<BR>"
    "<A href=\"picture\"><IMG src=\"quad\" alt=\"RES://QUADGIF\"></A> container "
    "<IMG src=\"RES://QUADGIF\" width=\"20\" height=\"15\" align=\"middle\"> cache";
const std::string kTileMarkup =
    "<BODY background=\"checker\"><P align=\"center\"><FONT bgcolor=\"clWhite\"> a tiled background </FONT>";
// A grid cell of the seven form controls.
const std::string kControlMarkup =
    "Name <CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"Tom &amp; Jerry\" WIDTH=\"90\"> "
    "Chip <CONTROL TYPE=\"COMBO\" ID=\"chip\" VALUE=\"KV200\" WIDTH=\"70\"><BR>"
    "Key <CONTROL TYPE=\"PASSWORD\" ID=\"key\" VALUE=\"secret\" WIDTH=\"60\"> "
    "Zip <CONTROL TYPE=\"MASK\" ID=\"zip\" VALUE=\"12345\" WIDTH=\"50\" PROP=\"00000\"><BR>"
    "<CONTROL TYPE=\"CHECK\" ID=\"erase\" VALUE=\"TRUE\" WIDTH=\"16\">Erase "
    "<CONTROL TYPE=\"RADIO\" ID=\"code\" VALUE=\"TRUE\" WIDTH=\"16\">CODE "
    "<CONTROL TYPE=\"RADIO\" ID=\"data\" VALUE=\"FALSE\" WIDTH=\"16\">DATA "
    "<CONTROL TYPE=\"BUTTON\" ID=\"write\" VALUE=\"Write\" WIDTH=\"60\">";

constexpr TRect kStatusPane(10, 90, 330, 160);
constexpr TRect kGridPane(10, 170, 330, 240);
constexpr TRect kListPane(10, 250, 330, 330);
constexpr TRect kPicturePane(350, 10, 590, 90);
constexpr TRect kTilePane(350, 100, 590, 140);
constexpr TRect kControlPane(350, 150, 590, 240);

void LoadFromRawResource(TGraphic* graphic, const char* name) {
  HRSRC found = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  TMemoryStream stream;
  stream.WriteBuffer(bytes, static_cast<int32_t>(SizeofResource(nullptr, found)));
  graphic->LoadFromStream(&stream);
}

// Where the panes' pictures come from: three coloured squares, two named pictures and a
// cache for the "RES://" addresses.
struct Sources {
  TImageList images{nullptr};
  TPictureContainer container{nullptr};
  THTMLPictureCache cache;
  Sources() {
    for (TColor colour : {clRed, clGreen, clBlue}) {
      TBitmap square;
      square.SetPixelFormat(pf24bit);
      square.SetSize(16, 16);
      square.Canvas()->Brush()->SetColor(colour);
      square.Canvas()->FillRect(Rect(0, 0, 16, 16));
      square.Canvas()->Brush()->SetColor(clWhite);
      square.Canvas()->FillRect(Rect(5, 5, 11, 11));
      images.AddMasked(&square, clFuchsia);
    }
    for (auto [name, resource] : {std::pair{"quad", "QUADJPG"}, std::pair{"checker", "CHECKER"}}) {
      TPictureItem* item = container.Items()->Add();
      item->SetName(name);
      LoadFromRawResource(item->Picture(), resource);
    }
  }
};

struct MarkupState {
  int hoverStatus = -1, hoverGrid = -1;
  bool blink = true;
  int x = -1, y = -1;    // the mouse, for the pictures and form controls under it
  bool pressed = false;  // the mouse button is down
  std::string controls = kControlMarkup;
  HWND window = nullptr;  // whose theme draws the form controls
};

// Both entries take the same drawing options.
template <class Params, class Results, class Draw>
void PaintPane(TCanvas* canvas, Sources& sources, const std::string& text, const TRect& pane, TColor colour,
               const MarkupState& state, int hover, Draw draw) {
  canvas->Brush()->SetColor(colour);
  canvas->FillRect(pane);
  Results results;
  Params params{.Canvas = canvas,
                .Text = text,
                .Rect = pane,
                .Images = &sources.images,
                .X = state.x,
                .Y = state.y,
                .HoverLink = hover,
                .ShadowOffset = 1,
                .Blink = state.blink,
                .HoverStyle = true,
                .WordWrap = true,
                .HoverColor = clYellow,
                .HoverFontColor = clRed,
                .Cache = &sources.cache,
                .Container = &sources.container};
  draw(params, results);
}

bool DrawControls(TMiniHtmlExParams& params, const MarkupState& state, TMiniHtmlExResults& results) {
  params.Pressed = state.pressed;
  params.Window = state.window;
  return DrawMiniHtmlEx(params, results);
}

void PaintMarkup(TCanvas* canvas, Sources& sources, const MarkupState& state) {
  canvas->Font()->SetName("Tahoma");
  canvas->Font()->SetHeight(-11);
  canvas->Font()->SetColor(clBlack);
  using Status = TMiniHtmlParams;
  using StatusResults = TMiniHtmlResults;
  using Grid = TMiniHtmlExParams;
  using GridResults = TMiniHtmlExResults;
  PaintPane<Status, StatusResults>(canvas, sources, kStatusMarkup, kStatusPane, clCream, state, state.hoverStatus,
                                   DrawMiniHtml);
  PaintPane<Grid, GridResults>(canvas, sources, kGridMarkup, kGridPane, clMoneyGreen, state, state.hoverGrid,
                               DrawMiniHtmlEx);
  PaintPane<Status, StatusResults>(canvas, sources, kListMarkup, kListPane, clWhite, state, -1, DrawMiniHtml);
  PaintPane<Status, StatusResults>(canvas, sources, kPictureMarkup, kPicturePane, clWhite, state, -1, DrawMiniHtml);
  PaintPane<Status, StatusResults>(canvas, sources, kTileMarkup, kTilePane, clWhite, state, -1, DrawMiniHtml);
  PaintPane<Grid, GridResults>(canvas, sources, state.controls, kControlPane, clBtnFace, state, -1,
                               [&](Grid& p, GridResults& r) { return DrawControls(p, state, r); });
}

// The anchor under the point in a pane (from 1), or -1.
template <class Params, class Results, class Draw>
int HoveredIn(TCanvas* canvas, const std::string& text, const TRect& pane, int x, int y, Draw draw) {
  Results results;
  Params params{.Canvas = canvas, .Text = text, .Rect = pane, .X = x, .Y = y, .CheckHotSpot = true, .WordWrap = true};
  return draw(params, results) ? results.MouseLink : -1;
}

void PaintDemo(TCanvas* canvas, Sources& sources, const MarkupState& state) {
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

  PaintMarkup(canvas, sources, state);
}

// The panes whose looks follow the mouse itself: hover pictures and form controls.
bool Tracked(int x, int y) {
  const POINT p{x, y};
  return PtInRect(&kPicturePane, p) || PtInRect(&kControlPane, p);
}

// A click on a check box turns it over; on a radio button, selects it alone.
std::string Clicked(std::string text, const TMiniHtmlExResults& hit) {
  if (hit.CtrlType == "CHECK")
    minihtml::SetHtmlControlValue(text, hit.CtrlID, hit.CtrlVal == "TRUE" ? "FALSE" : "TRUE");
  if (hit.CtrlType == "RADIO") {
    text = minihtml::ClearHtmlRadioControls(text);
    minihtml::SetHtmlControlValue(text, hit.CtrlID, "TRUE");
  }
  return text;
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
    box->OnPaint = [this, box](TObject*) {
      state_.window = Handle();
      PaintDemo(box->Canvas(), sources_, state_);
    };
    box->OnMouseMove = [this, box](TObject*, TShiftState, int x, int y) {
      MarkupState next = state_;
      next.hoverStatus =
          HoveredIn<TMiniHtmlParams, TMiniHtmlResults>(box->Canvas(), kStatusMarkup, kStatusPane, x, y, DrawMiniHtml);
      next.hoverGrid =
          HoveredIn<TMiniHtmlExParams, TMiniHtmlExResults>(box->Canvas(), kGridMarkup, kGridPane, x, y, DrawMiniHtmlEx);
      next.x = x;
      next.y = y;
      const bool same = next.hoverStatus == state_.hoverStatus && next.hoverGrid == state_.hoverGrid;
      const bool tracked = Tracked(x, y) || Tracked(state_.x, state_.y);
      state_ = next;
      if (!same || tracked) box->Invalidate();
    };
    box->OnMouseDown = [this, box](TObject*, TMouseButton, TShiftState, int, int) {
      state_.pressed = true;
      box->Invalidate();
    };
    box->OnMouseUp = [this, box](TObject*, TMouseButton, TShiftState, int x, int y) {
      state_.pressed = false;
      TMiniHtmlExResults hit;
      if (DrawMiniHtmlEx({.Canvas = box->Canvas(),
                          .Text = state_.controls,
                          .Rect = kControlPane,
                          .X = x,
                          .Y = y,
                          .CheckHotSpot = true,
                          .WordWrap = true},
                         hit))
        state_.controls = Clicked(state_.controls, hit);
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
  Sources sources_;
  MarkupState state_;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  if (argc > 1) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(kWidth, kHeight);
    Sources sources;
    PaintDemo(bitmap.Canvas(), sources, MarkupState{.hoverStatus = 1, .hoverGrid = 1});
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
