// A label that shortens a caption too long for it with an ellipsis, at its end or, for a
// path, in its middle ("C:\...\file.hex"); the settings dialog's "Theme:" label is one.
#pragma once

#include <cstdint>
#include <string>

#include "StdCtrls.h"

enum TEllipsType { etNone, etEndEllips, etPathEllips };
CLASSLIB_ENUM(TEllipsType, "etNone", "etEndEllips", "etPathEllips")

class TEllipsLabel : public TLabel {
  CLASSLIB_CLASS(TEllipsLabel, TLabel)
  explicit TEllipsLabel(TComponent* owner) : TLabel(owner) {}
  static void Publish(TPublisher<TEllipsLabel>& p);

  TEllipsType EllipsType() const { return ellipsType_; }
  // Repaints only when the value changes.
  void SetEllipsType(TEllipsType value);
  // "1.0.0.0", read only: setting it changes nothing.
  std::string GetVersion() const;
  void SetVersion(const std::string&) {}
  // The DrawTextEx flags of the caption, from alignment, word wrap, layout, ellipsis,
  // accelerator display and reading order.
  UINT DrawTextFlags() const;

 protected:
  void Paint() override;

 private:
  void DrawCaption(TRect rect, TColor color, UINT flags);
  TEllipsType ellipsType_ = etNone;
};

// The version number shown as its four bytes in decimal, the highest first.
std::string VersionBytesText(std::uint32_t version);
