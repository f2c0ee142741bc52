// Toolbar buttons driven by messages through their bar: hover and the leave timer, presses
// and releases, the drop-down part and its menu (through the pop-up seam), groups, check
// buttons, accelerators; buttons freed by their own handlers; and their pixels per look and
// state, arrows per side, shadows, disabled images and fixed draw positions.
#include <functional>

#include "ActnList.h"
#include "KsqMenus.h"
#include "ToolBarTestSupport.h"

namespace {

class ToolBarButtonTest : public ToolBarFormTest {
 protected:
  void SetUp() override {
    ToolBarFormTest::SetUp();
    TPopupMenu::TrackHandler = [this](TPopupMenu* menu, int x, int y) {
      popups.push_back({menu, x, y});
      return duringPopup ? duringPopup(menu) : 0u;
    };
    bar = AddBar();
  }
  void TearDown() override {
    TPopupMenu::TrackHandler = nullptr;
    ToolBarFormTest::TearDown();
  }
  TKsqToolBarMenuButton* Counted(int image = 0) {
    auto* b = AddButton(bar, image);
    b->OnClick = [this, b](TObject*) { clicks.push_back(b); };
    return b;
  }
  struct Popup {
    TPopupMenu* Menu;
    int X, Y;
  };
  std::vector<Popup> popups;
  std::function<UINT(TPopupMenu*)> duringPopup;
  std::vector<TObject*> clicks;
  TKsqCustomToolBar* bar = nullptr;
};

TEST_F(ToolBarButtonTest, OneHotButtonPerBarAsThePointerMoves) {
  auto* a = Counted(0);
  auto* b = Counted(1);
  At(a, WM_MOUSEMOVE, 5, 5);
  EXPECT_TRUE(a->IsHot());
  EXPECT_EQ(bar->HotControl(), a);
  At(b, WM_MOUSEMOVE, 5, 5);
  EXPECT_FALSE(a->IsHot());
  EXPECT_TRUE(b->IsHot());
  EXPECT_EQ(bar->HotControl(), b);
  // The leave timer finds the pointer gone.
  const POINT inside = bar->ClientToScreen(POINT{b->Left() + 5, b->Top() + 5});
  SetCursorPos(inside.x, inside.y);
  Application->ProcessMessages();
  EXPECT_TRUE(b->IsHot());
  EXPECT_TRUE(b->LeaveTimerRunning());
  SetCursorPos(inside.x + 300, inside.y + 200);
  EXPECT_TRUE(PumpUntil([&] { return !b->IsHot(); }));
  EXPECT_FALSE(b->LeaveTimerRunning());
  EXPECT_EQ(bar->HotControl(), nullptr);
}

TEST_F(ToolBarButtonTest, APressReleasedInsideClicksOnceDraggedOutNone) {
  auto* a = Counted();
  Press(a);
  EXPECT_EQ(a->DrawState(), TToolButtonState::Down);
  EXPECT_TRUE(a->Tracking());
  Release(a);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(a->DrawState(), TToolButtonState::Up);
  // Dragged out and released there: tracking shows Up, no click.
  Press(a);
  At(a, WM_MOUSEMOVE, 60, 5, MK_LBUTTON);
  EXPECT_EQ(a->DrawState(), TToolButtonState::Up);
  At(a, WM_MOUSEMOVE, 5, 5, MK_LBUTTON);
  EXPECT_EQ(a->DrawState(), TToolButtonState::Down) << "back inside";
  At(a, WM_MOUSEMOVE, 60, 5, MK_LBUTTON);
  Release(a, 60, 5);
  EXPECT_EQ(clicks.size(), 1u);
  // Disabled: nothing.
  a->SetEnabled(false);
  Click(a);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ToolBarButtonTest, TheDropDownPartStartsFourteenPixelsFromTheEnd) {
  auto* a = Counted();
  a->SetDropDownButton(true);
  int dropDowns = 0;
  a->OnDropDown = [&](TObject*) { ++dropDowns; };
  const int w = a->Width();
  Press(a, w - 14, 5);
  EXPECT_TRUE(a->Tracking()) << "Width - 14: the main part";
  EXPECT_EQ(dropDowns, 0);
  Release(a, w - 14, 5);
  EXPECT_EQ(clicks.size(), 1u);
  Press(a, w - 13, 5);
  EXPECT_FALSE(a->Tracking()) << "Width - 13: the drop-down part";
  EXPECT_EQ(dropDowns, 1);
  Release(a, w - 13, 5);
  EXPECT_EQ(clicks.size(), 1u);
  // Not split: a press anywhere drops down and never tracks.
  a->SetDropDownSplit(false);
  Press(a, 2, 5);
  EXPECT_FALSE(a->Tracking());
  EXPECT_EQ(dropDowns, 2);
  Release(a, 2, 5);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ToolBarButtonTest, TheDropDownMenuPopsUpBelowTheButtonWithTheActiveMenuStyler) {
  auto* a = Counted();
  a->SetDropDownButton(true);
  auto* plainMenu = new TPopupMenu(form.get());
  plainMenu->Items()->Add(new TMenuItem(plainMenu));
  a->SetDropDownMenu(plainMenu);
  bool droppedMeanwhile = false;
  TColor frame = clNone;
  duringPopup = [&](TPopupMenu*) {
    droppedMeanwhile = a->MenuDropped();
    auto bitmap = OnWhite(bar);
    frame = bitmap->Canvas()->Pixel(a->Left(), a->Top() + 5);
    return 0u;
  };
  Press(a, a->Width() - 5, 5);
  ASSERT_EQ(popups.size(), 1u);
  const POINT corner = bar->ClientToScreen(POINT{a->Left(), a->Top() + a->Height()});
  EXPECT_EQ(popups[0].X, corner.x);
  EXPECT_EQ(popups[0].Y, corner.y);
  EXPECT_TRUE(droppedMeanwhile);
  EXPECT_EQ(frame, TColor(0x800000)) << "the navy open frame";
  EXPECT_FALSE(a->MenuDropped());
  // A styled menu takes the styler's active menu styler.
  auto* styled = new TKsqPopupMenu(form.get());
  styled->Items()->Add(new TMenuItem(styled));
  a->SetDropDownMenu(styled);
  duringPopup = nullptr;
  Press(a, a->Width() - 5, 5);
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(styled->MenuStyler(), styler->ActiveMenuStyler());
}

TEST_F(ToolBarButtonTest, GroupAndCheckButtons) {
  auto* a = Counted(0);
  auto* b = Counted(1);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  Click(a);
  EXPECT_TRUE(a->Down());
  Click(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down()) << "pressing the second releases the first";
  Click(b);
  EXPECT_TRUE(b->Down()) << "without AllowAllUp it stays down";
  b->SetDown(false);
  EXPECT_TRUE(b->Down()) << "nor can it be set up";
  // A check button toggles on each click released inside, and not outside.
  auto* check = Counted(2);
  check->SetStyle(1);
  Click(check);
  EXPECT_TRUE(check->Down());
  Click(check);
  EXPECT_FALSE(check->Down());
  Press(check);
  At(check, WM_MOUSEMOVE, 60, 5, MK_LBUTTON);
  Release(check, 60, 5);
  EXPECT_FALSE(check->Down());
  EXPECT_EQ(check->DrawState(), TToolButtonState::Up);
}

// The button itself takes no accelerator; its bar clicks it (a menu button drops down).
TEST_F(ToolBarButtonTest, AcceleratorsReachTheButtonOnlyThroughItsBar) {
  auto* a = Counted();
  a->SetCaption("&Save");
  EXPECT_EQ(bar->FindAccelButton('S'), a);
  a->Perform(CM_DIALOGCHAR, 'S', 0);
  EXPECT_TRUE(clicks.empty());
  form->Perform(CM_DIALOGCHAR, 'S', 0);
  EXPECT_EQ(clicks.size(), 1u);
  form->Perform(CM_DIALOGCHAR, 'Q', 0);
  EXPECT_EQ(clicks.size(), 1u) << "no button, no click";
}

// ---- Glyphs, menu items, actions ------------------------------------------------------------
TEST_F(ToolBarButtonTest, AGlyphMakesItsDisabledCopyOnceInLightGrey) {
  auto* a = AddButton(bar);
  auto glyphOf = [](TColor colour) {
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetPixelFormat(pf24bit);
    glyph->SetSize(16, 16);
    glyph->Canvas()->Brush()->SetColor(colour);
    glyph->Canvas()->FillRect(TRect(0, 0, 16, 16));
    glyph->Canvas()->SetPixel(0, 15, clFuchsia);
    return glyph;
  };
  a->SetGlyph(glyphOf(clRed).get());
  // v = ((r + g + b) / 3) / 2 + 96: red 138, magenta 181.
  EXPECT_EQ(a->GlyphDisabled()->Canvas()->Pixel(5, 5), TColor(RGB(138, 138, 138)));
  EXPECT_EQ(a->GlyphDisabled()->Canvas()->Pixel(0, 15), TColor(RGB(181, 181, 181)));
  EXPECT_EQ(a->Width(), 16 + 8) << "sized to the glyph";
  a->SetGlyph(glyphOf(TColor(RGB(0, 128, 0))).get());
  EXPECT_EQ(a->GlyphDisabled()->Canvas()->Pixel(5, 5), TColor(RGB(138, 138, 138))) << "made once";
}

TEST_F(ToolBarButtonTest, AMenuItemIsMirroredUntilItGoes) {
  auto* item = new TMenuItem(form.get());
  item->SetCaption("Print");
  item->SetEnabled(false);
  item->Hint = "Prints";
  item->ImageIndex = 2;
  auto* a = AddButton(bar);
  a->SetMenuItem(item);
  EXPECT_EQ(a->Caption(), "Print");
  EXPECT_FALSE(a->Enabled());
  EXPECT_EQ(a->Hint(), "Prints");
  EXPECT_EQ(a->ImageIndex(), 2);
  delete item;
  EXPECT_EQ(a->MenuItem(), nullptr);
}

TEST_F(ToolBarButtonTest, AnActionsCheckedAndGroupIndexReachTheButtonWhileLinked) {
  auto* action = new TAction(form.get());
  action->SetGroupIndex(3);
  auto* a = AddButton(bar);
  a->SetAction(action);
  EXPECT_EQ(a->GroupIndex(), 3);
  action->SetChecked(true);
  EXPECT_TRUE(a->Down());
  action->SetImageIndex(1);
  EXPECT_EQ(a->ImageIndex(), 1);
  // Unlinked (the button changed its group): the action's group no longer reaches it.
  a->SetGroupIndex(5);
  action->SetGroupIndex(4);
  EXPECT_EQ(a->GroupIndex(), 5);
}

// ---- Freed by its own handlers ---------------------------------------------------------------
TEST_F(ToolBarButtonTest, AButtonFreedByItsOwnClickIsLeftAlone) {
  auto* a = AddButton(bar, 0);
  a->OnClick = [a](TObject*) { delete a; };
  const int x = a->Left() + 4;
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
  EXPECT_EQ(bar->ControlList()->Count(), 0);
  EXPECT_EQ(bar->HotControl(), nullptr);
}

TEST_F(ToolBarButtonTest, AButtonFreedByItsDropDownOrItsMenuIsLeftAlone) {
  auto* a = AddButton(bar, 0);
  a->SetDropDownButton(true);
  a->OnDropDown = [a](TObject*) { delete a; };
  const int x = a->Left() + a->Width() - 3;
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
  EXPECT_EQ(bar->ControlList()->Count(), 0);
  // The menu's chosen item frees the button.
  auto* b = AddButton(bar, 1);
  b->SetDropDownButton(true);
  auto* menu = new TPopupMenu(form.get());
  auto* item = new TMenuItem(menu);
  item->OnClick = [b](TObject*) { delete b; };
  menu->Items()->Add(item);
  b->SetDropDownMenu(menu);
  duringPopup = [item](TPopupMenu*) { return UINT(item->Command()); };
  const int bx = b->Left() + b->Width() - 3;
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bx, 5));
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(bx, 5));
  EXPECT_EQ(bar->ControlList()->Count(), 0);
  ASSERT_EQ(popups.size(), 1u);
}

