// The grid component: what construction makes (at run time and in the designer), the
// settings objects' defaults, setters and assignment, the cell graphic, the event
// dispatchers, bounds, the owner form's resize chain, loading and the DATA view's stored
// description, column widths in the registry and an INI file, and the unit's start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Forms.h"
#include "IniFiles.h"
#include "KsqGrid.h"
#include "KsqGridFixture.h"
#include "KsqOfficeHint.h"
#include "KsqUtil.h"
#include "Registry.h"
#include "Streaming.h"
#include "VclTestSupport.h"
#include "child_process.h"
#include "ksgcheck.h"
#include "temp_names.h"

namespace {

// Gives each test a started unit, a 500 by 400 form and a grid that is both owned by that form and
// shown on it. The tests drive the grid through its public setters and read the effect back from
// the grid, from stored text, from the registry or from an INI file. Freeing the form frees the
// grid, so a test that checks destruction resets the form itself.
class KsqGridTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // Runs before the first grid is made and again for each test of the fixture, so the start-up
    // has to bear being repeated within one process.
    StartKsqGridUnit();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    // The constructor argument makes the form the owner that frees the grid. The parent is set
    // separately in the next step, and a grid can exist without one, as the orphan in
    // SettingsSettersWithEffects shows.
    grid = new TKsqStringGrid(form.get());
    grid->SetParent(form.get());
  }
  void TearDown() override {
    // Frees the grid along with the form while the base fixture is still set up. A test may
    // already have reset the form, and a second reset of an empty pointer does nothing.
    form.reset();
    VclTest::TearDown();
  }
  std::unique_ptr<TForm> form;
  // Not an owner. The pointer dangles once the form has been reset, so a test that resets the form
  // must not use it afterwards.
  TKsqStringGrid* grid = nullptr;
};

