// The quick-access toolbar on a shown pager: its place in the caption band and below the
// pager, controls overflowing in bar order as the pager narrows and coming back as it widens,
// the more and customize buttons trading the right end, the ribbon sample's customize
// drop-down, a group's members on the bar and aside releasing each other, and its faces
// probed.
#include <vector>

#include "KsqGlowButton.h"
#include "KsqToolBar.h"
#include "KsqToolBarStylers.h"
#include "KsqToolBarPopups.h"
#include "KsqToolBarQuickAccess.h"
#include "PagerTestSupport.h"
#include "ToolBarSampleSupport.h"

namespace {

constexpr int kButtonWidth = 30;

class QuickAccessTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    LoadPages(3);
    bar = new TKsqQuickAccessToolBar(form.get());
    bar->SetParent(pager);
  }

  // Buttons of equal width, each added at the bar's right end.
  void AddButtons(int count) {
    for (int i = 0; i < count; ++i) {
      auto* button = new TKsqGlowButton(form.get());
      button->SetBounds(1000 + i, 0, kButtonWidth, 22);
      button->SetCaption("B" + std::to_string(i));
      button->SetParent(bar);
      buttons.push_back(button);
    }
  }
  void SetPagerWidth(int width) { pager->SetBounds(0, 0, width, pager->Height()); }

  // The bar shows the first `shown` buttons in order and keeps the rest, in order, aside.
  void ExpectSplitAt(size_t shown) {
    const std::vector<TControl*> head(buttons.begin(), buttons.begin() + shown);
    const std::vector<TControl*> tail(buttons.begin() + shown, buttons.end());
    EXPECT_EQ(bar->ControlList(), head);
    EXPECT_EQ(bar->OverflowList(), tail);
    for (TControl* c : tail) EXPECT_LT(c->Top() + c->Height(), 0) << "parked above the bar";
  }
  // How many buttons the control area holds.
  size_t Fitting() { return size_t(bar->GetControlArea().Width() / kButtonWidth); }

  TKsqQuickAccessToolBar* bar = nullptr;
  std::vector<TControl*> buttons;
};

TEST_F(QuickAccessTest, OnlyAPagerTakesTheBarAndThePagerRecordsIt) {
  EXPECT_EQ(pager->QuickAccessToolBar(), bar);
  EXPECT_THROW(bar->SetParent(form.get()), Exception);
  EXPECT_EQ(bar->Parent(), pager);
  bar->SetParent(nullptr);
  EXPECT_EQ(pager->QuickAccessToolBar(), nullptr);
  EXPECT_EQ(pager->GetQATRect(), TRect(-1, -1, -1, -1));
  // A bar freed on the pager leaves no record behind for the next layout.
  bar->SetParent(pager);
  EXPECT_EQ(pager->QuickAccessToolBar(), bar);
  delete bar;
  EXPECT_EQ(pager->QuickAccessToolBar(), nullptr);
  SetPagerWidth(500);
}

TEST_F(QuickAccessTest, InTheCaptionBandTheBarTakesItsWidthUpToTheCaptionsRoom) {
  AddButtons(2);
  const TRect r = pager->GetQATRect();
  const int caption = pager->PagerCaption()->Get<&TKsqPageCaptionValues::Height>();
  EXPECT_EQ(r.left, pager->TabSettings()->Get<&TKTBTabSettingsValues::StartMargin>() - 6);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.bottom, caption);
  EXPECT_EQ(bar->BoundsRect(), TRect(r.left, r.top, r.left + bar->PreferredWidth(), r.bottom));
  // Two buttons, the margins and the right-end button.
  EXPECT_EQ(bar->PreferredWidth(), 2 * kButtonWidth + (caption - 2) / 2 + 2 + 12 + 14 + 2);
  // Centred in the control area.
  const TRect a = bar->GetControlArea();
  EXPECT_EQ(buttons[0]->Left(), a.left);
  EXPECT_EQ(buttons[1]->Left(), a.left + kButtonWidth);
  EXPECT_EQ(buttons[0]->Top(), a.top + (a.Height() - 22) / 2);
}

// Shown again, the bar has the pager paint again around it.
TEST_F(QuickAccessTest, ShownAgainTheBarHasThePagerPaintAgain) {
  AddButtons(2);
  bar->SetVisible(false);
  Application->ProcessMessages();
  ValidateRect(pager->Handle(), nullptr);
  bar->SetVisible(true);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(pager->Handle(), &update, FALSE));
}

