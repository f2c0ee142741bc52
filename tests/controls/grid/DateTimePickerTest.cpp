// The date-time pickers: the time picker made on demand, values without milliseconds in
// both windows, the kinds, the events of the time part, the three layouts, and the flat
// border's colours and outline on memory bitmaps.
#include <gtest/gtest.h>

#include "EditorsTestSupport.h"
#include "GridEditorsSampleSizes.h"
#include "KsqDateTimePicker.h"

namespace {

// Checks a picker that carries a second picker for its time part, chiefly by comparing the value
// the control reports with the value each of the two windows holds. The base fixture shows a form
// before each test and frees it afterwards, and AddPicker puts a picker on that form. Tests that
// depend on when the window or the parent arrives build the picker by hand and delete it
// themselves. Layout and border painting are also called as plain functions, with system versions,
// sizes and colours passed in, so that several systems' results can be checked on one machine.
class DateTimePickerTest : public EditorFormTest {
 protected:
  TKsqDateTimePicker* AddPicker() { return Add<TKsqDateTimePicker>(10, 10, 220, 24); }
  // Reads the value from the window, not from the object, so a value that never reached the window
  // is noticed. EXPECT does not stop the caller: if the window answers anything but GDT_VALID, the
  // test has failed but goes on with whatever st holds.
  static SYSTEMTIME WindowTime(TWinControl* picker) {
    SYSTEMTIME st{};
    EXPECT_EQ(SendMessageA(picker->Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_VALID);
    return st;
  }
};

TEST_F(DateTimePickerTest, TimePickerIsMadeOnlyWhenNeeded) {
  // clang-format off
  const struct { const char* Name; void (*Make)(TKsqDateTimePicker*); } cases[] = {
    {"window made", [](TKsqDateTimePicker* p) { p->HandleNeeded(); }},
    {"loaded",      [](TKsqDateTimePicker* p) { static_cast<TComponent*>(p)->Loaded(); }},
    {"kind set",    [](TKsqDateTimePicker* p) { p->SetKind(dkDateTime); }},
    {"value set",   [](TKsqDateTimePicker* p) { p->SetDateTime(EncodeDate(2009, 2, 3)); }},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case needs a fresh picker, because a time picker made by one trigger would still be
    // there for the next. Creation is spelled out here so that the null check can come before
    // SetParent.
    auto* picker = new TKsqDateTimePicker(form.get());
    EXPECT_EQ(picker->Kind(), dkDateTime);
    EXPECT_EQ(picker->TimePicker(), nullptr);
    picker->SetParent(form.get());
    c.Make(picker);
    // ASSERT, because the next line dereferences the pointer. Leaving early loses nothing: the
    // form owns the picker and frees it.
    ASSERT_NE(picker->TimePicker(), nullptr);
    EXPECT_EQ(picker->TimePicker()->Kind(), dtkTime);
    delete picker;
  }
}

TEST_F(DateTimePickerTest, ValueDropsItsMillisecondsInBothWindows) {
  auto* picker = AddPicker();
  const TDateTime value = EncodeDate(2009, 2, 3) + EncodeTime(13, 14, 15, 500);
  picker->SetDateTime(value);
  // Both windows get the whole value, so the year is expected from the time picker and the hour
  // from the date picker as well.
  for (TWinControl* window : {static_cast<TWinControl*>(picker), static_cast<TWinControl*>(picker->TimePicker())}) {
    const SYSTEMTIME st = WindowTime(window);
    EXPECT_EQ(st.wYear, 2009);
    EXPECT_EQ(st.wDay, 3);
    EXPECT_EQ(st.wHour, 13);
    EXPECT_EQ(st.wSecond, 15);
    // The milliseconds are cut off and not rounded: 13:14:15.500 must leave second 15 with 0
    // milliseconds, not second 16.
    EXPECT_EQ(st.wMilliseconds, 0);
  }
  EXPECT_DOUBLE_EQ(picker->DateTime(), EncodeDate(2009, 2, 3) + EncodeTime(13, 14, 15, 0));
}

TEST_F(DateTimePickerTest, ValueSetBeforeTheWindowIsShown) {
  const TDateTime value = EncodeDate(2009, 2, 3) + EncodeTime(13, 14, 15, 0);
  for (TKsqDateTimeKind kind : {dkDateTime, dkDate, dkTime}) {
    auto* picker = new TKsqDateTimePicker(form.get());
    picker->SetKind(kind);
    // There is no parent yet, so the value has to be kept until HandleNeeded makes the window and
    // can pass it on.
    picker->SetDateTime(value);
    picker->SetParent(form.get());
    picker->HandleNeeded();
    // The kind must not trim the value: a picker of kind dkDate still returns 13:14:15, and one of
    // kind dkTime still returns the day.
    EXPECT_DOUBLE_EQ(picker->DateTime(), value) << kind;
    EXPECT_EQ(WindowTime(picker).wYear, 2009) << kind;
    delete picker;
  }
}

TEST_F(DateTimePickerTest, DaysBefore1899KeepTheirTime) {
  auto* picker = AddPicker();
  // 29 December 1899, 18:00: day -1 and three quarters of a day.
  picker->SetDateTime(-1.75);
  // In a negative TDateTime the fraction still counts forward from midnight. Simply adding day and
  // time would give -1 + 0.75 = -0.25, which means 30 December 1899, 06:00.
  EXPECT_DOUBLE_EQ(picker->DateTime(), -1.75);
  const SYSTEMTIME st = WindowTime(picker);
  EXPECT_EQ(st.wYear, 1899);
  EXPECT_EQ(st.wDay, 29);
  EXPECT_EQ(WindowTime(picker->TimePicker()).wHour, 18);
  // The day number is negative here, so noon is written by subtracting the half day; adding it
  // would name another day.
  picker->SetDateTime(EncodeDate(1800, 6, 1) - 0.5);  // 1 June 1800, noon
  EXPECT_DOUBLE_EQ(picker->DateTime(), EncodeDate(1800, 6, 1) - 0.5);
}

TEST_F(DateTimePickerTest, TimeReachesTheTimePickerInTheDateAndTimeKind) {
  auto* picker = AddPicker();
  picker->SetDateTime(EncodeDate(2010, 5, 6) + EncodeTime(8, 0, 0, 0));
  picker->SetTime(EncodeTime(21, 30, 0, 0));
  EXPECT_EQ(WindowTime(picker->TimePicker()).wHour, 21);
  // SetTime replaces only the fraction of the value; 6 May 2010 stays.
  EXPECT_DOUBLE_EQ(picker->DateTime(), EncodeDate(2010, 5, 6) + EncodeTime(21, 30, 0, 0));
  picker->SetKind(dkTime);
  picker->SetTime(EncodeTime(7, 5, 0, 0));
  // In kind dkTime the outer window itself shows the time, so the hour is read there.
  EXPECT_EQ(WindowTime(picker).wHour, 7);
}

TEST_F(DateTimePickerTest, OtherKindsHideTheTimePickerOrFreeItWhileDesigning) {
  auto* picker = AddPicker();
  picker->HandleNeeded();
  EXPECT_TRUE(picker->TimePicker()->Visible());
  picker->SetKind(dkDate);
  EXPECT_FALSE(picker->TimePicker()->Visible());
  // The qualified call reaches the base class's own kind, which decides what the outer window
  // shows; the derived Kind has a third value for date and time together.
  EXPECT_EQ(picker->TDateTimePicker::Kind(), dtkDate);
  picker->SetKind(dkTime);
  EXPECT_EQ(picker->TDateTimePicker::Kind(), dtkTime);
  picker->SetDesigning(true);
  picker->SetKind(dkDate);
  // At run time the time picker was only hidden by the same change to dkDate; while designing it
  // has to be gone.
  EXPECT_EQ(picker->TimePicker(), nullptr);
}

TEST_F(DateTimePickerTest, TimePartChangesAndKeysReachTheOuterPicker) {
  auto* picker = AddPicker();
  picker->HandleNeeded();
  std::vector<std::string> events;
  picker->OnChange = [&](TObject* sender) {
    // The sender must be the outer picker although the notice comes from the inner one.
    EXPECT_EQ(sender, picker);
    events.push_back("change");
  };
  picker->OnTimeChange = [&](TObject*) { events.push_back("time"); };
  picker->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { events.push_back("key " + std::to_string(key)); };
  NMDATETIMECHANGE change{};
  change.nmhdr.hwndFrom = picker->TimePicker()->Handle();
  change.nmhdr.code = DTN_DATETIMECHANGE;
  change.dwFlags = GDT_VALID;
  GetLocalTime(&change.st);
  // CN_NOTIFY is the form in which the VCL hands a WM_NOTIFY back to the control that caused it,
  // so the change can be simulated without a user.
  picker->TimePicker()->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
  picker->TimePicker()->Perform(WM_KEYDOWN, VK_UP, 0);
  // One comparison fixes number and order: OnChange comes before OnTimeChange, and VK_UP arrives
  // as key 38.
  EXPECT_EQ(events, (std::vector<std::string>{"change", "time", "key 38"}));
}

TEST_F(DateTimePickerTest, ThreeLayoutsOfTheTimePicker) {
  // A 200 x 24 picker and a 40-pixel time text (71 pixels with its margin).
  // clang-format off
  const struct { const char* Name; bool Vista, Comctl6; int Bevel; TRect Expected; } cases[] = {
    {"older systems",           false, false, 0, Bounds(200 - 71 - 21, -2, 71, 24)},
    {"newer, common controls 5", true, false,  0, Bounds(200 - 71 - 23, -2, 71, 24)},
    {"newer, common controls 6", true, true,   0, Bounds(200 - 71 - 34, 1, 71, 22)},
    {"newer, 6, bevelled",       true, true,   4, Bounds(200 - 71 - 4 - 34, 1, 71, 18)},
    {"newer, 5, bevelled",       true, false,  4, Bounds(200 - 71 - 4 - 23, -2, 71, 20)},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(TimePickerBounds(200, 24, 40, c.Vista, c.Comctl6, c.Bevel), c.Expected) << c.Name;
  // The picker on this system: newer, Wine's common controls 5.
  auto* picker = AddPicker();
  picker->HandleNeeded();
  const TRect placed = picker->TimePicker()->BoundsRect();
  // This is the second row of the table: 106 + 71 + 23 = 200. Checking the distance from the right
  // edge keeps the test independent of the font's text width.
  EXPECT_EQ(placed.right + 23, picker->Width());
  EXPECT_EQ(placed.top, -2);
  EXPECT_EQ(placed.Height(), picker->Height());
}

// A date-and-time picker as wide as the editors' sample makes it shows its whole date left of
// its time part (at 140 pixels "2 /" showed, the time part over the rest).
TEST_F(DateTimePickerTest, TheSamplesWidthShowsTheWholeDateBesideTheTime) {
  auto* picker = Add<TKsqDateTimePicker>(10, 10, kSampleDateTimePickerWidth, 22);
  picker->SetDateTime(EncodeDate(2009, 12, 28) + EncodeTime(13, 14, 15, 0));
  picker->HandleNeeded();
  TBitmap measure;
  measure.Canvas()->Font()->Assign(picker->Font());
  const int date = measure.Canvas()->TextWidth(DateToStr(picker->Date()));
  // Six pixels are added to the measured text, so a date that just touches the time part does not
  // pass.
  EXPECT_LE(date + 6, picker->TimePicker()->Left()) << DateToStr(picker->Date());
}

TEST_F(DateTimePickerTest, OutlineTakesTheParentsColourWhenBorderless) {
  form->SetColor(clYellow);
  auto* flat = Add<TCustomDateTimePicker>(10, 40, 120, 22);
  EXPECT_FALSE(flat->Ctl3D());
  EXPECT_EQ(flat->BorderStyle(), bsNone);
  EXPECT_EQ(flat->OutlinePen(), clYellow);
  flat->SetBorderStyle(bsSingle);
  flat->BorderColor = clRed;
  EXPECT_EQ(flat->OutlinePen(), clRed);
  // From here on the controls see common controls version 6; TearDown puts the source back.
  SetComctlVersionSource(ComctlSix);
  auto* themed = Add<TCustomDateTimePicker>(10, 70, 120, 22);
  themed->SetBorderStyle(bsSingle);
  EXPECT_EQ(themed->OutlinePen(), TColor(0xB99D7F));
  // A borderless picker painted on a parent: its outline is the parent's colour.
  flat->SetBorderStyle(bsNone);
  auto painted = Painted(flat);
  // BorderColor is still red at this point, so yellow also proves that a borderless picker ignores
  // it.
  EXPECT_EQ(PixelOf(painted.get(), 0, 10), RgbOf(clYellow));
  EXPECT_EQ(PixelOf(painted.get(), 60, 21), RgbOf(clYellow));
}

TEST_F(DateTimePickerTest, OutlinePainterDrawsTheEdgeAndTheInnerCorner) {
  auto bitmap = SolidBitmap(40, 20, clWhite);
  PaintPickerBorder(bitmap->Canvas()->Handle(), 40, 20, clRed, clBlue);
  // Two full rows of 40 and two columns of the 18 rows between them, 116 pixels, so that no corner
  // is counted twice.
  EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 0, 40, 20), clRed), 2 * 40 + 2 * 18);
  EXPECT_EQ(PixelOf(bitmap.get(), 1, 1), RgbOf(clBlue));
  EXPECT_EQ(PixelOf(bitmap.get(), 1, 18), RgbOf(clBlue));
  EXPECT_EQ(PixelOf(bitmap.get(), 38, 1), RgbOf(clBlue));
  EXPECT_EQ(PixelOf(bitmap.get(), 2, 2), RgbOf(clWhite));
  auto outline = SolidBitmap(40, 20, clWhite);
  PaintPickerBorder(outline->Canvas()->Handle(), 40, 20, clRed, clNone);
  // With clNone as second colour the inner corner is left out and the background stays.
  EXPECT_EQ(PixelOf(outline.get(), 1, 1), RgbOf(clWhite));
}

TEST_F(DateTimePickerTest, VersionAndDefaults) {
  auto* picker = AddPicker();
  EXPECT_EQ(picker->Version(), "1.0.1.0");
  EXPECT_EQ(picker->BorderStyle(), bsSingle);
  EXPECT_TRUE(picker->Ctl3D());
  EXPECT_EQ(GetWindowLongA(picker->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
}

}  // namespace
