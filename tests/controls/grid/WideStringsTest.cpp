// The wide string lists: text cut into items, look-up and comparison, moving items with
// their objects, the text block, assignment both ways, the 8-bit view and the stream
// property.
#include <gtest/gtest.h>

#include <cstring>

#include "KsgUni.h"
#include "Streaming.h"

namespace {

// A component whose stored form holds a wide list.
class TWideHolder : public TComponent {
  CLASSLIB_CLASS(TWideHolder, TComponent)
  explicit TWideHolder(TComponent* owner) : TComponent(owner), lines_(std::make_unique<TWideStringList>()) {}
  static void Publish(TPublisher<TWideHolder>& p) { p.Property("Lines", &TWideHolder::Lines, &TWideHolder::SetLines); }
  TWideStringList* Lines() const { return lines_.get(); }
  void SetLines(TWideStringList* v) { lines_->Assign(v); }

 private:
  std::unique_ptr<TWideStringList> lines_;
};
CLASSLIB_IMPLEMENT(TWideHolder)

std::vector<std::wstring> Items(const TWideStrings& list) {
  std::vector<std::wstring> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
  return items;
}

TEST(WideStrings, TextIsCutAtEveryLineBreak) {
  // clang-format off
  const struct { const wchar_t* Text; std::vector<std::wstring> Items; } cases[] = {
    {L"a\r\n\r\nb\n",              {L"a", L"", L"b"}},
    {L"",                           {}},
    {L"\n",                         {L""}},
    {L"a\rb\x0B" L"c\x0C" L"d",     {L"a", L"b", L"c", L"d"}},
    {L"a\x2028" L"b\x2029" L"c",    {L"a", L"b", L"c"}},
    {L"a\tb\n\r",                   {L"a\tb", L""}},   // LF CR are two breaks; tab is none
    {L"\u0416\r\n\U0001F600",       {L"\u0416", L"\U0001F600"}},
  };
  // clang-format on
  TWideStringList list;
  for (const auto& c : cases) {
    list.SetText(std::wstring(c.Text));
    EXPECT_EQ(Items(list), c.Items) << static_cast<int>(c.Items.size());
  }
  list.SetText(L"a\r\n\r\nb\n");
  EXPECT_EQ(list.Text(), L"a\r\n\r\nb\r\n");
  // A zero character ends the text given as a pointer, and breaks a line given whole.
  list.SetText(std::wstring(L"a\0b", 3));
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"a", L"b"}));
  list.SetText(static_cast<const wchar_t*>(L"x\ny"));
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"x", L"y"}));
}

TEST(WideStrings, LookUpIgnoresCaseEqualityDoesNot) {
  TWideStringList a, b;
  a.SetText(L"Alpha\n\u0416uk\nbeta");
  b.SetText(L"alpha\n\u0436uk\nBETA");
  EXPECT_EQ(a.IndexOf(L"ALPHA"), 0);
  EXPECT_EQ(a.IndexOf(L"\u0436UK"), 1);  // Cyrillic case too
  EXPECT_EQ(a.IndexOf(L"gamma"), -1);
  EXPECT_FALSE(a.Equals(&b));
  b.Assign(&a);
  EXPECT_TRUE(a.Equals(&b));
  b.Add(L"more");
  EXPECT_FALSE(a.Equals(&b));
}

TEST(WideStrings, ItemsMoveWithTheirObjects) {
  TWideStringList list;
  TObject one, two, three;
  list.AddObject(L"one", &one);
  list.AddObject(L"two", &two);
  list.AddObject(L"three", &three);
  list.Exchange(0, 2);
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"three", L"two", L"one"}));
  EXPECT_EQ(list.Objects(0), &three);
  EXPECT_EQ(list.Objects(2), &one);
  list.Move(0, 2);
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"two", L"one", L"three"}));
  EXPECT_EQ(list.Objects(2), &three);
  list.Put(1, L"uno");
  EXPECT_EQ(list.Strings(1), L"uno");
  EXPECT_EQ(list.Objects(1), &one);
  list.InsertObject(0, L"zero", &two);
  EXPECT_EQ(list.Objects(0), &two);
  EXPECT_THROW(list.Get(4), EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
  EXPECT_THROW(list.Insert(6, L"x"), EStringListError);
}

