// The rendering library's sample: a PNG through TGDIPPicture, frame 2 of an animated GIF
// through THTMLPicture, a JPEG through TKsqImage and an anti-aliased disc through the GDI+
// layer. "render_demo FILE.bmp" paints them into a bitmap and exits (Pillow checks the
// colours); without a file it shows them in a window for screenshots.
#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "GDIPicture.h"
#include "KsqGDIP.h"
#include "KsqImage.h"
#include "PictureContainer.h"
#include "RenderLibrary.h"

namespace {

constexpr int kWidth = 340, kHeight = 80;

void LoadFromRawResource(TGraphic* graphic, const char* name) {
  HRSRC found = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  TMemoryStream stream;
  stream.WriteBuffer(bytes, static_cast<int32_t>(SizeofResource(nullptr, found)));
  graphic->LoadFromStream(&stream);
}

void PaintDemo(TCanvas* canvas) {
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
    box->OnPaint = [box](TObject*) { PaintDemo(box->Canvas()); };
  }
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  if (argc > 1) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(kWidth, kHeight);
    PaintDemo(bitmap.Canvas());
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
