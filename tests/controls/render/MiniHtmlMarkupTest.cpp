// The mini-HTML reader, natively: pre-processing, tags, attributes, numbers, colours and
// picture sources, as tables of the markup's edge cases.
#include <gtest/gtest.h>

#include <climits>

#include "MiniHtmlMarkup.h"

using namespace minihtml;

namespace {

// An ampersand is doubled because DrawText shows "&&" as one. The flag every decides whether all
// "<#...>" markers are unwrapped or just the first.
TEST(MiniHtmlMarkup, PreprocessingReplacesEntitiesMarkersAndLineBreaks) {
  struct Case {
    const char* text;
    bool every;
    const char* expected;
  };
  // "<#1>2" loses the '<' and the '>' of its marker and becomes "#12"; an unclosed marker loses
  // its '<' alone. A carriage return becomes "<BR>" and a line feed is dropped, so "\r\n" makes
  // one break and a lone "\n" none. "&lt;" and "&gt;" stay, or their brackets would be read as
  // tags.
  const Case cases[] = {
      {"A &amp; B", false, "A && B"},
      {"&AMP;", false, "&&"},
      {"&amp;amp;", false, "&&&"},  // "&&amp;" after the first round
      {"<FONT color=&quot;red&quot;>", false, "<FONT color=\"red\">"},
      {"&permil;", false, "\x89"},
      {"&sect;&reg;&copy;&para;&trade;&euro;", false, "\xA7\xAE\xA9\xB6\x99\x80"},
      {"&euro;&euro;", false, "\x80\x80"},
      {"&lt;B&gt;", false, "&lt;B&gt;"},  // run entities come later
      {"<#1>2", false, "#12"},
      {"<#a><#b>", false, "#a<#b>"},
      {"<#a><#b>", true, "#a#b"},
      {"<#a", true, "#a"},
      {"a\r\nb\nc\r", false, "a<BR>bc<BR>"},
      {"", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PreprocessMarkup(c.text, c.every), c.expected) << c.text;
  // The grid keeps its form-control tags out of the entity pass: they decode their values.
  struct Kept {
    const char* text;
    const char* expected;
  };
  // The third argument protects the tags. As the last row shows, the letter after '<' decides: "<c
  // x=...>" is protected as well. A tag without its '>' is protected up to the end of the text.
  for (const Kept& k : {Kept{"a&amp;<CONTROL VALUE=\"&amp;&quot;\">&amp;", "a&&<CONTROL VALUE=\"&amp;&quot;\">&&"},
                        Kept{"<control value=\"&amp;\"", "<control value=\"&amp;\""},
                        Kept{"&amp;<C>&amp;<c x=\"&quot;\">", "&&<C>&&<c x=\"&quot;\">"}})
    EXPECT_EQ(PreprocessMarkup(k.text, true, true), k.expected) << k.text;
  // With false the breaks are removed without a tag in their place.
  EXPECT_EQ(LineBreaksToBrTags("a\r\nb", false), "ab");
  EXPECT_EQ(ReplaceRunEntities("a&nbsp;b&lt;c&gt;&lt;"), "a b<c><");
  EXPECT_EQ(ReplaceRunEntities("&NBSP;&LT;"), "&NBSP;&LT;");
  std::string text = "x &Quot; y &quot;";
  // One call replaces one occurrence, the first, found in any case; the second "&quot;" stays. The
  // return value tells whether something was replaced, so a caller can repeat until it is false.
  EXPECT_TRUE(ReplaceHtmlEntity("&quot;", "\"", text));
  EXPECT_EQ(text, "x \" y &quot;");
  EXPECT_FALSE(ReplaceHtmlEntity("&euro;", "E", text));
  // Positions count from 1, which leaves 0 free for "not found".
  EXPECT_EQ(PosNoCase("bc", "aBcd"), 2u);
  EXPECT_EQ(PosNoCase("x", "abc"), 0u);
}

TEST(MiniHtmlMarkup, TagsAreKnownByTheirFirstLetters) {
  struct Case {
    const char* tag;
    Tag expected;
  };
  // Tags are told apart by as few letters as needed, so "<BOX>" counts as Body. Others need a
  // closer match: "<SUBX>" and "<STRONG>" are ignored, not taken for Sub or Strike. Either closing
  // tag of sub- and superscript gives EndSubSup, and "</BLINK>" gives EndColor. Cut-off tags such
  // as "<" or "</>" must come out as Ignored.
  const Case cases[] = {
      {"<A HREF=\"x\">", Tag::Anchor},
      {"<B>", Tag::Bold},
      {"<b>", Tag::Bold},
      {"<BLINK>", Tag::Blink},
      {"<BODY>", Tag::Body},
      {"<BOX>", Tag::Body},
      {"<BR>", Tag::Break},
      {"<BIG>", Tag::Ignored},
      {"<CONTROL>", Tag::Control},
      {"<E>", Tag::ErrorLine},
      {"<FONT>", Tag::Font},
      {"<HI>", Tag::Highlight},
      {"<HR>", Tag::Rule},
      {"<H1>", Tag::Ignored},
      {"<I>", Tag::Italic},
      {"<IND x=\"4\">", Tag::Indent},
      {"<IMG>", Tag::Image},
      {"<LI>", Tag::ListItem},
      {"<OF x=\"4\">", Tag::Offset},
      {"<P>", Tag::Paragraph},
      {"<R a=\"90\">", Tag::Rotate},
      {"<S>", Tag::Strike},
      {"<SHADOW>", Tag::Shadow},
      {"<SUB>", Tag::Sub},
      {"<sub>", Tag::Sub},
      {"<SUP>", Tag::Sup},
      {"<SUBX>", Tag::Ignored},
      {"<STRONG>", Tag::Ignored},
      {"<U>", Tag::Underline},
      {"<UL>", Tag::List},
      {"<Z>", Tag::Hidden},
      {"<Q>", Tag::Ignored},
      {"</A>", Tag::EndAnchor},
      {"</B>", Tag::EndBold},
      {"</BLINK>", Tag::EndColor},
      {"</E>", Tag::EndErrorLine},
      {"</FONT>", Tag::EndFont},
      {"</HI>", Tag::EndHighlight},
      {"</I>", Tag::EndItalic},
      {"</LI>", Tag::EndListItem},
      {"</OF>", Tag::EndOffset},
      {"</P>", Tag::EndParagraph},
      {"</R>", Tag::EndRotate},
      {"</SUB>", Tag::EndSubSup},
      {"</sup>", Tag::EndSubSup},
      {"</SHADOW>", Tag::EndShadow},
      {"</S>", Tag::EndStrike},
      {"</STRIKE>", Tag::EndStrike},
      {"</U>", Tag::EndUnderline},
      {"</UL>", Tag::EndList},
      {"</Z>", Tag::EndHidden},
      {"</X>", Tag::Ignored},
      {"<>", Tag::Ignored},
      {"</>", Tag::Ignored},
      {"", Tag::Ignored},
      {"<", Tag::Ignored},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyTag(c.tag), c.expected) << c.tag;
}

TEST(MiniHtmlMarkup, AttributesAreTheFirstQuotedValueAfterTheirName) {
  struct Case {
    // The tag has to be in upper case already, because the name is looked for as it is given.
    const char* upperTag;
    const char* name;
    const char* value;
  };
  // The name is found as a plain substring, hence the blank in " COLOR": without it the search
  // would stop inside BGCOLOR and give "RED" instead of "BLUE". For the same reason "BGCOLOR"
  // finds BGCOLORTO when that comes first. A value without both quotes counts as missing.
  const Case cases[] = {
      {"<FONT COLOR=\"#FF0000\">", " COLOR", "#FF0000"},
      {"<FONT BGCOLOR=\"RED\" COLOR=\"BLUE\">", " COLOR", "BLUE"},
      {"<FONT BGCOLOR=\"RED\" COLOR=\"BLUE\">", "BGCOLOR", "RED"},
      {"<FONT COLOR=RED>", " COLOR", ""},
      {"<FONT COLOR=\"RED>", " COLOR", ""},
      {"<P ALIGN=\"RIGHT\" INDENT=\"5\">", "INDENT", "5"},
      {"<A HREF=\"X\">", "TITLE", ""},
      {"<P BGCOLORTO=\"RED\" BGCOLOR=\"BLUE\">", "BGCOLOR", "RED"},  // the first occurrence wins
  };
  for (const Case& c : cases) EXPECT_EQ(Attribute(c.upperTag, c.name), c.value) << c.upperTag << c.name;
  const std::string tag = "<a href=\"Page.HTM\" title=\"Go\">";
  // The name is looked for in the upper-case copy, but the value is returned as the original tag
  // spells it, which keeps the case of addresses and titles.
  EXPECT_EQ(AttributeValue("<A HREF=\"PAGE.HTM\" TITLE=\"GO\">", "HREF", tag), "Page.HTM");
  EXPECT_EQ(AttributeValue("<A HREF=\"PAGE.HTM\" TITLE=\"GO\">", "", tag), "Page.HTM");
  // The letter is matched in either case.
  EXPECT_EQ(LetterAttribute("<IND x=\"12\">", 'x'), "12");
  EXPECT_EQ(LetterAttribute("<IND X=\"7\">", 'x'), "7");
  EXPECT_EQ(LetterAttribute("<R a=\"90\">", 'a'), "90");
  EXPECT_EQ(LetterAttribute("<R>", 'a'), "");
}

TEST(MiniHtmlMarkup, NumbersTakeLeadingDigitsAndSaturate) {
  struct Case {
    const char* text;
    int value;
    bool whole;
  };
  // Reading stops at the first character that is no digit: "12px" gives 12 but is not a whole
  // number. A value too large for an int stops at INT_MAX, and the negative limit is -INT_MAX, not
  // INT_MIN.
  const Case cases[] = {
      {"12", 12, true},
      {"12px", 12, false},
      {"", 0, false},
      {"px", 0, false},
      {"-5", -5, true},
      {"-", 0, false},
      {"007", 7, true},
      {"99999999999", INT_MAX, true},
      {"-99999999999", -INT_MAX, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
    int n = -1;
    EXPECT_EQ(ReadWholeNumber(c.text, n), c.whole) << c.text;
  }
  // Adding stops at the limits of int instead of overflowing, which C++ leaves undefined. Unlike
  // ReadNumber, it does go down to INT_MIN.
  EXPECT_EQ(SaturatedAdd(INT_MAX, 5), INT_MAX);
  EXPECT_EQ(SaturatedAdd(INT_MIN, -5), INT_MIN);
  EXPECT_EQ(SaturatedAdd(3, 4), 7);
}

TEST(MiniHtmlMarkup, FontSizesOneToFiveAreHtmlSizesOthersArePoints) {
  struct Case {
    const char* upperTag;
    bool found;
    int points;
  };
  // Sizes 1 to 5 give 6 + 2 * size points, so 3 gives 12; 20 is taken as points. Quotes and blanks
  // around '=' are optional. A value that is no number still counts as found, with 0 points,
  // whereas SIZE without '=' does not.
  const Case cases[] = {
      {"<FONT SIZE=\"1\">", true, 8},  {"<FONT SIZE=\"2\">", true, 10},
      {"<FONT SIZE=\"3\">", true, 12}, {"<FONT SIZE=\"4\">", true, 14},
      {"<FONT SIZE=\"5\">", true, 16}, {"<FONT SIZE=3>", true, 12},
      {"<FONT SIZE = 4>", true, 14},   {"<FONT SIZE=\"20\">", true, 20},
      {"<FONT SIZE=\"X\">", true, 0},  {"<FONT>", false, 0},
      {"<FONT SIZE>", false, 0},
  };
  for (const Case& c : cases) {
    int points = 0;
    EXPECT_EQ(FontSizePoints(c.upperTag, points), c.found) << c.upperTag;
    // The points mean something only if a size was found.
    if (c.found) {
      EXPECT_EQ(points, c.points) << c.upperTag;
    }
  }
}

TEST(MiniHtmlMarkup, ColoursByHexValueOrName) {
  struct Case {
    const char* value;
    Color color;
  };
  // The text is in the order red, green, blue, while Color holds red in its lowest byte: "#123456"
  // becomes 0x563412. Digits that are missing count as 0, so "#FF" is plain red. An unknown name
  // gives black, but an empty value gives kNone, which keeps "no colour" apart from black. System
  // colours have FF in the top byte and the Windows colour index in the lowest, 0x0F for the
  // button face.
  const Case cases[] = {
      {"#FF0000", 0x0000FF},
      {"#00FF00", 0x00FF00},
      {"#0000FF", 0xFF0000},
      {"#123456", 0x563412},
      {"#FF", 0x0000FF},
      {"#", 0},
      {"clRed", 0x0000FF},
      {"CLNAVY", 0x800000},
      {"clmaroon", 0x000080},
      {"clblack", 0},
      {"nosuch", 0},
      {"", kNone},
      {"clBtnFace", Color(0xFF00000F)},
      {"clbackground", Color(0xFF000001)},
      {"CLINFOBK", Color(0xFF000018)},
      {"clhighlighttext", Color(0xFF00000E)},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorValue(c.value), c.color) << c.value;
  EXPECT_EQ(HtmlColorFromName("clwhite"), 0xFFFFFF);
  EXPECT_EQ(HexColorToColor("#AB0000"), 0xAB);
}

// The codes are 0 for left, 1 for right and 2 for centre. An unknown word gives -1, the same as a
// paragraph without the attribute, so a caller can leave the current alignment alone.
TEST(MiniHtmlMarkup, ParagraphAlignmentTakesTheLastNamedWord) {
  EXPECT_EQ(ParagraphAlignment("<P ALIGN=\"RIGHT\">"), 1);
  EXPECT_EQ(ParagraphAlignment("<P ALIGN=\"CENTER\">"), 2);
  EXPECT_EQ(ParagraphAlignment("<P ALIGN=\"LEFT\">"), 0);
  EXPECT_EQ(ParagraphAlignment("<P ALIGN=\"RIGHTLEFT\">"), 0);
  EXPECT_EQ(ParagraphAlignment("<P ALIGN=\"JUSTIFY\">"), -1);
  EXPECT_EQ(ParagraphAlignment("<P>"), -1);
}

TEST(MiniHtmlMarkup, PictureSourcesByTheirMarks) {
  struct Case {
    const char* source;
    SourceKind kind;
    const char* rest;
  };
  // The image list and system marks are cut off, while an address keeps its scheme, as it is
  // needed to open it. A source without a colon is a name in the container. "c:\\x.png" has a
  // colon but no "://" and no known mark, so it gives None and an empty rest.
  const Case cases[] = {
      {"IDX:3", SourceKind::ImageList, "3"},       {"SSYS:C:\\X.TXT", SourceKind::SmallSystem, "C:\\X.TXT"},
      {"LSYS:12", SourceKind::LargeSystem, "12"},  {"logo", SourceKind::Container, "logo"},
      {"RES://A", SourceKind::Address, "RES://A"}, {"file://c:/a.png", SourceKind::Address, "file://c:/a.png"},
      {"c:\\x.png", SourceKind::None, ""},         {"", SourceKind::Container, ""},
  };
  for (const Case& c : cases) {
    PictureSource s = ReadPictureSource(c.source);
    EXPECT_EQ(s.Kind, c.kind) << c.source;
    EXPECT_EQ(s.Rest, c.rest) << c.source;
  }
}

}  // namespace
