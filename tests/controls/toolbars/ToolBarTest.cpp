// Free toolbars on a form: the stored description (order by position, published defaults),
// the control list as controls come, go and move, the sizes of bars, buttons and separators
// (and their swap on vertical bars), the styler in force and what it gives glow buttons,
// the bar's painting, the references a bar drops when controls or the bar go, and the option
// pop-up behind each handle of toolbar_sample.
#include <string>

#include "KsqGlowButton.h"
#include "KsqToolBarPopups.h"
#include "Streaming.h"
#include "ToolBarSampleForm.h"
#include "ToolBarTestSupport.h"

namespace {

using ToolBarTest = ToolBarFormTest;

std::vector<std::string> NamesOf(TKsqCustomToolBar* bar) {
  std::vector<std::string> names;
  for (int i = 0; i < bar->ControlList()->Count(); ++i)
    names.push_back(static_cast<TControl*>(bar->ControlList()->GetItem(i))->Name());
  return names;
}

const char* const kStoredBar = R"(object Holder: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 200
  object Styler: TKsqToolBarOfficeStyler
    Style = bsOffice2007Luna
  end
  object Bar: TKsqCustomToolBar
    Left = 8
    Top = 8
    Width = 200
    Height = 26
    Caption = 'Tools'
    ToolBarStyler = Styler
    object Third: TKsqToolBarMenuButton
      Left = 90
      Top = 2
    end
    object First: TKsqToolBarMenuButton
      Left = 9
      Top = 2
    end
    object Line: TKsqToolBarSeparator
      Left = 60
      Top = 2
    end
    object Second: TKsqToolBarMenuButton
      Left = 30
      Top = 2
    end
  end
end
)";