// ---- Pixels ---------------------------------------------------------------------------------
// The button's face near its top and bottom for a state, in several looks.
// The base button's rows (the published menu button paints a Down check button otherwise:
// below).
TEST_F(ToolBarButtonTest, StatesPaintTheirColoursPerLook) {
  using V = ksq_toolbar::TButtonAppearanceValues;
  auto* a = AddButton<TKsqCustomToolBarButton>(bar);  // no glyph: the face alone
  a->SetShowCaption(false);
  struct State {
    const char* Name;
    std::function<void()> Enter, Leave;
    TColor V::*From;
    TColor V::*To;
  };
  const State states[] = {
      {"hot", [&] { a->Perform(CM_MOUSEENTER); }, [&] { a->SetHot(false); }, &V::ColorHot, &V::ColorHotTo},
      {"pressed", [&] { Press(a); }, [&] { Release(a, 60, 5); }, &V::ColorDown, &V::ColorDownTo},
      {"checked",
       [&] {
         a->SetStyle(1);
         a->SetDown(true);
       },
       [&] {
         a->SetDown(false);
         a->SetStyle(0);
       },
       &V::ColorChecked, &V::ColorCheckedTo},
  };
  for (TToolBarStyle look : {bsOffice2003Blue, bsOffice2007Luna, bsWhidbeyStyle, bsOfficeXP}) {
    styler->SetStyle(look);
    for (const State& s : states) {
      s.Enter();
      const auto& v = styler->ButtonAppearance()->Values();
      const TColor from = v.*(s.From), to = v.*(s.To) == clNone ? from : v.*(s.To);
      auto bitmap = OnWhite(bar);
      EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(a->Left() + 7, a->Top() + 2), from, 12)) << s.Name << " " << look;
      EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(a->Left() + 7, a->Top() + a->Height() - 3), to, 12))
          << s.Name << " " << look;
      s.Leave();
      a->ResetState();
    }
  }
}

