// The panel family's sample: a panel in every styler look (a click on its caption collapses
// and expands it), a caption of every shade type, the three caption shapes, the caption
// buttons at their four places (expanded and collapsed, drawn and as glyphs), rotated left
// captions, anchors in caption and body, a tiled background and a group of panels in two
// columns.
// "panel_sample --bmp FILE" paints the client area into a bitmap and exits; bare, it stays
// up for screenshots.
#include <cstring>
#include <memory>
#include <string>

#include "Forms.h"
#include "KsqPanel.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"

namespace {

namespace ps = ksq_panel;
using C = TPanelCaptionValues;

// Every panel is placed at fixed client coordinates. The group reaches furthest, to 692 + 300 =
// 992 across and 470 + 232 = 702 down, which leaves an 8-pixel margin. Anything placed beyond this
// size would be missing from the bitmap.
constexpr int kClientWidth = 1000, kClientHeight = 710;

// AddLooks indexes this by the style's number, so the order has to follow TKsqPanelStyle. "Custom"
// is never shown, but it keeps the names after it at their index.
const char* const kLookNames[] = {"XP",         "Flat",        "Ksq",          "Classic",    "2003 Blue",
                                  "2003 Olive", "2003 Silver", "2003 Classic", "2007 Luna",  "2007 Obsidian",
                                  "Whidbey",    "Windows XP",  "Custom",       "2007 Silver"};
// Indexed by the number of the TShadeType in AddShades, so a new type needs its name at the same
// place here.
const char* const kShadeNames[] = {"Normal",    "Noise",   "DiagShade",      "HShade",        "VShade",
                                   "HBump",     "VBump",   "SoftBump",       "HardBump",      "LMetal",
                                   "RMetal",    "IRadial", "ORadial",        "HShadeInv",     "VShadeInv",
                                   "XPCaption", "Bitmap",  "BitmapLStretch", "BitmapRStretch"};

// A small picture as the OLE loader reads it: a bitmap file's bytes.
void LoadChecks(TKsqImage* image) {
  // Two 8-pixel squares on the diagonal of a 16-pixel tile: repeated side by side, the tiles join
  // into one unbroken checkerboard.
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(16, 16);
  b.Canvas()->Brush()->SetColor(TColor(0xF4ECE4));
  b.Canvas()->FillRect(TRect(0, 0, 16, 16));
  b.Canvas()->Brush()->SetColor(TColor(0xE8D8C8));
  b.Canvas()->FillRect(TRect(0, 0, 8, 8));
  b.Canvas()->FillRect(TRect(8, 8, 16, 16));
  const std::vector<uint8_t> bytes = b.SaveToBytes();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing leaves the stream at its end, so it is rewound for the loader to find the bytes.
  stream.SetPosition(0);
  image->LoadFromStream(&stream);
}

// A glyph: a filled square of the colour on fuchsia (the transparent corner colour).
void FillGlyph(TBitmap* glyph, TColor color) {
  // The square stops 2 pixels short of the edges, so all four corners stay fuchsia.
  glyph->SetSize(12, 12);
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect(TRect(0, 0, 12, 12));
  glyph->Canvas()->Brush()->SetColor(color);
  glyph->Canvas()->FillRect(TRect(2, 2, 10, 10));
}

// The constructor builds the whole scene, section by section from the top down. Panels, stylers
// and the group are all created with the form as owner, which frees them, so no pointer to them is
// kept.
class TPanelSampleForm : public TForm {
 public:
  explicit TPanelSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Office panels");
    SetPosition(poDesigned);
    // The extra 16 and 40 pixels only allow roughly for the window frame; the client sizes set
    // next decide the drawing area.
    SetBounds(0, 0, kClientWidth + 16, kClientHeight + 40);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    SetColor(clBtnFace);
    AddFirstPanel();
    AddLooks();
    AddShades();
    AddButtons();
    AddAnchorsAndBackground();
    AddGroup();
  }

 private:
  // For panels that sit directly on the form. AddGroup creates its own because those need the
  // group as their parent.
  TKsqPanel* AddPanel(int left, int top, int width, int height, const std::string& caption) {
    auto* panel = new TKsqPanel(this);
    panel->SetParent(this);
    panel->SetBounds(left, top, width, height);
    panel->Caption()->SetVisible(true);
    panel->Caption()->SetText(caption);
    return panel;
  }

  // The bitmap's first control: a psWhidbey panel as the programmer's forms have them.
  void AddFirstPanel() {
    auto* styler = new TKsqPanelStyler(this);
    styler->SetStyle(ps::psWhidbey);
    TKsqPanel* panel = AddPanel(8, 8, 200, 100, "<B>Whidbey</B> panel");
    panel->SetStyler(styler);
    panel->SetBorderWidth(1);
    panel->SetText("Body text in <FONT color=\"clNavy\">mini-HTML</FONT>, wrapped at the panel's edge.");
    panel->StatusBar()->SetFont(panel->Font());
  }

