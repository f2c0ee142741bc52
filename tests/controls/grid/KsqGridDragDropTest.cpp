// The grid's drag and drop under Wine. Under the null driver DoDragDrop finds no window, so
// the grid's drop target is called directly with the data object of a drag: one grid's
// selection dropped on another grid, columns, rich text and files.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KsqGrid.h"
#include "VclTestSupport.h"

namespace {
using namespace std::string_literals;

// Makes RecreateWnd callable from a test and takes over the base's constructors, so that a test
// can replace the window under a grid that is already registered as a drop target.
class TReGrid : public TKsqStringGrid {
 public:
  using TKsqStringGrid::RecreateWnd;
  using TKsqStringGrid::TKsqStringGrid;
};

// Holds a COM object for one test.
template <typename T>
struct TRef {
  // Adds a reference of its own, which the destructor gives back, so the object outlives whatever
  // the grid takes and releases during a drop and can still be used after it. p must not be null.
  explicit TRef(T* p) : P(p) { P->AddRef(); }
  ~TRef() { P->Release(); }
  T* P;
};

// Two like grids on one form: target at the top with its drop target on, source below it with its
// drop target off. The tests play OLE's part by handing data objects to a grid's IDropTarget.
class GridDragDropTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    StartKsqGridUnit();
    // RegisterDragDrop needs OLE started on the calling thread, so this has to come before a grid
    // switches its drop target on.
    OleInitialize(nullptr);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    target = MakeGrid(0);
    source = MakeGrid(200);
    // MakeGrid has already created the window, so there is a handle to register at this point.
    // Source is left alone, which the registration test relies on when it expects source to have
    // no drop target.
    target->DragDropSettings()->SetOleDropTarget(true);
  }
  // The form goes first, taking the grids it owns with it while the base fixture is still up.
  // KsgDropRTF is a global that SetOleDropRTF changes, so it is put back or the next test would
  // start with rich text drops on.
  void TearDown() override {
    form.reset();
    KsgDropRTF = false;
    VclTest::TearDown();
  }
  // 6 columns and 10 rows, one fixed of each, each cell naming itself ("c,r").
  TReGrid* MakeGrid(int top) {
    auto* g = new TReGrid(form.get());
    g->SetParent(form.get());
    g->SetBounds(0, top, 400, 190);
    g->SetColCount(6);
    g->SetRowCount(10);
    // Ten rows of 16 pixels take 160 of the 190 pixels of height and leave room for the grid
    // lines, so that the rows a test aims at are on view.
    g->SetDefaultRowHeight(16);
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 6; ++col) g->SetCellText(col, row, std::to_string(col) + "," + std::to_string(row));
    g->Navigation()->AllowClipboardAlways = true;
    // Creates the window now: CellPoint converts through its handle, and OLE registration is made
    // for a window.
    g->HandleNeeded();
    return g;
  }
  // The middle of the cell, turned into screen coordinates because the methods of IDropTarget take
  // screen points. A cell spanning 64 to 128 across and 16 to 32 down gives the client point (96,
  // 24) before the conversion.
  static POINTL CellPoint(TKsqStringGrid* grid, int col, int row) {
    const TRect r = grid->CellRect(col, row);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(grid->Handle(), &p);
    return POINTL{p.x, p.y};
  }
  POINTL CellPoint(int col, int row) { return CellPoint(target, col, row); }
  // Enters, moves over and drops on the cell; the effect the drop answered.
  static DWORD DropOn(TKsqStringGrid* grid, IDataObject* data, int col, int row, DWORD keys = 0) {
    // The grid must have its drop target switched on, as the pointer is used at once; DropTarget()
    // gives null for a grid whose switch was never set.
    IDropTarget* t = grid->DropTarget();
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(data, keys, CellPoint(grid, col, row), &effect);
    // The effect goes in as what the source allows and comes out as the answer, so the allowed set
    // is restored before the next call. If DragOver's answer were left in place, a refusal there
    // would reach Drop as a source that allows nothing.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragOver(keys, CellPoint(grid, col, row), &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->Drop(data, keys, CellPoint(grid, col, row), &effect);
    return effect;
  }
  DWORD DropOn(IDataObject* data, int col, int row, DWORD keys = 0) { return DropOn(target, data, col, row, keys); }
  // The arrow window pointing right, which marks where dropped data goes.
  bool RightArrowShown() {
    // Arrows are components of the grid, and the first one of direction 2 decides. HandleAllocated
    // is asked before Handle, because asking a VCL control for its handle creates the window. With
    // no such arrow yet the answer is false, the same as for a hidden one.
    for (int i = 0; i < target->ComponentCount(); ++i)
      if (auto* arrow = dynamic_cast<TArrowWindow*>(target->Components(i)); arrow && arrow->Direction() == 2)
        return arrow->HandleAllocated() && IsWindowVisible(arrow->Handle());
    return false;
  }
  std::unique_ptr<TForm> form;
  // Owned by form, as source is, and so not deleted in TearDown.
  TReGrid* target = nullptr;
  TReGrid* source = nullptr;
};

