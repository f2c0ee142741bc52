// The toolbar container on a shown form: the parent's background under a frame of one or two
// lines, the caption set into the top line, the look its toolbar's styler gives, its children
// kept inside the margin, and its glow buttons handing their keys to its toolbar.
#include <map>
#include <memory>

#include "ExtCtrls.h"
#include "KsqGlowButton.h"
#include "KsqToolBarContainer.h"
#include "PagerTestSupport.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

namespace {

// The using declarations make protected members public, so tests can call Loaded and
// AdjustClientRect by hand instead of reading in a form or running a layout.
class TOpenContainer : public TKsqToolBarContainer {
 public:
  using TKsqToolBarContainer::AdjustClientRect;
  using TKsqToolBarContainer::Loaded;
  using TKsqToolBarContainer::TKsqToolBarContainer;
};

// Every probed point counts from the container's own corner, on a 100 by 50 area. The form owns
// the controls, so the raw pointer is valid only until TearDown.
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
    // Yellow differs from the line, highlight and caption colours, so a yellow pixel means the
    // container drew nothing there.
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
  // Paints once and checks all points against that one picture, so call it again after changing a
  // property.
  void ExpectPixels(std::initializer_list<Probe> probes) {
    auto b = Painted(container);
    for (const Probe& p : probes) EXPECT_EQ(PixelOf(b.get(), p.x, p.y), RgbOf(p.colour)) << p.x << ", " << p.y;
  }

  std::unique_ptr<TForm> form;
  TOpenContainer* container = nullptr;
};

// Inset 2: the top line at y 4, the bottom at 48, the right at 98; white inside each in 3D.
TEST_F(ContainerTest, TheFrameLinesStandInsetWithAWhiteLineInsideEachIn3D) {
  // The white line lies one pixel right of or below its red line: 0 and 1, 4 and 5, 48 and 49, 98
  // and 99. The last two points, in the middle and above the top line, must show the parent.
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
  // Without black pixels the box has no usable sides, so the test stops here.
  ASSERT_NE(text, NoPixels);
  EXPECT_GE(text.left, 10);
  EXPECT_EQ(PixelOf(b.get(), 8, 4), RgbOf(clRed));
  EXPECT_NE(PixelOf(b.get(), 9, 4), RgbOf(clRed)) << "the gap starts at 9";
  EXPECT_NE(PixelOf(b.get(), text.right - 1, 4), RgbOf(clRed));
  EXPECT_EQ(PixelOf(b.get(), 90, 4), RgbOf(clRed)) << "the line goes on after the caption";
}

// An ampersand marks the caption's access key, as on a group box: it is not drawn, and the
// line goes on where the caption drawn without it ends.
TEST_F(ContainerTest, AnAmpersandInTheCaptionMarksItsAccessKey) {
  auto lineAfterCaption = [&](const std::string& caption) {
    container->SetCaption(caption);
    auto b = Painted(container);
    // Starts past the line's first stretch, which ends at x 8; starting there would stop at once
    // on red. The result is the first red x after the gap, or 100, the container's width, if there
    // is none.
    int x = 10;
    while (x < 100 && PixelOf(b.get(), x, 4) != RgbOf(clRed)) ++x;
    return x;
  };
  // A drawn ampersand would widen the caption and push the restart of the line to the right.
  EXPECT_EQ(lineAfterCaption("&Chip"), lineAfterCaption("Chip"));
}

TEST_F(ContainerTest, WithoutALineColourOnlyTheParentShows) {
  container->SetCaption("Chip");
  // The caption goes along with the frame: all 5000 pixels must be yellow although a text is set.
  container->SetLineColor(clNone);
  auto b = Painted(container);
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 100, 50), clYellow), 100 * 50);
}

