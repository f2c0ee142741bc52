// The value store's paths, sub-storage routing, options and typed conversions, over INI
// stores kept in memory.
#include <gtest/gtest.h>

#include "storage_test_support.h"

namespace {
using storage_test::MemoryStore;

// Checks the value store over INI stores in memory. Most tests write through a typed call and read
// the raw text from IniFile, or the other way round, so that both the conversion and its stored
// form are fixed. SubStorageRouting joins three stores, where main hands paths below A\B to second
// and other paths below A to first. Options change in the middle of several tests, so the order of
// steps within a test matters.
TEST(StoragePaths, Normalize) {
  struct Case {
    std::vector<std::string> parts;
    std::string expected;
  };
  // A part made of dots climbs one level less than it has dots: "..." after A\B\C drops C and B
  // and leaves A. Climbing past the top stops at the empty path. A later part that begins with a
  // backslash starts again from the root, so "A" and "\B" give B.
  const Case cases[] = {
      {{"A\\B\\.."}, "A"},
      {{"Ab\\B\\.."}, "Ab"},
      {{"A\\.."}, ""},
      {{"A\\.\\B"}, "A\\B"},
      {{"A\\\\\\B\\"}, "A\\B"},
      {{"A", "\\B"}, "B"},
      {{"\\A", "B"}, "A\\B"},
      {{"A\\B\\C\\..."}, "A"},
      {{"A\\...."}, ""},
      {{""}, ""},
      {{"a\\B", "c"}, "a\\B\\c"},
      {{"\\"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TZqCustomAppStorage::NormalizePaths(c.parts), c.expected) << c.parts[0] << " " << c.parts.size();
  EXPECT_EQ(TZqCustomAppStorage::JoinPaths("A", "B\\..\\C"), "A\\C");

  auto store = MemoryStore();
  std::string key, value;
  // The qualified call picks the base class's version, whatever the INI store declares under that
  // name. The last backslash divides key from value name.
  store->TZqCustomAppStorage::SplitPath("Form_KV210\\FormVersion", key, value);
  EXPECT_EQ(key, "Form_KV210");
  EXPECT_EQ(value, "FormVersion");
  store->TZqCustomAppStorage::SplitPath("FormVersion", key, value);
  EXPECT_EQ(key, "");
  EXPECT_EQ(value, "FormVersion");
  EXPECT_TRUE(TZqCustomAppStorage::IsListItemName("item12"));
  EXPECT_FALSE(TZqCustomAppStorage::IsListItemName("Items"));
  EXPECT_FALSE(TZqCustomAppStorage::IsListItemName("Item1\\x"));
}

class SubStorageRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    first = MemoryStore("Main");
    second = MemoryStore("Main");
    // A root below another is added first: the other way round, the upper one would take it.
    AddSub("A\\B", second.get());
    AddSub("A", first.get());
  }
  // The item only refers to the store; the fixture's pointers own it.
  TZqAppSubStorage* AddSub(const std::string& root, TZqCustomAppStorage* store) {
    auto* item = static_cast<TZqAppSubStorage*>(main->SubStorages()->Add());
    item->SetRootPath(root);
    item->SetAppStorage(store);
    return item;
  }
  // Destroyed from right to left, so second and first go while main still lives and can drop their
  // items.
  std::unique_ptr<TZqAppIniFileStorage> main = MemoryStore("Main"), first, second;
};

TEST_F(SubStorageRouting, LongestRootAtABackslashOnce) {
  struct Case {
    std::string path;
    TZqCustomAppStorage* store;
    std::string target;
  };
  // A root takes a path only if a backslash follows it there, whatever the letter case. So A\BC is
  // not below A\B and falls to first, and A\B itself goes to first as \B. The matched root is cut
  // off and the rest keeps the caller's case. Paths are normalized first, as the last case shows,
  // and a path with no matching root comes back whole with main.
  const Case cases[] = {
      {"A\\B\\C", second.get(), "\\C"},
      {"A\\BC", first.get(), "\\BC"},
      {"a\\b\\c", second.get(), "\\c"},
      {"A\\B", first.get(), "\\B"},
      {"A", main.get(), "\\A"},
      {"X\\A\\B\\C", main.get(), "\\X\\A\\B\\C"},
      {"\\A\\..\\A\\B\\D\\E", second.get(), "\\D\\E"},
  };
  for (const Case& c : cases) {
    TZqCustomAppStorage* store = nullptr;
    std::string target;
    main->ResolveTarget(c.path, store, target);
    EXPECT_EQ(store, c.store) << c.path;
    EXPECT_EQ(target, c.target) << c.path;
  }
  // The target \C names no section, so second puts the value into its default section, Main.
  // Main's own file must stay without it.
  main->StoreString("A\\B\\C", "deep");
  EXPECT_EQ(second->IniFile()->ReadString("Main", "C", "-"), "deep");
  EXPECT_EQ(main->LoadString("a\\B\\c", "-"), "deep");
  EXPECT_TRUE(main->IniFile()->ReadString("A\\B", "C", "-") == "-");
}

TEST_F(SubStorageRouting, RootsAreUniqueAndStoresNotCircular) {
  auto* item = static_cast<TZqAppSubStorage*>(main->SubStorages()->Add());
  // With case ignored and outer backslashes dropped, each of these equals an existing root. The
  // message quotes the normalized text in the case it was given, so "\a\b" appears as 'a\b'.
  for (const char* root : {"a", "A\\B\\", "\\a\\b"}) {
    try {
      item->SetRootPath(root);
      ADD_FAILURE() << root;
    } catch (const EZQXKAppStorageError& e) {
      EXPECT_EQ(e.Message, "'" + TZqCustomAppStorage::NormalizePaths({root}) + "' is not a unique root path");
    }
  }
  item->SetRootPath("AB");
  EXPECT_EQ(item->RootPath(), "AB");
  item->SetRootPath("\\C\\D\\");
  EXPECT_EQ(item->RootPath(), "C\\D");
  EXPECT_THROW(item->SetAppStorage(main.get()), EZQXKAppStorageError);
  // main already holds first as a sub-storage, so giving main to first would close a circle. The
  // refused call must leave nothing behind, which ContainsStorage checks below.
  auto* back = static_cast<TZqAppSubStorage*>(first->SubStorages()->Add());
  try {
    back->SetAppStorage(main.get());
    ADD_FAILURE() << "circle accepted";
  } catch (const EZQXKAppStorageError& e) {
    EXPECT_EQ(e.Message, "Circular reference of storages");
  }
  EXPECT_TRUE(main->ContainsStorage(second.get()));
  EXPECT_FALSE(first->ContainsStorage(main.get()));
  second->SetName("Second");
  EXPECT_EQ(main->SubStorages()->Items(0)->DisplayName(), "\\A\\B=Second");
  try {
    AddSub("A\\B\\C", first.get());
    ADD_FAILURE() << "a root below an existing one";
  } catch (const EZQXKAppStorageError& e) {
    EXPECT_EQ(e.Message, "'A\\B\\C' is not a unique root path");
  }
}

TEST_F(SubStorageRouting, AFreedStoreLeavesItsItems) {
  EXPECT_EQ(main->SubStorages()->Count(), 2);
  // Freeing the store takes its item out of main. A\B\C then matches the root A and reaches first
  // as \B\C, that is section B, key C.
  second.reset();
  ASSERT_EQ(main->SubStorages()->Count(), 1);
  main->StoreString("A\\B\\C", "now first");
  EXPECT_EQ(first->IniFile()->ReadString("B", "C", "-"), "now first");
}

TEST(StorageOptions, BooleanLists) {
  TZqAppStorageOptions o;
  EXPECT_EQ(o.FirstTrueText(), "TRUE");
  EXPECT_EQ(o.FirstFalseText(), "FALSE");
  for (const char* yes : {"yes", "Y", "true", "TrUe"}) EXPECT_TRUE(o.IsTrueText(yes)) << yes;
  EXPECT_FALSE(o.IsTrueText("no"));
  // Emptying the list switches BooleanAsString off, and filling it again does not switch it back
  // on.
  o.SetBooleanStringTrueValues("");
  EXPECT_FALSE(o.BooleanAsString());
  o.SetBooleanStringTrueValues("On, Yes");
  EXPECT_FALSE(o.BooleanAsString()) << "stays off until set again";
  o.SetBooleanAsString(true);
  EXPECT_TRUE(o.BooleanAsString());
  EXPECT_EQ(o.FirstTrueText(), "On");
  // The entry before the comma is blank, so there is no text to write for false and the option
  // cannot be switched on.
  o.SetBooleanStringFalseValues(" , x");
  EXPECT_FALSE(o.BooleanAsString());
  o.SetBooleanAsString(true);
  EXPECT_FALSE(o.BooleanAsString()) << "no first false text";
  TZqAppStorageOptions other;
  // Options cannot be copied this way: Assign raises even between two objects of the same class.
  EXPECT_THROW(other.Assign(&o), EConvertError);
}

TEST(TypedValues, BooleansWrittenAndRead) {
  auto store = MemoryStore("Main");
  store->StoreBoolean("On", true);
  store->StoreBoolean("Off", false);
  EXPECT_EQ(store->IniFile()->ReadString("Main", "On", ""), "TRUE");
  EXPECT_EQ(store->IniFile()->ReadString("Main", "Off", ""), "FALSE");
  struct Case {
    const char* text;
    bool def, expected;
  };
  // Each default is the opposite of the expected result, so a default returned by mistake would
  // fail. "2" is in neither list and is read as a number, where anything but 0 is true.
  for (Case c : {Case{"y", false, true}, Case{"Yes", false, true}, Case{"n", true, false}, Case{"2", false, true},
                 Case{"0", true, false}}) {
    store->IniFile()->WriteString("Main", "B", c.text);
    EXPECT_EQ(store->LoadBoolean("B", c.def), c.expected) << c.text;
  }
  store->IniFile()->WriteString("Main", "B", "maybe");
  EXPECT_THROW(store->LoadBoolean("B", true), EConvertError) << "neither list nor number";
  store->StorageOptions()->DefaultIfReadConvertError = true;
  EXPECT_TRUE(store->LoadBoolean("B", true));
  EXPECT_FALSE(store->LoadBoolean("Missing", false));

  // Without a text for true, booleans are written as numbers.
  store->StorageOptions()->SetBooleanStringTrueValues("");
  store->StoreBoolean("On", true);
  store->StoreBoolean("Off", false);
  EXPECT_EQ(store->IniFile()->ReadString("Main", "On", ""), "1");
  EXPECT_EQ(store->IniFile()->ReadString("Main", "Off", ""), "0");
}

TEST(TypedValues, DefaultsAndConversionErrors) {
  auto store = MemoryStore("Main");
  EXPECT_EQ(store->LoadInteger("Missing", 7), 7);
  store->StorageOptions()->DefaultIfValueNotExists = false;
  EXPECT_EQ(store->LoadInteger("Missing", 8), 8) << "the back end gives the default";
  store->IniFile()->WriteString("Main", "Bad", "12x");
  EXPECT_THROW(store->LoadInteger("Bad", 1), EConvertError);
  store->StorageOptions()->DefaultIfReadConvertError = true;
  EXPECT_EQ(store->LoadInteger("Bad", 1), 1);
  store->IniFile()->WriteString("Main", "Empty", "");
  EXPECT_EQ(store->LoadInteger("Empty", 5), 0) << "an empty text reads as 0";
  store->IniFile()->WriteString("Main", "Hex", "$1F");
  EXPECT_EQ(store->LoadInteger("Hex", 0), 31);
}

TEST(TypedValues, FloatsAsTwentyHexDigits) {
  auto store = MemoryStore("Main");
  store->StoreFloat("F", 1.5L);
  // The ten bytes of an 80-bit extended value, lowest first: 1.5 has the mantissa C000000000000000
  // and the exponent word 3FFF, hence seven zero bytes, C0, FF, 3F.
  EXPECT_EQ(store->IniFile()->ReadString("Main", "F", ""), "00000000000000C0FF3F");
  // Compared exactly, since all the bits are stored. 1e-310 lies below the normal range of a
  // double and would lose digits on a way through one.
  for (long double v : {-0.1L, 1e-310L, 0.0L, 3.14159265358979323846L}) {
    store->StoreFloat("F", v);
    EXPECT_EQ(store->LoadFloat("F", 99.0L), v);
  }
  // Eighteen digits are nine bytes: the default comes back and nothing is raised.
  store->IniFile()->WriteString("Main", "F", "00000000000000C0FF");
  EXPECT_EQ(store->LoadFloat("F", 2.0L), 2.0L) << "fewer than 10 bytes";
  store->IniFile()->WriteString("Main", "F", "1.25");
  EXPECT_EQ(store->LoadFloat("F", 2.0L), 1.25L) << "no hexadecimal: read as text";
  store->IniFile()->WriteString("Main", "F", "0000000000000000C0FX3F");
  EXPECT_THROW(store->LoadFloat("F", 2.0L), EConvertError) << "neither hexadecimal nor a number";
  store->StorageOptions()->FloatAsString = true;
  store->StoreFloat("T", 2.5L);
  EXPECT_EQ(store->IniFile()->ReadString("Main", "T", ""), "2.5");
  EXPECT_EQ(store->LoadFloat("T", 0.0L), 2.5L);
  store->StoreDateTime("D", EncodeDate(2026, 12, 12) + EncodeTime(13, 14, 15, 0));
  EXPECT_EQ(store->IniFile()->ReadString("Main", "D", ""),
            DateTimeToStr(EncodeDate(2026, 12, 12) + EncodeTime(13, 14, 15, 0)));
  EXPECT_EQ(store->LoadDateTime("D", 0), EncodeDate(2026, 12, 12) + EncodeTime(13, 14, 15, 0));
}

TEST(TypedValues, WideStringsAsUtf8AndBinary) {
  auto store = MemoryStore("Main");
  std::wstring wide = L"Gr\u00FC\u00DFe \u03A9 \u0436";
  store->StoreWideString("W", wide);
  // The literal is split because the e would otherwise be read as another digit of the escape
  // \x9F.
  EXPECT_EQ(store->IniFile()->ReadString("Main", "W", ""),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xCE\xA9 \xD0\xB6");
  EXPECT_EQ(store->LoadWideString("W", L""), wide);
  const uint8_t bytes[] = {0x00, 0x9A, 0xFF};
  store->WriteBinary("Bin", bytes, 3);
  EXPECT_EQ(store->IniFile()->ReadString("Main", "Bin", ""), "009AFF");
  uint8_t out[8] = {};
  // The result is the number of bytes read, not the size of the buffer; a missing value gives 0.
  EXPECT_EQ(store->ReadBinary("Bin", out, 8), 3);
  EXPECT_EQ(out[1], 0x9A);
  EXPECT_EQ(store->ReadBinary("Missing", out, 8), 0);
}

TEST(TypedValues, EncodedValuesAreOneLineOfBase64) {
  auto store = MemoryStore("Main");
  store->OnEncryptPropertyValue = [](TObject*, std::string& v) { v = "<" + v + ">"; };
  store->OnDecryptPropertyValue = [](TObject*, std::string& v) { v = v.substr(1, v.size() - 2); };
  store->StoreString("Plain", "visible");
  EXPECT_EQ(store->IniFile()->ReadString("Main", "Plain", ""), "visible") << "hooks only run when enabled";
  store->EnableValueEncoding();
  // With its two brackets this is 202 bytes, or 272 characters of Base64, long enough to show an
  // encoder that breaks its lines.
  std::string longValue(200, 'v');
  store->StoreString("Secret", longValue);
  std::string stored = store->IniFile()->ReadString("Main", "Secret", "");
  EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(stored.substr(0, 4), "PHZ2");  // "<vv"
  EXPECT_EQ(store->LoadString("Secret", ""), longValue);
  store->DisableValueEncoding();
}

TEST(TypedValues, ReadOnlyStoresSkipWrites) {
  auto store = MemoryStore("Main");
  store->StoreInteger("Kept", 1);
  store->SetReadOnly(true);
  store->StoreInteger("Kept", 2);
  store->StoreInteger("New", 3);
  store->RemoveValue("Kept");
  // Removals are skipped as silently as writes, and reading goes on as before.
  store->RemoveSubTree("Main");
  EXPECT_EQ(store->LoadInteger("Kept", 0), 1);
  EXPECT_FALSE(store->HasValue("New"));
}
}  // namespace

namespace {
TEST(StorageTranslator, AnExternalOneIsForgottenWhenFreed) {
  auto store = MemoryStore("Main");
  TZqTranslateString* internal = store->ActiveTranslateStringEngine();
  ASSERT_NE(internal, nullptr);
  auto* external = new TZqTranslateString(nullptr);
  // Delimiters of its own show which translator expanded the file name.
  external->LeftDelimiter = external->RightDelimiter = "#";
  store->SetTranslateStringEngine(external);
  EXPECT_EQ(store->ActiveTranslateStringEngine(), external);
  store->SetLocation(flCustom);
  store->SetFileName("C:\\#FILENAME#.ini");
  EXPECT_EQ(store->FullFileName(), "C:\\support_storage_test.ini");
  // The store must notice this, or it would keep a pointer to a freed object; it goes back to its
  // internal translator.
  delete external;
  EXPECT_EQ(store->TranslateStringEngine(), nullptr);
  EXPECT_EQ(store->ActiveTranslateStringEngine(), internal);
  store->SetFileName("");
}
}  // namespace
