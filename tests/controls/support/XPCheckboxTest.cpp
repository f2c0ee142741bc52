// The XP-look check box: its states, clicks and keys, what it stores and what it paints.
#include "XPTestSupport.h"
#include "ZqXPCheckbox.h"

namespace {

using XPCheckboxTest = XPFormTest;

// Clicks go through Click and keys through Perform, so the box needs no visible form. The order of
// steps matters, because each part starts from the state the one before it left.
TEST_F(XPCheckboxTest, ClicksStepThroughTheStatesTheBoxAllows) {
  auto* box = Add<TZqXPCheckbox>(10, 10, "Verify");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  // Without AllowGrayed the grayed state is refused and clicks toggle.
  box->SetState(cbGrayed);
  EXPECT_EQ(box->State(), cbUnchecked);
  const TCheckBoxState twoStates[] = {cbChecked, cbUnchecked, cbChecked};
  for (TCheckBoxState want : twoStates) {
    box->Click();
    EXPECT_EQ(box->State(), want);
    EXPECT_EQ(box->Checked(), want == cbChecked);
  }
  // With it, clicks cycle through grayed; Space only toggles the mark.
  box->SetChecked(false);
  box->SetAllowGrayed(true);
  // The cycle is read from unchecked, hence the reset before it: the three clicks above ended on
  // checked, and from there the first click would not give cbChecked.
  const TCheckBoxState threeStates[] = {cbChecked, cbGrayed, cbUnchecked};
  for (TCheckBoxState want : threeStates) {
    box->Click();
    EXPECT_EQ(box->State(), want);
  }
  box->SetState(cbGrayed);
  EXPECT_FALSE(box->Checked());
  char space = ' ';
  // Grayed does not count as checked, so toggling the mark gives checked. A click from the same
  // state would have given cbUnchecked, as the loop above shows.
  box->Perform(WM_CHAR, static_cast<WPARAM>(space), 1);
  EXPECT_EQ(box->State(), cbChecked);
  // Switching AllowGrayed off while grayed leaves the box unchecked.
  box->SetState(cbGrayed);
  box->SetAllowGrayed(false);
  EXPECT_EQ(box->State(), cbUnchecked);
  // Three clicks in each loop make six. The count also shows that SetState, SetChecked and the
  // Space character did not raise OnClick here.
  EXPECT_EQ(clicks, 6);
}

TEST_F(XPCheckboxTest, ReadFromAndWrittenToTheDescription) {
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object Box: TZqXPCheckbox
    Caption = 'Erase first'
    AllowGrayed = True
    BoundLines = [blTop, blBottom]
    State = cbGrayed
  end
end
)",
                         "Dialog.dfm");
  auto* box = dynamic_cast<TZqXPCheckbox*>(dialog.FindComponent("Box"));
  // The lines below go through the pointer, so a missing or wrongly typed component has to end the
  // test here.
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->State(), cbGrayed);
  EXPECT_EQ(box->BoundLines(), (TZqXPBoundLines{blTop, blBottom}));
  // The description gives no size, so 161 by 17 is what the box takes by itself.
  EXPECT_EQ(box->Width(), 161);
  EXPECT_EQ(box->Height(), 17);
  EXPECT_TRUE(box->ParentColor());
  EXPECT_TRUE(box->TabStop());
  std::string text = WriteComponentToText(&dialog);
  EXPECT_NE(text.find("State = cbGrayed"), std::string::npos) << text;
  EXPECT_NE(text.find("BoundLines = [blTop, blBottom]"), std::string::npos) << text;
  // Spacing was never set, so its absence shows that a property left alone is not written.
  EXPECT_EQ(text.find("Spacing"), std::string::npos) << text;
}

// Pixels of the colour anywhere in the box area (the first 16 columns).
int MarkPixels(TBitmap* b, Rgb color) {
  int n = 0;
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < 16; ++x)
      if (PixelOf(b, x, y) == color) ++n;
  return n;
}

TEST_F(XPCheckboxTest, PaintsTheBoxAndTheMarkOfEachStateAndTheme) {
  auto* box = Add<TZqXPCheckbox>(10, 10, "Verify");
  box->SetAllowGrayed(true);
  form->Show();
  const Rgb green{0x21, 0xA6, 0x21}, greyMark{0x71, 0xC6, 0x71}, black{0, 0, 0};
  // y0 = (17 - 13) / 2 = 2, x0 = 2: the box is (2, 2) to (15, 15).
  struct Case {
    const char* Name;
    std::function<void()> Setup;
    Rgb Mark;
    int MinMark, MaxMark;
    int X, Y;
    Rgb At;
  };
  // The rows run in order on one box and build on each other. "office hot" needs the theme and the
  // check mark set by "office checked", and the last row changes nothing and only probes another
  // pixel. The grayed mark is a full 7 by 7 square, hence exactly 49.
  const Case cases[] = {
      {"unchecked", [&] { box->SetState(cbUnchecked); }, green, 0, 0, 2, 2, kBoxBorder},
      {"checked", [&] { box->SetState(cbChecked); }, green, 10, 20, 3, 3, {255, 255, 255}},
      {"grayed", [&] { box->SetState(cbGrayed); }, greyMark, 49, 49, 13, 13, {0xEF, 0xEB, 0xE7}},
      {"office checked",
       [&] {
         box->Style()->SetTheme(OfficeXP);
         box->SetState(cbChecked);
       },
       black, 10, 20, 2, 2, kBoxBorder},
      {"office hot", [&] { box->Perform(CM_MOUSEENTER); }, black, 10, 20, 5, 12, {0xB5, 0xBE, 0xD6}},
      {"office hot border", [] {}, black, 10, 20, 2, 2, {0x00, 0x33, 0x66}},
  };
  for (const Case& c : cases) {
    c.Setup();
    auto b = Painted(box);
    int marks = MarkPixels(b.get(), c.Mark);
    EXPECT_GE(marks, c.MinMark) << c.Name;
    EXPECT_LE(marks, c.MaxMark) << c.Name;
    EXPECT_EQ(PixelOf(b.get(), c.X, c.Y), c.At) << c.Name;
  }
}

TEST_F(XPCheckboxTest, BoundLinesTakeTheThemesColour) {
  auto* box = Add<TZqXPCheckbox>(10, 10);
  box->SetBoundLines({blTop});
  auto windows = Painted(box);
  EXPECT_EQ(PixelOf(windows.get(), 80, 0), (Rgb{0x00, 0x38, 0x73}));
  // Only blTop is set, so row 16, the last of the 17, must not have the line's colour.
  EXPECT_NE(PixelOf(windows.get(), 80, 16), (Rgb{0x00, 0x38, 0x73}));
  box->Style()->SetTheme(OfficeXP);
  auto office = Painted(box);
  EXPECT_EQ(PixelOf(office.get(), 80, 0), (Rgb{0xFF, 0xFB, 0xF7}));
}

}  // namespace
