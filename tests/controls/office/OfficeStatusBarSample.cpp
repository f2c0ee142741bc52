// The status family's sample: progress bars in each mode (one infinite and animated), three
// status bars laid out like the programmer's main window (two file-name bars; chip,
// operation and version panels) and a bar with a panel of every style.
// All bars take their look from one office styler, set through the form styler:
// "--style tsOffice2007Luna" picks the look. Blinking, time, key-state and animation panels
// run live. "--bmp FILE" paints the client area into a bitmap and exits; without it the
// window stays up for screenshots.
#include <cstring>
#include <string>
#include <vector>

#include "Forms.h"
#include "ImgList.h"
#include "KsqAppStyler.h"
#include "KsqOfficeStatusBar.h"
#include "KsqOfficeStatusBarStylers.h"
#include "KsqProgressBar.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"
#include "SampleStyle.h"

namespace {

constexpr int kClientWidth = 760, kClientHeight = 420;

// A few 16 x 16 squares for the image panels.
void FillImages(TImageList* images) {
  images->SetWidth(16);
  images->SetHeight(16);
  for (TColor color : {clRed, clGreen, clBlue, clOlive}) {
    TBitmap square;
    square.SetPixelFormat(pf24bit);
    square.SetSize(16, 16);
    square.Canvas()->Brush()->SetColor(clFuchsia);
    square.Canvas()->FillRect(TRect(0, 0, 16, 16));
    square.Canvas()->Brush()->SetColor(color);
    square.Canvas()->Ellipse(2, 2, 14, 14);
    images->AddMasked(&square, clFuchsia);
  }
}

class TStatusSampleForm : public TForm {
 public:
  explicit TStatusSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Office status bars");
    SetPosition(poDesigned);
    SetBounds(0, 0, kClientWidth + 16, kClientHeight + 40);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    SetColor(clBtnFace);
    images_ = new TImageList(this);
    FillImages(images_);
    styler_ = new TKsqOfficeStatusBarOfficeStyler(this);
    formStyler_ = new TKsqFormStyler(this);
    AddProgressBars();
    // Bottom-aligned bars stack upwards: the main bar first, at the very bottom.
    AddMainWindowBars();
    AddEveryStyleBar();
  }

 private:
  TKsqProgressBar* AddBar(int left, int top, int width, int height) {
    auto* bar = new TKsqProgressBar(this);
    bar->SetParent(this);
    bar->SetBounds(left, top, width, height);
    return bar;
  }

  void AddProgressBars() {
    AddBar(8, 8, 128, 18);  // the default bar: the bitmap's first control
    struct Mode {
      const char* Name;
      void (*Set)(TKsqProgressBar*);
    };
    const Mode modes[] = {
        {"blocks", [](TKsqProgressBar* b) { b->SetPosition(35); }},
        {"smooth", [](TKsqProgressBar* b) { b->SetCompletionSmooth(true), b->SetPosition(80); }},
        {"stacked", [](TKsqProgressBar* b) { b->SetStacked(true), b->SetPosition(95); }},
        {"solid", [](TKsqProgressBar* b) { b->SetShowGradient(false), b->SetPosition(100); }},
        {"zones",
         [](TKsqProgressBar* b) {
           b->SetLevel0BkColor(TColor(0xE0FFE0)), b->SetLevel1BkColor(TColor(0xE0FFFF));
           b->SetLevel2BkColor(TColor(0xE0E0FF)), b->SetPosition(20);
         }},
        {"format", [](TKsqProgressBar* b) { b->SetMax(8191), b->SetFormat("%d of %d"), b->SetPosition(4096); }},
        {"square", [](TKsqProgressBar* b) { b->SetRounded(false), b->SetPosition(60); }},
        {"infinite", [](TKsqProgressBar* b) { b->SetInfinite(true), b->SetAnimated(true); }},
    };
    int top = 32;
    for (const Mode& mode : modes) {
      mode.Set(AddBar(8, top, 240, 18));
      top += 24;
    }
    auto* vertical = AddBar(260, 8, 24, 210);
    vertical->SetOrientation(goVertical);
    vertical->SetPosition(65);
    auto* verticalSmooth = AddBar(292, 8, 24, 210);
    verticalSmooth->SetOrientation(goVertical);
    verticalSmooth->SetCompletionSmooth(true);
    verticalSmooth->SetPosition(30);
  }

