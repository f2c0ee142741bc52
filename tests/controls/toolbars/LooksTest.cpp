// The office styler's looks: a new styler, what a look switch broadcasts, which fields each
// look leaves to the one before (every pair of looks, read through the field registry), the
// values the looks must hold, theme following and stored forms.
#include <map>

#include "KsqToolBarStylers.h"
#include "Streaming.h"
#include "ToolBarTestSupport.h"
#include "VclTestSupport.h"

namespace {

// Checks the office styler look by look, against literal values and against the look's own rows.
// WrittenBy flattens those rows into a map from field to value, and Read fetches the same field
// from a live styler, so the pair test can work out what each switch must write and what it must
// leave. The fixture's form owns some of the stylers and frees them in TearDown; others are locals
// without an owner. Theme library name and environment variables belong to the whole process, so
// TearDown resets them after the form is gone.
constexpr TToolBarStyle kLookStyles[] = {
    bsOffice2003Blue,     bsOffice2003Silver, bsOffice2003Olive, bsOffice2003Classic, bsOffice2007Luna,
    bsOffice2007Obsidian, bsWindowsXP,        bsWhidbeyStyle,    bsOffice2007Silver,  bsOfficeXP};

// Colours, flags and enum values come back as one uint32_t, so a single loop can compare any field
// with a row's Value.
uint32_t Read(TCustomKsqToolBarStyler& s, TLookField f) { return LookField(f).Get(s); }

// Goes by the registered name: a compact field registered without this prefix would be compared
// with the rows like an ordinary field.
bool IsCompactField(TLookField f) { return std::string(LookField(f).Name).starts_with("lfCompact"); }

// The last value each field gets from the look's rows.
std::map<TLookField, uint32_t> WrittenBy(TToolBarStyle style) {
  std::map<TLookField, uint32_t> written;
  const TToolBarLook* look = ToolBarLook(style);
  // Blocks are walked in order and operator[] overwrites, so a field written by two blocks ends
  // with the later block's value.
  for (TLookBlock block : look->Blocks)
    for (const TLookRow& row : block) written[row.Field] = row.Value;
  return written;
}

class ToolBarLooksTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    owner = std::make_unique<TForm>(nullptr);
  }
  void TearDown() override {
    // The form goes first, so the stylers it owns are freed before the theme settings change under
    // them.
    owner.reset();
    SetThemeLibraryName("uxtheme.dll");
    // A null value deletes the variable, which is not the same as setting it to an empty string.
    SetEnvironmentVariableA("FAKE_THEME_ACTIVE", nullptr);
    SetEnvironmentVariableA("FAKE_THEME_SCHEME", nullptr);
    VclTest::TearDown();
  }
  std::unique_ptr<TForm> owner;
};

TEST_F(ToolBarLooksTest, ANewStylerHoldsBlueOverWindowsXP) {
  TKsqToolBarOfficeStyler styler(owner.get());
  EXPECT_EQ(styler.Style(), bsOffice2003Blue);
  EXPECT_EQ(styler.Values().ChildStyle, tsOffice2003Blue);
  // TColor keeps blue in the high byte: 0xFDEADA is red DA, green EA and blue FD, a light blue.
  EXPECT_EQ(styler.Color()->Get<&TGradientBackgroundValues::Color>(), TColor(0xFDEADA));
  EXPECT_EQ(styler.Color()->Get<&TGradientBackgroundValues::Direction>(), ksq_toolbar::gdVertical);
  EXPECT_EQ(styler.DockColor()->Get<&TGradientBackgroundValues::Steps>(), 128);
  EXPECT_EQ(styler.Values().BorderColor, TColor(0xEBC7AB));
  EXPECT_EQ(styler.Values().RightHandleColorDown, TColor(0x087FE8));
  EXPECT_EQ(styler.GlowButtonAppearance()->ColorHot(), TColor(0xEBFDFF));
  EXPECT_EQ(styler.CompactGlowButtonAppearance()->ColorHot(), TColor(0xEBFDFF));
  EXPECT_EQ(styler.TabAppearance()->Get<&TCustomTabAppearanceValues::ShadowColor>(), TColor(0xA3673F));
  // The Windows XP remnant the blue look does not write.
  EXPECT_EQ(styler.GroupAppearance()->TabAppearance()->Get<&TCustomTabAppearanceValues::ShadowColor>(),
            TColor(0xA4BCBF));
}

