// The grid component's cell painting, probed in bitmaps the grid paints itself into: the
// fixed cells of the looks, the selection looks, the active-cell headers, number alignment,
// URLs, wide and password texts, the modified mark and the row indicator.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Clipbrd.h"
#include "KsqGridEditors.h"
#include "KsqGridFixture.h"
#include "KsqUtil.h"
#include "PixelProbe.h"

namespace {

// The box of the pixels of a cell that are not its background: the text.
TRect InkOf(TBitmap* b, const TRect& cell, TColor background) {
  TRect box = NoPixels;
  const Rgb bg = RgbOf(background);
  for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
    for (int x = cell.left + 1; x < cell.right - 1; ++x)
      if (!PixelOf(b, x, y).Near(bg, 40)) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

int TextWidthIn(TFont* font, const std::string& text) {
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(font);
  return scratch.Canvas()->TextWidth(text);
}

class PaintTest : public KsqGridFeatureTest {
 protected:
  // Cell (col, row) lies at x 60col..60col+59 and y 20row..20row+19; its line takes the last
  // column and row of pixels.
  static TRect Cell(int col, int row) { return TRect(60 * col, 20 * row, 60 * col + 59, 20 * row + 19); }
  int TextWidth(const std::string& text) { return TextWidthIn(grid->Font(), text); }
  // The width of the ink of a wide text drawn alone in the grid's font.
  int InkWidth(const std::wstring& text) {
    TBitmap scratch;
    scratch.SetPixelFormat(pf24bit);
    scratch.SetSize(200, 20);
    scratch.Canvas()->Brush()->SetColor(clWhite);
    scratch.Canvas()->FillRect(TRect(0, 0, 200, 20));
    scratch.Canvas()->Font()->Assign(grid->Font());
    RECT r{0, 0, 200, 20};
    DrawTextW(scratch.Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &r, DT_NOPREFIX | DT_SINGLELINE);
    return InkOf(&scratch, TRect(0, 0, 200, 20), clWhite).Width();
  }
  // The width of the ink of a wide text as an edit control of the system shows it, in the
  // grid's font: the Unicode editors are such controls.
  int EditInkWidth(const std::wstring& text) {
    HWND edit =
        CreateWindowExW(0, L"EDIT", text.c_str(), WS_CHILD, 0, 0, 200, 20, form->Handle(), nullptr, nullptr, nullptr);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(grid->Font()->Handle()), FALSE);
    TBitmap shown;
    shown.SetPixelFormat(pf24bit);
    shown.SetSize(200, 20);
    shown.Canvas()->Brush()->SetColor(clWhite);
    shown.Canvas()->FillRect(TRect(0, 0, 200, 20));
    SendMessageW(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shown.Canvas()->Handle()), PRF_CLIENT);
    DestroyWindow(edit);
    return InkOf(&shown, TRect(0, 0, 200, 20), clWhite).Width();
  }
  void ClearTexts() {
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 6; ++col) grid->SetCellText(col, row, "");
  }
};

// ---- Fixed cells in the looks -------------------------------------------------------------
TEST_F(PaintTest, XPFixedCellsFallFromWhiteToTheButtonFace) {
  ClearTexts();
  auto b = Painted(grid);
  const TRect header = Cell(2, 0);
  EXPECT_TRUE(PixelOf(b.get(), 90, header.top + 1).Near(RgbOf(clWhite), kTolerance));
  EXPECT_TRUE(PixelOf(b.get(), 90, header.bottom - 3).Near(RgbOf(clBtnFace), kTolerance));
}

