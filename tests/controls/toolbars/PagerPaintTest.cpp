// What the pager paints, probed in bitmaps: a tab's face, border and text by state, with and
// without the faces of other tabs, mid-fade faces, the separator and rounded corners, a tab
// clipped at the scroll buttons, the title's two colours and its centring, the page's top
// opened under its tab.
#include <algorithm>
#include <functional>
#include <vector>

#include "ImgList.h"
#include "KsqStyleIF.h"
#include "KsqToolBarForm.h"
#include "KsqToolBarPaint.h"
#include "StdCtrls.h"
#include "ToolBarSampleSupport.h"
#include "PagerTestSupport.h"

namespace {

// Flat colours per state, so a probe anywhere on a face reads its colour.
constexpr TColor kStrip = TColor(0xE0E0E0), kNormal = TColor(0x40A040), kHot = TColor(0x00C0F0),
                 kSelected = TColor(0xF0F0FF), kDisabled = TColor(0xA0A0A0), kBorder = TColor(0x004000),
                 kBorderHot = TColor(0x0000C0), kBorderSelected = TColor(0x800000), kBorderDisabled = TColor(0x606060),
                 kText = TColor(0x000080), kTextHot = TColor(0x008000), kTextSelected = TColor(0x800080),
                 kTextDisabled = TColor(0x808000);

class PagerPaintTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    styler = new TCustomKsqToolBarStyler(form.get());
    using V = TCustomTabAppearanceValues;
    TTabAppearance* tab = styler->TabAppearance();
    auto four = [tab](auto a, auto b, auto c, auto d, TColor colour) {
      tab->Set<decltype(a)::value>(colour);
      tab->Set<decltype(b)::value>(colour);
      tab->Set<decltype(c)::value>(colour);
      tab->Set<decltype(d)::value>(colour);
    };
    four(Field<&V::Color>(), Field<&V::ColorTo>(), Field<&V::ColorMirror>(), Field<&V::ColorMirrorTo>(), kNormal);
    four(Field<&V::ColorHot>(), Field<&V::ColorHotTo>(), Field<&V::ColorMirrorHot>(), Field<&V::ColorMirrorHotTo>(),
         kHot);
    four(Field<&V::ColorSelected>(), Field<&V::ColorSelectedTo>(), Field<&V::ColorMirrorSelected>(),
         Field<&V::ColorMirrorSelectedTo>(), kSelected);
    four(Field<&V::ColorDisabled>(), Field<&V::ColorDisabledTo>(), Field<&V::ColorMirrorDisabled>(),
         Field<&V::ColorMirrorDisabledTo>(), kDisabled);
    tab->Set<&V::BorderColor>(kBorder);
    tab->Set<&V::BorderColorHot>(kBorderHot);
    tab->Set<&V::BorderColorSelected>(kBorderSelected);
    tab->Set<&V::BorderColorSelectedHot>(kBorderSelected);
    tab->Set<&V::BorderColorDisabled>(kBorderDisabled);
    tab->Set<&V::TextColor>(kText);
    tab->Set<&V::TextColorHot>(kTextHot);
    tab->Set<&V::TextColorSelected>(kTextSelected);
    tab->Set<&V::TextColorDisabled>(kTextDisabled);
    tab->BackGround()->Set<&TGradientBackgroundValues::Color>(kStrip);
    tab->BackGround()->Set<&TGradientBackgroundValues::ColorTo>(kStrip);
    pager->SetToolBarStyler(styler);
    pager->SetAntiAlias(aaNone);
    pager->SetWidth(600);
    LoadPages(4);
    pager->SetActivePageIndex(0);
    elsewhere = new TEdit(form.get());
    elsewhere->SetParent(form.get());
    elsewhere->SetTop(200);
    ::SetFocus(elsewhere->Handle());  // the active tab shows hot colours while the pager has the focus
  }
  template <auto F>
  struct Field {
    static constexpr auto value = F;
  };
  // A point on the face left of the text, clear of the lines.
  TPoint FacePoint(int tab) { return TPoint(pager->GetTabRect(tab).left + 2, 45); }
  // Pixels of the tab in exactly the colour.
  int TextPixels(TBitmap* b, int tab, TColor colour) {
    const TRect r = pager->GetTabRect(tab);
    return CountPixels(b, TRect(r.left, r.top, r.right, 53), colour);
  }
  TCustomKsqToolBarStyler* styler = nullptr;
  TEdit* elsewhere = nullptr;
};

struct TabStateCase {
  const char* Name;
  bool ShowNonSelected;
  std::function<void(TKsqToolBarPager*)> Setup;
  TColor Face, Text;
};