// ---- Construction -----------------------------------------------------------------------
TEST_F(KsqGridTest, ConstructionMakesTheGridOfTheDesign) {
  EXPECT_EQ(grid->RowCount(), 10);
  // Without hidden rows this count equals RowCount. The end of the test shows it following a
  // change of the row count.
  EXPECT_EQ(grid->NormalRowCount, 10);
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->Width(), 400);
  EXPECT_EQ(grid->Height(), 250);
  EXPECT_EQ(grid->DefaultRowHeight(), 22);
  EXPECT_EQ(grid->Version(), "4.6.0.8");
  EXPECT_EQ(grid->ScrollWidth(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(grid->FloatFormat, "%.2f");
  EXPECT_EQ(grid->GridLineWidth(), 1);
  EXPECT_FALSE(grid->DefaultDrawing());
  EXPECT_TRUE(grid->ControlStyle.Contains(csAcceptsControls));
  EXPECT_EQ(grid->FixedFont()->Name(), "Tahoma");
  EXPECT_EQ(grid->FixedFont()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(grid->ActiveCellFont()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(GridLinkCursor, crHandPoint);
  // The drop-down list is looked up by name among the components the grid owns. It exists from
  // construction on, but hidden and with no width.
  auto* dropList = dynamic_cast<TListBox*>(grid->FindComponent("droplist"));
  ASSERT_NE(dropList, nullptr);
  EXPECT_EQ(dropList->Parent(), grid);
  EXPECT_FALSE(dropList->Visible());
  EXPECT_EQ(dropList->Width(), 0);
  int arrows = 0;
  // Is yields a bool, which adds 0 or 1, so the sum is the number of arrow windows among the
  // grid's components.
  for (int i = 0; i < grid->ComponentCount(); ++i) arrows += grid->Components(i)->Is<TArrowWindow>();
  EXPECT_EQ(arrows, 4);
  // Growing to 30 rows and shrinking to 3 tells the two counts apart: NormalRowCount follows down
  // to 3, while MaxRowCount keeps the highest count reached, 30.
  grid->SetRowCount(30);
  grid->SetRowCount(3);
  EXPECT_EQ(grid->NormalRowCount, 3);
  EXPECT_EQ(grid->MaxRowCount(), 30);
}

TEST_F(KsqGridTest, TheDesignerGetsNoRunTimeHelpers) {
  TForm designed(nullptr);
  // The form must be in design mode before the grid is constructed, because the constructor is
  // where the arrow windows are made and the form's OnResize is taken over.
  designed.SetDesigning(true);
  auto* g = new TKsqStringGrid(&designed);
  int arrows = 0;
  for (int i = 0; i < g->ComponentCount(); ++i) arrows += g->Components(i)->Is<TArrowWindow>();
  EXPECT_EQ(arrows, 0);
  EXPECT_FALSE(designed.OnResize);  // the form's resize is not chained
}

// Each settings object publishes the defaults its constructor sets: a fresh grid's stored
// description holds none of their lines.
TEST_F(KsqGridTest, SettingsPublishTheirDefaults) {
  // One row per property. The captureless lambda converts to a plain function pointer and picks
  // the settings object from the grid, so a single loop can read properties of different classes,
  // including nested ones such as the delays of the drag scroll options.
  struct Case {
    const char* property;
    TPersistent* (*of)(TKsqStringGrid*);
    const char* value;
  };
  const Case cases[] = {
      {"AdvanceAutoEdit", [](TKsqStringGrid* g) -> TPersistent* { return g->Navigation(); }, "True"},
      {"AllowCtrlEnter", [](TKsqStringGrid* g) -> TPersistent* { return g->Navigation(); }, "True"},
      {"InsertPosition", [](TKsqStringGrid* g) -> TPersistent* { return g->Navigation(); }, "pInsertBefore"},
      {"HomeEndKey", [](TKsqStringGrid* g) -> TPersistent* { return g->Navigation(); }, "heFirstLastColumn"},
      {"AutoSizeColOnDblClick", [](TKsqStringGrid* g) -> TPersistent* { return g->MouseActions(); }, "True"},
      {"WheelAction", [](TKsqStringGrid* g) -> TPersistent* { return g->MouseActions(); }, "waMoveSelection"},
      {"StretchColumn", [](TKsqStringGrid* g) -> TPersistent* { return g->ColumnSize(); }, "-1"},
      {"Location", [](TKsqStringGrid* g) -> TPersistent* { return g->ColumnSize(); }, "clRegistry"},
      {"NodeType", [](TKsqStringGrid* g) -> TPersistent* { return g->CellNode(); }, "cnXP"},
      {"NodeIndent", [](TKsqStringGrid* g) -> TPersistent* { return g->CellNode(); }, "12"},
      {"TreeColor", [](TKsqStringGrid* g) -> TPersistent* { return g->CellNode(); }, "8421504"},
      {"Width", [](TKsqStringGrid* g) -> TPersistent* { return g->HTMLSettings(); }, "100"},
      {"DateFormat", [](TKsqStringGrid* g) -> TPersistent* { return g->PrintSettings(); }, "dd/mm/yyyy"},
      {"PageNumSep", [](TKsqStringGrid* g) -> TPersistent* { return g->PrintSettings(); }, "/"},
      {"Borders", [](TKsqStringGrid* g) -> TPersistent* { return g->PrintSettings(); }, "pbSingle"},
      {"InitialDelay", [](TKsqStringGrid* g) -> TPersistent* { return g->DragScrollOptions()->Delays(); }, "1000"},
      {"RightMargin", [](TKsqStringGrid* g) -> TPersistent* { return g->DragScrollOptions()->Margins(); }, "50"},
  };
  // Reads through the published property and not through the C++ member, so a row also fails if
  // the property is missing. Values come back as text: an enumeration by the name of its value, a
  // number in decimal, a boolean as True or False.
  for (const Case& c : cases) EXPECT_EQ(GetPropValue(c.of(grid), c.property), c.value) << c.property;
  grid->SetName("Fresh");
  const std::string text = WriteComponentToText(form.get());
  // PrintSettings and ActiveCellFont are left out of this list on purpose: their strings and fonts
  // are written even at their defaults, as the DATA view's description further down shows. For the
  // prefixes listed here, a single hit means that a published default and a constructor's value
  // differ.
  for (const char* settings :
       {"Navigation.", "MouseActions.", "ColumnSize.", "CellNode.", "HTMLSettings.", "DragScrollOptions.",
        "SizeWhileTyping.", "ActiveCellShow", "ActiveCellColor", "IntegralHeight"})
    EXPECT_EQ(text.find(settings), std::string::npos) << settings << " in\n" << text;
}

// ---- Settings: setters and assignment ---------------------------------------------------
TEST_F(KsqGridTest, SettingsSettersWithEffects) {
  // Expected counts: the first SetAdvanceDirection and SetAdvanceInsert each notify, the repeated
  // direction does not, and AllowInsertRow is a plain field without a notification, which makes 2.
  // For the mouse settings only the first of two equal wheel actions counts, which makes 1.
  int navigationChanges = 0, mouseChanges = 0;
  grid->Navigation()->OnChange = [&](TObject*) { ++navigationChanges; };
  grid->MouseActions()->OnChange = [&](TObject*) { ++mouseChanges; };
  grid->Navigation()->SetAdvanceDirection(adTopBottom);
  grid->Navigation()->SetAdvanceDirection(adTopBottom);
  grid->Navigation()->SetAdvanceInsert(true);
  grid->Navigation()->AllowInsertRow = true;
  EXPECT_EQ(navigationChanges, 2);
  grid->MouseActions()->SetWheelAction(waScroll);
  grid->MouseActions()->SetWheelAction(waScroll);
  EXPECT_EQ(mouseChanges, 1);

  // goEditing is switched on first so that the effect can be seen: setting EditOnDblClickOnly to
  // false leaves the option alone, setting it to true takes goEditing out of the grid's options.
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->MouseActions()->SetEditOnDblClickOnly(false);
  EXPECT_TRUE(grid->Options().Contains(goEditing));
  grid->MouseActions()->SetEditOnDblClickOnly(true);
  EXPECT_FALSE(grid->Options().Contains(goEditing));

  // The disjunct selections exclude each other only in the designer.
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->MouseActions()->SetDisjunctColSelect(true);
  EXPECT_TRUE(grid->MouseActions()->DisjunctRowSelect());
  // The settings object learns of design mode through the grid's form, so switching the form is
  // enough. Choosing cell selection then clears both the row and the column flag that were set
  // together at run time.
  form->SetDesigning(true);
  grid->MouseActions()->SetDisjunctCellSelect(true);
  EXPECT_FALSE(grid->MouseActions()->DisjunctRowSelect());
  EXPECT_FALSE(grid->MouseActions()->DisjunctColSelect());
  form->SetDesigning(false);

  // Lives on the stack with neither owner nor parent. The setter has to store the value even
  // though there is no client area to stretch the columns into.
  TKsqStringGrid orphan(nullptr);
  orphan.ColumnSize()->SetStretch(true);  // no stretching without a parent
  EXPECT_TRUE(orphan.ColumnSize()->Stretch());
}

TEST_F(KsqGridTest, AssignmentRulesOfTheSettings) {
  // The sources in this test are locals that die before TearDown frees the grid, so the grid's
  // setters have to copy values into the grid's own settings objects and must not keep the
  // pointer.
  TMouseActions from;
  from.SetHotmailRowSelect(true);
  from.SetEditOnDblClickOnly(true);
  from.SizeFixedRow = true;
  from.SizeFixedCol = true;
  from.WheelIncrement = 3;
  from.FixedRowsEdit = fceDblClick;
  grid->SetMouseActions(&from);
  // SizeFixedCol is copied although its neighbour SizeFixedRow is not. Both were set to true in
  // the source, so the pair shows that the copy goes field by field.
  EXPECT_TRUE(grid->MouseActions()->SizeFixedCol);
  EXPECT_EQ(grid->MouseActions()->WheelIncrement, 3);
  EXPECT_EQ(grid->MouseActions()->FixedRowsEdit, fceDblClick);
  EXPECT_FALSE(grid->MouseActions()->SizeFixedRow);  // these three keep their values
  EXPECT_FALSE(grid->MouseActions()->HotmailRowSelect());
  EXPECT_FALSE(grid->MouseActions()->EditOnDblClickOnly());

  TNavigation navigation;
  navigation.AllowDeleteRow = true;
  navigation.SetAdvanceDirection(adTopBottom);
  grid->SetNavigation(&navigation);
  EXPECT_TRUE(grid->Navigation()->AllowDeleteRow);
  EXPECT_EQ(grid->Navigation()->AdvanceDirection(), adTopBottom);
  // The settings classes differ in how they treat a source of a foreign class: navigation ignores
  // it and keeps its values, the print settings further down throw EInvalidCast, and cell
  // properties throw EConvertError.
  grid->Navigation()->Assign(grid->ColumnSize());  // another class: ignored
  EXPECT_TRUE(grid->Navigation()->AllowDeleteRow);

  TPrintSettings print;
  print.TitleText = "title";
  // The title lines are an object of their own, so the assignment has to copy their contents. Text
  // ends each line with a line break, hence the expected "line\r\n" for the single line.
  print.TitleLines()->Add("line");
  print.Font()->SetName("Arial");
  print.FitToPage = fpShrink;
  grid->SetPrintSettings(&print);
  EXPECT_EQ(grid->PrintSettings()->TitleText, "title");
  EXPECT_EQ(grid->PrintSettings()->TitleLines()->Text(), "line\r\n");
  EXPECT_EQ(grid->PrintSettings()->Font()->Name(), "Arial");
  EXPECT_EQ(grid->PrintSettings()->FitToPage, fpShrink);
  EXPECT_THROW(grid->PrintSettings()->Assign(grid->HTMLSettings()), EInvalidCast);

  TDragScrollOptions drag;
  drag.Active = true;
  // Delays and margins are nested settings objects. Assigning the outer object has to reach into
  // both, which one changed value in each of them proves.
  drag.Delays()->RepeatDelay = 40;
  drag.Margins()->LeftMargin = 7;
  grid->SetDragScrollOptions(&drag);
  EXPECT_TRUE(grid->DragScrollOptions()->Active);
  EXPECT_EQ(grid->DragScrollOptions()->Delays()->RepeatDelay, 40);
  EXPECT_EQ(grid->DragScrollOptions()->Margins()->LeftMargin, 7);

  TCellNode node;
  node.SetNodeIndent(20);
  // Sizing the glyph's bitmap to 9 by 9 makes it recognisable, so the copy is seen to include the
  // picture and not only the plain values.
  node.ExpandGlyph()->SetSize(9, 9);
  grid->SetCellNode(&node);
  EXPECT_EQ(grid->CellNode()->NodeIndent(), 20);
  EXPECT_EQ(grid->CellNode()->ExpandGlyph()->Width(), 9);
}

// A grid assigned from another takes its settings objects and, last, its contents: the cells
// come after the counts, so every one of them arrives.
TEST_F(KsqGridTest, AGridAssignedFromAnotherTakesItsSettingsAndItsCells) {
  // A second grid on the same form, freed with it. Its 4 columns and 14 rows differ from the
  // default 5 and 10, so both counts have to change during the assignment.
  auto* source = new TKsqStringGrid(form.get());
  source->SetParent(form.get());
  source->SetColCount(4);
  source->SetRowCount(14);
  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 4; ++col) source->SetCellText(col, row, std::to_string(col) + ":" + std::to_string(row));
  source->Grouping()->MergeHeader = true;
  // Asking for the filter of column 2 creates the entry, which is why the target is expected to
  // hold exactly one item after the assignment.
  source->Filter()->ColumnFilter(2)->Condition = ">5";
  source->Bands()->SetActive(true);
  source->ProgressAppearance()->Set<&TGridProgressAppearance::TValues::CompleteColor>(clGreen);
  source->FilterDropDown()->Height = 90;
  source->AnchorHint = true;
  source->AutoFilterUpdate = false;
  // Comes after the cells are filled, so that the widths are fitted to real text before one of
  // them is remembered.
  source->SetAutoSize(true);
  const int fitted = source->ColWidths(2);
  // Makes the target's width differ from the source's by 40 pixels beforehand. Otherwise the later
  // comparison could succeed without any width having been copied.
  grid->SetColWidths(2, fitted + 40);
  grid->Assign(source);
  EXPECT_TRUE(grid->Grouping()->MergeHeader);
  ASSERT_EQ(grid->Filter()->Count(), 1);
  EXPECT_EQ(grid->Filter()->Items(0)->Condition, ">5");
  EXPECT_TRUE(grid->Bands()->Active());
  EXPECT_EQ(grid->ProgressAppearance()->Values().CompleteColor, clGreen);
  EXPECT_EQ(grid->FilterDropDown()->Height, 90);
  EXPECT_TRUE(grid->AnchorHint);
  EXPECT_FALSE(grid->AutoFilterUpdate);
  EXPECT_TRUE(grid->GetAutoSize());
  EXPECT_EQ(grid->ColWidths(2), fitted);  // the source's width, not one sized again
  EXPECT_EQ(grid->RowCount(), 14);
  // Row 13 does not exist in a default grid of 10 rows, so this last cell arrives only if the row
  // count was taken over before the texts were written.
  EXPECT_EQ(grid->GetCellText(3, 13), "3:13");
  EXPECT_EQ(grid->GetCellText(0, 0), "0:0");
}

TEST_F(KsqGridTest, CellPropertiesAndGraphicsCopyTheirListsOnly) {
  // A plain object on the stack that serves as cell object and later as graphic object. Nothing in
  // this test may free it.
  TObject attached;
  TButton control(nullptr);
  TCellProperties* p = grid->GetCellProperties(1, 1);
  p->SetBrushColor(clRed);
  p->SetBrushColorTo(clBlue);
  p->SetGradientDirection(GradientHorizontal);
  p->SetCellObject(&attached);
  p->SetControl(&control);
  p->SetReadOnly(true);
  p->SetCellSpanX(2);
  // A fresh set of properties without a grid. What the assignment leaves out therefore shows its
  // constructor value: no second brush colour, a vertical gradient and no cell object.
  TCellProperties copy;
  copy.Assign(p);
  EXPECT_EQ(copy.BrushColor(), clRed);
  EXPECT_EQ(copy.Control(), &control);
  EXPECT_TRUE(copy.ReadOnly());
  EXPECT_EQ(copy.CellSpanX(), 2);
  // The owner column is copied as well, so the copy names column 1 although it was never attached
  // to a cell.
  EXPECT_EQ(copy.OwnerCol(), 1);
  EXPECT_EQ(copy.BrushColorTo(), clNone);  // not copied
  EXPECT_EQ(copy.GradientDirection(), GradientVertical);
  EXPECT_EQ(copy.CellObject(), nullptr);
  EXPECT_THROW(copy.Assign(grid->Navigation()), EConvertError);

  TCellGraphic graphic;
  graphic.CellType = ctBalloon;
  graphic.CellText = "note";
  graphic.CellValue = 2.5;
  graphic.CellAngle = 90;
  // Set to true to show that the flag travels with the assignment while the object it speaks of
  // does not: the copy ends up with CellCreated true and a null GraphicObject.
  graphic.CellCreated = true;
  graphic.GraphicObject = &attached;
  TCellGraphic other;
  other.Assign(&graphic);
  EXPECT_EQ(other.CellType, ctBalloon);
  EXPECT_EQ(other.CellText, "note");
  EXPECT_EQ(other.CellValue, 2.5);
  EXPECT_EQ(other.CellAngle, 90);
  EXPECT_TRUE(other.CellCreated);
  EXPECT_EQ(other.GraphicObject, nullptr);
  other.CellType = ctNone;  // nothing of its own to free
  // A balloon graphic deletes its object whatever CellCreated says, and here the object is a local
  // variable. Changing the type before the end of the scope keeps the destructor away from it.
  graphic.CellType = ctNone;
}

// ---- Cell graphics ----------------------------------------------------------------------
TEST(CellGraphic, DestructionFreesByCellType) {
  // The column freed is the number of times the graphic object is expected to be destroyed, 0 or
  // 1.
  struct Case {
    TCellType type;
    bool created;
    int freed;
  };
  // Three groups. Bitmaps, pictures, radio groups and bit buttons marked as created free their
  // object; the rows without the mark, a bitmap and a file picture, do not. Image lists and
  // balloons free theirs even without the mark. Check boxes, nodes and icons leave the object
  // alone even with it.
  const Case cases[] = {{ctBitmap, true, 1},   {ctBitmap, false, 0},   {ctPicture, true, 1}, {ctFilePicture, false, 0},
                        {ctRadio, true, 1},    {ctBitButton, true, 1}, {ctImages, false, 1}, {ctBalloon, false, 1},
                        {ctCheckBox, true, 0}, {ctNode, true, 0},      {ctIcon, true, 0}};
  for (const Case& c : cases) {
    int freed = 0;
    auto* object = new TCounted(freed);
    {
      // Lives in a block of its own so that its destructor has run before the count is compared.
      TCellGraphic g;
      g.CellType = c.type;
      g.CellCreated = c.created;
      g.GraphicObject = object;
    }
    EXPECT_EQ(freed, c.freed) << GetEnumName(TTypeOf<TCellType>::Info(), c.type) << " " << c.created;
    // The test still owns an object that the graphic left alone. Deleting it comes after the check
    // because it changes the same counter, and deleting it when the count is already 1 would free
    // it twice.
    if (freed == 0) delete object;
  }
  // An icon cell frees its icon, not its graphic object.
  int freed = 0;
  // On the stack this time, so the icon cell must not delete it. The icon made below is on the
  // heap and passes to the graphic.
  TCounted object(freed);
  {
    TCellGraphic g;
    g.CellType = ctIcon;
    g.CellCreated = true;
    g.GraphicObject = &object;
    g.Icon = new TIcon();
  }
  EXPECT_EQ(freed, 0);
}

TEST(CellGraphic, FitPictureByMode) {
  TPicture picture;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(100, 50);
  picture.SetBitmap(bitmap.get());
  // For a picture cell, mode and margin travel in the fields CellAngle and CellIndex, as the loop
  // below shows. The last two numbers of a row are the expected size.
  struct Case {
    int mode, margin, width, height;
    TPoint size;
  };
  // The picture is 100 by 50. Mode 0 keeps that size; mode 1 fills the cell less the margin, so 60
  // by 200 with margin 10 gives 50 by 190. Mode 2 scales by the smaller ratio: 400 by 100 allows 4
  // and 2, giving 200 by 100. Modes 3 and 4 keep a picture that fits; otherwise 3 fills the cell
  // and 4 scales like 2, so 300 by 25 gives 50 by 25. 0x102 gives the same as 2 here, so the bit
  // 0x100 does not change the mode.
  const Case cases[] = {
      {0, 0, 60, 200, {100, 50}}, {1, 0, 60, 200, {60, 200}},    {1, 10, 60, 200, {50, 190}},
      {2, 0, 60, 200, {60, 30}},  {2, 0, 400, 100, {200, 100}},  {3, 0, 200, 100, {100, 50}},
      {3, 0, 60, 200, {60, 200}}, {4, 0, 200, 100, {100, 50}},   {4, 0, 60, 200, {60, 30}},
      {4, 0, 300, 25, {50, 25}},  {0x102, 0, 60, 200, {60, 30}},
  };
  TCellGraphic g;
  g.CellType = ctPicture;
  g.GraphicObject = &picture;
  for (const Case& c : cases) {
    g.CellAngle = c.mode;
    g.CellIndex = c.margin;
    EXPECT_EQ(g.FitPicture(c.width, c.height), c.size) << c.mode << " " << c.width << "x" << c.height;
  }
  // Declared after the graphic and therefore destroyed before it, which is why the graphic's
  // pointer is cleared at the end of the test.
  TPicture empty;
  g.GraphicObject = &empty;
  g.CellAngle = 2;
  g.CellIndex = 0;
  EXPECT_EQ(g.FitPicture(60, 40), (TPoint{0, 40}));  // no division by an empty size
  // The object is unchanged and only the cell type differs: the calculation answers for picture
  // cells, and a bitmap cell gets a size of zero.
  g.CellType = ctBitmap;
  EXPECT_EQ(g.FitPicture(60, 40), TPoint());
  g.GraphicObject = nullptr;
}

TEST_F(KsqGridTest, CellGraphicsGoWithTheirCellsAndTheGrid) {
  int freed = 0;
  // Each call hands over a new graphic with a new counted object. The grid that receives the
  // graphic owns both, so freed tells how many cells have let go of theirs.
  auto graphicFor = [&freed] {
    auto* g = new TCellGraphic();
    g->CellType = ctImages;  // its object is always freed with it
    g->GraphicObject = new TCounted(freed);
    return g;
  };
  grid->SetCellGraphic(1, 1, graphicFor());
  // The arguments are the first column and row and the last column and row, here the whole grid of
  // 5 by 10, so the graphic in cell 1,1 goes at once.
  grid->FreePropertiesInRange(0, 0, 4, 9);
  EXPECT_EQ(freed, 1);
  grid->SetRowCount(40);
  grid->SetCellGraphic(2, 35, graphicFor());
  grid->SetCellGraphic(3, 2, graphicFor());
  // Shrinking hides row 35 but does not count as freeing it. Its graphic has to go with the grid,
  // or the final count would be 2 and not 3: one freed by range, one past the count, one in a
  // visible row.
  grid->SetRowCount(5);  // the cell in row 35 lies past the count now
  // Has to happen inside the test, because the graphics count into a local variable that no longer
  // exists when TearDown runs.
  form.reset();
  EXPECT_EQ(freed, 3);
}

TEST_F(KsqGridTest, BalloonAndWideCells) {
  auto* balloon = new TCellGraphic();
  balloon->CellType = ctBalloon;
  // A balloon cell reuses the general fields: CellIndex is the icon number, the first line of the
  // string list is the title and the next line the text.
  balloon->CellIndex = 2;
  auto* lines = new TStringList();
  lines->Add("Title");
  lines->Add("Text");
  balloon->GraphicObject = lines;
  // From here on the grid owns the graphic, and through it the string list, since balloon graphics
  // free their object.
  grid->SetCellGraphic(2, 2, balloon);
  std::string title, text;
  uint8_t icon = 0;
  EXPECT_TRUE(grid->GetCellBalloon(2, 2, title, text, icon));
  EXPECT_EQ(title, "Title");
  EXPECT_EQ(text, "Text");
  EXPECT_EQ(icon, 2);
  // Gives the variable a known value, so that the next call shows that a cell without a balloon
  // returns false and leaves the outputs untouched.
  title = "kept";
  EXPECT_FALSE(grid->GetCellBalloon(3, 3, title, text, icon));
  EXPECT_EQ(title, "kept");

  // Merges two columns and one row from column 1, row 3 on. Cell 1,3 is the base and 2,3 is
  // covered by it. Writing goes to the exact cell, while reading a covered cell is redirected to
  // the base.
  grid->MergeCellRange(1, 3, 2, 1);
  grid->SetCellWideText(2, 3, L"\u0416\u4E2D");  // exactly into the covered cell
  EXPECT_EQ(grid->GetCellWideText(2, 3), L"");   // which shows its base's text
  grid->SetCellWideText(1, 3, L"\u0416\u4E2D");
  EXPECT_EQ(grid->GetCellWideText(2, 3), L"\u0416\u4E2D");
  // Wide text is kept in the ordinary narrow cell string, marked by the two characters bar and
  // backslash at its start. The raw reader returns that stored form, the wide reader decodes it.
  EXPECT_EQ(grid->ReadRawCell(1, 3).substr(0, 2), "|\\");
}

// ---- Dispatchers ------------------------------------------------------------------------
TEST_F(KsqGridTest, FixedCellsAreAnsweredBeforeTheEvent) {
  std::vector<TGridCoord> asked;
  // The event passes the row before the column, while DoIsFixedCell and TGridCoord take the column
  // first. The handler swaps them back when it records the question.
  grid->OnIsFixedCell = [&](TObject*, int row, int col, bool& fixed) {
    asked.push_back({col, row});
    fixed = col == 3;
  };
  struct Case {
    int col, row;
    bool fixed, asks;
  };
  // With one fixed column and one fixed row, cells 0,3 and 2,0 are settled without the event.
  // Cells 3,4 and 2,4 are ordinary, so the handler is asked and its answer, yes for column 3 only,
  // decides.
  const Case cases[] = {{0, 3, true, false}, {2, 0, true, false}, {3, 4, true, true}, {2, 4, false, true}};
  for (const Case& c : cases) {
    asked.clear();
    bool fixed = false;
    grid->DoIsFixedCell(c.col, c.row, fixed);
    EXPECT_EQ(fixed, c.fixed) << c.col << "," << c.row;
    EXPECT_EQ(asked.size(), c.asks ? 1u : 0u) << c.col << "," << c.row;
  }
}

TEST_F(KsqGridTest, EditingIsDecidedOnTheBaseCell) {
  std::vector<TGridCoord> asked;
  // Only records who is asked and leaves the permission as it comes. Row and column arrive in the
  // event's order and are stored column first.
  grid->OnCanEditCell = [&](TObject*, int row, int col, bool&) { asked.push_back({col, row}); };
  // A block of two by two cells from 1,1 on, so the questions about 2,2 and 2,1 below both lead to
  // the base cell 1,1.
  grid->MergeCellRange(1, 1, 2, 2);
  auto canEdit = [&](int col, int row) {
    bool can = true;
    grid->DoCanEdit(col, row, can);
    return can;
  };
  EXPECT_FALSE(canEdit(2, 2));  // no goEditing
  // The handler was asked once, about the base cell and not about 2,2, and it was asked even
  // though the grid's options refuse editing.
  EXPECT_EQ(asked, (std::vector<TGridCoord>{{1, 1}}));
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  EXPECT_TRUE(canEdit(2, 2));
  // The flag sits on the base cell and blocks the covered cell 2,1 as well, although that cell's
  // own properties were never touched.
  grid->GetCellProperties(1, 1)->SetReadOnly(true);
  EXPECT_FALSE(canEdit(2, 1));
  grid->SetOptions(grid->Options() - TGridOptions{goEditing});
  grid->GetCellProperties(1, 1)->SetReadOnly(false);
  // Permits editing on its own: goEditing has just been taken out again, and the read-only flag is
  // cleared so that it cannot decide the result.
  grid->MouseActions()->RangeSelectAndEdit = true;
  EXPECT_TRUE(canEdit(1, 1));
}

TEST_F(KsqGridTest, CellColourLayers) {
  TFont font;
  TBrush brush;
  // Resets font and brush before each question. The dispatcher only changes what a layer asks for,
  // so leftovers from the previous cell would otherwise look like a result, and white means that
  // no layer set a colour.
  auto colour = [&](int col, int row) {
    font.SetName("Arial");
    font.SetStyle({});
    brush.SetColor(clWhite);
    grid->DoGetCellColor(col, row, &font, &brush, {});
  };
  grid->SetActiveCellShow(true);
  grid->SetActiveCellColor(clYellow);
  // Makes column 2, row 3 the current cell. The active cell colour and bold font then belong to
  // the headers 0,3 and 2,0, while the header of row 4 stays as it was.
  grid->FocusCell(2, 3, true);
  colour(0, 3);  // the current row's header
  EXPECT_EQ(brush.Color(), clYellow);
  EXPECT_EQ(font.Style(), TFontStyles{fsBold});
  colour(2, 0);  // the current column's header
  EXPECT_EQ(brush.Color(), clYellow);
  colour(0, 4);
  EXPECT_EQ(brush.Color(), clWhite);

  TCellProperties* p = grid->GetCellProperties(3, 4);
  p->SetBrushColor(clAqua);
  p->SetFontName("Courier New");
  p->SetFontSize(14);
  colour(3, 4);
  EXPECT_EQ(brush.Color(), clAqua);
  EXPECT_EQ(font.Name(), "Courier New");
  EXPECT_EQ(font.Size(), 14);
  auto* check = new TCellGraphic();
  check->CellType = ctCheckBox;  // a check box cell paints its own face
  // The cell still has its aqua brush colour from above. With a check box in it that layer is
  // skipped, so the brush keeps the white that the lambda put there.
  grid->SetCellGraphic(3, 4, check);
  colour(3, 4);
  EXPECT_EQ(brush.Color(), clWhite);
  // Applied after the cell's own properties and the check box rule, so it overrides even a cell
  // whose brush colour was skipped.
  grid->OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush* b, TFont*) { b->SetColor(clLime); };
  colour(3, 4);
  EXPECT_EQ(brush.Color(), clLime);  // the application speaks last
}

TEST_F(KsqGridTest, SmallDispatchers) {
  std::string hint = "plain";
  std::wstring wide;
  // The handler receives the text found so far and may extend it. The result also becomes the
  // notes of the grid's office hint, as one line of the list.
  grid->OnGridHint = [](TObject*, int, int, std::string& h) { h += "!"; };
  grid->DoGetCellHint(1, 1, hint, wide);
  EXPECT_EQ(hint, "plain!");
  EXPECT_EQ(grid->OfficeHint()->Notes()->Text(), "plain!\r\n");
  // A wide hint is returned through the narrow string with the same two-character mark as wide
  // cell text, so the caller can tell the two apart.
  grid->OnGridWideHint = [](TObject*, int, int, std::wstring& h) { h = L"\u0416"; };
  TKsqHintInfo* seen = nullptr;
  // The handler is given the grid's own hint object and not a copy, which the pointer comparison
  // checks. Changes made by a handler therefore stay in the grid.
  grid->OnOfficeHint = [&](TObject*, int, int, TKsqHintInfo* info) { seen = info; };
  grid->DoGetCellHint(1, 1, hint, wide);
  EXPECT_EQ(hint.substr(0, 2), "|\\");
  EXPECT_EQ(seen, grid->OfficeHint());

  std::string value;
  grid->DoGetCheckTrue(1, 1, value);
  EXPECT_EQ(value, "Y");
  // Answers for column 2 only and hands the value back unchanged elsewhere. The variable still
  // holds "no" when column 1 is asked, yet the result is "N", so the dispatcher puts in the
  // default before it raises the event.
  grid->OnGetCheckFalse = [](TObject*, int col, int, std::string& v) { v = col == 2 ? "no" : v; };
  grid->DoGetCheckFalse(2, 1, value);
  EXPECT_EQ(value, "no");
  grid->DoGetCheckFalse(1, 1, value);
  EXPECT_EQ(value, "N");

  // Without a handler there is no filter list. With one, the answer is whether the list has
  // entries after the call, so column 2 says yes and column 3 no.
  EXPECT_FALSE(grid->DoGetColumnFilter(1));
  grid->OnGetColumnFilter = [](TObject*, int col, TStrings* filter) {
    if (col == 2) filter->Add("> 5");
  };
  EXPECT_TRUE(grid->DoGetColumnFilter(2));
  EXPECT_FALSE(grid->DoGetColumnFilter(3));  // the list is emptied first

  // The handler says yes to whatever cell it is asked about, so the no for column 0 comes from the
  // grid itself: that column is fixed.
  grid->OnHasSpinEdit = [](TObject*, int, int, bool& has) { has = true; };
  EXPECT_TRUE(grid->HasSpinEdit(1, 1));
  EXPECT_FALSE(grid->HasSpinEdit(0, 1));
  EXPECT_FALSE(grid->HasComboBox(1, 1));

  TAlignment h = taLeftJustify;
  TVAlignment v = vtaTop;
  // In this mode column 0 is centred by the dispatcher. The alignment starts out as left, so the
  // centred result cannot be a leftover.
  grid->MouseActions()->SetHotmailRowSelect(true);
  grid->DoGetAlignment(0, 1, h, v);
  EXPECT_EQ(h, taCenter);

  EXPECT_EQ(TKsqStringGrid::FindOwnerForm(grid), form.get());
  EXPECT_EQ(TKsqStringGrid::FindOwnerForm(nullptr), nullptr);

  EXPECT_FALSE(grid->HasCellBorderEvent());
  // Assigning the handler is what turns HasCellBorderEvent to true. The handler replaces the whole
  // set, so only the bottom border remains.
  grid->OnGetCellBorder = [](TObject*, int, int, TPen*, TCellBorders& b) { b = {cbBottom}; };
  EXPECT_TRUE(grid->HasCellBorderEvent());
  TCellBorders borders;
  TPen pen;
  grid->DoGetCellBorder(1, 1, borders, &pen);
  EXPECT_EQ(borders, TCellBorders{cbBottom});
}

// ---- Bounds and invalidation ------------------------------------------------------------
TEST_F(KsqGridTest, IntegralHeightKeepsWholeRows) {
  struct Case {
    TBorderStyle border;
    int cols, height, result;
  };
  // Taken from the system so that the last row of the table holds whatever the width of the scroll
  // bars is set to.
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  const int withBar = 250 - bar - 2;
  // Rows are 22 high. With a border, 250 less 2 leaves 248, rounded down to 242, plus 4 gives 246.
  // Without a border 250 rounds to 242. A height of 68 leaves exactly 66 and becomes 70, so the
  // result may exceed the request. Forty columns need a horizontal bar, taken out before the
  // rounding and put back after it: with a bar of 17, 231 rounds to 220 and gives 241.
  const Case cases[] = {
      {bsSingle, 5, 250, 246},
      {bsNone, 5, 250, 242},
      {bsSingle, 5, 22 * 3 + 2, 22 * 3 + 4},
      {bsSingle, 40, 250, withBar - withBar % 22 + bar + 4},
  };
  grid->SetIntegralHeight(true);
  for (const Case& c : cases) {
    // Border and column count are set before the bounds, because the rounding depends on both: on
    // the border's thickness and on whether a horizontal scroll bar is needed.
    grid->SetBorderStyle(c.border);
    grid->SetColCount(c.cols);
    grid->SetBounds(0, 0, 400, c.height);
    EXPECT_EQ(grid->Height(), c.result) << c.border << " " << c.cols << " " << c.height;
  }
  grid->SetIntegralHeight(false);
  grid->SetHeight(250);
  EXPECT_EQ(grid->Height(), 250);
}

TEST_F(KsqGridTest, TheSkippedInvalidateIsOneOnly) {
  form->Show();
  // Paints what showing the form left pending. Without it the update region would not be empty and
  // the first check could not tell whether the invalidate was skipped.
  grid->Update();
  RECT dirty{};
  // The flag is used up by the next Invalidate: that call leaves the window without an update
  // region and resets the flag, so the call after it works again.
  grid->SkipNextInvalidate = true;
  grid->Invalidate();
  EXPECT_FALSE(GetUpdateRect(grid->Handle(), &dirty, FALSE));
  EXPECT_FALSE(grid->SkipNextInvalidate);
  grid->Invalidate();
  EXPECT_TRUE(GetUpdateRect(grid->Handle(), &dirty, FALSE));
}

TEST_F(KsqGridTest, WindowCreationStartsTheGridTimer) {
  std::vector<WPARAM> timers;
  TWndMethod inherited = grid->WindowProc;
  // Put in place before the form is shown, because showing it creates the window that starts the
  // timer. Each message is passed on, so the grid behaves as usual while timer numbers are
  // collected.
  grid->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_TIMER) timers.push_back(m.WParam);
    inherited(m);
  };
  form->Show();
  // Processes messages until a timer message has been recorded. The check after it stops the test
  // before front is called on an empty list.
  EXPECT_TRUE(PumpUntil([&] { return !timers.empty(); }));
  ASSERT_FALSE(timers.empty());
  EXPECT_EQ(timers.front(), 111u);
  // The replacement refers to the two locals of this test, so it has to be taken out before they
  // go; the grid still receives messages when TearDown destroys its window.
  grid->WindowProc = inherited;
}

