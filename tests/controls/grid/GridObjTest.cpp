// The grid's helper objects: integer lists and their change notices, sort column lists,
// the owning control list, arrow-window regions, the pop-up caption and the small readers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Forms.h"
#include "KsqObj.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

namespace {

// The tests here drive the grid's helper objects directly and check their state, the notices they
// send and what they free or paint. The list fixture records each change notice, so a test can
// compare both the list's text and the number of notices after an operation. Ownership is checked
// with objects that count themselves. The arrow windows and the pop-up button are created under a
// form, so they use the fixture that prepares the VCL; their shapes are compared as regions and
// their painting as pixels.
class IntListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.OnChange = [this](TObject* sender, int col, int row) {
      EXPECT_EQ(sender, &list);
      notices.push_back({col, row});
    };
  }
  // The two numbers are not entries: the list starts empty and hands 3 and 4 back as column and
  // row with every notice.
  TIntList list{3, 4};
  std::vector<std::pair<int, int>> notices;
};

TEST_F(IntListTest, ChangesAreReported) {
  struct Step {
    const char* name;
    std::function<void(TIntList&)> op;
    size_t notices;
    const char* after;
  };
  // The steps share one list and run in order, so each starts from the text the step before it
  // left; inserting or moving a step changes what the later ones expect. Setting comma text sends
  // one notice per value read, so "7,8,9" gives 3, while an empty text clears the list and gives
  // none.
  const Step steps[] = {
      {"add", [](TIntList& l) { l.AddValue(3); }, 1, "3"},
      {"add negative", [](TIntList& l) { l.AddValue(-1); }, 1, "3,-1"},
      {"insert is silent", [](TIntList& l) { l.InsertValue(0, 12); }, 0, "12,3,-1"},
      {"set", [](TIntList& l) { l.SetInteger(0, 3); }, 1, "3,3,-1"},
      {"delete value: first only", [](TIntList& l) { l.DeleteValue(3); }, 1, "3,-1"},
      {"delete absent value", [](TIntList& l) { l.DeleteValue(99); }, 0, "3,-1"},
      {"delete at", [](TIntList& l) { l.DeleteAt(1); }, 1, "3"},
      {"comma text", [](TIntList& l) { l.SetCommaValues("7,8,9"); }, 3, "7,8,9"},
      {"empty comma text", [](TIntList& l) { l.SetCommaValues(""); }, 0, ""},
  };
  for (const Step& s : steps) {
    // Cleared before each step, so that the count belongs to that step alone.
    notices.clear();
    s.op(list);
    EXPECT_EQ(notices.size(), s.notices) << s.name;
    EXPECT_EQ(list.GetCommaValues(), s.after) << s.name;
  }
  EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{}));
  list.AddValue(1);
  EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{3, 4}}));
  EXPECT_TRUE(list.HasValue(1));
  EXPECT_THROW(list.SetInteger(5, 1), EListError);
  EXPECT_THROW(list.SetCommaValues("1,x,3"), EConvertError);
  EXPECT_EQ(list.GetCommaValues(), "1");  // what was read before the bad piece stays
}

TEST(SortIndexList, DirectionIsBit31) {
  TSortIndexList sort;
  int notices = 0;
  sort.OnChange = [&](TObject*, int, int) { ++notices; };
  sort.AddSortColumn(2, true);
  sort.AddSortColumn(4, false);
  // Descending column 4 is stored as 4 with bit 31 set, 0x80000004. As an int that is negative,
  // hence the unsigned comparison. The lookups below must mask the bit to find column 4 again.
  EXPECT_EQ(static_cast<uint32_t>(sort.GetInteger(1)), 0x80000004u);
  EXPECT_EQ(sort.IndexOfColumn(4), 1);
  EXPECT_EQ(sort.ColumnAt(1), 4);
  EXPECT_TRUE(sort.Descending(1));
  sort.ToggleDirection(4);
  EXPECT_EQ(sort.GetInteger(1), 4);
  // Two adds and one toggle make three notices. Toggling column 7, which is not in the list,
  // changes nothing and so sends none.
  EXPECT_EQ(notices, 3);
  EXPECT_EQ(sort.IndexOfColumn(7), -1);
  sort.ToggleDirection(7);
  EXPECT_EQ(notices, 3);
}

// Counts the entries alive, so that freeing can be seen.
struct Entry : TObject {
  explicit Entry(int& alive) : alive_(alive) { ++alive_; }
  ~Entry() override { --alive_; }
  // A reference to the test's own counter, which must outlive every entry.
  int& alive_;
};

