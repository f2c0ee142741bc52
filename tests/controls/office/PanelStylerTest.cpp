// The panel styler: presets read back (spot checks against the published looks, a dash
// leaving its value), one push per Style to the panels of its own form only, looks from a
// form styler and from the Windows XP colour scheme, loading from a stored description,
// and the copies of settings and stylers.
#include "KsqAppStyler.h"
#include "KsqOfficeLooks.h"
#include "KsqPanel.h"
#include "PanelTestSupport.h"
#include "Streaming.h"

namespace {

namespace ps = ksq_panel;
using C = TPanelCaptionValues;
using S = TPanelSharedValues;
using B = TPanelStatusBarValues;

// A panel that counts the settings it is given.
class TCountingPanel : public TKsqPanel {
 public:
  using TKsqPanel::TKsqPanel;
  void ApplySettings(TKsqPanelSettings* settings) override {
    ++Applied;
    TKsqPanel::ApplySettings(settings);
  }
  int Applied = 0;
};

using PanelStylerTest = PanelFormTest;

TEST_F(PanelStylerTest, WhidbeyGivesThePanelsTheProgrammersLook) {
  auto* styler = new TKsqPanelStyler(form.get());
  EXPECT_EQ(styler->Style(), ps::psXP);
  auto* panel = AddPanel(8, 8, 200, 100);
  panel->SetStyler(styler);                                    // applied at once, outside loading
  EXPECT_EQ(panel->Caption()->Get<&C::Color>(), clHighlight);  // psXP's
  styler->SetStyle(ps::psWhidbey);
  TPanelCaption* c = panel->Caption();
  EXPECT_EQ(c->Get<&C::Color>(), TColor(15988728));
  EXPECT_EQ(c->Get<&C::ColorTo>(), TColor(11322307));
  EXPECT_EQ(c->Get<&C::GradientDirection>(), gdVertical);
  EXPECT_EQ(c->Font()->Color(), clBlack);
  EXPECT_EQ(c->Height(), 20);
  EXPECT_EQ(c->Get<&C::Indent>(), 2);
  EXPECT_FALSE(c->Visible());  // the caption's visibility is the panel's own
  EXPECT_EQ(panel->StatusBar()->Get<&B::Color>(), TColor(14938354));
  EXPECT_EQ(panel->StatusBar()->Get<&B::ColorTo>(), clWhite);
  EXPECT_EQ(panel->StatusBar()->Get<&B::BorderStyle>(), bsSingle);
  EXPECT_EQ(panel->StatusBar()->Get<&B::BorderColor>(), clSilver);
  EXPECT_EQ(panel->Color(), clWhite);
  EXPECT_EQ(panel->Get<&S::ColorTo>(), TColor(14938354));
  EXPECT_EQ(panel->Get<&S::BorderColor>(), clGray);
  EXPECT_TRUE(panel->Get<&S::BorderShadow>());
  EXPECT_EQ(panel->BevelOuter(), bvNone);
  EXPECT_EQ(panel->BorderStyle(), bsNone);
  // Painted: the caption's gradient starts at its colour, below it the white body.
  panel->Caption()->SetVisible(true);
  auto shot = Painted(panel);
  EXPECT_EQ(shot->Canvas()->Pixel(100, 0), TColor(15988728));
  EXPECT_TRUE(ColorNear(shot->Canvas()->Pixel(100, 30), clWhite, 8));  // a gradient towards 14938354
}

TEST_F(PanelStylerTest, PresetsMatchThePublishedLooksAndLeaveTheirDashes) {
  auto* styler = new TKsqPanelStyler(form.get());
  TKsqPanelSettings* s = styler->Settings();
  struct Spot {
    TKsqPanelStyle Style;
    TColor Color, ColorTo, ColorMirrorTo, CaptionColor, CaptionColorTo, StatusColor, StatusBorder;
    TBevelCut Bevel;
    TColor CollapsColor;
  };
  const Spot spots[] = {
      {ps::psXP, clWhite, TColor(14938354), clNone, clHighlight, clBlue, TColor(14938354), clSilver, bvNone, clBtnFace},
      {ps::psFlat, clBtnFace, clNone, clNone, clHighlight, clNone, clBtnFace, clSilver, bvNone, clBtnFace},
      {ps::psKsq, clWhite, TColor(15000804), clNone, clWhite, clNone, TColor(14606046), clWhite, bvNone, clBtnFace},
      {ps::psClassic, clBtnFace, clNone, clNone, clWhite, clNone, clBtnFace, clNone, bvRaised, clBtnFace},
      {ps::psOffice2003Olive, TColor(13627626), TColor(9224369), clNone, TColor(13037543), TColor(9747893),
       TColor(8433825), clNone, bvNone, clHighlight},
      {ps::psOffice2007Obsidian, TColor(13616833), TColor(12958644), TColor(15527141), TColor(12105910),
       TColor(10526878), TColor(10592158), clBlack, bvNone, clHighlight},
      {ps::psWindowsXP, clBtnFace, clNone, clNone, clWhite, clNone, clBtnFace, clNone, bvRaised, clBtnFace},
      {ps::psOffice2007Silver, TColor(16381427), TColor(15195349), TColor(16513776), TColor(16316406), TColor(15261915),
       TColor(16445163), clBlack, bvNone, clHighlight},
  };
  for (const Spot& p : spots) {
    SCOPED_TRACE(int(p.Style));
    styler->SetStyle(p.Style);
    EXPECT_EQ(s->Color, p.Color);
    EXPECT_EQ(s->Get<&S::ColorTo>(), p.ColorTo);
    EXPECT_EQ(s->Get<&S::ColorMirrorTo>(), p.ColorMirrorTo);
    EXPECT_EQ(s->Caption()->Get<&C::Color>(), p.CaptionColor);
    EXPECT_EQ(s->Caption()->Get<&C::ColorTo>(), p.CaptionColorTo);
    EXPECT_EQ(s->StatusBar()->Get<&B::Color>(), p.StatusColor);
    EXPECT_EQ(s->StatusBar()->Get<&B::BorderColor>(), p.StatusBorder);
    EXPECT_EQ(s->BevelOuter(), p.Bevel);
    EXPECT_EQ(s->Get<&S::CollapsColor>(), p.CollapsColor);
    EXPECT_EQ(s->BorderStyle(), bsNone);
    EXPECT_EQ(s->BevelInner(), bvNone);
  }
  // The classic looks have no status-bar border but an inner bevel; the 2007 looks a
  // vertical status bar; Ksq a metal caption, shown.
  styler->SetStyle(ps::psClassic);
  EXPECT_EQ(s->StatusBar()->Get<&B::BorderStyle>(), bsNone);
  EXPECT_TRUE(s->StatusBar()->Get<&B::BevelInner>());
  EXPECT_FALSE(s->Caption()->Visible());
  styler->SetStyle(ps::psOffice2007Luna);
  EXPECT_EQ(s->StatusBar()->Get<&B::GradientDirection>(), gdVertical);
  EXPECT_FALSE(s->StatusBar()->Get<&B::BevelInner>());
  EXPECT_EQ(s->Caption()->Get<&C::ShadeLight>(), 255);
  styler->SetStyle(ps::psKsq);
  EXPECT_EQ(s->Caption()->Get<&C::ShadeType>(), stRMetal);
  EXPECT_TRUE(s->Caption()->Visible());
  // Dashes: psXP leaves the body font's colour, the Office 2003 looks the caption indent
  // and height, and only some looks touch the caption's visibility.
  s->Font()->SetColor(TColor(0x010203));
  s->Caption()->Set<&C::Indent>(9);
  s->Caption()->SetHeight(31);
  styler->SetStyle(ps::psXP);
  EXPECT_EQ(s->Font()->Color(), TColor(0x010203));
  EXPECT_EQ(s->Caption()->Get<&C::Indent>(), 2);
  EXPECT_TRUE(s->Caption()->Visible());
  s->Caption()->Set<&C::Indent>(9);
  s->Caption()->SetHeight(31);
  styler->SetStyle(ps::psOffice2003Blue);
  EXPECT_EQ(s->Caption()->Get<&C::Indent>(), 9);
  EXPECT_EQ(s->Caption()->Height(), 31);
  EXPECT_EQ(s->Font()->Color(), clWindowText);
  EXPECT_EQ(KsqPanelPreset(ps::psCustom), nullptr);
}

// Every look's caption text stands out from the caption behind it, at both ends of its
// gradient (white on white made the Windows 98 look's captions unreadable, white on light
// grey Obsidian's hard to read at 2:1).
TEST_F(PanelStylerTest, EveryLooksCaptionTextStandsOutFromItsCaption) {
  for (int style = 0; style <= 13; ++style) {
    const TKsqPanelPreset* preset = KsqPanelPreset(style);
    if (!preset) continue;
    const Rgb text = RgbOf(preset->CaptionFontColor);
    for (TColor behind : {preset->CaptionColor, preset->CaptionColorTo}) {
      if (behind == clNone) continue;
      EXPECT_FALSE(text.Near(RgbOf(behind), 64)) << "style " << style;
      EXPECT_GE(Contrast(text, RgbOf(behind)), 3) << "style " << style;
    }
  }
}

// Every look's status text stands out along its status bar's gradient: painted with and
// without it, most of its strokes stand at 3:1 on what they cover. 2003 Blue's white ran
// from 3.2:1 at the bar's dark left end to 2.2:1 within the word "status".
TEST_F(PanelStylerTest, EveryLooksStatusTextStandsOutAlongItsStatusBar) {
  auto* panel = AddPanel(8, 8, 104, 78);
  panel->SetBorderWidth(1);
  panel->StatusBar()->Set<&B::Visible>(true);
  for (int style = 0; style <= 13; ++style) {
    if (!KsqPanelPreset(style)) continue;
    auto* styler = new TKsqPanelStyler(form.get());
    styler->SetStyle(TKsqPanelStyle(style));
    panel->SetStyler(styler);
    const TRect bar(0, panel->Height() - panel->StatusBar()->Get<&B::Height>(), panel->Width(), panel->Height());
    panel->StatusBar()->Set<&B::Text>("status");
    const auto with = Painted(panel);
    panel->StatusBar()->Set<&B::Text>("");
    const auto without = Painted(panel);
    const TStrokes text = StrokesOf(with.get(), without.get(), bar, 3);
    ASSERT_GT(text.Changed, 0) << "style " << style;
    EXPECT_GE(text.StandingOut, text.Changed * 3 / 4) << "style " << style;
  }
}

TEST_F(PanelStylerTest, EachStylePushesOnceAndOnlyToItsOwnFormsPanels) {
  auto* styler = new TKsqPanelStyler(form.get());
  auto* panel = new TCountingPanel(form.get());
  panel->SetParent(form.get());
  auto* unlinked = new TCountingPanel(form.get());
  unlinked->SetParent(form.get());
  panel->SetStyler(styler);
  panel->Applied = 0;
  styler->SetStyle(ps::psOffice2003Silver);
  EXPECT_EQ(panel->Applied, 1);
  EXPECT_EQ(unlinked->Applied, 0);
  // psCustom changes nothing but still pushes the settings once.
  panel->SetColor(clRed);
  styler->SetStyle(ps::psCustom);
  EXPECT_EQ(panel->Applied, 2);
  EXPECT_EQ(panel->Color(), TColor(15524577));
  // A panel of another form that names the styler is left alone.
  TForm other(nullptr);
  auto* foreign = new TCountingPanel(&other);
  foreign->SetParent(&other);
  foreign->SetStyler(styler);
  EXPECT_EQ(foreign->Applied, 1);  // its own Styler setter
  styler->SetStyle(ps::psWhidbey);
  EXPECT_EQ(foreign->Applied, 1);
  EXPECT_EQ(foreign->Color(), TColor(15524577));
  // The styler goes: the panels forget it.
  delete styler;
  EXPECT_EQ(panel->Styler(), nullptr);
  EXPECT_EQ(foreign->Styler(), nullptr);
}

TEST_F(PanelStylerTest, AFormStylerAndTheColourSchemeChooseTheLook) {
  auto* styler = new TKsqPanelStyler(form.get());
  const std::pair<TKsqStyle, TKsqPanelStyle> looks[] = {
      {tsOffice2003Blue, ps::psOffice2003Blue},
      {tsOffice2003Silver, ps::psOffice2003Silver},
      {tsOffice2003Olive, ps::psOffice2003Olive},
      {tsOffice2003Classic, ps::psOffice2003Classic},
      {tsOffice2007Luna, ps::psOffice2007Luna},
      {tsOffice2007Obsidian, ps::psOffice2007Obsidian},
      {tsWindowsXP, ps::psWindowsXP},
      {tsWhidbey, ps::psWhidbey},
      {tsOffice2007Silver, ps::psOffice2007Silver},
  };
  for (auto [look, want] : looks) {
    styler->ApplyComponentStyle(look);
    EXPECT_EQ(styler->Style(), want) << int(look);
  }
  for (TKsqStyle ignored : {tsCustom, tsWindowsVista, tsWindows7, tsTerminal}) {
    styler->ApplyComponentStyle(ignored);
    EXPECT_EQ(styler->Style(), ps::psOffice2007Silver) << int(ignored);
  }
  // Through the form styler, as the settings dialog's theme choice goes.
  auto* formStyler = new TKsqFormStyler(form.get());
  formStyler->SetStyle(tsOffice2007Obsidian);
  EXPECT_EQ(styler->Style(), ps::psOffice2007Obsidian);
}

class PanelThemeTest : public PanelFormTest {
 protected:
  void TearDown() override {
    SetThemeLibraryName("uxtheme.dll");
    SetEnvironmentVariableA("FAKE_THEME_ACTIVE", nullptr);
    SetEnvironmentVariableA("FAKE_THEME_SCHEME", nullptr);
    PanelFormTest::TearDown();
  }
};

TEST_F(PanelThemeTest, AnAdaptingStylerFollowsTheColourScheme) {
  SetThemeLibraryName("fake_theme_full.dll");
  SetEnvironmentVariableA("FAKE_THEME_ACTIVE", "1");
  SetEnvironmentVariableA("FAKE_THEME_SCHEME", "HomeStead");
  auto* styler = new TKsqPanelStyler(form.get());
  ASSERT_NE(styler->Notifier()->Parent(), nullptr);
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), ps::psXP);  // not adapting
  styler->AutoThemeAdapt = true;
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), ps::psOffice2003Olive);
  const std::pair<const char*, TKsqPanelStyle> schemes[] = {
      {"NormalColor", ps::psOffice2003Blue}, {"Metallic", ps::psOffice2003Silver}, {"Royale", ps::psXP}};
  for (auto [scheme, want] : schemes) {
    SetEnvironmentVariableA("FAKE_THEME_SCHEME", scheme);
    styler->ThemeChanged();
    EXPECT_EQ(styler->Style(), want) << scheme;
  }
  // Without the theme library: the XP look.
  styler->SetStyle(ps::psWhidbey);
  SetThemeLibraryName("no_such_theme_library.dll");
  styler->ThemeChanged();
  EXPECT_EQ(styler->Style(), ps::psXP);
}

