// The Unicode combo box: a Unicode window with Unicode children, wide items by the wide
// messages, wide characters typed into its edit part, the selection's text, and the flat
// look's button border on memory bitmaps.
#include <gtest/gtest.h>

#include "EditorsTestSupport.h"
#include "KsgUni.h"

namespace {

// Drives a real combo box window on a test form and checks it from both ends: through the
// control's own methods, and through the window messages that Windows or the parent form would
// deliver. Most tests get their control from the fixture with its window already made; one leaves
// that step out to see how items fare before it. The last two tests need no combo box: they call
// the painting functions on memory bitmaps and compare pixels.
class UnicodeComboTest : public EditorFormTest {
 protected:
  TKSGUniComboBox* AddCombo() {
    auto* combo = Add<TKSGUniComboBox>(10, 10, 160, 24);
    combo->HandleNeeded();
    return combo;
  }
};

TEST_F(UnicodeComboTest, WindowAndChildrenAreUnicode) {
  auto* combo = AddCombo();
  EXPECT_TRUE(IsWindowUnicode(combo->Handle()));
  // Asserted rather than expected, since the next line passes this handle to the system.
  ASSERT_NE(combo->EditHandle(), nullptr);
  EXPECT_TRUE(IsWindowUnicode(combo->EditHandle()));
  EXPECT_TRUE(IsWindowUnicode(combo->ListHandle()));
}

TEST_F(UnicodeComboTest, WideItemsLiveInTheWindow) {
  auto* combo = AddCombo();
  TWideStrings* items = combo->Items();
  EXPECT_EQ(items->Add(L"\u0416uk"), 0);
  items->Add(L"\u4E2D\u6587");
  items->Add(L"\U0001F600");
  // Inserting at 1 pushes the later items down: the two Chinese characters move from 1 to 2 and
  // the emoji from 2 to 3, the indexes used below.
  items->Insert(1, L"plain");
  EXPECT_EQ(items->Count(), 4);
  EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(items->Strings(0), L"\u0416uk");
  EXPECT_EQ(items->Strings(3), L"\U0001F600");
  // Reading outside the list, below or above, gives an empty string and does not throw.
  EXPECT_EQ(items->Strings(-1), L"");
  EXPECT_EQ(items->Strings(9), L"");
  EXPECT_EQ(items->IndexOf(L"\u0436UK"), 0);  // as the control compares: any case
  EXPECT_EQ(items->IndexOf(L"none"), -1);
  TObject tag;
  items->PutObject(2, &tag);
  EXPECT_EQ(items->Objects(2), &tag);
  // Removing "plain" moves the Chinese item from 2 to 1, and its object must move with it.
  items->Delete(1);
  EXPECT_EQ(items->Strings(1), L"\u4E2D\u6587");
  EXPECT_EQ(items->Objects(1), &tag);
  // The selection reaches the wide items.
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->ItemIndex(), 2);
}

TEST_F(UnicodeComboTest, ItemsAddedBeforeTheWindowIsMadeKeepTheirCharacters) {
  auto* combo = new TKSGUniComboBox(form.get());
  combo->SetParent(form.get());
  combo->Items()->Add(L"\u041C\u043E\u0441\u043A\u0432\u0430");
  combo->SetItemIndex(0);
  EXPECT_EQ(combo->Items()->Strings(0), L"\u041C\u043E\u0441\u043A\u0432\u0430");
  EXPECT_EQ(combo->ItemIndex(), 0);
  // Without a parent there is no window: the 8-bit copy takes what the code page holds.
  TKSGUniComboBox orphan(nullptr);
  orphan.Items()->Add(L"\u0416x");
  // The Cyrillic letter becomes a question mark while the x survives, which holds only where the
  // code page has no Cyrillic, such as 1252.
  EXPECT_EQ(orphan.Items()->Strings(0), L"?x");
}

TEST_F(UnicodeComboTest, ClearingKeepsTheEditText) {
  auto* combo = AddCombo();
  combo->Items()->SetText(L"a\nb");
  combo->SetText(L"\u0416 typed");
  // CB_RESETCONTENT empties a combo box's edit part along with its list, so typed text outlives a
  // clear only if the control preserves it.
  combo->Items()->Clear();
  EXPECT_EQ(combo->Items()->Count(), 0);
  EXPECT_EQ(combo->Text(), L"\u0416 typed");
}

TEST_F(UnicodeComboTest, SelectionChangeShowsTheItemAndFiresClickAndChange) {
  auto* combo = AddCombo();
  combo->Items()->SetText(L"\u0416\n\u4E2D");
  std::vector<std::string> events;
  combo->OnClick = [&](TObject*) { events.push_back("click"); };
  combo->OnChange = [&](TObject*) { events.push_back("change"); };
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the next line sends the parent the notification a
  // user's choice would cause.
  SendMessageW(combo->Handle(), CB_SETCURSEL, 1, 0);
  SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->Handle()));
  EXPECT_EQ(combo->Text(), L"\u4E2D");
  EXPECT_EQ(events, (std::vector<std::string>{"click", "change"}));
}

