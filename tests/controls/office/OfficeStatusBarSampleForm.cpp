/*
 * Builds a form full of progress bars and status bars, and recolours two of its text panels
 * whenever the look changes. The constructor makes the image list and the bar styler before any
 * status bar, because AddStatusBar hands both to each bar it creates. The operation and blink
 * panels start with empty text; TakeSampleColours writes their markup, so it can run only once
 * both bars that hold them exist. TakeLook changes the style through the form styler and then runs
 * the same colour step again, where ReadableOn picks the dark or the light text colour by contrast
 * with the styler's current face.
 */
#include "OfficeStatusBarSampleForm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "KsqProgressBar.h"

namespace {

constexpr int kClientWidth = 880, kClientHeight = 420;

// The sample's own colours: green for an operation under way, red for the blinking word; a
// dark and a light one of each, the look's faces taking either.
constexpr TColor kDarkGreen = TColor(0x005000), kLightGreen = TColor(0x90EE90);
// A TColor keeps red in its lowest byte, so 0x000080 is a dark red and 0x8080FF a light one;
// HtmlColor turns them into "#800000" and "#FF8080".
constexpr TColor kDarkRed = TColor(0x000080), kLightRed = TColor(0x8080FF);

// A few 16 x 16 squares for the image panels.
void FillImages(TImageList* images) {
  images->SetWidth(16);
  images->SetHeight(16);
  // The order gives the image indexes: 0 red, 1 green, 2 blue, 3 olive. AddEveryStyleBar refers to
  // them by number, so reordering the colours changes what its panels show.
  for (TColor color : {clRed, clGreen, clBlue, clOlive}) {
    TBitmap square;
    square.SetPixelFormat(pf24bit);
    square.SetSize(16, 16);
    // Fuchsia is the mask colour handed to AddMasked, which makes the corners round the disc
    // transparent; a fuchsia disc would vanish with them.
    square.Canvas()->Brush()->SetColor(clFuchsia);
    square.Canvas()->FillRect(TRect(0, 0, 16, 16));
    square.Canvas()->Brush()->SetColor(color);
    square.Canvas()->Ellipse(2, 2, 14, 14);
    images->AddMasked(&square, clFuchsia);
  }
}

// The form is both owner and parent: as owner it frees the bar, as parent it shows it. Callers
// therefore never delete what they get back.
TKsqProgressBar* AddBar(TForm* form, int left, int top, int width, int height) {
  auto* bar = new TKsqProgressBar(form);
  bar->SetParent(form);
  bar->SetBounds(left, top, width, height);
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

// The contrast of two colours as WCAG defines it, from their relative luminances.
double ContrastOf(TColor a, TColor b) {
  // ColorToRGB comes first because a system colour such as clBtnFace holds an index, not red,
  // green and blue.
  auto luminance = [](TColor c) {
    const COLORREF rgb = ColorToRGB(c);
    auto linear = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(rgb)) + 0.7152 * linear(GetGValue(rgb)) + 0.0722 * linear(GetBValue(rgb));
  };
  const double x = luminance(a), y = luminance(b);
  // With the lighter colour on top the order of the arguments does not matter. White on black
  // gives 1.05 / 0.05 = 21, the largest ratio there is; two equal colours give 1.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The markup of a colour: "#RRGGBB".
std::string HtmlColor(TColor c) {
  const COLORREF rgb = ColorToRGB(c);
  // Room for "#", six hex digits and the closing zero; each component is a byte, so two digits
  // always hold it.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return text;
}

}  // namespace

TColor ReadableOn(TVistaBackground* face, TColor dark, TColor light) {
  const TKsqVistaLook& look = face->Look();
  const TColor colours[] = {look.Color, look.ColorTo, look.ColorMirror, look.ColorMirrorTo};
  auto weakest = [&](TColor text) {
    // Starts at the largest possible ratio, so each colour that is set can only lower it. If all
    // four are clNone, both candidates keep 21 and the dark one wins the tie.
    double least = 21;
    for (TColor c : colours)
      if (c != clNone) least = std::min(least, ContrastOf(text, c));
    return least;
  };
  // The worst case decides, not the average. On an all-white face dark red reaches about 11 and
  // light red about 2.4, so the dark one is taken.
  return weakest(dark) >= weakest(light) ? dark : light;
}

TStatusSampleForm::TStatusSampleForm(TComponent* owner) : TForm(owner) {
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
  // Must stay behind the two calls that create the status bars: operation_ and blink_ are null
  // until then.
  TakeSampleColours();
}

void TStatusSampleForm::TakeLook(TKsqStyle look) {
  // The style goes first, since the colours are chosen from the face that styler_ holds after the
  // change.
  formStyler_->SetStyle(look);
  TakeSampleColours();
}

void TStatusSampleForm::TakeSampleColours() {
  TVistaBackground* face = styler_->PanelAppearanceLight();
  // The colour is part of the markup, so the whole text is written anew; any other text put into
  // these two panels is lost at the next change of look.
  operation_->SetText("<FONT color=\"" + HtmlColor(ReadableOn(face, kDarkGreen, kLightGreen)) +
                      "\">Writing CODE memory...</FONT>");
  blink_->SetText("<B>HTML</B> <BLINK><FONT color=\"" + HtmlColor(ReadableOn(face, kDarkRed, kLightRed)) +
                  "\">blink</FONT></BLINK>");
}

void TStatusSampleForm::AddProgressBars() {
  AddBar(this, 8, 8, 128, 18);  // the default bar: the bitmap's first control
  struct Mode {
    const char* Name;
    void (*Set)(TKsqProgressBar*);
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in Mode.
  // The format entry raises the maximum to 8191 before it sets 4096, so the position is in range
  // when it arrives.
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
  // Eight rows 24 apart put the last bar at 200, ending at 218, level with the vertical bars (8 +
  // 210).
  int top = 32;
  for (const Mode& mode : modes) {
    mode.Set(AddBar(this, 8, top, 240, 18));
    top += 24;
  }
  auto* vertical = AddBar(this, 260, 8, 24, 210);
  vertical->SetOrientation(goVertical);
  vertical->SetPosition(65);
  auto* verticalSmooth = AddBar(this, 292, 8, 24, 210);
  verticalSmooth->SetOrientation(goVertical);
  verticalSmooth->SetCompletionSmooth(true);
  verticalSmooth->SetPosition(30);
}

TKsqOfficeStatusBar* TStatusSampleForm::AddStatusBar() {
  auto* bar = new TKsqOfficeStatusBar(this);
  bar->SetParent(this);
  bar->SetImages(images_);
  bar->SetStyler(styler_);
  // Keeps the order of creation, which Bars() promises to its callers; the pointers do not own the
  // bars, the form does.
  bars_.push_back(bar);
  return bar;
}

// The time and date panels take the width of their texts, which the clock and the locale
// make.
void TStatusSampleForm::AddEveryStyleBar() {
  TKsqOfficeStatusBar* bar = AddStatusBar();
  bar->SetSizeGrip(false);
  blink_ = AddPanel(bar, psHTML, 70, "");
  AddPanel(bar, psText, 50, "Text")->SetAppearanceStyle(psDark);
  AddPanel(bar, psOwnerDraw, 50, "Owner")->SetButton(true);
  TKsqOfficeStatusPanel* time = AddPanel(bar, psTime, 56, "");
  time->SetTimeFormat("h:mm:ss");
  time->SetAutoSize(true);
  AddPanel(bar, psDate, 60, "")->SetAutoSize(true);
  AddPanel(bar, psCapsLock, 40, "");
  AddPanel(bar, psProgress, 80, "")->Progress()->Set<&TProgressValues::Position>(45);
  AddPanel(bar, psImage, 60, "Image")->SetImageIndex(1);
  TKsqOfficeStatusPanel* list = AddPanel(bar, psImageList, 70, "");
  // One image index per line: the red, blue and olive discs.
  list->ImageIndexes()->SetText("0\n2\n3\n");
  TKsqOfficeStatusPanel* animation = AddPanel(bar, psAnimation, 50, "Anim");
  animation->SetAnimationImages(images_);
  animation->SetAnimated(true);
  animation->SetAnimationDelay(4);
  AddPanel(bar, psEllipsText, 60, "A text far too long for it");
  AddPanel(bar, psFileEllipsText, 100, "C:\\Projects\\firmware\\build\\main.hex");
  AddPanel(bar, psText, 60, "Disabled")->SetEnabled(false);
  // Comes last, when the time and date panels, added with empty text, have their format and
  // auto-size settings.
  bar->UpdateTimedPanels();
}

// As the programmer's main window: the main bar (chip, operation, version) under the DATA
// and CODE file names.
void TStatusSampleForm::AddMainWindowBars() {
  TKsqOfficeStatusBar* main = AddStatusBar();
  AddPanel(main, psText, 140, "Chip: KV200");
  operation_ = AddPanel(main, psHTML, 300, "");
  TKsqOfficeStatusPanel* version = AddPanel(main, psHTML, 120, "Programmer v1.20");
  version->SetAlignment(taRightJustify);
  // Index 1 is the operation panel; a panel inserted before it would take over the stretching.
  main->SetStretchPanel(1);
  // The DATA bar is made first and so lies directly above the main bar, with CODE above it.
  for (const char* file : {"DATA: C:\\Projects\\firmware\\eeprom\\settings.ihex",
                           "CODE: C:\\Projects\\firmware\\build\\release\\main.hex"}) {
    TKsqOfficeStatusBar* names = AddStatusBar();
    names->SetSizeGrip(false);
    AddPanel(names, psFileEllipsText, 100, file);
  }
}