TEST_F(PagerPaintTest, ATabsFaceAndTextFollowTheFirstRuleThatApplies) {
  const TabStateCase cases[] = {
      {"normal, faces hidden", false, [](TKsqToolBarPager*) {}, kStrip, kText},
      {"normal, faces shown", true, [](TKsqToolBarPager*) {}, kNormal, kText},
      {"hot", false, [](TKsqToolBarPager* p) { p->SetHotTab(2); }, kHot, kTextHot},
      {"hot, faces shown", true, [](TKsqToolBarPager* p) { p->SetHotTab(2); }, kHot, kTextHot},
      {"active", false, [](TKsqToolBarPager* p) { p->SetActivePageIndex(2); }, kSelected, kTextSelected},
      {"disabled, faces hidden", false, [](TKsqToolBarPager* p) { p->Pages(2)->SetTabEnabled(false); }, kStrip,
       kTextDisabled},
      {"disabled, faces shown", true, [](TKsqToolBarPager* p) { p->Pages(2)->SetTabEnabled(false); }, kDisabled,
       kTextDisabled},
      {"active and focused: hot", false,
       [](TKsqToolBarPager* p) {
         p->SetActivePageIndex(2);
         p->SetFocus();
       },
       kHot, kTextHot},
      {"disabled beats active with faces shown", true,
       [](TKsqToolBarPager* p) {
         p->SetActivePageIndex(2);
         p->Pages(2)->SetTabEnabled(false);
       },
       kDisabled, kTextDisabled},
  };
  for (const TabStateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    pager->SetActivePageIndex(0);
    pager->SetHotTab(-1);
    pager->Pages(2)->SetTabEnabled(true);
    pager->SetShowNonSelectedTabs(c.ShowNonSelected);
    c.Setup(pager);
    auto b = Painted(pager);
    ::SetFocus(elsewhere->Handle());
    const TPoint face = FacePoint(2);
    EXPECT_EQ(PixelOf(b.get(), face.x, face.y), RgbOf(c.Face));
    EXPECT_GT(TextPixels(b.get(), 2, c.Text), 10) << "the caption in the state's text colour";
  }
}

TEST_F(PagerPaintTest, TheBorderAndTheRoundedCornersShowTheStripBehind) {
  pager->SetShowNonSelectedTabs(true);
  auto b = Painted(pager);
  const TRect r = pager->GetTabRect(1);
  EXPECT_TRUE(PixelOf(b.get(), r.left, 45).Near(RgbOf(kBorder), 24)) << PixelOf(b.get(), r.left, 45);
  for (TPoint corner : {TPoint(r.left, r.top), TPoint(r.left + 1, r.top), TPoint(r.left, r.top + 1),
                        TPoint(r.right - 1, r.top), TPoint(r.right - 2, r.top), TPoint(r.right - 1, r.top + 1)})
    EXPECT_EQ(PixelOf(b.get(), corner.x, corner.y), RgbOf(kStrip)) << corner.x << "," << corner.y;
}

TEST_F(PagerPaintTest, AHoverFadeBlendsTheHotFaceIntoTheStrip) {
  TKsqPage* page = pager->Pages(2);
  pager->SetHotTab(2);
  page->StartTabFade(0, 20);
  // A loaded machine may tick more than once before the pump looks: the steps are checked,
  // not how many of them came.
  ASSERT_TRUE(PumpUntil([page] { return page->HoverFade() >= 20; })) << "the timer ticks";
  const int rose = page->HoverFade();
  EXPECT_EQ(rose % 20, 0) << "steps of 20 per tick";
  auto rising = Painted(pager);
  EXPECT_EQ(PixelOf(rising.get(), FacePoint(2).x, FacePoint(2).y), RgbOf(BlendColor(kHot, kStrip, rose)));
  // The mouse left: no longer hot, the face fades out over the strip.
  pager->SetHotTab(-1);
  page->StartTabFade(0, -20);
  page->TabFadeTick(nullptr);
  EXPECT_EQ(page->HoverFade(), rose - 20);
  auto falling = Painted(pager);
  EXPECT_EQ(PixelOf(falling.get(), FacePoint(2).x, FacePoint(2).y), RgbOf(BlendColor(kHot, kStrip, rose - 20)));
  for (int fade = rose - 20; fade >= 0; fade -= 20) page->TabFadeTick(nullptr);
  EXPECT_FALSE(page->TabFadeRunning()) << "below zero: the fade ends and frees its timer";
  auto after = Painted(pager);
  EXPECT_EQ(PixelOf(after.get(), FacePoint(2).x, FacePoint(2).y), RgbOf(kStrip));
}