TEST_F(ContainerTest, TheToolbarsStylerDecidesTheLookWhileParentStylerIsSet) {
  auto* bar = new TKsqCustomToolBar(form.get());
  bar->SetParent(form.get());
  // The container still sits on the yellow panel; this call alone ties it to the bar, not its
  // place among the controls.
  container->SetToolBar(bar);
  TContainerAppearance* look = bar->CurrentStyler()->ContainerAppearance();
  look->Set<&TContainerAppearanceValues::LineColor>(clBlue);
  look->Set<&TContainerAppearanceValues::Line3D>(false);
  ExpectPixels({{50, 4, clBlue}, {50, 5, clYellow}});
  // The container's own values were kept meanwhile: red from SetUp, and the 3D line that is on by
  // default.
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
  // These are the nearest values outside the range. They are refused, not clamped: 15 leaves the
  // margin at 0 instead of making it 14.
  for (int ignored : {15, -1}) {
    container->SetMargins(ignored);
    EXPECT_EQ(container->Margins(), 0);
  }
  container->SetMargins(4);
  EXPECT_EQ(inside->Left(), 4);
  EXPECT_EQ(inside->Top(), 4);
  // The panel reached from 90 to 110, past the inner edge at 96, so it moves left to 76 and keeps
  // its width of 20.
  EXPECT_EQ(sticking->Left(), 100 - 4 - 20);
  RECT client{0, 0, 100, 50};
  container->AdjustClientRect(client);
  EXPECT_EQ(client.left, 4);
  EXPECT_EQ(client.right, 96);
}

// Loading copies the styler's glow look into the glow buttons once; later styler changes
// reach only the frame.
TEST_F(ContainerTest, LoadingOnAToolbarGivesTheGlowButtonsTheStylersGlowLook) {
  auto* bar = new TKsqCustomToolBar(form.get());
  bar->SetParent(form.get());
  auto* glow = new TKsqGlowButton(form.get());
  glow->SetParent(container);
  TGlowButtonAppearance* look = bar->CurrentStyler()->GlowButtonAppearance();
  look->SetColorHot(clLime);
  container->Loaded();
  EXPECT_NE(glow->Appearance()->ColorHot(), clLime) << "no toolbar, nothing to copy";
  container->SetToolBar(bar);
  container->Loaded();
  EXPECT_EQ(glow->Appearance()->ColorHot(), clLime);
  // The button holds a copy, so a new colour in the styler must not show up in it.
  look->SetColorHot(clAqua);
  EXPECT_EQ(glow->Appearance()->ColorHot(), clLime);
}

// At design time a control dropped in goes right of the others, while that is inside.
TEST_F(ContainerTest, AtDesignTimeAControlDroppedInGoesRightOfTheOthers) {
  struct Case {
    bool designing, others;
    int width, left;
  };
  // The first panel spans 10 to 60, so the next free place is 60. That is inside a width of 100
  // but not of 60, where the dropped panel keeps its 0, as it does without neighbours or at run
  // time.
  const Case cases[] = {{true, true, 100, 60}, {true, true, 60, 0}, {true, false, 100, 0}, {false, true, 100, 0}};
  for (const Case& c : cases) {
    auto* box = new TOpenContainer(form.get());
    box->SetParent(form.get());
    box->SetBounds(0, 100, c.width, 60);
    box->SetDesigning(c.designing);
    if (c.others) {
      auto* first = new TPanel(form.get());
      first->SetBounds(10, 5, 50, 10);
      first->SetParent(box);
    }
    auto* dropped = new TPanel(form.get());
    // Bounds come before the parent because the placing happens on insertion; set afterwards, they
    // would overwrite the position under test.
    dropped->SetBounds(0, 30, 20, 10);
    dropped->SetParent(box);
    EXPECT_EQ(dropped->Left(), c.left) << c.designing << " " << c.others << " " << c.width;
    box->SetDesigning(false);
  }
}