TEST_F(PaintTest, Office2007FixedCellsAndTheThirdSelectionLook) {
  ClearTexts();
  grid->SetLook(glOffice2007);
  EXPECT_EQ(grid->SelectionLook(), 3);
  grid->SetOptions(grid->Options() + TGridOptions{goDrawFocusSelected});
  grid->SetSelection({2, 3, 2, 3});
  auto b = Painted(grid);
  EXPECT_TRUE(PixelOf(b.get(), 150, 1).Near(RgbOf(TColor(0xFBF9F6)), kTolerance));
  EXPECT_TRUE(PixelOf(b.get(), 150, 17).Near(RgbOf(TColor(0xE8DBD2)), kTolerance));
  const TSelectionFrameLook& frame = SelectionFrameLook(3, true);
  // The frame's border on the cell's left edge, its fill under the light upper line.
  EXPECT_TRUE(PixelOf(b.get(), 120, 70).Near(RgbOf(frame.Border), kTolerance));
  EXPECT_TRUE(PixelOf(b.get(), 150, 62).Near(RgbOf(frame.Fill), kTolerance));
  EXPECT_EQ(PixelOf(b.get(), 150, 79), RgbOf(TColor(0xF1EDEB)));  // the look's grid line
}

// The headers of the current row and column take the active-cell colour and follow the
// current cell.
TEST_F(PaintTest, ActiveCellHeadersFollowTheCurrentCell) {
  ClearTexts();
  grid->SetActiveCellShow(true);
  grid->SetActiveCellColor(clLime);
  const Rgb active = RgbOf(clLime);
  grid->MoveToCell(2, 3);
  auto b = Painted(grid);
  EXPECT_EQ(PixelOf(b.get(), 150, 8), active);  // column 2's header
  EXPECT_EQ(PixelOf(b.get(), 30, 68), active);  // row 3's header
  EXPECT_NE(PixelOf(b.get(), 270, 8), active);
  grid->MoveToCell(4, 5);
  b = Painted(grid);
  EXPECT_NE(PixelOf(b.get(), 150, 8), active);
  EXPECT_NE(PixelOf(b.get(), 30, 68), active);
  EXPECT_EQ(PixelOf(b.get(), 270, 8), active);
  EXPECT_EQ(PixelOf(b.get(), 30, 108), active);
}

// ---- Texts --------------------------------------------------------------------------------
// Numbers stand right whatever the cell's own alignment says.
TEST_F(PaintTest, AutoNumAlignPutsNumbersRight) {
  grid->AutoNumAlign = true;
  struct Case {
    const char* text;
    TAlignment align;
  };
  const Case cases[] = {
      {"12", taRightJustify}, {"-3.5", taRightJustify}, {"1E5", taRightJustify}, {"12a", taLeftJustify}};
  for (const Case& c : cases) {
    grid->SetCellText(2, 2, c.text);
    grid->GetCellProperties(2, 2)->SetAlignment(taCenter);
    EXPECT_EQ(grid->GetCellAlignment(2, 2).HAlign, c.align) << c.text;
  }
  grid->SetCellText(2, 2, "12");
  grid->SetCellText(3, 2, "12a");
  auto b = Painted(grid);
  EXPECT_GT(InkOf(b.get(), Cell(2, 2), clWhite).left, 150);
  EXPECT_LT(InkOf(b.get(), Cell(3, 2), clWhite).left, 200);
  grid->AutoNumAlign = false;
  EXPECT_EQ(grid->GetCellAlignment(2, 2).HAlign, taCenter);
}

// A formula cell stands, shows and is measured as what the formula hook calculates.
TEST_F(PaintTest, FormulaCellsAreLaidOutAsTheirResult) {
  grid->FormulaResults["=B2*2"] = "246";
  grid->SetCellText(2, 2, "=B2*2");
  grid->SetCellText(3, 2, "246");
  grid->AutoNumAlign = true;
  EXPECT_EQ(grid->GetCellAlignment(2, 2).HAlign, taRightJustify);
  auto b = Painted(grid);
  const TRect formula = InkOf(b.get(), Cell(2, 2), clWhite), result = InkOf(b.get(), Cell(3, 2), clWhite);
  EXPECT_EQ(formula.Width(), result.Width());
  EXPECT_EQ(formula.left - Cell(2, 2).left, result.left - Cell(3, 2).left);
  const std::string wide = "a result far wider than its formula";
  grid->FormulaResults["=W()"] = wide;
  grid->SetCellText(4, 3, "=W()");
  grid->SetCellText(5, 3, wide);
  grid->AutoSizeColumn(4);
  grid->AutoSizeColumn(5);
  EXPECT_EQ(grid->ColWidths(4), grid->ColWidths(5));
  EXPECT_GT(grid->ColWidths(4), TextWidth("=W()") + 20);
}