TEST_F(PagerPaintTest, AtTheLeastSpacingTabsAreSeparatedButNotTheFirst) {
  auto wide = Painted(pager);
  EXPECT_EQ(PixelOf(wide.get(), pager->GetTabRect(1).left - 2, 52), RgbOf(kStrip)) << "spacing 4: no separator";
  pager->TabSettings()->Set<&TKTBTabSettingsValues::Spacing>(3);
  auto b = Painted(pager);
  const int x = pager->GetTabRect(1).left - 2;
  const TColor start = BlendColor(kStrip, kBorderSelected, 60);
  EXPECT_TRUE(PixelOf(b.get(), x, 52).Near(RgbOf(BlendColor(kBorderSelected, start, 80)), 12))
      << "towards the selected border: " << PixelOf(b.get(), x, 52);
  EXPECT_TRUE(PixelOf(b.get(), x, 33).Near(RgbOf(start), 12)) << PixelOf(b.get(), x, 33);
  EXPECT_EQ(PixelOf(b.get(), pager->GetTabRect(0).left - 2, 45), RgbOf(kStrip)) << "the first tab has none";
}

TEST_F(PagerPaintTest, ATabCutByTheAreaSparesWhatLiesBeyond) {
  for (int i = 0; i < 8; ++i) AddPage("More " + std::to_string(i));
  pager->SetShowNonSelectedTabs(true);
  pager->ResetTabScroll();
  const TRect area = pager->GetTabAreaRect();
  int cut = -1;
  for (int i = 0; i < pager->PageCount(); ++i)
    if (pager->GetTabRect(i).left < area.right && pager->GetTabRect(i).right > area.right) cut = i;
  ASSERT_GE(cut, 0) << "a tab straddles the area's right edge";
  auto b = Painted(pager);
  for (int x = area.right; x < pager->Width(); ++x) EXPECT_EQ(PixelOf(b.get(), x, 45), RgbOf(kStrip)) << x;
  EXPECT_EQ(PixelOf(b.get(), FacePoint(cut).x, 45), RgbOf(kNormal)) << "its visible part is painted";
}

TEST_F(PagerPaintTest, AShrunkTabCutsItsTextAtItsContentsEdge) {
  pager->SetShowNonSelectedTabs(true);
  pager->Pages(1)->SetCaption("A caption far too long for its share of the strip");
  pager->SetWidth(300);
  ASSERT_TRUE(pager->HasShrunkTab());
  const TRect tab = pager->GetTabRect(1);
  auto b = Painted(pager);
  EXPECT_GT(CountPixels(b.get(), TRect(tab.left, tab.top, tab.right - 2, 53), kText), 10);
  EXPECT_EQ(CountPixels(b.get(), TRect(tab.right - 2, tab.top, pager->GetTabRect(2).left, 53), kText), 0)
      << "nothing past the content's right edge";
}

// Before Vista, on the custom-caption form, the pager marks the form's square corners in the
// caption text colour (black for white).
TEST_F(PagerPaintTest, OnTheCustomCaptionFormBeforeVistaTheCornersAreMarked) {
  SetVistaProbeModule(GetModuleHandleA("user32"));
  TScopeGuard restore([] { SetVistaProbeModule(nullptr); });
  TKsqToolBarForm ribbon(nullptr);
  ribbon.SetBounds(40, 40, 400, 300);
  auto* onRibbon = new TOpenPager(&ribbon);
  onRibbon->SetParent(&ribbon);
  onRibbon->SetToolBarStyler(styler);
  ribbon.Show();
  const int w = onRibbon->Width();
  for (auto [text, mark] : {std::pair{clRed, clRed}, std::pair{clWhite, clBlack}}) {
    styler->CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionTextColor>(text);
    auto b = Painted(onRibbon);
    for (TPoint p : {TPoint(0, 0), TPoint(1, 0), TPoint(0, 1), TPoint(w - 2, 0), TPoint(w - 1, 0), TPoint(w - 1, 1)})
      EXPECT_EQ(PixelOf(b.get(), p.x, p.y), RgbOf(mark)) << p.x << "," << p.y;
  }
  auto plain = Painted(pager);
  EXPECT_NE(PixelOf(plain.get(), 1, 0), RgbOf(clBlack)) << "not on a plain form";
  EXPECT_NE(PixelOf(plain.get(), 1, 0), RgbOf(clRed));
}