TEST_F(PanelStylerTest, AStoredStylerReachesItsPanelsWhenTheyLoad) {
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object KsqPanelStyler1: TKsqPanelStyler
    Style = psWhidbey
    Comments = 'programmer look'
  end
  object KsqPanel1: TKsqPanel
    Color = clRed
    Caption.Visible = True
    Styler = KsqPanelStyler1
  end
end
)",
                         "Dialog.dfm");
  auto* styler = dynamic_cast<TKsqPanelStyler*>(dialog.FindComponent("KsqPanelStyler1"));
  auto* panel = dynamic_cast<TKsqPanel*>(dialog.FindComponent("KsqPanel1"));
  ASSERT_TRUE(styler && panel);
  EXPECT_EQ(panel->Styler(), styler);
  EXPECT_EQ(panel->Color(), clWhite);  // the styler's, over the stored colour
  EXPECT_TRUE(panel->Caption()->Visible());
  EXPECT_EQ(panel->Caption()->Get<&C::Color>(), TColor(15988728));
  EXPECT_EQ(styler->Comments, "programmer look");
}

// The settings' position is an object of their own: a stored form fills it, copies carry it,
// and no panel takes it from the styler.
TEST_F(PanelStylerTest, TheSettingsPositionIsStoredAndCopiedButGivenToNoPanel) {
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object KsqPanelStyler1: TKsqPanelStyler
    Settings.Position.Save = True
    Settings.Position.Key = 'Software\Panels'
    Settings.Position.Section = 'Main'
    Settings.Position.Location = clInifile
  end
  object KsqPanel1: TKsqPanel
    Styler = KsqPanelStyler1
  end
end
)",
                         "Dialog.dfm");
  auto* styler = dynamic_cast<TKsqPanelStyler*>(dialog.FindComponent("KsqPanelStyler1"));
  auto* panel = dynamic_cast<TKsqPanel*>(dialog.FindComponent("KsqPanel1"));
  ASSERT_TRUE(styler && panel);
  TPanelPosition* stored = styler->Settings()->Position();
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->Save);
  EXPECT_EQ(stored->Key, "Software\\Panels");
  EXPECT_EQ(stored->Section, "Main");
  EXPECT_EQ(stored->Location, clInifile);
  EXPECT_FALSE(panel->Position()->Save) << "a styler's position reaches no panel";
  EXPECT_TRUE(panel->Position()->Key.empty());

  TKsqPanelSettings copy;
  copy.Assign(styler->Settings());
  EXPECT_NE(copy.Position(), stored) << "each keeps its own";
  EXPECT_EQ(copy.Position()->Key, "Software\\Panels");
  EXPECT_EQ(copy.Position()->Location, clInifile);

  const std::string text = WriteComponentToText(&dialog);
  EXPECT_NE(text.find("Settings.Position.Section = 'Main'"), std::string::npos) << text;
}

