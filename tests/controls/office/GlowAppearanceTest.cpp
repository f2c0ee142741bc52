// The glow button's appearance: its defaults and their rules, change notices, copying, the
// look presets, and glow buttons in stored form descriptions.
#include "KsqGlowButton.h"
#include "OfficeTestSupport.h"
#include "Streaming.h"

namespace {

using S = TGlowLookState;

TEST(GlowAppearance, DefaultsDerivePressedFromHotAndDisabledFromNormal) {
  const TKsqGlowLook& d = kGlowDefaultLook;
  // Down and checked: the hot colours with red and green 10 % darker (0xE1 -> 0xCA pins
  // the rounding, halves to even); disabled: the normal ones 5 % darker.
  for (S pressed : {S::Down, S::Checked}) {
    EXPECT_EQ(d[pressed].Color, DarkenColorChannels(d[S::Hot].Color, -10, -10, 0));
    EXPECT_EQ(d[pressed].ColorTo, DarkenColorChannels(d[S::Hot].ColorTo, -10, -10, 0));
    EXPECT_EQ(d[pressed].ColorMirror, DarkenColorChannels(d[S::Hot].ColorMirror, -10, -10, 0));
    EXPECT_EQ(d[pressed].ColorMirrorTo, DarkenColorChannels(d[S::Hot].ColorMirrorTo, -10, -10, 0));
  }
  // A TColor holds blue, green and red from the high byte down, so 0xCA is the red part: 0xE1 is
  // 225, 10 % less is 202.5, and the half goes to the even 202. Blue is passed 0 % and stays as in
  // the hot colour.
  EXPECT_EQ(d[S::Down].Color, TColor(0xF5D8CA));
  EXPECT_EQ(d[S::Disabled].Color, DarkenColorPercent(d[S::Normal].Color, -5));
  EXPECT_EQ(d[S::Disabled].ColorTo, DarkenColorPercent(d[S::Normal].ColorTo, -5));
  EXPECT_EQ(d[S::Disabled].ColorMirror, DarkenColorPercent(d[S::Normal].ColorMirror, -5));
  EXPECT_EQ(d[S::Disabled].ColorMirrorTo, DarkenColorPercent(d[S::Normal].ColorMirrorTo, -5));
  TGlowButtonAppearance a;
  EXPECT_EQ(a.ColorHotTo(), TColor(0xF9D2B2));
  EXPECT_EQ(a.BorderColorDown(), TColor(0x800000));
  EXPECT_EQ(a.GradientMirrorChecked(), ggVertical);
  EXPECT_EQ(a.GradientDisabled(), ggRadial);
  EXPECT_TRUE(a.SystemFont());
}

TEST(GlowAppearance, OnlyADifferentValueRaisesTheNotice) {
  TGlowButtonAppearance a;
  int notices = 0;
  a.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &a);
    ++notices;
  };
  // Each of these three sets the value already held (SystemFont starts out true), so the setters
  // must compare before they notify.
  a.SetColorHot(a.ColorHot());
  a.SetGradientDown(a.GradientDown());
  a.SetSystemFont(true);
  EXPECT_EQ(notices, 0);
  a.SetColorHot(clRed);
  a.SetGradientDown(ggDiagonalForward);
  a.SetSystemFont(false);
  EXPECT_EQ(notices, 3);
  // Copying itself changes nothing; copying another raises one notice per difference.
  a.Assign(&a);
  EXPECT_EQ(notices, 3);
  // This one has no handler, so neither its own copying nor the two setters below add to the
  // count, which follows the notices of the first appearance alone.
  TGlowButtonAppearance other;
  other.Assign(&a);
  EXPECT_EQ(other.ColorHot(), clRed);
  EXPECT_EQ(other.GradientDown(), ggDiagonalForward);
  EXPECT_FALSE(other.SystemFont());
  other.SetBorderColorChecked(clLime);
  other.SetColorMirrorDisabledTo(clNavy);
  a.Assign(&other);
  // The two appearances were equal after the first copy, so only the checked border and the
  // disabled mirror end colour differ now: 3 earlier notices and 2 new ones make 5.
  EXPECT_EQ(notices, 5);
  EXPECT_EQ(a.ColorMirrorDisabledTo(), clNavy);
  // Anything else cannot be assigned.
  TFont font;
  // The refusal is an exception, not a silent no-op, so a wrong source type shows up at the call.
  EXPECT_THROW(a.Assign(&font), EConvertError);
}

