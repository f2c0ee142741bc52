// Structured values of the value store over INI stores kept in memory: lists and what a
// shorter list leaves, collections with an unreadable item, ordinals by kind, sets as text
// and as folders, whole objects with the options that change their layout, self-storing
// objects and property engines.
#include <gtest/gtest.h>

#include "WbrRTTI.h"
#include "storage_probe.h"
#include "storage_test_support.h"

namespace {
using storage_test::MemoryStore;

// The section's entries as "key=value" lines.
std::string Section(TZqCustomAppIniStorage* store, const std::string& section) {
  // A section that does not exist gives an empty text, which the tests use to show that nothing
  // was written. Entries of subfolders are not included, as those are sections of their own.
  TStringList values;
  store->IniFile()->ReadSectionValues(section, &values);
  return values.Text();
}

std::string Value(TZqCustomAppIniStorage* store, const std::string& section, const std::string& key) {
  // The default tells a missing key from one stored with an empty value.
  return store->IniFile()->ReadString(section, key, "<none>");
}

TEST(StructuredLists, ShorterListLosesItsOldItems) {
  auto store = MemoryStore();
  TStringList lines;
  lines.SetText("a\r\nb\r\nc\r\n");
  store->StoreStringList("Lines", &lines);
  EXPECT_EQ(Section(store.get(), "Lines"), "Count=3\r\nItem0=a\r\nItem1=b\r\nItem2=c\r\n");
  // One line over three: Item1 and Item2 have to be deleted, not just hidden behind the smaller
  // Count.
  lines.SetText("only\r\n");
  store->StoreStringList("Lines", &lines);
  EXPECT_EQ(Section(store.get(), "Lines"), "Count=1\r\nItem0=only\r\n");

  TStringList read;
  read.Add("old");
  EXPECT_EQ(store->LoadStringList("Lines", &read), 1);
  EXPECT_EQ(read.Text(), "only\r\n");
  read.Add("kept");
  // With false the list is not cleared and the loaded lines are appended. The result is the number
  // of lines loaded, 1, not the new length of 3.
  EXPECT_EQ(store->LoadStringList("Lines", &read, false), 1);
  EXPECT_EQ(read.Text(), "only\r\nkept\r\nonly\r\n");
}

TEST(StructuredLists, MissingCountLeavesTheListAlone) {
  auto store = MemoryStore();
  // An item without a Count beside it, so nothing says how many items there are.
  store->StoreString("Lines\\Item0", "stray");
  TStringList read;
  read.Add("keep");
  // The 1 matches the line already in the list and does not mean that one was loaded: "stray" does
  // not appear in it.
  EXPECT_EQ(store->LoadStringList("Lines", &read), 1);
  EXPECT_EQ(read.Text(), "keep\r\n");
  // Without the default rule the missing count reads as 0 and the list is cleared.
  store->StorageOptions()->DefaultIfValueNotExists = false;
  EXPECT_EQ(store->LoadStringList("Lines", &read), 0);
  EXPECT_EQ(read.Count(), 0);
}

TEST(StructuredLists, OwnItemNamesAndReadOnlyStores) {
  auto store = MemoryStore();
  std::vector<std::string> seen;
  // The value is ten times the index, so Entry2 holds 20 and an entry written under the wrong
  // index would show.
  auto writer = [](TZqCustomAppStorage* s, const std::string& path, TObject*, int index, const std::string& item) {
    s->StoreInteger(TZqCustomAppStorage::JoinPaths(path, item + IntToStr(index)), index * 10);
  };
  // Only records the calls and deletes nothing, so the test sees exactly which indexes the store
  // asks to have removed.
  auto remover = [&seen](TZqCustomAppStorage*, const std::string&, TObject*, int index, const std::string& item) {
    seen.push_back(item + IntToStr(index));
  };
  store->StoreList("Data\\Numbers", nullptr, 3, writer, remover, "Entry");
  EXPECT_EQ(Section(store.get(), "Data\\Numbers"), "Count=3\r\nEntry0=0\r\nEntry1=10\r\nEntry2=20\r\n");
  store->StoreList("Data\\Numbers", nullptr, 1, writer, remover, "Entry");
  // Going from three entries to one asks for indexes 1 and 2, in rising order. The first store,
  // with no earlier list, asked for none.
  EXPECT_EQ(seen, (std::vector<std::string>{"Entry1", "Entry2"}));
  int sum = 0;
  EXPECT_EQ(store->LoadList(
                "Data\\Numbers", nullptr,
                [&sum](TZqCustomAppStorage* s, const std::string& path, TObject*, int index, const std::string& item) {
                  // Entry0 holds 0 and adds 1. A second call would add 11 for a stored 10, or -99
                  // for a missing value, so a sum of 1 proves a single call with the right value.
                  sum += 1 + s->LoadInteger(TZqCustomAppStorage::JoinPaths(path, item + IntToStr(index)), -100);
                },
                "Entry"),
            1);
  EXPECT_EQ(sum, 1);

  // A read-only store ignores the write without raising an error.
  store->SetReadOnly(true);
  store->StoreList("Other", nullptr, 2, writer, remover, "Entry");
  EXPECT_EQ(Section(store.get(), "Other"), "");
}

TEST(StructuredLists, CollectionItemThatFailsStaysAndTheOthersLoad) {
  auto store = MemoryStore();
  TProbe probe(nullptr);
  probe.Fill();
  // The folder itself holds only Count; each item is a subfolder with the item's published
  // properties as keys.
  store->StoreCollection("Items", probe.Items());
  EXPECT_EQ(Section(store.get(), "Items"), "Count=2\r\n");
  EXPECT_EQ(Section(store.get(), "Items\\Item1"), "Caption=two\r\nWeight=2\r\n");
  // Raised by hand from 2 to 3, so that the Item2 folder made below is read as well and there is
  // an item after the failing one.
  store->StoreInteger("Items\\Count", 3);
  store->StoreString("Items\\Item1\\Weight", "heavy");  // no number: EConvertError
  store->StoreString("Items\\Item2\\Caption", "three");

  TOwnedCollection read(nullptr, TProbeItem::StaticClass());
  // Must be gone after the load, which replaces the items instead of adding to them.
  static_cast<TProbeItem*>(read.Add())->Caption = "old";
  EXPECT_EQ(store->LoadCollection("Items", &read), 3);
  ASSERT_EQ(read.Count(), 3);
  EXPECT_EQ(static_cast<TProbeItem*>(read.Items(0))->Caption, "one");
  // Caption comes before Weight, so it is already set when "heavy" raises the error. The item is
  // kept with what it has.
  EXPECT_EQ(static_cast<TProbeItem*>(read.Items(1))->Caption, "two") << "loaded up to the failing property";
  EXPECT_EQ(static_cast<TProbeItem*>(read.Items(2))->Caption, "three");
  // Each update begun during the load has been ended, even with an item that failed. A count left
  // above 0 would hold back the collection's change notices.
  EXPECT_EQ(read.UpdateCount(), 0);

  // Shrinking takes the old items' folders away.
  TOwnedCollection one(nullptr, TProbeItem::StaticClass());
  one.Add();
  // The stored Count is 3, so with a single item left the folders for indexes 1 and 2 are surplus.
  store->StoreCollection("Items", &one);
  EXPECT_FALSE(store->IniFile()->SectionExists("Items\\Item1"));
  EXPECT_FALSE(store->IniFile()->SectionExists("Items\\Item2"));
}

TEST(StructuredOrdinals, StoredByKind) {
  struct Case {
    const char* what;
    const TTypeInfo* type;
    int64_t value;
    std::string text;
    // A plain function pointer, so the lambdas given here must not capture anything.
    void (*options)(TZqCustomAppStorageOptions*);
  };
  auto none = [](TZqCustomAppStorageOptions*) {};
  // A colour is written by name if it has one, otherwise as a decimal number: 0x123456 becomes
  // 1193046. A character is written as its code, so 'A' gives 65.
  const Case cases[] = {
      {"colour name", TTypeOf<TColor>::Info(), clRed, "clRed", none},
      {"colour without name", TTypeOf<TColor>::Info(), 0x123456, "1193046", none},
      {"colour as number", TTypeOf<TColor>::Info(), clRed, "255",
       [](TZqCustomAppStorageOptions* o) { o->TypedIntegerAsString = false; }},
      {"integer", TypeInfoInteger(), -5, "-5", none},
      {"Boolean", TypeInfoBoolean(), 1, "TRUE", none},
      {"Boolean as number", TypeInfoBoolean(), 0, "0",
       [](TZqCustomAppStorageOptions* o) { o->SetBooleanAsString(false); }},
      {"character", TypeInfoChar(), 'A', "65", none},
      {"enumeration", TTypeOf<TProbeKind>::Info(), pkBeta, "pkBeta", none},
      {"enumeration as number", TTypeOf<TProbeKind>::Info(), pkBeta, "1",
       [](TZqCustomAppStorageOptions* o) { o->EnumerationAsString = false; }},
  };
  for (const Case& c : cases) {
    // A new store for each case, so that options changed by one do not reach the next. Keys
    // without a folder go to the section "Main".
    auto store = MemoryStore("Main");
    c.options(store->StorageOptions());
    store->StoreEnumeration("Value", c.type, c.value);
    EXPECT_EQ(Value(store.get(), "Main", "Value"), c.text) << c.what;
    // No case has the value -7, so a load that fell back to the default would be noticed.
    EXPECT_EQ(store->LoadEnumeration("Value", c.type, -7), c.value) << c.what;
  }
}

TEST(StructuredOrdinals, ReadByKind) {
  struct Case {
    const TTypeInfo* type;
    std::string text;  // empty: no value
    int64_t expected;
  };
  // Names match without regard to case, and numbers are accepted for named types too. The last two
  // rows show the width at work: -1 as an unsigned 32-bit value is 4294967295, and 255 as a signed
  // 8-bit value is -1.
  const Case cases[] = {
      {TTypeOf<TColor>::Info(), "clRed", clRed},
      {TTypeOf<TColor>::Info(), "CLRED", clRed},
      {TTypeOf<TColor>::Info(), "255", 255},
      {TTypeOf<TProbeKind>::Info(), "PKGAMMA", pkGamma},
      {TTypeOf<TProbeKind>::Info(), "2", pkGamma},  // a number written without names
      {TTypeOf<TProbeKind>::Info(), "", pkBeta},
      {TypeInfoBoolean(), "yes", 1},
      {TypeInfoBoolean(), "N", 0},
      {TypeInfoCardinal(), "-1", 4294967295},  // read in the type's width
      {TypeInfoShortInt(), "255", -1},
  };
  for (const Case& c : cases) {
    auto store = MemoryStore("Main");
    // With no value stored, the load has to return its default, pkBeta.
    if (!c.text.empty()) store->StoreString("Value", c.text);
    EXPECT_EQ(store->LoadEnumeration("Value", c.type, pkBeta), c.expected) << c.type->Name << " '" << c.text << "'";
  }
}

TEST(StructuredOrdinals, UnreadableAndInvalid) {
  auto store = MemoryStore("Main");
  // Neither a colour name nor a number, so both ways of reading it fail.
  store->StoreString("Value", "clNoSuchColour");
  EXPECT_THROW(store->LoadEnumeration("Value", TTypeOf<TColor>::Info(), clBlue), EConvertError);
  EXPECT_FALSE(store->StorageOptions()->DefaultIfReadConvertError) << "put back after the identifier read";
  store->StorageOptions()->DefaultIfReadConvertError = true;
  // With the option on, the same text gives the caller's default instead of an exception. The
  // enumeration below follows the same rule.
  EXPECT_EQ(store->LoadEnumeration("Value", TTypeOf<TColor>::Info(), clBlue), clBlue);
  EXPECT_EQ(store->LoadEnumeration("Value", TTypeOf<TProbeKind>::Info(), pkGamma), pkGamma);
  // None of these is accepted as an ordinal here, Int64 included, although its values are whole
  // numbers.
  for (const TTypeInfo* type : {TypeInfoDouble(), TypeInfoString(), TypeInfoInt64()}) {
    try {
      store->StoreEnumeration("Value", type, 1);
      // Reached only if the store accepted the type; the try block is there so that the message
      // can be checked as well.
      ADD_FAILURE() << type->Name;
    } catch (const EZQXKAppStorageError& e) {
      EXPECT_EQ(e.Message, "Invalid type");
    }
    EXPECT_THROW(store->LoadEnumeration("Value", type, 1), EZQXKAppStorageError);
  }
}

const TTypeInfo* SmallRange() {
  // Static, so that the pointer stays valid after the return and each call gives the same type.
  static const TTypeInfo t = TypInfo_MakeInteger("TSmallRange", 10, 13);
  return &t;
}

TEST(StructuredSets, FoldersOfBooleanKeys) {
  auto store = MemoryStore();
  const TTypeInfo* kinds = TTypeOf<TProbeKinds>::Info();
  // Each possible member gets a key, absent ones as FALSE, so the folder shows the whole range of
  // the set.
  store->StoreSet("S\\Kinds", kinds, TProbeKinds{pkAlpha, pkGamma}.Bits());
  EXPECT_EQ(Section(store.get(), "S\\Kinds"), "pkAlpha=TRUE\r\npkBeta=FALSE\r\npkGamma=TRUE\r\n");
  EXPECT_EQ(store->LoadSet("S\\Kinds", kinds, 0), TProbeKinds({pkAlpha, pkGamma}).Bits());

  // Bit 0 of a set of 10..13 is 8.
  const TTypeInfo* small = TypeInfoSetOf(SmallRange());
  // Bits 2 and 5 stand for 8 + 2 = 10 and 8 + 5 = 13, the two ends of the range. Taking bit 0 for
  // 10 would name the wrong members.
  store->StoreSet("S\\Small", small, 1u << 2 | 1u << 5);
  EXPECT_EQ(Section(store.get(), "S\\Small"), "Int_10=TRUE\r\nInt_11=FALSE\r\nInt_12=FALSE\r\nInt_13=TRUE\r\n");
  EXPECT_EQ(store->LoadSet("S\\Small", small, 0), 1u << 2 | 1u << 5);

  store->StoreSet("S\\Chars", CharSetType(), 1u << 9 | 1u << 13 | 1u << 31);
  TStringList keys;
  store->IniFile()->ReadSection("S\\Chars", &keys);
  // INI keys ignore case: Char_a is Char_A (codes above 31 are never members anyway).
  EXPECT_EQ(keys.Count(), 256 - 26);
  // Codes up to 32 and from 123 on are written as numbers, the printable ones between as
  // characters. The exceptions are 61, "=", which would end the key, and 92, the backslash, which
  // separates folders.
  for (const char* key : {"Char#0", "Char#32", "Char_!", "Char_z", "Char#123", "Char#255", "Char#61", "Char#92"})
    EXPECT_GE(keys.IndexOf(key), 0) << key;
  EXPECT_EQ(Value(store.get(), "S\\Chars", "Char#9"), "TRUE");
  EXPECT_EQ(Value(store.get(), "S\\Chars", "Char#31"), "TRUE");
  EXPECT_EQ(Value(store.get(), "S\\Chars", "Char_A"), "FALSE");
  EXPECT_EQ(store->LoadSet("S\\Chars", CharSetType(), 0), 1u << 9 | 1u << 13 | 1u << 31);
  // A "TRUE" above code 31 is no member: the set keeps 32 bits.
  store->StoreString("S\\Chars\\Char_A", "TRUE");
  EXPECT_EQ(store->LoadSet("S\\Chars", CharSetType(), 0), 1u << 9 | 1u << 13 | 1u << 31);
}

TEST(StructuredSets, TextsAndTheirErrors) {
  auto store = MemoryStore("Main");
  store->StorageOptions()->SetAsString = true;
  const TTypeInfo* kinds = TTypeOf<TProbeKinds>::Info();
  // As text the whole set is a single value: members of an enumeration by name, characters by
  // code.
  store->StoreSet("Kinds", kinds, TProbeKinds{pkBeta, pkGamma}.Bits());
  store->StoreSet("Chars", CharSetType(), 1u << 9 | 1u << 13);
  store->StoreSet("None", kinds, 0);
  EXPECT_EQ(Section(store.get(), "Main"), "Kinds=[pkBeta, pkGamma]\r\nChars=[9, 13]\r\nNone=[]\r\n");
  EXPECT_EQ(store->LoadSet("Kinds", kinds, 0), TProbeKinds({pkBeta, pkGamma}).Bits());
  EXPECT_EQ(store->LoadSet("Chars", CharSetType(), 0), 1u << 9 | 1u << 13);
  // The default comes back as it was given, here bits 0 and 2.
  EXPECT_EQ(store->LoadSet("Missing", kinds, 5), 5u);
  // Written as a folder, read as a folder whatever the option says.
  store->StorageOptions()->SetAsString = false;
  store->StoreSet("Folder\\Kinds", kinds, TProbeKinds{pkAlpha}.Bits());
  store->StorageOptions()->SetAsString = true;
  EXPECT_EQ(store->LoadSet("Folder\\Kinds", kinds, 0), TProbeKinds({pkAlpha}).Bits());

  // One unknown name fails the whole load; the pkBeta before it is not returned as a partial set.
  store->StoreString("Kinds", "[pkBeta, pkOmega]");
  EXPECT_THROW(store->LoadSet("Kinds", kinds, 0), EWbrRTTIError);
  // The upper end lies far beyond 255, the last character code, and the range is refused with an
  // error.
  store->StoreString("Chars", "[0..2000000000]");
  EXPECT_THROW(store->LoadSet("Chars", CharSetType(), 0), EWbrRTTIError);

  // Written as a folder, a set needs a key for each possible member of its base type, and Double
  // has no members to list.
  store->StorageOptions()->SetAsString = false;
  try {
    store->StoreSet("Floats", TypeInfoSetOf(TypeInfoDouble()), 1);
    ADD_FAILURE() << "a set of floats";
  } catch (const EZQXKAppStorageError& e) {
    EXPECT_EQ(e.Message, "Unknown base type for given set");
  }
}

TEST(StructuredObjects, EveryKindRoundTrips) {
  auto store = MemoryStore();
  TProbe written(nullptr);
  // The name is stored with the other properties, so the unnamed probe loaded below ends up with
  // it.
  written.SetName("Probe");
  written.Fill();
  store->StoreObject("Probe", &written);
  EXPECT_EQ(Value(store.get(), "Probe", "Color"), "clRed");
  EXPECT_EQ(Value(store.get(), "Probe", "Letter"), "81");
  EXPECT_EQ(Value(store.get(), "Probe", "Big"), "123456789012345");
  EXPECT_EQ(Value(store.get(), "Probe", "ReadOnlyCount"), "42") << "stored, never loaded";
  EXPECT_EQ(Section(store.get(), "Probe\\SelfStored"), "Secret=hidden\r\n") << "its own keys only";
  EXPECT_EQ(Section(store.get(), "Probe\\Nested"), "Depth=3\r\nEnabled=FALSE\r\n");

  TProbe read(nullptr);
  // Loading replaces the lines, so this one must not survive; otherwise the comparison of values
  // below would fail.
  read.Lines()->Add("to be cleared");
  store->LoadObject("Probe", &read);
  EXPECT_EQ(read.Name(), "Probe");
  EXPECT_EQ(ProbeValues(&read), ProbeValues(&written));

  // A character beyond 127 keeps its code.
  written.Letter = '\xE9';
  store->StoreObject("Probe", &written);
  // Where char is signed, '\xE9' is -23. It must be written as the unsigned code 233 and come back
  // as the same character.
  EXPECT_EQ(Value(store.get(), "Probe", "Letter"), "233");
  store->LoadObject("Probe", &read);
  EXPECT_EQ(read.Letter, '\xE9');
}

TEST(StructuredObjects, OptionsChangeTheLayoutAndNumbersReadBackUnderNames) {
  auto store = MemoryStore();
  TZqCustomAppStorageOptions* o = store->StorageOptions();
  o->EnumerationAsString = false;
  o->TypedIntegerAsString = false;
  o->SetAsString = true;
  o->StoreDefaultValues = false;
  TProbe written(nullptr);
  written.Fill();
  written.Count = 0;  // its default
  // An empty title counts as a default as well, so no key is written for it.
  written.Title.clear();
  store->StoreObject("Plain", &written);
  TStringList keys;
  store->IniFile()->ReadSection("Plain", &keys);
  // Count and Title are missing because they are at their defaults. The nested objects do not
  // appear, as they are stored in sections of their own.
  EXPECT_EQ(keys.CommaText(), "Color,Letter,Kind,Kinds,Chars,Ratio,When,WideTitle,Big");
  EXPECT_EQ(Value(store.get(), "Plain", "Color"), "255");
  EXPECT_EQ(Value(store.get(), "Plain", "Kind"), "2");
  EXPECT_EQ(Value(store.get(), "Plain", "Kinds"), "[pkBeta, pkGamma]");
  EXPECT_EQ(Value(store.get(), "Plain", "Chars"), "[9, 13]");

  // The file holds numbers while the options now ask for names. Loading must accept both, so that
  // changing an option does not make older files unreadable.
  o->EnumerationAsString = true;
  o->TypedIntegerAsString = true;
  TProbe read(nullptr);
  read.Title = "kept: not stored";
  store->LoadObject("Plain", &read);
  EXPECT_EQ(read.Kind, pkGamma);
  EXPECT_EQ(read.Color, clRed);
  // No Title was stored to replace the text set above, so it is cleared by hand to match the empty
  // one in the written probe.
  read.Title.clear();
  EXPECT_EQ(ProbeValues(&read), ProbeValues(&written));

  // A probe at its defaults leaves only what has no default.
  TProbe fresh(nullptr);
  store->StoreObject("Fresh", &fresh);
  EXPECT_EQ(Section(store.get(), "Fresh"), "Letter=97\r\n");
  // The rule about defaults reaches into nested objects: none of their keys is written either.
  EXPECT_EQ(Section(store.get(), "Fresh\\Nested"), "");
}

TEST(StructuredObjects, IgnoredNamesTranslatedNamesAndPublishedAsWell) {
  auto store = MemoryStore();
  TProbe probe(nullptr);
  probe.Fill();
  TStringList ignore;
  // A simple property, a collection and a string list, since each of them is stored in a different
  // way.
  ignore.SetCommaText("Title,Items,Lines");
  store->OnTranslatePropertyName = [](TObject*, TPersistent*, bool reading, std::string& name) {
    (void)reading;
    // Applied whether reading or writing, so the load looks for Tally as well and finds the 7.
    // Renaming only on writing would leave Count at its default.
    if (name == "Count") name = "Tally";
  };
  store->StoreObject("P", &probe, &ignore);
  EXPECT_EQ(Value(store.get(), "P", "Title"), "<none>");
  EXPECT_EQ(Value(store.get(), "P", "Tally"), "7");
  EXPECT_EQ(Value(store.get(), "P", "Count"), "<none>");
  EXPECT_FALSE(store->IniFile()->SectionExists("P\\Items"));
  TProbe read(nullptr);
  store->LoadObject("P", &read, &ignore);
  EXPECT_EQ(read.Count, 7);

  TProbeSelfStoredToo both;
  both.Secret = "s";
  both.Published = 9;
  store->StoreObject("Both", &both);
  // This object writes its own keys first and its published properties after them, whereas the
  // SelfStored object of the probe leaves only its own.
  EXPECT_EQ(Section(store.get(), "Both"), "Secret=s\r\nPublished=9\r\n");
  TProbeSelfStoredToo back;
  store->LoadObject("Both", &back);
  EXPECT_EQ(back.Secret, "s");
  EXPECT_EQ(back.Published, 9);
}

// Takes the nested objects of probes named "ByEngine".
class TNestedEngine : public TZqAppStoragePropertyBaseEngine {
 public:
  bool Supports(TObject* object, TObject* owner) override {
    // The owner's name is checked too, because the engine stays registered after its test and
    // would otherwise take over the nested objects of other tests. A null owner gives a null probe
    // and so false.
    auto* probe = dynamic_cast<TProbe*>(owner);
    return dynamic_cast<TProbeNested*>(object) && probe && probe->Name() == "ByEngine";
  }
  void ReadProperty(TZqCustomAppStorage* store, const std::string& path, bool, bool, TObject* object,
                    TObject*) override {
    // The cast relies on Supports having accepted the object. A missing key sets Depth to 0.
    static_cast<TProbeNested*>(object)->Depth = store->LoadInteger(TZqCustomAppStorage::JoinPaths(path, "Mine"), 0);
  }
  void WriteProperty(TZqCustomAppStorage* store, const std::string& path, bool, TObject* object, TObject*) override {
    // Only Depth is written, under a key that the normal storing never uses, so the section shows
    // who wrote it.
    store->StoreInteger(TZqCustomAppStorage::JoinPaths(path, "Mine"), static_cast<TProbeNested*>(object)->Depth);
  }
};

TEST(StructuredObjects, EnginesComeFirstAndOnlyWhenRecursive) {
  // A static local is initialised once, so running the test again in the same process does not
  // register a second engine.
  static bool registered = [] {
    RegisteredAppStoragePropertyEngineList()->RegisterEngine(new TNestedEngine);
    return true;
  }();
  ASSERT_TRUE(registered);
  auto store = MemoryStore();
  TProbe probe(nullptr);
  probe.Fill();
  probe.SetName("ByEngine");
  store->StoreObject("E", &probe);
  // Neither Depth nor Enabled is there: the engine replaces the normal storing of the object
  // instead of adding to it.
  EXPECT_EQ(Section(store.get(), "E\\Nested"), "Mine=3\r\n");
  TProbe read(nullptr);
  // Set before loading, because Supports looks at the name of the owner being loaded.
  read.SetName("ByEngine");
  store->LoadObject("E", &read);
  EXPECT_EQ(read.Nested()->Depth, 3);

  // Without recursion only string lists among the objects are written.
  store->StoreProperty("Flat\\Nested", &probe, false, "Nested");
  store->StoreProperty("Flat\\Items", &probe, false, "Items");
  store->StoreProperty("Flat\\Lines", &probe, false, "Lines");
  TStringList sections;
  store->IniFile()->ReadSections(&sections);
  // The probe is still named "ByEngine", yet there is no section with Mine: without recursion the
  // engine is not used either.
  EXPECT_LT(sections.IndexOf("Flat\\Nested"), 0);
  EXPECT_LT(sections.IndexOf("Flat\\Items"), 0);
  EXPECT_GE(sections.IndexOf("Flat\\Lines"), 0);
  // Unknown names and no instance do nothing.
  store->StoreProperty("Flat\\X", &probe, true, "NoSuchProperty");
  store->StoreProperty("Flat\\X", nullptr, true, "Count");
  // Flat itself has no keys: the lines went to a subfolder, and the two calls above wrote nothing.
  EXPECT_EQ(Section(store.get(), "Flat"), "");
}
}  // namespace