TEST_F(QuickAccessTest, AnEmptyBarIsStillSixtyWide) {
  bar->UpdateBarSize();
  EXPECT_EQ(bar->Width(), 60);
}

TEST_F(QuickAccessTest, WithTheCaptionHiddenTheBarStaysWhereItWas) {
  AddButtons(2);
  const TRect before = bar->BoundsRect();
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Visible>(false);
  bar->UpdateBarSize();
  EXPECT_EQ(bar->BoundsRect(), before);
}

TEST_F(QuickAccessTest, NarrowingHidesButtonsFromTheEndAndWideningGivesThemBack) {
  AddButtons(6);
  bar->SetShowCustomizeOption(true);
  ExpectSplitAt(6);
  ASSERT_NE(bar->CustomizeButton(), nullptr);
  EXPECT_TRUE(bar->CustomizeButton()->Visible());
  EXPECT_FALSE(bar->MoreButtonVisible());

  struct Step {
    int width;
    bool overflows;
  };
  for (const Step& step : {Step{400, true}, Step{350, true}, Step{380, true}, Step{900, false}}) {
    SCOPED_TRACE(step.width);
    SetPagerWidth(step.width);
    const size_t shown = std::min(Fitting(), buttons.size());
    ASSERT_EQ(shown < buttons.size(), step.overflows);
    ExpectSplitAt(shown);
    // The more button and the customize button trade the right end.
    EXPECT_EQ(bar->MoreButtonVisible(), step.overflows);
    EXPECT_EQ(bar->CustomizeButton()->Visible(), !step.overflows);
    TKsqVistaButton* end = step.overflows ? bar->MoreButton() : bar->CustomizeButton();
    EXPECT_EQ(end->Left(), bar->Width() - 14);
    EXPECT_EQ(end->Width(), 14);
  }
}

TEST_F(QuickAccessTest, AButtonThatDoesNotFitGoesAsideAndComesBackWhenAnotherLeaves) {
  AddButtons(4);
  bar->SetShowCustomizeOption(true);
  SetPagerWidth(350);
  const size_t room = Fitting();
  ASSERT_GE(room, 1u);
  ASSERT_LT(room, 4u);
  ExpectSplitAt(room);
  // Removing shown buttons makes room for the ones aside, in bar order.
  while (buttons.size() > room) {
    delete buttons.front();
    buttons.erase(buttons.begin());
  }
  ExpectSplitAt(buttons.size());
  EXPECT_FALSE(bar->MoreButtonVisible());
  EXPECT_TRUE(bar->CustomizeButton()->Visible());
}

// A toolbar button joining the bar takes its images, styler and a margin of one counted
// twice more along the bar, and at least the bar area's height less one.
TEST_F(QuickAccessTest, AToolbarButtonOnTheBarSizesByTheBarsImagesAndArea) {
  auto* images = new TImageList(form.get());
  images->SetWidth(16);
  images->SetHeight(16);
  bar->SetImages(images);
  auto* button = new TKsqToolBarMenuButton(form.get());
  button->SetBounds(1000, 0, 10, 10);
  button->SetParent(bar);
  button->SetCaption("Write");
  button->SetShowCaption(true);
  button->SetImageIndex(0);
  EXPECT_EQ(button->QuickAccessToolBar(), bar);
  EXPECT_EQ(button->BarImages(), images);
  EXPECT_EQ(button->BarStyler(), pager->CurrentStyler());
  EXPECT_EQ(button->Margin(), 1);
  // A menu button measures its caption in the menu font.
  const int text = TextWidth(pager->CurrentStyler()->ActiveMenuStyler()->RootItem()->Font(), "Write");
  EXPECT_EQ(button->Width(), 16 + button->Spacing() + text + 4);
  EXPECT_GE(button->Height(), bar->GetBarArea().Height() - 1);
}