// ---- Title ------------------------------------------------------------------------------------
class PagerTitleTest : public PagerPaintTest {
 protected:
  void SetTitle(const std::string& title) {
    pager->SetCaptionButtons({});  // their glyphs take the title's colour
    TVistaTextBackground* caption = styler->PagerCaption();
    caption->SetText<&TVistaTextBackgroundValues::TextColor>(clRed);
    caption->SetText<&TVistaTextBackgroundValues::TextColorExtended>(clBlue);
    pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>(title);
    bitmap = Painted(pager);
    band = TRect(0, 0, pager->Width(), 27);
  }
  TRect BoxIn(TColor colour) {
    const TColor rgb = TColor(ColorToRGB(colour));
    TRect box = NoPixels;
    for (int y = band.top; y < band.bottom; ++y)
      for (int x = band.left; x < band.right; ++x)
        if (bitmap->Canvas()->Pixel(x, y) == rgb) {
          box.left = std::min<LONG>(box.left, x);
          box.right = std::max<LONG>(box.right, x + 1);
        }
    return box;
  }
  std::unique_ptr<TBitmap> bitmap;
  TRect band;
};

TEST_F(PagerTitleTest, DocumentAndDashInTheExtendedColourTheRestInTheTextColour) {
  SetTitle("Report.asm - Quillon");
  const TRect extended = BoxIn(clBlue), plain = BoxIn(clRed);
  ASSERT_NE(extended, NoPixels);
  ASSERT_NE(plain, NoPixels);
  EXPECT_LT(extended.right, plain.left);
  SetTitle("Report-asm Quillon");
  EXPECT_EQ(BoxIn(clBlue), NoPixels) << "a dash without spaces: one colour";
  EXPECT_NE(BoxIn(clRed), NoPixels);
}

// Centred as one line: a title of several words was centred by its widest word, so it stood
// right of the middle and ran short of room on the right.
TEST_F(PagerTitleTest, WithoutGroupsTheTitleIsCentredButNeverLeftOfTheIndent) {
  for (const char* title : {"Quillon", "Scrolled tabs of the pager"})
    for (TAntiAlias route : {aaNone, aaAntiAlias}) {
      SCOPED_TRACE(std::string(title) + ", " + std::to_string(int(route)));
      pager->SetAntiAlias(route);
      SetTitle(title);
      const TRect shown = BoxIn(clRed);
      EXPECT_NEAR((shown.left + shown.right) / 2, pager->Width() / 2, 4);
    }
  SetTitle(std::string(60, 'W'));
  EXPECT_GE(BoxIn(clRed).left, 100) << "the indent";
}

// A title is one line: in a band too narrow for it, its start and "..." on the baseline, by
// either route of the text (the platform's drawing, GDI+). GDI+ broke it onto lines the band
// cut off; the platform's drawing cut it in the middle of a letter.
TEST_F(PagerTitleTest, ATitleTooLongForItsBandIsOneLineEndingInAnEllipsis) {
  const std::string title = "Groups fitting the width";
  pager->SetWidth(200);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(styler->PagerCaption()->Font());
  const int line = measure.Canvas()->TextHeight(title), dots = measure.Canvas()->TextWidth("...");
  for (TAntiAlias route : {aaNone, aaAntiAlias}) {
    SCOPED_TRACE(int(route));
    pager->SetAntiAlias(route);
    SetTitle(title);
    int alignment = 0;
    TRect room;
    pager->GetCaptionTextRect(alignment, room);
    ASSERT_LT(room.Width(), measure.Canvas()->TextWidth(title)) << "the title does not fit";
    const std::unique_ptr<TBitmap> with = std::move(bitmap);
    SetTitle("");
    const TRect text = StrokesOf(with.get(), bitmap.get(), band, 1.01).Box;
    ASSERT_NE(text, NoPixels);
    EXPECT_LE(text.Height(), line) << "one line";
    EXPECT_LE(text.right, room.right);
    const TRect end(text.right - dots + 2, text.top, text.right, text.bottom);
    EXPECT_GT(StrokesOf(with.get(), bitmap.get(), end, 1.01).Box.top, (text.top + text.bottom) / 2)
        << "the line ends in dots on its baseline";
  }
}

