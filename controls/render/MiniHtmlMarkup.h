// The reader of the mini-HTML markup that captions, status panels, hints and grid cells
// carry: pre-processing, tags known by their first one or two letters, attributes searched
// in the upper-cased tag, numbers, colours and picture sources. Portable (no windows.h):
// colours are the platform's 32-bit values as plain integers, so the reader builds and is
// tested natively.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace minihtml {

using Color = int32_t;
inline constexpr Color kNone = 0x1FFFFFFF;  // no colour: not painted
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kRed = 0x0000FF;
inline constexpr Color kHighlight = Color(0xFF00000D);
inline constexpr Color kHighlightText = Color(0xFF00000E);

// ---- Text helpers -------------------------------------------------------------------------
// The colour of a lower-case colour name ("clred", "clbtnface"); 0 for any other.
Color HtmlColorFromName(std::string_view name);
// "#RRGGBB" with upper-case hexadecimal digits; a short pair counts 0.
Color HexColorToColor(std::string_view text);
// Replaces the first occurrence of entity (any ASCII case); false when there is none.
bool ReplaceHtmlEntity(std::string_view entity, std::string_view replacement, std::string& text);
// 1-based position of part in text, both upper-cased; 0 when absent.
size_t PosNoCase(std::string_view part, std::string_view text);
// The "<#" marker: its "<" and the first ">" after it go, so "#..." is drawn as text.
// every: all markers (grid entry), else the first only.
std::string RemoveHashTag(std::string text, bool every);
// Line feeds go; carriage returns become "<BR>" when convert is set, else go too.
std::string LineBreaksToBrTags(std::string_view text, bool convert);

// Entities, then markers, then line breaks: what the engine lays out. With
// keepControlTags the entity pass leaves the form-control tags ("<C...>") alone: their
// values are decoded once, when the tag is read, so "&amp;" and "&quot;" in a value stay
// one ampersand and a quote inside the value.
std::string PreprocessMarkup(std::string text, bool everyHashMarker, bool keepControlTags = false);
// "&nbsp;", "&lt;" and "&gt;" inside one run of text.
std::string ReplaceRunEntities(std::string run);

// ---- Tags ---------------------------------------------------------------------------------
enum class Tag {
  Ignored,
  Anchor,
  Bold,
  Blink,
  Body,
  Break,
  Control,
  ErrorLine,
  Font,
  Highlight,
  Rule,
  Italic,
  Indent,
  Image,
  ListItem,
  Offset,
  Paragraph,
  Rotate,
  Strike,
  Shadow,
  Sub,
  Sup,
  Underline,
  List,
  Hidden,
  EndAnchor,
  EndBold,
  EndColor,
  EndErrorLine,
  EndFont,
  EndHighlight,
  EndItalic,
  EndListItem,
  EndOffset,
  EndParagraph,
  EndRotate,
  EndSubSup,
  EndShadow,
  EndStrike,
  EndUnderline,
  EndList,
  EndHidden,
};
// The tag a whole tag text ("<B>", "</FONT>") stands for.
Tag ClassifyTag(std::string_view tag);

// ---- Attributes ---------------------------------------------------------------------------
// The value of the attribute name in the upper-cased tag: the first double-quoted string
// after the name's first occurrence; empty without quotes or without the name. The value
// is cut from original at the same place, so callers choose upper case or the written one.
std::string AttributeValue(std::string_view upperTag, std::string_view name, std::string_view original);
inline std::string Attribute(std::string_view upperTag, std::string_view name) {
  return AttributeValue(upperTag, name, upperTag);
}
bool HasAttribute(std::string_view upperTag, std::string_view name);
// Leading decimal digits (an optional minus first), saturating at the int range; 0 for none.
int ReadNumber(std::string_view value);
// True with the number when the value is wholly one.
bool ReadWholeNumber(std::string_view value, int& number);
// The value after the first letter (either case) in the tag: the "x" of "<IND x="12">" and
// "<OF>", the "a" of "<R a="90">".
std::string LetterAttribute(std::string_view tag, char letter);
// The font "SIZE": after the "=" following the name, quotes optional; 1..5 are the HTML
// sizes 8..16 points, any other number is points. False without the attribute.
bool FontSizePoints(std::string_view upperTag, int& points);
// A colour value: "#RRGGBB", else a colour name; kNone for an empty value.
Color ColorValue(std::string_view value);
// "ALIGN" of a paragraph: 0 left, 1 right, 2 centre; -1 when not named.
int ParagraphAlignment(std::string_view upperTag);

// ---- Picture sources ----------------------------------------------------------------------
enum class SourceKind { None, ImageList, SmallSystem, LargeSystem, Container, Address };
struct PictureSource {
  SourceKind Kind = SourceKind::None;
  std::string Rest;  // the index, icon name, picture name or address
};
PictureSource ReadPictureSource(std::string_view source);

// Saturating sum of two attribute numbers and positions.
int SaturatedAdd(int a, int b);

}  // namespace minihtml
