// The edits with a button: F4 and its modifiers, the read-only editor that still clicks,
// the click on release, the text rectangle per border and unit, the least height, the unit
// menu and the painted unit and button faces.
#include <gtest/gtest.h>

#include "EditorsTestSupport.h"
#include "KSGEdit.h"
#include "KsqXPVS.h"
#include "Menus.h"

namespace {

// Drives edits that hold a button at their right end through keys, mouse messages and clipboard
// commands, and checks their geometry and painting. AddEdit hooks OnClickBtn so that each click's
// sender lands in one shared list, which is not emptied within a test; expected counts therefore
// add up. The sender tells the routes apart: F4 reports the edit, the mouse reports the button.
// The unit editor uses the same button to open a menu, whose tracking is replaced by a handler so
// that no test waits for a user.
class EditButtonTest : public EditorFormTest {
 protected:
  template <class T = TKsgEditBtn>
  T* AddEdit(int width = 120, int height = 24) {
    auto* edit = Add<T>(10, 10, width, height);
    edit->OnClickBtn = [this](TObject* sender) { senders.push_back(sender); };
    return edit;
  }
  std::vector<TObject*> senders;
};

TEST_F(EditButtonTest, NewEditShowsZeroAndHoldsItsButtonAtTheRight) {
  auto* edit = AddEdit();
  EXPECT_EQ(edit->Text(), "0");
  TKsgEditButton* button = edit->Button();
  EXPECT_EQ(button->Parent(), edit);
  EXPECT_EQ(button->FocusControl(), edit);
  // With a sunken border the button spans the client height from the top.
  EXPECT_EQ(button->BoundsRect(), TRect(120 - 18 - 5, 0, 120 - 5, 24 - 5));
  // The inner button's rectangle is relative to the outer button, hence the origin at 0, 0; it
  // fills the 18 x 19 pixels left by 24 - 5.
  EXPECT_EQ(button->Button()->BoundsRect(), TRect(0, 0, 18, 19));
  edit->SetBorderStyle(bsNone);
  // Each border change is followed by a new height, so the rectangle is checked after a fresh
  // sizing. Here the button ends one pixel before the right and bottom edges: 101, 0, 119, 24.
  edit->SetHeight(25);
  EXPECT_EQ(button->BoundsRect(), TRect(120 - 18 - 1, 0, 120 - 1, 25 - 1));
  edit->SetCtl3D(false);
  edit->SetHeight(26);
  EXPECT_EQ(button->BoundsRect(), TRect(120 - 18, 1, 120, 26 - 2));
}

TEST_F(EditButtonTest, F4PressesTheButtonUnlessCtrlOrAltIsHeld) {
  auto* edit = AddEdit();
  edit->SetFocus();
  // clang-format off
  const struct { const char* Name; TShiftState Shift; size_t Clicks; } cases[] = {
    {"F4",       {},        1},
    {"Shift+F4", {ssShift}, 2},
    {"Ctrl+F4",  {ssCtrl},  2},
    {"Alt+F4",   {ssAlt},   2},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PressKey(VK_F4, c.Shift);
    // The Clicks column holds running totals: F4 and Shift+F4 add one each, then the count has to
    // stay at 2.
    EXPECT_EQ(senders.size(), c.Clicks);
  }
  EXPECT_EQ(senders.front(), edit);  // F4's sender is the edit itself
}

TEST_F(EditButtonTest, ReadOnlyEditorRefusesTypingPasteAndCutButClicks) {
  auto* edit = AddEdit();
  edit->SetFocus();
  edit->SetText("ab");
  edit->SetEditorEnabled(false);
  // ASSERT, because with an empty clipboard the refused pastes below would prove nothing.
  ASSERT_TRUE(SetClipboardText("xyz"));
  Post(edit->Handle(), WM_CHAR, 'q', 1);
  Post(edit->Handle(), WM_CHAR, 22, 1);  // Ctrl+V
  // A cut needs a selection; without one the text would survive even in an editor that allows
  // cutting.
  edit->SelectAll();
  Post(edit->Handle(), WM_CHAR, 24, 1);  // Ctrl+X
  Post(edit->Handle(), WM_PASTE, 0, 0);
  Post(edit->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(edit->Text(), "ab");
  PressKey(VK_F4);
  EXPECT_EQ(senders.size(), 1u);
  // Enabled again, the same input edits; a read-only edit still types nothing.
  edit->SetEditorEnabled(true);
  // Drops the selection left by SelectAll and puts the caret after "ab"; otherwise the typed q
  // would replace the text instead of making "abq".
  edit->SetSelStart(2);
  Post(edit->Handle(), WM_CHAR, 'q', 1);
  Post(edit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(edit->Text(), "abqxyz");
  edit->SetReadOnly(true);
  edit->SelectAll();
  Post(edit->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(edit->Text(), "abqxyz");
}

TEST_F(EditButtonTest, PressFiresNothingAndTheReleaseClicks) {
  auto* edit = AddEdit();
  auto* other = Add<TEdit>(10, 60, 80, 21);
  // Focus starts elsewhere, so that the later check shows the click bringing it to the edit.
  other->SetFocus();
  HWND button = edit->Button()->Handle();
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(senders.empty());
  // No test of the release position: a release outside still clicks.
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
  ASSERT_EQ(senders.size(), 1u);
  // Unlike F4, a mouse click reports the button as its sender.
  EXPECT_EQ(senders[0], edit->Button());
  EXPECT_TRUE(edit->Focused());
  // The right button clicks nothing.
  SendMessageA(button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(senders.size(), 1u);
}

TEST_F(EditButtonTest, TextRectangleLeavesRoomForButtonAndUnit) {
  // clang-format off
  const struct { const char* Name; bool Unit; TBorderStyle Border; int Inset; } cases[] = {
    {"bordered",           false, bsSingle, 1},
    {"borderless",         false, bsNone,   3},
    {"unit, bordered",     true,  bsSingle, 1},
    {"unit, borderless",   true,  bsNone,   3},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKsgEditBtn* edit = c.Unit ? AddEdit<TKsgUnitEditBtn>(150, 26) : AddEdit<TKsgEditBtn>(150, 26);
    edit->SetBorderStyle(c.Border);
    // The right edge leaves out the button's 18 pixels and 5 more, together 23; with a unit, 20
    // for its field and another 3 are added, together 46. The bottom lies one pixel past the
    // client height.
    const RECT requested{c.Inset, c.Inset, edit->ClientWidth() - (18 + (c.Unit ? 20 : 0) + 5) - (c.Unit ? 3 : 0),
                         edit->ClientHeight() + 1};
    // The system adjusts a requested rectangle, so the expected value comes from a plain system
    // edit that was asked for the same one.
    EXPECT_EQ(TextRectOf(edit->Handle()), SystemTextRect(edit, requested));
    // Another border asks for another rectangle.
    const RECT other{4 - c.Inset, 4 - c.Inset, requested.right, requested.bottom};
    // Guards the check above: if the system turned both insets into the same rectangle, equality
    // would say nothing. 4 - Inset swaps 1 and 3.
    EXPECT_NE(TextRectOf(edit->Handle()), SystemTextRect(edit, other));
    delete edit;
  }
}

TEST_F(EditButtonTest, ATallFontGrowsTheEditToItsLeastHeight) {
  auto* edit = AddEdit(120, 21);
  edit->Font()->SetHeight(-30);
  HDC dc = GetDC(nullptr);
  TEXTMETRICA font{}, system{};
  HGDIOBJ old = SelectObject(dc, edit->Font()->Handle());
  GetTextMetricsA(dc, &font);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetricsA(dc, &system);
  // The old font goes back before the DC is released, so none of the tested fonts stays selected
  // in it.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  edit->SetHeight(22);
  // The least height is the font's height plus a quarter of the smaller of the two heights, in
  // whole pixels. For example, a font 36 high and a system font 16 high give 36 + 16 / 4 = 40.
  EXPECT_EQ(edit->Height(), font.tmHeight + std::min(system.tmHeight, font.tmHeight) / 4);
}

TEST_F(EditButtonTest, UnitMenuChoiceBecomesTheUnit) {
  auto* edit = AddEdit<TKsgUnitEditBtn>(150, 24);
  EXPECT_TRUE(edit->RightAlign());
  EXPECT_EQ(edit->UnitSpace(), 20);
  TStringList units;
  units.SetCommaText("mm,cm,m");
  edit->SetUnits(&units);
  edit->SetUnits(nullptr);  // ignored
  std::vector<std::string> shown;
  POINT at{};
  UINT choice = 3;
  // Stands in for the menu's tracking: it notes the items and the position and returns choice,
  // which is captured by reference and can be changed later in the test.
  MenuHandleTrackHandler = [&](HMENU menu, int x, int y) {
    char text[16];
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      GetMenuStringA(menu, i, text, sizeof(text), MF_BYPOSITION);
      shown.push_back(std::string(text) + "=" + std::to_string(GetMenuItemID(menu, i)));
    }
    at = {x, y};
    return choice;
  };
  // The handler refers to locals of this test, so it must be removed on every way out, a failed
  // ASSERT included.
  TScopeGuard restore([] { MenuHandleTrackHandler = nullptr; });
  SendMessageA(edit->Button()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(edit->Button()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Application->ProcessMessages();
  // Item numbers start at 1, which leaves 0 free to mean that nothing was chosen.
  EXPECT_EQ(shown, (std::vector<std::string>{"mm=1", "cm=2", "m=3"}));
  const POINT expected = edit->ClientToScreen({edit->ClientWidth() - 15, edit->ClientHeight()});
  EXPECT_EQ(at.x, expected.x);
  EXPECT_EQ(at.y, expected.y);
  EXPECT_EQ(edit->UnitID(), "m");
  EXPECT_TRUE(senders.empty());  // the unit editor's button opens the menu instead
  // No choice, an edit notice, an item past the list: the unit stays.
  choice = 0;
  edit->ClickButton(edit);
  Application->ProcessMessages();
  // The low word is 1, the number of "mm", but the notification code in the high word marks a
  // message from a control, not a menu choice.
  SendMessageA(edit->Handle(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), 0);
  SendMessageA(edit->Handle(), WM_COMMAND, 4, 0);
  EXPECT_EQ(edit->UnitID(), "m");
  SendMessageA(edit->Handle(), WM_COMMAND, 1, 0);
  // A plain 1 is accepted, which shows that the messages above were refused for their contents and
  // not because WM_COMMAND goes unheard.
  EXPECT_EQ(edit->UnitID(), "mm");
}

TEST_F(EditButtonTest, UnitIsPaintedLeftOfTheButton) {
  auto* edit = AddEdit<TKsgUnitEditBtn>(150, 24);
  // With no text in the edit, the black pixels found below can be taken for the unit.
  edit->SetText("");
  edit->SetUnitID("mm");
  auto painted = Painted(edit);
  // The painted window starts with its client area.
  const int left = edit->ClientWidth() - (18 + 20 + 3);
  const TRect box = BoxOf(painted.get(), clBlack);
  ASSERT_NE(box, NoPixels);
  EXPECT_GE(box.left, left);
  EXPECT_LE(box.right, left + 20);
}

TEST_F(EditButtonTest, ButtonFacesAreTheSystemsEdgesOrTheTheme) {
  auto* edit = AddEdit(120, 24);
  TKsqSpeedButton* face = edit->Button()->Button();
  const TRect r(0, 0, 18, 19);
  auto paintedFace = [&] {
    auto all = Painted(edit->Button());
    return all;
  };
  auto reference = [&](auto draw) {
    auto b = SolidBitmap(18, 19, clBtnFace);
    // Works on a copy, because DrawFrameControl with DFCS_ADJUSTRECT shrinks the rectangle it is
    // given and r is needed again.
    RECT rr = r;
    draw(b->Canvas()->Handle(), rr);
    return b;
  };
  auto framed =
      reference([](HDC dc, RECT& rr) { DrawFrameControl(dc, &rr, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT); });
  // Only the top two rows are compared, enough to recognise the push button's edge without
  // depending on what is drawn inside it.
  EXPECT_TRUE(SamePixels(paintedFace().get(), framed.get(), TRect(0, 0, 18, 2)));
  face->SetFlat(true);
  auto flat = reference([](HDC dc, RECT& rr) { DrawEdge(dc, &rr, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE); });
  EXPECT_TRUE(SamePixels(paintedFace().get(), flat.get(), r));
  edit->SetIsWinXP(true);
  ASSERT_TRUE(ThemeActive());
  auto themed = SolidBitmap(18, 19, clBtnFace);
  ASSERT_TRUE(DrawThemePart(edit->Button()->Handle(), L"button", themed->Canvas()->Handle(), 1, 1, RECT{0, 0, 18, 19}));
  // Leaves out a rim of two pixels on each side and compares the inside of the themed face.
  EXPECT_TRUE(SamePixels(paintedFace().get(), themed.get(), TRect(2, 2, 16, 17)));
}

}  // namespace