TEST_F(PanelStylerTest, CopiesOfSettingsAndStylersTakeEverything) {
  TKsqPanelSettings from, to;
  from.SetText("text");
  from.Color = clYellow;
  from.Height = 77;
  from.SetChanging<&S::ColorTo>(clRed);
  from.Caption()->SetText("caption");
  from.Caption()->SetVisible(true);
  from.Caption()->SetPosition(ps::cpLeft);
  from.StatusBar()->Set<&B::Text>("status");
  from.StatusBar()->Set<&B::Height>(25);
  from.Font()->SetColor(clNavy);
  int changes = 0;
  to.OnChange = [&](TObject*) { ++changes; };
  to.Assign(&from);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(to.Text(), "text");
  EXPECT_EQ(to.Color, clYellow);
  EXPECT_EQ(to.Height, 77);
  EXPECT_EQ(to.Get<&S::ColorTo>(), clRed);
  EXPECT_EQ(to.Caption()->Text(), "caption");
  EXPECT_TRUE(to.Caption()->Visible());
  EXPECT_EQ(to.Caption()->Position(), ps::cpLeft);
  EXPECT_EQ(to.StatusBar()->Get<&B::Text>(), "status");
  EXPECT_EQ(to.StatusBar()->Height(), 25);
  EXPECT_EQ(to.Font()->Color(), clNavy);
  TFont font;
  EXPECT_THROW(to.Assign(&font), Exception);
  // Updates gather the changes into one.
  changes = 0;
  to.BeginUpdate();
  to.SetChanging<&S::Indent>(3);
  to.SetChanging<&S::Hover>(true);
  EXPECT_EQ(changes, 0);
  to.EndUpdate();
  EXPECT_EQ(changes, 1);
  to.SetChanging<&S::ColorTo>(clRed);  // unchanged colour: nothing
  EXPECT_EQ(changes, 1);
  to.SetField<&S::ShadowOffset>(4);  // a plain value: nothing
  EXPECT_EQ(changes, 1);

  auto* a = new TKsqPanelStyler(form.get());
  auto* b = new TKsqPanelStyler(form.get());
  a->SetStyle(ps::psOffice2003Olive);
  a->AutoThemeAdapt = true;
  a->Comments = "olive";
  a->Settings()->SetChanging<&S::Indent>(6);
  b->Assign(a);
  EXPECT_EQ(b->Style(), ps::psOffice2003Olive);
  EXPECT_TRUE(b->AutoThemeAdapt);
  EXPECT_EQ(b->Comments, "olive");
  EXPECT_EQ(b->Settings()->Get<&S::Indent>(), 6);
  EXPECT_THROW(b->Assign(&font), Exception);
}

}  // namespace
