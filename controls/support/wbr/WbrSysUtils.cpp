/*
 * Formats a GUID's fields as fixed-width hex between braces, then lower-cases the whole text.
 */
#include "WbrSysUtils.h"

#include "SysUtils.h"

std::string GuidToText(const TGUID& g) {
  const auto& d = g.D4;
  return LowerCase(Format("{%.8x-%.4x-%.4x-%.2x%.2x-%.2x%.2x%.2x%.2x%.2x%.2x}",
                          {static_cast<int64_t>(g.D1), g.D2, g.D3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]}));
}
