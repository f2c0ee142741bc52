// The status-bar office styler's presets read back and painted per look, the colour-scheme
// detection against stand-in theme libraries, no library and Wine's own, and the form and
// application stylers: the walk over a form's components with its veto, frames, loading
// from a stored description, joining and leaving, destruction in either order.
#include "KsqAppStyler.h"
#include "KsqOfficeHint.h"
#include "KsqOfficeStatusBar.h"
#include "KsqOfficeStatusBarStylers.h"
#include "OfficeTestSupport.h"
#include "Streaming.h"

namespace {

using L = TKsqVistaLook;

// The eighteen properties of a set in the preset cells' order.
std::vector<TColor> Cells(TVistaBackground* set) {
  const L& l = set->Look();
  return {l.Color,     l.ColorTo,     l.ColorMirror,     l.ColorMirrorTo,     l.BorderColor,     l.TextColor,
          l.ColorHot,  l.ColorHotTo,  l.ColorMirrorHot,  l.ColorMirrorHotTo,  l.BorderColorHot,  l.TextColorHot,
          l.ColorDown, l.ColorDownTo, l.ColorMirrorDown, l.ColorMirrorDownTo, l.BorderColorDown, l.TextColorDown};
}

using StylerTest = OfficeFormTest;

TEST_F(StylerTest, EveryPresetSetsItsCellsAndLeavesTheOthers) {
  auto* styler = new TKsqOfficeStatusBarOfficeStyler(form.get());
  // Created blue, fully applied although Style read blue from the start.
  EXPECT_EQ(styler->Style(), psOffice2003Blue);
  EXPECT_EQ(styler->BorderColor(), TColor(0xE4AE88));
  EXPECT_EQ(styler->PanelAppearanceLight()->Look().Color, TColor(0xFADDC6));
  for (int style = psOffice2003Blue; style <= psOffice2007Silver; ++style) {
    if (style == psCustom) continue;
    SCOPED_TRACE(style);
    // Mark every property, so an untouched one shows.
    styler->SetStyle(psCustom);
    for (TVistaBackground* set : {styler->PanelAppearanceLight(), styler->PanelAppearanceDark()}) {
      set->Set<&L::TextColorHot>(TColor(0x010203));
      set->Set<&L::TextColorDown>(TColor(0x010203));
    }
    styler->SetStyle(TOfficeStatusBarStyle(style));
    const TKsqStatusBarPreset* preset = KsqStatusBarPreset(style);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(styler->BorderColor(), preset->BorderColor);
    const auto light = Cells(styler->PanelAppearanceLight()), dark = Cells(styler->PanelAppearanceDark());
    for (int i = 0; i < kPresetCells; ++i) {
      // Only the two marked text colours may be left untouched; they keep the mark.
      const bool marked = i == 11 || i == 17;  // TextColorHot, TextColorDown
      for (auto [cells, values, name] :
           {std::tuple{preset->Light, &light, "light"}, std::tuple{preset->Dark, &dark, "dark"}}) {
        if (cells[i].Touched) {
          EXPECT_EQ((*values)[i], cells[i].Color) << name << " cell " << i;
        } else {
          EXPECT_TRUE(marked) << name << " cell " << i << " left untouched";
          EXPECT_EQ((*values)[i], TColor(0x010203)) << name << " cell " << i;
        }
      }
    }
  }
  // Spot checks against the published table, so a typo in the rows shows.
  struct Spot {
    TOfficeStatusBarStyle Style;
    TColor Border, LightColor, DarkMirrorTo, LightHotBorder;
  };
  const Spot spots[] = {
      {psOffice2003Silver, TColor(0xB39698), TColor(0xF7F3F3), TColor(0xB79B9D), TColor(0x808080)},
      {psOffice2007Luna, TColor(0xB07D56), TColor(0xF9E6D7), TColor(0xC29574), TColor(0x99CEDB)},
      {psOffice2007Obsidian, TColor(0x414141), TColor(0x414141), TColor(0x534D4B), TColor(0x99CEDB)},
      {psWindowsXP, TColor(0xC0C0C0), clBtnFace, clBtnFace, TColor(0x808080)},
      {psWhidbey, TColor(0xA8C0C0), TColor(0xF5F9FA), clNone, TColor(0x808080)},
      {psOffice2007Silver, TColor(0x766A61), TColor(0xEBE8E7), TColor(0xAFABA5), TColor(0x99CEDB)},
  };
  for (const Spot& s : spots) {
    styler->SetStyle(s.Style);
    EXPECT_EQ(styler->BorderColor(), s.Border) << s.Style;
    EXPECT_EQ(styler->PanelAppearanceLight()->Look().Color, s.LightColor) << s.Style;
    EXPECT_EQ(styler->PanelAppearanceDark()->Look().ColorMirrorTo, s.DarkMirrorTo) << s.Style;
    EXPECT_EQ(styler->PanelAppearanceLight()->Look().BorderColorHot, s.LightHotBorder) << s.Style;
  }
  EXPECT_EQ(KsqStatusBarPreset(psCustom), nullptr);
}

// Silver writes its own text colours whatever look came before (it kept Obsidian's white on
// its pale hot face), and the same style again keeps hand edits.
TEST_F(StylerTest, SilverWritesItsTextColoursAndTheSameStyleKeepsHandEdits) {
  auto* styler = new TKsqOfficeStatusBarOfficeStyler(form.get());
  for (TOfficeStatusBarStyle before : {psOffice2007Obsidian, psOffice2003Blue}) {
    styler->SetStyle(before);
    styler->SetStyle(psOffice2003Silver);
    EXPECT_EQ(styler->PanelAppearanceLight()->Look().TextColorHot, clBlack) << before;
    EXPECT_EQ(styler->PanelAppearanceLight()->Look().TextColorDown, clBlack) << before;
  }
  // The current style again changes nothing, even after hand edits; psCustom keeps all.
  styler->PanelAppearanceLight()->Set<&L::Color>(clRed);
  styler->SetStyle(psOffice2003Silver);
  EXPECT_EQ(styler->PanelAppearanceLight()->Look().Color, clRed);
  auto* bar = new TKsqOfficeStatusBar(form.get());
  bar->SetParent(form.get());
  bar->SetStyler(styler);
  bar->Repaint();
  ValidateRect(bar->Handle(), nullptr);
  styler->SetStyle(psCustom);
  RECT r;
  EXPECT_TRUE(GetUpdateRect(bar->Handle(), &r, FALSE));  // the bars repaint
  EXPECT_EQ(styler->PanelAppearanceLight()->Look().Color, clRed);
  // Looks by their ordinal through the style interface; Vista, 7 and terminal change nothing.
  auto* styled = Supports<IStyledComponent>(styler);
  ASSERT_NE(styled, nullptr);
  styled->ApplyComponentStyle(tsWhidbey);
  EXPECT_EQ(styler->Style(), psWhidbey);
  for (TKsqStyle none : {tsWindowsVista, tsWindows7, tsTerminal}) styled->ApplyComponentStyle(none);
  EXPECT_EQ(styler->Style(), psWhidbey);
}

TEST_F(StylerTest, EachLookPaintsTheBarInItsColours) {
  auto* styler = new TKsqOfficeStatusBarOfficeStyler(form.get());
  auto* bar = new TKsqOfficeStatusBar(form.get());
  bar->SetParent(form.get());
  bar->SetStyler(styler);
  bar->SetSizeGrip(false);
  bar->Panels()->Add()->SetWidth(100);
  bar->Panels()->Add()->SetAppearanceStyle(psDark);
  for (int style = psOffice2003Blue; style <= psOffice2007Silver; ++style) {
    if (style == psCustom) continue;
    SCOPED_TRACE(style);
    styler->SetStyle(TOfficeStatusBarStyle(style));
    auto b = Painted(bar);
    const L& light = styler->PanelAppearanceLight()->Look();
    const L& dark = styler->PanelAppearanceDark()->Look();
    // The first row inside each panel's frame: a few of the 128 bands from Color on.
    EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(50, 2), light.Color, 16));
    EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(150, 2), dark.Color, 16));
    // The panel frame where the look has one; the styler's border line above.
    if (light.BorderColor != clNone) {
      EXPECT_EQ(PixelOf(b.get(), 50, 1), RgbOf(light.BorderColor));
    }
    EXPECT_EQ(PixelOf(b.get(), 50, 0), RgbOf(styler->BorderColor()));
    EXPECT_EQ(PixelOf(b.get(), 0, 10), RgbOf(styler->BorderColor()));
  }
}