TEST_F(PaintTest, AURLLosesItsPrefixAndIsUnderlinedInItsColour) {
  grid->SetColWidths(2, 200);
  grid->SetCellText(2, 2, "http://kv.example");
  grid->SetURLShow(true);
  grid->SetURLColor(clRed);
  auto b = Painted(grid);
  const TRect red = BoxOf(b.get(), clRed);
  ASSERT_NE(red, NoPixels);
  EXPECT_NEAR(red.Width(), TextWidth("kv.example"), 2);
  EXPECT_GE(CountPixels(b.get(), TRect(red.left, red.bottom - 1, red.right, red.bottom), clRed), red.Width() - 2);
  grid->SetSelectionTextColor(clBlue);
  grid->SetSelection({2, 2, 2, 2});
  b = Painted(grid);
  EXPECT_EQ(BoxOf(b.get(), clRed), NoPixels);
  EXPECT_NE(BoxOf(b.get(), clBlue), NoPixels);
}

TEST_F(PaintTest, WideAndPasswordTextsAreDrawnAsTheyShow) {
  grid->SetColWidths(2, 200);
  std::string cyrillic;
  WideToCellText(L"\x041A\x0432\x0430\x0440\x0446", cyrillic);  // five Cyrillic letters
  grid->SetCellText(2, 2, cyrillic);
  grid->SetCellText(2, 3, "secret");
  grid->OnIsPasswordCell = [](TObject*, int row, int col, bool& password) { password = col == 2 && row == 3; };
  auto b = Painted(grid);
  EXPECT_NEAR(InkOf(b.get(), TRect(120, 40, 319, 59), clWhite).Width(), EditInkWidth(L"\x041A\x0432\x0430\x0440\x0446"),
              1);
  EXPECT_NEAR(InkOf(b.get(), TRect(120, 60, 319, 79), clWhite).Width(), InkWidth(L"******"), 1);
}

// A character outside the basic plane (a surrogate pair) is one character in a cell, as in
// its editor, not two halves: the cell's ink is as wide as the edit control's.
TEST_F(PaintTest, ACharacterOutsideTheBasicPlaneIsPaintedWhole) {
  grid->SetColWidths(2, 200);
  const std::wstring texts[] = {L"\x0416\x4E2D\xD83D\xDE00", L"\xD83D\xDE00\xD83D\xDE00x", L"a\xD83D\xDE00 b"};
  for (const std::wstring& text : texts) {
    SCOPED_TRACE(text.size());
    std::string cell;
    WideToCellText(text, cell);
    grid->SetCellText(2, 2, cell);
    auto b = Painted(grid);
    EXPECT_NEAR(InkOf(b.get(), TRect(120, 40, 319, 59), clWhite).Width(), EditInkWidth(text), 1);
  }
}

TEST_F(PaintTest, WithoutShowSelectionSelectedCellsKeepTheirColours) {
  ClearTexts();
  grid->SetSelection({2, 2, 3, 3});
  auto b = Painted(grid);
  EXPECT_EQ(PixelOf(b.get(), 150, 50), RgbOf(grid->SelectionColor()));
  grid->SetShowSelection(false);
  b = Painted(grid);
  EXPECT_EQ(PixelOf(b.get(), 150, 50), RgbOf(clWhite));
}

// ---- Rich text ----------------------------------------------------------------------------
// "Hi" in red and " there" in the text's colour, as the rich-text editor stores a cell.
const char kRedHi[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red255\\green0\\blue0;}"
    "\\f0\\fs16\\cf1 Hi\\cf0  there\\par}";