// Detects the grid's registration from outside: OLE refuses a second drop target for a window, so
// trying to register another object tells whether the grid's own is in place.
TEST_F(GridDragDropTest, RegistrationFollowsTheSwitchAndTheWindow) {
  TRef<TKSGDropTarget> other(new TKSGDropTarget);
  EXPECT_EQ(RegisterDragDrop(target->Handle(), other.P), DRAGDROP_E_ALREADYREGISTERED);
  const HWND before = target->Handle();
  // A registration belongs to a window handle. The new window has none until the grid registers
  // again, which the next attempt checks.
  target->RecreateWnd();
  target->HandleNeeded();
  EXPECT_NE(target->Handle(), before);
  EXPECT_EQ(RegisterDragDrop(target->Handle(), other.P), DRAGDROP_E_ALREADYREGISTERED);
  target->DragDropSettings()->SetOleDropTarget(false);
  // Success here shows that switching off has revoked the grid's registration. It is an ASSERT
  // because the revoke that follows has to undo this very registration.
  ASSERT_EQ(RegisterDragDrop(target->Handle(), other.P), S_OK);
  EXPECT_EQ(RevokeDragDrop(target->Handle()), S_OK);
  // A copy of the settings registers nothing.
  source->DragDropSettings()->Assign(target->DragDropSettings());
  EXPECT_EQ(source->DropTarget(), nullptr);
}