TEST_F(ContainerTest, ATinyContainerStillPaints) {
  // With the insets used above, the bottom line would fall at y 3, above the top line at 4, so the
  // frame turns inside out.
  container->SetBounds(20, 20, 3, 5);
  auto b = Painted(container);
  EXPECT_NE(BoxOf(b.get(), clRed), NoPixels);
}

// ---- Keys of the glow buttons inside, on a toolbar of a pager page --------------------------
class ContainerKeysTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    page = LoadOnePage();
    bar = new TKsqCustomToolBar(form.get());
    bar->SetParent(page);
    AddGlow(bar, "A1", "A");
    container = new TKsqToolBarContainer(form.get());
    container->SetParent(bar);
    container->SetBounds(60, 2, 120, 60);
    container->SetToolBar(bar);
    // Dropped in at run time, after the container met its toolbar.
    AddGlow(container, "C1", "B");
    AddGlow(container, "C2", "X");
    // Puts C2 right of C1, which gives the order A1, C1, C2 that the arrow keys are tested
    // against.
    buttons["C2"]->SetLeft(50);
    page->ArrangeToolBars();
  }
  TKsqGlowButton* AddGlow(TWinControl* parent, const std::string& name, const std::string& tip) {
    auto* b = new TKsqGlowButton(form.get());
    b->SetName(name);
    b->SetCaption(name);
    b->SetShortCutHint(tip);
    b->SetParent(parent);
    // The name is captured by value because the handler outlives the parameter. Clicks append to
    // pressed, so it records which buttons fired and in what order.
    b->OnClick = [this, name](TObject*) { pressed += name; };
    buttons[name] = b;
    return b;
  }
  // Compares the object the handler is bound to, which tells this toolbar's hook from another's.
  // The name must come from AddGlow, as the map would add a null entry for an unknown one.
  bool Hooked(const char* name, const void* toolBar) {
    return buttons[name]->OnInternalKeyDown && buttons[name]->OnInternalKeyDown.Data() == toolBar;
  }
  std::string Focused() {
    for (auto& [name, b] : buttons)
      if (b->Focused()) return name;
    return "";
  }
  // Sends the message straight to the button, whether or not it has the focus, so tests set the
  // focus first.
  void Key(const char* name, WORD key) { buttons[name]->Perform(WM_KEYDOWN, key, 0); }

  TKsqPage* page = nullptr;
  TKsqCustomToolBar* bar = nullptr;
  TKsqToolBarContainer* container = nullptr;
  std::map<std::string, TKsqGlowButton*> buttons;
  std::string pressed;
};

TEST_F(ContainerKeysTest, GlowButtonsDroppedInTypeKeyTipsAndArrowsThroughTheToolbar) {
  EXPECT_TRUE(Hooked("C1", bar));
  EXPECT_TRUE(Hooked("C2", bar));
  struct Case {
    const char* From;
    WORD Key;
    const char* To;
  };
  // The first and last steps cross the container's border, so the toolbar must treat outer and
  // inner buttons as one row.
  const Case arrows[] = {{"A1", VK_RIGHT, "C1"}, {"C1", VK_RIGHT, "C2"}, {"C2", VK_LEFT, "C1"}, {"C1", VK_LEFT, "A1"}};
  for (const Case& c : arrows) {
    buttons[c.From]->SetFocus();
    ASSERT_TRUE(buttons[c.From]->Focused()) << c.From;
    Key(c.From, c.Key);
    EXPECT_EQ(Focused(), c.To) << c.From << " key " << c.Key;
  }
  page->ShowToolBarShortCutHints();
  buttons["C1"]->SetFocus();
  // X is the tip of C2, while C1, which receives the key, has B.
  Key("C1", 'X');
  EXPECT_EQ(pressed, "C2") << "the tip typed on a button inside presses its neighbour";
  EXPECT_FALSE(page->KeyTipMode());
}