// A change of the styler's glow look reaches the glow buttons on the bar, those aside in the
// overflow and the customize button; with a child style they load their own preset instead.
TEST_F(QuickAccessTest, TheStylersGlowLookReachesEveryGlowButtonOfTheBar) {
  AddButtons(6);
  bar->SetShowCustomizeOption(true);
  SetPagerWidth(350);
  ASSERT_FALSE(bar->OverflowList().empty());
  auto* styler = new TKsqToolBarOfficeStyler(form.get());
  styler->Set<&TToolBarStylerValues::ChildStyle>(tsCustom);  // the buttons keep the look they are given
  pager->SetToolBarStyler(styler);
  styler->GlowButtonAppearance()->SetColorHot(TColor(0x123456));
  for (TControl* c : buttons)
    EXPECT_EQ(static_cast<TKsqGlowButton*>(c)->Appearance()->ColorHot(), TColor(0x123456)) << c->Caption();
  EXPECT_EQ(bar->CustomizeButton()->Appearance()->ColorHot(), TColor(0x123456));
  styler->Set<&TToolBarStylerValues::ChildStyle>(tsOffice2003Olive);
  styler->GlowButtonAppearance()->SetColorHot(TColor(0x654321));
  EXPECT_NE(static_cast<TKsqGlowButton*>(buttons[0])->Appearance()->ColorHot(), TColor(0x654321));
  EXPECT_EQ(bar->CustomizeButton()->Appearance()->ColorHot(), TColor(0x654321));
}

// The more button drops the option pop-up below the bar's right end: the entries aside, in
// bar order, then the customize button, all moved into its panel and still the bar's overflow.
TEST_F(QuickAccessTest, TheMoreButtonOpensTheOverflowInTheOptionPopupBelowTheBarsRightEnd) {
  AddButtons(6);
  bar->SetShowCustomizeOption(true);
  SetPagerWidth(350);
  ASSERT_TRUE(bar->MoreButtonVisible());
  const std::vector<TControl*> aside = bar->OverflowList();
  ASSERT_FALSE(aside.empty());
  TKsqVistaButton* more = bar->MoreButton();
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(more->Left() + 5, more->Top() + 5));
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(more->Left() + 5, more->Top() + 5));
  TOptionSelectorWindow* window = bar->OverflowWindow();
  TControlSelectorPanel* panel = bar->OverflowPanel();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Visible());
  EXPECT_TRUE(more->DroppedDown());
  std::vector<TControl*> listed;
  for (int i = 0; i < panel->ListedControls()->Count(); ++i)
    listed.push_back(static_cast<TControl*>(panel->ListedControls()->GetItem(i)));
  std::vector<TControl*> expected = aside;
  expected.push_back(bar->CustomizeButton());
  EXPECT_EQ(listed, expected);
  for (TControl* c : expected) EXPECT_EQ(c->Parent(), panel) << c->Caption();
  EXPECT_TRUE(bar->CustomizeButton()->Visible());
  EXPECT_EQ(bar->OverflowList(), aside) << "moved into the panel, still aside";
  EXPECT_EQ(panel->KsqQuickAccessToolBar(), bar);
  EXPECT_FALSE(panel->ShowAddRemove());
  EXPECT_FALSE(panel->HasOptions());
  TCustomKsqToolBarStyler* styler = pager->CurrentStyler();
  EXPECT_EQ(panel->WindowBorderColor(), styler->QATAppearance()->Values().FullSizeBorderColor);
  EXPECT_EQ(panel->Color(), styler->TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Color>());
  RECT r;
  GetWindowRect(window->Handle(), &r);
  POINT below{bar->Left() + bar->Width() - 12, bar->Top() + bar->Height() + 1};
  ClientToScreen(pager->Handle(), &below);
  EXPECT_EQ(r.left, below.x);
  EXPECT_EQ(r.top, below.y);
  EXPECT_EQ(r.right - r.left, panel->Width());
  bar->HideOverflowPopup();
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(more->DroppedDown()) << "the window's hiding releases the button";
  // Room again: the entries leave the panel for the bar, the customize button takes the end.
  SetPagerWidth(900);
  ExpectSplitAt(buttons.size());
  for (TControl* c : buttons) EXPECT_EQ(c->Parent(), bar) << c->Caption();
  EXPECT_EQ(bar->CustomizeButton()->Parent(), bar);
  EXPECT_TRUE(bar->CustomizeButton()->Visible());
  EXPECT_FALSE(bar->MoreButtonVisible());
}

