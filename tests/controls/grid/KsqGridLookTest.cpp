// The grid's looks: the Look setter's presets, the style presets the form styler applies
// through IStyledComponent, the theme schemes, ControlLook's copies of the fixed colours and
// the URL settings that repaint.
#include <gtest/gtest.h>

#include <string>

#include "KsqGridFixture.h"

namespace {

class LookTest : public KsqGridFeatureTest {
 protected:
  // Reads the colours the grid itself keeps for the normal state. They can differ from
  // ControlLook's properties: a new grid has clWhite here while FixedGradientFrom still reads
  // clNone.
  const TFixedCellColors& Fixed() const { return grid->FixedColors(fcsLook); }
  // Resolves a system colour such as clBtnFace to the RGB value the running desktop gives it, so
  // expectations hold under any colour scheme.
  static TColor Rgb(TColor c) { return TColor(ColorToRGB(c)); }
  // Tells whether a repaint is pending. GetUpdateRect only looks: it leaves the update region as
  // it was, and FALSE keeps it from erasing the background. A caller therefore has to validate the
  // window before the step it wants to observe.
  bool Dirty() {
    RECT r;
    return GetUpdateRect(grid->Handle(), &r, FALSE);
  }
};

TEST_F(LookTest, ANewGridHasTheXPLook) {
  EXPECT_EQ(grid->Look(), glXP);
  EXPECT_EQ(Fixed().From, clWhite);
  EXPECT_EQ(Fixed().To, Rgb(clBtnFace));
  EXPECT_EQ(Fixed().Mirror, clNone);
  EXPECT_EQ(grid->ControlLook()->FixedGradientFrom(), clNone);  // so nothing is stored
}

TEST_F(LookTest, ThePlainAndXPLooks) {
  struct Case {
    TGridLook look;
    TColor from, to, active, selection, selectionText, footer;
  };
  // The fixed gradient is expected as resolved RGB, the footer as the system colour constant
  // itself, hence Rgb() around clBtnFace in the first columns but not in the last.
  const Case cases[] = {
      {glStandard, Rgb(clBtnFace), clNone, clGray, clHighlight, clHighlightText, clBtnFace},
      {glKsq, clWhite, Rgb(clSilver), TColor(0xEACAB6), TColor(0xEACAB6), clBlack, clWhite},
      {glListView, clWhite, Rgb(clBtnFace), clGray, clHighlight, clHighlightText, clBtnFace},
      {glXP, clWhite, Rgb(clBtnFace), TColor(0xEACAB6), TColor(0xEACAB6), clBlack, clWhite},
  };
  for (const Case& c : cases) {
    // Setting the look the grid already has does nothing, so going through glCustom makes each
    // preset load whatever row came before. glCustom brings no colours of its own, which leaves
    // the previous row's values for the preset to overwrite.
    grid->SetLook(glCustom);
    grid->SetLook(c.look);
    EXPECT_EQ(Fixed().From, c.from) << c.look;
    EXPECT_EQ(Fixed().To, c.to) << c.look;
    EXPECT_EQ(grid->ActiveCellColor(), c.active) << c.look;
    EXPECT_EQ(grid->SelectionColor(), c.selection) << c.look;
    EXPECT_EQ(grid->SelectionTextColor(), c.selectionText) << c.look;
    EXPECT_EQ(grid->SearchFooter()->Color(), c.footer) << c.look;
    EXPECT_EQ(grid->SelectionLook(), 0) << c.look;
    EXPECT_EQ(grid->GridLineColor(), clSilver) << c.look;
    EXPECT_EQ(grid->GridFixedLineColor(), clGray) << c.look;
  }
  // Checked after the loop, so these are the hover and pressed colours as the last row, glXP,
  // leaves them.
  EXPECT_EQ(grid->FixedColors(fcsHover).From, TColor(0xCFD0D1));
  EXPECT_EQ(grid->FixedColors(fcsDown).MirrorTo, TColor(0x627376));
}

TEST_F(LookTest, TheSameLookAgainAndTheCustomLookChangeNothing) {
  grid->SetSelectionColor(clLime);
  // The grid starts with glXP. Had the preset been loaded again, the selection would be 0xEACAB6
  // instead of lime.
  grid->SetLook(glXP);
  EXPECT_EQ(grid->SelectionColor(), clLime);
  grid->SetLook(glCustom);
  EXPECT_EQ(grid->SelectionColor(), clLime);
  EXPECT_EQ(Fixed().From, clWhite);
}

TEST_F(LookTest, Office2007TakesTheLunaPresetWithTheThirdSelectionLook) {
  grid->SetLook(glOffice2007);
  EXPECT_EQ(Fixed().From, TColor(0xFBF9F6));
  EXPECT_EQ(Fixed().To, TColor(0xE8DBD2));
  EXPECT_EQ(grid->SelectionColor(), TColor(0x5EC1F1));
  EXPECT_EQ(grid->SelectionLook(), 3);
  EXPECT_EQ(grid->FixedColors(fcsHover).Border, TColor(0xB79F87));
  EXPECT_EQ(grid->FixedColors(fcsDown).From, TColor(0xE4C19D));
  // glXP puts the selection look back to 0, so the 0 expected below shows that the Luna style,
  // unlike glOffice2007, does not set 3.
  grid->SetLook(glXP);
  grid->SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(grid->SelectionLook(), 0);  // the third look belongs to the Office 2007 look
  EXPECT_EQ(grid->GridLineColor(), TColor(0xF1EDEB));
}

// The presets by how they write the fixed gradient: through ControlLook, into the copies
// only, or all four through ControlLook and then cleared.
TEST_F(LookTest, StylePresetsWriteTheirColours) {
  struct Case {
    TKsqStyle style;
    TColor from, to, mirror, mirrorTo, controlFrom, active, footerTo;
    uint8_t selectionLook;
  };
  // The grid is not reset between rows, so each preset must also clear what the one before left:
  // FixedGradientFrom is 0xFCE1CB after tsOffice2003Blue and must read clNone after
  // tsOffice2003Classic.
  const Case cases[] = {
      {tsOffice2003Blue, TColor(0xFCE1CB), TColor(0xE0A57D), clNone, clNone, TColor(0xFCE1CB), TColor(0x94E6FB), clNone,
       0},
      {tsOffice2003Classic, clWhite, TColor(0xCCD4D8), clNone, clNone, clNone, TColor(0xD8D5D4), clNone, 0},
      {tsWindowsXP, clBtnFace, clBtnFace, clNone, clNone, clNone, clBtnFace, clNone, 0},
      {tsWindowsVista, clWhite, clWhite, TColor(0xFAF8F7), TColor(0xF4F2F1), clNone, TColor(0xFDF8F1), TColor(0xF4F2F1),
       1},
      {tsWindows7, TColor(0xFDFCFA), TColor(0xFAF0E6), TColor(0xF4E6DC), TColor(0xF7E9DD), clNone, TColor(0xFCEBDC),
       TColor(0xF7E9DD), 2},
  };
  for (const Case& c : cases) {
    grid->SetComponentStyle(c.style);
    EXPECT_EQ(Fixed().From, c.from) << c.style;
    EXPECT_EQ(Fixed().To, c.to) << c.style;
    EXPECT_EQ(Fixed().Mirror, c.mirror) << c.style;
    EXPECT_EQ(Fixed().MirrorTo, c.mirrorTo) << c.style;
    EXPECT_EQ(grid->ControlLook()->FixedGradientFrom(), c.controlFrom) << c.style;
    EXPECT_EQ(grid->ActiveCellColor(), c.active) << c.style;
    // The footer starts with the same colour as the fixed cells, so the table needs no column for
    // it.
    EXPECT_EQ(grid->SearchFooter()->Color(), c.from) << c.style;
    EXPECT_EQ(grid->SearchFooter()->ColorTo(), c.footerTo) << c.style;
    EXPECT_EQ(grid->SelectionLook(), c.selectionLook) << c.style;
  }
  // From here on the values are those of tsWindows7, the last row.
  EXPECT_EQ(grid->SortSettings()->HeaderMirrorColorTo(), TColor(0xF6ECD8));
  EXPECT_EQ(grid->FixedColors(fcsHover).Border, TColor(0xEEE8E3));  // the grid's copy only
  EXPECT_EQ(grid->ControlLook()->FixedGradientHoverBorder(), clNone);
}

TEST_F(LookTest, TerminalAndCustomResetOnlyTheSelection) {
  grid->SetComponentStyle(tsWindows7);
  for (TKsqStyle style : {tsTerminal, tsCustom}) {
    // Spoiled anew for each style, or tsCustom would pass on what tsTerminal had already reset.
    grid->SetSelectionColor(clLime);
    grid->SetSelectionLook(2);
    grid->SetComponentStyle(style);
    EXPECT_EQ(grid->SelectionColor(), clHighlight);
    EXPECT_EQ(grid->SelectionTextColor(), clHighlightText);
    EXPECT_EQ(grid->SelectionLook(), 0);
    // Still the first colour of tsWindows7: neither style touches the fixed cells.
    EXPECT_EQ(Fixed().From, TColor(0xFDFCFA));
  }
}

// The form styler finds the grid by its interface.
TEST_F(LookTest, TheStyleInterfaceLoadsThePreset) {
  IStyledComponent* styled = Supports<IStyledComponent>(grid);
  ASSERT_NE(styled, nullptr);
  styled->ApplyComponentStyle(tsOffice2003Olive);
  EXPECT_EQ(Fixed().From, TColor(0xCFF0EA));
}

TEST_F(LookTest, ControlLookKeepsTheGridsCopies) {
  grid->ControlLook()->SetFixedGradientFrom(clYellow);
  EXPECT_EQ(Fixed().From, clYellow);
  grid->ControlLook()->SetFixedGradientTo(clBtnFace);
  EXPECT_EQ(Fixed().To, Rgb(clBtnFace));  // kept as RGB
  grid->ControlLook()->SetFixedGradientFrom(clNone);
  EXPECT_EQ(Fixed().From, clYellow);  // clNone leaves the copy
  grid->ControlLook()->SetFixedGradientHoverTo(clBtnFace);
  EXPECT_EQ(grid->FixedColors(fcsHover).To, clBtnFace);  // the hover set as given
  TControlLook other;
  other.SetFixedGradientFrom(clRed);
  other.SetFixedGradientTo(clBlue);
  // FixedGradientFrom was clNone just before, so the red read below can only come from the
  // assignment.
  grid->ControlLook()->Assign(&other);
  EXPECT_EQ(grid->ControlLook()->FixedGradientFrom(), clRed);  // the pairs straight
  EXPECT_EQ(grid->ControlLook()->FixedGradientTo(), clBlue);
}

TEST_F(LookTest, LookNamesAndTheThemeScheme) {
  std::string name = "kept";
  TKsqStringGrid::GetLookName(glWin7, name);
  EXPECT_EQ(name, "Windows 7");
  // glCustom has no name and leaves the string alone, so the result of the call before is still
  // there.
  TKsqStringGrid::GetLookName(glCustom, name);
  EXPECT_EQ(name, "Windows 7");
  EXPECT_EQ(grid->GetThemeScheme(), 4);  // the kernel exports GetLocaleInfoEx
  // Takes effect at once: the flag is passed on to the search footer and the colours of the
  // current scheme are loaded, with the same mirror colour as tsWindowsVista.
  grid->SetAutoThemeAdapt(true);
  EXPECT_TRUE(grid->SearchFooter()->AutoThemeAdapt());
  EXPECT_EQ(Fixed().Mirror, TColor(0xFAF8F7));
  EXPECT_EQ(grid->SearchFooter()->ColorTo(), TColor(0xB39698));
  grid->ApplyThemeScheme(0);
  EXPECT_EQ(Fixed().To, clBtnFace);
  EXPECT_EQ(grid->ControlLook()->FixedGradientFrom(), clNone);
}

TEST_F(LookTest, URLSettingsRepaintOnlyWhenURLsShow) {
  // A hidden window collects no update region, so without this Dirty() could not become true.
  form->Show();
  grid->SetURLShow(false);
  // Clears what showing the form and switching the URLs off left pending, so Dirty() answers for
  // the next two setters alone.
  ValidateRect(grid->Handle(), nullptr);
  grid->SetURLColor(clGreen);
  grid->SetURLFull(true);
  EXPECT_FALSE(Dirty());
  grid->SetURLShow(true);
  EXPECT_TRUE(Dirty());
  // Switching the URLs on has itself asked for a repaint. It is cleared so that the last check
  // sees only the colour change.
  ValidateRect(grid->Handle(), nullptr);
  grid->SetURLColor(clRed);
  EXPECT_TRUE(Dirty());
}

}  // namespace