// A title too long for its room shows its start, as much as fits (a title of two colours in the
// document's colour and then the application's), on one line, and ends in dots at the room's
// end. The document's part was cut with "..." at its start ("...B" where "Blink.asm -" did not
// fit) and the rest went on past the room, cut off under the caption buttons or gone; a room
// narrower than the dots showed two of them and the third a line lower.
TEST_F(PagerTitleTest, ATitleTooLongForItsRoomShowsItsStartAndEndsInDots) {
  TBitmap measure;
  measure.Canvas()->Font()->Assign(styler->PagerCaption()->Font());
  const int dots = measure.Canvas()->TextWidth("..."), line = measure.Canvas()->TextHeight("Wg");
  for (const std::string title : {"Report.asm - Quillon", "Groups fitting the width"})
    for (TAntiAlias route : {aaNone, aaAntiAlias})
      for (int width : {300, 200, 180, 160, 140, 125, 115, 112, 109, 105}) {  // the room starts at the indent, 100
        SCOPED_TRACE(title + ", " + std::to_string(int(route)) + ", a pager " + std::to_string(width) + " wide");
        const int whole = measure.Canvas()->TextWidth(title),
                  least = measure.Canvas()->TextWidth(title.substr(0, 1) + "...");
        pager->SetAntiAlias(route);
        pager->SetWidth(width);
        SetTitle(title);
        int alignment = 0;
        TRect room;
        pager->GetCaptionTextRect(alignment, room);
        const std::unique_ptr<TBitmap> with = std::move(bitmap);
        SetTitle("");
        const TShownTitle shown = ShownTitle(with.get(), bitmap.get(), band, dots);
        if (shown.Box != NoPixels) {
          EXPECT_LE(shown.Box.right, room.right) << "nothing past the room";
          EXPECT_LE(shown.Box.Height(), line) << "one line";
        }
        if (room.Width() < least) continue;
        ASSERT_NE(shown.Box, NoPixels) << "room for a letter and the dots shows them";
        EXPECT_TRUE(shown.StartsWithALetter);
        if (room.Width() >= whole) {
          EXPECT_GE(shown.Box.Width(), whole - 4) << "whole";
          continue;
        }
        EXPECT_LE(shown.Box.left, room.left + 2) << "from the room's start";
        EXPECT_TRUE(shown.EndsInDots);
      }
}

// Fitted pieces, each character 6 pixels wide.
TEST(TitlePieces, AreWholeWhereTheyFitElseTheLongestStartWithDots) {
  const auto measure = [](const std::string& text) { return int(text.size()) * 6; };
  const std::vector<std::string> title = {"Blink.asm -", " Quillon"};
  const struct {
    int Width;
    std::vector<std::string> Shown;
  } rows[] = {
      {200, {"Blink.asm -", " Quillon"}},
      {19 * 6, {"Blink.asm -", " Quillon"}},
      {18 * 6, {"Blink.asm -", " Qui..."}},
      {16 * 6, {"Blink.asm -", " Q..."}},
      {15 * 6, {"Blink.asm -", "..."}},  // the blank before the dots dropped
      {14 * 6, {"Blink.asm -", "..."}},
      {13 * 6, {"Blink.asm...", ""}},
      {6 * 6, {"Bli...", ""}},
      {3 * 6, {"...", ""}},
      {3 * 6 - 1, {"", ""}},
      {0, {"", ""}},
  };
  for (const auto& row : rows) EXPECT_EQ(FitPieces(title, row.Width, measure), row.Shown) << row.Width;
}

// A scrolled tab strip paints no group's box in the caption band, so the title takes the band's
// room, centred: it was kept right of the unpainted group, and where the group ran to the
// caption buttons (an MDI frame's narrow form, its child's buttons on the strip) the title
// vanished with the band empty.
TEST_F(PagerTitleTest, WithTheTabsScrolledTheTitleIsNotKeptRightOfAGroup) {
  for (int i = 0; i < 8; ++i) AddPage("More " + std::to_string(i));
  pager->SetShowNonSelectedTabs(true);
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::TabIndexStart>(1);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(pager->PageCount() - 1);
  pager->ResetTabScroll();
  ASSERT_TRUE(pager->TabScroller()->CanScrollForward()) << "the tabs scroll";
  bool leftEdge = false, rightEdge = false;
  TRect g;
  pager->GetTabGroupRect(0, leftEdge, g, rightEdge);
  ASSERT_LT(g.left, g.right) << "the group lies in view";
  SetTitle("Quillon");
  const TRect shown = BoxIn(clRed);
  ASSERT_NE(shown, NoPixels) << "the title shows";
  EXPECT_NEAR((shown.left + shown.right) / 2, pager->Width() / 2, 4) << "centred in the band";
}