TEST_F(UnicodeComboTest, WideCharacterTypedInTheEditPartPassesKeyPressAs255) {
  auto* combo = AddCombo();
  combo->SetText(L"");
  combo->SetFocus();
  std::vector<int> seen;
  // Handing 255 back means the key was left alone, so the original wide character is typed; zero,
  // set further down, drops it.
  char replace = '\xFF';
  combo->OnKeyPress = [&](TObject* sender, char& key) {
    EXPECT_EQ(sender, combo);
    seen.push_back(static_cast<unsigned char>(key));
    key = replace;
  };
  // Posted and then pumped, so the character travels through the application's message loop as
  // real typing does.
  PostMessageW(combo->EditHandle(), WM_CHAR, 0x0416, 1);
  Application->ProcessMessages();
  EXPECT_EQ(combo->Text(), L"\u0416");
  replace = 0;
  PostMessageW(combo->EditHandle(), WM_CHAR, 0x4E2D, 1);
  Application->ProcessMessages();
  EXPECT_EQ(combo->Text(), L"\u0416");
  // The dropped character was still offered to the handler, hence two entries for one typed
  // letter.
  EXPECT_EQ(seen, (std::vector<int>{255, 255}));
}

TEST_F(UnicodeComboTest, EnterClosesAnOpenList) {
  auto* combo = AddCombo();
  combo->Items()->SetText(L"a\nb");
  combo->SetDroppedDown(true);
  ASSERT_TRUE(combo->DroppedDown());
  SendMessageW(combo->EditHandle(), WM_CHAR, VK_RETURN, 1);
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(UnicodeComboTest, WideTextKeptThroughANewWindow) {
  auto* combo = AddCombo();
  combo->SetText(L"\u0416\u4E2D");
  combo->RecreateWnd();
  combo->HandleNeeded();
  EXPECT_TRUE(IsWindowUnicode(combo->Handle()));
  EXPECT_EQ(combo->Text(), L"\u0416\u4E2D");
}

TEST_F(UnicodeComboTest, FlatLookSettings) {
  auto* combo = AddCombo();
  // Widths of 13 and 33 are ignored, not clamped to the nearest limit: the default of scroll bar
  // width plus 4 stays. The limits themselves, 14 and 32, are accepted.
  combo->SetButtonWidth(13);
  combo->SetButtonWidth(33);
  EXPECT_EQ(combo->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL) + 4);
  combo->SetButtonWidth(14);
  EXPECT_EQ(combo->ButtonWidth(), 14);
  combo->SetButtonWidth(32);
  EXPECT_EQ(combo->ButtonWidth(), 32);
  EXPECT_FALSE(combo->RaisedButton());
  combo->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(combo->RaisedButton());
  combo->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(combo->RaisedButton());
  combo->SetDesigning(true);
  EXPECT_TRUE(combo->RaisedButton());
  // Disabling wins over design mode, which by itself raises the button without the mouse.
  combo->SetEnabled(false);
  EXPECT_FALSE(combo->RaisedButton());
}

TEST_F(UnicodeComboTest, ButtonBorderIsAnEdgeOrAFaceColouredFill) {
  // clang-format off
  const struct { const char* Name; bool Raised, Etched, Dropped; } cases[] = {
    {"raised",         true,  false, false},
    {"etched",         true,  true,  false},
    {"flat while down", true, false, true},
  };
  // clang-format on
  RECT r{100 - 18 - 2 + 2, 2, 100 - 2, 22 - 2};
  // The button rectangle works out as left 82, top 2, right 98, bottom 20.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto painted = SolidBitmap(100, 22, clWhite);
    TFlatComboFrame frame = SampleFrame();
    frame.Etched = c.Etched;
    PaintUniComboButtonBorder(painted->Canvas()->Handle(), frame, c.Raised, c.Dropped);
    auto expected = SolidBitmap(100, 22, clWhite);
    RECT edge = r;
    DrawEdge(expected->Canvas()->Handle(), &edge, c.Etched ? EDGE_ETCHED : EDGE_RAISED,
             BF_RECT | (c.Dropped ? BF_FLAT : 0));
    // Only rows 0 to 3 are compared: two that must stay white above the button, then the first two
    // of its edge.
    EXPECT_TRUE(SamePixels(painted.get(), expected.get(), TRect(0, 0, 100, 4)));
  }
  // Not raised: the rectangle in by one vertically and on the right, face-coloured.
  auto painted = SolidBitmap(100, 22, clWhite);
  PaintUniComboButtonBorder(painted->Canvas()->Handle(), SampleFrame(), false, false);
  // With the numbers above, the fill must cover exactly 82, 3, 97, 19.
  EXPECT_EQ(BoundingBox(painted.get(), [](TColor c) { return c != TColor(ColorToRGB(clWhite)); }),
            TRect(r.left, r.top + 1, r.right - 1, r.bottom - 1));
}

TEST_F(UnicodeComboTest, ControlBorderAddsAFrameInTheControlsColour) {
  auto painted = SolidBitmap(100, 22, clWhite);
  PaintFlatComboBorder(painted->Canvas()->Handle(), SampleFrame(), true);
  // Column 50 lies well left of the button, so reading down it crosses the top border alone: two
  // yellow rows, one aqua, then white from row 3.
  EXPECT_EQ(PixelOf(painted.get(), 50, 0), RgbOf(clYellow));
  EXPECT_EQ(PixelOf(painted.get(), 50, 1), RgbOf(clYellow));
  EXPECT_EQ(PixelOf(painted.get(), 50, 2), RgbOf(clAqua));
  EXPECT_EQ(PixelOf(painted.get(), 50, 3), RgbOf(clWhite));
}

}  // namespace
