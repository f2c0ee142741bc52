// The toolbar container on a shown form: the parent's background under a frame of one or two
// lines, the caption set into the top line, the look its toolbar's styler gives, and its
// children kept inside the margin.
#include <memory>

#include "ExtCtrls.h"
#include "KsqToolBarContainer.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

namespace {

class TOpenContainer : public TKsqToolBarContainer {
 public:
  using TKsqToolBarContainer::AdjustClientRect;
  using TKsqToolBarContainer::TKsqToolBarContainer;
};

class ContainerTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(40, 40, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 280, 160);
    panel->SetColor(clYellow);
    container = new TOpenContainer(form.get());
    container->SetParent(panel);
    container->SetBounds(20, 20, 100, 50);
    container->SetLineColor(clRed);
    form->Show();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  struct Probe {
    int x, y;
    TColor colour;
  };
  void ExpectPixels(std::initializer_list<Probe> probes) {
    auto b = Painted(container);
    for (const Probe& p : probes) EXPECT_EQ(PixelOf(b.get(), p.x, p.y), RgbOf(p.colour)) << p.x << ", " << p.y;
  }

  std::unique_ptr<TForm> form;
  TOpenContainer* container = nullptr;
};

// Inset 2: the top line at y 4, the bottom at 48, the right at 98; white inside each in 3D.
TEST_F(ContainerTest, TheFrameLinesStandInsetWithAWhiteLineInsideEachIn3D) {
  ExpectPixels({{50, 4, clRed},
                {50, 5, clWhite},
                {0, 25, clRed},
                {1, 25, clWhite},
                {50, 48, clRed},
                {50, 49, clWhite},
                {98, 25, clRed},
                {99, 25, clWhite},
                {50, 25, clYellow},
                {50, 2, clYellow}});
  container->SetLine3D(false);
  ExpectPixels({{50, 4, clRed}, {50, 5, clYellow}, {1, 25, clYellow}, {99, 25, clYellow}});
}

TEST_F(ContainerTest, TheCaptionSitsInAGapOfTheTopLine) {
  container->SetCaption("Chip");
  auto b = Painted(container);
  const TRect text = BoxOf(b.get(), clBlack);
  ASSERT_NE(text, NoPixels);
  EXPECT_GE(text.left, 10);
  EXPECT_EQ(PixelOf(b.get(), 8, 4), RgbOf(clRed));
  EXPECT_NE(PixelOf(b.get(), 9, 4), RgbOf(clRed)) << "the gap starts at 9";
  EXPECT_NE(PixelOf(b.get(), text.right - 1, 4), RgbOf(clRed));
  EXPECT_EQ(PixelOf(b.get(), 90, 4), RgbOf(clRed)) << "the line goes on after the caption";
}

TEST_F(ContainerTest, WithoutALineColourOnlyTheParentShows) {
  container->SetCaption("Chip");
  container->SetLineColor(clNone);
  auto b = Painted(container);
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 100, 50), clYellow), 100 * 50);
}

TEST_F(ContainerTest, TheToolbarsStylerDecidesTheLookWhileParentStylerIsSet) {
  auto* bar = new TKsqCustomToolBar(form.get());
  bar->SetParent(form.get());
  container->SetToolBar(bar);
  TContainerAppearance* look = bar->CurrentStyler()->ContainerAppearance();
  look->Set<&TContainerAppearanceValues::LineColor>(clBlue);
  look->Set<&TContainerAppearanceValues::Line3D>(false);
  ExpectPixels({{50, 4, clBlue}, {50, 5, clYellow}});
  container->SetParentStyler(false);
  ExpectPixels({{50, 4, clRed}, {50, 5, clWhite}});
}

TEST_F(ContainerTest, MarginsFrom0To14KeepTheChildrenInside) {
  auto* inside = new TPanel(form.get());
  inside->SetParent(container);
  inside->SetBounds(0, 0, 20, 10);
  auto* sticking = new TPanel(form.get());
  sticking->SetParent(container);
  sticking->SetBounds(90, 10, 20, 10);
  for (int ignored : {15, -1}) {
    container->SetMargins(ignored);
    EXPECT_EQ(container->Margins(), 0);
  }
  container->SetMargins(4);
  EXPECT_EQ(inside->Left(), 4);
  EXPECT_EQ(inside->Top(), 4);
  EXPECT_EQ(sticking->Left(), 100 - 4 - 20);
  RECT client{0, 0, 100, 50};
  container->AdjustClientRect(client);
  EXPECT_EQ(client.left, 4);
  EXPECT_EQ(client.right, 96);
}

TEST_F(ContainerTest, ATinyContainerStillPaints) {
  container->SetBounds(20, 20, 3, 5);
  auto b = Painted(container);
  EXPECT_NE(BoxOf(b.get(), clRed), NoPixels);
}

}  // namespace
