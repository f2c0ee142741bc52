/*
 * Checks TStringList through its text forms, its sorted mode, its attached objects, its change
 * events and its files. Tests typically fill a list in one form, such as comma text or line text,
 * and read it back as items or in the other direction, so parsing and writing are both pinned
 * down. Expected strings are compared exactly, including quotes and line breaks. The file test
 * also leaves its loaded list in place to see what a failing load does to it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Classes.h"

namespace {
// Copies the strings into a vector, so one comparison covers count, order and content and a
// failure prints the whole list.
std::vector<std::string> Items(const TStrings& s) {
  std::vector<std::string> r;
  for (int i = 0; i < s.Count(); ++i) r.push_back(s[i]);
  return r;
}

using V = std::vector<std::string>;

TEST(StringList, SortedDuplicatesRule) {
  struct Case {
    TDuplicates dup;
    V expected;
    bool raises;
  };
  const Case cases[] = {
      {dupIgnore, {"a", "B", "c"}, false}, {dupAccept, {"a", "b", "B", "c"}, false}, {dupError, {"a", "B", "c"}, true}};
  for (const Case& c : cases) {
    TStringList l;
    l.SetSorted(true);
    l.Duplicates = c.dup;
    l.Add("c");
    l.Add("B");
    l.Add("a");
    try {
      int i = l.Add("b");
      // Reached only if Add did not raise. "b" equals the stored "B" because case is ignored by
      // default, which is what brings the duplicate rule into play.
      EXPECT_FALSE(c.raises);
      EXPECT_EQ(i, 1);  // the existing one, or the new one before the equal ones
    } catch (const EStringListError& e) {
      EXPECT_TRUE(c.raises);
      EXPECT_EQ(e.Message, "String list does not allow duplicates");
    }
    EXPECT_EQ(Items(l), c.expected) << c.dup;
  }
}

TEST(StringList, CaseSensitivityAndSortedRestrictions) {
  TStringList l;
  l.SetCommaText("b,A,c");
  EXPECT_EQ(l.IndexOf("a"), 1);
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("a"), -1);
  // Turning sorting on reorders the items already there, from b,A,c to A,b,c.
  l.SetSorted(true);
  EXPECT_EQ(l.CommaText(), "A,b,c");
  int index;
  // Even on a miss, Find sets index to the place where the string would go.
  EXPECT_FALSE(l.Find("B", index));
  EXPECT_EQ(index, 2);  // after "A" and "b" in the locale order used for sorting
  try {
    l.Insert(0, "x");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message, "Operation not allowed on sorted list");
  }
  // A sorted list chooses positions itself, so replacing an item at a given index is refused just
  // like inserting there.
  EXPECT_THROW(l.Put(0, "x"), EStringListError);
  try {
    l.Get(3);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (3)");
  }
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  l.SetText("a=1\r\nB=2\r\nnovalue\r\nc==3");
  EXPECT_EQ(l.Values("b"), "2");
  // The first "=" splits name from value, so "c==3" has the name "c" and the value "=3". A line
  // without "=" has an empty name.
  EXPECT_EQ(l.Values("c"), "=3");
  EXPECT_EQ(l.Values("novalue"), "");
  EXPECT_EQ(l.Names(2), "");
  EXPECT_EQ(l.Names(3), "c");
  EXPECT_EQ(l.IndexOfName("A"), 0);
  // An empty value removes the line. Otherwise a known name is replaced in place and an unknown
  // one is appended.
  l.SetValue("b", "");
  EXPECT_EQ(l.IndexOfName("B"), -1);
  l.SetValue("a", "9");
  l.SetValue("d", "4");
  EXPECT_EQ(Items(l), (V{"a=9", "novalue", "c==3", "d=4"}));
}

TEST(StringList, CommaTextQuotingAndSplitting) {
  TStringList l;
  for (const char* s : {"a", "b c", "", "d\"e", "f,g"}) l.Add(s);
  // Items that are empty or hold a blank, a quote or the delimiter get quoted, and inner quotes
  // are doubled; otherwise the text could not be split back into the same items.
  EXPECT_EQ(l.CommaText(), "a,\"b c\",\"\",\"d\"\"e\",\"f,g\"");
  // Blanks separate items too, but those around a comma merge with it. Two commas in a row or one
  // at the end yield an empty item, while blank text yields none.
  const std::pair<const char*, V> cases[] = {
      {"a, \"b c\" ,,d", {"a", "b c", "", "d"}},
      {"a b", {"a", "b"}},
      {"x,", {"x", ""}},
      {"  ", {}},
      {"\"q\"\"q\"", {"q\"q"}},
      {"TRUE, YES, Y", {"TRUE", "YES", "Y"}},
  };
  for (auto& [text, expected] : cases) {
    l.SetCommaText(text);
    EXPECT_EQ(Items(l), expected) << text;
  }
  l.Clear();
  l.Add("");
  EXPECT_EQ(l.CommaText(), "\"\"");
  l.Delimiter = ';';
  // Blanks still split when the delimiter is another character.
  l.SetDelimitedText("a;b c");
  EXPECT_EQ(Items(l), (V{"a", "b", "c"}));
}

TEST(StringList, TextSplitsAtAnyLineBreak) {
  // "\r\n" counts as one break but "\n\r" as two, so "x\n\r" gives "x" and an empty line. A final
  // break ends its line and starts no new one.
  const std::pair<const char*, V> cases[] = {
      {"a\rb\nc\r\nd\r\n", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"", {}},
      {"x\n\r", {"x", ""}},
  };
  TStringList l;
  for (auto& [text, expected] : cases) {
    l.SetText(text);
    EXPECT_EQ(Items(l), expected);
  }
  l.SetText("a\nb");
  EXPECT_EQ(l.Text(), "a\r\nb\r\n");
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
  TStringList l;
  // These lists serve only as objects with distinct addresses.
  TStringList o1, o2;
  l.AddObject("z", &o1);
  l.AddObject("a", &o2);
  l.Sort();
  EXPECT_EQ(l.Objects(0), &o2);
  l.Exchange(0, 1);
  EXPECT_EQ(l[0], "z");
  EXPECT_EQ(l.Objects(0), &o1);
  // The exchange left z,a; moving z to the end gives a,z, and o1 goes with it to index 1.
  l.Move(0, 1);
  EXPECT_EQ(l.Objects(1), &o1);
  EXPECT_EQ(l.IndexOfObject(&o1), 1);
  TStringList copy;
  copy.Assign(&l);
  EXPECT_TRUE(copy.Equals(&l));
  EXPECT_EQ(copy.Objects(1), &o1);
  EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}

TEST(StringList, ChangeEventsOncePerUpdate) {
  TStringList l;
  int changes = 0, changing = 0;
  l.OnChange = [&](TObject*) { ++changes; };
  l.OnChanging = [&](TObject*) { ++changing; };
  l.Add("a");
  EXPECT_EQ(changes, 1);
  // The three edits up to EndUpdate raise each event once, not three times.
  l.BeginUpdate();
  l.Add("b");
  l.Add("c");
  l.Delete(0);
  l.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(changing, 2);
  // Replacing the whole content counts as one change, whatever the number of items.
  l.SetCommaText("x,y,z");
  EXPECT_EQ(changes, 3);
}

TEST(StringList, FilesKeepBytesAndSplitLines) {
  const std::string name = "classlib_strings_test.txt";
  {
    TFileStream f(name, fmCreate);
    // Mixes the three kinds of line break with a byte above 127, which must come through loading
    // and saving unconverted. Writing through a raw stream keeps the breaks as given.
    const std::string bytes = "one\rtwo\nthr\xe9\r\n\r\nlast";
    f.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  TStringList l;
  l.LoadFromFile(name);
  EXPECT_EQ(Items(l), (V{"one", "two", "thr\xe9", "", "last"}));
  l.SaveToFile(name);
  TMemoryStream m;
  m.LoadFromFile(name);
  // Saving turns each break into "\r\n" and adds one after the last line, which had none.
  EXPECT_EQ(std::string(m.Bytes().begin(), m.Bytes().end()), "one\r\ntwo\r\nthr\xe9\r\n\r\nlast\r\n");
  std::remove(name.c_str());
  EXPECT_THROW(l.LoadFromFile(name), EFOpenError);
  EXPECT_EQ(l.Count(), 5);  // a failed load leaves the list as it was
}
}  // namespace
