// The spin edit: steps by key per type and caret field (both date orders, the midnight
// wrap, the range ends), the typed-character rules, clamping, the getters' failure values,
// the range kept on leaving, the repeating buttons and the layout.
#include <gtest/gtest.h>

#include <climits>

#include "EditorsTestSupport.h"
#include "KsqXPVS.h"
#include "ksgspin.h"

namespace {

class SpinEditTest : public EditorFormTest {
 protected:
  // The base class makes the form first, since Add needs it. The separators are set before the
  // edit is created, so that no text is made with those of the machine.
  void SetUp() override {
    EditorFormTest::SetUp();
    saved = FormatSettings;
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ThousandSeparator = ',';
    FormatSettings.DateSeparator = '/';
    FormatSettings.TimeSeparator = ':';
    FormatSettings.ShortDateFormat = "d/M/yyyy";
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    // The handler captures this fixture, so TearDown has to remove it before the fixture goes; a
    // later beep would otherwise count into a dead object.
    SetEditorBeepHandler([this] { ++beeps; });
    spin = Add<TKsgSpinEdit>(10, 10, 120, 24);
  }
  void TearDown() override {
    SetEditorBeepHandler(nullptr);
    FormatSettings = saved;
    EditorFormTest::TearDown();
  }
  // The message goes straight to the window procedure, not through the queue, so no WM_CHAR is
  // made from the key and the step is finished when Key returns.
  void Key(WORD key) { SendMessageA(spin->Handle(), WM_KEYDOWN, key, 1); }
  // The cast keeps characters above 127 from being sign-extended into a huge wParam.
  void Type(char c) { SendMessageA(spin->Handle(), WM_CHAR, static_cast<unsigned char>(c), 1); }
  // The order matters: the type is set first so that the text is read under it, and the caret last
  // because a new text resets the selection.
  void Show(TKsgSpinType type, const std::string& text, int caret) {
    spin->SetSpinType(type);
    spin->SetText(text);
    spin->SetSelStart(caret);
  }

  TFormatSettings saved;
  TKsgSpinEdit* spin = nullptr;
  int beeps = 0;
};

struct KeyCase {
  const char* Name;
  TKsgSpinType Type;
  const char* DateFormat;
  const char* Text;
  // The caret counts from 0 and picks the field to step. In "15/3/2009" the first separator is at
  // 2, so caret 3 is in the month and caret 6 in the year.
  int Caret;
  WORD Key;
  const char* After;
  // Beeps tell two kinds of limit apart: an integer stopped at its maximum stays silent, while a
  // date that would leave the years 1 to 9999 beeps.
  int Beeps;
};

// clang-format off
const KeyCase kKeyCases[] = {
  {"integer up",                    sptNormal, "d/M/yyyy", "5",          0, VK_UP,    "6",          0},
  {"integer page down",             sptNormal, "d/M/yyyy", "5",          0, VK_NEXT,  "4",          0},
  {"integer at the maximum",        sptNormal, "d/M/yyyy", "100",        0, VK_UP,    "100",        0},
  {"float up by the increment",     sptFloat,  "d/M/yyyy", "1.5",        0, VK_UP,    "1.6",        0},
  {"float page up by one",          sptFloat,  "d/M/yyyy", "1.5",        0, VK_PRIOR, "2.5",        0},
  {"day first: day",                sptDate,   "d/M/yyyy", "15/3/2009",  0, VK_UP,    "16/3/2009",  0},
  {"day first: month",              sptDate,   "d/M/yyyy", "15/3/2009",  3, VK_UP,    "15/4/2009",  0},
  {"day first: year",               sptDate,   "d/M/yyyy", "15/3/2009",  6, VK_DOWN,  "15/3/2008",  0},
  {"month first: month",            sptDate,   "M/d/yyyy", "3/15/2009",  0, VK_UP,    "4/15/2009",  0},
  {"month first: day",              sptDate,   "M/d/yyyy", "3/15/2009",  2, VK_UP,    "3/16/2009",  0},
  {"month end cut",                 sptDate,   "d/M/yyyy", "31/1/2009",  4, VK_UP,    "28/2/2009",  0},
  {"past the last day",             sptDate,   "d/M/yyyy", "31/12/9999", 0, VK_UP,    "31/12/9999", 1},
  {"past the last month",           sptDate,   "d/M/yyyy", "1/12/9999",  3, VK_UP,    "1/12/9999",  1},
  {"before the first year",         sptDate,   "d/M/yyyy", "1/1/0001",   5, VK_DOWN,  "1/1/0001",   1},
  {"down from midnight: seconds",   sptTime,   "d/M/yyyy", "00:00:00",   7, VK_DOWN,  "23:59:59",   0},
  {"down from midnight: minutes",   sptTime,   "d/M/yyyy", "00:00:00",   3, VK_DOWN,  "23:59:00",   0},
  {"down from midnight: hours",     sptTime,   "d/M/yyyy", "00:00:00",   0, VK_DOWN,  "23:00:00",   0},
  {"down within the day",           sptTime,   "d/M/yyyy", "10:20:30",   0, VK_DOWN,  "09:20:30",   0},
  {"up past midnight",              sptTime,   "d/M/yyyy", "23:30:00",   1, VK_UP,    "00:30:00",   0},
  {"minute up",                     sptTime,   "d/M/yyyy", "10:59:00",   4, VK_PRIOR, "11:00:00",   0},
};
// clang-format on

TEST_F(SpinEditTest, KeysStepByTypeAndCaretField) {
  // Time steps borrow from the larger fields: a minute down from 00:00:00 gives 23:59:00, and a
  // minute up from 10:59:00 gives 11:00:00. A month step cuts the day to the new month, so
  // 31/1/2009 becomes 28/2/2009.
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.Name);
    // The date format is set before Show, as the text and the field under the caret are read by
    // it.
    FormatSettings.ShortDateFormat = c.DateFormat;
    beeps = 0;
    Show(c.Type, c.Text, c.Caret);
    Key(c.Key);
    EXPECT_EQ(spin->Text(), c.After);
    EXPECT_EQ(beeps, c.Beeps);
  }
}