  // One panel per look, each with a styler of its own.
  void AddLooks() {
    for (int look = 0; look <= ps::psOffice2007Silver; ++look) {
      // A custom look has no preset to show, so it gets no panel.
      if (look == ps::psCustom) continue;
      auto* styler = new TKsqPanelStyler(this);
      styler->SetStyle(TKsqPanelStyle(look));
      // Looks after psCustom move down by one, so the skipped style leaves no hole in the grid.
      const int slot = look < ps::psCustom ? look : look - 1;
      // Seven panels to a row, 6 pixels apart. Slot 8, for example, is column 1 of row 1, at 216 +
      // 110 = 326 across and 8 + 84 = 92 down.
      TKsqPanel* panel = AddPanel(216 + (slot % 7) * 110, 8 + (slot / 7) * 84, 104, 78, kLookNames[look]);
      panel->SetStyler(styler);
      panel->SetBorderWidth(1);
      panel->SetText("Look body");
      panel->StatusBar()->Set<&TPanelStatusBarValues::Visible>(true);
      panel->StatusBar()->Set<&TPanelStatusBarValues::Text>("status");
      panel->Caption()->Set<&C::MinMaxCaption>(true);
    }
  }

  void AddShades() {
    for (int shade = 0; shade <= stBitmapRStretch; ++shade) {
      // Eight to a row: shade 10 lands in column 2 of row 1, at (252, 236).
      TKsqPanel* panel = AddPanel(8 + (shade % 8) * 122, 184 + (shade / 8) * 52, 116, 46, kShadeNames[shade]);
      panel->SetColor(clWhite);
      panel->Caption()->Set<&C::Color>(TColor(0xC08040));
      panel->Caption()->Set<&C::ShadeType>(TShadeType(shade));
      panel->Caption()->SetShadeLight(240);
      panel->Caption()->Font()->SetColor(clBlack);
      // ShadeCaption fills stBitmap and the two stretched types with the plain caption colour, so
      // they need a picture to differ from an unshaded caption.
      if (shade >= stBitmap) FillGlyph(panel->Caption()->Background(), TColor(0x80C0FF));
    }
    // The three shapes on a shaded caption.
    const TCaptionShape shapes[] = {csRectangle, csRounded, csSemiRounded};
    const char* const names[] = {"Rectangle", "Rounded", "SemiRounded"};
    for (int i = 0; i < 3; ++i) {
      // The shapes continue the last row of shades. The 19 shades end in its column 2 and the
      // shapes take columns 3 to 5, so a twentieth shade would cover the first shape.
      TKsqPanel* panel = AddPanel(8 + (3 + i) * 122, 184 + 2 * 52, 116, 46, names[i]);
      panel->SetColor(clWhite);
      panel->Caption()->Set<&C::Color>(TColor(0x40A040));
      panel->Caption()->Set<&C::ShadeType>(stVBump);
      panel->Caption()->Set<&C::Shape>(shapes[i]);
      panel->Caption()->Font()->SetColor(clWhite);
    }
  }

  // The buttons at the four places, drawn and with glyphs, expanded and collapsed.
  void AddButtons() {
    struct Place {
      TCaptionButtonPosition Buttons;
      TPanelCaptionPosition Caption;
      bool Glyphs, Collapsed;
    };
    // The first four rows pair both button sides with both caption sides. The last three add
    // glyphs, the collapsed state, and both together on a left caption.
    const Place places[] = {
        {cbpRight, ps::cpTop, false, false}, {cbpLeft, ps::cpTop, false, false}, {cbpRight, ps::cpLeft, false, false},
        {cbpLeft, ps::cpLeft, false, false}, {cbpRight, ps::cpTop, true, false}, {cbpRight, ps::cpTop, false, true},
        {cbpLeft, ps::cpLeft, true, true},
    };
    int x = 8;
    for (const Place& p : places) {
      const bool left = p.Caption == ps::cpLeft;
      TKsqPanel* panel = AddPanel(x, 342, left ? 100 : 130, left ? 120 : 80, left ? "Left <B>caption</B>" : "Buttons");
      // Widths differ, so the position is accumulated: 8, 144, 280, 386, 492, 628, 764. The last
      // panel ends at 864.
      x += (left ? 100 : 130) + 6;
      panel->SetColor(TColor(0xFFF8F0));
      panel->SetText("Body");
      TPanelCaption* c = panel->Caption();
      c->SetPosition(p.Caption);
      c->Set<&C::ButtonPosition>(p.Buttons);
      c->Set<&C::Color>(TColor(0x996633));
      c->Set<&C::ColorTo>(TColor(0xE0C0A0));
      c->Set<&C::GradientDirection>(left ? gdVertical : gdHorizontal);
      c->Set<&C::CloseButton>(true);
      c->Set<&C::MinMaxButton>(true);
      if (p.Glyphs) {
        FillGlyph(c->CloseMinGlyph(), clRed);
        FillGlyph(c->CloseMaxGlyph(), clMaroon);
        FillGlyph(c->MinGlyph(), clGreen);
        FillGlyph(c->MaxGlyph(), clLime);
      }
      panel->StatusBar()->Set<&TPanelStatusBarValues::Visible>(true);
      panel->StatusBar()->Set<&TPanelStatusBarValues::Text>("Status");
      panel->StatusBar()->Set<&TPanelStatusBarValues::BorderStyle>(bsSingle);
      // Collapsing waits until the panel has its full extent and its caption side. Only the panels
      // left expanded are made sizable.
      if (p.Collapsed) panel->SetCollaps(true);
      else panel->SetRepainting<&TPanelSharedValues::CanSize>(true);
    }
  }