// Caption-only: the title alone in the band, 5 pixels in, left-aligned and up to the room kept
// on the right (the caption buttons stay there; no tab group to start after); the group's
// caption box is not painted in the band.
TEST_F(PagerTitleTest, CaptionOnlyLeavesTheTitleAloneInTheBandFromTheLeft) {
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::TabIndexStart>(1);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(2);
  group->Set<&TTabGroupItemValues::DefaultAppearance>(false);
  using G = TGroupAppearanceValues;
  TGroupAppearance* look = group->GroupAppearance();
  look->Set<&G::Color>(clAqua);
  look->Set<&G::ColorTo>(clAqua);
  look->Set<&G::ColorMirror>(clAqua);
  look->Set<&G::ColorMirrorTo>(clAqua);
  SetTitle("Quillon");
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::RightSpace>(40);
  bool leftEdge = false, rightEdge = false;
  TRect g;
  pager->GetTabGroupRect(0, leftEdge, g, rightEdge);
  const TRect caption = pager->GetCaptionRect();
  const struct {
    bool CaptionOnly;
    TRect Title;
    int Alignment;
    bool GroupBox;
  } rows[] = {{false, TRect(g.right, caption.top, caption.right - 40, caption.bottom), 2, true},
              {true, TRect(caption.left + 5, caption.top, caption.right - 40, caption.bottom), 0, false}};
  for (const auto& row : rows) {
    pager->SetCaptionOnly(row.CaptionOnly);
    int alignment = -1;
    TRect title;
    pager->GetCaptionTextRect(alignment, title);
    EXPECT_EQ(title, row.Title) << row.CaptionOnly;
    EXPECT_EQ(alignment, row.Alignment) << row.CaptionOnly;
    bitmap = Painted(pager);
    EXPECT_EQ(CountPixels(bitmap.get(), band, clAqua) > 0, row.GroupBox) << row.CaptionOnly;
    const TRect painted = BoxIn(clRed);
    ASSERT_NE(painted, NoPixels) << row.CaptionOnly;
    if (row.CaptionOnly) EXPECT_LE(painted.left, row.Title.left + 3) << "left-aligned";
    else EXPECT_GT(painted.left, row.Title.left + 20) << "centred right of the group";
  }
}

TEST_F(PagerPaintTest, TheActivePageOpensItsTopUnderItsTab) {
  auto b = Painted(pager);
  const TRect tab = pager->GetTabRect(0);
  const TColor page = styler->PageAppearance()->Get<&ksq_toolbar::TVistaBackgroundValues::Color>();
  EXPECT_EQ(PixelOf(b.get(), (tab.left + tab.right) / 2, 53), RgbOf(page));
  const TColor border = styler->PageAppearance()->Get<&ksq_toolbar::TVistaBackgroundValues::BorderColor>();
  EXPECT_TRUE(PixelOf(b.get(), tab.right + 40, 53).Near(RgbOf(border), 24)) << "the border elsewhere";
  pager->TabSettings()->Set<&TKTBTabSettingsValues::Height>(0);
  auto flat = Painted(pager);
  const int top = pager->ActivePage()->Top();
  EXPECT_TRUE(PixelOf(flat.get(), (tab.left + tab.right) / 2, top).Near(RgbOf(border), 24))
      << "no tabs: the border stays closed";
}

// The active page of a group without the default look takes the group's own page look.
TEST_F(PagerPaintTest, TheActivePageOfAGroupTakesTheGroupsPageLook) {
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::TabIndexStart>(1);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(2);
  group->Set<&TTabGroupItemValues::DefaultAppearance>(false);
  using V = ksq_toolbar::TVistaBackgroundValues;
  TVistaPageBackground* look = group->GroupAppearance()->PageAppearance();
  look->Set<&V::Color>(clAqua);
  look->Set<&V::ColorTo>(clAqua);
  look->Set<&V::ColorMirror>(clAqua);
  look->Set<&V::ColorMirrorTo>(clAqua);
  pager->SetActivePageIndex(2);
  auto grouped = Painted(pager);
  EXPECT_EQ(PixelOf(grouped.get(), 300, 100), RgbOf(clAqua));
  pager->SetActivePageIndex(0);
  auto plain = Painted(pager);
  EXPECT_NE(PixelOf(plain.get(), 300, 100), RgbOf(clAqua)) << "outside the group: the styler's page look";
}

TEST_F(PagerFormTest, InTheDesignerAPagerWithoutPagesTellsHowToAddOne) {
  pager->Font()->SetColor(clRed);
  const TRect hint(10, pager->Height() / 2, 400, pager->Height());
  auto running = Painted(pager);
  EXPECT_EQ(CountPixels(running.get(), hint, clRed), 0);
  pager->SetDesigning(true);
  auto designed = Painted(pager);
  EXPECT_GT(CountPixels(designed.get(), hint, clRed), 100);
  AddPage("One");
  auto withPage = Painted(pager);
  pager->SetDesigning(false);
  EXPECT_EQ(CountPixels(withPage.get(), hint, clRed), 0);
}

