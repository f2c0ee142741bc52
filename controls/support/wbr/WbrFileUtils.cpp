/*
 * Tests and edits path texts by their characters alone. The tests peel names off the front of a
 * view: TakeName shortens the caller's view, so the next check goes on at the following backslash.
 * IsRootedPath tries IsUncPath first and the drive-letter form after it, while the editing
 * routines return new strings.
 */
#include "WbrFileUtils.h"

#include "SysUtils.h"

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters up to the next "\" (or the end), taken from the front of rest.
std::string_view TakeName(std::string_view& rest) {
  size_t end = std::min(rest.find('\\'), rest.size());
  std::string_view name = rest.substr(0, end);
  rest.remove_prefix(end);
  return name;
}

bool IsMachineName(std::string_view name) {
  bool nonDigit = false;
  for (char c : name) {
    if (!IsLetter(c) && !IsDigit(c) && c != '-' && c != '.' && c != '_') return false;
    nonDigit |= !IsDigit(c);
  }
  return nonDigit;
}

bool IsShareName(std::string_view name) {
  return !name.empty() && name.find_first_of(" '*+,/:;<=>?[]|") == std::string_view::npos;
}

// "\" and a share name at the front of rest.
bool StartsWithShare(std::string_view rest) {
  if (!rest.starts_with('\\')) return false;
  rest.remove_prefix(1);
  return IsShareName(TakeName(rest));
}
}  // namespace

std::string EnsureTrailingBackslash(std::string_view path) {
  return path.ends_with('\\') ? std::string(path) : std::string(path) + "\\";
}

std::string StripTrailingBackslash(std::string_view path) {
  // One backslash goes at most, even that of a drive root: "C:\" becomes "C:", which IsRootedPath
  // rejects.
  if (path.ends_with('\\')) path.remove_suffix(1);
  return std::string(path);
}

std::string AttachExtension(std::string_view path, std::string_view extension) {
  if (path.empty() || extension.empty()) return std::string(path);
  std::string ext = extension.starts_with('.') ? std::string(extension) : "." + std::string(extension);
  size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && SameText(path.substr(dot), ext)) return std::string(path);
  // For "report." and "txt" the text from the last dot is ".", not ".txt", so the bare dot goes
  // and "report.txt" results.
  if (path.ends_with('.')) path.remove_suffix(1);
  return std::string(path) + ext;
}

bool IsUncPath(std::string_view path) {
  if (!path.starts_with("\\\\")) return false;
  if (path.starts_with("\\\\?\\UNC")) return StartsWithShare(path.substr(7));
  std::string_view rest = path.substr(2);
  // The order matters: for "\\srv1\data\x" TakeName leaves "\data\x" in rest for StartsWithShare
  // to check.
  return IsMachineName(TakeName(rest)) && StartsWithShare(rest);
}

bool IsRootedPath(std::string_view path) {
  if (path.empty()) return false;
  if (IsUncPath(path)) return true;
  if (path.starts_with("\\\\.\\")) path.remove_prefix(4);
  // "C:" and "C:x" fail here, as they depend on the drive's current folder.
  return path.size() > 2 && IsLetter(path[0]) && path[1] == ':' && path[2] == '\\';
}
