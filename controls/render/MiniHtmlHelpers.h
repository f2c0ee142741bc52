// The grid's helpers for tagged text: the form-control tags it edits in place (read, find,
// rewrite), plain text, search highlighting, and the entities of control values. Portable,
// built and tested natively beside the markup reader.
#pragma once

#include <string>
#include <string_view>

namespace minihtml {

// One "<CONTROL ...>" tag as read: TYPE upper-cased, VALUE decoded, the rest as written.
struct HtmlControl {
  std::string Type, ID, Value, Width, Prop, MaxLen;
};

HtmlControl ParseHtmlControlTag(std::string_view tag);
bool HasHtmlControlTag(std::string_view text);
// The first edit-like control (no BUTTON, CHECK or RADIO) after the one named current (or
// the first of all for an empty current); empty when there is none.
std::string NextHtmlEditControl(std::string_view text, std::string_view current);
std::string ClearHtmlRadioControls(std::string text);
std::string GetHtmlControlProp(std::string_view text, std::string_view id);
int GetHtmlControlMaxLen(std::string_view text, std::string_view id);
// Rewrites the first control named id with the value; false (text unchanged) for none.
bool SetHtmlControlValue(std::string& text, std::string_view id, std::string_view value);

// "<BR>" and "<HR>" become CR LF, every tag goes; a "<" without ">" keeps the rest.
std::string HtmlToPlainText(std::string_view text);
// The text outside "<" ... ">" pairs.
std::string StripHtmlTags(std::string_view text);
// 1-based position in text of the first character met after n - 1 visible characters;
// the length + 1 when the text ends there; 0 beyond.
size_t VisibleCharToTextPos(std::string_view text, size_t n);
// Wraps every visible occurrence of search in <tag> and </tag>; an empty search changes
// nothing.
std::string HighlightHtmlText(std::string_view text, std::string_view search, std::string_view tag, bool matchCase);
std::string RemoveHtmlTagPair(std::string_view text, std::string_view tag);

// Control values: decoded once, left to right, so a decoded "&" never starts another
// entity; encoding turns every "&" into "&amp;" first, so the two are inverse.
std::string DecodeHtmlEntities(std::string_view text);
std::string EncodeHtmlEntities(std::string_view text);
// One "*" per character: how a password control shows its value.
std::string MaskPasswordText(std::string_view text);

}  // namespace minihtml