TEST(ControlList, OwnsItsEntries) {
  int alive = 0;
  auto* kept = new Entry(alive);
  {
    TControlList list;
    list.Add(new Entry(alive));
    list.Add(kept);
    list.Add(new Entry(alive));
    // Three entries are alive. This one is removed and freed, leaving two and moving the kept
    // entry to index 0.
    list.DeleteAt(0);
    EXPECT_EQ(alive, 2);
    list.Delete(0);  // the plain delete leaves the object
    EXPECT_EQ(alive, 2);
  }
  // The list's destructor freed the entry it still held. The kept one had been taken out without
  // being freed, so it remains and the test must delete it.
  EXPECT_EQ(alive, 1);
  delete kept;
}

TEST(FileStringList, ReadsLineByLine) {
  TFileStringList lines;
  EXPECT_TRUE(lines.AtEnd());
  lines.SetText("a\r\nb");
  EXPECT_EQ(lines.ReadLine(), "a");
  EXPECT_EQ(lines.ReadLine(), "b");
  EXPECT_TRUE(lines.AtEnd());
  // Reading past the last line throws instead of returning an empty string, which could not be
  // told from an empty line.
  EXPECT_THROW(lines.ReadLine(), EListError);
  lines.Rewind();
  EXPECT_EQ(lines.ReadLine(), "a");
  TFilePicture picture;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(4, 4);
  picture.DrawStretched(bitmap->Canvas(), TRect(0, 0, 4, 4));  // no name: nothing, no disk
  EXPECT_EQ(picture.Width(), 0);
}

class ArrowTest : public VclTest {};

TEST_F(ArrowTest, RegionsByDirection) {
  TForm form(nullptr);
  // The outlines for an 11 x 11 window, indexed by direction: 0 has its tip at the top, 1 at the
  // bottom, 2 at the right and 3 at the left.
  const POINT expected[4][7] = {{{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}},
                                {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}},
                                {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}},
                                {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}}};
  for (uint8_t direction = 0; direction < 5; ++direction) {
    // The fifth pass uses 7, a direction with no outline, to see what an unknown value does.
    auto* arrow = new TArrowWindow(&form, direction == 4 ? 7 : direction);
    arrow->SetBounds(0, 0, 11, 11);
    // Bits for visibility, clipping and the disabled state are masked out; what is left must be a
    // bare pop-up, with no caption or border.
    EXPECT_EQ(
        GetWindowLongA(arrow->Handle(), GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DISABLED),
        static_cast<LONG>(WS_POPUP));
    EXPECT_FALSE(arrow->Visible());
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The copy belongs to the test and is deleted below.
    HRGN actual = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(arrow->Handle(), actual);
    if (direction == 4) {
      // The window does have a region, but an empty one; with no region set the call would return
      // ERROR instead.
      EXPECT_EQ(kind, NULLREGION);
    } else {
      HRGN wanted = CreatePolygonRgn(expected[direction], 7, WINDING);
      EXPECT_TRUE(EqualRgn(actual, wanted)) << int(direction);
      DeleteObject(wanted);
    }
    DeleteObject(actual);
  }
}

TEST_F(ArrowTest, PopupButtonPaintsFrameGradientAndCaption) {
  TForm form(nullptr);
  TPopupButton button(&form);
  // Equal start and end colours make each half flat: the upper half red and the mirrored lower
  // half blue, whatever the gradient's steps.
  button.GradFrom = clRed;
  button.GradTo = clRed;
  button.GradMirrorFrom = clBlue;
  button.GradMirrorTo = clBlue;
  button.Caption = "x";
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(40, 20);
  button.PaintOn(bitmap->Canvas(), TRect(0, 0, 40, 20));
  // White at the top left and grey at the bottom right are the raised frame. The two probes at x =
  // 35 sit inside it near the right edge, clear of the short caption.
  EXPECT_EQ(PixelOf(bitmap.get(), 0, 0), RgbOf(clWhite));
  EXPECT_EQ(PixelOf(bitmap.get(), 39, 19), RgbOf(clGray));
  EXPECT_EQ(PixelOf(bitmap.get(), 35, 3), RgbOf(clRed));
  EXPECT_EQ(PixelOf(bitmap.get(), 35, 16), RgbOf(clBlue));
  EXPECT_EQ(GridXPColorScheme(), 0);  // no visual style is active here
}

}  // namespace
