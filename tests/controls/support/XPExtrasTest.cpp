// What the XP-look controls gained beyond the programmer dialog: custom hint windows,
// right-to-left reading, glyphs from an action's image list and from pictures of any class,
// drag and drop between them and the size events, on the class library's new basics.
#include "ActnList.h"
#include "ImgList.h"
#include "XPTestSupport.h"
#include "ZqExControls.h"
#include "ZqUnits.h"
#include "ZqXPCheckbox.h"

// A hint window that adds no behaviour of its own. It exists so that the hint test can tell by
// ClassType which class the application used for a button's hint.
class TOwnHint : public THintWindow {
  CLASSLIB_CLASS(TOwnHint, THintWindow)
  explicit TOwnHint(TComponent* owner) : THintWindow(owner) {}
};
CLASSLIB_IMPLEMENT(TOwnHint)

namespace {

using XPExtrasTest = XPFormTest;

// The condition handed to PumpUntil. It goes from the window object to its handle to its
// visibility, so the handle is asked for only once the object exists and has one.
bool HintShown() {
  THintWindow* w = Application->HintWindow();
  return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
}

// Two buttons with the same hint text differ only in CustomHintWindowClass. The second case shows
// that the first button's class does not stay in use for a control that names none.
TEST_F(XPExtrasTest, HintsShowInTheControlsOwnHintWindowClass) {
  auto* own = Add<TZqXPButton>(10, 10, "Own");
  auto* plain = Add<TZqXPButton>(10, 40, "Plain");
  own->CustomHintWindowClass = TOwnHint::StaticClass();
  for (TZqXPButton* b : {own, plain}) {
    b->SetShowHint(true);
    b->SetHint("a hint");
  }
  // The shortest pauses, so that the wait for each hint is brief.
  Application->HintPause = 1;
  Application->HintShortPause = 1;
  form->Show();
  struct Case {
    TZqXPButton* Button;
    TClass Shown;
  } cases[] = {{own, TOwnHint::StaticClass()}, {plain, THintWindow::StaticClass()}};
  for (const Case& c : cases) {
    // Takes down the hint of the case before. Otherwise HintShown could be true at once and the
    // class check would look at the old window.
    Application->CancelHint();
    POINT p = c.Button->ClientToScreen({5, 5});
    SetCursorPos(p.x, p.y);
    SendMessageA(c.Button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // Hints come up after a pause, so messages have to be pumped until one is visible. A failure
    // ends the test, as the next line uses the hint window without a null check.
    ASSERT_TRUE(PumpUntil(HintShown)) << c.Button->Caption();
    EXPECT_EQ(Application->HintWindow()->ClassType(), c.Shown) << c.Button->Caption();
  }
  Application->CancelHint();
  Application->HintPause = 500;
}

// ---- Right-to-left reading ----------------------------------------------------------------
// Dark text pixels in columns [from, to), inside the focus rectangle's dotted frame.
int TextPixels(TBitmap* b, int from, int to) {
  int n = 0;
  // The outermost rows and columns are skipped even when the caller asks for column 0, so a focus
  // frame is not taken for text. The tolerance of 40 lets in dark pixels that are not pure black,
  // such as smoothed letter edges.
  for (int y = 1; y < b->Height() - 1; ++y)
    for (int x = std::max(from, 1); x < std::min(to, b->Width() - 1); ++x)
      n += PixelOf(b, x, y).Near(Rgb{0, 0, 0}, 40) ? 1 : 0;
  return n;
}

// Each case paints the same box twice, left to right and then right to left, so that the second
// picture is checked against a layout known to be right in the first. Both themes and both marked
// states are covered.
TEST_F(XPExtrasTest, RightToLeftReadingPutsTheBoxRightAndTheCaptionBeforeIt) {
  auto* box = Add<TZqXPCheckbox>(10, 10, "Verify");
  box->SetAllowGrayed(true);
  form->Show();
  const int w = box->Width(), cs = box->CheckSize();  // 161, 13: the box is (146, 2) to (159, 15)
  // The column where the caption must end: 161 - (13 + Spacing + 4), which is 144 - Spacing.
  const int captionRight = w - (cs + box->Spacing() + 4);
  struct Case {
    TZqXPTheme Theme;
    TCheckBoxState State;
  } cases[] = {{WindowsXP, cbChecked}, {WindowsXP, cbGrayed}, {OfficeXP, cbChecked}, {OfficeXP, cbGrayed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "theme " << c.Theme << " state " << c.State);
    box->Style()->SetTheme(c.Theme);
    box->SetState(c.State);
    // The case before left the box reading right to left, so the direction is set back first.
    box->SetBiDiMode(bdLeftToRight);
    auto ltr = Painted(box);
    EXPECT_EQ(PixelOf(ltr.get(), 2, 2), kBoxBorder) << "left to right: unchanged";
    EXPECT_GT(TextPixels(ltr.get(), 20, 60), 10);

    box->SetBiDiMode(bdRightToLeft);
    auto rtl = Painted(box);
    // The top left corner of the moved box: 161 - 13 - 2 = 146. The next line probes the opposite
    // corner at (158, 14), so together they fix both its place and its size.
    EXPECT_EQ(PixelOf(rtl.get(), w - cs - 2, 2), kBoxBorder);
    EXPECT_EQ(PixelOf(rtl.get(), w - 3, 2 + cs - 1), kBoxBorder);
    EXPECT_NE(PixelOf(rtl.get(), 2, 2), kBoxBorder);
    // The mark, 7 pixels from (w - cs + 1, y0 + 3), lies inside the box.
    const TRect mark = Bounds(w - cs + 1, 2 + 3, 7, 7);
    // The two numbers are 0x21A621 and 0x71C671, the greens that the check box test expects for
    // the checked and the grayed mark. Red and blue are equal in both, so the byte order of TColor
    // makes no difference. Office XP uses black for both states.
    const TColor markColour = c.Theme == OfficeXP ? clBlack : c.State == cbChecked ? TColor(2205217) : TColor(7456369);
    // The same lower limit serves a check mark, which fills part of the 7 by 7 area, and the
    // grayed square, which fills it all.
    EXPECT_GT(CountPixels(rtl.get(), mark, markColour), 5);
    EXPECT_EQ(TextPixels(rtl.get(), 0, 60), 0) << "nothing at the left edge";
    EXPECT_GT(TextPixels(rtl.get(), captionRight - 40, captionRight), 10) << "the caption ends before the box";
    // The gap between the caption and the box at column 146 must be free of text. It is Spacing +
    // 2 columns wide.
    EXPECT_EQ(TextPixels(rtl.get(), captionRight, w - cs - 2), 0);
  }
}

TEST_F(XPExtrasTest, TheReadingOrderFollowsTheParentAndIsStoredWhenOwn) {
  auto* box = Add<TZqXPCheckbox>(10, 10, "Verify");
  auto* own = Add<TZqXPCheckbox>(10, 40, "Own");
  // Set before the form changes, so that the checks below can show a control with its own mode
  // keeping it while the other follows.
  own->SetBiDiMode(bdRightToLeftReadingOnly);
  form->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(box->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(box->ParentBiDiMode());
  EXPECT_EQ(own->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_TRUE(own->UseRightToLeftReading());
  EXPECT_FALSE(own->UseRightToLeftAlignment());
  // Going back to the parent takes over the mode the form has now, without the form being set
  // again.
  own->SetParentBiDiMode(true);
  EXPECT_EQ(own->BiDiMode(), bdRightToLeft);
  // The form still reads right to left, so this mode has to be stored together with ParentBiDiMode
  // = False. Without them a box read back would follow its parent.
  box->SetBiDiMode(bdLeftToRight);
  box->SetName("Box");
  const std::string text = WriteComponentToText(box);
  EXPECT_NE(text.find("BiDiMode = bdLeftToRight"), std::string::npos) << text;
  EXPECT_NE(text.find("ParentBiDiMode = False"), std::string::npos) << text;
  // In is what a caller passes and Out what it must get back. Only bdRightToLeft swaps left and
  // right; the other two right-to-left modes just add DT_RTLREADING, and centred text stays
  // centred. DT_LEFT is 0, so left is recognised by the absence of the other alignment flags.
  struct Flags {
    TBiDiMode Mode;
    UINT In, Out;
  } flags[] = {{bdLeftToRight, DT_LEFT, DT_LEFT},
               {bdRightToLeft, DT_LEFT, DT_RIGHT | DT_RTLREADING},
               {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
               {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
               {bdRightToLeftNoAlign, DT_LEFT, DT_LEFT | DT_RTLREADING},
               {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING}};
  for (const Flags& f : flags) {
    box->SetBiDiMode(f.Mode);
    EXPECT_EQ(box->DrawTextBiDiModeFlags(f.In), f.Out) << f.Mode << " " << f.In;
  }
}

// ---- Glyphs -------------------------------------------------------------------------------
// An 8 x 8 white bitmap with a 4 x 4 square of the colour in its middle.
std::unique_ptr<TBitmap> Square(TColor colour) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(8, 8);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(Rect(0, 0, 8, 8));
  b->Canvas()->Brush()->SetColor(colour);
  // Covers columns and rows 2 to 5, which makes 16 pixels. The glyph tests below expect exactly
  // this count.
  b->Canvas()->FillRect(Rect(2, 2, 6, 6));
  return b;
}

// Plain pointers that own nothing. The form owns the images, the list and the action, and the
// tests may delete any of them early, after which that pointer must not be used.
struct TActionRig {
  TImageList* Images;
  TActionList* List;
  TAction* Action;
  TZqXPButton* Button;
};

// Gives the button two possible pictures in different colours: its own glyph is blue, and the
// action's images are red at index 0 and lime at index 1. Counting a colour in the painted button
// then tells which picture was used.
TActionRig MakeRig(TForm* form, TZqXPButton* button) {
  TActionRig rig{new TImageList(form), new TActionList(form), new TAction(form), button};
  rig.Images->SetWidth(8);
  rig.Images->SetHeight(8);
  // White is the mask colour, so only the coloured square of each image remains. The bitmap made
  // by Square is destroyed at the end of the statement.
  for (TColor c : {clRed, clLime}) rig.Images->AddMasked(Square(c).get(), clWhite);
  rig.List->SetImages(rig.Images);
  rig.Action->SetActionList(rig.List);
  rig.Action->SetCaption("Go");
  rig.Action->SetImageIndex(0);
  button->Glyph()->SetBitmap(Square(clBlue).get());
  button->SetAction(rig.Action);
  return rig;
}

int ColourPixels(TWinControl* c, TColor colour) {
  auto b = Painted(c);
  return CountPixels(b.get(), Rect(0, 0, b->Width(), b->Height()), colour);
}

TEST_F(XPExtrasTest, TheActionsImageReplacesTheGlyphAndFollowsItsIndex) {
  auto* button = Add<TZqXPButton>(10, 10);
  TActionRig rig = MakeRig(form.get(), button);
  EXPECT_EQ(button->Caption(), "Go");
  EXPECT_EQ(button->ImageIndex(), 0);
  EXPECT_EQ(ColourPixels(button, clRed), 16);
  EXPECT_EQ(ColourPixels(button, clBlue), 0);
  // Only the action is changed. The button has to pick up the new index and show the lime image
  // without being told directly.
  rig.Action->SetImageIndex(1);
  EXPECT_EQ(button->ImageIndex(), 1);
  EXPECT_EQ(ColourPixels(button, clLime), 16);
  EXPECT_EQ(ColourPixels(button, clRed), 0);
  rig.Images->Clear();
  // The action was last given index 1, but the list no longer has such an image. The button
  // therefore reports -1 instead of passing on an index with nothing behind it.
  EXPECT_EQ(button->ImageIndex(), -1);
  EXPECT_EQ(ColourPixels(button, clBlue), 16) << "an emptied list gives the glyph back";
}

// Deletes one member of the chain from image list to button at a time, each time with a new rig,
// and then uses what is left. The links must be let go from either end, since the form would
// otherwise destroy these objects in any order with pointers still set.
TEST_F(XPExtrasTest, NoLinkDanglesWhateverGoesFirst) {
  // The action list first: the action keeps the button, without images.
  auto* first = Add<TZqXPButton>(10, 10);
  TActionRig a = MakeRig(form.get(), first);
  delete a.List;
  EXPECT_EQ(ColourPixels(first, clBlue), 16);
  // The action list that used these images is gone, so the change must not try to reach it.
  a.Images->Clear();
  // The image list first: the action list forgets it, the button's link is let go.
  auto* second = Add<TZqXPButton>(10, 40);
  TActionRig b = MakeRig(form.get(), second);
  delete b.Images;
  EXPECT_EQ(b.List->Images(), nullptr);
  EXPECT_EQ(ColourPixels(second, clBlue), 16);
  // The action still has an index, but there is no image list behind it any more.
  b.Action->SetImageIndex(1);
  // The button first: the image list and the action change without it.
  auto* third = Add<TZqXPButton>(10, 70);
  TActionRig c = MakeRig(form.get(), third);
  delete third;
  // There is nothing to compare from here on. The point is that these changes, which would have
  // reached the button a moment ago, run through without touching the deleted one.
  c.Images->Clear();
  c.Action->SetImageIndex(1);
  c.Action->SetCaption("still here");
}

TEST_F(XPExtrasTest, AnIconGlyphIsDrawnAndGreyedWhenDisabled) {
  // A 16 x 16 opaque red icon.
  auto colour = Square(clRed);
  // Square gives 8 by 8 with a white border, so the bitmap is enlarged and filled again to make
  // all 256 pixels red.
  colour->SetSize(16, 16);
  colour->Canvas()->Brush()->SetColor(clRed);
  colour->Canvas()->FillRect(Rect(0, 0, 16, 16));
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mask);
  // CreateBitmap was given no bits, so the mask's content is undefined until it is cleared. Zero
  // bits in an icon's mask mean opaque.
  PatBlt(dc, 0, 0, 16, 16, BLACKNESS);
  // The mask must be out of the device context before it is used for the icon and deleted, because
  // a selected bitmap cannot be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  ICONINFO info{TRUE, 0, 0, mask, colour->Handle()};
  TIcon icon;
  icon.SetHandle(CreateIconIndirect(&info));
  // CreateIconIndirect makes its own copies of both bitmaps, so the mask can go now. The colour
  // bitmap stays with its TBitmap.
  DeleteObject(mask);

  auto* button = Add<TZqXPButton>(10, 10, "Icon");
  button->SetHeight(30);
  button->Glyph()->SetIcon(&icon);
  // At least 252 of the 256 icon pixels must come out in the exact colour.
  EXPECT_GE(ColourPixels(button, clRed), 16 * 16 - 4);
  button->SetEnabled(false);
  EXPECT_EQ(ColourPixels(button, clRed), 0);
  // ConvertToGray: red's mean 85 lightens to 185.
  EXPECT_GE(ColourPixels(button, RGBColor(185, 185, 185)), 16 * 16 - 4);
}

// ---- Drag and drop, sizes -----------------------------------------------------------------
TEST_F(XPExtrasTest, ADragFromAButtonToACheckBoxReachesItsEventsWithSourceAndPoint) {
  auto* button = Add<TZqXPButton>(10, 10, "Drag me");
  auto* box = Add<TZqXPCheckbox>(10, 60, "Drop here");
  button->SetDragMode(dmAutomatic);
  struct Over {
    TObject* Source;
    int X, Y;
    TDragState State;
  };
  std::vector<Over> overs;
  // These lists reuse the record: in ends, Source holds the target of the drag, and the state is
  // only a filler in both.
  std::vector<Over> drops, ends;
  box->OnDragOver = [&](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
    overs.push_back({source, x, y, state});
    accept = true;
  };
  box->OnDragDrop = [&](TObject*, TObject* source, int x, int y) { drops.push_back({source, x, y, dsDragMove}); };
  button->OnEndDrag = [&](TObject*, TObject* target, int x, int y) { ends.push_back({target, x, y, dsDragMove}); };
  form->Show();
  // In the button's coordinates, the box's (20, 8) is (20, 58).
  POINT press = button->ClientToScreen({5, 5});
  SetCursorPos(press.x, press.y);
  SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The press alone must not tell the box anything; the first drag-over comes with a move.
  EXPECT_FALSE(button->Dragging() && !overs.empty());
  // The moves are sent to the button, which is the source, although the points lie over the box.
  // The drag has to find the control under the point itself.
  SendMessageA(button->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 58));
  SendMessageA(button->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(24, 59));
  EXPECT_TRUE(button->Dragging());
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(24, 59));
  EXPECT_FALSE(button->Dragging());
  // The list is read at both ends below, so it must hold the entering call and at least one move.
  ASSERT_GE(overs.size(), 2u);
  EXPECT_EQ(overs[0].Source, button);
  EXPECT_EQ(overs[0].State, dsDragEnter);
  EXPECT_EQ(overs.back().State, dsDragMove);
  // The box gets the point in its own coordinates. The button's (24, 59) is (34, 69) on the form,
  // and less the box's corner (10, 60) that is (24, 9).
  EXPECT_EQ(overs.back().X, 24);
  EXPECT_EQ(overs.back().Y, 9);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].Source, button);
  EXPECT_EQ(drops[0].X, 24);
  EXPECT_EQ(drops[0].Y, 9);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].Source, box) << "the source hears where the drag ended";
  EXPECT_FALSE(box->Checked()) << "a drop is no click";
}