// Where the published menu button's rows differ from the base button's on a bar without a
// menu: a Down check button and an open menu paint the (styled) down row, and the checked row
// is the button's own appearance, never the styler's.
TEST_F(ToolBarButtonTest, TheMenuButtonPaintsDownCheckButtonsOpenMenusAndItsOwnCheckedRow) {
  using V = ksq_toolbar::TButtonAppearanceValues;
  styler->SetStyle(bsOffice2003Blue);
  const auto& styled = styler->ButtonAppearance()->Values();
  ASSERT_FALSE(ColorNear(styled.ColorDown, styled.ColorChecked, 24)) << "the rows must tell apart";
  const TColor own = clYellow;  // the buttons' own checked colour
  struct Case {
    const char* Name;
    std::function<void(TKsqCustomToolBarButton*)> Enter;
    TColor Base, Menu;  // clNone: the state's colours are none (nothing painted)
  };
  const Case cases[] = {
      {"a Down check button",
       [](TKsqCustomToolBarButton* b) {
         b->SetStyle(1);
         b->SetDown(true);
       },
       styled.ColorChecked, styled.ColorDown},
      {"an open menu", [](TKsqCustomToolBarButton* b) { b->OpenMenu(); }, clNone, styled.ColorDown},
      {"exclusive",
       [](TKsqCustomToolBarButton* b) {
         b->SetGroupIndex(1);
         b->SetDown(true);
       },
       styled.ColorChecked, own},
  };
  for (const Case& c : cases)
    for (bool menuButton : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (menuButton ? ", menu button" : ", base button"));
      TKsqCustomToolBar* b = AddBar(10, 100);
      TKsqCustomToolBarButton* button =
          menuButton ? static_cast<TKsqCustomToolBarButton*>(AddButton(b)) : AddButton<TKsqCustomToolBarButton>(b);
      button->SetShowCaption(false);
      button->Appearance()->Set<&V::ColorChecked>(own);
      button->Appearance()->Set<&V::ColorCheckedTo>(own);
      c.Enter(button);
      auto bitmap = OnWhite(b);
      const TColor face = bitmap->Canvas()->Pixel(button->Left() + 7, button->Top() + 2);
      const TColor expected = menuButton ? c.Menu : c.Base;
      if (expected == clNone) {
        EXPECT_FALSE(ColorNear(face, styled.ColorDown, 12));
        EXPECT_FALSE(ColorNear(face, styled.ColorChecked, 12));
      } else {
        EXPECT_TRUE(ColorNear(face, expected, 12)) << std::hex << face << " for " << expected;
      }
      delete b;
    }
}