// Hooks go back with the toolbar they were given for; a hook from elsewhere stays.
TEST_F(ContainerKeysTest, ATakenOffToolbarTakesItsHooksBackAndOthersStay) {
  bool ownCalled = false;
  // Replaces the toolbar's hook on C2 with one bound to something else, which the container must
  // not clear.
  buttons["C2"]->OnInternalKeyDown = [&](TObject*, WORD&, TShiftState) { ownCalled = true; };
  container->SetToolBar(nullptr);
  EXPECT_FALSE(buttons["C1"]->OnInternalKeyDown);
  ASSERT_TRUE(buttons["C2"]->OnInternalKeyDown);
  Key("C2", VK_RIGHT);
  EXPECT_TRUE(ownCalled);
  EXPECT_TRUE(Hooked("A1", bar)) << "the toolbar's own buttons keep theirs";

  container->SetToolBar(bar);
  EXPECT_TRUE(Hooked("C1", bar));
  // A foreign hook survives only the taking off: setting a toolbar again replaces it.
  EXPECT_TRUE(Hooked("C2", bar));
  buttons["C1"]->SetParent(form.get());
  EXPECT_FALSE(buttons["C1"]->OnInternalKeyDown) << "a button taken out no longer calls the toolbar";
  auto* other = new TKsqCustomToolBar(form.get());
  other->SetParent(form.get());
  // Changes straight from one toolbar to another, without a null in between.
  container->SetToolBar(other);
  EXPECT_TRUE(Hooked("C2", other));
}

// Read from a stored form, the container learns its toolbar after its buttons were read.
TEST_F(ContainerKeysTest, AContainerReadOnAToolbarHandsItTheKeysOfItsGlowButtons) {
  TForm stored(nullptr);
  // The description names no toolbar for Box, so the link has to come from its parent Bar.
  stored.ReadDescription(R"(object Stored: TForm
  object Bar: TKsqCustomToolBar
    object Box: TKsqToolBarContainer
      Caption = 'Clock'
      object Crystal: TKsqGlowButton
      end
    end
  end
end
)",
                         "Stored.dfm");
  auto* storedBar = dynamic_cast<TKsqCustomToolBar*>(stored.FindComponent("Bar"));
  auto* box = dynamic_cast<TKsqToolBarContainer*>(stored.FindComponent("Box"));
  auto* crystal = dynamic_cast<TKsqGlowButton*>(stored.FindComponent("Crystal"));
  ASSERT_TRUE(storedBar && box && crystal);
  EXPECT_EQ(box->ToolBar(), storedBar);
  ASSERT_TRUE(crystal->OnInternalKeyDown);
  EXPECT_EQ(crystal->OnInternalKeyDown.Data(), static_cast<void*>(storedBar));
}

TEST_F(ContainerKeysTest, AFreedToolbarLeavesTheContainerAndItsButtonsUnhooked) {
  // The separator finds its toolbar through the container, so it must lose it together with the
  // container.
  auto* button = new TKsqToolBarSeparator(form.get());
  button->SetParent(container);
  ASSERT_EQ(button->KsqToolBar(), bar);
  delete bar;  // the container and everything in it belong to the form and stay
  bar = nullptr;
  EXPECT_EQ(container->ToolBar(), nullptr);
  EXPECT_EQ(button->KsqToolBar(), nullptr);
  EXPECT_FALSE(buttons["C1"]->OnInternalKeyDown);
  EXPECT_FALSE(buttons["C2"]->OnInternalKeyDown);
  // The container's parent went with the bar; it needs a new one before its buttons can take the
  // focus and it can paint.
  container->SetParent(form.get());
  // An arrow, C1's own tip and Escape: with the toolbar gone, none may press a button or reach the
  // freed object.
  for (WORD key : {WORD(VK_RIGHT), WORD('B'), WORD(VK_ESCAPE)}) {
    buttons["C1"]->SetFocus();
    Key("C1", key);
  }
  EXPECT_EQ(pressed, "");
  EXPECT_NE(Painted(container), nullptr);
}

}  // namespace