  TKsqOfficeStatusBar* AddStatusBar() {
    auto* bar = new TKsqOfficeStatusBar(this);
    bar->SetParent(this);
    bar->SetImages(images_);
    bar->SetStyler(styler_);
    return bar;
  }

  TKsqOfficeStatusPanel* AddPanel(TKsqOfficeStatusBar* bar, TKsqOfficeStatusPanelStyle style, int width,
                                  const std::string& text) {
    TKsqOfficeStatusPanel* panel = bar->Panels()->Add();
    panel->SetStyle(style);
    panel->SetWidth(width);
    panel->SetText(text);
    return panel;
  }

  void AddEveryStyleBar() {
    TKsqOfficeStatusBar* bar = AddStatusBar();
    bar->SetSizeGrip(false);
    AddPanel(bar, psHTML, 70, "<B>HTML</B> <BLINK><FONT color=\"clRed\">blink</FONT></BLINK>");
    AddPanel(bar, psText, 50, "Text")->SetAppearanceStyle(psDark);
    AddPanel(bar, psOwnerDraw, 50, "Owner")->SetButton(true);
    AddPanel(bar, psTime, 56, "")->SetTimeFormat("h:mm:ss");
    AddPanel(bar, psDate, 60, "");
    AddPanel(bar, psCapsLock, 40, "");
    AddPanel(bar, psProgress, 80, "")->Progress()->Set<&TProgressValues::Position>(45);
    AddPanel(bar, psImage, 60, "Image")->SetImageIndex(1);
    TKsqOfficeStatusPanel* list = AddPanel(bar, psImageList, 70, "");
    list->ImageIndexes()->SetText("0\n2\n3\n");
    TKsqOfficeStatusPanel* animation = AddPanel(bar, psAnimation, 50, "Anim");
    animation->SetAnimationImages(images_);
    animation->SetAnimated(true);
    animation->SetAnimationDelay(4);
    AddPanel(bar, psEllipsText, 60, "A text far too long for it");
    AddPanel(bar, psFileEllipsText, 100, "C:\\Projects\\firmware\\build\\main.hex");
    AddPanel(bar, psText, 60, "Disabled")->SetEnabled(false);
  }

  // As the programmer's main window: the main bar (chip, operation, version) under the DATA
  // and CODE file names.
  void AddMainWindowBars() {
    TKsqOfficeStatusBar* main = AddStatusBar();
    AddPanel(main, psText, 140, "Chip: KV200");
    AddPanel(main, psHTML, 300, "<FONT color=\"clGreen\">Writing CODE memory...</FONT>");
    TKsqOfficeStatusPanel* version = AddPanel(main, psHTML, 120, "Programmer v1.20");
    version->SetAlignment(taRightJustify);
    main->SetStretchPanel(1);
    for (const char* file : {"DATA: C:\\Projects\\firmware\\eeprom\\settings.ihex",
                             "CODE: C:\\Projects\\firmware\\build\\release\\main.hex"}) {
      TKsqOfficeStatusBar* names = AddStatusBar();
      names->SetSizeGrip(false);
      AddPanel(names, psFileEllipsText, 100, file);
    }
  }

  TImageList* images_ = nullptr;
  TKsqOfficeStatusBarOfficeStyler* styler_ = nullptr;

 public:
  TKsqFormStyler* formStyler_ = nullptr;
};

const char* BitmapArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--bmp") == 0) return argv[i + 1];
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  InitApplication();
  Application->SetTitle("Office status bars");
  TStatusSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBorderStyle(bsSizeable);
  form->formStyler_->SetStyle(StyleArgument(argc, argv));
  form->Show();
  Application->ProcessMessages();
  if (const char* file = BitmapArgument(argc, argv)) SaveClientArea(form, {}, file);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