// Up and Disabled paint no background and no border while Transparent (a button without a
// glyph then shows the bar only, as an inert one does); an opaque one paints its own colours.
TEST_F(ToolBarButtonTest, ATransparentUpOrDisabledButtonShowsTheBar) {
  auto* a = AddButton(bar);
  auto up = OnWhite(bar);
  a->SetEnabled(false);
  auto disabled = OnWhite(bar);
  a->SetEnabled(true);
  a->SetStyle(2);  // inert: paints nothing at all
  auto bare = OnWhite(bar);
  EXPECT_TRUE(SamePixels(up.get(), bare.get(), a->BoundsRect()));
  EXPECT_TRUE(SamePixels(disabled.get(), bare.get(), a->BoundsRect()));
  a->SetStyle(0);
  a->SetTransparent(false);
  a->Appearance()->Set<&ksq_toolbar::TButtonAppearanceValues::Color>(clYellow);
  auto opaque = OnWhite(bar);
  EXPECT_EQ(opaque->Canvas()->Pixel(a->Left() + 5, a->Top() + 5), clYellow);
}

TEST_F(ToolBarButtonTest, ASplitPressShowsTheMainPartDownAndTheArrowPartHot) {
  styler->SetStyle(bsOffice2003Blue);
  const auto& v = styler->ButtonAppearance()->Values();
  auto* a = AddButton(bar);
  a->SetDropDownButton(true);
  Press(a, 3, 5);
  auto bitmap = OnWhite(bar);
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(a->Left() + 5, a->Top() + 2), v.ColorDown, 12));
  EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(a->Left() + a->Width() - 3, a->Top() + 2), v.ColorHot, 12));
  Release(a, 3, 5);
}

