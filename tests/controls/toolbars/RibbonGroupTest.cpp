// A toolbar as a group of a ribbon page: the pager's styler it takes (also when the styler
// changes, goes, or the group was read from a stored form), the sample's group in three looks
// against the look tables, a tab group's colours, the pager's option pictures on the caption
// option button, and the group's and the button's glows at levels between their ends.
#include <functional>
#include <set>

#include "ExtCtrls.h"
#include "KsqToolBarCompact.h"
#include "KsqToolBarContainer.h"
#include "KsqToolBarLooks.h"
#include "KsqToolBarStylers.h"
#include "PagerTestSupport.h"
#include "Streaming.h"
#include "ToolBarSampleSupport.h"

namespace {

using C = TCaptionAppearanceValues;
using G = TGradientBackgroundValues;
using M = TMirrorGradientValues;

// The value the look's rows give the field (later rows win).
TColor TableColour(TToolBarStyle style, TLookField field) {
  const TLookRow* last = nullptr;
  for (TLookBlock block : ToolBarLook(style)->Blocks)
    for (const TLookRow& row : block)
      if (row.Field == field) last = &row;
  if (!last) ADD_FAILURE() << LookField(field).Name << " is not in look " << int(style);
  return last ? TColor(int32_t(last->Value)) : clNone;
}

// A pixel of a gradient from one colour to the other: every channel between theirs.
::testing::AssertionResult Between(Rgb c, TColor from, TColor to) {
  const Rgb a = RgbOf(from), b = RgbOf(to);
  auto inside = [](int v, int x, int y) { return v >= std::min(x, y) - 2 && v <= std::max(x, y) + 2; };
  if (inside(c.R, a.R, b.R) && inside(c.G, a.G, b.G) && inside(c.B, a.B, b.B)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << c << " is not between " << a << " and " << b;
}

int Packed(Rgb c) { return c.R | c.G << 8 | c.B << 16; }

// A point of the caption strip left of its centred text.
TPoint StripPoint(TKsqCustomToolBar* bar) {
  const TRect strip = bar->GetCaptionRect();
  return TPoint(strip.left + 6, (strip.top + strip.bottom) / 2);
}
// A point of the face above the strip, clear of frame and corners.
TPoint FacePoint(TKsqCustomToolBar* bar) {
  const TRect area = bar->GetControlArea();
  return TPoint((area.left + area.right) / 2, area.top + 5);
}

class RibbonGroupTest : public PagerFormTest {
 protected:
  TKsqCustomToolBar* AddGroup(TKsqPage* page) {
    auto* bar = new TKsqCustomToolBar(form.get());
    bar->SetCaption("Device");
    bar->SetParent(page);
    return bar;
  }
  void Tick(TTimer* timer, int times = 1) {
    for (int i = 0; i < times; ++i) timer->OnTimer(timer);
  }
};

// ---- The pager's styler ---------------------------------------------------------------------
// Each step starts where the one before left the group.
TEST_F(RibbonGroupTest, AGroupTakesThePagersStylerWhateverHappensToIt) {
  TKsqPage* page = LoadOnePage();
  TKsqCustomToolBar* bar = AddGroup(page);
  auto* first = new TCustomKsqToolBarStyler(form.get());
  auto* second = new TCustomKsqToolBarStyler(form.get());
  const struct {
    const char* Name;
    std::function<void()> Step;
    std::function<TCustomKsqToolBarStyler*()> Expected;
  } steps[] = {
      {"the pager's office look before any styler is set", [] {}, [this] { return pager->OfficeStyler(); }},
      {"a styler set on the pager", [&] { pager->SetToolBarStyler(first); }, [&] { return first; }},
      {"another one set", [&] { pager->SetToolBarStyler(second); }, [&] { return second; }},
      {"the pager's styler freed", [&] { delete second; }, [this] { return pager->InternalStyler(); }},
      {"a styler set again", [&] { pager->SetToolBarStyler(first); }, [&] { return first; }},
      {"ParentStyler off", [&] { bar->SetParentStyler(false); }, [&] { return bar->OwnStyler(); }},
      {"ParentStyler on", [&] { bar->SetParentStyler(true); }, [&] { return first; }},
      {"the styler cleared", [this] { pager->SetToolBarStyler(nullptr); }, [this] { return pager->InternalStyler(); }},
      {"the group moved onto the form", [&] { bar->SetParent(form.get()); }, [&] { return bar->OwnStyler(); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Step();
    EXPECT_EQ(bar->CurrentStyler(), s.Expected());
  }
}

// In the pop-up of a minimized pager the group's page is a copy whose parent is the pop-up:
// the group still follows the pager's styler.
TEST_F(RibbonGroupTest, AGroupInAMinimizedPagersPopUpFollowsThePagersStyler) {
  TKsqCustomToolBar* bar = AddGroup(LoadOnePage());
  pager->Collapse();
  pager->ShowMinimizedWindow();
  ASSERT_NE(pager->MinimizedWindow(), nullptr);
  ASSERT_EQ(bar->Parent(), pager->MinimizedWindow()->Page());
  auto* styler = new TCustomKsqToolBarStyler(form.get());
  pager->SetToolBarStyler(styler);
  EXPECT_EQ(bar->CurrentStyler(), styler);
  pager->HideMinimizedWindow();
}

// The pager's styler is set when its stored form is read, after its page's group was read.
TEST_F(RibbonGroupTest, AGroupReadFromAStoredFormTakesThePagersStyler) {
  TForm holder(nullptr);
  ReadComponentFromText(R"(object Holder: TForm
  object Styler: TKsqToolBarOfficeStyler
    Style = bsOffice2007Obsidian
  end
  object Pager: TKsqToolBarPager
    ToolBarStyler = Styler
    object Page: TKsqPage
      Caption = 'Chip'
      object Group: TKsqCustomToolBar
        Left = 3
        Top = 3
        Width = 60
        Height = 80
      end
    end
  end
end
)",
                        &holder);
  auto* bar = dynamic_cast<TKsqCustomToolBar*>(holder.FindComponent("Group"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->CurrentStyler(), holder.FindComponent("Styler"));
}

// ---- The sample's group in three looks --------------------------------------------------------
// The pager sample's group: its caption strip and its glow buttons in the look's colours, as
// the look tables give them, and different in every look.
TEST_F(RibbonGroupTest, TheSampleGroupPaintsInEachLooksColours) {
  auto* styler = new TKsqToolBarOfficeStyler(form.get());
  pager->SetToolBarStyler(styler);
  TKsqPage* page = LoadOnePage();
  TKsqCustomToolBar* bar = AddSampleGlowGroup(form.get(), page, MakeSampleImages(form.get(), TSampleShapes::Discs),
                                              "Device", {"Read chip", "Write chip"});
  auto* button = dynamic_cast<TKsqGlowButton*>(form->FindComponent("DeviceButton0"));
  ASSERT_NE(button, nullptr);
  std::set<int> strips, faces;
  for (TToolBarStyle look : {bsOffice2007Luna, bsOffice2007Obsidian, bsOffice2003Olive}) {
    SCOPED_TRACE(int(look));
    styler->SetStyle(look);
    const TPoint s = StripPoint(bar);
    const Rgb strip = PixelOf(Painted(bar).get(), s.x, s.y);
    EXPECT_TRUE(Between(strip, TableColour(look, lfCaptionColor), TableColour(look, lfCaptionColorTo)));
    const Rgb face = PixelOf(Painted(button).get(), 4, 4);
    EXPECT_TRUE(Between(face, TableColour(look, lfGlowColor), TableColour(look, lfGlowColorTo)));
    strips.insert(Packed(strip));
    faces.insert(Packed(face));
  }
  EXPECT_EQ(strips.size(), 3u);
  EXPECT_EQ(faces.size(), 3u);
}

// ---- Tab groups ------------------------------------------------------------------------------
// Flat colours of their own for the styler's face and caption, for its tab-group look and for
// the tab group's own look, so a probe names where its colour came from.
class TabGroupColoursTest : public RibbonGroupTest {
 protected:
  static constexpr TColor kFace = TColor(0x30A030), kStrip = TColor(0xA03030), kBorder = TColor(0x204020);
  static constexpr TColor kGroupFace = TColor(0x20C0E0), kGroupStrip = TColor(0xE02080),
                          kGroupBorder = TColor(0x102060);
  static constexpr TColor kOwnFace = TColor(0x6040C0), kOwnStrip = TColor(0x40E0A0), kOwnBorder = TColor(0x603010);

  void SetUp() override {
    RibbonGroupTest::SetUp();
    styler = new TCustomKsqToolBarStyler(form.get());
    TMirrorGradient* mirror = styler->Color()->Mirror();
    mirror->Set<&M::Color>(kFace);
    mirror->Set<&M::ColorTo>(kFace);
    mirror->Set<&M::ColorMirror>(kFace);
    mirror->Set<&M::ColorMirrorTo>(kFace);
    styler->Set<&TToolBarStylerValues::BorderColor>(kBorder);
    Flat(styler->CaptionAppearance(), kStrip);
    Look(styler->GroupAppearance(), kGroupFace, kGroupStrip, kGroupBorder);
    pager->SetToolBarStyler(styler);
    LoadPages(3);
    TTabGroupItem* group = pager->TabGroups()->Add();
    group->Set<&TTabGroupItemValues::TabIndexStart>(1);
    group->Set<&TTabGroupItemValues::TabIndexEnd>(2);
    Look(group->GroupAppearance(), kOwnFace, kOwnStrip, kOwnBorder);
    bar = AddGroup(pager->Pages(1));
  }
  static void Flat(TCaptionAppearance* caption, TColor colour) {
    caption->Set<&C::CaptionColor>(colour);
    caption->Set<&C::CaptionColorTo>(colour);
  }
  static void Look(TGroupAppearance* look, TColor face, TColor strip, TColor border) {
    look->ToolBarAppearance()->Color()->Set<&G::Color>(face);
    look->ToolBarAppearance()->Color()->Set<&G::ColorTo>(face);
    look->ToolBarAppearance()->Set<&TToolBarAppearanceValues::BorderColor>(border);
    Flat(look->CaptionAppearance(), strip);
  }
  TCustomKsqToolBarStyler* styler = nullptr;
  TKsqCustomToolBar* bar = nullptr;
};

// The page of a tab group shows its groups in the tab group's look (the styler's tab-group
// look unless the tab group has its own): face, frame and caption strip. Not the active page,
// or off a tab group, the styler's own look.
TEST_F(TabGroupColoursTest, AGroupOnTheActivePageOfATabGroupPaintsInItsLook) {
  const struct {
    const char* Name;
    int ActivePage;
    bool DefaultAppearance;
    TColor Face, Strip, Border;
  } cases[] = {
      {"the styler's tab-group look", 1, true, kGroupFace, kGroupStrip, kGroupBorder},
      {"the tab group's own look", 1, false, kOwnFace, kOwnStrip, kOwnBorder},
      {"its page not the active one", 0, false, kFace, kStrip, kBorder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    pager->SetActivePageIndex(c.ActivePage);
    pager->TabGroups()->Items(0)->Set<&TTabGroupItemValues::DefaultAppearance>(c.DefaultAppearance);
    auto painted = Painted(bar);
    const TPoint face = FacePoint(bar), strip = StripPoint(bar);
    const TRect area = bar->GetControlArea();
    EXPECT_EQ(PixelOf(painted.get(), face.x, face.y), RgbOf(c.Face));
    EXPECT_EQ(PixelOf(painted.get(), strip.x, strip.y), RgbOf(c.Strip));
    EXPECT_EQ(PixelOf(painted.get(), area.left, (area.top + area.bottom) / 2), RgbOf(c.Border));
  }
}

// ---- Rounded corners ---------------------------------------------------------------------------
// The three pixels of a rounded corner show what lies behind the group: on its page the face
// the page painted there (its lower half near the group's bottom, not the page's colour), in
// a compact group's window the group's own first face colour (not the window's).
TEST_F(RibbonGroupTest, AGroupsRoundedCornersShowWhatLiesBehindThem) {
  constexpr TColor kUpper = TColor(0xE0C0A0), kLower = TColor(0x4080C0), kFace = TColor(0x30A030),
                   kWindow = TColor(0x2020D0);
  using V = ksq_toolbar::TVistaBackgroundValues;
  auto* styler = new TCustomKsqToolBarStyler(form.get());
  TVistaPageBackground* pageLook = styler->PageAppearance();
  pageLook->Set<&V::Color>(kUpper);
  pageLook->Set<&V::ColorTo>(kUpper);
  pageLook->Set<&V::ColorMirror>(kLower);
  pageLook->Set<&V::ColorMirrorTo>(kLower);
  TMirrorGradient* face = styler->Color()->Mirror();
  face->Set<&M::Color>(kFace);
  face->Set<&M::ColorTo>(kFace);
  styler->Color()->Set<&G::Color>(kWindow);  // the compact window's colour
  styler->Set<&TToolBarStylerValues::BorderColor>(clNone);
  pager->SetToolBarStyler(styler);
  TKsqPage* page = LoadOnePage();
  TKsqCustomToolBar* bar = AddGroup(page);
  ASSERT_TRUE(styler->Get<&TToolBarStylerValues::RoundedFrame>());
  ASSERT_GT(bar->Height(), 30) << "its bottom below the page's upper half";
  Painted(page);  // the page's face as it last painted it

  const int b = bar->Height() - 1;
  auto painted = Painted(bar);
  for (const TPoint p : {TPoint(0, b), TPoint(1, b), TPoint(0, b - 1)})
    EXPECT_EQ(PixelOf(painted.get(), p.x, p.y), RgbOf(kLower)) << "on the page at " << p.x << "," << p.y;

  bar->SetCompact(true);
  ASSERT_NE(bar->CompactClone(), nullptr);
  bar->CompactWindow()->SizeToToolBar();  // as showing it does, the clone styled by now
  ASSERT_EQ(bar->CompactWindow()->Color(), kWindow);
  painted = Painted(bar->CompactClone());
  for (const TPoint p : {TPoint(0, 0), TPoint(1, 0), TPoint(0, 1)})
    EXPECT_EQ(PixelOf(painted.get(), p.x, p.y), RgbOf(kFace)) << "in the compact window at " << p.x << "," << p.y;
}

// ---- The caption option button -----------------------------------------------------------------
// The colour the picture inks in: drawn on black, its white is see-through.
TColor InkOf(TGDIPPicture* picture) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(picture->Width(), picture->Height());
  b.Canvas()->Brush()->SetColor(clBlack);
  b.Canvas()->FillRect(TRect(0, 0, b.Width(), b.Height()));
  picture->Draw(b.Canvas(), TRect(0, 0, b.Width(), b.Height()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Canvas()->Pixel(x, y) != clBlack) return b.Canvas()->Pixel(x, y);
  return clBlack;
}

// On the strip, the pager's option picture (its disabled one on a disabled group) with its
// corner colour see-through; a group keeping its own pictures shows its own (none here).
TEST_F(RibbonGroupTest, TheCaptionOptionButtonShowsThePagersPictures) {
  constexpr TColor kStrip = TColor(0x50B0F0);
  auto* styler = new TCustomKsqToolBarStyler(form.get());
  styler->CaptionAppearance()->Set<&C::CaptionColor>(kStrip);
  styler->CaptionAppearance()->Set<&C::CaptionColorTo>(kStrip);
  pager->SetToolBarStyler(styler);
  TKsqCustomToolBar* bar = AddGroup(LoadOnePage());
  ASSERT_FALSE(pager->OptionPicture()->Empty()) << "the program has the pager's pictures";
  const TColor ink = InkOf(pager->OptionPicture()), greyInk = InkOf(pager->OptionDisabledPicture());
  ASSERT_NE(ink, greyInk);
  const struct {
    const char* Name;
    bool Enabled, PagerPictures;
    TColor Ink;
  } cases[] = {
      {"the pager's picture", true, true, ink},
      {"disabled: the pager's disabled picture", false, true, greyInk},
      {"its own pictures", true, false, kStrip},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    bar->SetEnabled(c.Enabled);
    bar->SetPagerOptionPictures(c.PagerPictures);
    const TRect button = bar->GetCaptionOptionButtonRect();
    auto painted = Painted(bar);
    const int strip = CountPixels(painted.get(), button, kStrip), inked = CountPixels(painted.get(), button, c.Ink);
    EXPECT_GT(inked, 0);
    EXPECT_EQ(c.Ink == kStrip ? strip : strip + inked, button.Width() * button.Height()) << "strip and ink only";
  }
}

// ---- Glows -----------------------------------------------------------------------------------
// Flat colours for the group's normal and hot faces and strips and for the option button's
// hot and pressed faces, so a probe reads the mix of the moment.
class RibbonGlowTest : public RibbonGroupTest {
 protected:
  static constexpr TColor kFace = TColor(0x40A040), kFaceHot = TColor(0xE0F0FF), kStrip = TColor(0xA04040),
                          kStripHot = TColor(0x20D0F0), kButtonHot = TColor(0x60E0FF), kButtonDown = TColor(0x1060C0);

  void SetUp() override {
    RibbonGroupTest::SetUp();
    auto* styler = new TCustomKsqToolBarStyler(form.get());
    FlatMirror(styler->Color(), kFace);
    FlatMirror(styler->ColorHot(), kFaceHot);
    styler->ColorHot()->Set<&G::Color>(kFaceHot);
    TCaptionAppearance* caption = styler->CaptionAppearance();
    caption->Set<&C::CaptionColor>(kStrip);
    caption->Set<&C::CaptionColorTo>(kStrip);
    caption->Set<&C::CaptionColorHot>(kStripHot);
    caption->Set<&C::CaptionColorHotTo>(kStripHot);
    TGlowButtonAppearance* glow = styler->GlowButtonAppearance();
    for (auto set : {&TGlowButtonAppearance::SetColorHot, &TGlowButtonAppearance::SetColorHotTo,
                     &TGlowButtonAppearance::SetColorMirrorHot, &TGlowButtonAppearance::SetColorMirrorHotTo,
                     &TGlowButtonAppearance::SetBorderColorHot})
      (glow->*set)(kButtonHot);
    for (auto set : {&TGlowButtonAppearance::SetColorDown, &TGlowButtonAppearance::SetColorDownTo,
                     &TGlowButtonAppearance::SetColorMirrorDown, &TGlowButtonAppearance::SetColorMirrorDownTo,
                     &TGlowButtonAppearance::SetBorderColorDown})
      (glow->*set)(kButtonDown);
    pager->SetToolBarStyler(styler);
    bar = AddGroup(LoadOnePage());
  }
  static void FlatMirror(TVistaGradientBackground* g, TColor colour) {
    g->Mirror()->Set<&M::Color>(colour);
    g->Mirror()->Set<&M::ColorTo>(colour);
    g->Mirror()->Set<&M::ColorMirror>(colour);
    g->Mirror()->Set<&M::ColorMirrorTo>(colour);
  }
  void FinishGlow(TTimer* timer) {
    for (int i = 0; i < 10 && timer->Enabled(); ++i) Tick(timer);
  }
  TKsqCustomToolBar* bar = nullptr;
};

// Entering, the face and strip go from their normal colours to their hot ones in steps of
// 20 per tick; leaving, back again.
TEST_F(RibbonGlowTest, TheGroupFadesBetweenItsColoursByTheLevel) {
  const struct {
    const char* Name;
    std::function<void()> Step;
    int Level;  // of the mix; past 100 hot, below 0 normal
  } steps[] = {
      {"entered, two ticks",
       [&] {
         bar->Perform(CM_MOUSEENTER, 0, 0);
         Tick(bar->GroupGlowTimer(), 2);
       },
       40},
      {"the fade in ended", [&] { FinishGlow(bar->GroupGlowTimer()); }, 120},
      {"left, two ticks",
       [&] {
         bar->Perform(CM_MOUSELEAVE, 0, 0);
         Tick(bar->GroupGlowTimer(), 2);
       },
       80},
      {"the fade out ended", [&] { FinishGlow(bar->GroupGlowTimer()); }, -20},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Step();
    EXPECT_EQ(bar->GroupGlowLevel(), s.Level);
    auto painted = Painted(bar);
    const TPoint face = FacePoint(bar), strip = StripPoint(bar);
    EXPECT_EQ(PixelOf(painted.get(), face.x, face.y), RgbOf(BlendColor(kFaceHot, kFace, s.Level)));
    EXPECT_EQ(PixelOf(painted.get(), strip.x, strip.y), RgbOf(BlendColor(kStripHot, kStrip, s.Level)));
  }
}

// While the glow shows (its level above 0), the children of the group's containers are
// painted at once with each tick, not when the queue next gets to them.
TEST_F(RibbonGlowTest, ContainerChildrenRepaintAtOnceWhileTheGroupGlows) {
  auto* container = new TKsqToolBarContainer(form.get());
  container->SetParent(bar);
  container->SetBounds(3, 3, 60, 40);
  auto* box = new TPaintBox(form.get());
  box->SetParent(container);
  box->SetBounds(10, 10, 20, 20);
  int paints = 0;
  box->OnPaint = [&](TObject*) { ++paints; };
  Application->ProcessMessages();
  const struct {
    const char* Name;
    std::function<void()> Step;
    int Level;
    bool AtOnce;
  } steps[] = {
      {"entered",
       [&] {
         bar->Perform(CM_MOUSEENTER, 0, 0);
         Tick(bar->GroupGlowTimer());
       },
       20, true},
      {"a tick", [&] { Tick(bar->GroupGlowTimer()); }, 40, true},
      {"left",
       [&] {
         bar->Perform(CM_MOUSELEAVE, 0, 0);
         Tick(bar->GroupGlowTimer());
       },
       20, true},
      {"faded to nothing", [&] { Tick(bar->GroupGlowTimer()); }, 0, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    const int before = paints;
    s.Step();
    EXPECT_EQ(bar->GroupGlowLevel(), s.Level);
    EXPECT_EQ(paints > before, s.AtOnce);
  }
}

// Hovered, the caption's option button fades in from the strip's colour to its hot face and
// out again; pressed, it fades from its pressed face towards the hot one.
TEST_F(RibbonGlowTest, TheCaptionOptionButtonFadesBetweenItsFaces) {
  const TRect button = bar->GetCaptionOptionButtonRect();
  const LPARAM over = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  const TPoint probe(button.left + 2, button.top + 2);  // the face, clear of frame and picture
  const struct {
    const char* Name;
    std::function<void()> Step;
    TColor Face;
  } steps[] = {
      {"the pointer came, two ticks",
       [&] {
         bar->Perform(WM_MOUSEMOVE, 0, over);
         Tick(bar->GlowTimer(), 2);
       },
       BlendColor(kButtonHot, kStrip, 40)},
      {"the fade in ended", [&] { FinishGlow(bar->GlowTimer()); }, kButtonHot},
      {"the pointer left, two ticks",
       [&] {
         bar->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
         Tick(bar->GlowTimer(), 2);
       },
       BlendColor(kButtonHot, kStrip, 80)},
      {"the fade out ended", [&] { FinishGlow(bar->GlowTimer()); }, kStrip},
      {"pressed, two ticks",
       [&] {
         bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, over);
         Tick(bar->GlowTimer(), 2);
       },
       BlendColor(kButtonDown, kButtonHot, 40)},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Step();
    EXPECT_TRUE(ColorNear(Painted(bar)->Canvas()->Pixel(probe.x, probe.y), s.Face, 2));
  }
  bar->Perform(WM_LBUTTONUP, 0, over);
}

// In one step from the caption's option button onto a glow button of the group: the button
// and the group glow, the option button does not. The bar's window hears that the pointer
// left it after the button took the pointer (the system tracks one window at a time).
TEST_F(RibbonGlowTest, FromTheOptionButtonOntoAGlowButtonTheButtonAndTheGroupGlow) {
  auto* button = new TKsqGlowButton(form.get());
  button->SetParent(bar);
  const TRect option = bar->GetCaptionOptionButtonRect();
  bar->Perform(WM_MOUSEMOVE, 0, MAKELPARAM((option.left + option.right) / 2, (option.top + option.bottom) / 2));
  FinishGlow(bar->GlowTimer());
  button->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  SendMessageA(bar->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(button->MouseIn());
  EXPECT_TRUE(bar->GroupHot());
  FinishGlow(bar->GlowTimer());
  EXPECT_TRUE(ColorNear(Painted(bar)->Canvas()->Pixel(option.left + 2, option.top + 2), kStrip, 2))
      << "the option button is not lit";
}

}  // namespace