TEST_F(ToolBarLooksTest, ALookSwitchReportsEachChangeThenOneKindTwo) {
  auto* styler = new TKsqToolBarOfficeStyler(owner.get());
  TRecordingReceiver receiver(owner.get(), styler);
  styler->SetStyle(bsOffice2003Blue);
  EXPECT_TRUE(receiver.Kinds.empty()) << "the look it holds";
  styler->SetStyle(bsOffice2007Luna);
  // An ASSERT, because back() and end() - 1 below need a list that is not empty.
  ASSERT_GT(receiver.Kinds.size(), 20u);
  EXPECT_EQ(receiver.Kinds.back(), 2);
  // The last entry is left out, so kind 2 must also turn up among the earlier reports and not just
  // as the closing one.
  std::set<int> kinds(receiver.Kinds.begin(), receiver.Kinds.end() - 1);
  for (int kind : {2, 5, 7, 10, 11, 12}) EXPECT_TRUE(kinds.count(kind)) << "kind " << kind;
  EXPECT_FALSE(kinds.count(4)) << "the container appearance is never written";
  receiver.Kinds.clear();
  // bsCustom changes no fields, so nothing but the closing report is left.
  styler->SetStyle(bsCustom);
  EXPECT_EQ(receiver.Kinds, std::vector<int>{2});
  // The receiver is a local and dies at the end of this test, while the styler lives on until the
  // form is freed.
  styler->UnlinkControl(&receiver);
}

// For every pair (B, then A): the fields A's rows write hold A's values, all others B's.
TEST_F(ToolBarLooksTest, ALookWritesOnlyItsFieldsWhateverCameBefore) {
  for (TToolBarStyle b : kLookStyles) {
    // Holds what B alone leaves behind, the reference for the fields A does not write. One is
    // enough for the ten looks tried as A.
    TKsqToolBarOfficeStyler before(nullptr);
    // A new styler already holds bsOffice2003Blue, and setting the held look does nothing. Passing
    // through bsCustom makes the next call a real switch for Blue too.
    before.SetStyle(bsCustom);
    before.SetStyle(b);
    for (TToolBarStyle a : kLookStyles) {
      TKsqToolBarOfficeStyler styler(nullptr);
      styler.SetStyle(bsCustom);
      styler.SetStyle(b);
      styler.SetStyle(a);
      const auto written = WrittenBy(a);
      // The enumerator lfCopyGlowToCompact is the bound here and in the round-trip test: a field
      // added after it would be compared in neither.
      for (int f = 0; f < lfCopyGlowToCompact; ++f) {
        const auto field = TLookField(f);
        if (IsCompactField(field)) continue;  // copied from the glow button's: below
        const auto at = written.find(field);
        uint32_t expected = at != written.end() ? at->second : Read(before, field);
        // The child style is the exception to "kept from B": a look without a row for it sets
        // tsCustom. bsOfficeXP then bsOffice2003Classic ends with tsCustom, not with XP's
        // tsWindowsXP.
        if (field == lfChildStyle && at == written.end()) expected = tsCustom;
        EXPECT_EQ(Read(styler, field), expected) << LookField(field).Name << ": " << int(b) << " then " << int(a);
      }
      // For the other eight looks the compact buttons end with the glow button's hot colour.
      // Luna's own compact colour is checked by value in the next test.
      if (a != bsOffice2007Luna && a != bsOffice2007Silver) {
        EXPECT_EQ(styler.CompactGlowButtonAppearance()->ColorHot(), styler.GlowButtonAppearance()->ColorHot());
      }
    }
  }
}

