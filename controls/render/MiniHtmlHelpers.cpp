/*
 * Text helpers for the mini-HTML markup: they translate entities, look up and rewrite control
 * tags, and strip, search and highlight the visible characters. No state is kept between calls: a
 * control's value lives in the text itself, so lookups scan the text afresh and
 * SetHtmlControlValue writes a new tag back into it. Encoding and decoding share one table, which
 * lets a value holding quotes or brackets sit inside a quoted attribute. Highlighting searches the
 * stripped text and maps the hits back into the marked-up text through VisibleCharToTextPos.
 */
#include "MiniHtmlHelpers.h"

#include <array>
#include <utility>
#include <vector>

#include "MiniHtmlMarkup.h"
#include "SysUtils.h"

namespace minihtml {

// ---- Entities -----------------------------------------------------------------------------
namespace {
// Names are matched with their case, since "&eacute;" and "&Eacute;" stand for different letters.
// Each ends in ";", so none is a prefix of another and the table's order cannot change a match.
struct Entity {
  char c;
  std::string_view name;
};

// The markup's own four first, then the letters of control values (Windows-1252).
// clang-format off
constexpr Entity kEntities[] = {
    {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"},
    {'\xE9', "&eacute;"}, {'\xE8', "&egrave;"}, {'\xEB', "&euml;"}, {'\xEA', "&ecirc;"},
    {'\xF3', "&oacute;"}, {'\xF2', "&ograve;"}, {'\xF6', "&ouml;"}, {'\xF4', "&ocirc;"},
    {'\xED', "&iacute;"}, {'\xEC', "&igrave;"}, {'\xEF', "&iuml;"}, {'\xEE', "&icirc;"},
    {'\xFA', "&uacute;"}, {'\xF9', "&ugrave;"}, {'\xFC', "&uuml;"}, {'\xFB', "&ucirc;"},
    {'\xE1', "&aacute;"}, {'\xE0', "&agrave;"}, {'\xE4', "&auml;"}, {'\xE2', "&acirc;"},
    {'\xC9', "&Eacute;"}, {'\xC8', "&Egrave;"}, {'\xCB', "&Euml;"}, {'\xCA', "&Ecirc;"},
    {'\xD3', "&Oacute;"}, {'\xD2', "&Ograve;"}, {'\xD6', "&Ouml;"}, {'\xD4', "&Ocirc;"},
    {'\xCD', "&Iacute;"}, {'\xCC', "&Igrave;"}, {'\xCF', "&Iuml;"}, {'\xCE', "&Icirc;"},
    {'\xDA', "&Uacute;"}, {'\xD9', "&Ugrave;"}, {'\xDC', "&Uuml;"}, {'\xDB', "&Ucirc;"},
    {'\xC1', "&Aacute;"}, {'\xC0', "&Agrave;"}, {'\xC4', "&Auml;"}, {'\xC2', "&Acirc;"},
    {'\xE7', "&ccedil;"}, {'\xC7', "&Ccedil;"}, {'\xF8', "&oslash;"}, {'\xD8', "&Oslash;"},
    {'\xE5', "&aring;"}, {'\xC5', "&Aring;"}, {'\xA9', "&copy;"}, {'\xAE', "&reg;"},
    {'\x80', "&euro;"}, {'\xAB', "&laquo;"}, {'\xBB', "&raquo;"},
};
// clang-format on
}  // namespace

// Decodes in one pass and does not read its own output again, so "&amp;lt;" gives the text "&lt;"
// and not "<".
std::string DecodeHtmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Entity* found = nullptr;
    if (text[i] == '&')
      for (const Entity& e : kEntities)
        if (text.substr(i).starts_with(e.name)) {
          found = &e;
          break;
        }
    // An "&" that starts no known name is copied alone and the scan moves on by one, so an unknown
    // entity comes through as written.
    out += found ? found->c : text[i];
    i += found ? found->name.size() : 1;
  }
  return out;
}

// "&" is encoded too, so DecodeHtmlEntities gives back exactly the text that went in, even if it
// already looked like an entity.
std::string EncodeHtmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const Entity* found = nullptr;
    for (const Entity& e : kEntities)
      if (e.c == c) {
        found = &e;
        break;
      }
    if (found) out += found->name;
    else out += c;
  }
  return out;
}