// A rich text cell shows the text its source describes, in its colours; a selected one (not the
// current cell) in the selection's text colour.
TEST_F(PaintTest, RichTextCellsShowTheTextTheyDescribe) {
  ClearTexts();
  grid->SetColWidths(2, 120);
  grid->SetColWidths(3, 120);
  grid->SetCellText(2, 3, kRedHi);
  grid->SetCellText(3, 3, kRedHi);
  grid->SetSelectionTextColor(clLime);
  grid->MoveToCell(3, 5);
  grid->SetSelection({3, 3, 3, 5});
  auto b = Painted(grid);
  struct Case {
    int col;
    int red, lime;  // at least so many pixels, or none
  };
  const Case cases[] = {{2, 10, 0}, {3, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    const TRect cell = grid->CellRect(c.col, 3);
    const int red = CountPixels(b.get(), cell, clRed), lime = CountPixels(b.get(), cell, clLime);
    if (c.red) EXPECT_GE(red, c.red);
    else EXPECT_EQ(red, 0);
    if (c.lime) EXPECT_GE(lime, c.lime);
    else EXPECT_EQ(lime, 0);
  }
  // " there" follows "Hi" in the text colour, and no source text runs on past it.
  const TRect ink = InkOf(b.get(), grid->CellRect(2, 3), clWhite);
  EXPECT_LT(ink.Width(), TextWidth("Hi there") + 12);
  TBitmap alone;
  alone.SetPixelFormat(pf24bit);
  alone.SetSize(60, 30);
  alone.Canvas()->Brush()->SetColor(clWhite);
  alone.Canvas()->FillRect(TRect(0, 0, 60, 30));
  alone.Canvas()->Font()->SetName("Tahoma");
  alone.Canvas()->Font()->SetSize(8);
  alone.Canvas()->TextOut(4, 4, "Hi");
  EXPECT_GE(BoxOf(b.get(), clRed).Height(), InkOf(&alone, TRect(0, 0, 60, 30), clWhite).Height() - 1)
      << "the line shows whole";
}

// A fitted column is as wide for a rich "Hi" as for a plain one, and a row as high; the fitted
// cell shows the whole of it.
TEST_F(PaintTest, RichTextIsMeasuredAsItShows) {
  ClearTexts();
  grid->SetCellText(2, 3,
                    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red255\\green0\\blue0;}"
                    "\\f0\\fs16\\cf1 Hi\\par}");
  grid->SetCellText(3, 4, "Hi");
  grid->SetColWidths(2, 120);
  const TRect wide = BoxOf(Painted(grid).get(), clRed);
  grid->AutoSizeColumn(2);
  grid->AutoSizeColumn(3);
  EXPECT_NEAR(grid->ColWidths(2), grid->ColWidths(3), 6);
  grid->FitRowHeight(3, 0);
  grid->FitRowHeight(4, 0);
  EXPECT_NEAR(grid->RowHeights(3), grid->RowHeights(4), 6);
  const TRect fitted = BoxOf(Painted(grid).get(), clRed);
  EXPECT_EQ(fitted.Width(), wide.Width());
  EXPECT_EQ(fitted.Height(), wide.Height());
}

// The two ways a user gives a cell rich text: the grid's rich-text editor, left by a click on
// another cell, and a paste of another program's rich text (with the line ending word processors put after
// it). Either way the cell holds the source and shows "Hi" in red before " there", no source.
class RichTextInputTest : public KsqGridInputTest {
 protected:
  void SetUp() override {
    KsqGridInputTest::SetUp();
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->SetColWidths(2, 120);
    grid->SetCellText(2, 3, "");
    grid->MoveToCell(2, 3);
  }
  void EditInTheRichEditor() {
    grid->DefaultEditor = edRichEdit;
    Key(VK_F2);
    TKsqRichEdit* rich = grid->Editors()->RichEdit;
    ASSERT_TRUE(rich->Visible());
    Type("Hi there");
    SendMessageA(rich->Handle(), EM_SETSEL, 0, 2);
    rich->SetSelectionColor(clRed);  // as a colour button of the form sets it
    Click(4, 5);                     // Enter in the rich editor starts a new paragraph: a click elsewhere ends it
    ASSERT_FALSE(rich->Visible());
  }
  void PasteWithTheKeys(const std::string& rtf) {
    grid->Navigation()->AllowRTFClipboard = true;
    grid->Navigation()->AllowClipboardShortCuts = true;
    ASSERT_TRUE(SetClipboardText("Hi there"));
    ASSERT_TRUE(AddClipboardBlock(RegisterClipboardFormatA("Rich Text Format"), rtf.c_str(), rtf.size() + 1, nullptr));
    Key('V', {ssCtrl});
  }
};