// ---- Readable texts in every look ----------------------------------------------------------
// A pager in one look: four tabs, the last in a tab group, the first active and holding a
// group of buttons, with a title.
class PagerReadingTest : public PagerFormTest {
 protected:
  // The least contrast a text is read at with ease.
  static constexpr double kReadable = 3;
  void Build(TToolBarStyle style) {
    delete pager;
    pager = new TOpenPager(form.get());
    pager->SetParent(form.get());
    pager->SetAlign(alNone);
    pager->SetBounds(0, 0, 600, 149);
    auto* styler = new TKsqToolBarOfficeStyler(form.get());
    styler->SetStyle(style);
    pager->SetToolBarStyler(styler);
    pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Quillon");
    TKsqPage* home = AddPage("Home");
    for (const char* name : {"Insert", "View", "Fuses"}) AddPage(name);
    TTabGroupItem* group = pager->TabGroups()->Add();
    group->Set<&TTabGroupItemValues::Caption>("Chip");
    group->Set<&TTabGroupItemValues::TabIndexStart>(3);
    group->Set<&TTabGroupItemValues::TabIndexEnd>(3);
    pager->Loaded();
    pager->SetActivePageIndex(0);
    // A group of the page, as a ribbon shows it: its caption at its foot.
    bar = new TKsqCustomToolBar(form.get());
    bar->SetCaption("Device");
    bar->SetParent(home);
    auto* button = new TKsqGlowButton(form.get());
    button->SetCaption("Read chip");
    button->SetParent(bar);
  }
  TRect TabText(int tab) {
    TRect r = pager->GetTabRect(tab);
    InflateRect(&r, -3, -3);
    return r;
  }
  TRect TitleText() {
    int alignment = 0;
    TRect r;
    pager->GetCaptionTextRect(alignment, r);
    return r;
  }
  TRect GroupText() {
    bool left = false, right = false;
    TRect r;
    pager->GetTabGroupRect(0, left, r, right);
    r.top += 8;
    r.bottom = pager->GetTabStripRect().top;
    InflateRect(&r, -3, 0);
    return r;
  }
  // The page group's caption, left of its option button, where the pager paints it.
  TRect BarCaptionText() {
    TRect r = bar->GetCaptionRect();
    r.right = bar->GetCaptionOptionButtonRect().left;
    const POINT at = pager->ScreenToClient(bar->ClientToScreen(POINT{r.left, r.top}));
    OffsetRect(&r, at.x - r.left, at.y - r.top);
    InflateRect(&r, -3, -1);
    return r;
  }
  TKsqCustomToolBar* bar = nullptr;
};

// The tab group's caption lies on the group's band and stands out from it: painted with and
// without it, the pixels that differ are its strokes, a small part of the box around them,
// and most of them stand out from what they cover. Drawn by the platform with the canvas as
// the strip left it, it lay on an opaque box of the canvas's last brush, in black; a light
// caption on a band whose lower half is pale stood out in its upper half only.
TEST_F(PagerReadingTest, TheTabGroupCaptionStandsOutOnItsBand) {
  for (auto [name, style] : kSampleStyles) {
    Build(style);
    const auto with = Painted(pager);
    pager->TabGroups()->Items(0)->Set<&TTabGroupItemValues::Caption>("");
    const auto without = Painted(pager);
    const TStrokes caption = StrokesOf(with.get(), without.get(), GroupText(), kReadable);
    ASSERT_GT(caption.Changed, 0) << name;
    EXPECT_LT(caption.Changed, caption.Box.Width() * caption.Box.Height() / 2) << name;
    EXPECT_GE(caption.StandingOut, caption.Changed * 3 / 4) << name;
  }
}

// A tab group's caption stands where its alignment puts it unless an image is drawn before
// it: an enabled pager with only a disabled list draws none, and its captions kept on being
// drawn from the left.
TEST_F(PagerReadingTest, AGroupCaptionWithoutAnImageKeepsItsAlignment) {
  Build(bsOffice2007Luna);
  auto* disabled = new TImageList(form.get());
  disabled->SetWidth(16);
  disabled->SetHeight(16);
  TTabGroupItem* group = pager->TabGroups()->Items(0);
  group->Set<&TTabGroupItemValues::ImageIndex>(0);
  // A font the system has as an outline font: the caption is aligned by GDI+.
  group->AppearanceUnder(pager->CurrentStyler())->Font()->SetName("Tahoma");
  std::vector<int> lefts;
  for (TAlignment alignment : {taLeftJustify, taCenter, taRightJustify}) {
    SCOPED_TRACE(int(alignment));
    group->Set<&TTabGroupItemValues::CaptionAlignment>(alignment);
    auto strokes = [&] {
      group->Set<&TTabGroupItemValues::Caption>("Chip");
      const auto with = Painted(pager);
      group->Set<&TTabGroupItemValues::Caption>("");
      const auto without = Painted(pager);
      return StrokesOf(with.get(), without.get(), GroupText(), 1.01).Box;
    };
    pager->SetDisabledImages(nullptr);
    const TRect alone = strokes();
    ASSERT_GT(alone.Width(), 0);
    lefts.push_back(alone.left);
    pager->SetDisabledImages(disabled);
    EXPECT_EQ(strokes(), alone);
  }
  EXPECT_LT(lefts[0], lefts[1]) << "centred right of the left-aligned";
  EXPECT_LT(lefts[1], lefts[2]) << "right-aligned right of the centred";
}