TEST_F(GridDragDropTest, ASelectionDroppedOnAnotherGrid) {
  struct Case {
    const char* What;
    std::string Text;
    int Col, Row;
    // Left, top, right, bottom of the cells written, which the grid selects and reports. Three
    // lines of three cells dropped at (2,5) end at column 2+3-1=4 and row 5+3-1=7. In the last
    // case three columns from column 4 reach column 6, one past the six the grid was made with.
    TGridRect Selected;
  } cases[] = {
      {"three lines of three cells", "a\tb\tc\r\nd\te\tf\r\ng\th\ti", 2, 5, {2, 5, 4, 7}},
      {"a final line break adds no row", "x\ty\r\n", 1, 2, {1, 2, 2, 2}},
      {"the paste widens the grid", "1\t2\t3\r\n4\t5\t6", 4, 8, {4, 8, 6, 9}},
  };
  std::vector<TGridRect> dropped;
  target->OnOleDropped = [&](TObject*, TGridRect r) { dropped.push_back(r); };
  for (const Case& c : cases) {
    // Emptied for each case, so that the size check below proves one notification per drop and not
    // a total.
    dropped.clear();
    // The arguments are the text, the index of a dragged column with -1 for none, and the rich
    // text.
    TRef<TSourceDataObject> data(new TSourceDataObject(c.Text, -1, ""));
    // With no key held and both effects allowed the drop answers move; the drop with Ctrl at the
    // end of this test answers copy.
    EXPECT_EQ(DropOn(data.P, c.Col, c.Row), DWORD{DROPEFFECT_MOVE}) << c.What;
    EXPECT_EQ(target->Selection(), c.Selected) << c.What;
    ASSERT_EQ(dropped.size(), 1u) << c.What;
    EXPECT_EQ(dropped[0], c.Selected) << c.What;
    EXPECT_EQ(target->GetCellText(c.Col, c.Row), c.Text.substr(0, 1)) << c.What;
  }
  // A grid's own selection, as its drag offers it.
  source->SetSelection(TGridRect{1, 1, 2, 2});
  // Cells (1,1) to (2,2) dropped at (3,3) shift by two each way, so the text "2,2" has to arrive
  // in cell (4,4).
  TRef<TSourceDataObject> data(new TSourceDataObject(source->SelectionToText(), -1, ""));
  EXPECT_EQ(DropOn(data.P, 3, 3, MK_CONTROL), DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(target->GetCellText(3, 3), "1,1");
  EXPECT_EQ(target->GetCellText(4, 4), "2,2");
}

TEST_F(GridDragDropTest, TheArrowMarksAllowedCells) {
  // RightArrowShown asks Windows whether the arrow is really visible, so the form is put on show
  // first.
  form->Show();
  bool veto = false;
  // allow arrives holding the grid's own decision, and the handler can only narrow it. That keeps
  // the header cell's refusal the grid's doing, since veto is false in that case.
  target->OnOleDragOver = [&](TObject*, int, int, bool& allow) { allow = allow && !veto; };
  TRef<TSourceDataObject> data(new TSourceDataObject("x", -1, ""));
  IDropTarget* t = target->DropTarget();
  DWORD effect = DROPEFFECT_COPY;
  t->DragEnter(data.P, 0, CellPoint(2, 3), &effect);
  struct Case {
    int Col, Row;
    bool Veto, Shown;
  } cases[] = {{2, 3, false, true}, {2, 0, false, false}, {2, 3, true, false}, {1, 4, false, true}};
  // The order of the cases matters: shown, hidden by a fixed row, hidden by the veto, shown again.
  // The last one proves that a refusal does not put the arrow away for good.
  for (const Case& c : cases) {
    veto = c.Veto;
    // The call before may have left no effect here, so the allowed effect is set again.
    effect = DROPEFFECT_COPY;
    t->DragOver(0, CellPoint(c.Col, c.Row), &effect);
    EXPECT_EQ(effect, c.Shown ? DWORD{DROPEFFECT_COPY} : DWORD{DROPEFFECT_NONE}) << c.Col << "," << c.Row;
    EXPECT_EQ(RightArrowShown(), c.Shown) << c.Col << "," << c.Row;
  }
  // The last case left the arrow visible, so there is something for DragLeave to hide.
  t->DragLeave();
  EXPECT_FALSE(RightArrowShown());
}

TEST_F(GridDragDropTest, RefusedOrMisplacedTextChangesNoCell) {
  bool refuse = true;
  int asked = 0;
  // The handler gets the row before the column, the reverse of DropOn's and GetCellText's order.
  target->OnOleDrop = [&](TObject*, int row, int col, const std::string& text, bool& allow) {
    ++asked;
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(text, "new");
    allow = !refuse;
  };
  TRef<TSourceDataObject> data(new TSourceDataObject("new", -1, ""));
  DropOn(data.P, 2, 4);
  EXPECT_EQ(target->GetCellText(2, 4), "2,4");
  DropOn(data.P, 2, 0);  // a fixed row takes no data
  EXPECT_EQ(target->GetCellText(2, 0), "2,0");
  // Two drops were made but one question asked: the fixed row is turned down before the handler
  // hears of it.
  EXPECT_EQ(asked, 1);
  refuse = false;
  // Now the one line of text gets a row of its own at row 4. The count goes from 10 to 11 and the
  // old row 4 moves to row 5, where its text "2,4" is looked for.
  target->DragDropSettings()->OleInsertRows = true;
  DropOn(data.P, 2, 4);
  EXPECT_EQ(target->RowCount(), 11);
  EXPECT_EQ(target->GetCellText(2, 4), "new");
  EXPECT_EQ(target->GetCellText(2, 5), "2,4");
}

TEST_F(GridDragDropTest, ColumnsRichTextAndURLs) {
  std::vector<std::string> seen;
  // The entry holds the row and column dropped on, then the dragged column: "col 0 2 3" is column
  // 3 dropped on the header of column 2. The cell keeps its text, as the grid reports a dropped
  // column and leaves the rest to the handler.
  target->OnOleDropCol = [&](TObject*, int row, int col, int dropped) {
    seen.push_back("col " + std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(dropped));
  };
  TRef<TSourceDataObject> column(new TSourceDataObject("", 3, ""));
  DropOn(column.P, 2, 0);  // accepted through its text entry
  EXPECT_EQ(seen, std::vector<std::string>{"col 0 2 3"});
  EXPECT_EQ(target->GetCellText(2, 0), "2,0");

  target->DragDropSettings()->SetOleDropRTF(true);
  EXPECT_TRUE(KsgDropRTF);
  // One object offers both texts, so the two drops below differ in nothing but the switch. With it
  // on, the raw rich text goes into the cell; with it off, the plain text does.
  TRef<TSourceDataObject> rtf(new TSourceDataObject("plain", -1, "{\\rtf1 rich}"));
  DropOn(rtf.P, 1, 3);
  EXPECT_EQ(target->GetCellText(1, 3), "{\\rtf1 rich}");
  target->DragDropSettings()->SetOleDropRTF(false);
  DropOn(rtf.P, 1, 3);
  EXPECT_EQ(target->GetCellText(1, 3), "plain");
}

// Files come from a data object of the test's own.
class TFileObject : public TKsgComObject<IDataObject> {
 public:
  // Lays out what CF_HDROP data holds: a DROPFILES header of 20 bytes, then the names. Its first
  // field is the offset of the names, and as 20 fits in one byte, setting the lowest byte is
  // enough. The remaining zeros include the wide character flag, so the names are read as ANSI.
  explicit TFileObject(std::string names) : block_(std::string(20, '\0') + names) { block_[0] = 20; }
  // Hands out a new copy for each request. Zeroing the medium leaves no object in charge of
  // releasing it, so by OLE's rules the memory belongs to the caller from here on.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (f->cfFormat != CF_HDROP) return DV_E_FORMATETC;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, block_.size());
    std::memcpy(GlobalLock(h), block_.data(), block_.size());
    GlobalUnlock(h);
    *m = STGMEDIUM{};
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = h;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  // Lists the one format on offer. QueryGetData is not implemented, so this list is how a drop
  // target learns that files are being dragged.
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &f, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  std::string block_;
};

TEST_F(GridDragDropTest, OneFileDecidesItsImportByItsName) {
  struct Case {
    // Each name ends in a null and the list in one more. The s suffix keeps those embedded nulls,
    // which a conversion from a plain literal would cut off.
    std::string Names;
    // The names the handler is asked about, in order. DATA.CSV.TXT is asked about although it ends
    // in .TXT, and both.csv.xls comes up twice, once for each kind found in its name, with both
    // refused.
    std::vector<std::string> Asked;
  } cases[] = {
      {"C:\\DATA.CSV.TXT\0\0"s, {"C:\\DATA.CSV.TXT"}},
      {"C:\\book.xls\0\0"s, {"C:\\book.xls"}},
      {"C:\\both.csv.xls\0\0"s, {"C:\\both.csv.xls", "C:\\both.csv.xls"}},
      {"C:\\plain.txt\0\0"s, {}},
      {"C:\\a.csv\0C:\\b.csv\0\0"s, {}},  // two files: nothing
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    // Set anew for each case, because it records into a vector that lives inside the loop body.
    target->OnOleDrop = [&](TObject*, int row, int col, const std::string& name, bool& allow) {
      // An imported file has no target cell: row and column are -1 although the drop was aimed at
      // (2,3).
      EXPECT_EQ(row, -1);
      EXPECT_EQ(col, -1);
      asked.push_back(name);
      allow = false;  // no import
    };
    TRef<TFileObject> files(new TFileObject(c.Names));
    DropOn(files.P, 2, 3);
    EXPECT_EQ(asked, c.Asked) << c.Names;
  }
}
// The platform's drag loop runs for real: with no button held and no window under the
// pointer nobody takes the drag, and a move's removal must not happen.
TEST_F(GridDragDropTest, ADragNobodyTakesRemovesNothing) {
  std::vector<std::string> seen;
  source->OnOleDrag = [&](TObject*, int row, int col, const std::string& text, bool& allow) {
    seen.push_back("drag " + std::to_string(row) + " " + std::to_string(col) + " " + text);
    // Tested after the push: the first call sees a size of 1 and refuses, the second sees 2 and
    // allows.
    allow = seen.size() > 1;  // the first drag is refused
  };
  source->OnOleDragStart = [&](TObject*, int row, int col) {
    seen.push_back("start " + std::to_string(row) + " " + std::to_string(col));
  };
  source->OnOleDragStop = [&](TObject*, int effect) { seen.push_back("stop " + std::to_string(effect)); };
  source->DragDropSettings()->OleDropSource = true;
  // With rows selected whole, a completed move would take rows 2 and 3 away, so the row count
  // checked at the end would show a wrong removal.
  source->DragDropSettings()->OleRemoveRows = true;
  TGridOptions options = source->Options();
  options.Include(goRowSelect);
  source->SetOptions(options);
  source->SetSelection(TGridRect{1, 2, 5, 3});
  source->StartOleDrag(2, 2);
  EXPECT_EQ(seen, std::vector<std::string>{"drag 2 2 2,2"});
  source->StartOleDrag(2, 2);
  // Two "drag" entries come first, the refused one and the allowed one, so the start is the third.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[2], "start 2 2");
  // Ended without a drop: cancelled, or dropped with no effect.
  if (seen.size() > 3) {
    EXPECT_EQ(seen[3], "stop 0");
  }
  EXPECT_EQ(source->RowCount(), 10);
  EXPECT_EQ(source->GetCellText(2, 2), "2,2");
  source->DragDropSettings()->OleColumnDragDrop = true;
  source->StartOleDrag(3, 0);  // a header cell drags its column
  // A stop entry may or may not follow the start, so the start is read from the last entry or from
  // the one before it. It gives the row first: row 0, column 3.
  EXPECT_EQ(seen.back().substr(0, 4) == "stop" ? seen[seen.size() - 2] : seen.back(), "start 0 3");
}

// Drags started by the mouse: the platform's drag loop is replaced by a stand-in that reads
// the dragged data and plays the user's part through the drop source.
class GridDragByMouseTest : public GridDragDropTest {
 protected:
  // What the data object offered when the drag loop got it; Column is -1 unless a header cell
  // drags its column.
  struct TDragged {
    std::string Text;
    int Column;
  };
  void SetUp() override {
    GridDragDropTest::SetUp();
    // Stands in for DoDragDrop. It records what is offered before user runs, so the record exists
    // even if user frees the grid, and it gives the return code that fits the effect: cancelled
    // for none, dropped for the others.
    SetDragLoop([this](IDataObject* data, IDropSource* dropSource, DWORD okEffects, DWORD* effect) {
      EXPECT_EQ(okEffects, DWORD{DROPEFFECT_COPY | DROPEFFECT_MOVE});
      TEnumFormats formats(data);
      dragged.push_back({formats.Text(), formats.ColIndex()});
      *effect = user ? user(data, dropSource) : DWORD{DROPEFFECT_NONE};
      return *effect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    });
    Fresh();
  }
  void TearDown() override {
    // The loop holds this, so it is taken out before the fixture is torn down.
    SetDragLoop({});
    GridDragDropTest::TearDown();
  }
  // A new source grid dragging its selection (1,1)-(2,2).
  void Fresh() {
    // Options and settings changed by one case must not reach the next, so the grid is replaced. A
    // deleted component takes itself off its owner, so the form does not free it a second time.
    delete source;
    source = MakeGrid(200);
    source->DragDropSettings()->OleDropSource = true;
    source->SetSelection(TGridRect{1, 1, 2, 2});
    dragged.clear();
  }
  // Adds first and removes afterwards, so an option named in both sets ends up off.
  void Options(TGridOptions add, TGridOptions remove = {}) { source->SetOptions(source->Options() + add - remove); }
  // A mouse message at a point of a source cell; the pointer is put there too.
  void Mouse(UINT msg, int col, int row, int dx = 8, int dy = 6, WPARAM keys = MK_LBUTTON) {
    // dx and dy count from the cell's top left corner, and the defaults of 8 and 6 are clear of
    // the borders. The message carries client coordinates and the pointer is set in screen
    // coordinates; posting and then pumping lets the grid take it as it would real input.
    const TRect r = source->CellRect(col, row);
    POINT screen{r.left + dx, r.top + dy};
    ClientToScreen(source->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(source->Handle(), msg, keys, MAKELPARAM(r.left + dx, r.top + dy));
    Application->ProcessMessages();
  }
  // The window showing the dragged cells, when there is one.
  TForm* DraggedCells() {
    // The window is a component of the source grid, so source must not be null here.
    for (int i = 0; i < source->ComponentCount(); ++i)
      if (auto* f = dynamic_cast<TForm*>(source->Components(i))) return f;
    return nullptr;
  }
  std::vector<TDragged> dragged;
  // Plays the user during the drag and returns the drop's effect. Left empty, the drag is
  // cancelled.
  std::function<DWORD(IDataObject*, IDropSource*)> user;
};

TEST_F(GridDragByMouseTest, APressOnTheSelectionArmsADragThatAMoveStarts) {
  struct Case {
    const char* What;
    // Runs after Fresh, so what it changes belongs to the new grid.
    std::function<void()> Setup;
    // Dx is the press's distance from the cell's left edge: 2 lies beside the column border, 8
    // well clear of it.
    int Col, Row, Dx;
    bool Armed;
    std::string Text;
    int Column;
  } cases[] = {
      {"a selected cell", [] {}, 2, 2, 8, true, "1,1\t2,1\r\n1,2\t2,2", -1},
      {"a cell outside the selection", [] {}, 4, 4, 8, false, "", -1},
      {"drags switched off", [&] { source->DragDropSettings()->OleDropSource = false; }, 2, 2, 8, false, "", -1},
      {"editing on", [&] { Options({goEditing}); }, 2, 2, 8, false, "", -1},
      {"beside a border that sizes", [&] { Options({goColSizing}); }, 2, 2, 2, false, "", -1},
      {"beside a border that does not size", [&] { Options({}, {goColSizing}); }, 2, 2, 2, true, "1,1\t2,1\r\n1,2\t2,2",
       -1},
      {"a check box", [&] { source->NewCellGraphic(2, 2)->CellType = ctCheckBox; }, 2, 2, 8, false, "", -1},
      {"a header cell dragging its column",
       [&] {
         source->EnhRowColMove = false;
         source->DragDropSettings()->OleColumnDragDrop = true;
       },
       3, 0, 8, true, "", 3},
      {"a header cell while moves are the grid's", [&] { source->DragDropSettings()->OleColumnDragDrop = true; }, 3, 0,
       8, false, "", -1},
      {"a header cell that selects its column",
       [&] {
         source->EnhRowColMove = false;
         source->MouseActions()->ColSelect = true;
       },
       3, 0, 8, false, "", -1},
  };
  for (const Case& c : cases) {
    Fresh();
    c.Setup();
    Mouse(WM_LBUTTONDOWN, c.Col, c.Row, c.Dx);
    EXPECT_EQ(source->DragArmed(), c.Armed) << c.What;
    if (c.Armed) {
      // An arming press must leave the selection alone, or the drag would carry just the pressed
      // cell.
      EXPECT_EQ(source->Selection(), (TGridRect{1, 1, 2, 2})) << c.What;
    }
    Mouse(WM_MOUSEMOVE, c.Col, c.Row, c.Dx + 3, 9);  // 3 pixels: not yet
    EXPECT_TRUE(dragged.empty()) << c.What;
    // The move before was 3 pixels right and 3 down. This one is 4 right at the height of the
    // press, so reaching 4 in one direction is enough.
    Mouse(WM_MOUSEMOVE, c.Col, c.Row, c.Dx + 4, 6);
    ASSERT_EQ(dragged.size(), c.Armed ? 1u : 0u) << c.What;
    if (c.Armed) {
      EXPECT_EQ(dragged[0].Text, c.Text) << c.What;
      EXPECT_EQ(dragged[0].Column, c.Column) << c.What;
      // The drag loop consumes the button's release, so the grid has to drop its pressed state by
      // itself.
      EXPECT_FALSE(source->DragArmed()) << c.What;
      EXPECT_FALSE(source->LeftButtonDown) << c.What;
    }
    Mouse(WM_LBUTTONUP, c.Col, c.Row, c.Dx + 4, 6, 0);
  }
}

TEST_F(GridDragByMouseTest, ARefusedDragSelectsAndAnUntakenOneChangesNothing) {
  std::vector<std::string> seen;
  source->OnOleDrag = [&](TObject*, int row, int col, const std::string& text, bool& allow) {
    seen.push_back("drag " + std::to_string(row) + " " + std::to_string(col) + " " + text);
    allow = seen.size() > 1;
  };
  source->OnOleDragStop = [&](TObject*, int effect) { seen.push_back("stop " + std::to_string(effect)); };
  source->DragDropSettings()->OleRemoveRows = true;
  Options({goRowSelect});
  source->SetSelection(TGridRect{1, 1, 5, 2});
  Mouse(WM_LBUTTONDOWN, 2, 2);
  // From 8 to 20 is 12 pixels, well past the start distance. The refused drag turns into ordinary
  // selecting, which lasts until the release.
  Mouse(WM_MOUSEMOVE, 2, 2, 20, 6);
  EXPECT_TRUE(dragged.empty());
  EXPECT_EQ(source->GridState(), gsSelecting);
  Mouse(WM_LBUTTONUP, 2, 2, 20, 6, 0);
  EXPECT_EQ(source->GridState(), gsNormal);

  // Selects both rows again, since the refused drag went on as a selection of its own.
  source->SetSelection(TGridRect{1, 1, 5, 2});
  Mouse(WM_LBUTTONDOWN, 2, 2);
  Mouse(WM_MOUSEMOVE, 2, 2, 20, 6);  // nobody takes it: cancelled
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_EQ(source->GridState(), gsNormal);
  // There are two questions and no stop entry: a cancelled drag does not call OnOleDragStop.
  EXPECT_EQ(seen, (std::vector<std::string>{"drag 2 2 2,2", "drag 2 2 2,2"}));
  EXPECT_EQ(source->RowCount(), 10);
  EXPECT_EQ(source->GetCellText(2, 2), "2,2");
}

TEST_F(GridDragByMouseTest, AnArmedPressReleasedWithoutADragSelectsWhereItWas) {
  struct Case {
    const char* What;
    bool RowSelect, Disjunct;
    WPARAM Keys;
    // The release does what the press put off. With rows 1 and 3 flagged, a plain click on row 3
    // leaves row 3 alone, while Ctrl takes its flag away, leaves row 1 and keeps the old
    // selection.
    TGridRect Selected;
    std::vector<bool> Flagged;  // rows 1 to 4 with disjunct rows
  } cases[] = {
      {"a cell", false, false, 0, {3, 3, 3, 3}, {}},
      {"a row", true, false, 0, {1, 3, 5, 3}, {}},
      {"a disjunct row alone", true, true, 0, {1, 3, 5, 3}, {false, false, true, false}},
      {"a disjunct row toggled by Ctrl", true, true, MK_CONTROL, {1, 1, 5, 3}, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    Fresh();
    if (c.RowSelect) Options({goRowSelect});
    source->SetSelection(TGridRect{1, 1, c.RowSelect ? 5 : 3, 3});
    if (c.Disjunct) {
      source->MouseActions()->SetDisjunctRowSelect(true);
      source->SetDisjunctRow(1, true);
      source->SetDisjunctRow(3, true);
    }
    Mouse(WM_LBUTTONDOWN, 3, 3);
    ASSERT_TRUE(source->DragArmed()) << c.What;
    Mouse(WM_LBUTTONUP, 3, 3, 8, 6, c.Keys);
    EXPECT_FALSE(source->DragArmed()) << c.What;
    EXPECT_EQ(source->Selection(), c.Selected) << c.What;
    // Index 0 stands for row 1, so the third flag is row 3, the row clicked. The cases without
    // disjunct rows leave the list empty and check nothing here.
    for (size_t i = 0; i < c.Flagged.size(); ++i)
      EXPECT_EQ(source->IsRowSelected(static_cast<int>(i) + 1), c.Flagged[i]) << c.What << " row " << i + 1;
  }
}

TEST_F(GridDragByMouseTest, TheDraggedCellsFollowTheCursorUntilTheRelease) {
  struct Case {
    const char* What;
    bool ShowCells, Escape;
  } cases[] = {{"released", true, false}, {"cancelled by Escape", true, true}, {"not shown", false, false}};
  for (const Case& c : cases) {
    Fresh();
    source->DragDropSettings()->ShowCells = c.ShowCells;
    std::vector<std::string> during;
    user = [&](IDataObject*, IDropSource* dropSource) {
      TForm* cells = DraggedCells();
      during.push_back(cells && IsWindowVisible(cells->Handle()) ? "shown" : "none");
      if (!cells) return DWORD{DROPEFFECT_NONE};
      // Cells (1,1)-(2,2) as the grid paints them, from inside the first cell's corner to
      // beyond the last one's lines.
      const TRect first = source->CellRect(1, 1), last = source->CellRect(2, 2);
      EXPECT_EQ(cells->Width(), last.right + 1 - first.left) << c.What;
      EXPECT_EQ(cells->Height(), last.bottom + 1 - first.top) << c.What;
      SetCursorPos(300, 250);
      EXPECT_EQ(dropSource->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
      RECT r{};
      GetWindowRect(cells->Handle(), &r);
      // The window's corner is kept 4 pixels right of and below the pointer: 300 gives 304 and 250
      // gives 254.
      EXPECT_EQ(r.left, 304) << c.What;
      EXPECT_EQ(r.top, 254) << c.What;
      // A release frees the window straight away. After Escape it is still there at this point and
      // has gone once the drag has returned, which the check after the loop covers.
      dropSource->QueryContinueDrag(c.Escape, c.Escape ? MK_LBUTTON : 0);
      during.push_back(DraggedCells() ? "kept" : "freed");
      return DWORD{DROPEFFECT_NONE};
    };
    Mouse(WM_LBUTTONDOWN, 2, 2);
    Mouse(WM_MOUSEMOVE, 2, 2, 20, 6);
    ASSERT_EQ(dragged.size(), 1u) << c.What;
    const std::vector<std::string> expected = !c.ShowCells ? std::vector<std::string>{"none"}
                                              : c.Escape   ? std::vector<std::string>{"shown", "kept"}
                                                           : std::vector<std::string>{"shown", "freed"};
    EXPECT_EQ(during, expected) << c.What;
    EXPECT_EQ(DraggedCells(), nullptr) << c.What;
  }
}

// The platform's loop may call the drag source after its grid is gone.
TEST_F(GridDragByMouseTest, AGridFreedDuringItsDragIsLeftAlone) {
  user = [&](IDataObject*, IDropSource* dropSource) {
    // source becomes null before the grid is deleted, so nothing that runs later, TearDown
    // included, finds the old pointer.
    delete std::exchange(source, nullptr);
    EXPECT_EQ(dropSource->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(dropSource->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    // Answering a move asks for the dragged cells to be removed, which must be left out now that
    // the grid no longer exists.
    return DWORD{DROPEFFECT_MOVE};
  };
  EXPECT_TRUE(source->StartOleDrag(2, 2));
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(dragged.size(), 1u);
}

// What a moved drag left of the source: for each row below the header the row its column-1
// text "1,r" came from, "." for an empty cell.
std::string RowsLeft(TKsqStringGrid* grid) {
  std::string rows;
  for (int row = 1; row < grid->RowCount(); ++row) {
    const std::string text = grid->GetCellText(1, row);
    // "1,4" gives "4". This works for row numbers of one digit, so the grids passed in must keep
    // to texts from rows 1 to 9.
    rows += text.size() == 3 ? text.substr(2) : ".";
  }
  return rows;
}

TEST_F(GridDragByMouseTest, AMovedDragTakesAwayWhatTheDropDidNotWrite) {
  enum : unsigned { kRows = 1, kRemove = 2, kCopyAlways = 4, kInsert = 8 };
  struct Case {
    const char* What;
    unsigned Settings;
    std::vector<int> Disjunct;
    TGridRect Selected;
    TGridCoord DropOwn;  // (-1, -1): dropped on another application
    // Worked through for rows 4 and 5 inserted at row 2: 1,4,5,2,3,4,5,6,7,8,9, and without the
    // originals, now in rows 6 and 7, "145236789". For rows 2 and 3 dropped one row down, rows 3
    // and 4 receive 2 and 3; row 3 was just written and is kept, so only row 2 is emptied:
    // "1.2356789".
    std::string Left;    // RowsLeft
  } cases[] = {
      {"cells taken elsewhere", 0, {}, {1, 2, 2, 3}, {-1, -1}, "1..456789"},
      {"cells copied always", kCopyAlways, {}, {1, 2, 2, 3}, {-1, -1}, "123456789"},
      {"rows removed", kRows | kRemove, {}, {1, 2, 5, 3}, {-1, -1}, "1456789"},
      {"disjunct rows removed", kRows | kRemove, {2, 5}, {1, 2, 5, 2}, {-1, -1}, "1346789"},
      {"disjunct rows cleared", kRows, {2, 5}, {1, 2, 5, 2}, {-1, -1}, "1.34.6789"},
      {"rows inserted above them on this grid", kRows | kRemove | kInsert, {}, {1, 4, 5, 5}, {2, 2}, "145236789"},
      {"rows written over on this grid", kRows | kRemove, {}, {1, 2, 5, 3}, {2, 6}, "1452389"},
      {"cells dropped half over themselves", 0, {}, {1, 2, 2, 3}, {1, 3}, "1.2356789"},
  };
  for (const Case& c : cases) {
    Fresh();
    TDragDropSettings* settings = source->DragDropSettings();
    settings->OleRemoveRows = (c.Settings & kRemove) != 0;
    settings->OleCopyAlways = (c.Settings & kCopyAlways) != 0;
    settings->OleInsertRows = (c.Settings & kInsert) != 0;
    // Lets the source grid take its own drag in the cases that drop on this grid.
    settings->SetOleDropTarget(true);
    if ((c.Settings & kRows) != 0) Options({goRowSelect});
    source->SetSelection(c.Selected);
    source->MouseActions()->SetDisjunctRowSelect(!c.Disjunct.empty());
    for (int row : c.Disjunct) source->SetDisjunctRow(row, true);
    user = [&](IDataObject* data, IDropSource*) {
      // A move is answered and nothing written, as when another program took the data.
      if (c.DropOwn.X < 0) return DWORD{DROPEFFECT_MOVE};
      // The drop runs inside the drag, so the grid changes before the drag removes its cells, and
      // the removal has to allow for rows that were inserted or overwritten.
      return DropOn(source, data, c.DropOwn.X, c.DropOwn.Y);
    };
    Mouse(WM_LBUTTONDOWN, 2, c.Selected.Top);
    Mouse(WM_MOUSEMOVE, 2, c.Selected.Top, 20, 6);
    ASSERT_EQ(dragged.size(), 1u) << c.What;
    EXPECT_EQ(RowsLeft(source), c.Left) << c.What;
  }
}
}  // namespace