// ---- The owner form's resize chain ------------------------------------------------------
TEST_F(KsqGridTest, GridsLeaveTheResizeChainInAnyOrder) {
  // Each grid puts its own handler in front of the one it finds, so the second grid refers to the
  // first. Freeing the first one first takes a link out of the middle, freeing the second one
  // first takes the outermost, and both must leave a working chain.
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first grid freed first" : "last grid freed first");
    TForm owner(nullptr);
    int appCalls = 0;
    // Assigned before the grids are made, so that it becomes the innermost link of the chain they
    // build.
    owner.OnResize = [&](TObject*) { ++appCalls; };
    auto* first = new TKsqStringGrid(&owner);
    auto* second = new TKsqStringGrid(&owner);
    owner.SetBounds(0, 0, 300, 300);
    EXPECT_EQ(appCalls, 1);
    // A component that is deleted directly leaves its owner's list, so the form does not free it a
    // second time. The widths 300, 320 and 340 differ to make each SetBounds a real resize, and
    // the handler must be called exactly once per resize.
    delete (firstGoesFirst ? first : second);
    owner.SetBounds(0, 0, 320, 300);
    EXPECT_EQ(appCalls, 2);
    delete (firstGoesFirst ? second : first);
    owner.SetBounds(0, 0, 340, 300);
    EXPECT_EQ(appCalls, 3);
  }
  // A throwing handler does not stop the grid's resize work; the form itself is unharmed.
  TForm owner(nullptr);
  owner.OnResize = [](TObject*) { throw Exception("handler"); };
  // The pointer is not kept because the form owns the grid and frees it. The grid is made after
  // the handler is set, so the exception is raised inside the grid's link of the chain.
  new TKsqStringGrid(&owner);
  EXPECT_NO_THROW(owner.SetBounds(0, 0, 300, 300));
}