// The title stands out from the caption band in every look, in the text colour of the
// application's part and in the document part's: painted with and without it, most of the
// pixels it changes stand out from what they cover. Blue on 2003 Classic's grey and khaki band
// stood at 2.2:1 (its anti-aliased edges passed the strongest-pixel probe below).
TEST_F(PagerReadingTest, TheTitleStandsOutOnTheCaptionBandInEveryLook) {
  using V = TKsqPageCaptionValues;
  for (auto [name, style] : kSampleStyles)
    for (const char* title : {"Quillon", "Blink.asm - ", "Scrolled tabs", "Groups fitting the width"}) {
      Build(style);
      pager->PagerCaption()->Set<&V::Caption>(title);
      const auto with = Painted(pager);
      pager->PagerCaption()->Set<&V::Caption>("");
      const auto without = Painted(pager);
      const TStrokes text = StrokesOf(with.get(), without.get(), pager->GetCaptionRect(), kReadable);
      ASSERT_GT(text.Changed, 0) << name << ": " << title;
      EXPECT_GE(text.StandingOut, text.Changed * 3 / 4) << name << ": " << title;
    }
}

// The caption of a page's group stands out from its strip at every step of the glow the
// pointer starts, in every look: Windows XP went from white on its blue strip to black on its
// pale hot one, and half way drew a pale text on a light blue at 1.7:1.
TEST_F(PagerReadingTest, APageGroupsCaptionStandsOutAtEveryStepOfItsGlow) {
  for (auto [name, style] : kSampleStyles) {
    Build(style);
    const TRect caption = BarCaptionText();
    bar->Perform(CM_MOUSEENTER, 0, 0);
    TTimer* glow = bar->GroupGlowTimer();
    for (int step = 0; step < 8; ++step) {
      const auto with = Painted(pager);
      bar->SetCaption("");
      const auto without = Painted(pager);
      bar->SetCaption("Device");
      const TStrokes text = StrokesOf(with.get(), without.get(), caption, kReadable);
      ASSERT_GT(text.Changed, 0) << name << " at " << bar->GroupGlowLevel();
      EXPECT_GE(text.StandingOut, text.Changed * 3 / 4) << name << " at " << bar->GroupGlowLevel();
      if (!glow->Enabled()) break;
      glow->OnTimer(glow);
    }
    EXPECT_FALSE(glow->Enabled()) << name << ": the glow ended";
  }
}

// Every text of the pager stands out from what it lies on, in every look and state; a text
// the look made invisible (white on white, blue on a dark band, grey on a grey band) stood
// at 1.0 to 1.4, and grey on the pale green and grey bands, still hard to read, at 2.0 to 2.8;
// white on the light grey captions of a page's groups stood at 2.0 in Obsidian, 2.4 in Whidbey.
TEST_F(PagerReadingTest, EveryTextStandsOutInEveryLookAndState) {
  struct Probe {
    const char* Name;
    std::function<TRect()> Text;
  };
  const struct {
    std::function<void()> Set;
    std::vector<Probe> Probes;
  } states[] = {
      {[] {},
       {{"title", [&] { return TitleText(); }},
        {"active tab", [&] { return TabText(0); }},
        {"tab on the strip", [&] { return TabText(2); }},
        {"tab group caption", [&] { return GroupText(); }},
        {"tab of a group", [&] { return TabText(3); }},
        {"caption of a page's group", [&] { return BarCaptionText(); }}}},
      {[&] { pager->SetHotTab(1); }, {{"hot tab", [&] { return TabText(1); }}}},
      {[&] { pager->SetHotTab(3); }, {{"hot tab of a group", [&] { return TabText(3); }}}},
      {[&] { pager->SetFocus(); }, {{"focused active tab", [&] { return TabText(0); }}}},
      {[&] { pager->SetShowNonSelectedTabs(true); }, {{"tab with a face", [&] { return TabText(2); }}}},
      // Last, as it keeps its title: " - " with nothing after it leaves only the document
      // part, in its own colour.
      {[&] { pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Blink.asm - "); },
       {{"document part of the title", [&] { return TitleText(); }}}},
  };
  for (auto [name, style] : kSampleStyles) {
    Build(style);
    for (const auto& state : states) {
      ::SetFocus(form->Handle());
      pager->SetHotTab(-1);
      pager->SetShowNonSelectedTabs(false);
      state.Set();
      const auto painted = Painted(pager);
      for (const Probe& probe : state.Probes)
        EXPECT_GE(TextContrast(painted.get(), probe.Text()), kReadable) << name << ": " << probe.Name;
    }
  }
}

}  // namespace