TEST_F(ToolBarButtonTest, ArrowsPointBySide) {
  // Black pixels in the drop-down part: 5 x 3 pointing down on horizontal bars; 3 x 5 on
  // vertical ones, the point (its single pixel) right on daLeft, left on daRight and for a
  // menu button on any vertical bar.
  struct Case {
    TDockAlign Side;
    bool MenuButton;
  };
  const Case cases[] = {{daTop, false}, {daLeft, false}, {daRight, false}, {daLeft, true}};
  for (const Case& c : cases) {
    TKsqCustomToolBar* b = AddBar(10, 100);
    b->SetDockAlign(c.Side);
    TKsqCustomToolBarButton* button =
        c.MenuButton ? static_cast<TKsqCustomToolBarButton*>(AddButton(b)) : AddButton<TKsqCustomToolBarButton>(b);
    button->SetDropDownButton(true);
    auto bitmap = OnWhite(b);
    // The drop-down part's black pixels, as a map from its box.
    const TRect dd = c.Side == daTop ? TRect(button->Width() - 12, 0, button->Width(), button->Height())
                                     : TRect(0, button->Height() - 12, button->Width(), button->Height());
    TRect inBar = dd;
    OffsetRect(&inBar, button->Left(), button->Top());
    const TRect box = BoxIn(bitmap.get(), inBar, [](TColor colour) { return colour == TColor(0); });
    ASSERT_NE(box, NoPixels) << int(c.Side);
    EXPECT_GE(box.left, button->Left() + dd.left) << int(c.Side);
    EXPECT_GE(box.top, button->Top() + dd.top) << int(c.Side);
    const int width = box.Width(), height = box.Height();
    if (c.Side == daTop) {
      EXPECT_EQ(width, 5);
      EXPECT_EQ(height, 3);
    } else {
      EXPECT_EQ(width, 3);
      EXPECT_EQ(height, 5);
      // Pointing right: the single pixel on the right; left: on the left.
      const bool pointsRight = c.Side == daLeft && !c.MenuButton;
      EXPECT_EQ(bitmap->Canvas()->Pixel(pointsRight ? box.right - 1 : box.left, box.top + 2), TColor(0));
      EXPECT_NE(bitmap->Canvas()->Pixel(pointsRight ? box.right - 1 : box.left, box.top), TColor(0));
    }
    delete b;
  }
}