// ---- Loading and the stored description -------------------------------------------------
TEST_F(KsqGridTest, LoadingWritesHeadersAndTakesOverTheAlwaysShownEditor) {
  TForm view(nullptr);
  // In this raw literal the \n in the second header is a backslash and an n, which the grid turns
  // into a carriage return when it writes the cell. The fourth column header has no column among
  // the three and is dropped.
  view.ReadDescription(R"(object Form1: TForm
  object Grid: TKsqStringGrid
    ColCount = 3
    RowCount = 4
    Options = [goFixedVertLine, goFixedHorzLine, goAlwaysShowEditor]
    ColumnHeaders.Strings = (
      'Name'
      'Two\nlines'
      'Third'
      'Surplus')
    RowHeaders.Strings = (
      'Corner'
      'r1')
  end
end
)");
  auto* g = dynamic_cast<TKsqStringGrid*>(view.FindComponent("Grid"));
  ASSERT_NE(g, nullptr);
  // Column headers start at column 0, so 'Name' went into the corner first and was then replaced
  // by the first row header.
  EXPECT_EQ(g->GetCellText(0, 0), "Corner");  // the row headers come second
  EXPECT_EQ(g->GetCellText(1, 0), "Two\rlines");
  EXPECT_EQ(g->GetCellText(2, 0), "Third");
  EXPECT_EQ(g->GetCellText(0, 1), "r1");
  // The stored option moves: it is removed from the options and appears as AlwaysEdit in the
  // navigation settings instead.
  EXPECT_TRUE(g->Navigation()->AlwaysEdit);
  EXPECT_FALSE(g->Options().Contains(goAlwaysShowEditor));
  // The highest row count follows the stored 4 and not the 10 rows of construction.
  EXPECT_EQ(g->MaxRowCount(), 4);
}