TEST(GlowAppearance, PresetsLoadTheLooksColoursAndLeaveTheDisabledOnes) {
  TGlowButtonAppearance a;
  // Two marker colours set before loading: whichever is still there afterwards was not written by
  // the preset.
  a.SetColorDisabled(clFuchsia);
  a.SetBorderColorChecked(clLime);
  a.LoadPreset(KsqGlowPreset(tsOffice2003Classic));
  EXPECT_EQ(a.BorderColor(), clBlack);
  EXPECT_EQ(a.ColorTo(), TColor(0xC9D1D5));
  EXPECT_EQ(a.ColorHot(), TColor(0xEBFDFF));
  EXPECT_EQ(a.BorderColorHot(), TColor(0x99CEDB));
  EXPECT_EQ(a.ColorMirrorDownTo(), TColor(0x4C9FFD));
  EXPECT_EQ(a.ColorCheckedTo(), TColor(0x78C7FE));
  EXPECT_EQ(a.BorderColorChecked(), clLime);  // the orange set leaves it
  for (TGDIPGradient g : {a.Gradient(), a.GradientMirror(), a.GradientHot(), a.GradientMirrorHot(), a.GradientDown(),
                          a.GradientMirrorDown(), a.GradientChecked(), a.GradientMirrorChecked()})
    EXPECT_EQ(g, ggVertical);
  EXPECT_EQ(a.ColorDisabled(), clFuchsia);
  EXPECT_EQ(a.GradientDisabled(), ggRadial);
  // The Office 2007 looks frame the checked state; Windows XP uses the system highlight.
  a.LoadPreset(KsqGlowPreset(tsOffice2007Obsidian));
  EXPECT_EQ(a.BorderColorChecked(), TColor(0x45667B));
  EXPECT_EQ(a.Color(), TColor(0xDFDED6));
  // The presets are loaded one over the other into the same object, so a field shows the last one
  // that wrote it: the checked border goes from lime through 0x45667B to black.
  a.LoadPreset(KsqGlowPreset(tsWindowsXP));
  EXPECT_EQ(a.ColorHot(), TColor(0xEFD3C6));
  EXPECT_EQ(a.ColorMirrorHotTo(), TColor(0xEFD3C6));
  EXPECT_EQ(a.BorderColorHot(), clHighlight);
  EXPECT_EQ(a.BorderColorDown(), clHighlight);
  EXPECT_EQ(a.ColorDown(), TColor(0xB59284));
  EXPECT_EQ(a.BorderColorChecked(), clBlack);
  // Still the marker from the start, after three presets.
  EXPECT_EQ(a.ColorDisabled(), clFuchsia);
  // Looks without a preset have no row.
  for (TKsqStyle none : {tsCustom, tsWindowsVista, tsWindows7, tsTerminal}) EXPECT_EQ(KsqGlowPreset(none), nullptr);
}

// Adds nothing to OfficeFormTest; it only gives the tests that use its fixture a suite name of
// their own.
class GlowStyleTest : public OfficeFormTest {};

TEST_F(GlowStyleTest, ApplyComponentStyleLoadsThePresetAndCustomKeepsTheUsersColours) {
  auto* b = Add<TKsqGlowButton>(10, 10, 100, 41, "Read");
  b->Appearance()->SetColorHot(clRed);
  b->Appearance()->SetBorderColor(clGreen);
  // These are the looks for which KsqGlowPreset returns null, so applying them has to cope with a
  // missing row and leave the colours as they are.
  for (TKsqStyle keep : {tsCustom, tsWindowsVista, tsWindows7, tsTerminal}) {
    b->ApplyComponentStyle(keep);
    EXPECT_EQ(b->Appearance()->ColorHot(), clRed);
    EXPECT_EQ(b->Appearance()->BorderColor(), clGreen);
  }
  // Through the form styler, as the settings dialog restyles a window.
  IStyledComponent* styled = Supports<IStyledComponent>(b);
  ASSERT_NE(styled, nullptr);
  styled->ApplyComponentStyle(tsOffice2003Classic);
  EXPECT_EQ(b->Appearance()->BorderColor(), clBlack);
  EXPECT_EQ(b->Appearance()->ColorHot(), TColor(0xEBFDFF));
  // A classic button paints a black frame.
  EXPECT_EQ(PixelOf(Painted(b).get(), 50, 0), RgbOf(clBlack));
}

