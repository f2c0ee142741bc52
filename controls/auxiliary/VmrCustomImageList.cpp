/*
 * Ties each save format to its colour count and its item record flag through one table indexed by
 * the format, and publishes and copies a list's default format.
 */
#include "VmrCustomImageList.h"

CLASSLIB_IMPLEMENT(TVmrCustomImageList)

namespace {
struct FormatRow {
  int Colors;
  uint8_t Flag;
};
// clang-format off
constexpr FormatRow kFormats[] = {
    {-1,    0x00},  // spfDefault: the bitmap's own stream form
    {2,     0x10},  // spfMono
    {16,    0x20},  // spf4bit
    {256,   0x40},  // spf8bit
    {65536, 0x80},  // spf16bit
};
// clang-format on
static_assert(std::size(kFormats) == spf16bit + 1);
}  // namespace

int SaveColorCount(TVmrSavePixelFormat format) { return kFormats[format].Colors; }

uint8_t PixelFormatFlags(TVmrSavePixelFormat format) { return kFormats[format].Flag; }

TVmrSavePixelFormat PixelFormatOfFlags(uint8_t flags) {
  // The search skips spfDefault, whose flag is 0 and could not match. Flags 0x60 give spf4bit, as
  // 0x20 is tested before 0x40; 0x09 has no format bit and gives spfDefault.
  for (int f = spfMono; f <= spf16bit; ++f)
    if (flags & kFormats[f].Flag) return static_cast<TVmrSavePixelFormat>(f);
  return spfDefault;
}

void TVmrCustomImageList::Publish(TPublisher<TVmrCustomImageList>& p) {
  p.Property("DefaultPixelFormat", &TVmrCustomImageList::DefaultPixelFormat).Default(spfDefault);
}

void TVmrCustomImageList::AssignSettings(TVmrCustomContainer* source) {
  TVmrCustomContainer::AssignSettings(source);
  // Assign also accepts an ancestor class, so the source may have no pixel format; this list then
  // keeps its own.
  if (auto* list = dynamic_cast<TVmrCustomImageList*>(source)) DefaultPixelFormat = list->DefaultPixelFormat;
}
