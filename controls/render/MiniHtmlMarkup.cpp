/*
 * Reads mini-HTML in separate steps that keep no state between calls. PreprocessMarkup comes first
 * and works on the whole text; ClassifyTag then names a single tag, the attribute readers take
 * values out of it, and ReplaceRunEntities finishes the text between tags. Searches run on
 * upper-cased copies whose positions are used to cut or change the original, so upper-casing must
 * keep the length. Malformed input is answered with a neutral value, such as empty text, 0 or
 * Tag::Ignored.
 */
#include "MiniHtmlMarkup.h"

#include <algorithm>
#include <climits>
#include <span>

#include "SysUtils.h"

namespace minihtml {

// ---- Colours ------------------------------------------------------------------------------
namespace {
// Values hold red in the low byte, green in the middle and blue above, so "clred" is 0x0000FF.
// Names are lower case because the comparison is exact.
struct NamedColor {
  std::string_view name;
  Color value;
};

// The RGB names are compared first; only when they give 0 are the system names compared,
// so "clblack" and an unknown name both give 0.
// clang-format off
constexpr NamedColor kRgbNames[] = {
    {"clred", 0x0000FF},   {"clblack", 0x000000}, {"clblue", 0xFF0000},    {"clgreen", 0x008000},
    {"claqua", 0xFFFF00},  {"clyellow", 0x00FFFF}, {"clfuchsia", 0xFF00FF}, {"clwhite", 0xFFFFFF},
    {"cllime", 0x00FF00},  {"clsilver", 0xC0C0C0}, {"clgray", 0x808080},    {"clolive", 0x008080},
    {"clnavy", 0x800000},  {"clpurple", 0x800080}, {"clteal", 0x808000},    {"clmaroon", 0x000080},
};
// The order is the value: the entry at index i becomes 0xFF000000 + i + 1. "clhighlight" at index
// 12 gives 0xFF00000D, which is kHighlight, so inserting or moving a name changes the colours
// after it.
constexpr std::string_view kSystemNames[] = {
    "clbackground", "clactivecaption", "clinactivecaption", "clmenu", "clwindow", "clwindowframe",
    "clmenutext", "clwindowtext", "clcaptiontext", "clactiveborder", "clinactiveborder", "clappworkspace",
    "clhighlight", "clhighlighttext", "clbtnface", "clbtnshadow", "clgraytext", "clbtntext",
    "clinactivecaptiontext", "clbtnhighlight", "cl3ddkshadow", "cl3dlight", "clinfotext", "clinfobk",
};
// clang-format on

int HexDigit(char c) { return c >= 'A' ? c - 'A' + 10 : c - '0'; }

// Two digits from at; a pair cut short by the text's end counts 0.
int HexPair(std::string_view text, size_t at) {
  // "#FF80" has pairs at 1 and 3 but none at 5, so blue counts 0 and the colour is 0x0080FF.
  if (at + 2 > text.size()) return 0;
  // The mask keeps a pair of other characters within its own byte: "GG" adds up to 0x110 and would
  // otherwise spill into the next channel.
  return (HexDigit(text[at]) * 16 + HexDigit(text[at + 1])) & 0xFF;
}

std::string Upper(std::string_view s) { return UpperCase(s); }
}  // namespace

Color HtmlColorFromName(std::string_view name) {
  for (const NamedColor& c : kRgbNames)
    if (c.name == name && c.value != 0) return c.value;
  for (size_t i = 0; i < std::size(kSystemNames); ++i)
    if (kSystemNames[i] == name) return Color(0xFF000000u | unsigned(i + 1));
  return 0;
}

Color HexColorToColor(std::string_view text) {
  return Color(HexPair(text, 1) | (HexPair(text, 3) << 8) | (HexPair(text, 5) << 16));
}

// Only an empty value means no colour. An unknown name gives 0, which is black and does get
// painted.
Color ColorValue(std::string_view value) {
  if (value.empty()) return kNone;
  if (value[0] == '#') return HexColorToColor(value);
  return HtmlColorFromName(LowerCase(value));
}

// ---- Text helpers -------------------------------------------------------------------------
size_t PosNoCase(std::string_view part, std::string_view text) {
  // The shift by one leaves 0 free to mean absent, so callers subtract 1 before indexing.
  size_t at = Upper(text).find(Upper(part));
  return at == std::string::npos ? 0 : at + 1;
}

bool ReplaceHtmlEntity(std::string_view entity, std::string_view replacement, std::string& text) {
  size_t at = PosNoCase(entity, text);
  if (at == 0) return false;
  text.replace(at - 1, entity.size(), replacement);
  return true;
}

std::string RemoveHashTag(std::string text, bool every) {
  size_t from = 0;
  // The search resumes where the "<" was removed, so text already passed is not scanned again.
  // "<#12> <#34>" becomes "#12 #34" with every set, and "#12 <#34>" without it.
  for (size_t at; (at = text.find("<#", from)) != std::string::npos; from = at) {
    text.erase(at, 1);
    size_t close = text.find('>', at);
    if (close != std::string::npos) text.erase(close, 1);
    if (!every) break;
  }
  return text;
}

std::string LineBreaksToBrTags(std::string_view text, bool convert) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') {
      // Only the carriage return makes a break, so a CR LF pair gives one tag, not two.
      if (convert) out += "<BR>";
    } else if (c != '\n') {
      out += c;
    }
  }
  return out;
}