// The DATA view's grid: 17 columns (column 0 fixed and 50 wide, the others 24), rows 19
// high, no fixed row, lines drawn and thumb tracking, the font Fixedsys 12 pixels high.
// FixedColWidth is written because it reads column 0's width; reading it back while loading
// changes nothing.
const char* const kDataView = R"(object Form_DATA: TForm
  Left = 0
  Top = 0
  Width = 480
  Height = 380
  object DataGrid: TKsqStringGrid
    Left = 0
    Top = 56
    Width = 472
    Height = 306
    Color = clWindow
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -12
    Font.Name = 'Fixedsys'
    Font.Style = []
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = False
    TabStop = True
    TabOrder = 0
    ParentBackground = False
    ColCount = 17
    DefaultColWidth = 24
    DefaultRowHeight = 19
    RowCount = 16
    FixedRows = 0
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking]
    ActiveCellFont.Charset = DEFAULT_CHARSET
    ActiveCellFont.Color = clWindowText
    ActiveCellFont.Height = -11
    ActiveCellFont.Name = 'Tahoma'
    ActiveCellFont.Style = [fsBold]
    FixedColWidth = 50
    FixedFont.Charset = DEFAULT_CHARSET
    FixedFont.Color = clWindowText
    FixedFont.Height = -11
    FixedFont.Name = 'Tahoma'
    FixedFont.Style = [fsBold]
    FloatFormat = '%.2f'
    PrintSettings.DateFormat = 'dd/mm/yyyy'
    PrintSettings.Font.Charset = DEFAULT_CHARSET
    PrintSettings.Font.Color = clWindowText
    PrintSettings.Font.Height = -11
    PrintSettings.Font.Name = 'Tahoma'
    PrintSettings.Font.Style = []
    PrintSettings.FixedFont.Charset = DEFAULT_CHARSET
    PrintSettings.FixedFont.Color = clWindowText
    PrintSettings.FixedFont.Height = -11
    PrintSettings.FixedFont.Name = 'Tahoma'
    PrintSettings.FixedFont.Style = []
    PrintSettings.HeaderFont.Charset = DEFAULT_CHARSET
    PrintSettings.HeaderFont.Color = clWindowText
    PrintSettings.HeaderFont.Height = -11
    PrintSettings.HeaderFont.Name = 'Tahoma'
    PrintSettings.HeaderFont.Style = []
    PrintSettings.FooterFont.Charset = DEFAULT_CHARSET
    PrintSettings.FooterFont.Color = clWindowText
    PrintSettings.FooterFont.Height = -11
    PrintSettings.FooterFont.Name = 'Tahoma'
    PrintSettings.FooterFont.Style = []
    PrintSettings.PageNumSep = '/'
    ScrollWidth = 16
    Version = '4.6.0.8'
    ColWidths = (
      50
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24)
  end