TEST_F(ToolBarLooksTest, TheLooksHoldTheirValues) {
  TKsqToolBarOfficeStyler styler(owner.get());
  // One styler goes through the whole test, so the order of the switches matters: Silver comes
  // straight after the Blue a new styler holds, which is where the kept values come from.
  styler.SetStyle(bsOffice2003Silver);
  EXPECT_EQ(styler.Values().BorderColor, TColor(0xEBC7AB)) << "blue's, kept";
  EXPECT_EQ(styler.Values().RightHandleColorDown, TColor(0x087FE8)) << "blue's, kept";
  EXPECT_EQ(styler.Color()->Get<&TGradientBackgroundValues::Color>(), TColor(0xECE2E1));
  styler.SetStyle(bsOffice2007Obsidian);
  EXPECT_TRUE(styler.Values().QATDeepCurve);
  EXPECT_EQ(styler.PagerCaption()->Get<&ksq_toolbar::TVistaBackgroundValues::Color>(), TColor(0x524743));
  // Obsidian has just set the deep curve. Blue is the switch that has to turn it off; the two
  // after it must leave it off.
  for (TToolBarStyle later : {bsOffice2003Blue, bsWindowsXP, bsOffice2007Luna}) {
    styler.SetStyle(later);
    EXPECT_FALSE(styler.Values().QATDeepCurve) << int(later);
    EXPECT_EQ(styler.TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Direction>(),
              ksq_toolbar::gdVertical)
        << int(later);
  }
  // These three values belong to bsOffice2007Luna, the last look of the loop.
  EXPECT_EQ(styler.Values().DragGripStyle, dsNone);
  EXPECT_EQ(styler.Values().FloatingWindowBorderWidth, 1);
  EXPECT_EQ(styler.CompactGlowButtonAppearance()->ColorHot(), TColor(0xF7F7EF));
  styler.SetStyle(bsOfficeXP);
  EXPECT_EQ(styler.Values().ChildStyle, tsWindowsXP);
  EXPECT_FALSE(styler.Values().RoundedFrame);
  EXPECT_EQ(styler.Values().ToolBarBevel, bvRaised);
  EXPECT_TRUE(styler.Values().ShowToolBarBevel);
  // The look holds symbolic system colours and not the RGB they stand for, so the check does not
  // depend on the colours set in Windows.
  EXPECT_EQ(styler.Color()->Get<&TGradientBackgroundValues::Color>(), clBtnFace);
  EXPECT_EQ(styler.GlowButtonAppearance()->BorderColorHot(), clHighlight);
  styler.SetStyle(bsOffice2003Classic);
  EXPECT_EQ(styler.Values().ChildStyle, tsCustom);
  const TColor classic = styler.Color()->Get<&TGradientBackgroundValues::Color>();
  styler.SetStyle(bsCustom);
  EXPECT_EQ(styler.Values().ChildStyle, tsCustom);
  EXPECT_EQ(styler.Color()->Get<&TGradientBackgroundValues::Color>(), classic);
}

TEST_F(ToolBarLooksTest, StylesFromTheStyleInterface) {
  TKsqToolBarOfficeStyler styler(owner.get());
  const std::pair<TKsqStyle, TToolBarStyle> cases[] = {{tsOffice2007Luna, bsOffice2007Luna},
                                                       {tsWindowsVista, bsOfficeXP},
                                                       {tsCustom, bsCustom},
                                                       {tsOffice2007Silver, bsOffice2007Silver},
                                                       {tsWindows7, TToolBarStyle(11)}};
  // The order of the cases counts: the checks after the loop see style 11 applied over 2007
  // Silver, and the colour shows that it wrote none of its own there.
  for (auto [look, style] : cases) {
    styler.ApplyComponentStyle(look);
    EXPECT_EQ(styler.Style(), style) << int(look);
  }
  EXPECT_EQ(styler.Values().ChildStyle, tsCustom);
  EXPECT_EQ(styler.Color()->Get<&TGradientBackgroundValues::Color>(), TColor(0xE7DCD5)) << "2007 Silver's, kept";
}