TEST_F(XPExtrasTest, ADragThatNobodyAcceptsOrEscapeEndsWithoutADrop) {
  auto* button = Add<TZqXPButton>(10, 10, "Drag me");
  auto* box = Add<TZqXPCheckbox>(10, 60, "No thanks");
  int drops = 0;
  // Starts as something other than null, so that the null expected later proves that OnEndDrag
  // ran.
  TObject* endTarget = button;
  box->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
  button->OnEndDrag = [&](TObject*, TObject* target, int, int) { endTarget = target; };
  form->Show();
  button->BeginDrag(true);
  SendMessageA(button->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 58));
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 58));
  EXPECT_EQ(drops, 0) << "no OnDragOver: the box takes nothing";
  EXPECT_EQ(endTarget, nullptr);
  // From here the box would accept, so only Escape can be the reason that no drop follows.
  box->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
  button->BeginDrag(true);
  SendMessageA(button->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 58));
  SendMessageA(button->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(button->Dragging());
  // The button goes up after the drag was cancelled, which must not bring the drop after all.
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 58));
  EXPECT_EQ(drops, 0) << "Escape cancelled";
}

TEST_F(XPExtrasTest, SizeEventsMayRefuseOrConstrainANewSize) {
  auto* button = Add<TZqXPButton>(10, 10);
  button->OnCanResize = [](TObject*, int& width, int&, bool& resize) { resize = width <= 100; };
  // The width of 150 is over the handler's limit of 100. The refusal covers the whole change, so
  // the new position (20, 20) is dropped along with the size.
  button->SetBounds(20, 20, 150, 21);
  EXPECT_EQ(button->BoundsRect(), Bounds(10, 10, 73, 21)) << "refused: the bounds stay";
  button->SetWidth(90);
  EXPECT_EQ(button->Width(), 90);
  // The handler lowers only the maximum height, so the 50 asked for below is cut to 30 instead of
  // being refused. OnCanResize is still set and agrees, as the width is 90.
  button->OnConstrainedResize = [](TObject*, int&, int&, int&, int& maxHeight) { maxHeight = 30; };
  button->SetHeight(50);
  EXPECT_EQ(button->Height(), 30);
  auto* box = Add<TZqXPCheckbox>(10, 60);
  // The height comes by reference, so the handler replaces the 40 asked for with 25 and leaves the
  // resize allowed.
  box->OnCanResize = [](TObject*, int&, int& height, bool&) { height = 25; };
  box->SetHeight(40);
  EXPECT_EQ(box->Height(), 25) << "the event may change the size";
}

TEST_F(XPExtrasTest, NoMessageIsTheDesignersAndEveryUnitRecordsItsVersion) {
  auto* button = Add<TZqXPButton>(10, 10);
  // One message each for focus, keyboard, mouse, painting and the library's own notices.
  for (UINT msg : {UINT(WM_SETFOCUS), UINT(WM_KEYDOWN), UINT(WM_LBUTTONDOWN), UINT(WM_PAINT), UINT(CM_TEXTCHANGED)})
    EXPECT_FALSE(IsDesignerMessage(button, TMessage{msg, 0, 0, 0})) << msg;
  std::vector<std::string> names;
  for (const TSupportUnit& unit : SupportUnits()) names.push_back(unit.Name);
  // Looks for each name separately, so the order of the records does not matter and further units
  // do not fail the test.
  for (const char* unit : {"ZqComponent", "ZqExControls", "ZqThemes", "ZqExStdCtrls", "ZqExForms", "ZqXPCore",
                           "ZqXPDrawing", "ZqXPButton", "ZqXPCheckbox"})
    EXPECT_NE(std::find(names.begin(), names.end(), unit), names.end()) << unit;
}

}  // namespace