TEST_F(ToolBarTest, AStoredBarOrdersItsControlsByPosition) {
  TForm holder(nullptr);
  ReadComponentFromText(kStoredBar, &holder);
  auto* bar = dynamic_cast<TKsqCustomToolBar*>(holder.FindComponent("Bar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(NamesOf(bar), (std::vector<std::string>{"First", "Second", "Line", "Third"}));
  EXPECT_EQ(bar->Caption(), "Tools");
  EXPECT_EQ(bar->CurrentStyler(), holder.FindComponent("Styler")) << "the stored styler stays";
  // Laid out after loading: one after the other from the grip.
  auto* first = dynamic_cast<TControl*>(holder.FindComponent("First"));
  auto* second = dynamic_cast<TControl*>(holder.FindComponent("Second"));
  EXPECT_EQ(first->Left(), bar->GripOffset());
  EXPECT_EQ(second->Left(), bar->GripOffset() + first->Width());
  EXPECT_EQ(dynamic_cast<TKsqToolBarMenuButton*>(first)->KsqToolBar(), bar);
}

TEST_F(ToolBarTest, PublishedDefaultsAreNotWrittenAndComeBack) {
  TForm source(nullptr);
  auto* bar = new TKsqCustomToolBar(&source);
  bar->SetName("Bar");
  bar->SetParent(&source);
  auto* button = new TKsqToolBarMenuButton(&source);
  button->SetName("Button");
  button->SetKsqToolBar(bar);
  auto* line = new TKsqToolBarSeparator(&source);
  line->SetName("Line");
  line->SetKsqToolBar(bar);
  const std::string text = WriteComponentToText(&source);
  // (A free bar's ParentStyler is off: it is written.)
  for (const char* name : {"ShowCaption", "CaptionAtEnd", "CaptionHeight", "DockAlign", "ShowRightHandle", "ImageIndex",
                           "DropDownSplit", "GlyphPosition", "Shaded", "SeparatorStyle", "Version"})
    EXPECT_EQ(text.find(std::string(name) + " ="), std::string::npos) << name << " in\n" << text;
  // Values other than the defaults come back.
  bar->SetShowCaption(true);
  bar->SetCaptionAlignment(taCenter);
  button->SetGlyphPosition(gpTop);
  button->SetDropDownButton(true);
  line->SetSeparatorStyle(ssBlank);
  TForm target(nullptr);
  ReadComponentFromText(WriteComponentToText(&source), &target);
  auto* loadedBar = dynamic_cast<TKsqCustomToolBar*>(target.FindComponent("Bar"));
  auto* loadedButton = dynamic_cast<TKsqToolBarMenuButton*>(target.FindComponent("Button"));
  auto* loadedLine = dynamic_cast<TKsqToolBarSeparator*>(target.FindComponent("Line"));
  ASSERT_TRUE(loadedBar && loadedButton && loadedLine);
  EXPECT_TRUE(loadedBar->ShowCaption());
  EXPECT_EQ(loadedBar->CaptionAlignment(), taCenter);
  EXPECT_EQ(loadedButton->GlyphPosition(), gpTop);
  EXPECT_TRUE(loadedButton->DropDownButton());
  EXPECT_EQ(loadedLine->SeparatorStyle(), ssBlank);
  EXPECT_EQ(loadedButton->Version(), "3.1.9.3");
}

TEST_F(ToolBarTest, TheControlListFollowsControlsAddedRemovedAndMoved) {
  TKsqCustomToolBar* bar = AddBar();
  auto* a = AddButton(bar, 0);
  auto* b = AddButton(bar, 1);
  a->SetName("A");
  b->SetName("B");
  // A control at Left 0 goes last, whatever its place.
  auto* c = new TKsqToolBarMenuButton(form.get());
  c->SetName("C");
  c->SetBounds(0, 0, 22, 23);
  c->SetKsqToolBar(bar);
  EXPECT_EQ(NamesOf(bar), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(bar->HideOrder()->Count(), 3);
  // Removed: gone from every list.
  b->SetParent(form.get());
  EXPECT_EQ(NamesOf(bar), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(bar->HideOrder()->IndexOf(b), -1);
  EXPECT_EQ(b->KsqToolBar(), nullptr);
  // Moved on a running bar: laid out again in list order.
  a->SetLeft(200);
  EXPECT_EQ(a->Left(), bar->GripOffset());
  EXPECT_EQ(c->Left(), a->Left() + a->Width());
}

TEST_F(ToolBarTest, IndexForPositionTable) {
  TKsqCustomToolBar* bar = AddBar();
  for (int i = 0; i < 3; ++i) AddButton(bar, i);  // at 9, 31 and 53, each 22 wide
  struct Case {
    int Index, Left, Top, Place;
  };
  const Case cases[] = {
      {-1, 0, 5, 3},    // at the origin: last
      {-1, 5, 0, 3},    //
      {-1, 20, 2, 1},   // before the second
      {-1, 500, 2, 3},  // past all
      {0, 35, 2, 2},    // the first moves behind the second
  };
  for (const Case& c : cases)
    EXPECT_EQ(bar->IndexForPosition(c.Index, c.Left, c.Top), c.Place) << c.Left << "," << c.Top;
}

TEST_F(ToolBarTest, BarSizes) {
  // Without controls: the minimum length and the handle; 26 thick.
  TKsqCustomToolBar* empty = AddBar();
  EXPECT_EQ(empty->Width(), empty->MinimumLength() + empty->RightHandleWidth());
  EXPECT_EQ(empty->Height(), 26);
  // Controls that are all invisible: 15 and the handle.
  TKsqCustomToolBar* hidden = AddBar(10, 50);
  AddButton(hidden, 0)->SetVisible(false);
  AddButton(hidden, 1)->SetVisible(false);
  EXPECT_EQ(hidden->Width(), 15 + hidden->RightHandleWidth());
  EXPECT_EQ(hidden->Height(), 26);
  // Two buttons: grip offset, their widths, the handle.
  TKsqCustomToolBar* two = AddBar(10, 90);
  auto* a = AddButton(two, 0);
  auto* b = AddButton(two, 1);
  EXPECT_EQ(two->Width(), two->GripOffset() + a->Width() + b->Width() + two->RightHandleWidth());
  EXPECT_EQ(two->FullLength(), two->Width());
  // Without the option indicator the handle is a 4-pixel end.
  two->SetShowOptionIndicator(false);
  EXPECT_EQ(two->RightHandleWidth(), 4);
  EXPECT_EQ(two->Width(), two->GripOffset() + a->Width() + b->Width() + 4);
  // Across: the tallest control (16-pixel images and 8 of margins) + 4, at least 26; a
  // caption strip adds its height.
  EXPECT_EQ(two->Height(), 16 + 8 + 4);
  two->SetShowCaption(true);
  EXPECT_EQ(two->Height(), 16 + 8 + 4 + two->CaptionHeight());
  EXPECT_EQ(a->Top(), two->CaptionHeight() + 2);
}

TEST_F(ToolBarTest, ButtonAndSeparatorSizes) {
  TKsqCustomToolBar* bar = AddBar();
  auto* plain = AddButton(bar);
  EXPECT_EQ(plain->Width(), 15) << "2 x Margin = 8, raised to 15";
  EXPECT_EQ(plain->Height(), 22) << "the bar's thickness less 4";
  auto* dropDown = AddButton(bar);
  dropDown->SetDropDownButton(true);
  EXPECT_EQ(dropDown->Width(), 27);
  // A 16-pixel image with a caption, left of it and above it; the published button measures
  // in the font of the active menu styler's top-level items.
  auto* left = AddButton(bar, 0, "Caption of width");
  TBitmap probe;
  probe.Canvas()->Font()->Assign(styler->ActiveMenuStyler()->RootItem()->Font());
  RECT r{0, 0, 1000, 100};
  DrawTextA(probe.Canvas()->Handle(), "Caption of width", 16, &r, DT_CALCRECT | DT_SINGLELINE);
  const int tw = r.right;
  RECT gh{0, 0, 1000, 100};
  DrawTextA(probe.Canvas()->Handle(), "gh", 2, &gh, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(left->Width(), 16 + 4 + tw + 8);
  auto* top = AddButton(bar, 0, "Caption of width");
  top->SetGlyphPosition(gpTop);
  EXPECT_EQ(top->Width(), std::max(tw, 16) + 8);
  EXPECT_EQ(top->Height(), 16 + gh.bottom + 4 + 8);
  // The separator: 10 long, the bar's thickness less 4 across (the bar grew for the
  // tall button: measure against it).
  TKsqCustomToolBar* other = AddBar(10, 100);
  auto* line = AddSeparator(other);
  EXPECT_EQ(line->Width(), 10);
  EXPECT_EQ(line->Height(), 22);
  // Vertical bars swap the axes.
  other->SetDockAlign(daLeft);
  EXPECT_EQ(line->Height(), 10);
  EXPECT_EQ(line->Width(), other->Width() - 4);
  auto* vertical = AddButton(other);
  vertical->SetDropDownButton(true);
  EXPECT_EQ(vertical->Height(), 27);
  EXPECT_EQ(other->Width(), 26);
}

TEST_F(ToolBarTest, TheBarsStylerAndWhatItTellsTheBar) {
  TKsqCustomToolBar* bar = AddBar();
  EXPECT_EQ(bar->CurrentStyler(), styler);
  EXPECT_EQ(bar->OwnStyler()->Name(), "InternalStyler");
  // The bar's colour follows the styler's.
  styler->SetStyle(bsOffice2007Luna);
  EXPECT_EQ(bar->Color(), styler->Color()->Get<&TGradientBackgroundValues::Color>());
  // A grip change re-lays out: without a grip the first control starts at 2.
  auto* a = AddButton(bar, 0);
  styler->Set<&TToolBarStylerValues::DragGripStyle>(dsNone);
  EXPECT_EQ(a->Left(), 2);
  // The styler going leaves the bar on its own one.
  delete styler;
  styler = nullptr;
  EXPECT_EQ(bar->CurrentStyler(), bar->OwnStyler());
  EXPECT_EQ(bar->ToolBarStyler(), nullptr);
  bar->Repaint();
}

TEST_F(ToolBarTest, GlowButtonsTakeTheStylersAppearanceThenItsChildStyle) {
  using TState = TGlowLookState;
  TKsqCustomToolBar* bar = AddBar();
  auto* glow = new TKsqGlowButton(form.get());
  glow->SetParent(bar);
  // tsCustom: the styler's glow colours stay.
  styler->Set<&TToolBarStylerValues::ChildStyle>(tsCustom);
  TGlowButtonAppearance custom;
  custom.SetColorHot(TColor(0x123456));
  styler->SetGlowButtonAppearance(&custom);
  bar->ApplyStylerToControls();
  EXPECT_EQ(glow->Appearance()->State(TState::Hot).Color, TColor(0x123456));
  // Luna: the glow buttons' own Luna preset.
  styler->SetStyle(bsOffice2007Luna);
  ASSERT_EQ(styler->Get<&TToolBarStylerValues::ChildStyle>(), tsOffice2007Luna);
  TKsqGlowButton luna(nullptr);
  luna.ApplyComponentStyle(tsOffice2007Luna);
  for (TState state : {TState::Normal, TState::Hot, TState::Down})
    EXPECT_EQ(glow->Appearance()->State(state).Color, luna.Appearance()->State(state).Color) << int(state);
}

// ---- Painting -------------------------------------------------------------------------------
// A styler of plain colours, so painted pixels name their source.
class ToolBarPaintingTest : public ToolBarFormTest {
 protected:
  void SetUp() override {
    ToolBarFormTest::SetUp();
    plain = new TCustomKsqToolBarStyler(form.get());
    plain->Color()->Set<&TGradientBackgroundValues::Color>(kBar);
    plain->Color()->Set<&TGradientBackgroundValues::ColorTo>(kBar);
    plain->Set<&TToolBarStylerValues::RightHandleColor>(kHandle);
    plain->Set<&TToolBarStylerValues::RightHandleColorTo>(kHandle);
    plain->Set<&TToolBarStylerValues::BorderColor>(kBorder);
    plain->CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionColor>(kCaption);
    form->SetColor(kForm);
  }
  static constexpr TColor kBar = TColor(0xC08040), kHandle = TColor(0x4080C0), kBorder = TColor(0x202080),
                          kCaption = TColor(0x208020), kForm = TColor(0x80FFFF);
  TCustomKsqToolBarStyler* plain = nullptr;
};

TEST_F(ToolBarPaintingTest, BarRowsRoundedFrameGripAndHandle) {
  TKsqCustomToolBar* bar = AddBar();
  bar->SetToolBarStyler(plain);
  auto bitmap = OnWhite(bar);
  const int w = bar->Width(), h = bar->Height();
  struct Row {
    const char* What;
    TPoint At;
    TColor Colour;
  };
  const Row rows[] = {
      {"background", TPoint(w / 2, h / 2), kBar},  {"handle face", TPoint(w - 6, 3), kHandle},
      {"border", TPoint(w / 2, 0), kBorder},       {"rounded corner: the parent's colour", TPoint(0, 0), kForm},
      {"corner's neighbour", TPoint(1, 0), kForm}, {"grip dot", TPoint(4, 5), clBtnShadow},
      {"grip dot's light", TPoint(5, 7), clWhite},
  };
  for (const Row& r : rows) EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(r.At.x, r.At.y), r.Colour, 0)) << r.What;
  // A raised bevel makes the frame square (no corner pixels; the border, drawn last, is a
  // plain rectangle over it): without a border, light top and left, shadow at the bottom.
  plain->Set<&TToolBarStylerValues::ToolBarBevel>(bvRaised);
  plain->Set<&TToolBarStylerValues::ShowToolBarBevel>(true);
  bitmap = OnWhite(bar);
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(0, 0), kBorder, 0)) << "a square border";
  plain->Set<&TToolBarStylerValues::BorderColor>(clNone);
  bitmap = OnWhite(bar);
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(0, 0), clWhite, 0)) << "raised bevel's light corner";
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(w / 2, 0), clWhite, 0)) << "its light edge";
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(w / 2, h - 1), clBtnShadow, 0)) << "its shadow edge";
}

