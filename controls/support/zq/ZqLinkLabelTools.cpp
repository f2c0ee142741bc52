/*
 * Text helpers for the link label and the gate through which link targets reach the shell.
 * OpenLinkTarget first checks the target with IsLinkTarget, then hands it to the installed
 * TShellOpen, or to the system's when none is installed.
 */
#include "ZqLinkLabelTools.h"

#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <utility>

// The part comes first and the text second; an empty part matches any text.
bool TStringTools::BeginsWith(std::string_view subStr, std::string_view str) { return str.starts_with(subStr); }

bool TStringTools::EndsWith(std::string_view subStr, std::string_view str) { return str.ends_with(subStr); }

std::string TStringTools::RemoveSequence(std::string_view str, std::string_view chars) {
  if (chars.empty()) return std::string(str);
  auto same = [](char a, char b) { return std::toupper(uint8_t(a)) == std::toupper(uint8_t(b)); };
  std::string out;
  for (size_t i = 0; i < str.size();) {
    if (str.size() - i >= chars.size() && std::equal(chars.begin(), chars.end(), str.begin() + ptrdiff_t(i), same)) {
      // The scan goes on after the match and does not look back, so removing "ab" from "aabb"
      // leaves "ab".
      i += chars.size();
    } else {
      out += str[i++];
    }
  }
  return out;
}

std::string TStringTools::RemoveCRLF(std::string_view str) { return RemoveSequence(str, "\r\n"); }

bool TStringTools::ReplaceUntilGone(std::string_view from, std::string_view to, std::string& str) {
  if (from.empty()) return false;
  const bool once = to.find(from) != std::string_view::npos;
  bool replaced = false;
  // No occurrence starts before the one just replaced, so a new one (made by the
  // replacement) can start no earlier than from's length before its end.
  size_t at = str.find(from);
  while (at != std::string::npos) {
    str.replace(at, from.size(), to);
    replaced = true;
    // Replacing "ab" by nothing in "aabb" at 1 leaves "ab"; the search resumes at 1 + 1 - 2 = 0
    // and finds the new one. The comparison keeps the unsigned subtraction from wrapping below
    // zero.
    const size_t next = once ? at + to.size() : (at + 1 > from.size() ? at + 1 - from.size() : 0);
    at = str.find(from, next);
  }
  return replaced;
}

namespace {
class TSystemShellOpen : public TShellOpen {
 public:
  intptr_t Open(const std::string& target) override {
    return reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  }
};
// Not owned: an installed object must live until another is set.
TShellOpen* installed = nullptr;
}  // namespace

TShellOpen& SystemShellOpen() {
  static TSystemShellOpen system;
  return system;
}

TShellOpen* SetShellOpen(TShellOpen* open) { return std::exchange(installed, open); }

bool TWebTools::IsLinkTarget(const std::string& target) {
  static constexpr std::string_view kSchemes[] = {"http", "https", "ftp", "mailto"};
  // This covers the whole target, including an embedded null, at which c_str() would end the text
  // for the shell.
  if (std::any_of(target.begin(), target.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; })) return false;
  const size_t colon = target.find(':');
  if (colon == std::string::npos) return false;
  // The part before the first colon must match a scheme exactly: "MAILTO:x" gives "mailto" and
  // passes, "c:\dir" gives "c" and fails.
  std::string scheme = target.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
  return std::find(std::begin(kSchemes), std::end(kSchemes), scheme) != std::end(kSchemes);
}

bool TWebTools::OpenLinkTarget(const std::string& target) {
  if (!IsLinkTarget(target)) return false;
  return (installed ? *installed : SystemShellOpen()).Open(target) > 32;
}
