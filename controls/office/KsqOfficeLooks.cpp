#include "KsqOfficeLooks.h"

namespace {

struct TKsqHintRow {
  TKsqStyle Style;
  TKsqHintLook Look;
};

// clang-format off
constexpr TKsqHintRow kHintRows[] = {
  {tsOffice2003Blue,     {TColor(0xFCE1CB), TColor(0xE0A57D), TColor(0x962D00)}},
  {tsOffice2003Silver,   {TColor(0xECE2E1), TColor(0xB39698), TColor(0x947C7C)}},
  {tsOffice2003Olive,    {TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0x588060)}},
  {tsOffice2003Classic,  {TColor(0xFFFFFF), TColor(0xC9D1D5), TColor(0x8C8D8E)}},
  {tsOffice2007Luna,     {TColor(0xFFFFFF), TColor(0xEFD9CA), TColor(0xFFC69A)}},
  {tsOffice2007Obsidian, {TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0xC9C2BD)}},
  {tsOffice2007Silver,   {TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0xC9C2BD)}},
  {tsWindowsXP,          {TColor(0xFFFFFF), clBtnFace,        TColor(0x808080)}},
  {tsWhidbey,            {TColor(0xF5F9FA), TColor(0xA8C0C0), TColor(0x7E9898)}},
};
// clang-format on

}  // namespace

const TKsqHintLook* KsqHintLook(TKsqStyle style) {
  for (const TKsqHintRow& row : kHintRows)
    if (row.Style == style) return &row.Look;
  return nullptr;
}