// Near the work area's right or bottom edge the pop-up (not the bar) is what must fit.
TEST_F(QuickAccessTest, TheOverflowPopupStaysInsideTheWorkArea) {
  AddButtons(6);
  SetPagerWidth(350);
  bar->ShowOverflowPopup(0, 0, false);
  TOptionSelectorWindow* window = bar->OverflowWindow();
  ASSERT_TRUE(window->Visible());
  const int w = window->Width(), h = window->Height();
  bar->HideOverflowPopup();
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const POINT below = pager->ClientToScreen(POINT{bar->Left() + bar->Width() - 12, bar->Top() + bar->Height() + 1});
  const struct {
    const char* Name;
    int Dx, Dy;
    LONG RECT::*Edge;
    int Expected;
  } cases[] = {{"right", work.right - w / 2 - below.x, 0, &RECT::right, work.right},
               {"bottom", 0, work.bottom - h / 2 - below.y, &RECT::bottom, work.bottom - 2}};
  for (const auto& c : cases) {
    form->SetBounds(form->Left() + c.Dx, form->Top() + c.Dy, form->Width(), form->Height());
    bar->ShowOverflowPopup(0, 0, false);
    RECT r;
    GetWindowRect(window->Handle(), &r);
    EXPECT_EQ(r.*c.Edge, c.Expected) << c.Name;
    EXPECT_EQ(r.right - r.left, w) << c.Name;
    bar->HideOverflowPopup();
    form->SetBounds(form->Left() - c.Dx, form->Top() - c.Dy, form->Width(), form->Height());
  }
}