end
)";

// The description from the named object on, with plain line ends.
std::string FromObject(std::string text, const std::string& name) {
  // Both sides of a comparison pass through here, so a difference in line ends does not count. The
  // parameter is a copy and can be changed freely.
  text = StringReplace(text, "\r\n", "\n", true, false);
  // Cuts off the form's own properties, which need not match. If the name does not occur, substr
  // is called with a position past the end and throws std::out_of_range, which fails the test.
  return text.substr(text.find("object " + name));
}

TEST_F(KsqGridTest, TheDataViewsGridIsReadAndWrittenBackUnchanged) {
  TForm view(nullptr);
  view.ReadDescription(kDataView, "DATAdump.dfm");
  auto* data = dynamic_cast<TKsqStringGrid*>(view.FindComponent("DataGrid"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ColCount(), 17);
  EXPECT_EQ(data->FixedCols(), 1);
  EXPECT_EQ(data->FixedRows(), 0);
  // Column 0 is 50 wide by its entry in ColWidths and by FixedColWidth, while DefaultColWidth says
  // 24. The stored widths therefore have to survive the default width that is read before them.
  EXPECT_EQ(data->ColWidths(0), 50);
  EXPECT_EQ(data->ColWidths(16), 24);
  EXPECT_EQ(data->DefaultRowHeight(), 19);
  EXPECT_EQ(data->RowCount(), 16);
  EXPECT_TRUE(data->Options().Contains(goThumbTracking));
  EXPECT_FALSE(data->Options().Contains(goEditing));
  EXPECT_EQ(data->Font()->Name(), "Fixedsys");
  EXPECT_EQ(data->Font()->Height(), -12);
  // Compares the text as a whole, so the order of the properties, the values that are left out and
  // those written at their defaults all have to match the literal. A new published property that
  // is written for this grid breaks the test.
  EXPECT_EQ(FromObject(WriteComponentToText(&view), "DataGrid"), FromObject(kDataView, "DataGrid"));
}

// The grid's own published names, each given a value in a stored description as a form
// file would (an event bound to nothing): a name the grid does not publish stops the whole
// form from loading, and the look-up by name says which.
TEST_F(KsqGridTest, EveryPublishedNameLoadsFromAStoredDescription) {
  // A null value marks an event, which is both how the description line is built and what the kind
  // check in the loop below relies on.
  struct Published {
    const char* name;
    const char* value = nullptr;  // after the name: " = ..." or a sub-property's ".X = ..."; none for an event
  };
  // Grouped by the feature that gives each its behaviour.
  const Published names[] = {{"OnGetCellPrintColor"},
                             {"OnGetCellPrintBorder"},
                             {"OnPrintPage"},
                             {"OnPrintPageDone"},
                             {"OnPrintStart"},
                             {"OnPrintCancel"},
                             {"OnFitToPage"},
                             {"OnPrintNewPage"},
                             {"OnPrintSetColumnWidth"},
                             {"OnPrintSetRowHeight"},
                             {"OnCustomCellSize"},
                             {"OnResize"},
                             {"OnFooterCalc"},
                             {"OnCanEditCell"},
                             {"OnHasComboBox"},
                             {"OnHasSpinEdit"},
                             {"OnIsFixedCell"},
                             {"OnWideEllipsClick"},
                             {"OnDatePickerCloseUp"},
                             {"OnDateTimeChange"},
                             {"CellChecker", "= nil"},
                             {"ColumnSize", ".Save = False"},
                             {"Cursor", "= 0"},
                             {"HTMLSettings", ".BorderSize = 1"},
                             {"IntegralHeight", "= False"},
                             {"PrintSettings", ".FooterSize = 0"},
                             {"Version", "= '4.6.0.8'"},
                             {"CellNode", ".ExpandOne = False"},
                             {"DragScrollOptions", ".Active = False"},
                             {"MouseActions", ".AllColumnSize = False"},
                             {"Navigation", ".AllowInsertRow = True"},
                             {"SizeWhileTyping", ".Height = False"},
                             {"Lookup", "= False"},
                             {"LookupCaseSensitive", "= False"},
                             {"LookupHistory", "= False"},
                             {"LookupItems", ".Strings = ('KV200')"},
                             {"OnSpinClick"},
                             {"OnFloatSpinClick"},
                             {"OnTimeSpinClick"},
                             {"OnDateSpinClick"},
                             {"OnEditChange"},
                             {"OnRowUpdate"},
                             {"OnDragScroll"},
                             {"OnScrollHint"},
                             {"OnEndColumnSize"},
                             {"OnUpdateColumnSize"},
                             {"OnEndRowSize"},
                             {"ScrollBarAlways", "= saNone"},
                             {"ScrollBars", "= ssBoth"},
                             {"ScrollColor", "= clNone"},
                             {"ScrollProportional", "= False"},
                             {"ScrollSynch", "= False"},
                             {"ScrollType", "= ssNormal"},
                             {"ScrollWidth", "= 17"},
                             {"ScrollHints", "= shNone"},
                             {"OnCustomCellDraw"},
                             {"OnGetCellColor"},
                             {"OnGetCellGradient"},
                             {"OnGetCellBorder"},
                             {"OnGetCellBorderProp"},
                             {"OnGetAlignment"},
                             {"OnGetWordWrap"},
                             {"OnGetFloatFormat"},
                             {"ActiveCellShow", "= False"},
                             {"ActiveCellFont", ".Name = 'Tahoma'"},
                             {"ActiveCellColor", "= clGray"},
                             {"ActiveCellColorTo", "= clNone"},
                             {"AutoNumAlign", "= False"},
                             {"EnableHTML", "= True"},
                             {"EnhTextSize", "= False"},
                             {"FixedFont", ".Name = 'Tahoma'"},
                             {"Flat", "= False"},
                             {"FloatFormat", "= '%.2f'"},
                             {"GridImages", "= nil"},
                             {"HideFocusRect", "= False"},
                             {"Multilinecells", "= False"},
                             {"PictureContainer", "= nil"},
                             {"RowIndicator", "= nil"},
                             {"SelectionColor", "= 15387318"},
                             {"SelectionColorTo", "= clNone"},
                             {"SelectionMirrorColor", "= clNone"},
                             {"SelectionMirrorColorTo", "= clNone"},
                             {"SelectionRectangle", "= False"},
                             {"SelectionRTFKeep", "= False"},
                             {"SelectionTextColor", "= clBlack"},
                             {"ShowSelection", "= True"},
                             {"URLColor", "= clBlue"},
                             {"URLShow", "= False"},
                             {"URLFull", "= False"},
                             {"VAlignment", "= vtaTop"},
                             {"WordWrap", "= True"},
                             {"AutoThemeAdapt", "= False"},
                             {"Look", "= glXP"},
                             {"Bands", ".Active = False"},
                             {"BackGround", ".Top = 0"},
                             {"ProgressAppearance", ".CompleteColor = clGreen"},
                             {"OnSelectionChanged"},
                             {"ShowDesignHelper", "= True"},
                             {"OnIsPasswordCell"},
                             {"OnGetEditorType"},
                             {"OnGetEditorProp"},
                             {"OnComboChange"},
                             {"OnComboObjectChange"},
                             {"OnEditingDone"},
                             {"OnEditCellDone"},
                             {"OnSetEditWideText"},
                             {"OnGetEditWideText"},
                             {"OnRichEditSelectionChange"},
                             {"OnCustomStrToDate"},
                             {"DefaultEditor", "= edNormal"},
                             {"ExcelStyleDecimalSeparator", "= False"},
                             {"MaxEditLength", "= 0"},
                             {"MaxComboLength", "= 0"},
                             {"ValidChars", "= '0123456789'"},
                             {"ColCount", "= 5"},
                             {"RowCount", "= 10"},
                             {"FixedCols", "= 1"},
                             {"FixedRows", "= 1"},
                             {"DefaultRowHeight", "= 22"},
                             {"FixedColWidth", "= 64"},
                             {"FixedRowHeight", "= 21"},
                             {"FixedFooters", "= 0"},
                             {"FixedRightCols", "= 0"},
                             {"FixedRowAlways", "= False"},
                             {"FixedColAlways", "= False"},
                             {"OnRowDisjunctSelect"},
                             {"OnRowDisjunctSelected"},
                             {"ColumnHeaders", ".Strings = ('Corner' 'Address')"},
                             {"RowHeaders", ".Strings = ('Rows')"},
                             {"OnCustomFilter"},
                             {"OnGetColumnFilter"},
                             {"OnFilterDone"},
                             {"OnFilterSelect"},
                             {"OnFilterProgress"},
                             {"AutoFilterUpdate", "= True"},
                             {"Filter", "= <>"},
                             {"FilterActive", "= False"},
                             {"FilterDropDown", ".Color = clWindow"},
                             {"FilterDropDownRow", "= 0"},
                             {"OnCellValidate"},
                             {"OnCellValidateWide"},
                             {"OnRowChanging"},
                             {"OnColChanging"},
                             {"OnCellChanging"},
                             {"OnAutoAdvance"},
                             {"InvalidEntryTitle", "= 'Title'"},
                             {"InvalidEntryIcon", "= ieWarning"},
                             {"InvalidEntryText", "= 'Text'"},
                             {"ShowModified", ".Enabled = False"},
                             {"OnExpandNode"},
                             {"OnContractNode"},
                             {"OnBeforeExpandNode"},
                             {"OnBeforeContractNode"},
                             {"OnGetCheckTrue"},
                             {"OnGetCheckFalse"},
                             {"OnCheckBoxClick"},
                             {"OnCheckBoxMouseUp"},
                             {"OnRadioClick"},
                             {"OnRadioMouseUp"},
                             {"OnRadioButtonClick"},
                             {"OnGroupCalc"},
                             {"Grouping", ".MergeHeader = True"},
                             {"OnGetFormat"},
                             {"OnClickSort"},
                             {"OnCanSort"},
                             {"OnCustomCompare"},
                             {"OnRawCompare"},
                             {"SortSettings", ".AutoSortForGrouping = False"},
                             {"OnCanAddRow"},
                             {"OnAutoAddRow"},
                             {"OnCanInsertRow"},
                             {"OnAutoInsertRow"},
                             {"OnAutoInsertCol"},
                             {"OnCanDeleteRow"},
                             {"OnAutoDeleteRow"},
                             {"OnFooterPaint"},
                             {"OnCreatedFloatingFooter"},
                             {"FloatingFooter", ".BorderColor = clNone"},
                             {"OnCellsChanged"},
                             {"EnableBlink", "= False"},
                             {"Hovering", "= False"},
                             {"OnSearchEditChange"},
                             {"OnSearchFooterAction"},
                             {"OnSearchFooterClose"},
                             {"OnCreatedSearchFooter"},
                             {"SearchFooter", ".AutoSearch = True"},
                             {"AutoSize", "= False"},
                             {"OnClickCell"},
                             {"OnRightClickCell"},
                             {"OnDblClickCell"},
                             {"OnCanClickCell"},
                             {"OnAnchorClick"},
                             {"OnAnchorEnter"},
                             {"OnAnchorExit"},
                             {"OnButtonClick"},
                             {"FixedAsButtons", "= False"},
                             {"FixedDropDownMenu", "= nil"},
                             {"OnFixedDropDownClick"},
                             {"HoverFixedCells", "= hfNone"},
                             {"SelectionResizer", "= False"},
                             {"OnSelectionResize"},
                             {"OnSelectionResized"},
                             {"URLEdit", "= False"},
                             {"OnGridHint"},
                             {"OnGridWideHint"},
                             {"OnOfficeHint"},
                             {"OnCellBalloon"},
                             {"OnAnchorHint"},
                             {"AnchorHint", "= True"},
                             {"OfficeHint", ".Title = 'Office'"},
                             {"HintColor", "= clInfoBk"},
                             {"HintShowCells", "= False"},
                             {"HintShowLargeText", "= False"},
                             {"HTMLHint", "= False"},
                             {"Balloon", ".AutoHideDelay = 2500"},
                             {"OnClipboardPaste"},
                             {"OnClipboardCopy"},
                             {"OnClipboardCut"},
                             {"OnClipboardBeforePasteCell"},
                             {"OnClipboardBeforePasteWideCell"},
                             {"OnFileProgress"},
                             {"OnSaveCell"},
                             {"OnLoadCell"},
                             {"OemConvert", "= False"},
                             {"OnEllipsClick"},
                             {"EditWithTags", "= False"},
                             {"SizeWithForm", "= False"},
                             {"EnableWheel", "= True"},
                             {"IntelliPan", "= ipVertical"},
                             {"IntelliZoom", "= True"},
                             {"OnColumnSize"},
                             {"OnColumnSizing"},
                             {"OnRowSize"},
                             {"OnRowSizing"},
                             {"OnColumnMove"},
                             {"OnColumnMoving"},
                             {"OnRowMove"},
                             {"OnRowMoving"},
                             {"EnhRowColMove", "= True"},
                             {"HintShowSizing", "= False"},
                             {"OnOleDrop"},
                             {"OnOleDropped"},
                             {"OnOleDrag"},
                             {"OnOleDragOver"},
                             {"OnOleDragStart"},
                             {"OnOleDragStop"},
                             {"OnOleDropCol"},
                             {"OnOleDropFile"},
                             {"OnOleDropURL"},
                             {"DragDropSettings", ".OleAcceptFiles = True"},
                             {"OnControlClick"},
                             {"OnControlEditDone"},
                             {"OnControlComboList"},
                             {"OnControlComboSelect"},
                             {"ControlLook", ".CheckSize = 15"}};
  std::string description = "object Form1: TForm\n  object Grid: TKsqStringGrid\n";
  for (const Published& p : names) {
    // An event is bound to nil. A value that starts with a point is joined to the name and gives
    // "ColumnSize.Save = False"; other values get a space in front and give "Cursor = 0".
    const std::string value = p.value ? p.value : "= nil";
    description += std::string("    ") + p.name + (value[0] == '.' ? "" : " ") + value + "\n";
  }
  description += "  end\nend\n";
  TForm view(nullptr);
  for (const Published& p : names) {
    // Checked before the description is read, because reading stops at the first unknown name,
    // whereas this loop reports each missing one and goes on. It also checks the kind: entries
    // without a value must be events, entries with one must not be.
    const PPropInfo info = GetPropInfo(TKsqStringGrid::StaticClass(), p.name);
    if (!info) ADD_FAILURE() << p.name << " is not published";
    else EXPECT_EQ(info->Kind() == tkMethod, p.value == nullptr) << p.name;
  }
  ASSERT_NO_THROW(view.ReadDescription(description, "published.dfm"));
  auto* g = dynamic_cast<TKsqStringGrid*>(view.FindComponent("Grid"));
  ASSERT_NE(g, nullptr);
  // Samples from several settings objects show that the values were taken over and not merely read
  // past.
  EXPECT_TRUE(g->Grouping()->MergeHeader);
  EXPECT_EQ(g->OfficeHint()->Title(), "Office");
  EXPECT_TRUE(g->AnchorHint);
  EXPECT_EQ(g->ProgressAppearance()->Values().CompleteColor, clGreen);
  EXPECT_EQ(g->Balloon()->AutoHideDelay, 2500);
  // Column header entry 1 goes into column 1 of row 0. The single row header 'Rows' only replaces
  // the corner.
  EXPECT_EQ(g->GetCellText(1, 0), "Address");
}

// A form whose stored description binds grid events to its handlers.
class TGridHandlersForm : public TForm {
  // Gives the class its run-time description, with the name used in the stored text. It needs the
  // matching CLASSLIB_IMPLEMENT at the end, outside the unnamed namespace.
  CLASSLIB_CLASS(TGridHandlersForm, TForm)
  explicit TGridHandlersForm(TComponent* owner) : TForm(owner) {}
  // The names given here are the ones a stored description may use on the right of an event. A
  // handler that is not listed cannot be found when the form is read, nor named when it is
  // written.
  static void Publish(TPublisher<TGridHandlersForm>& p) {
    p.Method("GridPrintPage", &TGridHandlersForm::GridPrintPage);
    p.Method("GridCellSize", &TGridHandlersForm::GridCellSize);
    p.Method("GridSpinClick", &TGridHandlersForm::GridSpinClick);
    p.Method("GridDropFile", &TGridHandlersForm::GridDropFile);
  }
  // The four handlers are empty because only the binding is tested. Their parameters have to match
  // the event types they are bound to.
  void GridPrintPage(TObject*, TCanvas*, int, int, int) {}
  void GridCellSize(TObject*, TCanvas*, int, int, TPoint&) {}
  void GridSpinClick(TObject*, int, int, int, bool) {}
  void GridDropFile(TObject*, int, int, const std::string&, bool&) {}
};

// Events of the printing, the editors and drag and drop are stored with the form: bound by
// name when it is read, written back as they were bound.
TEST_F(KsqGridTest, EventsBoundInAStoredFormAreWrittenBack) {
  // Five events but four handlers: GridPrintPage serves both OnPrintPage and OnPrintPageDone, so
  // one method can be bound twice and still be written back under each event.
  const char* const bindings[] = {"OnPrintPage = GridPrintPage", "OnPrintPageDone = GridPrintPage",
                                  "OnCustomCellSize = GridCellSize", "OnSpinClick = GridSpinClick",
                                  "OnOleDropFile = GridDropFile"};
  std::string description = "object Handlers: TGridHandlersForm\n  object Grid: TKsqStringGrid\n";
  for (const char* binding : bindings) description += std::string("    ") + binding + "\n";
  description += "  end\nend\n";
  // The form has to be of the class that publishes the handlers, since their names are looked up
  // in the form that is being read.
  TGridHandlersForm view(nullptr);
  view.ReadDescription(description, "handlers.dfm");
  auto* g = dynamic_cast<TKsqStringGrid*>(view.FindComponent("Grid"));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->OnPrintPage && g->OnPrintPageDone && g->OnCustomCellSize && g->OnSpinClick && g->OnOleDropFile);
  const std::string written = WriteComponentToText(&view);
  // Looks for the same text that was read, event name and handler name together, so an event
  // written with another handler would not pass.
  for (const char* binding : bindings) EXPECT_NE(written.find(binding), std::string::npos) << binding;
}