namespace {
// Each round replaces the first occurrence of every entity; every replacement is shorter
// than its entity, so the rounds end.
void ReplaceMarkupEntities(std::string& text) {
  // The replacements are single bytes of the Windows-1252 code page, except "&amp;", which becomes
  // two ampersands. Its second one can start another entity: "&amp;quot;" turns into "&&quot;"
  // and, later in the same round, into an ampersand and a quote.
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&&"},    {"&quot;", "\""},   {"&sect;", "\xA7"},  {"&permil;", "\x89"}, {"&reg;", "\xAE"},
      {"&copy;", "\xA9"}, {"&para;", "\xB6"}, {"&trade;", "\x99"}, {"&euro;", "\x80"},
  };
  // ReplaceHtmlEntity changes one occurrence per call, so two "&copy;" take two rounds, and a
  // third that replaces nothing ends the loop.
  for (bool replaced = true; replaced;) {
    replaced = false;
    for (const auto& [entity, replacement] : kEntities) replaced |= ReplaceHtmlEntity(entity, replacement, text);
  }
}

// The entity pass over the text between the form-control tags.
std::string ReplaceEntitiesBesideControls(const std::string& text) {
  // Serves only to find the tags in any case; the output is cut from text, so control values keep
  // their written case.
  const std::string upper = Upper(text);
  std::string out;
  size_t from = 0;
  while (from < text.size()) {
    // Without a further tag this is the text's length: the rest is one piece, the append below
    // adds nothing and the loop ends.
    const size_t tag = std::min(upper.find("<C", from), text.size());
    std::string piece = text.substr(from, tag - from);
    ReplaceMarkupEntities(piece);
    out += piece;
    const size_t close = upper.find('>', tag);
    // A control tag without ">" runs to the end of the text and is copied unchanged.
    const size_t end = close == std::string::npos ? text.size() : close + 1;
    out.append(text, tag, end - tag);
    from = end;
  }
  return out;
}
}  // namespace

std::string PreprocessMarkup(std::string text, bool everyHashMarker, bool keepControlTags) {
  if (text.find('&') != std::string::npos) {
    if (keepControlTags) text = ReplaceEntitiesBesideControls(text);
    else ReplaceMarkupEntities(text);
  }
  // Markers go before the breaks are made. RemoveHashTag drops the first ">" after a marker, and
  // with a carriage return inside the marker that would be the one of the inserted "<BR>".
  return LineBreaksToBrTags(RemoveHashTag(std::move(text), everyHashMarker), true);
}