TEST(WideStrings, UpdatesNestAndReachTheStateOnce) {
  struct Counting : TWideStringList {
    void SetUpdateState(bool updating) override { states.push_back(updating); }
    std::vector<bool> states;
  } list;
  list.BeginUpdate();
  list.SetText(L"a\nb");  // an update of its own inside
  list.EndUpdate();
  EXPECT_EQ(list.states, (std::vector<bool>{true, false}));
}

TEST(WideStrings, TextBlockCarriesItsSize) {
  TWideStringList list;
  list.SetText(L"\u0416\nb");
  wchar_t* text = list.GetText();
  uint32_t size = 0;
  std::memcpy(&size, reinterpret_cast<uint8_t*>(text) - 4, 4);
  EXPECT_EQ(size, (6u + 1u) * 2u + 4u);
  EXPECT_EQ(std::wstring(text), L"\u0416\r\nb\r\n");
  WideStrDispose(text);
}

TEST(WideStrings, AssignmentBothWaysThroughTheCodePage) {
  TStringList ansi;
  TObject tag;
  ansi.AddObject("caf\xE9", &tag);
  ansi.Add("x");
  TWideStringList wide;
  wide.Assign(&ansi);
  EXPECT_EQ(Items(wide), (std::vector<std::wstring>{L"caf\u00E9", L"x"}));
  EXPECT_EQ(wide.Objects(0), &tag);
  wide.Add(L"\u0416");
  TStringList back;
  back.Assign(&wide);  // through the wide list's AssignTo
  EXPECT_EQ(back.Text(), "caf\xE9\r\nx\r\n?\r\n");
  EXPECT_EQ(back.Objects(0), &tag);
  // The 8-bit view reads and writes the same items.
  EXPECT_EQ(wide.AnsiStrings()->Count(), 3);
  EXPECT_EQ(wide.AnsiStrings()->Get(0), "caf\xE9");
  wide.SetAnsiStrings(&ansi);
  EXPECT_EQ(wide.Count(), 2);
  wide.AnsiStrings()->Add("y");
  EXPECT_EQ(wide.Strings(2), L"y");
  // Anything else cannot be assigned.
  TComponent component(nullptr);
  EXPECT_THROW(wide.Assign(&component), EConvertError);
}

TEST(WideStrings, StreamPropertyKeepsCharactersBeyondTheCodePage) {
  TWideHolder holder(nullptr);
  holder.SetName("Holder");
  // An empty list with no ancestor writes nothing.
  EXPECT_EQ(WriteComponentToText(&holder).find("WideStrings"), std::string::npos);
  holder.Lines()->SetText(L"\u0416\u4E2D\n\U0001F600\nplain");
  const std::string text = WriteComponentToText(&holder);
  EXPECT_NE(text.find("Lines.WideStrings"), std::string::npos);
  TWideHolder again(nullptr);
  ReadComponentFromText(text, &again);
  EXPECT_TRUE(again.Lines()->Equals(holder.Lines()));
}

// Captures the stream property's reader, to give it values as other writers wrote them.
class CapturingFiler : public TFiler {
 public:
  void DefineProperty(const std::string& name, TReaderProc read, TWriterProc, bool hasData) override {
    Name = name;
    Read = std::move(read);
    HasData = hasData;
  }
  void DefineBinaryProperty(const std::string&, TStreamProc, TStreamProc, bool) override {}
  std::string Name;
  TReaderProc Read;
  bool HasData = false;
};

TEST(WideStrings, StreamPropertyReadsEightBitValuesToo) {
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteListBegin();
    writer.WriteString("caf\xE9");
    writer.WriteWideString(L"\u0416");
    writer.WriteString(std::string(300, 'l'));  // a long string
    writer.WriteListEnd();
  }
  TWideStringList list;
  list.Add(L"old");
  CapturingFiler filer;
  list.DefineProperties(&filer);
  EXPECT_EQ(filer.Name, "WideStrings");
  EXPECT_TRUE(filer.HasData);
  stream.SetPosition(0);
  TReader reader(&stream);
  filer.Read(&reader);
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"caf\u00E9", L"\u0416", std::wstring(300, L'l')}));
}

}  // namespace