// One star per byte, so the mask is as long as the text.
std::string MaskPasswordText(std::string_view text) { return std::string(text.size(), '*'); }

// ---- Control tags -------------------------------------------------------------------------
namespace {
// The value between the first double quote after name and the next, as written.
std::string ControlAttribute(std::string_view upper, std::string_view original, std::string_view name) {
  return AttributeValue(upper, name, original);
}

struct FoundControl {
  size_t start = 0, end = 0;  // the "<" and one past the ">" (or the text's end)
  HtmlControl control;
};

// Every "<CONTROL " tag of the text, in order.
std::vector<FoundControl> Controls(std::string_view text) {
  // Positions found in the upper-cased copy are used to cut the original, so UpperCase must keep
  // the length.
  const std::string upper = UpperCase(text);
  std::vector<FoundControl> found;
  for (size_t at = 0; (at = upper.find("<CONTROL ", at)) != std::string::npos;) {
    // The first ">" ends the tag even between quotes, so a value has to carry it as "&gt;".
    size_t close = upper.find('>', at);
    size_t end = close == std::string::npos ? text.size() : close + 1;
    found.push_back({at, end, ParseHtmlControlTag(text.substr(at, end - at))});
    at = end;
  }
  return found;
}

// The ID is compared with its case, and the first of several equal IDs wins. The result points
// into the vector, which the caller must keep alive while using it.
const FoundControl* FirstWithID(const std::vector<FoundControl>& controls, std::string_view id) {
  for (const FoundControl& f : controls)
    if (f.control.ID == id) return &f;
  return nullptr;
}
}  // namespace

// Only the type is upper-cased and only the value is decoded; the other attributes stay as
// written.
HtmlControl ParseHtmlControlTag(std::string_view tag) {
  const std::string upper = UpperCase(tag);
  HtmlControl c;
  c.Type = UpperCase(ControlAttribute(upper, tag, "TYPE="));
  c.Width = ControlAttribute(upper, tag, "WIDTH=");
  c.ID = ControlAttribute(upper, tag, "ID=");
  c.Value = DecodeHtmlEntities(ControlAttribute(upper, tag, "VALUE="));
  c.Prop = ControlAttribute(upper, tag, "PROP=");
  c.MaxLen = ControlAttribute(upper, tag, "MAXLEN=");
  return c;
}

bool HasHtmlControlTag(std::string_view text) { return UpperCase(text).find("<CONTROL") != std::string::npos; }

// An empty current asks for the first control that is not a button, check box or radio button. The
// search does not wrap: after the last such control the answer is empty.
std::string NextHtmlEditControl(std::string_view text, std::string_view current) {
  bool passed = current.empty();
  for (const FoundControl& f : Controls(text)) {
    const std::string& type = f.control.Type;
    // Tested before current is recognised below, so the current control is not returned as its own
    // successor.
    if (passed && type != "BUTTON" && type != "CHECK" && type != "RADIO") return f.control.ID;
    if (f.control.ID == current) passed = true;
  }
  return {};
}

std::string ClearHtmlRadioControls(std::string text) {
  // The list is taken before the text changes, so its offsets go stale after the first rewrite.
  // Only type and ID are read from it; SetHtmlControlValue finds the tag again.
  for (const FoundControl& f : Controls(text))
    if (f.control.Type == "RADIO") SetHtmlControlValue(text, f.control.ID, "FALSE");
  return text;
}

std::string GetHtmlControlProp(std::string_view text, std::string_view id) {
  const auto controls = Controls(text);
  const FoundControl* f = FirstWithID(controls, id);
  return f ? f->control.Prop : std::string();
}

int GetHtmlControlMaxLen(std::string_view text, std::string_view id) {
  const auto controls = Controls(text);
  const FoundControl* f = FirstWithID(controls, id);
  return f ? ReadNumber(f->control.MaxLen) : 0;
}