TEST_F(ToolBarButtonTest, GlyphsShadowsDisabledImagesAndDrawPositions) {
  auto* a = AddButton(bar, 0);  // red
  a->SetTransparent(true);
  auto box = [&](TColor colour) {
    auto bitmap = OnWhite(bar);
    TRect b = BoxOf(bitmap.get(), colour);
    if (b != NoPixels) OffsetRect(&b, -a->Left(), -a->Top());
    return b;
  };
  const TRect red = box(clRed);
  ASSERT_NE(red, NoPixels);
  EXPECT_EQ(red.Width(), 12);
  EXPECT_EQ(box(TColor(0x808080)), NoPixels) << "no shadow while not hot";
  // Hot: the grey silhouette two pixels right and down (its visible part below the glyph).
  a->Perform(CM_MOUSEENTER);
  const TRect shadow = box(TColor(0x808080));
  ASSERT_NE(shadow, NoPixels);
  EXPECT_EQ(shadow.right, red.right + 2);
  EXPECT_EQ(shadow.bottom, red.bottom + 2);
  // Pressed: no shadow.
  Press(a);
  EXPECT_EQ(box(TColor(0x808080)), NoPixels);
  Release(a, 60, 5);
  a->ResetState();
  a->SetHot(false);
  // Disabled with a list of disabled images: that image in full colour (blue here).
  a->SetEnabled(false);
  EXPECT_EQ(box(clRed), NoPixels) << "the normal list draws it greyed";
  TImageList* disabled = MakeImages(form.get(), 16);
  disabled->Delete(0);
  disabled->Delete(0);  // left: blue at index 0
  bar->SetDisabledImages(disabled);
  EXPECT_NE(box(clBlue), NoPixels);
  a->SetEnabled(true);
  // Past the list: nothing.
  a->SetImageIndex(5);
  EXPECT_EQ(box(clRed), NoPixels);
  EXPECT_EQ(box(clBlue), NoPixels);
  EXPECT_EQ(box(clLime), NoPixels);
  // A fixed draw position wins over the glyph position.
  a->SetImageIndex(0);
  a->DrawPosition()->SetEnabled(true);
  a->DrawPosition()->SetImageX(3);
  a->DrawPosition()->SetImageY(2);
  EXPECT_EQ(box(clRed).left, 3 + 2);
  EXPECT_EQ(box(clRed).top, 2 + 2);
}

}  // namespace