  void AddAnchorsAndBackground() {
    // This row runs along y = 470 with 8-pixel gaps: 8 to 308, 316 to 516, 524 to 684, then the
    // group from 692.
    TKsqPanel* anchors = AddPanel(8, 470, 300, 120, "Caption <A href=\"http://example.org\">link</A>");
    anchors->SetColor(clWhite);
    anchors->SetRepaintingIfDiffers<&TPanelSharedValues::ColorTo>(TColor(0xF0E0D0));
    anchors->SetField<&TPanelSharedValues::Hover>(true);
    anchors->SetField<&TPanelSharedValues::HoverFontColor>(clRed);
    anchors->SetText(
        "Mail <A href=\"mailto:support@example.org\">support</A> or run "
        "<A href=\"tool\">the tool</A>.<BR><I>Hover</I> shows the links.");
    TKsqPanel* tiled = AddPanel(316, 470, 200, 120, "Tiled background");
    LoadChecks(tiled->Background());
    tiled->SetBackgroundPosition(bpTiled);
    tiled->SetText("<B>Over</B> the picture");
    TKsqPanel* mirror = AddPanel(524, 470, 160, 120, "Mirror fill");
    mirror->SetColor(TColor(16445929));
    // ColorTo and ColorMirror are the same number, so the first colour pair ends where the second
    // begins.
    mirror->SetRepaintingIfDiffers<&TPanelSharedValues::ColorTo>(TColor(15587527));
    mirror->SetRepaintingIfDiffers<&TPanelSharedValues::ColorMirror>(TColor(15587527));
    mirror->SetRepaintingIfDiffers<&TPanelSharedValues::ColorMirrorTo>(TColor(16773863));
    mirror->SetBorderWidth(1);
    mirror->SetRepainting<&TPanelSharedValues::BorderShadow>(true);
    mirror->SetRepainting<&TPanelSharedValues::BorderColor>(clNavy);
  }

  void AddGroup() {
    auto* group = new TKsqPanelGroup(this);
    group->SetParent(this);
    group->SetBounds(692, 470, 300, 232);
    group->SetColor(TColor(0xF0F0F0));
    group->SetColumns(2);
    for (int i = 0; i < 6; ++i) {
      auto* panel = new TKsqPanel(this);
      panel->SetParent(group);
      // Coordinates are relative to the group. Tops of 0 to 50 with heights of 60 to 160 make the
      // panels overlap until Arrange places them.
      panel->SetBounds(0, i * 10, 100, 60 + 20 * i);
      panel->Caption()->SetVisible(true);
      panel->Caption()->SetText("Grouped " + std::to_string(i + 1));
      panel->Caption()->Set<&C::MinMaxButton>(true);
      panel->SetColor(clWhite);
    }
    // Arranged first, so that the scroll bar follows the final places. The six heights add up to
    // 660, so one of the two columns needs at least 330 pixels where the group has 232.
    group->Arrange();
    group->UpdateScrollBar();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The library starts before the application and stops after it, so it is there for as long as
  // windows may paint.
  StartRenderLibrary();
  InitApplication();
  Application->SetTitle("Office panels");
  TPanelSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  // Lets the shown form handle its pending messages before its client area is copied.
  Application->ProcessMessages();
  // "--bmp" without a file name leaves argc at 2 and runs the form as usual.
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) SaveClientArea(form, {}, argv[2]);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
