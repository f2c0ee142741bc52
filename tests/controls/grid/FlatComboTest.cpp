// The flat combo box: its settings' ranges, the colour kept while disabled, the hot test,
// the selection only while focused, and the frames and buttons its painters draw on memory
// bitmaps.
#include <gtest/gtest.h>

#include "EditorsTestSupport.h"
#include "KsgUni.h"
#include "KsqXPVS.h"
#include "ksgcombo.h"

namespace {

class FlatComboTest : public EditorFormTest {
 protected:
  TKSGComboBox* AddCombo() {
    auto* combo = Add<TKSGComboBox>(10, 10, 120, 21);
    combo->Items()->SetCommaText("one,two,three");
    return combo;
  }
};

TEST_F(FlatComboTest, ButtonWidthTakesOnly14To32) {
  auto* combo = AddCombo();
  EXPECT_EQ(combo->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL) + 4);
  const struct { int Set, Expected; } cases[] = {{14, 14}, {13, 14}, {32, 32}, {33, 32}, {-1, 32}, {20, 20}};
  for (const auto& c : cases) {
    combo->SetButtonWidth(c.Set);
    EXPECT_EQ(combo->ButtonWidth(), c.Expected) << c.Set;
  }
}

TEST_F(FlatComboTest, DropWidthIsSentOnlyAboveZero) {
  auto* combo = AddCombo();
  combo->SetDropWidth(180);
  EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETDROPPEDWIDTH, 0, 0), 180);
  combo->SetDropWidth(0);
  EXPECT_EQ(combo->DropWidth(), 0);
  EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETDROPPEDWIDTH, 0, 0), 180);
}

TEST_F(FlatComboTest, DisabledFlatComboShowsTheParentsColourUntilEnabled) {
  form->SetColor(clYellow);
  auto* combo = AddCombo();
  combo->SetColor(clAqua);
  combo->SetEnabled(false);
  EXPECT_EQ(combo->Color(), clYellow);
  EXPECT_TRUE(combo->ParentColor());
  combo->SetEnabled(true);
  EXPECT_EQ(combo->Color(), clAqua);
  EXPECT_FALSE(combo->ParentColor());
  // Not flat, the colour stays.
  combo->SetFlat(false);
  EXPECT_TRUE(combo->Ctl3D());
  combo->SetEnabled(false);
  EXPECT_EQ(combo->Color(), clAqua);
}

TEST_F(FlatComboTest, VersionAndFlatDefaults) {
  auto* combo = AddCombo();
  EXPECT_EQ(combo->Version(), "1.2.0.1");
  combo->SetVersion("9.9");
  EXPECT_EQ(combo->Version(), "1.2.0.1");
  EXPECT_TRUE(combo->Flat());
  EXPECT_FALSE(combo->Etched());
}

TEST_F(FlatComboTest, BorderIsSunkenOnlyWithFocusBorderWhileHotOrActive) {
  auto* combo = AddCombo();
  combo->SetFocus();
  EXPECT_FALSE(combo->Frame().HotFramed);  // focused, but no FocusBorder
  combo->Perform(CM_MOUSEENTER);
  EXPECT_FALSE(combo->Frame().HotFramed);
  combo->SetFocusBorder(true);
  EXPECT_TRUE(combo->Frame().HotFramed);
  auto* other = Add<TEdit>(10, 60, 80, 21);
  other->SetFocus();
  EXPECT_TRUE(combo->Frame().HotFramed);  // the mouse is still over it
  combo->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(combo->Frame().HotFramed);
  // AutoFocus takes the focus when the mouse comes.
  combo->SetAutoFocus(true);
  combo->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(IsChild(combo->Handle(), GetFocus()));  // the edit part has the focus
}

// The pixels of the edit part drawn in the selection's colour.
int SelectionPixels(TCustomComboBox* combo) {
  RECT r;
  GetClientRect(combo->EditHandle(), &r);
  auto bitmap = SolidBitmap(r.right, r.bottom, clWhite);
  SendMessageA(combo->EditHandle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap->Canvas()->Handle()), PRF_CLIENT);
  return CountPixels(bitmap.get(), TRect(0, 0, r.right, r.bottom), clHighlight);
}

// Only the focused control shows a selection: the system's combo edit keeps its own drawn
// without the focus, so both flat combos give it up with the focus, by Tab or to a click,
// and select their whole text when it comes back.
TEST_F(FlatComboTest, OnlyTheFocusedComboShowsASelection) {
  auto* flat = AddCombo();
  flat->SetItemIndex(1);
  auto* wide = Add<TKSGUniComboBox>(10, 40, 120, 24);
  wide->Items()->SetText(L"\u041C\u043E\u0441\u043A\u0432\u0430\nParis");
  wide->SetItemIndex(0);
  auto* other = Add<TEdit>(10, 80, 80, 21);
  for (TCustomComboBox* combo : {static_cast<TCustomComboBox*>(flat), static_cast<TCustomComboBox*>(wide)}) {
    for (const bool byTab : {true, false}) {
      SCOPED_TRACE(testing::Message() << combo->ClassName() << (byTab ? ", Tab" : ", a click"));
      combo->SetFocus();
      ASSERT_GT(SelectionPixels(combo), 0);
      if (byTab) {
        Post(combo->EditHandle(), WM_KEYDOWN, VK_TAB, 1);
        Post(combo->EditHandle(), WM_KEYUP, VK_TAB, 0xC0000001);
      } else {
        Post(other->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Post(other->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      }
      ASSERT_FALSE(IsChild(combo->Handle(), GetFocus()));
      EXPECT_EQ(SelectionPixels(combo), 0);
      other->SetFocus();
      combo->SetFocus();
      DWORD start = 1, end = 0;
      SendMessageA(combo->EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u);
      EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(combo->EditHandle())));
      EXPECT_GT(SelectionPixels(combo), 0);
    }
  }
}

