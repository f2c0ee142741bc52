// Small routines the link-label units share: text searches and replacements, a point in a
// rectangle, and opening a link target through the shell, by one replaceable seam.
#pragma once

#include <string>
#include <string_view>

#include "Graphics.h"

struct TStringTools {
  TStringTools() = delete;  // class methods only
  static bool BeginsWith(std::string_view subStr, std::string_view str);
  static bool EndsWith(std::string_view subStr, std::string_view str);
  // Every occurrence of chars removed, letters compared without case.
  static std::string RemoveSequence(std::string_view str, std::string_view chars);
  // Every CR LF pair removed; a lone CR or LF stays.
  static std::string RemoveCRLF(std::string_view str);
  // Replaces the first occurrence of from until none is left (so one that a replacement
  // makes is replaced too); true when anything was. An empty from replaces nothing, and a
  // replacement that holds from replaces each occurrence once (it would never end).
  static bool ReplaceUntilGone(std::string_view from, std::string_view to, std::string& str);
};

struct TGraphicTools {
  TGraphicTools() = delete;
  // All four edges belong to the rectangle.
  static bool PointInRect(const TRect& r, const TPoint& p) {
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
  }
};

// The shell's "open" of a target, the one way out to the shell; tests install their own.
class TShellOpen {
 public:
  virtual ~TShellOpen() = default;
  // The shell's result: above 32 for success.
  virtual intptr_t Open(const std::string& target) = 0;
};
TShellOpen& SystemShellOpen();
// Installs the seam (nullptr: the system's) and returns the one installed before.
TShellOpen* SetShellOpen(TShellOpen* open);

struct TWebTools {
  TWebTools() = delete;
  // Opens a web or mail link: only targets of the schemes http, https, ftp and mailto (any
  // case; "http:\\" as the about window writes it too) without control characters go to the
  // shell; anything else (paths, programs, other schemes) returns false untouched.
  static bool OpenLinkTarget(const std::string& target);
  static bool IsLinkTarget(const std::string& target);
};