TEST_F(SpinEditTest, IntegerStepsSaturateWithoutARange) {
  // Equal limits mean that there is no range. The limits of the 32-bit integer then stop the step,
  // which must not wrap round to the other sign.
  spin->MinValue = spin->MaxValue = 0;
  Show(sptNormal, "2147483647", 0);
  Key(VK_UP);
  EXPECT_EQ(spin->Text(), "2147483647");
  Show(sptNormal, "-2147483647", 0);
  spin->Increment = 5;
  Key(VK_DOWN);
  // The step of 5 from -2147483647 has room for just 1, so it stops at the lowest integer instead
  // of being refused.
  EXPECT_EQ(spin->Text(), "-2147483648");
}

TEST_F(SpinEditTest, TwentyNinthOfFebruaryIntoACommonYearRaisesAndKeepsTheValue) {
  // Caret 7 is in the year. Unlike the month step, which cuts the day, a year step from 29
  // February into 2009 raises, and the text must still be the old one afterwards.
  Show(sptDate, "29/2/2008", 7);
  // StepUp is called directly so that the exception reaches the test without having to cross a
  // window procedure.
  EXPECT_THROW(spin->StepUp(false), EConvertError);
  EXPECT_EQ(spin->Text(), "29/2/2008");
  spin->SetSelStart(0);
  // With the caret back in the day, the same date steps normally: the day after 29/2/2008 is
  // 1/3/2008.
  spin->StepUp(false);
  EXPECT_EQ(spin->Text(), "1/3/2008");
}

TEST_F(SpinEditTest, SteppingKeysNeverReachOnKeyDown) {
  std::vector<WORD> keys;
  // The handler notes what it is given. VK_HOME shows that it is connected, so the absence of the
  // four stepping keys means something.
  spin->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  for (WORD key : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT}) Key(key);
  Key(VK_HOME);
  EXPECT_EQ(keys, std::vector<WORD>{VK_HOME});
  // A read-only edit beeps instead of stepping.
  spin->SetText("5");
  spin->SetReadOnly(true);
  Key(VK_UP);
  EXPECT_EQ(spin->Text(), "5");
  // The count runs from the start of the test, so it also shows that the four steps before were
  // silent.
  EXPECT_EQ(beeps, 1);
}

