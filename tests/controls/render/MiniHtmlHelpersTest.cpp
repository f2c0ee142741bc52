// The grid's tagged-text helpers, natively: control tags read, found and rewritten, plain
// text, highlighting and the entities of control values.
#include <gtest/gtest.h>

#include "MiniHtmlHelpers.h"

using namespace minihtml;

namespace {

// One control of each type, in the order the search for the next edit control depends on. The
// check box is written in lower case to show that tag and attribute names are found in either
// case.
const std::string kCell =
    "Name <CONTROL TYPE=\"edit\" ID=\"name\" VALUE=\"J&amp;J\" WIDTH=\"80\" MAXLEN=\"12\"> "
    "<control type=\"CHECK\" id=\"ok\" value=\"true\" width=\"16\"> "
    "<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"16\"> "
    "<CONTROL TYPE=\"MASK\" ID=\"Zip\" VALUE=\"\" WIDTH=\"40\" PROP=\"00000\"> "
    "<CONTROL TYPE=\"BUTTON\" ID=\"go\" VALUE=\"Go\" WIDTH=\"30\"> "
    "<CONTROL TYPE=\"PASSWORD\" ID=\"pw\" VALUE=\"s\xE9\" WIDTH=\"50\">";

// The type comes back in upper case, while ID keeps its case and the value has its entities
// decoded, here to the single byte E9 for "&eacute;". Attributes that the tag lacks come back
// empty.
TEST(MiniHtmlHelpers, ControlTagsAreReadAsWritten) {
  HtmlControl c = ParseHtmlControlTag("<CONTROL TYPE=\"edit\" ID=\"Name\" VALUE=\"J&amp;J &eacute;\" WIDTH=\"80\">");
  EXPECT_EQ(c.Type, "EDIT");
  EXPECT_EQ(c.ID, "Name");
  EXPECT_EQ(c.Value, "J&J \xE9");
  EXPECT_EQ(c.Width, "80");
  EXPECT_EQ(c.Prop, "");
  EXPECT_EQ(c.MaxLen, "");
  // The start of the tag is enough: neither attributes nor a closing bracket are needed.
  EXPECT_TRUE(HasHtmlControlTag("x <control"));
  EXPECT_FALSE(HasHtmlControlTag("x <CONTRO"));
  EXPECT_EQ(GetHtmlControlProp(kCell, "Zip"), "00000");
  EXPECT_EQ(GetHtmlControlProp(kCell, "zip"), "");  // identifiers keep their case
  EXPECT_EQ(GetHtmlControlMaxLen(kCell, "name"), 12);
  // A control without MAXLEN and an ID that does not exist both give 0, so callers cannot tell the
  // two apart.
  EXPECT_EQ(GetHtmlControlMaxLen(kCell, "ok"), 0);
  EXPECT_EQ(GetHtmlControlMaxLen(kCell, "none"), 0);
}

TEST(MiniHtmlHelpers, NextEditControlSkipsButtonsChecksAndRadios) {
  struct Case {
    const char* current;
    const char* next;
  };
  // An empty current ID gives the first edit control. The search goes on from any known control,
  // so "ok", a check box, still leads to "Zip". After the last one, or from an unknown ID, the
  // result is empty; it does not start again at the front.
  for (const Case& c : {Case{"", "name"}, Case{"name", "Zip"}, Case{"ok", "Zip"}, Case{"Zip", "pw"}, Case{"pw", ""},
                        Case{"unknown", ""}})
    EXPECT_EQ(NextHtmlEditControl(kCell, c.current), c.next) << c.current;
}

TEST(MiniHtmlHelpers, ValuesAreRewrittenAndReadBack) {
  std::string text = kCell;
  // The same text is rewritten in each round, so a tag that has already been rewritten must
  // survive being read and written again.
  for (const char* value : {"A & B", "&amp;", "*amp;", "<x> \"q\" \xE9\xC5\x80", ""}) {
    ASSERT_TRUE(SetHtmlControlValue(text, "name", value));
    const size_t at = text.find("<CONTROL ID=\"name\"");
    ASSERT_NE(at, std::string::npos);
    // The tag is cut at the first '>' after its start. A raw '>' inside the value would cut it
    // short, so "<x>" reads back only if it was written as an entity.
    EXPECT_EQ(ParseHtmlControlTag(text.substr(at, text.find('>', at) - at + 1)).Value, value);
    EXPECT_EQ(GetHtmlControlMaxLen(text, "name"), 12);
  }
  // Holds the outcome of the last round. A rewritten tag has a fixed order, ID, VALUE, WIDTH,
  // TYPE, MAXLEN, and its type in upper case, whatever the original looked like.
  EXPECT_NE(text.find("<CONTROL ID=\"name\" VALUE=\"\" WIDTH=\"80\" TYPE=\"EDIT\" MAXLEN=\"12\">"), std::string::npos);
  std::string unchanged = kCell;
  EXPECT_FALSE(SetHtmlControlValue(unchanged, "nobody", "x"));
  EXPECT_EQ(unchanged, kCell);
  std::string amp = "<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"9\">";
  SetHtmlControlValue(amp, "e", "a&b");
  // An attribute that the tag did not have is left out, not written empty.
  EXPECT_EQ(amp, "<CONTROL ID=\"e\" VALUE=\"a&amp;b\" WIDTH=\"9\" TYPE=\"EDIT\">");

  const std::string cleared = ClearHtmlRadioControls(kCell);
  EXPECT_NE(cleared.find("ID=\"r1\" VALUE=\"FALSE\""), std::string::npos);
  EXPECT_NE(cleared.find("value=\"true\""), std::string::npos);  // the check box is no radio
}

TEST(MiniHtmlHelpers, EntitiesDecodeOnceAndEncodeInverse) {
  struct Case {
    const char* encoded;
    const char* decoded;
  };
  // Decoding makes one pass: "&amp;lt;" becomes "&lt;" and is not decoded again to "<". Entity
  // names are case-sensitive, and an unknown or unfinished entity stays as it is.
  const Case cases[] = {
      {"&lt;b&gt;", "<b>"},
      {"&amp;lt;", "&lt;"},
      {"&quot;&Eacute;&eacute;", "\"\xC9\xE9"},
      {"&EACUTE;", "&EACUTE;"},
      {"&euro;&laquo;&raquo;", "\x80\xAB\xBB"},
      {"*amp;", "*amp;"},
      {"&", "&"},
      {"&amp", "&amp"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHtmlEntities(c.encoded), c.decoded) << c.encoded;
  EXPECT_EQ(EncodeHtmlEntities("a&b<\"\xE9\xA9"), "a&amp;b&lt;&quot;&eacute;&copy;");
  // Without an '&' there is nothing to encode, so this text must not be mistaken for a form of
  // "&amp;".
  EXPECT_EQ(EncodeHtmlEntities("*amp;"), "*amp;");
  for (const char* v : {"&amp;", "*amp;", "&&", "&lt;&gt;", "plain", "\xC5\xE5\xF8\xD8"})
    EXPECT_EQ(DecodeHtmlEntities(EncodeHtmlEntities(v)), v) << v;
  EXPECT_EQ(MaskPasswordText("s\xE9x"), "***");
}

TEST(MiniHtmlHelpers, PlainTextDropsTagsAndBreaksLines) {
  struct Case {
    const char* text;
    const char* plain;
  };
  // A '<' without a closing '>' is text, not a tag, and is kept.
  for (const Case& c : {Case{"a<BR>b<hr>c", "a\r\nb\r\nc"}, Case{"<B>bold</B> text", "bold text"},
                        Case{"x < y", "x < y"}, Case{"a<B>b<i", "ab<i"}, Case{"", ""}})
    EXPECT_EQ(HtmlToPlainText(c.text), c.plain) << c.text;
}

TEST(MiniHtmlHelpers, VisibleCharactersMapToTextPositions) {
  struct Case {
    const char* text;
    size_t n, position;
  };
  // Counts from 1, and tags take no count. The result is the place just after the previous visible
  // character, before any tag there: in "a<B>bc" character 2 gives 2, where "<B>" starts, not 5,
  // where "b" stands. One past the last character is still valid and gives the end of the visible
  // text; anything beyond gives 0.
  for (const Case& c :
       {Case{"abc", 1, 1}, Case{"abc", 3, 3}, Case{"abc", 4, 4}, Case{"abc", 5, 0}, Case{"<B>abc", 1, 1},
        Case{"a<B>bc", 2, 2}, Case{"a<B>bc</B>", 4, 7}, Case{"a<B>bc</B>", 3, 6}, Case{"", 1, 1}, Case{"", 2, 0}})
    EXPECT_EQ(VisibleCharToTextPos(c.text, c.n), c.position) << c.text << " " << c.n;
}

TEST(MiniHtmlHelpers, HighlightWrapsVisibleHitsAndRemovesBack) {
  struct Case {
    const char* text;
    const char* search;
    bool matchCase;
    const char* result;
  };
  // Hits do not overlap: in "aaa" the search goes on after the first "aa". The search sees the
  // visible text, so "< y" is found, and a bare '<' comes out as an entity in the marked text.
  // Ignoring case affects the search only; the text keeps its own letters.
  const Case cases[] = {
      {"one two one", "one", true, "<M>one</M> two <M>one</M>"},
      {"One two", "one", false, "<M>One</M> two"},
      {"One two", "one", true, "One two"},
      {"a<B>bc</B>d", "bc", true, "a<M><B>bc</M></B>d"},  // the existing tags stay whole
      {"a<B>bc</B>d", "ab", true, "<M>a<B>b</M>c</B>d"},
      {"x < y", "y", true, "x &lt; <M>y</M>"},
      {"x < y", "< y", true, "x <M>&lt; y</M>"},
      {"aaa", "aa", true, "<M>aa</M>a"},
      {"text", "", true, "text"},
  };
  for (const Case& c : cases) {
    const std::string marked = HighlightHtmlText(c.text, c.search, "M", c.matchCase);
    EXPECT_EQ(marked, c.result) << c.text;
    // Compared with the original after the same removal, not with the original itself, because
    // removal also decodes entities. The lower-case name shows that tag names match in either
    // case.
    EXPECT_EQ(RemoveHtmlTagPair(marked, "m"), RemoveHtmlTagPair(c.text, "M")) << c.text;
  }
  // The decoded "<b>" must stay: it is text by then and not a tag to be removed.
  EXPECT_EQ(RemoveHtmlTagPair("<m>a</M> &lt;b&gt;", "M"), "a <b>");
}

}  // namespace