TEST_F(ToolBarPaintingTest, TransparentToolBarsPaintNoBackground) {
  TKsqCustomToolBar* bar = AddBar();
  bar->SetToolBarStyler(plain);
  plain->Set<&TToolBarStylerValues::TransparentToolBars>(true);
  auto bitmap = OnWhite(bar);
  EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 0, bar->Width(), bar->Height()), kBar), 0);
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(bar->Width() - 6, 3), kHandle, 0)) << "the handle still";
}

TEST_F(ToolBarPaintingTest, GripsAsPixelCounts) {
  struct Case {
    TDragGripStyle Style;
    TColor Colour;
    bool Some;
  };
  const Case cases[] = {
      {dsDots, clBtnShadow, true},          {dsSingleLine, clBtnShadow, true}, {dsDoubleLine, clBtnShadow, true},
      {dsFlatDots, TColor(0xA5A5A5), true}, {dsNone, clBtnShadow, false},
  };
  TKsqCustomToolBar* bar = AddBar();
  bar->SetToolBarStyler(plain);
  for (const Case& c : cases) {
    plain->Set<&TToolBarStylerValues::DragGripStyle>(c.Style);
    auto bitmap = OnWhite(bar);
    EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 1, 8, bar->Height() - 1), c.Colour) > 0, c.Some) << int(c.Style);
  }
}