TEST_F(ToolBarLooksTest, AutoThemeAdaptFollowsTheColourScheme) {
  // Library and variables are set before the component is read, because the styler follows the
  // scheme as soon as it is loaded: the stored Luna gives way to Silver.
  SetThemeLibraryName("fake_theme_full.dll");
  SetEnvironmentVariableA("FAKE_THEME_ACTIVE", "1");
  SetEnvironmentVariableA("FAKE_THEME_SCHEME", "Metallic");
  ReadComponentFromText(R"(object Owner: TForm
  object Styler: TKsqToolBarOfficeStyler
    Style = bsOffice2007Luna
    AutoThemeAdapt = True
  end
end
)",
                        owner.get());
  auto* styler = dynamic_cast<TKsqToolBarOfficeStyler*>(owner->FindComponent("Styler"));
  ASSERT_NE(styler, nullptr);
  EXPECT_EQ(styler->Style(), bsOffice2003Silver) << "at load";
  // Scheme names are matched with their case: "NormalColor" gives Blue, while "normalcolor" counts
  // as unknown and falls back to Classic.
  const std::pair<const char*, TToolBarStyle> schemes[] = {{"HomeStead", bsOffice2003Olive},
                                                           {"NormalColor", bsOffice2003Blue},
                                                           {"normalcolor", bsOffice2003Classic},
                                                           {"Metallic", bsOffice2003Silver}};
  for (auto [scheme, style] : schemes) {
    SetEnvironmentVariableA("FAKE_THEME_SCHEME", scheme);
    // Sent and not posted, so the styler has handled the change by the time the next line reads
    // its style.
    SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(styler->Style(), style) << scheme;
  }
  // The scheme is still "Metallic", which would give Silver, so Classic can come only from the
  // themes being off.
  SetEnvironmentVariableA("FAKE_THEME_ACTIVE", "0");
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), bsOffice2003Classic) << "themes off";
  // With themes still off, a styler that kept adapting would go to Classic at the next message;
  // staying at Luna shows that it no longer listens.
  styler->SetAutoThemeAdapt(false);
  styler->SetStyle(bsOffice2007Luna);
  SendMessageA(styler->Notifier()->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), bsOffice2007Luna);
}

// Each look written and read back gives the same values; a style without a name is stored
// as bsCustom with its colours.
TEST_F(ToolBarLooksTest, StoredFormsRoundTripEveryLook) {
  for (int style : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}) {
    TForm source(nullptr);
    auto* styler = new TKsqToolBarOfficeStyler(&source);
    // The name is what FindComponent looks for in the target form after reading.
    styler->SetName("Styler");
    styler->SetStyle(TToolBarStyle(style));
    const std::string text = WriteComponentToText(&source);
    TForm target(nullptr);
    ReadComponentFromText(text, &target);
    auto* loaded = dynamic_cast<TKsqToolBarOfficeStyler*>(target.FindComponent("Styler"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Style(), style > bsOfficeXP ? bsCustom : TToolBarStyle(style)) << style;
    for (int f = 0; f < lfCopyGlowToCompact; ++f) {
      const auto field = TLookField(f);
      if (field == lfChildStyle || field == lfQATDeepCurve) continue;  // not published
      EXPECT_EQ(Read(*loaded, field), Read(*styler, field)) << LookField(field).Name << " in style " << style;
    }
    // Since bsCustom writes no fields, reading it back leaves the stored colours as they are.
    if (style > bsOfficeXP) {
      EXPECT_NE(text.find("Style = bsCustom"), std::string::npos);
    }
  }
}

}  // namespace