// ---- Column widths ----------------------------------------------------------------------
class ColumnWidthsTest : public KsqGridTest {
 protected:
  // The base fixture comes first because it makes the grid. Deleting the key at the start means
  // that widths left there by an earlier process with the same number cannot influence a test.
  void SetUp() override {
    KsqGridTest::SetUp();
    grid->SetColCount(3);
    // What Key means depends on Location: with the default, the registry, it is a path below the
    // current user's key, and with clIniFile it is a file name. Section is the subkey or the INI
    // section.
    grid->ColumnSize()->Key = key;
    grid->ColumnSize()->Section = "Widths";
    TRegistry reg;
    reg.DeleteKey("\\" + key);
  }
  void TearDown() override {
    TRegistry reg;
    reg.DeleteKey("\\" + key);
    KsqGridTest::TearDown();
  }
  // The process number keeps test processes that run side by side from sharing a key. The member
  // is initialised with the fixture object, so it is ready when SetUp uses it.
  const std::string key = "Software\\QuillonTest\\grid_" + std::to_string(test_support::process_id());
};

TEST_F(ColumnWidthsTest, RegistryHoldsOneValuePerColumn) {
  grid->SetColWidths(0, 30);
  grid->SetColWidths(2, 90);
  grid->SaveColumnWidths();
  // Reads the key with the system's own tool, so the result does not depend on the registry
  // classes that wrote it.
  const std::string listing = test_support::RunForOutput("reg.exe query HKCU\\" + key + "\\Widths");
  std::vector<std::string> names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const std::string trimmed = Trim(line);
    // Skips blank lines and the line with the key's path, recognised by its backslash. What
    // remains are value lines, whose name ends at the first space or tab. Col1 is expected too
    // although its width was never changed: saving writes each column.
    if (!trimmed.empty() && trimmed.find('\\') == std::string::npos)
      names.push_back(trimmed.substr(0, trimmed.find_first_of(" \t")));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Col0", "Col1", "Col2"})) << listing;
  EXPECT_NE(listing.find("0x5a"), std::string::npos) << listing;  // 90 as a DWORD

  // Prepares three cases for loading: column 0 has a new stored width, 45; column 2 has none any
  // more, and its width in the grid is changed to 70 so that being left alone can be seen.
  TRegistryIniFile store(key);
  store.DeleteKey("Widths", "Col2");
  store.WriteInteger("Widths", "Col0", 45);
  grid->SetColWidths(2, 70);
  grid->LoadColumnWidths();
  EXPECT_EQ(grid->ColWidths(0), 45);
  EXPECT_EQ(grid->ColWidths(2), 70);  // no stored value: left alone
}

