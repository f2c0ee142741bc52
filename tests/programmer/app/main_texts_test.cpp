// The texts the main window builds and the history rules, as tables.
#include "FileHistory.h"
#include "MainTexts.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// The row 59.9996 fails if the seconds are rounded after the minutes are split off: it is 60000 ms
// when rounded, which carries to 01:00.000. Minutes have at least two digits and may grow, so
// 6000.25 s is 100 minutes and 250 ms.
TEST(MainTexts, ElapsedTimeCountsHoursIntoTheMinutesAndShowsThreeDigitsOfMilliseconds) {
  const struct {
    double Seconds;
    const char* Shown;
  } cases[] = {
      {0.0, "00:00.000"},     {3.005, "00:03.005"}, {3.05, "00:03.050"},   {3.125, "00:03.125"},
      {59.9996, "01:00.000"}, {75.5, "01:15.500"},  {3601.0, "60:01.000"}, {6000.25, "100:00.250"},
  };
  for (const auto& c : cases) EXPECT_EQ(ElapsedTimeText(c.Seconds), c.Shown) << c.Seconds;
}

// The counters stand in the order CODE, DATA, LOCK, FUSE. The verify text has tabs around its
// heading and no line break at the end, while the write text ends each of its lines with one. With
// all counters zero the write text is just the heading and its blank line.
TEST(MainTexts, VerifyListsAllFourCountersAndWriteOnlyTheNonZeroOnes) {
  const struct {
    TVerifyCounts Counts;
    bool Any;
    const char* Verify;
    const char* Write;
  } cases[] = {
      {{0, 0, 0, 0},
       false,
       "\tDifferences found !\t\r\n\r\n- CODE: 0 Error(s)\r\n- DATA: 0 Error(s)\r\n- LOCK bits: 0 Error(s)\r\n"
       "- FUSE bits: 0 Error(s)",
       "Differences found !\r\n\r\n"},
      {{0, 0, 1, 0},
       true,
       "\tDifferences found !\t\r\n\r\n- CODE: 0 Error(s)\r\n- DATA: 0 Error(s)\r\n- LOCK bits: 1 Error(s)\r\n"
       "- FUSE bits: 0 Error(s)",
       "Differences found !\r\n\r\n- LOCK bits: 1 Error(s)\r\n"},
      {{1234, 7, 0, 2},
       true,
       "\tDifferences found !\t\r\n\r\n- CODE: 1234 Error(s)\r\n- DATA: 7 Error(s)\r\n- LOCK bits: 0 Error(s)\r\n"
       "- FUSE bits: 2 Error(s)",
       "Differences found !\r\n\r\n- CODE: 1234 Error(s)\r\n- DATA: 7 Error(s)\r\n- FUSE bits: 2 Error(s)\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Counts.Any(), c.Any);
    EXPECT_EQ(VerifyDifferencesText(c.Counts), c.Verify);
    EXPECT_EQ(WriteDifferencesText(c.Counts), c.Write);
  }
}

TEST(MainTexts, CaptionAndProgrammerVersion) {
  EXPECT_EQ(MainCaptionText(), "Korvalis - Quillon Programmer   [ v2.10 ]");
  // The width is a minimum: 7 gains a zero, and 123 keeps its three digits instead of being cut to
  // two.
  EXPECT_EQ(PadNumber(7, 2), "07");
  EXPECT_EQ(PadNumber(123, 2), "123");
  // Each revision byte is shown in decimal, padded to two digits and joined by dots, so 10 and 25
  // appear as they are and 2 as "02".
  const std::array<std::uint8_t, 4> revision{2, 6, 10, 25};
  EXPECT_EQ(HardwareVersionText("Quillon prog - 8051", revision), " HW:  Quillon prog - 8051   v02.06.10.25");
}

namespace {

// Positions count from 1, and unused ones come back as empty strings, so the result has Size
// entries however few names are held.
std::vector<std::string> Names(const TFileHistory& History) {
  std::vector<std::string> names;
  for (int n = 1; n <= TFileHistory::Size; ++n) names.push_back(History.At(n));
  return names;
}

// F1 is at the top, and places after Count stay empty.
TFileHistory Numbered(int Count) {
  TFileHistory history("LastFile F");
  for (int n = 1; n <= Count; ++n) history.SetAt(n, "F" + std::to_string(n));
  return history;
}

}  // namespace

TEST(FileHistory, LoadsMoveTheirNameToTheTop) {
  TFileHistory history = Numbered(10);
  // F4 leaves the fourth place, so F1 to F3 each move down one while F5 to F10 stay where they
  // are.
  history.MoveToTop("F4");
  EXPECT_EQ(Names(history), (std::vector<std::string>{"F4", "F1", "F2", "F3", "F5", "F6", "F7", "F8", "F9", "F10"}));
  // Moving the name already at the top changes nothing and adds no second copy.
  history.MoveToTop("F4");
  EXPECT_EQ(history.At(1), "F4");
  EXPECT_EQ(history.At(2), "F1");

  history.MoveToTop("NEW");  // an eleventh name pushes the tenth out
  EXPECT_EQ(Names(history), (std::vector<std::string>{"NEW", "F4", "F1", "F2", "F3", "F5", "F6", "F7", "F8", "F9"}));

  history.MoveToTop("new");  // compared with case
  EXPECT_EQ(history.At(1), "new");
  EXPECT_EQ(history.At(2), "NEW");

  TFileHistory fresh("LastFile E");
  EXPECT_TRUE(fresh.Empty());
  fresh.MoveToTop("A");
  EXPECT_FALSE(fresh.Empty());
  EXPECT_EQ(Names(fresh), (std::vector<std::string>{"A", "", "", "", "", "", "", "", "", ""}));
  // The position follows the prefix directly, without padding or a space.
  EXPECT_EQ(fresh.ValueName(10), "LastFile E10");
}

TEST(FileHistory, AChoiceSwapsTheChosenNameWithTheFirst) {
  TFileHistory history = Numbered(5);
  // F3 and F1 trade places and F2 stays put; MoveToTop would have given F3, F1, F2 instead.
  history.SwapWithTop(L"F3");
  EXPECT_EQ(Names(history), (std::vector<std::string>{"F3", "F2", "F1", "F4", "F5", "", "", "", "", ""}));
  history.SwapWithTop(L"F3");
  EXPECT_EQ(history.At(1), "F3");
  EXPECT_EQ(history.At(3), "F1");
  // Where the name stands when the choice is made, and a name gone from it meanwhile to the top.
  history.SwapWithTop(L"F5");
  EXPECT_EQ(Names(history), (std::vector<std::string>{"F5", "F2", "F1", "F4", "F3", "", "", "", "", ""}));
  // A name that is not in the list has no place to swap with, so it goes in at the top and the
  // five others move down, making six.
  history.SwapWithTop(L"GONE");
  EXPECT_EQ(Names(history), (std::vector<std::string>{"GONE", "F5", "F2", "F1", "F4", "F3", "", "", "", ""}));
}

// An entry is kept in every letter as it moves; the program reads a letter its code page lacks
// as "?". Chosen, it swaps with the first as kept; a name loaded with "?" is another name.
TEST(FileHistory, EntriesKeepEveryLetterAsTheyMove) {
  TFileHistory history("LastFile F");
  history.SetTextAt(1, L"C:\\T\u0151ST.HEX");
  history.MoveToTop("C:\\B.HEX");
  EXPECT_EQ(history.TextAt(2), L"C:\\T\u0151ST.HEX");
  EXPECT_EQ(history.At(2), "C:\\T?ST.HEX");
  // The entry is passed in its wide form. Its "?" reading would match nothing and be added as a
  // new name, leaving three entries, which the check of the third place would catch.
  history.SwapWithTop(history.TextAt(2));
  EXPECT_EQ(history.TextAt(1), L"C:\\T\u0151ST.HEX");
  EXPECT_EQ(history.TextAt(2), L"C:\\B.HEX");
  EXPECT_EQ(history.TextAt(3), L"") << "swapped, not added";
  // This name differs from the kept one, so it is inserted at the top and the entry with the real
  // letter drops to second.
  history.MoveToTop("C:\\T?ST.HEX");
  EXPECT_EQ(history.TextAt(2), L"C:\\T\u0151ST.HEX");
}

// The access key is the position's last digit, so 10 marks its 0 and leaves 1 to the first entry.
// An empty entry has no access key and no space after the dash. Each ampersand in a name is
// doubled so that the menu shows it rather than taking it as a key mark: "A&&B" becomes "A&&&&B".
TEST(FileHistory, MenuCaptions) {
  const struct {
    int Position;
    const char* Name;
    const char* Caption;
  } cases[] = {
      {1, "C:\\A.HEX", "&1 - C:\\A.HEX"},
      {3, "C:\\B.HEX", "&3 - C:\\B.HEX"},
      {10, "C:\\J.HEX", "1&0 - C:\\J.HEX"},
      {4, "", "4 -"},
      {10, "", "10 -"},
      {2, "C:\\R&D\\A&&B.HEX", "&2 - C:\\R&&D\\A&&&&B.HEX"},
  };
  for (const auto& c : cases) EXPECT_EQ(HistoryCaption(c.Position, c.Name), c.Caption) << c.Name;
}