TEST_F(RichTextInputTest, RichTextShowsWhicheverWayItCameIntoTheCell) {
  const struct {
    const char* what;
    std::function<void()> enter;
  } cases[] = {
      {"edited in the rich-text editor", [&] { EditInTheRichEditor(); }},
      {"pasted", [&] { PasteWithTheKeys(kRedHi); }},
      {"pasted with a line ending after it", [&] { PasteWithTheKeys(std::string(kRedHi) + "\r\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetCellText(2, 3, "");
    c.enter();
    ASSERT_EQ(grid->GetCellText(2, 3).rfind("{\\rtf", 0), 0u) << "the cell holds rich text";
    grid->MoveToCell(4, 5);  // the current cell's own colours aside
    auto b = Painted(grid);
    const TRect cell = grid->CellRect(2, 3);
    EXPECT_GE(CountPixels(b.get(), cell, clRed), 10) << "\"Hi\" in red";
    const TRect ink = InkOf(b.get(), cell, clWhite);
    EXPECT_GT(ink.Width(), TextWidthIn(grid->Font(), "Hi there") * 2 / 3) << "\" there\" follows";
    EXPECT_LT(ink.Width(), TextWidthIn(grid->Font(), "Hi there") + 12) << "no source runs on";
    grid->MoveToCell(2, 3);
  }
}

// Escape in the rich-text editor leaves the cell as it was, rich or plain, and the grid takes
// the keys again: what was typed is not stored.
TEST_F(RichTextInputTest, EscapeLeavesTheCellAsItWas) {
  PasteWithTheKeys(kRedHi);
  const std::string rich = grid->GetCellText(2, 3);
  for (const std::string& before : {rich, std::string("plain")}) {
    SCOPED_TRACE(before);
    grid->SetCellText(2, 3, before);
    grid->MoveToCell(2, 3);
    grid->DefaultEditor = edRichEdit;
    Key(VK_F2);
    TKsqRichEdit* editor = grid->Editors()->RichEdit;
    ASSERT_TRUE(editor->Visible());
    Type("XY");
    Key(VK_ESCAPE);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(grid->GetCellText(2, 3), before);
    EXPECT_TRUE(grid->Focused());
  }
}

// ---- Editor buttons -----------------------------------------------------------------------
// With the control look's switches a cell whose editor is a combo shows its drop-down button,
// one whose editor is a spin its spin buttons, at the right edge, and its text gives them room.
TEST_F(PaintTest, EditorButtonsShowAlwaysWhereTheLookSaysSo) {
  ClearTexts();
  grid->SetColWidths(2, 100);
  for (int row = 0; row < 6; ++row) grid->SetCellText(2, row, "88");
  grid->OnGetAlignment = [](TObject*, int, int, TAlignment& h, TVAlignment&) { h = taRightJustify; };
  struct Case {
    const char* what;
    TEditorType kind;
    bool dropDown, spin;
    int row;
    bool shown;
  };
  const Case cases[] = {
      {"a pick list", edComboList, true, false, 3, true},
      {"an editable combo", edComboEdit, true, false, 3, true},
      {"a Unicode combo", edUniComboList, true, false, 3, true},
      {"a combo without the switch", edComboList, false, true, 3, false},
      {"a spin", edSpinEdit, false, true, 3, true},
      {"a date spin", edDateSpinEdit, false, true, 3, true},
      {"a spin without the switch", edSpinEdit, true, false, 3, false},
      {"a plain editor", edNormal, true, true, 3, false},
      {"a header", edComboList, true, false, 0, false},
  };
  grid->DefaultEditor = edNormal;
  const auto plain = Painted(grid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->DefaultEditor = c.kind;
    grid->ControlLook()->SetDropDownAlwaysVisible(c.dropDown);
    grid->ControlLook()->SetSpinButtonsAlwaysVisible(c.spin);
    auto b = Painted(grid);
    const TRect cell = grid->CellRect(2, c.row);
    if (!c.shown) {
      EXPECT_TRUE(SamePixels(b.get(), plain.get(), cell));
      continue;
    }
    const TRect buttons(cell.right - 16, cell.top + 2, cell.right - 2, cell.bottom - 2);
    EXPECT_GT(CountPixels(b.get(), buttons, clBtnFace), buttons.Width() * buttons.Height() / 3);
    const TRect text(cell.left, cell.top, cell.right - 18, cell.bottom);
    EXPECT_EQ(InkOf(b.get(), text, clWhite).right, InkOf(plain.get(), cell, clWhite).right - 16);
  }
}

// ---- Marks --------------------------------------------------------------------------------
TEST_F(PaintTest, ModifiedRowsShowTheirMarkWhenEnabled) {
  grid->MarkRowModified(3, true);
  auto b = Painted(grid);
  EXPECT_EQ(CountPixels(b.get(), TRect(50, 60, 59, 79), clYellow), 0);
  grid->ShowModified()->Enabled = true;
  b = Painted(grid);
  EXPECT_GT(CountPixels(b.get(), TRect(50, 60, 59, 79), clYellow), 40);
  EXPECT_EQ(CountPixels(b.get(), TRect(50, 40, 59, 59), clYellow), 0);
  EXPECT_TRUE(grid->IsRowModified(3));
  EXPECT_FALSE(grid->IsRowModified(30));
}

TEST_F(PaintTest, TheRowIndicatorMarksTheCurrentRow) {
  ClearTexts();
  TBitmap arrow;
  arrow.SetSize(8, 8);
  arrow.Canvas()->Brush()->SetColor(clWhite);
  arrow.Canvas()->FillRect(TRect(0, 0, 8, 8));
  arrow.Canvas()->Brush()->SetColor(clFuchsia);
  arrow.Canvas()->FillRect(TRect(2, 2, 6, 6));
  grid->SetRowIndicator(&arrow);
  grid->MoveToCell(2, 4);
  auto b = Painted(grid);
  const TRect box = BoxOf(b.get(), clFuchsia);
  EXPECT_EQ(box.left, 2 + 2);  // two pixels in, the glyph's own margin after
  EXPECT_GE(box.top, 80);
  EXPECT_LT(box.bottom, 100);
}

// ---- Sorted headers ----------------------------------------------------------------------
// The sorted column's header falls through the header colours in its upper half and the
// mirror colours in its lower half; a fixed column only with SortSettings.FixedCols.
TEST_F(PaintTest, TheSortedHeaderTakesTheHeaderGradient) {
  ClearTexts();
  TSortSettings& s = *grid->SortSettings();
  s.SetHeaderColor(clRed);
  s.SetHeaderColorTo(clRed);
  s.SetHeaderMirrorColor(clBlue);
  s.SetHeaderMirrorColorTo(clBlue);
  const struct {
    int Column;
    bool FixedCols;
    int ProbedX;
    bool Coloured;
  } cases[] = {{2, false, 150, true}, {0, false, 30, false}, {0, true, 30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    s.Column = c.Column;
    s.FixedCols = c.FixedCols;
    auto b = Painted(grid);
    EXPECT_EQ(PixelOf(b.get(), c.ProbedX, 4) == RgbOf(clRed), c.Coloured);
    EXPECT_EQ(PixelOf(b.get(), c.ProbedX, 15) == RgbOf(clBlue), c.Coloured);
    EXPECT_NE(PixelOf(b.get(), 270, 4), RgbOf(clRed));  // another column's header
  }
}

// A header's text keeps clear of what sits at its right edge: the sort mark of its column
// (14 pixels for a left-aligned text, taken at the left otherwise) and a filter button (16).
// The text is red, so its pixels are counted apart from the mark's white and grey lines.
TEST_F(PaintTest, HeaderTextsGiveWayToTheSortMarkAndTheFilterButton) {
  ClearTexts();
  grid->FixedFont()->SetColor(clRed);
  grid->SortSettings()->SetShow(true);
  grid->OnGetColumnFilter = [](TObject*, int col, TStrings* list) {
    if (col == 4) list->Add("All=");
  };
  for (int col = 1; col < 6; ++col) grid->SetCellText(col, 0, "MMMMMMMMMMMM");
  grid->GetCellProperties(3, 0)->SetAlignment(taRightJustify);
  grid->GetCellProperties(3, 0)->SetFontColor(clRed);
  auto b = Painted(grid);
  const auto redIn = [&](int left, int right) { return CountPixels(b.get(), TRect(left, 0, right, 19), clRed); };
  ASSERT_GT(redIn(60 * 2 + 45, 60 * 2 + 59), 0);  // unsorted: the text runs to the edge
  EXPECT_EQ(redIn(60 * 4 + 43, 60 * 4 + 59), 0);  // the filter button's room
  grid->SortSettings()->Column = 2;
  b = Painted(grid);
  EXPECT_EQ(redIn(60 * 2 + 45, 60 * 2 + 59), 0);
  const TRect markArea(60 * 2 + 40, 0, 60 * 2 + 59, 19);
  EXPECT_GT(CountPixels(b.get(), markArea, TColor(0x808080)), 0);  // the mark's shaded edges
  grid->SortSettings()->Column = 3;                                // right-aligned: the room is on the left
  b = Painted(grid);
  EXPECT_EQ(redIn(60 * 3 + 1, 60 * 3 + 14), 0);
  EXPECT_GT(redIn(60 * 3 + 45, 60 * 3 + 57), 0);
}

// Markup and wide header texts give the sort mark its room too, and the mark is drawn beside
// them.
TEST_F(PaintTest, MarkupAndWideHeadersMakeRoomForTheSortMark) {
  ClearTexts();
  grid->FixedFont()->SetColor(clRed);
  grid->SortSettings()->SetShow(true);
  std::string wide;
  WideToCellText(L"MMMMMMMMMMMM", wide);
  const struct {
    const char* Name;
    std::string Text;
  } kinds[] = {{"markup", "<b>MMMMMMMMMMMM</b>"}, {"wide", wide}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    grid->SetCellText(2, 0, kind.Text);
    grid->SortSettings()->Column = 2;
    auto b = Painted(grid);
    EXPECT_EQ(CountPixels(b.get(), TRect(60 * 2 + 50, 0, 60 * 2 + 57, 19), clRed), 0);
    EXPECT_GT(CountPixels(b.get(), TRect(60 * 2 + 40, 0, 60 * 2 + 59, 19), TColor(0x808080)), 0);
    EXPECT_GT(CountPixels(b.get(), TRect(60 * 2 + 1, 0, 60 * 2 + 40, 19), clRed), 0);
  }
}

// A header of turned text keeps its column's sort mark, in the cell's top right corner.
TEST_F(PaintTest, ATurnedHeaderShowsTheSortMark) {
  ClearTexts();
  grid->FixedFont()->SetColor(clRed);
  grid->SortSettings()->SetShow(true);
  grid->SetCellText(2, 0, "AB");
  TCellGraphic* g = grid->NewCellGraphic(2, 0);
  g->CellType = ctRotated;
  g->CellAngle = 10;
  grid->GetCellProperties(2, 0)->SetFontColor(clRed);
  const TRect markArea(60 * 2 + 40, 0, 60 * 2 + 59, 19);
  auto unsorted = Painted(grid);
  ASSERT_EQ(CountPixels(unsorted.get(), markArea, TColor(0x808080)), 0);
  grid->SortSettings()->Column = 2;
  auto sorted = Painted(grid);
  EXPECT_GT(CountPixels(sorted.get(), markArea, TColor(0x808080)), 0);
  EXPECT_GT(CountPixels(sorted.get(), Cell(2, 0), clRed), 0);  // the text is there too
}

}  // namespace