std::string ReplaceRunEntities(std::string run) {
  // PreprocessMarkup leaves these three alone, because a "<" decoded before the tags are
  // recognised would itself be read as the start of one.
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}};
  if (run.find('&') == std::string::npos) return run;
  for (const auto& [entity, replacement] : kEntities)
    for (size_t at = 0; (at = run.find(entity, at)) != std::string::npos; at += replacement.size())
      run.replace(at, entity.size(), replacement);
  return run;
}

// ---- Tags ---------------------------------------------------------------------------------
namespace {
// A prefix that ends in ">" matches only the bare tag; one without it matches every tag that
// starts with those letters.
struct TagRule {
  std::string_view prefix;  // the characters after "<" or "</", upper case
  Tag tag;
};

// First match wins, so the longer prefixes come before the letter alone.
// clang-format off
constexpr TagRule kOpening[] = {
    {"A", Tag::Anchor},     {"B>", Tag::Bold},       {"BL", Tag::Blink},    {"BO", Tag::Body},
    {"BR", Tag::Break},     {"C", Tag::Control},     {"E", Tag::ErrorLine}, {"F", Tag::Font},
    {"HI", Tag::Highlight}, {"HR", Tag::Rule},       {"I>", Tag::Italic},   {"IN", Tag::Indent},
    {"IM", Tag::Image},     {"L", Tag::ListItem},    {"OF", Tag::Offset},   {"P", Tag::Paragraph},
    {"R", Tag::Rotate},     {"S>", Tag::Strike},     {"SH", Tag::Shadow},   {"U>", Tag::Underline},
    {"U", Tag::List},       {"Z", Tag::Hidden},
};
// Order matters here too: "B>" must precede "B", or "</B>" would end a colour instead of bold, and
// "SU" and "SH" must precede "S".
constexpr TagRule kClosing[] = {
    {"A", Tag::EndAnchor},       {"B>", Tag::EndBold},       {"B", Tag::EndColor},       {"E", Tag::EndErrorLine},
    {"F", Tag::EndFont},         {"H", Tag::EndHighlight},   {"I", Tag::EndItalic},      {"L", Tag::EndListItem},
    {"O", Tag::EndOffset},       {"P", Tag::EndParagraph},   {"R", Tag::EndRotate},      {"SU", Tag::EndSubSup},
    {"SH", Tag::EndShadow},      {"S", Tag::EndStrike},      {"U>", Tag::EndUnderline},  {"U", Tag::EndList},
    {"Z", Tag::EndHidden},
};
// clang-format on
}  // namespace

Tag ClassifyTag(std::string_view tag) {
  const std::string upper = Upper(tag);
  // These two are compared whole, since no prefix in kOpening covers them.
  if (upper == "<SUB>") return Tag::Sub;
  if (upper == "<SUP>") return Tag::Sup;
  const bool closing = upper.size() > 1 && upper[1] == '/';
  // The bound matters for an empty text, where skipping one character would go past the end and
  // make substr throw.
  const std::string_view name = std::string_view(upper).substr(std::min<size_t>(closing ? 2 : 1, upper.size()));
  for (const TagRule& rule : closing ? std::span<const TagRule>(kClosing) : std::span<const TagRule>(kOpening))
    if (name.starts_with(rule.prefix)) return rule.tag;
  return Tag::Ignored;
}

// ---- Attributes ---------------------------------------------------------------------------
std::string AttributeValue(std::string_view upperTag, std::string_view name, std::string_view original) {
  // Both views must have the same length. In <A HREF="Doc"> the name is at 3 and the quotes at 8
  // and 12, so three characters from 9 are cut: "Doc" from the written tag, "DOC" from the
  // upper-cased one.
  size_t at = upperTag.find(name);
  if (at == std::string_view::npos) return {};
  size_t open = upperTag.find('"', at + name.size());
  if (open == std::string_view::npos) return {};
  size_t close = upperTag.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(original.substr(open + 1, close - open - 1));
}

bool HasAttribute(std::string_view upperTag, std::string_view name) {
  return upperTag.find(name) != std::string_view::npos;
}