class ThemeSchemeTest : public OfficeFormTest {
 protected:
  void TearDown() override {
    SetThemeLibraryName("uxtheme.dll");
    SetEnvironmentVariableA("FAKE_THEME_ACTIVE", nullptr);
    SetEnvironmentVariableA("FAKE_THEME_SCHEME", nullptr);
    OfficeFormTest::TearDown();
  }
};

TEST_F(ThemeSchemeTest, TheSchemeComesFromTheThemeLibrary) {
  struct Case {
    const char* Library;
    const char* Active;
    const char* Scheme;
    int Want;
  };
  const Case cases[] = {
      {"fake_theme_full.dll", "1", "NormalColor", 1},    {"fake_theme_full.dll", "1", "HomeStead", 2},
      {"fake_theme_full.dll", "1", "Metallic", 3},       {"fake_theme_full.dll", "1", "Royale", 0},
      {"fake_theme_full.dll", "0", "Metallic", 0},        // themes off
      {"fake_theme_noactive.dll", "1", "Metallic", 0},    // no IsThemeActive
      {"fake_theme_noname.dll", "1", "Metallic", 0},      // no GetCurrentThemeName
      {"no_such_theme_library.dll", "1", "Metallic", 0},  // no library
  };
  for (const Case& c : cases) {
    SetThemeLibraryName(c.Library);
    SetEnvironmentVariableA("FAKE_THEME_ACTIVE", c.Active);
    SetEnvironmentVariableA("FAKE_THEME_SCHEME", c.Scheme);
    EXPECT_EQ(DetectXPColorScheme(), c.Want) << c.Library << " " << c.Active << " " << c.Scheme;
  }
  // Wine's own: themes active, its colour scheme named "Blue", which is none of XP's.
  SetThemeLibraryName("uxtheme.dll");
  EXPECT_EQ(DetectXPColorScheme(), 0);
}

