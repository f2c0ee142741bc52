// The XP-look button: stored descriptions, mouse and keyboard, modal results, default and
// cancel keys, the disabled state and what it paints.
#include <windows.h>

#include <map>

#include "Streaming.h"
#include "XPTestSupport.h"

namespace {

// Close carries values that differ from the published defaults (Spacing 4 against 3, WordWrap
// False against True), while Ok leaves these out. Writing the form back can therefore show both
// what is stored and what is omitted.
constexpr char kDialog[] = R"(object Dialog: TForm
  Left = 100
  Top = 100
  ClientHeight = 191
  ClientWidth = 261
  Position = poDesigned
  object BitBtn_Ok: TZqXPButton
    Left = 96
    Top = 160
    Width = 75
    Height = 25
    Caption = 'Ok'
    ModalResult = 1
    TabOrder = 0
  end
  object BitBtn_Close: TZqXPButton
    Left = 180
    Top = 160
    Width = 75
    Height = 25
    Caption = 'Close'
    Default = True
    ModalResult = 2
    Spacing = 4
    TabOrder = 1
    WordWrap = False
  end
end
)";

using XPButtonTest = XPFormTest;

TEST_F(XPButtonTest, DescriptionMakesTheButtonsAndStoresOnlyWhatDiffers) {
  TForm dialog(nullptr);
  dialog.ReadDescription(kDialog, "Dialog.dfm");
  auto* ok = dynamic_cast<TZqXPButton*>(dialog.FindComponent("BitBtn_Ok"));
  auto* close = dynamic_cast<TZqXPButton*>(dialog.FindComponent("BitBtn_Close"));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(ok->Parent(), &dialog);
  EXPECT_EQ(ok->Caption(), "Ok");
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_EQ(ok->BoundsRect(), Bounds(96, 160, 75, 25));
  EXPECT_FALSE(ok->Default());
  EXPECT_TRUE(close->Default());
  EXPECT_EQ(close->ModalResult(), mrCancel);
  EXPECT_EQ(close->Spacing(), 4);
  EXPECT_FALSE(close->WordWrap());
  EXPECT_EQ(close->TabOrder(), 1);

  // Written back, the description carries the values read and no default.
  std::string text = WriteComponentToText(&dialog);
  // Cut at the first button, so that the form's own properties cannot match the names that must be
  // absent. If the button were not written at all, find would give npos and substr would throw.
  std::string buttons = text.substr(text.find("object BitBtn_Ok"));
  for (const char* line : {"Caption = 'Close'", "Default = True", "ModalResult = 2", "Spacing = 4", "WordWrap = False",
                           "object BitBtn_Ok: TZqXPButton"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // These properties still have their default values on both buttons, so none may appear. "Cancel
  // =" includes the equals sign so that it matches the property line and not just the word.
  for (const char* name : {"AutoGray", "Cancel =", "Layout", "SmoothEdges", "ShowAccelChar", "ShowFocusRect",
                           "AboutZQXK", "DotNetHighlighting", "Theme", "TabStop"})
    EXPECT_EQ(buttons.find(name), std::string::npos) << name << "\n" << buttons;
  // Reading the written text into a fresh form shows that it is a valid description and that the
  // values which differ survive the round trip.
  TForm again(nullptr);
  again.ReadDescription(text, "again");
  auto* close2 = dynamic_cast<TZqXPButton*>(again.FindComponent("BitBtn_Close"));
  ASSERT_NE(close2, nullptr);
  EXPECT_TRUE(close2->Default());
  EXPECT_EQ(close2->Spacing(), 4);
  EXPECT_FALSE(close2->WordWrap());
}

TEST_F(XPButtonTest, PublishedDefaults) {
  auto* b = Add<TZqXPButton>(0, 0);
  struct Row {
    const char* Name;
    const char* Value;
  };
  // GetPropValue gives text, so numbers, booleans and enumeration names fit in one table. Changing
  // a default here also changes which values a stored form leaves out, as the test above relies
  // on.
  const Row rows[] = {
      {"Width", "73"},           {"Height", "21"},
      {"TabStop", "True"},       {"AutoGray", "True"},
      {"Cancel", "False"},       {"Default", "False"},
      {"Layout", "blGlyphLeft"}, {"ModalResult", "0"},
      {"ShowAccelChar", "True"}, {"ShowFocusRect", "False"},
      {"SmoothEdges", "True"},   {"Spacing", "3"},
      {"WordWrap", "True"},      {"DotNetHighlighting", "False"},
  };
  for (const Row& r : rows) EXPECT_EQ(GetPropValue(b, r.Name), r.Value) << r.Name;
  // The button is willing to follow a style manager but has none assigned, and the theme still
  // reads WindowsXP.
  EXPECT_EQ(b->Style()->Theme(), WindowsXP);
  EXPECT_TRUE(b->Style()->UseStyleManager());
  EXPECT_EQ(b->StyleManager(), nullptr);
  EXPECT_TRUE(b->Glyph()->Graphic() == nullptr);
  // Without csDoubleClicks a quick second press counts as another press, so fast clicking is not
  // lost to double clicks.
  EXPECT_FALSE(b->ControlStyle.Contains(csDoubleClicks));
  EXPECT_TRUE(b->DoubleBuffered);
  // The library's class registry knows the button for stored descriptions.
  EXPECT_EQ(GetClass("TZqXPButton"), TZqXPButton::StaticClass());
}

// ---- Mouse --------------------------------------------------------------------------------
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

TEST_F(XPButtonTest, MouseMovesTheDrawStateAndClicksOnlyWhenReleasedInside) {
  // The edit holds the focus first, so dsFocused in the second step can only come from pressing
  // the button.
  auto* edit = Add<TEdit>(100, 10);
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  form->Show();
  edit->SetFocus();
  int clicks = 0, enters = 0, leaves = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->OnMouseEnter = [&](TObject*) { ++enters; };
  b->OnMouseLeave = [&](TObject*) { ++leaves; };
  struct Step {
    UINT Msg;
    LPARAM Pos;
    TZqXPDrawState State;
    int Clicks;
  };
  // The steps build on each other and must stay in this order. Pressing adds dsPressed and
  // dsFocused, and releasing inside raises the count to 1. The second press survives the mouse
  // leaving, which only drops dsHot. The release at x = 200 lies beyond the 73 pixel width, so it
  // ends the press with the count still at 1.
  const Step steps[] = {
      {CM_MOUSEENTER, 0, {dsHot}, 0},
      {WM_LBUTTONDOWN, At(5, 5), {dsHot, dsPressed, dsFocused}, 0},
      {WM_LBUTTONUP, At(5, 5), {dsHot, dsFocused}, 1},
      {WM_LBUTTONDOWN, At(5, 5), {dsHot, dsPressed, dsFocused}, 1},
      {CM_MOUSELEAVE, 0, {dsPressed, dsFocused}, 1},
      {WM_LBUTTONUP, At(200, 5), {dsFocused}, 1},  // released outside: no click
      {WM_RBUTTONDOWN, At(5, 5), {dsFocused}, 1},  // other buttons do not press
      {WM_RBUTTONUP, At(5, 5), {dsFocused}, 1},
  };
  for (const Step& s : steps) {
    // The key flag goes only with the press; at the release the button is no longer down, so the
    // flags are 0.
    b->Perform(s.Msg, s.Msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, s.Pos);
    EXPECT_EQ(b->DrawingState(), s.State) << std::hex << s.Msg;
    EXPECT_EQ(clicks, s.Clicks) << std::hex << s.Msg;
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 1);
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(form->ActiveControl(), b);
}

// The test itself sends b no message, so its hot state and its one enter event come out of the
// handling of a's release.
TEST_F(XPButtonTest, ReleasingOverANeighbourMakesItHot) {
  auto* a = Add<TZqXPButton>(10, 10, "A");
  auto* b = Add<TZqXPButton>(100, 10, "B");
  form->Show();
  int bEnters = 0;
  b->OnMouseEnter = [&](TObject*) { ++bEnters; };
  a->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // The real cursor and the message must agree on the place. The cursor goes to b's (10, 10), and
  // the release at x = 95 in a, which starts at 10, is x = 105 on the form, inside b, which starts
  // at 100.
  POINT over = b->ClientToScreen({10, 10});
  SetCursorPos(over.x, over.y);
  a->Perform(WM_LBUTTONUP, 0, At(95, 5));
  EXPECT_FALSE(a->DrawingState().Contains(dsPressed));
  EXPECT_TRUE(b->DrawingState().Contains(dsHot));
  EXPECT_EQ(bEnters, 1);
}

// ---- Keys and modal results ---------------------------------------------------------------
struct KeyCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* Name;
  const char* Focus;  // the control focused before the key
  UINT Msg;
  WPARAM Key;
  TShiftState Shift;
  int Result;  // 2 (mrCancel) when no button clicked and the dialog was closed
};

class XPButtonKeys : public XPButtonTest, public ::testing::WithParamInterface<KeyCase> {};

// Each button has its own modal result, so the value ShowModal returns tells which one was
// clicked. A close request queued behind the key ends the dialog when no button did.
TEST_P(XPButtonKeys, KeysClickTheRightButton) {
  const KeyCase& c = GetParam();
  auto* edit = Add<TEdit>(10, 10);
  auto* ok = Add<TZqXPButton>(10, 40, "&Ok");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  auto* cancel = Add<TZqXPButton>(100, 40, "Cancel");
  // Not mrCancel, because that is what closing the dialog gives; the two outcomes could not be
  // told apart.
  cancel->SetModalResult(mrIgnore);
  cancel->SetCancel(true);
  auto* other = Add<TZqXPButton>(190, 40, "&Next");
  other->SetModalResult(mrYes);
  // The names a KeyCase may give as Focus; at() throws for others.
  std::map<std::string, TWinControl*> controls{{"edit", edit}, {"ok", ok}, {"other", other}};
  form->OnShow = [&](TObject*) {
    TWinControl* focus = controls.at(c.Focus);
    focus->SetFocus();
    VclTest::SetModifiers(c.Shift);
    // The low word is a repeat count of 1, and bit 29 is set while Alt is down, as Windows does
    // for such messages.
    LPARAM data = 1 | (c.Shift.Contains(ssAlt) ? 0x20000000 : 0);
    // Posted rather than sent, so that the modal loop fetches the messages in order: the key, its
    // release, then the close.
    PostMessageA(focus->Handle(), c.Msg, c.Key, data);
    // A key-up has bits 30 and 31 set: the key was down and is now being released. Space needs it,
    // since it clicks on release; the character messages have no counterpart.
    if (c.Msg == WM_KEYDOWN) PostMessageA(focus->Handle(), WM_KEYUP, c.Key, data | 0xC0000000);
    PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(form->ShowModal(), c.Result) << c.Name;
  // The simulated modifiers are not tied to the form, so they are cleared for the tests that
  // follow.
  VclTest::SetModifiers({});
}

// The cases come largely in pairs that differ in one condition. Shift stops Escape and Space. The
// letter 'o' reaches the unfocused "&Ok" only with Alt, but clicks it without Alt once it has the
// focus. Where nothing is clicked, mrCancel comes from the closing.
INSTANTIATE_TEST_SUITE_P(
    Cases, XPButtonKeys,
    ::testing::Values(KeyCase{"EnterInAnEditClicksTheDefault", "edit", WM_KEYDOWN, VK_RETURN, {}, mrOk},
                      KeyCase{"EnterOnAnotherXPButtonClicksThatOne", "other", WM_KEYDOWN, VK_RETURN, {}, mrYes},
                      KeyCase{"EscapeClicksCancel", "edit", WM_KEYDOWN, VK_ESCAPE, {}, mrIgnore},
                      KeyCase{"ShiftEscapeDoesNot", "edit", WM_KEYDOWN, VK_ESCAPE, {ssShift}, mrCancel},
                      KeyCase{"SpaceClicksTheFocusedButton", "other", WM_KEYDOWN, VK_SPACE, {}, mrYes},
                      KeyCase{"ShiftSpaceDoesNot", "other", WM_KEYDOWN, VK_SPACE, {ssShift}, mrCancel},
                      KeyCase{"AltAcceleratorClicksAnUnfocusedButton", "edit", WM_SYSCHAR, 'o', {ssAlt}, mrOk},
                      KeyCase{"AcceleratorAloneDoesNotClickAnUnfocusedOne", "other", WM_CHAR, 'o', {}, mrCancel},
                      KeyCase{"AcceleratorClicksTheFocusedButton", "ok", WM_CHAR, 'o', {}, mrOk}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

TEST_F(XPButtonTest, SpaceReleasedAwayFromTheMouseStillClicksAndLeavesTheButtonCold) {
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  form->Show();
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->SetFocus();
  // The form's (300, 150) is well outside the button, which starts at (10, 10) and is 73 wide.
  POINT away = form->ClientToScreen({300, 150});
  SetCursorPos(away.x, away.y);
  PostMessageA(b->Handle(), WM_KEYDOWN, VK_SPACE, 1);
  // The queue is emptied after the key-down alone, so that the held state can be checked before
  // the release. The key makes the button hot although the mouse is elsewhere.
  Application->ProcessMessages();
  EXPECT_EQ(b->DrawingState(), (TZqXPDrawState{dsHot, dsPressed, dsFocused}));
  PostMessageA(b->Handle(), WM_KEYUP, VK_SPACE, 0xC0000001);
  Application->ProcessMessages();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->DrawingState(), (TZqXPDrawState{dsFocused}));
}

TEST_F(XPButtonTest, AClickHandsTheModalResultToTheFormFirst) {
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  b->SetModalResult(mrOk);
  // Starts at a value the form's result does not take here, so a handler that never ran is
  // noticed.
  int seen = -1;
  b->OnClick = [&](TObject*) { seen = form->ModalResult(); };
  // No close is posted here, so only the click's modal result can end ShowModal.
  form->OnShow = [&](TObject*) {
    PostMessageA(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    PostMessageA(b->Handle(), WM_LBUTTONUP, 0, At(5, 5));
  };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(seen, mrOk);
}

TEST_F(XPButtonTest, ADisabledButtonTakesNeitherFocusNorKeys) {
  auto* edit = Add<TEdit>(10, 10);
  auto* ok = Add<TZqXPButton>(10, 40, "Ok");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  ok->SetEnabled(false);
  form->OnShow = [&](TObject*) {
    // Enter goes to the edit while the only default button is disabled, so the dialog ends through
    // the close and returns mrCancel.
    edit->SetFocus();
    PostMessageA(edit->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_FALSE(ok->CanFocus());
  EXPECT_FALSE(IsWindowEnabled(ok->Handle()));
}

TEST_F(XPButtonTest, DefaultFollowsTheFocus) {
  auto* edit = Add<TEdit>(10, 10);
  auto* ok = Add<TZqXPButton>(10, 40, "Ok");
  auto* other = Add<TZqXPButton>(100, 40, "Next");
  form->Show();
  edit->SetFocus();
  EXPECT_FALSE(ok->IsSpecialDrawState(false));
  ok->SetDefault(true);
  EXPECT_TRUE(ok->IsSpecialDrawState(false));
  // Passing true leaves the default role out of the answer, and this button has no focus to draw
  // attention to.
  EXPECT_FALSE(ok->IsSpecialDrawState(true));
  other->SetFocus();
  // SiblingActive also holds for the button that has the focus itself. While one of the two is
  // active, ok gives up its special look although Default stays set; it returns once the edit has
  // the focus.
  EXPECT_TRUE(other->SiblingActive());
  EXPECT_TRUE(ok->SiblingActive());
  EXPECT_FALSE(ok->IsSpecialDrawState(false));
  edit->SetFocus();
  EXPECT_FALSE(ok->SiblingActive());
  EXPECT_TRUE(ok->IsSpecialDrawState(false));
}

// ---- Painting -----------------------------------------------------------------------------
const Rgb kBorder{0x00, 0x38, 0x73}, kBorderDisabled{0xCE, 0xC7, 0xBD};

TEST_F(XPButtonTest, PaintsFrameFaceAndStateColours) {
  auto* b = Add<TZqXPButton>(10, 10);
  auto* edit = Add<TEdit>(10, 60);
  form->Show();
  edit->SetFocus();
  int w = b->Width(), h = b->Height();
  struct Case {
    const char* Name;
    std::function<void()> Setup;
    int X, Y;
    std::function<bool(Rgb)> Expect;
  };
  // A tolerance of 0 asks for the exact colour. The inner function copies its values because it is
  // called long after closeTo has returned.
  auto closeTo = [](Rgb want, int tol) { return [=](Rgb c) { return c.Near(want, tol); }; };
  auto orange = [](Rgb c) { return c.R > 0xD0 && c.B < 0x50; };
  auto blue = [](Rgb c) { return c.B > 0xD0 && c.R < 0xA0; };
  auto pressedFace = [](Rgb c) { return c.B < 0xE4 && c.R > 0xD0; };
  // Each Setup acts on the state the former rows left, and an empty one keeps it, so the order
  // matters. At the default size of 73 x 21, (w / 2, h - 2) is (36, 19), the last row inside the
  // border, and (2, h - 3) is (2, 18), where the inner frame shows.
  const Case cases[] = {
      {"border", [] {}, w / 2, 0, closeTo(kBorder, 0)},
      {"face top", [] {}, w / 2, 1, closeTo({255, 255, 255}, 3)},
      {"face bottom", [] {}, w / 2, h - 2, closeTo({0xEF, 0xEB, 0xE7}, 3)},
      {"smooth edge", [] {}, 0, 1, closeTo({0x7B, 0x9E, 0xAD}, 0)},
      {"hot frame", [&] { b->Perform(CM_MOUSEENTER); }, 2, h - 3, orange},
      {"pressed face", [&] { b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)); }, w / 2, h / 2, pressedFace},
      {"focus frame",
       [&] {
         // The release ends the press and the leave ends the hot state; while hot, this same pixel
         // was orange instead of the focus blue.
         b->Perform(WM_LBUTTONUP, 0, At(5, 5));
         b->Perform(CM_MOUSELEAVE);
       },
       2, h - 3, blue},
      {"default frame",
       [&] {
         // The focus moves away first, so the blue that follows comes from Default and not from
         // the focus.
         edit->SetFocus();
         b->SetDefault(true);
       },
       2, h - 3, blue},
      {"plain again", [&] { b->SetDefault(false); }, 2, h - 3, closeTo({0xEF, 0xEB, 0xE7}, 12)},
      {"disabled border", [&] { b->SetEnabled(false); }, w / 2, 0, closeTo(kBorderDisabled, 0)},
      {"disabled edge", [] {}, 0, 1, closeTo(kBorderDisabled, 0)},
  };
  for (const Case& c : cases) {
    c.Setup();
    auto bitmap = Painted(b);
    Rgb got = PixelOf(bitmap.get(), c.X, c.Y);
    EXPECT_TRUE(c.Expect(got)) << c.Name << ": " << got;
  }
}

TEST_F(XPButtonTest, CaptionIsCentredAndEmbossedWhenDisabled) {
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  b->SetBounds(10, 10, 90, 30);
  b->Font()->SetColor(clBlack);
  form->Show();
  auto enabled = Painted(b);
  // The halves of the 90 pixel width. Text in both, and none in the first 25 columns, means it is
  // centred and not merely long.
  const TRect left(0, 0, 45, 30), right(45, 0, 90, 30);
  int l = CountPixels(enabled.get(), left, clBlack), r = CountPixels(enabled.get(), right, clBlack);
  EXPECT_GT(l, 5);
  EXPECT_GT(r, 5);
  EXPECT_EQ(CountPixels(enabled.get(), TRect(0, 0, 25, 30), clBlack), 0) << "text left of centre";
  EXPECT_EQ(CountPixels(enabled.get(), TRect(0, 0, 90, 30), clBtnShadow), 0);

  b->SetEnabled(false);
  auto disabled = Painted(b);
  // Disabled text loses the font's colour altogether; it is drawn once in the shadow and once in
  // the highlight colour, which the next two counts look for.
  EXPECT_EQ(CountPixels(disabled.get(), TRect(0, 0, 90, 30), clBlack), 0);
  // Rows where the face is no longer white, so white there is the text's highlight.
  const TRect middle(2, 8, 88, 22);
  EXPECT_GT(CountPixels(disabled.get(), middle, clBtnShadow), 5);
  EXPECT_GT(CountPixels(disabled.get(), middle, clBtnHighlight), 5);
}

// A 4 x 4 glyph of one colour on a white (transparent) corner.
std::unique_ptr<TZqPicture> Glyph(TColor color) {
  // The bitmap is 5 x 5 and the colour fills columns and rows 0 to 3, so the last column and row
  // stay white.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(5, 5);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect(0, 0, 5, 5));
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->FillRect(TRect(0, 0, 4, 4));
  auto picture = std::make_unique<TZqPicture>();
  picture->SetBitmap(&bitmap);
  return picture;
}

TEST_F(XPButtonTest, GlyphIsPlacedByLayoutAndGreyedWhenDisabled) {
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  b->SetBounds(10, 10, 100, 60);
  form->Show();
  // The temporary picture is destroyed at the end of this statement, yet the paintings below still
  // need the glyph.
  b->SetGlyph(Glyph(clRed).get());
  // Without a caption the glyph sits in the middle.
  b->SetCaption("");
  // The whole 5 x 5 bitmap is centred, not just its coloured part: (100 - 5) / 2 = 47 and (60 - 5)
  // / 2 = 27, rounded down.
  EXPECT_EQ(BoxOf(Painted(b).get(), clRed), Bounds(47, 27, 4, 4));
  b->SetCaption("Ok");
  b->Font()->SetColor(clBlack);
  auto textBox = [&](TBitmap* bm) { return BoxOf(bm, clBlack); };
  struct Row {
    TZqXPLayout Layout;
    std::function<bool(const TRect& glyph, const TRect& text)> Placed;
  };
  // The 3 is the default Spacing. Above or below the caption the glyph stays centred at x = 47;
  // for the bottom layout only overlap is ruled out.
  const Row rows[] = {
      {blGlyphLeft, [](const TRect& g, const TRect& t) { return g.right + 3 <= t.left; }},
      {blGlyphRight, [](const TRect& g, const TRect& t) { return t.right + 3 <= g.left; }},
      {blGlyphTop, [](const TRect& g, const TRect& t) { return g.bottom + 3 <= t.top && g.left == 47; }},
      {blGlyphBottom, [](const TRect& g, const TRect& t) { return t.bottom <= g.top && g.left == 47; }},
  };
  for (const Row& r : rows) {
    b->SetLayout(r.Layout);
    auto bitmap = Painted(b);
    TRect g = BoxOf(bitmap.get(), clRed), t = textBox(bitmap.get());
    // Makes sure the glyph was found whole, since the placement check means nothing on an empty
    // box.
    EXPECT_EQ(g.Width(), 4) << r.Layout;
    EXPECT_TRUE(r.Placed(g, t)) << r.Layout << " glyph " << g.left << "," << g.top << " text " << t.left << "," << t.top
                                << "-" << t.right << "," << t.bottom;
  }
  // Disabled with AutoGray: the red becomes a light grey (mean 85 + 100 = 185).
  b->SetEnabled(false);
  auto grey = Painted(b);
  // A right edge of -1 is the box of a colour that was not found.
  EXPECT_EQ(BoxOf(grey.get(), clRed).right, -1);
  EXPECT_EQ(BoxOf(grey.get(), RGBColor(185, 185, 185)).Width(), 4);
  // The button is still disabled; without AutoGray the glyph keeps its red.
  b->SetAutoGray(false);
  EXPECT_EQ(BoxOf(Painted(b).get(), clRed).Width(), 4);
}

}  // namespace

namespace {

// Two digits a byte, high half first: 0x4D gives "4D".
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// A stored glyph in the older form: a 32-bit size and the bitmap file, without a class name.
TEST_F(XPButtonTest, GlyphsReadInBothStoredFormsAndAreWrittenInTheCurrentOne) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(5, 5);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect(0, 0, 5, 5));
  std::vector<uint8_t> file = bitmap.SaveToBytes();
  // With the usual 54 bytes of headers and five rows padded to 16 bytes, the file has 54 + 80 =
  // 134 bytes, so the first byte is 0x86.
  ASSERT_GT(file.size() & 0xFF, 63u) << "the size's first byte must not read as a name length";
  std::vector<uint8_t> older;
  // Lowest byte first: 134 becomes 86 00 00 00.
  for (int i = 0; i < 4; ++i) older.push_back(static_cast<uint8_t>(file.size() >> (8 * i)));
  older.insert(older.end(), file.begin(), file.end());
  TForm dialog(nullptr);
  dialog.ReadDescription(
      "object Dialog: TForm\n  object Go: TZqXPButton\n    Glyph.Data = {" + Hex(older) + "}\n  end\nend\n", "old.dfm");
  auto* go = dynamic_cast<TZqXPButton*>(dialog.FindComponent("Go"));
  ASSERT_NE(go, nullptr);
  auto* glyph = dynamic_cast<TBitmap*>(go->Glyph()->Graphic());
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->Width(), 5);
  EXPECT_EQ(glyph->Canvas()->Pixel(2, 2), clRed);

  std::string text = WriteComponentToText(&dialog);
  ASSERT_NE(text.find("Glyph.Data"), std::string::npos) << text;
  TForm again(nullptr);
  // The written form has to be readable too; the pixel checked afterwards is the last corner, (4,
  // 4).
  again.ReadDescription(text, "new.dfm");
  auto* go2 = dynamic_cast<TZqXPButton*>(again.FindComponent("Go"));
  ASSERT_NE(go2, nullptr);
  auto* glyph2 = dynamic_cast<TBitmap*>(go2->Glyph()->Graphic());
  ASSERT_NE(glyph2, nullptr);
  EXPECT_EQ(glyph2->Height(), 5);
  EXPECT_EQ(glyph2->Canvas()->Pixel(4, 4), clRed);
}

TEST_F(XPButtonTest, TheFocusRectangleShowsOnlyWhenAskedFor) {
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  form->Show();
  b->SetFocus();
  // Without the focus there would be no rectangle to compare.
  ASSERT_TRUE(b->DrawingState().Contains(dsFocused));
  // The dotted rectangle runs from (3, 3) to (width - 4, height - 4) over the face.
  auto plain = Painted(b);
  b->SetShowFocusRect(true);
  auto dotted = Painted(b);
  int changed = 0;
  // At width 73 this covers x = 3 to 69. The line is dotted, so only some of these 67 pixels
  // change and the limit is a modest 10.
  for (int x = 3; x < b->Width() - 3; ++x)
    if (!(PixelOf(plain.get(), x, 3) == PixelOf(dotted.get(), x, 3))) ++changed;
  EXPECT_GT(changed, 10);
  // The middle stays the same, so only an outline was drawn.
  EXPECT_EQ(PixelOf(plain.get(), b->Width() / 2, b->Height() / 2),
            PixelOf(dotted.get(), b->Width() / 2, b->Height() / 2));
}

}  // namespace

namespace {

TEST_F(XPButtonTest, CornersOutsideTheFrameShowTheParentsColour) {
  form->SetColor(clLime);
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  // The button takes the form's lime through ParentColor, and the rounded corners let it show at
  // two opposite ends.
  EXPECT_TRUE(b->ParentColor());
  EXPECT_EQ(b->Color(), clLime);
  auto bitmap = Painted(b);
  EXPECT_EQ(PixelOf(bitmap.get(), 0, 0), RgbOf(clLime));
  EXPECT_EQ(PixelOf(bitmap.get(), b->Width() - 1, b->Height() - 1), RgbOf(clLime));
}

}  // namespace