TEST_F(ToolBarPaintingTest, VerticalCaptionsRunTowardTheirSide) {
  // The caption's pixels: daLeft reads upward from the strip's bottom, daRight downward from
  // its top (left-aligned captions).
  for (TDockAlign side : {daLeft, daRight}) {
    TKsqCustomToolBar* bar = AddBar(side == daLeft ? 10 : 200, 40);
    bar->SetToolBarStyler(plain);
    plain->SetCaptionFont(plain->CaptionFont());
    bar->SetCaption("Caption");
    bar->SetShowCaption(true);
    for (int i = 0; i < 4; ++i) AddButton(bar, i % 3);
    bar->SetDockAlign(side);
    auto bitmap = OnWhite(bar);
    const TRect strip(0, 0, bar->CaptionHeight(), bar->Height());
    const TRect text = BoxIn(bitmap.get(), strip, [](TColor c) { return c == TColor(0xFFFFFF); });
    ASSERT_NE(text, NoPixels) << int(side);
    // Nearer the strip's bottom (daLeft) or its top (daRight).
    if (side == daLeft) EXPECT_GT(text.bottom, bar->Height() / 2) << "bottom to top";
    else EXPECT_LT(text.top, bar->Height() / 2) << "top to bottom";
  }
}

// A floating bar narrower than its caption ends it in an ellipsis before the caption's buttons:
// the rightmost strokes are the dots on the baseline, not a letter cut where the text stops.
// Wrapped into rows by an edge drag, a bar showed "Flo" of its caption, as if that were all.
TEST_F(ToolBarPaintingTest, AFloatingCaptionTooLongForItsBarEndsInAnEllipsis) {
  constexpr TColor kText = TColor(0xFFFFFF);
  plain->CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionTextColor>(kText);
  TKsqCustomToolBar* bar = AddBar();
  bar->SetToolBarStyler(plain);
  for (int i = 0; i < 2; ++i) AddButton(bar, i);
  // No letter reaches below the baseline, where the dots stand.
  bar->SetCaption("Tools and then more tools");
  bar->MakeFloating(300, 300, true);
  ASSERT_EQ(bar->State(), 1);
  auto bitmap = OnWhite(bar);
  TRect caption = bar->GetCaptionRect();
  caption.right = bar->GetOptionButtonRect().left;
  const TRect text = BoxIn(bitmap.get(), caption, [](TColor c) { return c == kText; });
  ASSERT_NE(text, NoPixels) << "the caption is drawn";
  EXPECT_LE(text.right, caption.right);
  const TRect end(text.right - 6, text.top, text.right, text.bottom - 2);
  EXPECT_EQ(CountPixels(bitmap.get(), end, kText), 0) << "only dots in the last 6 columns, on the baseline";
  EXPECT_GT(CountPixels(bitmap.get(), TRect(end.left, end.bottom, end.right, text.bottom), kText), 1) << "the dots";
}