struct CharCase {
  const char* Name;
  TKsgSpinType Type;
  const char* Text;
  // The selection matters because a typed character replaces it: a second minus or point is
  // allowed when the present one is selected.
  int SelStart, SelLength;
  char Char;
  bool Accepted;
};

// clang-format off
const CharCase kCharCases[] = {
  {"digit",                          sptNormal, "5",       1, 0, '7',  true},
  {"letter",                         sptNormal, "5",       1, 0, 'a',  false},
  {"decimal separator in integers",  sptNormal, "5",       1, 0, '.',  false},
  {"Ctrl+V in integers",             sptNormal, "5",       1, 0, 22,   false},
  {"carriage return",                sptFloat,  "5",       1, 0, '\r', false},
  {"backspace",                      sptNormal, "5",       1, 0, '\b', true},
  {"minus at the start",             sptNormal, "5",       0, 0, '-',  true},
  {"minus after the start",          sptNormal, "5",       1, 0, '-',  false},
  {"second minus",                   sptNormal, "-5",      0, 0, '-',  false},
  {"minus over a selected minus",    sptNormal, "-5",      0, 2, '-',  true},
  {"point in a float",               sptFloat,  "15",      1, 0, '.',  true},
  {"second point",                   sptFloat,  "1.5",     3, 0, '.',  false},
  {"point over a selected point",    sptFloat,  "1.5",     0, 3, '.',  true},
  {"thousand separator in a float",  sptFloat,  "1",       1, 0, ',',  false},
  {"decimals full",                  sptFloat,  "1.23",    4, 0, '4',  false},
  {"digit before the point",         sptFloat,  "1.23",    0, 0, '4',  true},
  {"decimals full but selected",     sptFloat,  "1.23",    3, 1, '4',  true},
  {"Ctrl+C in a float",              sptFloat,  "1",       1, 0, 3,    true},
  {"date separator in a date",       sptDate,   "1",       1, 0, '/',  true},
  {"date separator in an integer",   sptNormal, "1",       1, 0, '/',  false},
  {"time separator in a time",       sptTime,   "10:20",   5, 0, ':',  true},
  {"third time separator",           sptTime,   "10:20:3", 7, 0, ':',  false},
  {"time separator in a date",       sptDate,   "1",       1, 0, ':',  false},
};
// clang-format on

TEST_F(SpinEditTest, TypedCharactersPassTheRulesOrBeep) {
  // The precision decides the rows with full decimals. In "1.23" a 4 at the end would be a third
  // decimal and is refused, at the start it gives "41.23", and over the selected 3 it gives
  // "1.24".
  spin->SetPrecision(2);
  for (const CharCase& c : kCharCases) {
    SCOPED_TRACE(c.Name);
    beeps = 0;
    spin->SetSpinType(c.Type);
    spin->SetText(c.Text);
    // The start comes before the length, because setting the start drops the selection.
    spin->SetSelStart(c.SelStart);
    spin->SetSelLength(c.SelLength);
    // The rule is asked before the character is typed, since typing changes the text that the rule
    // looks at. The typed character must then agree with the answer: silent if accepted, one beep
    // if not.
    EXPECT_EQ(spin->AcceptsChar(c.Char), c.Accepted);
    const std::string before = spin->Text();
    Type(c.Char);
    EXPECT_EQ(beeps, c.Accepted ? 0 : 1);
    if (!c.Accepted) {
      EXPECT_EQ(spin->Text(), before);
    }
  }
}