// Rebuilds the whole tag from the parsed fields, so attributes that HtmlControl does not hold are
// lost. Without a control of that ID the text stays untouched and the answer is false.
bool SetHtmlControlValue(std::string& text, std::string_view id, std::string_view value) {
  const auto controls = Controls(text);
  const FoundControl* f = FirstWithID(controls, id);
  if (!f) return false;
  const HtmlControl& c = f->control;
  // The leading blank matters: Controls looks for "<CONTROL " with it.
  auto attribute = [](std::string_view name, std::string_view v) {
    return " " + std::string(name) + "=\"" + std::string(v) + "\"";
  };
  std::string tag = "<CONTROL" + attribute("ID", c.ID) + attribute("VALUE", EncodeHtmlEntities(value)) +
                    attribute("WIDTH", c.Width) + attribute("TYPE", c.Type);
  if (!c.Prop.empty()) tag += attribute("PROP", c.Prop);
  if (!c.MaxLen.empty()) tag += attribute("MAXLEN", c.MaxLen);
  text.replace(f->start, f->end - f->start, tag + ">");
  return true;
}

// ---- Plain text and highlighting ----------------------------------------------------------
std::string StripHtmlTags(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t open = text.find('<', i);
    const size_t close = open == std::string_view::npos ? open : text.find('>', open);
    // Covers both no "<" at all and a "<" that is never closed; the rest is then kept as plain
    // text.
    if (close == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    i = close + 1;
  }
  return out;
}

std::string HtmlToPlainText(std::string_view text) {
  std::string s(text);
  for (std::string_view brk : {"<BR>", "<HR>"})
    while (ReplaceHtmlEntity(brk, "\r\n", s)) {
    }
  // Must follow the loop above, as stripping would delete the break tags before they became line
  // ends.
  return StripHtmlTags(s);
}

// Positions count from 1. The answer is the place right after visible character n - 1, ahead of
// any tag standing there: in "a<B>bc", 2 gives 2 (the "<"), 3 gives 6, 4 gives 7 (one past the
// end) and 5 gives 0.
size_t VisibleCharToTextPos(std::string_view text, size_t n) {
  size_t passed = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (passed + 1 == n) return i + 1;
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      i = close == std::string_view::npos ? text.size() : close;
    } else {
      ++passed;
    }
  }
  return passed + 1 == n ? text.size() + 1 : 0;
}

namespace {
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}
}  // namespace

std::string HighlightHtmlText(std::string_view text, std::string_view search, std::string_view tag, bool matchCase) {
  // An empty needle would match without moving start, and the loop below would not end.
  if (search.empty()) return std::string(text);
  std::string visible = StripHtmlTags(text);
  std::string work(text);
  std::string wanted(search);
  // A stray bracket in the visible text would upset the position count, so the work goes on with
  // the escaped plain text and the original tags are dropped. The search text is escaped alike, so
  // it can still match.
  if (visible.find_first_of("<>") != std::string::npos) {
    visible = Escaped(visible);
    work = visible;
    wanted = Escaped(wanted);
  }
  const std::string haystack = matchCase ? visible : AnsiUpperCase(visible);
  const std::string needle = matchCase ? wanted : AnsiUpperCase(wanted);
  const std::string open = "<" + std::string(tag) + ">", close = "</" + std::string(tag) + ">";
  // Inserted tags do not count as visible characters, so positions in haystack stay valid while
  // work grows. Marking "b" in "a<B>bc" with "HI" gives "a<HI><B>b</HI>c".
  for (size_t start = 0, p; (p = haystack.find(needle, start)) != std::string::npos;) {
    start = p + needle.size();
    work.insert(VisibleCharToTextPos(work, p + 1) - 1, open);
    work.insert(VisibleCharToTextPos(work, start + 1) - 1, close);
  }
  return work;
}

std::string RemoveHtmlTagPair(std::string_view text, std::string_view tag) {
  std::string s(text);
  const std::string name = UpperCase(tag);
  for (const std::string& pair : {"<" + name + ">", "</" + name + ">"})
    while (ReplaceHtmlEntity(pair, "", s)) {
    }
  // Brackets are restored after the tags are removed, so escaped text that spells the tag
  // survives. This applies to the whole text, not only to what stood between the pair.
  for (const auto& [entity, c] :
       std::array<std::pair<std::string_view, std::string_view>, 2>{{{"&lt;", "<"}, {"&gt;", ">"}}})
    for (size_t at = 0; (at = s.find(entity, at)) != std::string::npos; at += c.size()) s.replace(at, entity.size(), c);
  return s;
}

}  // namespace minihtml