// A toolbar button used in the pop-up closes it; an empty panel shows nothing.
TEST_F(QuickAccessTest, AButtonClickedInThePopupClosesItAndAnEmptyPopupNeverShows) {
  bar->ShowOverflowPopup(100, 100, true);
  ASSERT_NE(bar->OverflowWindow(), nullptr);
  EXPECT_FALSE(bar->OverflowWindow()->Visible()) << "nothing aside, no customize button";
  AddButtons(5);
  auto* write = new TKsqToolBarMenuButton(form.get());
  write->SetBounds(2000, 0, 40, 22);
  write->SetCaption("Write");
  write->SetParent(bar);
  int clicks = 0;
  write->OnClick = [&](TObject*) { ++clicks; };
  SetPagerWidth(350);
  ASSERT_EQ(bar->OverflowList().back(), write);
  bar->ShowOverflowPopup(100, 100, true);
  TOptionSelectorWindow* window = bar->OverflowWindow();
  ASSERT_TRUE(window->Visible());
  RECT r;
  GetWindowRect(window->Handle(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  ASSERT_EQ(write->Parent(), bar->OverflowPanel());
  write->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(window->Visible());
}

// A group's members apart, one on the bar and one aside in the overflow pop-up: the one
// pressed releases the other wherever it is.
TEST_F(QuickAccessTest, AGroupButtonPressedOnTheBarOrInTheOverflowReleasesItsMemberInTheOther) {
  AddButtons(5);
  const auto member = [&](int left) {
    auto* button = new TKsqToolBarMenuButton(form.get());
    button->SetBounds(left, 0, kButtonWidth, 22);
    button->SetGroupIndex(1);
    button->SetParent(bar);
    return button;
  };
  TKsqToolBarMenuButton* onBar = member(0);
  TKsqToolBarMenuButton* aside = member(3000);
  SetPagerWidth(350);
  ASSERT_EQ(bar->ControlList().front(), onBar);
  ASSERT_EQ(bar->OverflowList().back(), aside);
  bar->ShowOverflowPopup(100, 100, true);
  ASSERT_EQ(aside->Parent(), bar->OverflowPanel());
  onBar->SetDown(true);
  const struct {
    const char* Name;
    TKsqCustomToolBarButton *Pressed, *Released;
  } rows[] = {{"pressed in the pop-up", aside, onBar}, {"pressed on the bar", onBar, aside}};
  for (const auto& row : rows) {
    row.Pressed->SetDown(true);
    EXPECT_TRUE(row.Pressed->Down()) << row.Name;
    EXPECT_FALSE(row.Released->Down()) << row.Name;
    EXPECT_EQ(row.Released->DrawState(), TToolButtonState::Up) << row.Name;
  }
  bar->HideOverflowPopup();
}

TEST_F(QuickAccessTest, TheCustomizeClickWithoutAMenuOnlyReports) {
  bar->SetShowCustomizeOption(true);
  bar->SetCustomizeHint("Customize");
  int clicks = 0;
  bar->OnCustomizeClick = [&](TObject* sender) {
    EXPECT_EQ(sender, bar);
    ++clicks;
  };
  TKsqVistaButton* customize = bar->CustomizeButton();
  EXPECT_EQ(customize->Hint(), "Customize");
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(customize->Left() + 5, customize->Top() + 5));
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(customize->Left() + 5, customize->Top() + 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(customize->DroppedDown());
  bar->SetShowCustomizeOption(false);
  EXPECT_FALSE(customize->Visible());
  EXPECT_EQ(customize->Width(), 0);
}

// The ribbon sample's bar (ToolBarSampleSupport.h): its customize button, which draws a drop
// mark, drops its menu down below itself, drawn dropped down meanwhile; the menu puts the bar
// below the pager and back and minimizes and expands the pager, each item checked as things
// stand. The button opened nothing: the sample gave it no menu.
TEST_F(PagerFormTest, TheSampleBarsCustomizeButtonDropsDownWhereTheBarStandsAndTheMinimizedPager) {
  LoadPages(3);
  TKsqQuickAccessToolBar* bar =
      AddSampleQuickAccessToolBar(form.get(), pager, MakeSampleImages(form.get(), TSampleShapes::Discs), false);
  TKsqVistaButton* customize = bar->CustomizeButton();
  ASSERT_NE(customize, nullptr);
  struct Shown {
    POINT At;
    bool DroppedDown, Below, Minimized;
  };
  std::vector<Shown> shown;
  int choose = 0;
  TPopupMenu::TrackHandler = [&](TPopupMenu* menu, int x, int y) {
    EXPECT_EQ(menu, bar->DropDownPopupMenu());
    shown.push_back({POINT{x, y}, customize->DroppedDown(), menu->Items()->Items(0)->Checked(),
                     menu->Items()->Items(1)->Checked()});
    return menu->Items()->Items(choose)->Command();
  };
  TScopeGuard restore([] { TPopupMenu::TrackHandler = nullptr; });
  const struct {
    int Choose;
    bool Below, Expanded;
  } steps[] = {{0, true, true}, {0, false, true}, {1, false, false}, {1, false, true}};
  for (const auto& step : steps) {
    const bool wasBelow = pager->ShowQATBelow(), wasExpanded = pager->Expanded();
    ASSERT_TRUE(customize->Visible() && customize->Parent() == bar);
    const int x = customize->Left() + customize->Width() / 2, y = customize->Top() + customize->Height() / 2;
    const POINT corner = bar->ClientToScreen(POINT{customize->Left(), customize->Top() + customize->Height()});
    choose = step.Choose;
    shown.clear();
    bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ASSERT_EQ(shown.size(), 1u) << "the menu dropped down";
    EXPECT_EQ(shown[0].At.x, corner.x);
    EXPECT_EQ(shown[0].At.y, corner.y);
    EXPECT_TRUE(shown[0].DroppedDown);
    EXPECT_EQ(shown[0].Below, wasBelow) << "checked as the bar stands";
    EXPECT_EQ(shown[0].Minimized, !wasExpanded);
    EXPECT_FALSE(customize->DroppedDown());
    EXPECT_EQ(pager->ShowQATBelow(), step.Below);
    EXPECT_EQ(pager->Expanded(), step.Expanded);
  }
}

TEST_F(QuickAccessTest, BelowThePagerTheBarIsAFullWidthStripTakenFromThePages) {
  AddButtons(2);
  const int height = pager->Height(), strip = pager->QATStripHeight();
  const TRect page = pager->GetPageRect();
  pager->SetShowQATBelow(true);
  EXPECT_TRUE(pager->ShowQATBelow());
  EXPECT_EQ(pager->Height(), height + strip);
  EXPECT_EQ(bar->BoundsRect(), TRect(2, pager->Height() - strip, pager->Width() - 2, pager->Height()));
  EXPECT_EQ(pager->GetPageRect(), page);
  EXPECT_EQ(buttons[0]->Left(), 4);
  // Hiding the strip gives its height back.
  bar->SetVisible(false);
  EXPECT_EQ(pager->Height(), height);
  bar->SetVisible(true);
  pager->SetShowQATBelow(false);
  EXPECT_EQ(pager->Height(), height);
  EXPECT_EQ(bar->Top(), 2);
}

TEST_F(QuickAccessTest, ATabGroupFromTheFirstTabMakesWayForTheBar) {
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::TabIndexStart>(0);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(1);
  bool left = false, right = false;
  TRect r;
  pager->GetTabGroupRect(0, left, r, right);
  EXPECT_EQ(r, TRect(-1, -1, -1, -1));
  bar->SetVisible(false);
  pager->GetTabGroupRect(0, left, r, right);
  EXPECT_NE(r, TRect(-1, -1, -1, -1));
}

// Replacing a 16-pixel list by a 24-pixel one raises the bar by 8; a first list leaves it be;
// a list taller than the bar never makes its height negative.
TEST_F(QuickAccessTest, ImagesChangeTheHeightByTheListsDifferenceNeverBelowNothing) {
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Visible>(false);  // the bar keeps its size
  bar->SetBounds(60, 2, 100, 25);
  auto list = [&](int height) {
    auto* images = new TImageList(form.get());
    images->SetWidth(16);
    images->SetHeight(height);
    return images;
  };
  TImageList *small = list(16), *large = list(24), *huge = list(200);
  bar->SetImages(small);
  EXPECT_EQ(bar->Height(), 25);
  bar->SetImages(large);
  EXPECT_EQ(bar->Height(), 33);
  bar->SetImages(nullptr);
  EXPECT_EQ(bar->Height(), 9);
  bar->SetImages(huge);
  bar->SetImages(small);
  EXPECT_GE(bar->Height(), 0);
  EXPECT_EQ(bar->Height(), 0);
}

class QuickAccessPaintTest : public QuickAccessTest {
 protected:
  void SetUp() override {
    QuickAccessTest::SetUp();
    auto* q = pager->CurrentStyler()->QATAppearance();
    q->Set<&TQATAppearanceValues::Color>(kFace);
    q->Set<&TQATAppearanceValues::ColorTo>(kFace);
    q->Set<&TQATAppearanceValues::BorderColor>(kBorder);
    q->Set<&TQATAppearanceValues::FullSizeColor>(kFace);
    q->Set<&TQATAppearanceValues::FullSizeColorTo>(kFace);
    q->Set<&TQATAppearanceValues::FullSizeBorderColor>(kBorder);
    bar->SetBounds(1000, 0, 0, 0);
  }
  static constexpr TColor kFace = TColor(0x40C040), kBorder = TColor(0x2020A0);
};

TEST_F(QuickAccessPaintTest, InTheCaptionBandTheBarIsRoundedAtTheRightAndHollowAtTheLeft) {
  auto bitmap = Painted(bar);
  const int h = bar->Height(), mid = 3 + (h - 4) / 2;
  const TRect area = bar->GetBarArea();
  // The middle is the face.
  EXPECT_TRUE(PixelOf(bitmap.get(), area.Width() / 2, mid).Near(RgbOf(kFace), 8));
  // The concave left end leaves the caption band showing at the left edge.
  EXPECT_FALSE(PixelOf(bitmap.get(), 1, mid).Near(RgbOf(kFace), 30));
  // The right end's curve is outlined; outside it, right of the bar area, no face.
  const TRect border = BoundingBox(bitmap.get(), [](TColor c) { return RgbOf(c).Near(RgbOf(kBorder), 40); });
  ASSERT_NE(border, NoPixels);
  EXPECT_GT(border.right, area.right - h / 2);
  EXPECT_FALSE(PixelOf(bitmap.get(), bar->Width() - 1, mid).Near(RgbOf(kFace), 30));
}

// Narrower than its right-end button, or with no height, the bar paints nothing amiss.
TEST_F(QuickAccessPaintTest, ABarTooSmallForItsEndsPaintsWithoutFailing) {
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Visible>(false);  // the bar keeps its size
  for (const TRect& bounds : {TRect(-20, -10, -10, 0), TRect(10, 2, 20, 4), TRect(10, 2, 70, 2)}) {
    SCOPED_TRACE(bounds.left);
    bar->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    EXPECT_NO_THROW(Painted(bar));
  }
}

TEST_F(QuickAccessPaintTest, BelowThePagerTheStripIsFilledAndFramed) {
  pager->SetShowQATBelow(true);
  auto bitmap = Painted(bar);
  const int w = bar->Width(), h = bar->Height();
  EXPECT_EQ(PixelOf(bitmap.get(), w / 2, h / 2), RgbOf(kFace));
  EXPECT_EQ(PixelOf(bitmap.get(), w / 2, 0), RgbOf(kBorder));
  EXPECT_EQ(PixelOf(bitmap.get(), 0, h / 2), RgbOf(kBorder));
  EXPECT_EQ(PixelOf(bitmap.get(), w / 2, h - 2), RgbOf(kBorder));
  // The light inner line: white blended half into the face.
  EXPECT_TRUE(PixelOf(bitmap.get(), w / 2, 1).Near(RgbOf(BlendColor(clWhite, kFace, 50)), 2));
}

}  // namespace