TEST_F(SpinEditTest, ReadOnlyEditorTakesOnlyControlCharacters) {
  spin->EditorEnabled = false;
  Show(sptNormal, "5", 1);
  for (char c : {'7', '\b', '-'}) EXPECT_FALSE(spin->AcceptsChar(c)) << int(c);
  Type('7');
  Type('\b');
  EXPECT_EQ(spin->Text(), "5");
  // Just the two typed characters beep; the three direct calls of AcceptsChar answer without a
  // sound.
  EXPECT_EQ(beeps, 2);
  // Paste and cut are refused too; the keys still step.
  ASSERT_TRUE(SetClipboardText("9"));
  // The clipboard holds "9" by now, so an unchanged text means that the paste was refused and not
  // that there was nothing to paste.
  SendMessageA(spin->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(spin->Text(), "5");
  Key(VK_UP);
  EXPECT_EQ(spin->Text(), "6");
}

TEST_F(SpinEditTest, KeypadPointTypesTheDecimalSeparator) {
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '.';
  spin->ExcelStyleDecimalSeparator = true;
  Show(sptFloat, "1", 1);
  // The point is the thousand separator here, which a float refuses when it is typed as such. The
  // extra bit lies in the scan code part of lParam, and with it the point is turned into the
  // decimal separator.
  SendMessageA(spin->Handle(), WM_CHAR, '.', 1 | 0x400000);
  EXPECT_EQ(spin->Text(), "1,");
}

TEST_F(SpinEditTest, ReturnIsTabPostsATab) {
  spin->ReturnIsTab = true;
  std::vector<WORD> keys;
  spin->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  Key(VK_RETURN);
  MSG msg;
  // The posted Tab is taken out of the queue without being dispatched, so it can't move the focus
  // later.
  ASSERT_TRUE(PeekMessageA(&msg, spin->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM(VK_TAB));
  // As the posted message was never dispatched, this one call comes from the Return press itself,
  // which the handler already sees as a Tab.
  EXPECT_EQ(keys, std::vector<WORD>{VK_TAB});
}

TEST_F(SpinEditTest, UnreadableTextGivesTheFailureValues) {
  spin->MinValue = 7;
  spin->MaxValue = 10;
  spin->MinFloatValue = 2.5;
  spin->MinDateValue = EncodeDate(2001, 2, 3);
  spin->SetText("abc");
  EXPECT_EQ(spin->Value(), 7);
  EXPECT_DOUBLE_EQ(spin->FloatValue(), 7.0);  // the integer minimum
  EXPECT_DOUBLE_EQ(spin->DateValue(), EncodeDate(2001, 2, 3));
  EXPECT_DOUBLE_EQ(spin->TimeValue(), 0);
  // One more than the highest integer counts as unreadable: the value falls back to the minimum 7
  // and is not clamped to the maximum 10.
  spin->SetText("2147483648");
  EXPECT_EQ(spin->Value(), 7);
  // For dates "0" and an empty text are not failures but mean the present moment, so they don't
  // give MinDateValue as "abc" does. The tolerance of one day leaves room for the clock.
  for (const char* now : {"0", ""}) {
    spin->SetText(now);
    EXPECT_NEAR(spin->DateValue(), Now(), 1.0);
  }
}

TEST_F(SpinEditTest, ClampingOnlyWithARange) {
  spin->SetValue(500);
  EXPECT_EQ(spin->Text(), "100");
  // This lifts the integer range and no other. The float has limits of its own, so -3 below still
  // becomes 0.
  spin->MinValue = spin->MaxValue = 0;
  spin->SetValue(500);
  EXPECT_EQ(spin->Text(), "500");
  spin->SetSpinType(sptFloat);
  spin->SetFloatValue(-3);
  EXPECT_EQ(spin->Text(), "0");
  spin->SetPrecision(2);
  spin->SetFloatValue(1.5);
  EXPECT_EQ(spin->Text(), "1.50");
  spin->MinDateValue = EncodeDate(2009, 1, 1);
  spin->MaxDateValue = EncodeDate(2009, 12, 31);
  spin->SetSpinType(sptDate);
  spin->SetDateValue(EncodeDate(2010, 5, 5));
  EXPECT_EQ(spin->Text(), "31/12/2009");
}

TEST_F(SpinEditTest, LeavingBringsTheValueBackIntoItsRange) {
  auto* other = Add<TEdit>(10, 60, 80, 21);
  spin->SetFocus();
  // SetText takes a value outside the range as it is; the edit brings it back when it loses the
  // focus, so the other control is needed to take it.
  spin->SetText("500");
  other->SetFocus();
  EXPECT_EQ(spin->Text(), "100");
  // A time is kept within the date range.
  spin->SetSpinType(sptTime);
  // A time is the fraction of a day, so the limits are 0.25 and 0.5. 18:00 is 0.75 and comes back
  // to 0.5, which is 12:00.
  spin->MinDateValue = EncodeTime(6, 0, 0, 0);
  spin->MaxDateValue = EncodeTime(12, 0, 0, 0);
  spin->SetFocus();
  spin->SetText("18:00:00");
  other->SetFocus();
  EXPECT_EQ(spin->Text(), "12:00:00");
}

TEST_F(SpinEditTest, ButtonsRepeatWhileHeld) {
  spin->SetText("5");
  TKsgSpinButton* buttons = spin->Button();
  TKsqTimerSpeedButton* up = buttons->UpButton();
  // The two buttons have no windows of their own: the mouse messages go to the window that holds
  // them, with the point given in its coordinates.
  const LPARAM inUp = MAKELPARAM(up->Left() + 3, up->Top() + 3);
  SendMessageA(buttons->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, inUp);
  ASSERT_NE(up->RepeatTimer(), nullptr);
  EXPECT_TRUE(up->RepeatTimer()->Enabled());
  EXPECT_EQ(up->RepeatTimer()->Interval(), 400u);
  EXPECT_EQ(spin->Text(), "5");  // the press itself steps nothing
  // The tick is called directly so that the test needn't wait. The first one also shortens the
  // interval from the starting delay of 400 to the repeat rate of 100.
  up->RepeatTick(nullptr);
  EXPECT_EQ(up->RepeatTimer()->Interval(), 100u);
  EXPECT_EQ(spin->Text(), "6");
  up->RepeatTick(nullptr);
  EXPECT_EQ(spin->Text(), "7");
  // Release stops the timer and steps once more, so a hold of two ticks makes three steps: 5, 6,
  // 7, 8. A short click makes just one.
  SendMessageA(buttons->Handle(), WM_LBUTTONUP, 0, inUp);
  EXPECT_FALSE(up->RepeatTimer()->Enabled());
  EXPECT_EQ(spin->Text(), "8");  // the button's own click on release
  // The down button; the float type steps by IncrementFloat.
  spin->SetSpinType(sptFloat);
  spin->SetText("1");
  TKsqTimerSpeedButton* down = buttons->DownButton();
  const LPARAM inDown = MAKELPARAM(down->Left() + 3, down->Top() + 3);
  SendMessageA(buttons->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, inDown);
  SendMessageA(buttons->Handle(), WM_LBUTTONUP, 0, inDown);
  EXPECT_EQ(spin->Text(), "0.9");
}

TEST_F(SpinEditTest, SpinButtonLayoutByDirection) {
  auto* buttons = Add<TKsgSpinButton>(200, 10, 15, 24);
  // The two buttons share a row of pixels: up ends before 12 while down starts at 11. Lying side
  // by side they don't: down ends before 10 and up starts at 11.
  EXPECT_EQ(buttons->UpButton()->BoundsRect(), TRect(0, 0, 15, 12));
  EXPECT_EQ(buttons->DownButton()->BoundsRect(), TRect(0, 11, 15, 24));
  buttons->SetWidth(10);
  // A width below the minimum is raised: to 15 with the buttons above each other, to 20 with them
  // side by side.
  EXPECT_EQ(buttons->Width(), 15);
  buttons->SetDirection(spHorizontal);
  EXPECT_EQ(buttons->Width(), 20);
  buttons->SetWidth(10);
  EXPECT_EQ(buttons->Width(), 20);
  EXPECT_EQ(buttons->DownButton()->BoundsRect(), TRect(0, 0, 10, 24));
  EXPECT_EQ(buttons->UpButton()->BoundsRect(), TRect(11, 0, 21, 24));
  EXPECT_EQ(buttons->UpButton()->Arrow, saRight);
  // The default arrows come from the resources.
  EXPECT_EQ(buttons->UpGlyph()->Width(), 9);
  EXPECT_EQ(buttons->DownGlyph()->Height(), 6);
  // This answer makes a dialog leave the arrow keys to the control instead of using them to move
  // the focus.
  EXPECT_EQ(SendMessageA(buttons->Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(SpinEditTest, EditLayoutLeavesRoomForTheButtons) {
  EXPECT_EQ(spin->Button()->BoundsRect(), TRect(120 - 15 - 5, 0, 120 - 5, 24 - 5));
  // Windows may adjust the text rectangle an edit is given, so the wanted one goes through
  // SystemTextRect before the comparison and isn't compared directly.
  const RECT requested{0, 0, spin->ClientWidth() - 15 - 2, spin->ClientHeight() + 1};
  EXPECT_EQ(TextRectOf(spin->Handle()), SystemTextRect(spin, requested));
  spin->SetBorderStyle(bsNone);
  spin->SetHeight(25);
  const RECT borderless{1, 1, spin->ClientWidth() - 15 - 1 - 2, spin->ClientHeight() + 1};
  EXPECT_EQ(TextRectOf(spin->Handle()), SystemTextRect(spin, borderless));
  // A font taller than the edit raises it to its least height.
  spin->SetBorderStyle(bsSingle);
  // A negative height asks for the height of the characters without the internal leading, so
  // tmHeight can be larger than 28.
  spin->Font()->SetHeight(-28);
  HDC dc = GetDC(nullptr);
  TEXTMETRICA font{}, system{};
  HGDIOBJ old = SelectObject(dc, spin->Font()->Handle());
  GetTextMetricsA(dc, &font);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetricsA(dc, &system);
  // The former font goes back into the device context before it is released, so that the edit's
  // font isn't left selected there.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  spin->SetHeight(20);
  // With a system font of 16, an edit font of 34 and borders of 1 the least height would be 16 / 4
  // + 34 + 2 + 4 = 44, so the 20 asked for doesn't hold.
  EXPECT_EQ(spin->Height(),
            std::min(system.tmHeight, font.tmHeight) / 4 + font.tmHeight + 2 + 4 * GetSystemMetrics(SM_CYBORDER));
}

TEST_F(SpinEditTest, ThemedButtonsAreTheThemesSpinParts) {
  // Without an active theme there would be no parts to compare with, so the test stops here.
  ASSERT_TRUE(ThemeActive());
  auto* buttons = Add<TKsgSpinButton>(200, 10, 15, 24);
  buttons->SetXPLook(true);
  auto painted = Painted(buttons);
  for (const auto& [part, r] : {std::pair{1, RECT{0, 0, 15, 12}}, std::pair{2, RECT{0, 11, 15, 24}}}) {
    // The expected picture starts from the button face colour, so that places the theme leaves
    // transparent can match too.
    auto expected = SolidBitmap(15, 24, clBtnFace);
    ASSERT_TRUE(DrawThemePart(buttons->Handle(), L"spin", expected->Canvas()->Handle(), part, 1, r));
    // Two pixels at each side are left out, among them the row that both buttons share: up is
    // compared in rows 2 to 9, down in rows 13 to 21.
    EXPECT_TRUE(SamePixels(painted.get(), expected.get(), TRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2)))
        << part;
  }
}

TEST_F(SpinEditTest, LoadedTextComesFromTheStoredValues) {
  spin->SetState(csLoading, true);
  spin->SetSpinType(sptDate);
  spin->SetDateValue(EncodeDate(2009, 7, 4));
  EXPECT_EQ(spin->Text(), "0");  // nothing written while loading
  // The flag is cleared first, because the text is held back while it is set; Loaded then writes
  // the stored date in the format of the moment.
  spin->SetState(csLoading, false);
  static_cast<TComponent*>(spin)->Loaded();
  EXPECT_EQ(spin->Text(), "4/7/2009");
}

TEST_F(SpinEditTest, SmallRoutines) {
  // Positions count from 1 and the search begins after the given one, so passing each result back
  // finds the next separator, until 0 says there is none.
  EXPECT_EQ(PosAfter("/", "1/2/3", 0), 2);
  EXPECT_EQ(PosAfter("/", "1/2/3", 2), 4);
  EXPECT_EQ(PosAfter("/", "1/2/3", 4), 0);
  // AddYears keeps the time of day, while AddToDate drops it in a year step.
  EXPECT_DOUBLE_EQ(AddYears(1, EncodeDate(2009, 3, 4) + 0.5), EncodeDate(2010, 3, 4) + 0.5);
  // This is the exception that a year step from 29 February lets through.
  EXPECT_THROW(AddYears(1, EncodeDate(2008, 2, 29)), EConvertError);
}

}  // namespace
