// The grid's drag and drop under Wine. Under the null driver DoDragDrop finds no window, so
// the grid's drop target is called directly with the data object of a drag: one grid's
// selection dropped on another grid, columns, rich text and files.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KsqGrid.h"
#include "VclTestSupport.h"

namespace {
using namespace std::string_literals;

class TReGrid : public TKsqStringGrid {
 public:
  using TKsqStringGrid::RecreateWnd;
  using TKsqStringGrid::TKsqStringGrid;
};

// Holds a COM object for one test.
template <typename T>
struct TRef {
  explicit TRef(T* p) : P(p) { P->AddRef(); }
  ~TRef() { P->Release(); }
  T* P;
};

class GridDragDropTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    StartKsqGridUnit();
    OleInitialize(nullptr);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    target = MakeGrid(0);
    source = MakeGrid(200);
    target->DragDropSettings()->SetOleDropTarget(true);
  }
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
    g->SetDefaultRowHeight(16);
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 6; ++col) g->SetCellText(col, row, std::to_string(col) + "," + std::to_string(row));
    g->Navigation()->AllowClipboardAlways = true;
    g->HandleNeeded();
    return g;
  }
  POINTL CellPoint(int col, int row) {
    const TRect r = target->CellRect(col, row);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(target->Handle(), &p);
    return POINTL{p.x, p.y};
  }
  // Enters, moves over and drops on the cell; the effect the drop answered.
  DWORD DropOn(IDataObject* data, int col, int row, DWORD keys = 0) {
    IDropTarget* t = target->DropTarget();
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(data, keys, CellPoint(col, row), &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragOver(keys, CellPoint(col, row), &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->Drop(data, keys, CellPoint(col, row), &effect);
    return effect;
  }
  // The arrow window pointing right, which marks where dropped data goes.
  bool RightArrowShown() {
    for (int i = 0; i < target->ComponentCount(); ++i)
      if (auto* arrow = dynamic_cast<TArrowWindow*>(target->Components(i)); arrow && arrow->Direction() == 2)
        return arrow->HandleAllocated() && IsWindowVisible(arrow->Handle());
    return false;
  }
  std::unique_ptr<TForm> form;
  TReGrid* target = nullptr;
  TReGrid* source = nullptr;
};

TEST_F(GridDragDropTest, RegistrationFollowsTheSwitchAndTheWindow) {
  TRef<TKSGDropTarget> other(new TKSGDropTarget);
  EXPECT_EQ(RegisterDragDrop(target->Handle(), other.P), DRAGDROP_E_ALREADYREGISTERED);
  const HWND before = target->Handle();
  target->RecreateWnd();
  target->HandleNeeded();
  EXPECT_NE(target->Handle(), before);
  EXPECT_EQ(RegisterDragDrop(target->Handle(), other.P), DRAGDROP_E_ALREADYREGISTERED);
  target->DragDropSettings()->SetOleDropTarget(false);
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
    TGridRect Selected;
  } cases[] = {
      {"three lines of three cells", "a\tb\tc\r\nd\te\tf\r\ng\th\ti", 2, 5, {2, 5, 4, 7}},
      {"a final line break adds no row", "x\ty\r\n", 1, 2, {1, 2, 2, 2}},
      {"the paste widens the grid", "1\t2\t3\r\n4\t5\t6", 4, 8, {4, 8, 6, 9}},
  };
  std::vector<TGridRect> dropped;
  target->OnOleDropped = [&](TObject*, TGridRect r) { dropped.push_back(r); };
  for (const Case& c : cases) {
    dropped.clear();
    TRef<TSourceDataObject> data(new TSourceDataObject(c.Text, -1, ""));
    EXPECT_EQ(DropOn(data.P, c.Col, c.Row), DWORD{DROPEFFECT_MOVE}) << c.What;
    EXPECT_EQ(target->Selection(), c.Selected) << c.What;
    ASSERT_EQ(dropped.size(), 1u) << c.What;
    EXPECT_EQ(dropped[0], c.Selected) << c.What;
    EXPECT_EQ(target->GetCellText(c.Col, c.Row), c.Text.substr(0, 1)) << c.What;
  }
  // A grid's own selection, as its drag offers it.
  source->SetSelection(TGridRect{1, 1, 2, 2});
  TRef<TSourceDataObject> data(new TSourceDataObject(source->SelectionToText(), -1, ""));
  EXPECT_EQ(DropOn(data.P, 3, 3, MK_CONTROL), DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(target->GetCellText(3, 3), "1,1");
  EXPECT_EQ(target->GetCellText(4, 4), "2,2");
}

TEST_F(GridDragDropTest, TheArrowMarksAllowedCells) {
  form->Show();
  bool veto = false;
  target->OnOleDragOver = [&](TObject*, int, int, bool& allow) { allow = allow && !veto; };
  TRef<TSourceDataObject> data(new TSourceDataObject("x", -1, ""));
  IDropTarget* t = target->DropTarget();
  DWORD effect = DROPEFFECT_COPY;
  t->DragEnter(data.P, 0, CellPoint(2, 3), &effect);
  struct Case {
    int Col, Row;
    bool Veto, Shown;
  } cases[] = {{2, 3, false, true}, {2, 0, false, false}, {2, 3, true, false}, {1, 4, false, true}};
  for (const Case& c : cases) {
    veto = c.Veto;
    effect = DROPEFFECT_COPY;
    t->DragOver(0, CellPoint(c.Col, c.Row), &effect);
    EXPECT_EQ(effect, c.Shown ? DWORD{DROPEFFECT_COPY} : DWORD{DROPEFFECT_NONE}) << c.Col << "," << c.Row;
    EXPECT_EQ(RightArrowShown(), c.Shown) << c.Col << "," << c.Row;
  }
  t->DragLeave();
  EXPECT_FALSE(RightArrowShown());
}

TEST_F(GridDragDropTest, RefusedOrMisplacedTextChangesNoCell) {
  bool refuse = true;
  int asked = 0;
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
  EXPECT_EQ(asked, 1);
  refuse = false;
  target->DragDropSettings()->OleInsertRows = true;
  DropOn(data.P, 2, 4);
  EXPECT_EQ(target->RowCount(), 11);
  EXPECT_EQ(target->GetCellText(2, 4), "new");
  EXPECT_EQ(target->GetCellText(2, 5), "2,4");
}

TEST_F(GridDragDropTest, ColumnsRichTextAndURLs) {
  std::vector<std::string> seen;
  target->OnOleDropCol = [&](TObject*, int row, int col, int dropped) {
    seen.push_back("col " + std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(dropped));
  };
  TRef<TSourceDataObject> column(new TSourceDataObject("", 3, ""));
  DropOn(column.P, 2, 0);  // accepted through its text entry
  EXPECT_EQ(seen, std::vector<std::string>{"col 0 2 3"});
  EXPECT_EQ(target->GetCellText(2, 0), "2,0");

  target->DragDropSettings()->SetOleDropRTF(true);
  EXPECT_TRUE(KsgDropRTF);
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
  explicit TFileObject(std::string names) : block_(std::string(20, '\0') + names) { block_[0] = 20; }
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
    std::string Names;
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
    target->OnOleDrop = [&](TObject*, int row, int col, const std::string& name, bool& allow) {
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
    allow = seen.size() > 1;  // the first drag is refused
  };
  source->OnOleDragStart = [&](TObject*, int row, int col) {
    seen.push_back("start " + std::to_string(row) + " " + std::to_string(col));
  };
  source->OnOleDragStop = [&](TObject*, int effect) { seen.push_back("stop " + std::to_string(effect)); };
  source->DragDropSettings()->OleDropSource = true;
  source->DragDropSettings()->OleRemoveRows = true;
  TGridOptions options = source->Options();
  options.Include(goRowSelect);
  source->SetOptions(options);
  source->SetSelection(TGridRect{1, 2, 5, 3});
  source->StartOleDrag(2, 2);
  EXPECT_EQ(seen, std::vector<std::string>{"drag 2 2 2,2"});
  source->StartOleDrag(2, 2);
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
  EXPECT_EQ(seen.back().substr(0, 4) == "stop" ? seen[seen.size() - 2] : seen.back(), "start 0 3");
}
}  // namespace