// Colours stand here as plain numbers with red in the low byte: 255 is 0x0000FF, red, and 16711680
// is 0xFF0000, blue. The test expects them back from the writer as the names clRed and clBlue. The
// menu button leaves out DropDownButton on purpose, so that its default can be seen.
constexpr char kStored[] = R"(object Main: TForm
  Left = 0
  Top = 0
  ClientHeight = 200
  ClientWidth = 300
  object ReadButton: TKsqGlowButton
    Left = 8
    Top = 8
    Width = 100
    Height = 41
    Caption = 'Read'
    Appearance.BorderColor = 255
    Appearance.ColorHot = 16711680
    Appearance.GradientHot = ggVertical
    Appearance.SystemFont = False
    DropDownButton = True
    GroupIndex = 2
    Down = True
    Layout = blGlyphTopAdjusted
    ShortCutHint = 'R'
    Spacing = 5
  end
  object Menu: TKsqGlowMenuButton
    Left = 120
    Top = 8
    Width = 32
    Height = 41
    Caption = ''
  end
end
)";

TEST_F(GlowStyleTest, StoredFormsCarryOnlyWhatDiffersFromTheDeclaredDefaults) {
  TForm main(nullptr);
  main.ReadDescription(kStored, "Main.dfm");
  auto* b = dynamic_cast<TKsqGlowButton*>(main.FindComponent("ReadButton"));
  auto* m = dynamic_cast<TKsqGlowMenuButton*>(main.FindComponent("Menu"));
  ASSERT_NE(b, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(b->Caption(), "Read");
  EXPECT_EQ(b->Appearance()->BorderColor(), clRed);
  EXPECT_EQ(b->Appearance()->ColorHot(), clBlue);
  EXPECT_EQ(b->Appearance()->GradientHot(), ggVertical);
  EXPECT_FALSE(b->Appearance()->SystemFont());
  EXPECT_TRUE(b->DropDownButton());
  EXPECT_TRUE(b->Down()) << "Down read before GroupIndex is applied once loaded";
  EXPECT_EQ(b->ButtonState(), kGlowLatched);
  EXPECT_EQ(b->Layout(), TButtonLayout::blGlyphTopAdjusted);
  EXPECT_EQ(b->Spacing(), 5);
  EXPECT_EQ(m->Caption(), "");
  // The description never sets this, so true is the menu button's own default; for the same reason
  // the writer must leave it out further down.
  EXPECT_TRUE(m->DropDownButton());

  const std::string text = WriteComponentToText(&main);
  // Cuts out the first button's text alone, so that a line of the menu button can neither satisfy
  // nor spoil the checks below. This relies on the buttons being written in the order they were
  // read.
  const std::string button =
      text.substr(text.find("object ReadButton"), text.find("object Menu") - text.find("object ReadButton"));
  for (const char* line : {"Appearance.BorderColor = clRed", "Appearance.ColorHot = clBlue",
                           "Appearance.GradientHot = ggVertical", "Appearance.SystemFont = False", "Down = True",
                           "GroupIndex = 2", "Layout = blGlyphTopAdjusted", "Spacing = 5", "ShortCutHint = 'R'",
                           // Fills of the other states have no declared default: always written.
                           "Appearance.ColorHotTo =", "Appearance.ColorDisabled ="})
    EXPECT_NE(button.find(line), std::string::npos) << line << "\n" << button;
  // The spellings keep near matches out: "Appearance.Color =" with its equals sign does not match
  // ColorHot, and "\n    Font." with the line break and indent does not match NotesFont. Where the
  // end is left open, as in "Appearance.GradientDown", anything that begins so must be absent.
  for (const char* absent :
       {"Appearance.Color =", "Appearance.ColorTo =", "Appearance.BorderColorHot", "Appearance.GradientDown", "Version",
        "AntiAlias", "Rounded", "\n    Font.", "TabStop", "WordWrap", "DropDownSplit", "MarginHorz"})
    EXPECT_EQ(button.find(absent), std::string::npos) << absent << "\n" << button;
  // The menu button is the last object, so its part may run to the end of the text.
  const std::string menu = text.substr(text.find("object Menu"));
  EXPECT_EQ(menu.find("DropDownButton"), std::string::npos) << menu;

  // Reads the written text into a second form, which also shows that the reader takes the colour
  // names the writer puts in place of numbers.
  TForm again(nullptr);
  again.ReadDescription(text, "again");
  auto* b2 = dynamic_cast<TKsqGlowButton*>(again.FindComponent("ReadButton"));
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->Appearance()->ColorHot(), clBlue);
  EXPECT_TRUE(b2->Down());
  EXPECT_EQ(b2->Spacing(), 5);
  // The glow buttons' own properties come back as they were written.
  auto ownPart = [](const std::string& form) {
    // The part runs from the first NotesFont line to the next "  end". Were there no such line,
    // substr would throw for a position past the end, so the comparison cannot pass on two empty
    // strings.
    const size_t from = form.find("    NotesFont");
    return form.substr(from, form.find("  end", from) - from);
  };
  EXPECT_EQ(ownPart(WriteComponentToText(&again)), ownPart(text));
}

}  // namespace