TEST_F(ThemeSchemeTest, StylersAdaptWhenTheThemeChanges) {
  SetThemeLibraryName("fake_theme_full.dll");
  SetEnvironmentVariableA("FAKE_THEME_ACTIVE", "1");
  SetEnvironmentVariableA("FAKE_THEME_SCHEME", "Metallic");
  auto* styler = new TKsqOfficeStatusBarOfficeStyler(form.get());
  auto* formStyler = new TKsqFormStyler(form.get());
  ASSERT_NE(styler->Notifier()->Parent(), nullptr);
  styler->SetAutoThemeAdapt(true);
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(int(styler->Style()), int(psOffice2003Silver));
  formStyler->SetAutoThemeAdapt(true);  // adapts at once
  EXPECT_EQ(formStyler->Style(), tsOffice2003Silver);
  // Themes off: the status-bar styler takes the XP look, the form styler the classic one,
  // which it hands on to the status-bar styler of its form.
  SetEnvironmentVariableA("FAKE_THEME_ACTIVE", "0");
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(int(styler->Style()), int(psWindowsXP));
  SendMessageA(formStyler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(formStyler->Style(), tsOffice2003Classic);
  EXPECT_EQ(int(styler->Style()), int(psOffice2003Classic));
  // Without AutoThemeAdapt the message changes nothing.
  styler->SetAutoThemeAdapt(false);
  SetEnvironmentVariableA("FAKE_THEME_ACTIVE", "1");
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(int(styler->Style()), int(psOffice2003Classic));
}

// A form whose stored description binds the form styler's events to its handlers.
class TStyledForm : public TForm {
  CLASSLIB_CLASS(TStyledForm, TForm)
  explicit TStyledForm(TComponent* owner) : TForm(owner) {}
  static void Publish(TPublisher<TStyledForm>& p) { p.Method("StylerChange", &TStyledForm::StylerChange); }
  void StylerChange(TObject*) { ++Changes; }
  int Changes = 0;
};

const char* const kStyledForm = R"(object Styled: TStyledForm
  object FormStyler: TKsqFormStyler
    Style = tsWhidbey
    OnChange = StylerChange
  end
  object BarStyler: TKsqOfficeStatusBarOfficeStyler
  end
  object Hint: TKsqOfficeHint
  end
  object Inner: TFrame
    object FrameStyler: TKsqOfficeStatusBarOfficeStyler
    end
  end
end
)";

using AppStylerTest = OfficeFormTest;