TEST_F(ToolBarPaintingTest, DegenerateBarsPaintWithoutRaising) {
  TKsqCustomToolBar* bar = AddBar();
  bar->SetToolBarStyler(plain);
  bar->SetCaption("Caption");
  bar->SetShowCaption(true);
  bar->SetCaptionHeight(40);
  AddButton(bar, 0);
  EXPECT_NO_THROW(OnWhite(bar)) << "thinner than its caption";
  bar->Constraints()->SetMinWidth(0);
  bar->Constraints()->SetMaxWidth(0);
  bar->SetBounds(bar->Left(), bar->Top(), 0, 0);
  ASSERT_EQ(bar->Width(), 0);
  EXPECT_NO_THROW(OnWhite(bar)) << "0 x 0";
  bar->SetDockAlign(daLeft);
  bar->SetBounds(bar->Left(), bar->Top(), 3, 3);
  EXPECT_NO_THROW(OnWhite(bar)) << "a vertical bar of 3 x 3";
}

// ---- What a bar lets go of ------------------------------------------------------------------
TEST_F(ToolBarTest, ARemovedControlIsForgottenEverywhere) {
  TKsqCustomToolBar* bar = AddBar();
  auto* a = AddButton(bar, 0);
  a->Perform(CM_MOUSEENTER);
  ASSERT_EQ(bar->HotControl(), a);
  a->SetParent(form.get());
  EXPECT_EQ(bar->HotControl(), nullptr);
  EXPECT_EQ(bar->ControlList()->IndexOf(a), -1);
  EXPECT_EQ(bar->HideOrder()->IndexOf(a), -1);
  // Freed while hot: the same.
  auto* b = AddButton(bar, 1);
  b->Perform(CM_MOUSEENTER);
  delete b;
  EXPECT_EQ(bar->HotControl(), nullptr);
  EXPECT_EQ(bar->ControlList()->Count(), 0);
}

