// OLE drag and drop without a grid, under Wine. Under the null driver DoDragDrop finds no
// window to drop on, so the target's, source's, data object's and enumerator's methods are
// called directly, with a data object of the test's own holding a table of formats, and a
// drag's own data object is dropped on a target. Only a drag nobody takes runs DoDragDrop.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "VclTestSupport.h"
#include "ksgdd.h"

namespace {
using namespace std::string_literals;

// A data object holding the blocks it is given, as other programs hand them over.
class TTestDataObject : public TKsgComObject<IDataObject> {
 public:
  // The bytes go out exactly as given, with no terminator added, so a test can offer unterminated
  // or short blocks.
  struct Block {
    UINT Format;
    std::string Bytes;
  };
  explicit TTestDataObject(std::vector<Block> blocks) : blocks_(std::move(blocks)) {}
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
    for (const Block& b : blocks_)
      if (b.Format == f->cfFormat && (f->tymed & TYMED_HGLOBAL) != 0) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.Bytes.size());
        std::memcpy(GlobalLock(h), b.Bytes.data(), b.Bytes.size());
        GlobalUnlock(h);
        *m = STGMEDIUM{};
        // The cleared medium has a null pUnkForRelease, so ReleaseStgMedium on the receiving side
        // frees the memory itself.
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = h;
        ++Gets;
        return S_OK;
      }
    return DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  // Lists the blocks in the order given, for reading only. The standard enumerator copies the
  // array, so the local vector may end with this call.
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** out) override {
    if (NoEnumerator || dir != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const Block& b : blocks_)
      formats.push_back(FORMATETC{static_cast<CLIPFORMAT>(b.Format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  bool NoEnumerator = false;
  int Gets = 0;

 private:
  std::vector<Block> blocks_;
};

// Holds a COM object for one test.
template <typename T>
struct TRef {
  // Takes a reference of its own and returns it at the end of the scope. A copy would release once
  // more than was added, so keep it as a plain local.
  explicit TRef(T* p) : P(p) { P->AddRef(); }
  ~TRef() { P->Release(); }
  T* operator->() const { return P; }
  T* P;
};

// Builds a dropped-files block: a 20-byte header with the names' offset in its first byte and the
// wide flag at byte 16, then the names. The caller writes the zeros itself: a\0b\0\0 is the names
// a and b and the closing empty name, and the literal needs its s suffix to keep them.
std::string Files(bool wide, const std::u16string& names) {
  std::string b(20, '\0');
  b[0] = 20;
  b[16] = wide ? 1 : 0;
  if (wide) b.append(reinterpret_cast<const char*>(names.data()), names.size() * 2);
  else
    for (char16_t c : names) b += static_cast<char>(c);
  return b;
}

std::string Column(int32_t c) { return std::string(reinterpret_cast<const char*>(&c), 4); }

// Records the hooks a drop runs.
class TRecordingTarget : public TKSGDropTarget {
 public:
  std::vector<std::string> Calls;
  bool Refuse = false, Throw = false;

 protected:
  void DropText(POINT, const std::string& t) override { Record("text " + t); }
  void DropColumn(POINT, int c) override { Record("column " + std::to_string(c)); }
  void DropRTF(POINT, const std::string& t) override { Record("rtf " + t); }
  void DropFiles(POINT, TStringList* names) override {
    std::string all = "files";
    for (int i = 0; i < names->Count(); ++i) all += " " + names->Get(i);
    Record(all);
  }
  void DropURL(POINT, const std::string& t) override { Record("url " + t); }
  void DragMouseMove(POINT pt, bool& allow, int formats) override {
    Record("move " + std::to_string(pt.x) + " " + std::to_string(formats) + (allow ? " allowed" : ""));
    if (Refuse) allow = false;
  }

 private:
  void Record(const std::string& s) {
    if (Throw) throw std::runtime_error("hook failed");
    Calls.push_back(s);
  }
};

class KsgDDTest : public VclTest {
 protected:
  // OLE must be initialized before DoDragDrop can run. KsgDropRTF is a global that several tests
  // switch on, so it is cleared here and again in TearDown to keep one test from affecting the
  // next.
  void SetUp() override {
    VclTest::SetUp();
    OleInitialize(nullptr);
    RegisterDragDropFormats();
    KsgDropRTF = false;
  }
  void TearDown() override {
    KsgDropRTF = false;
    VclTest::TearDown();
  }
};

TEST_F(KsgDDTest, FormatsAreReadWithinTheirBlocks) {
  KsgDropRTF = true;
  // Text without a zero, rich text with bytes after its zero, and two bytes where a column needs
  // four: the readers must stop at the zero or at the end of the block.
  TRef<TTestDataObject> data(new TTestDataObject({
      {CF_TEXT, "unterminated text"},
      {CF_KSGRTF, "{\\rtf1 x}\0tail"s},
      {CF_KSGCOLUMN, "\x02\x00"s},  // a short column block
      {CF_HDROP, Files(true, u"C:\\one.csv\0C:\\\u4e00.txt\0\0"s)},
  }));
  TEnumFormats formats(data.P);
  EXPECT_TRUE(formats.HasText());
  EXPECT_TRUE(formats.HasRTF());
  EXPECT_TRUE(formats.HasCol());
  EXPECT_TRUE(formats.HasFile());
  EXPECT_FALSE(formats.HasURL());
  EXPECT_EQ(formats.Text(), "unterminated text");
  EXPECT_EQ(formats.RTF(), "{\\rtf1 x}");
  // HasCol is true above although the block is too short: the format being offered and its content
  // being readable are separate answers.
  EXPECT_EQ(formats.ColIndex(), -1);
  // The second name has no exact 8-bit form and no file, hence no short name: left out.
  ASSERT_TRUE(formats.ReadFiles());
  EXPECT_EQ(formats.FileList()->Text(), "C:\\one.csv\r\n");
}

TEST_F(KsgDDTest, MissingFormatsAndObjectsWithoutEnumerator) {
  // The file block is offered but holds only the closing empty name, so ReadFiles is false.
  TRef<TTestDataObject> empty(new TTestDataObject({{CF_HDROP, Files(false, u"\0"s)}}));
  TEnumFormats formats(empty.P);
  EXPECT_EQ(formats.Text(), "");
  EXPECT_EQ(formats.ColIndex(), -1);
  EXPECT_FALSE(formats.ReadFiles());
  TRef<TTestDataObject> broken(new TTestDataObject({}));
  // A data object that cannot list its formats is an error in the constructor, not an empty drop.
  broken->NoEnumerator = true;
  EXPECT_THROW(TEnumFormats{broken.P}, EAssertionFailed);
}

TEST_F(KsgDDTest, DragEnterAcceptsByFormatAndSwitch) {
  struct Case {
    const char* What;
    std::vector<TTestDataObject::Block> Blocks;
    bool RichText;
    bool Ok;
    // DropFormats reports what was offered, accepted or not: rich text with its switch off still
    // gives dfRTF while Ok is false. A lone column is refused because AcceptCols is not set here.
    // The url case has an empty block, so entering goes by the formats offered and not by their
    // bytes.
    int Formats;
  } cases[] = {
      {"text", {{CF_TEXT, "a"}}, false, true, dfText},
      {"rich text off", {{CF_KSGRTF, "r"}}, false, false, dfRTF},
      {"rich text on", {{CF_KSGRTF, "r"}}, true, true, dfRTF},
      {"column only", {{CF_KSGCOLUMN, Column(1)}}, false, false, dfColumn},
      {"files", {{CF_HDROP, Files(false, u"a\0\0"s)}}, false, true, dfFiles},
      {"url", {{CF_KSGURL, ""}, {CF_TEXT, "http://x"}}, false, true, dfURL | dfText},
      {"nothing known", {{CF_BITMAP, ""}}, false, false, 0},
  };
  for (const Case& c : cases) {
    KsgDropRTF = c.RichText;
    TRef<TRecordingTarget> target(new TRecordingTarget);
    TRef<TTestDataObject> data(new TTestDataObject(c.Blocks));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(data.P, 0, POINTL{1, 2}, &effect), S_OK) << c.What;
    EXPECT_EQ(target->Ok, c.Ok) << c.What;
    EXPECT_EQ(target->DropFormats, c.Formats) << c.What;
    EXPECT_EQ(effect, c.Ok ? DWORD{DROPEFFECT_MOVE} : DWORD{DROPEFFECT_NONE}) << c.What;
  }
}

TEST_F(KsgDDTest, EffectsFollowCtrlAndTheHook) {
  struct Case {
    // Without Ctrl a move is preferred and with it a copy; when only a copy is proposed, it is a
    // copy without the key too.
    DWORD Keys, Proposed, Effect;
  } cases[] = {
      {0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
      {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
  };
  TRef<TRecordingTarget> target(new TRecordingTarget);
  TRef<TTestDataObject> data(new TTestDataObject({{CF_TEXT, "x"}}));
  DWORD effect = DROPEFFECT_COPY;
  // One entry serves all the cases: it sets the Ok and the formats that the later calls go by. Ok
  // still holds after a Drop, since the next case expects an effect again.
  target->DragEnter(data.P, 0, POINTL{}, &effect);
  for (const Case& c : cases) {
    effect = c.Proposed;
    EXPECT_EQ(target->DragOver(c.Keys, POINTL{5, 6}, &effect), S_OK);
    EXPECT_EQ(effect, c.Effect);
    // The effect is both input and output, so it is set again before each call.
    effect = c.Proposed;
    EXPECT_EQ(target->Drop(data.P, c.Keys, POINTL{5, 6}, &effect), S_OK);
    EXPECT_EQ(effect, c.Effect);
  }
  // The first entry has x 5, so DragEnter, called at 0, ran no hook; 1 is dfText.
  EXPECT_EQ(target->Calls.front(), "move 5 1 allowed");
  target->Refuse = true;
  effect = DROPEFFECT_COPY;
  target->DragOver(0, POINTL{}, &effect);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
}

TEST_F(KsgDDTest, DropCallsTheHooksOfItsFormats) {
  struct Case {
    const char* What;
    std::vector<TTestDataObject::Block> Blocks;
    bool RichText;
    // Calls are compared whole and in order, so an extra hook fails the case too. With a column,
    // the text is not delivered. A url drop runs both hooks, text first, and both get the text
    // block; the bytes of the url block are not used.
    std::vector<std::string> Calls;
  } cases[] = {
      {"column wins over text", {{CF_TEXT, "t"}, {CF_KSGCOLUMN, Column(4)}}, false, {"column 4"}},
      {"rich text on", {{CF_TEXT, "t"}, {CF_KSGRTF, "r"}}, true, {"rtf r"}},
      {"rich text off is text", {{CF_TEXT, "t"}, {CF_KSGRTF, "r"}}, false, {"text t"}},
      {"narrow file", {{CF_HDROP, Files(false, u"C:\\data.csv.txt\0\0"s)}}, false, {"files C:\\data.csv.txt"}},
      {"two files", {{CF_HDROP, Files(false, u"a\0b\0\0"s)}}, false, {"files a b"}},
      {"url and its text", {{CF_TEXT, "http://q"}, {CF_KSGURL, "ignored"}}, false, {"text http://q", "url http://q"}},
  };
  for (const Case& c : cases) {
    KsgDropRTF = c.RichText;
    TRef<TRecordingTarget> target(new TRecordingTarget);
    TRef<TTestDataObject> data(new TTestDataObject(c.Blocks));
    // Set by hand in place of DragEnter, so the formats are read by Drop itself.
    target->Ok = true;
    DWORD effect = DROPEFFECT_COPY;
    target->Drop(data.P, 0, POINTL{}, &effect);
    EXPECT_EQ(target->Calls, c.Calls) << c.What;
  }
  TRef<TRecordingTarget> refused(new TRecordingTarget);
  TRef<TTestDataObject> data(new TTestDataObject({{CF_TEXT, "t"}}));
  DWORD effect = DROPEFFECT_COPY;
  refused->Drop(data.P, 0, POINTL{}, &effect);  // never entered: not Ok
  EXPECT_TRUE(refused->Calls.empty());
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
}

TEST_F(KsgDDTest, AFailingHookStaysOutOfOle) {
  std::string reported;
  Application->OnException = [&](TObject*, std::exception& e) { reported = e.what(); };
  TRef<TRecordingTarget> target(new TRecordingTarget);
  TRef<TTestDataObject> data(new TTestDataObject({{CF_TEXT, "t"}}));
  target->Ok = true;
  target->Throw = true;
  DWORD effect = DROPEFFECT_COPY;
  // An exception must not cross the COM boundary: Drop turns it into E_UNEXPECTED and no effect,
  // and passes it to the application's handler.
  EXPECT_EQ(target->Drop(data.P, 0, POINTL{}, &effect), E_UNEXPECTED);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(reported, "hook failed");
}

TEST_F(KsgDDTest, SourceDataObjectOffersItsFormats) {
  KsgDropRTF = true;
  TRef<TSourceDataObject> text(new TSourceDataObject("a\tb", -1, "{\\rtf1}"));
  TRef<TSourceDataObject> column(new TSourceDataObject("", 3, ""));
  struct Case {
    TSourceDataObject* Object;
    UINT Format;
    // The medium must be exactly TYMED_HGLOBAL: the case that also allows a stream is refused.
    DWORD Tymed;
    HRESULT Result;
    std::string Bytes;
  } cases[] = {
      {text.P, CF_TEXT, TYMED_HGLOBAL, S_OK, "a\tb\0"s},
      {text.P, CF_UNICODETEXT, TYMED_HGLOBAL, S_OK, "a\0\t\0b\0\0\0"s},
      {text.P, CF_KSGRTF, TYMED_HGLOBAL, S_OK, "{\\rtf1}\0"s},
      {text.P, CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM, DV_E_FORMATETC, ""},
      {text.P, CF_KSGCOLUMN, TYMED_HGLOBAL, DV_E_FORMATETC, ""},
      {column.P, CF_KSGCOLUMN, TYMED_HGLOBAL, S_OK, Column(3)},
      {column.P, CF_TEXT, TYMED_HGLOBAL, DV_E_FORMATETC, ""},  // a column's text is not fetched
  };
  for (const Case& c : cases) {
    FORMATETC f{static_cast<CLIPFORMAT>(c.Format), nullptr, DVASPECT_CONTENT, -1, c.Tymed};
    EXPECT_EQ(c.Object->QueryGetData(&f), c.Result) << c.Format;
    STGMEDIUM m{};
    ASSERT_EQ(c.Object->GetData(&f, &m), c.Result) << c.Format;
    if (c.Result != S_OK) continue;
    ASSERT_EQ(m.tymed, DWORD{TYMED_HGLOBAL});
    // Compares the whole block, so the terminator is required and no further byte is allowed: a,
    // tab, b takes 4 bytes as CF_TEXT and 8 as CF_UNICODETEXT.
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(m.hGlobal)), GlobalSize(m.hGlobal)), c.Bytes);
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
  }
  // The switch is read at each request, not when the object is made: the same object now refuses
  // its rich text.
  KsgDropRTF = false;
  FORMATETC rtf{static_cast<CLIPFORMAT>(CF_KSGRTF), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(text->QueryGetData(&rtf), DV_E_FORMATETC);
  IEnumFORMATETC* e = nullptr;
  EXPECT_EQ(text->EnumFormatEtc(DATADIR_SET, &e), E_NOTIMPL);
  DWORD connection = 7;
  EXPECT_EQ(text->DAdvise(nullptr, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
}

TEST_F(KsgDDTest, EnumeratorWalksItsList) {
  // With true the list has four formats, the column last; with false it has three.
  TSourceEnumFormatEtc* e = new TSourceEnumFormatEtc(true);
  TRef<TSourceEnumFormatEtc> ref(e);
  FORMATETC got[6]{};
  ULONG fetched = 0;
  EXPECT_EQ(e->Next(3, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 3u);
  EXPECT_EQ(got[0].cfFormat, CF_TEXT);
  EXPECT_EQ(got[2].cfFormat, CF_KSGRTF);
  EXPECT_EQ(got[1].tymed, DWORD{TYMED_HGLOBAL});
  IEnumFORMATETC* clone = nullptr;
  // Taken at position 3 of 4, so the clone must still deliver the column after the original has
  // reached the end.
  ASSERT_EQ(e->Clone(&clone), S_OK);
  EXPECT_EQ(e->Next(3, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(got[0].cfFormat, CF_KSGCOLUMN);
  // The count pointer may be null when a single element is asked for.
  EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);  // the clone kept its position
  EXPECT_EQ(got[0].cfFormat, CF_KSGCOLUMN);
  clone->Release();
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(2), S_OK);
  // From position 2 a skip of 5 passes the end: it returns S_FALSE and stops at 4.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_EQ(e->Position, 4u);
  TRef<TSourceEnumFormatEtc> noColumn(new TSourceEnumFormatEtc(false));
  EXPECT_EQ(noColumn->Next(6, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 3u);
}

TEST_F(KsgDDTest, ADragsObjectDropsOnATarget) {
  // Off, so the text object's rich text is not offered and the drop arrives as text.
  KsgDropRTF = false;
  TRef<TSourceDataObject> text(new TSourceDataObject("1\t2\r\n3", -1, "{\\rtf1}"));
  TRef<TSourceDataObject> column(new TSourceDataObject("", 5, ""));
  for (TSourceDataObject* object : {text.P, column.P}) {
    TRef<TRecordingTarget> target(new TRecordingTarget);
    target->AcceptCols = object == column.P;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Drop goes by the Ok set here, so both calls go to the same target.
    target->DragEnter(object, 0, POINTL{}, &effect);
    EXPECT_TRUE(target->Ok);
    target->Drop(object, 0, POINTL{}, &effect);
    EXPECT_EQ(target->Calls, std::vector<std::string>{object == text.P ? "text 1\t2\r\n3" : "column 5"});
  }
}

TEST_F(KsgDDTest, SourceAnswersTheDragLoop) {
  struct TRecordingSource : TKSGDropSource {
    std::vector<std::string> Calls;
    void DragDropStop() override { Calls.push_back("stop"); }
    void CurrentEffect(DWORD e) override { Calls.push_back("effect " + std::to_string(e)); }
    void DragMove() override { Calls.push_back("move"); }
  };
  TRecordingSource* source = new TRecordingSource;
  TRef<TRecordingSource> ref(source);
  // The first argument is the Escape key, the second the keys and buttons held: Escape cancels, a
  // held left button continues, a released one drops.
  EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(source->Calls, (std::vector<std::string>{"move", "move", "stop", "move"}));
  // NoAccept follows the last effect reported: set by none, cleared by copy.
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_NONE), DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_TRUE(source->NoAccept);
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_FALSE(source->NoAccept);
}

TEST_F(KsgDDTest, ADragNobodyTakesIsCancelled) {
  // Escape at once: the platform's loop ends without a target.
  struct TEscapingSource : TKSGDropSource {
    // Cancels on the first query whatever the input, so DoDragDrop returns without a mouse or a
    // window.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override { return DRAGDROP_S_CANCEL; }
  };
  TRef<TEscapingSource> source(new TEscapingSource);
  DWORD effect = DROPEFFECT_NONE;
  EXPECT_EQ(StartTextDoDragDrop(source.P, "x", "", DROPEFFECT_COPY | DROPEFFECT_MOVE, effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(StartColDoDragDrop(source.P, 2, DROPEFFECT_COPY, effect), DRAGDROP_S_CANCEL);
}
}  // namespace