TEST_F(ColumnWidthsTest, StoredWidthsOutsideTheRangeAreNotTaken) {
  const std::filesystem::path ini = test_support::temp_path("grid_widths.ini");
  test_support::remove_at_exit(ini);
  {
    // The inner block closes the file, and so writes it out, before the grid reads it.
    std::ofstream file(ini);
    file << "[Widths]\nCol0=70\nCol1=-5\nCol2=40000\n";
  }
  grid->ColumnSize()->Location = ksq_grid::clIniFile;
  grid->ColumnSize()->Key = ini.string();
  grid->LoadColumnWidths();
  EXPECT_EQ(grid->ColWidths(0), 70);
  // One width below the range and one above it are both refused, and the columns keep the default
  // of 64. The good value for column 0 is still taken, so one bad entry does not stop the loading.
  EXPECT_EQ(grid->ColWidths(1), 64);
  EXPECT_EQ(grid->ColWidths(2), 64);

  grid->ColumnSize()->Section = "";  // nothing without a section
  grid->SetColWidths(1, 33);
  grid->SaveColumnWidths();
  // Opened only after the save, so that it reads what is in the file now. It still finds -5 for
  // column 1 and not 33, which shows that the save wrote nothing.
  TMemIniFile read(ini.string());
  EXPECT_EQ(read.ReadInteger("Widths", "Col1", 0), -5);
}

TEST_F(ColumnWidthsTest, SavedOnDestructionAndLoadedWithTheWindow) {
  // Makes the grid store its widths when it is destroyed and load them when its window is created.
  // The reset below therefore writes the 81.
  grid->ColumnSize()->Save = true;
  grid->SetColWidths(1, 81);
  form.reset();
  TRegistryIniFile store(key);
  EXPECT_EQ(store.ReadInteger("Widths", "Col1", 0), 81);

  form = std::make_unique<TForm>(nullptr);
  // Kept in a variable of its own: the fixture's grid pointer still refers to the grid that was
  // freed above.
  auto* again = new TKsqStringGrid(form.get());
  again->SetColCount(3);
  again->ColumnSize()->Key = key;
  again->ColumnSize()->Section = "Widths";
  again->ColumnSize()->Save = true;
  // Column count, key, section and the Save flag are set before the window exists, because loading
  // happens as the window is created. A child window also needs its parent first, and HandleNeeded
  // then forces the creation without showing the form.
  again->SetParent(form.get());
  again->HandleNeeded();
  EXPECT_EQ(again->ColWidths(1), 81);
}

// A store that fails while the grid is being destroyed is reported, not thrown.
TEST_F(ColumnWidthsTest, AFailingStoreInTheDestructorGoesToTheApplication) {
  std::vector<std::string> errors;
  // Collects what the application is told. An exception that left the destructor during the reset
  // would end the process, so the grid has to catch it and pass it on here.
  Application->OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  grid->ColumnSize()->Save = true;
  grid->ColumnSize()->Location = ksq_grid::clIniFile;
  // The folder does not exist, so the file cannot be written. Its name is looked for in the
  // message to make sure that the report is about this store.
  grid->ColumnSize()->Key = (test_support::temp_path("no_such_folder") / "widths.ini").string();
  EXPECT_NO_THROW(form.reset());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("widths.ini"), std::string::npos) << errors.front();
}

TEST_F(ColumnWidthsTest, TheDesignerKeepsNoWidths) {
  form->SetDesigning(true);
  // Key and section are set by the fixture and would be enough at run time. Design mode alone
  // makes the call do nothing, and SetUp has deleted the key, so its absence shows that nothing
  // was written.
  grid->SaveColumnWidths();
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists("\\" + key));
}

// ---- The unit ---------------------------------------------------------------------------
TEST_F(KsqGridTest, UnitStartUpRegistersItsNamesOnce) {
  EXPECT_EQ(GetClass("TKsqStringGrid"), TKsqStringGrid::StaticClass());
  // Windows returns the same number whenever the same name is registered, so registering it again
  // here gives the value to compare with. The window message below is checked in the same way.
  EXPECT_EQ(GridCellsClipboardFormat(), RegisterClipboardFormatA("TKsqStringGrid Cells"));
  EXPECT_EQ(GridEditDoneMessage(), RegisterWindowMessageA("GridEditDone"));
  EXPECT_TRUE(GridHasDatePickers());  // Wine's common controls are 5.81
  struct Case {
    int version;
    bool pickers;
  };
  // The version holds the major number in the high word and the minor in the low word: 0x40046 is
  // 4.70, the first with date pickers, 0x40045 is 4.69 and 0x50051 is 5.81. The values 0 and -1
  // lie below the limit and mean no.
  for (Case c : {Case{-1, false}, Case{0x40045, false}, Case{0x40046, true}, Case{0x50051, true}, Case{0, false}})
    EXPECT_EQ(DatePickersSupported(c.version), c.pickers) << std::hex << c.version;
}

TEST_F(KsqGridTest, ACheckerThatGoesIsForgotten) {
  auto checker = std::make_unique<TKsqStringGridCheck>(nullptr);
  // The base checker changes nothing: both calls return the text as it came, and a derived class
  // has to supply the correction.
  EXPECT_EQ(checker->Correct(1, 1, "teh"), "teh");
  EXPECT_EQ(checker->MarkError(1, 1, "teh"), "teh");
  EXPECT_FALSE(checker->AutoCorrect);
  grid->SetCellChecker(checker.get());
  // The grid does not own the checker, it only refers to it. Freeing the checker first has to
  // clear that reference, or the grid would be left with a dangling pointer.
  checker.reset();
  EXPECT_EQ(grid->CellChecker(), nullptr);
}

}  // namespace

// The counterpart of CLASSLIB_CLASS in the form class above. It stands after the unnamed namespace
// has been closed, where the class name is still visible.
CLASSLIB_IMPLEMENT(TGridHandlersForm)