TEST_F(ToolBarTest, ControlsOutlivingTheBarForgetIt) {
  TKsqCustomToolBar* bar = AddBar();
  auto* a = AddButton(bar, 0);
  auto* line = AddSeparator(bar);
  delete bar;
  EXPECT_EQ(a->KsqToolBar(), nullptr);
  EXPECT_EQ(line->KsqToolBar(), nullptr);
  EXPECT_NO_THROW(a->SetShowCaption(true));
}

TEST_F(ToolBarTest, ImagesChangeTheThicknessNeverBelowNothing) {
  TKsqCustomToolBar* bar = AddBar();
  TImageList* big = MakeImages(form.get(), 48);
  bar->SetImages(big);
  bar->SetImages(nullptr);
  EXPECT_GE(bar->Height(), 26);
  auto* a = AddButton(bar, 0);
  bar->SetImages(big);
  EXPECT_EQ(a->Width(), 48 + 8);
  EXPECT_EQ(bar->Height(), 48 + 8 + 4);
}

TEST_F(ToolBarTest, SetKsqToolBarMovesTheControlOnAndOff) {
  auto* a = new TKsqToolBarMenuButton(form.get());
  TKsqCustomToolBar* bar = AddBar();
  a->SetKsqToolBar(bar);
  EXPECT_EQ(a->KsqToolBar(), bar);
  EXPECT_NO_THROW(a->SetKsqToolBar(bar)) << "the current one: nothing";
  a->SetKsqToolBar(nullptr);
  EXPECT_EQ(a->KsqToolBar(), nullptr);
  EXPECT_EQ(bar->ControlList()->Count(), 0);
}

}  // namespace

namespace {

// toolbar_sample's bars (ToolBarSampleForm.h): a press on each bar's handle, which draws the
// option mark, opens its option pop-up below the handle, with "Options" and, on a bar with
// buttons, "Add or Remove Buttons". The handles drew the mark and opened nothing: every
// control fitted, and the sample offered no options.
TEST_F(ToolBarTest, EveryHandleOfTheToolbarSampleOpensItsOptionPopup) {
  form->SetBounds(20, 20, 560, 380);
  toolbar_sample::Build(form.get(), bsOffice2003Blue);
  Application->ProcessMessages();
  int handles = 0;
  for (int i = 0; i < form->ControlCount(); ++i) {
    auto* bar = dynamic_cast<TKsqCustomToolBar*>(form->Controls(i));
    if (!bar || !bar->ShowRightHandle() || !bar->ShowOptionIndicator()) continue;
    SCOPED_TRACE(bar->Caption());
    ++handles;
    const TRect handle = bar->Horizontal()
                             ? TRect(bar->Width() - bar->RightHandleWidth(), 0, bar->Width(), bar->Height())
                             : TRect(0, bar->Height() - bar->RightHandleWidth(), bar->Width(), bar->Height());
    const POINT at{(handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2};
    ASSERT_TRUE(bar->PtInRightHandle(TPoint(at.x, at.y)));
    bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    TOptionSelectorWindow* window = bar->OptionWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible()) << "the pop-up opened";
    TControlSelectorPanel* panel = bar->OptionPanel();
    EXPECT_TRUE(panel->HasOptions());
    const bool hasButtons = bar->ControlList()->Count() > 1;
    EXPECT_EQ(panel->ShowAddRemove(), hasButtons);
    bar->HideOptionWindow();
  }
  EXPECT_EQ(handles, 10) << "every bar of the sample shows its handle";
}

}  // namespace