TEST_F(FlatComboTest, BorderPainterDrawsParentColourFramesOrTheSunkenEdge) {
  // clang-format off
  const struct { const char* Name; bool Hot, Single; TColor Outer, Second, Third; } cases[] = {
    {"two parent frames",      false, false, clYellow,     clYellow, clWhite},
    {"one frame under XP",     false, true,  clYellow,     clWhite,  clWhite},
    {"sunken when hot",        true,  false, clBtnShadow,  clBtnFace, clAqua},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto bitmap = SolidBitmap(100, 22, clWhite);
    TFlatComboFrame frame = SampleFrame();
    frame.HotFramed = c.Hot;
    frame.SingleFrame = c.Single;
    PaintFlatComboBorder(bitmap->Canvas()->Handle(), frame);
    EXPECT_EQ(PixelOf(bitmap.get(), 50, 0), RgbOf(c.Outer));
    EXPECT_EQ(PixelOf(bitmap.get(), 50, 1), RgbOf(c.Second));
    EXPECT_EQ(PixelOf(bitmap.get(), 50, 2), RgbOf(c.Third));
    EXPECT_EQ(PixelOf(bitmap.get(), 50, 10), RgbOf(clWhite));
  }
}

TEST_F(FlatComboTest, ButtonFrameIsRaisedOrEtchedRoundTheFace) {
  for (bool etched : {false, true}) {
    SCOPED_TRACE(etched ? "etched" : "raised");
    auto painted = SolidBitmap(100, 22, clWhite);
    TFlatComboFrame frame = SampleFrame();
    frame.Etched = etched;
    HDC dc = painted->Canvas()->Handle();
    const int saved = SaveDC(dc);
    PaintFlatComboButtonFrame(dc, frame);
    RestoreDC(dc, saved);
    // The frame: the window's right part from client width - button width - 4, in by 2,
    // two lower and one wider.
    auto expected = SolidBitmap(100, 22, clWhite);
    RECT r{100 - 18 - 4 + 2, 2, 100 - 2 + 1, 22 - 2 + 2};
    DrawEdge(expected->Canvas()->Handle(), &r, etched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
    // The face inside stays as it was.
    auto face = SolidBitmap(100, 22, clWhite);
    EXPECT_TRUE(SamePixels(painted.get(), expected.get(), TRect(0, 0, 100, 4)));
    EXPECT_TRUE(SamePixels(painted.get(), face.get(), TRect(100 - 18 + 4, 4, 100 - 4, 22 - 4)));
  }
}

TEST_F(FlatComboTest, ThemedDropButtonIsTheThemesComboPart) {
  auto* combo = AddCombo();
  ASSERT_TRUE(ThemeActive());
  auto painted = SolidBitmap(100, 22, clWhite);
  PaintFlatComboButton(painted->Canvas()->Handle(), combo->Handle(), SampleFrame(), true, false);
  auto expected = SolidBitmap(100, 22, clWhite);
  ASSERT_TRUE(DrawThemePart(combo->Handle(), L"combobox", expected->Canvas()->Handle(), 1, 1,
                            RECT{100 - 18 + 1, 1, 100 - 1, 22 - 1}));
  EXPECT_TRUE(SamePixels(painted.get(), expected.get(), TRect(0, 0, 100, 22)));
  // Without the theme: the system's flat combo arrow, moved left by two and down by one.
  auto classic = SolidBitmap(100, 22, clWhite);
  PaintFlatComboButton(classic->Canvas()->Handle(), combo->Handle(), SampleFrame(), false, false);
  auto arrow = SolidBitmap(100, 22, clWhite);
  RECT r{100 - 18 - 2, 1 + 1, 100 - 2, 22 - 1 + 1};
  DrawFrameControl(arrow->Canvas()->Handle(), &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
  EXPECT_TRUE(SamePixels(classic.get(), arrow.get(), TRect(0, 0, 100, 22)));
}

TEST_F(FlatComboTest, PaintedComboHasTheFlatFrameAndButtonOnlyLeftToRight) {
  form->SetColor(clYellow);
  auto* combo = AddCombo();
  auto flat = Painted(combo);
  EXPECT_EQ(PixelOf(flat.get(), 50, 0), RgbOf(clYellow));
  EXPECT_EQ(PixelOf(flat.get(), 50, 1), RgbOf(clYellow));
  // The raised button frame's outer light edge, left of the face.
  const int frameLeft = combo->ClientWidth() - combo->ButtonWidth() - 4 + 2;
  EXPECT_EQ(PixelOf(flat.get(), frameLeft, 10), RgbOf(cl3DLight));
  combo->SetBiDiMode(bdRightToLeft);
  auto mirrored = Painted(combo);
  EXPECT_NE(PixelOf(mirrored.get(), frameLeft, 10), RgbOf(cl3DLight));
}

}  // namespace