TEST_F(AppStylerTest, AStoredFormStylerAppliesItsLookOnceAfterLoading) {
  TStyledForm styled(nullptr);
  styled.ReadDescription(kStyledForm, "Styled.dfm");
  auto* barStyler = dynamic_cast<TKsqOfficeStatusBarOfficeStyler*>(styled.FindComponent("BarStyler"));
  auto* hint = dynamic_cast<TKsqOfficeHint*>(styled.FindComponent("Hint"));
  auto* frame = dynamic_cast<TFrame*>(styled.FindComponent("Inner"));
  ASSERT_TRUE(barStyler && hint && frame);
  auto* frameStyler = dynamic_cast<TKsqOfficeStatusBarOfficeStyler*>(frame->FindComponent("FrameStyler"));
  ASSERT_NE(frameStyler, nullptr);
  EXPECT_EQ(barStyler->Style(), psWhidbey);
  EXPECT_EQ(hint->HintColorTo(), TColor(0xA8C0C0));
  EXPECT_EQ(frameStyler->Style(), psOffice2003Blue);  // a frame's components keep their look
  EXPECT_EQ(styled.Changes, 2);                       // tsCustom, then tsWhidbey
  // A veto leaves that component alone while the others change.
  auto* formStyler = dynamic_cast<TKsqFormStyler*>(styled.FindComponent("FormStyler"));
  formStyler->OnApplyStyle = [&](TObject*, TComponent* c, bool& allow) { allow = c != hint; };
  formStyler->SetStyle(tsOffice2007Luna);
  EXPECT_EQ(barStyler->Style(), psOffice2007Luna);
  EXPECT_EQ(hint->HintColorTo(), TColor(0xA8C0C0));
  // The current look again: nothing, not even OnChange; tsCustom changes nothing but tells.
  formStyler->SetStyle(tsOffice2007Luna);
  EXPECT_EQ(styled.Changes, 3);
  formStyler->SetStyle(tsCustom);
  EXPECT_EQ(barStyler->Style(), psOffice2007Luna);
  EXPECT_EQ(styled.Changes, 4);
}

TEST_F(AppStylerTest, AFramesStylerEntersNestedFramesDepthFirst) {
  auto* outer = new TFrame(form.get());
  auto* outerStyler = new TKsqOfficeStatusBarOfficeStyler(outer);
  auto* inner = new TFrame(outer);
  auto* innerStyler = new TKsqOfficeStatusBarOfficeStyler(inner);
  auto* formsOwn = new TKsqOfficeStatusBarOfficeStyler(form.get());
  std::vector<TComponent*> order;
  auto* styler = new TKsqFormStyler(outer);
  styler->OnApplyStyle = [&](TObject*, TComponent* c, bool&) { order.push_back(c); };
  styler->SetStyle(tsOffice2003Olive);
  EXPECT_EQ(outerStyler->Style(), psOffice2003Olive);
  EXPECT_EQ(innerStyler->Style(), psOffice2003Olive);
  EXPECT_EQ(formsOwn->Style(), psOffice2003Blue);  // the form's: not the frame styler's
  EXPECT_EQ(order, (std::vector<TComponent*>{outerStyler, innerStyler}));
}

TEST_F(AppStylerTest, ApplicationStylersSetEveryFormStylerAndGoInEitherOrder) {
  auto app = std::make_unique<TKsqAppStyler>(nullptr);
  EXPECT_EQ(app->Version(), "1.2.0.1");
  auto* first = new TKsqFormStyler(form.get());
  auto second = std::make_unique<TForm>(nullptr);
  auto* other = new TKsqFormStyler(second.get());
  app->SetStyle(tsOffice2007Obsidian);
  first->SetAppStyle(app.get());
  other->SetAppStyle(app.get());
  other->SetAppStyle(app.get());                    // listed once
  EXPECT_EQ(first->Style(), tsOffice2007Obsidian);  // joining takes the look
  EXPECT_EQ(app->FormStylers().size(), 2u);
  app->SetStyle(tsWhidbey);
  EXPECT_EQ(first->Style(), tsWhidbey);
  EXPECT_EQ(other->Style(), tsWhidbey);
  // A form styler that goes leaves the list; an application styler that goes is forgotten.
  second.reset();
  EXPECT_EQ(app->FormStylers(), std::vector<TKsqFormStyler*>{first});
  first->SetAppStyle(nullptr);
  EXPECT_TRUE(app->FormStylers().empty());
  first->SetAppStyle(app.get());
  app.reset();
  EXPECT_EQ(first->AppStyle(), nullptr);
  // Assign: look and adaptation.
  TKsqFormStyler copy(nullptr);
  copy.Assign(first);
  EXPECT_EQ(copy.Style(), tsWhidbey);
  EXPECT_EQ(StyleOfXPScheme(0), tsOffice2003Classic);
  EXPECT_EQ(StyleOfXPScheme(3), tsOffice2003Silver);
}

}  // namespace

CLASSLIB_IMPLEMENT(TStyledForm)
