// The TPF0 component stream against Free Pascal's: the same two cell records written by both
// must be the same bytes, and each side must read what the other wrote. The Pascal program
// is fpc/tpf0.pas; without fpc on the machine the test is skipped.
#include <gtest/gtest.h>

#include <cstdio>

#include "Streaming.h"
#include "test_process.h"

// Builds two component records that between them cover integers, strings, an enum, a set, a
// double, a string list and a collection, then compares this library's stream with that of an
// external program. Each type's Publish lists the properties to be streamed. Fill gives both tests
// the same data, one compares raw bytes, and the other compares Dump text in both directions. main
// must store the program path before the tests run, since the fixture skips them when it is empty.
enum TShade { shLight, shMedium, shDark };
CLASSLIB_ENUM(TShade, "shLight", "shMedium", "shDark")
using TShades = TSet<TShade>;

class TCellItem : public TCollectionItem {
  CLASSLIB_CLASS(TCellItem, TCollectionItem)
  explicit TCellItem(TCollection* c) : TCollectionItem(c) {}
  static void Publish(TPublisher<TCellItem>& p) {
    p.Property("Caption", &TCellItem::Caption);
    p.Property("Width", &TCellItem::Width);
  }
  std::string Caption;
  int Width = 0;
};
CLASSLIB_IMPLEMENT(TCellItem)

class TCellRecord : public TComponent {
  CLASSLIB_CLASS(TCellRecord, TComponent)
  explicit TCellRecord(TComponent* owner) : TComponent(owner), Items(TCellItem::StaticClass()) {}
  static void Publish(TPublisher<TCellRecord>& p) {
    p.Property("IntValue", &TCellRecord::IntValue);
    // Keep this default equal to the member's initializer. In the TPF0 convention a value equal to
    // its default is left out, so a reader ends up with whatever the constructor set.
    p.Property("Small", &TCellRecord::Small).Default(5);
    p.Property("Text", &TCellRecord::Text);
    p.Property("Flag", &TCellRecord::Flag);
    p.Property("Shade", &TCellRecord::Shade).Default(shMedium);
    p.Property("Shades", &TCellRecord::Shades);
    p.Property("Ratio", &TCellRecord::Ratio);
    p.Property("Big", &TCellRecord::Big);
    p.Property("Lines", &TCellRecord::GetLines, &TCellRecord::SetLines);
    p.Property("Items", &TCellRecord::GetItems, &TCellRecord::SetItems);
  }
  TStringList* GetLines() { return &Lines; }
  // Assign copies into the member, so the record keeps its own list and never holds the caller's
  // pointer.
  void SetLines(TStringList* l) { Lines.Assign(l); }
  TCollection* GetItems() { return &Items; }
  void SetItems(TCollection* c) { Items.Assign(c); }

  int IntValue = 0;
  int Small = 5;
  std::string Text;
  bool Flag = false;
  TShade Shade = shMedium;
  TShades Shades;
  double Ratio = 0;
  int64_t Big = 0;
  TStringList Lines;
  TCollection Items;
};
CLASSLIB_IMPLEMENT(TCellRecord)

namespace {
std::string gFpcProgram;

// The same records as Fill in tpf0.pas.
void Fill(TCellRecord& r, int variant) {
  if (variant == 1) {
    r.IntValue = -70000;
    // 305 bytes, too long for a one-byte length, with one byte above 127. The space also ends the
    // hex escape.
    r.Text = "caf\xe9 " + std::string(300, 'x');
    r.Flag = true;
    r.Shade = shDark;
    r.Shades = {shLight, shDark};
    r.Ratio = -1234.5;
    // Needs more than 32 bits.
    r.Big = 12345678901;
    r.Lines.SetCommaText("one,\"\",three");
    // The cast holds because Items was constructed with TCellItem's class.
    auto* a = static_cast<TCellItem*>(r.Items.Add());
    a->Caption = "first";
    a->Width = 300;
    // Left untouched, so an item with only initial values is covered too; Dump shows the pair as
    // "first:300;:0;".
    r.Items.Add();
  } else {
    r.Small = 200;
    r.Ratio = 0.1;
    r.Big = -5;
  }
}

// The dump format of tpf0.pas.
std::string Dump(TCellRecord& r) {
  std::string lines = StringReplace(r.Lines.Text(), "\r\n", "|", true, false);
  std::string items;
  for (int i = 0; i < r.Items.Count(); ++i) {
    auto* it = static_cast<TCellItem*>(r.Items.Items(i));
    items += it->Caption + ":" + IntToStr(it->Width) + ";";
  }
  return "IntValue=" + IntToStr(r.IntValue) + "\nSmall=" + IntToStr(r.Small) + "\nText=" + r.Text +
         "\nFlag=" + BoolToStr(r.Flag, true) + "\nShade=" + GetEnumName(TTypeOf<TShade>::Info(), r.Shade) +
         "\nShades=" + SetToString(TTypeOf<TShades>::Info(), r.Shades.Bits()) +
         "\nRatio=" + FloatToStr(r.Ratio, TFormatSettings::Invariant()) + "\nBig=" + IntToStr(r.Big) +
         "\nLines=" + lines + "\nItems=" + items + "\n";
}

std::string RunPascal(const std::string& args) {
  std::string out;
  FILE* p = popen((gFpcProgram + " " + args).c_str(), "r");
  if (!p) return "<cannot run>";
  char buf[512];
  // Appends by count, so the output may hold zero bytes.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // A program that fails to start shows up here as a nonzero shell status, since popen itself
  // succeeds.
  EXPECT_EQ(pclose(p), 0) << args;
  return out;
}

class FpcStream : public testing::Test {
 protected:
  void SetUp() override {
    if (gFpcProgram.empty()) GTEST_SKIP() << "fpc is not installed";
  }
};

TEST_F(FpcStream, SameBytesAsFreePascal) {
  TMemoryStream ours;
  for (int v : {1, 2}) {
    // A fresh record each time, because Fill sets only some fields and the rest must keep their
    // initial values.
    TCellRecord r(nullptr);
    Fill(r, v);
    ours.WriteComponent(&r);
  }
  RunPascal("write fpc_cells.bin");
  TMemoryStream theirs;
  theirs.LoadFromFile("fpc_cells.bin");
  EXPECT_EQ(ours.Bytes(), theirs.Bytes());
}

TEST_F(FpcStream, EachReadsTheOther) {
  std::string expected;
  TMemoryStream ours;
  for (int v : {1, 2}) {
    TCellRecord r(nullptr);
    Fill(r, v);
    expected += Dump(r);
    ours.WriteComponent(&r);
  }
  ours.SaveToFile("cpp_cells.bin");
  EXPECT_EQ(RunPascal("read cpp_cells.bin"), expected);

  RunPascal("write fpc_cells2.bin");
  TMemoryStream theirs;
  theirs.LoadFromFile("fpc_cells2.bin");
  std::string read;
  // Records lie back to back without a count, so the end of the stream ends the loop.
  while (theirs.Position() < theirs.Size()) {
    TCellRecord r(nullptr);
    theirs.ReadComponent(&r);
    read += Dump(r);
  }
  EXPECT_EQ(read, expected);
  // Reached even after a mismatch, as EXPECT does not leave the test.
  std::remove("cpp_cells.bin");
  std::remove("fpc_cells.bin");
  std::remove("fpc_cells2.bin");
}
}  // namespace

int main(int argc, char** argv) {
  test_support::PrepareTestProcess();
  testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags, so the first argument left is the program.
  if (argc > 1) gFpcProgram = argv[1];
  return RUN_ALL_TESTS();
}