int SaturatedAdd(int a, int b) {
  // Added in 64 bits, because overflow of a signed int is undefined; INT_MAX plus 5 stays INT_MAX.
  long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

namespace {
// The digits from at (an optional minus first); end receives where they stop.
int DigitsAt(std::string_view value, size_t& end) {
  size_t i = 0;
  const bool negative = !value.empty() && value[0] == '-';
  if (negative) ++i;
  // Capped at INT_MAX after each digit, so a long row of digits cannot overflow it. The sign is
  // applied last, which makes -INT_MAX the lowest result.
  long long n = 0;
  const size_t first = i;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    n = std::min<long long>(n * 10 + (value[i] - '0'), INT_MAX);
  // 0 marks that no digit was found, also for a lone minus. "-12px" gives -12 with end 3.
  end = i == first ? 0 : i;
  return static_cast<int>(negative ? -n : n);
}
}  // namespace

int ReadNumber(std::string_view value) {
  size_t end = 0;
  return DigitsAt(value, end);
}

bool ReadWholeNumber(std::string_view value, int& number) {
  size_t end = 0;
  int n = DigitsAt(value, end);
  // Refuses an empty value, a lone minus and trailing characters; number then keeps what the
  // caller had in it.
  if (end == 0 || end != value.size()) return false;
  number = n;
  return true;
}

std::string LetterAttribute(std::string_view tag, char letter) {
  const std::string upper = Upper(tag);
  // Clearing bit 0x20 upper-cases an ASCII letter. The search includes the tag's own name, so the
  // letter must not occur there first.
  size_t at = upper.find(static_cast<char>(letter & ~0x20));
  if (at == std::string::npos) return {};
  return Attribute(std::string_view(upper).substr(at), std::string_view(upper).substr(at, 1));
}

bool FontSizePoints(std::string_view upperTag, int& points) {
  static constexpr int kHtmlSizes[] = {8, 10, 12, 14, 16};
  size_t at = upperTag.find("SIZE");
  if (at == std::string_view::npos) return false;
  size_t equals = upperTag.find('=', at + 4);
  if (equals == std::string_view::npos) return false;
  std::string_view value = upperTag.substr(equals + 1);
  while (!value.empty() && value[0] == ' ') value.remove_prefix(1);
  if (!value.empty() && value[0] == '"') value.remove_prefix(1);
  const int n = ReadNumber(value);
  // SIZE="3" gives 12 points and SIZE="9" gives 9. A value without digits gives 0 and still
  // returns true, so the caller has to expect 0.
  points = n >= 1 && n <= 5 ? kHtmlSizes[n - 1] : n;
  return true;
}

int ParagraphAlignment(std::string_view upperTag) {
  const std::string value = Attribute(upperTag, "ALIGN");
  // The words are upper case, so the tag must be too. Should a value hold several, the last check
  // that matches decides.
  int align = -1;
  if (value.find("RIGHT") != std::string::npos) align = 1;
  if (value.find("LEFT") != std::string::npos) align = 0;
  if (value.find("CENTER") != std::string::npos) align = 2;
  return align;
}

// ---- Picture sources ----------------------------------------------------------------------
PictureSource ReadPictureSource(std::string_view source) {
  // clang-format off
  static constexpr struct { std::string_view mark; SourceKind kind; size_t skip; } kMarked[] = {
      {"IDX:", SourceKind::ImageList, 4}, {"SSYS:", SourceKind::SmallSystem, 5}, {"LSYS:", SourceKind::LargeSystem, 5}};
  // clang-format on
  for (const auto& m : kMarked)
    if (source.find(m.mark) != std::string_view::npos)
      return {m.kind, std::string(source.substr(std::min(m.skip, source.size())))};
  // The marks contain a colon themselves and so are tested above. What remains is a container name
  // if it has no colon, an address if it has "://", and otherwise no source.
  if (source.find(':') == std::string_view::npos) return {SourceKind::Container, std::string(source)};
  if (source.find("://") != std::string_view::npos) return {SourceKind::Address, std::string(source)};
  return {};
}

}  // namespace minihtml
