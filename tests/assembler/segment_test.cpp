// The segments a chip has and the limits it sets on AT and ORG addresses, driven
// through the directives' own functions on one context in pass 1.
#include <gtest/gtest.h>

#include "directives.h"
#include "statements.h"
#include "voltax_support.h"

namespace {

struct SegmentCase {
  const char* chip;  // none: the default row
  int32_t segment;
  int32_t address;
  const char* err;       // standard error, exactly
  int32_t selected;      // the segment selected afterwards
  int32_t counter = -1;  // its location counter afterwards, when it is checked
};

void PrintTo(const SegmentCase& c, std::ostream* os) {
  *os << (c.chip ? c.chip : "default") << " segment " << c.segment << " at " << c.address;
}

// Pass 1 on the chip `chip` (none: the default row), line 4 of t.asm being parsed.
void on_chip(AsmContext& ctx, const voltax_test::Console& console, const char* chip) {
  ctx.env.console = console.streams();
  ctx.source.file = "t.asm";
  ctx.source.line = 5;
  choose_device(ctx, chip ? std::optional<std::string_view>(chip) : std::nullopt);
}

class ChipSegments : public ::testing::TestWithParam<SegmentCase> {
 protected:
  void SetUp() override { on_chip(ctx_, console_, GetParam().chip); }
  voltax_test::Console console_;
  AsmContext ctx_;
  const SourceLocation at_ = {4, 2, 4, 9};
};

TEST_P(ChipSegments, AtAddressesMeetTheChipsLimits) {
  const SegmentCase& c = GetParam();
  segment_at(ctx_, c.segment, {c.address, ST_NUMBER}, at_);
  EXPECT_EQ(console_.err(), c.err);
  EXPECT_EQ(ctx_.info.segment, c.selected);
  if (c.counter >= 0) {
    EXPECT_EQ(counter(ctx_), c.counter);
  }
}

// KV300: 2K of code that limits CODE, no ERAM, no flash data. KV320: 128 bytes of
// RAM. KV350: no XDATA, 512 bytes of ERAM with 512 of flash data mapped above it.
// KV370: flash data but no ERAM, so nothing bounds FSEG.
INSTANTIATE_TEST_SUITE_P(
    Limits, ChipSegments,
    ::testing::Values(
        SegmentCase{"KV300", SEG_CSEG, 0x800, "ERROR #28 t.asm(4): CODE segment above limit.\n", SEG_CSEG, 0x800},
        SegmentCase{nullptr, SEG_CSEG, 0x800, "", SEG_CSEG, 0x800},
        SegmentCase{"KV320", SEG_ISEG, 0x80, "ERROR #28 t.asm(4): IDATA Segment above limit.\n", SEG_ISEG, 0x80},
        SegmentCase{"KV320", SEG_ISEG, 0x7F, "", SEG_ISEG, 0x7F},
        SegmentCase{"KV350", SEG_XSEG, 0, "ERROR #0  t.asm(4): XDATA segment not implemented.\n", SEG_CSEG},
        SegmentCase{"KV300", SEG_XSEG, 0x100, "", SEG_XSEG, 0x100},
        SegmentCase{"KV300", SEG_ESEG, 0, "ERROR #0  t.asm(4): EDATA segment not implemented.\n", SEG_CSEG},
        SegmentCase{"KV350", SEG_ESEG, 0x200, "ERROR #28 t.asm(4): EDATA segment above limit.\n", SEG_ESEG, 0x200},
        SegmentCase{"KV350", SEG_ESEG, 0x1FF, "", SEG_ESEG, 0x1FF},
        SegmentCase{"KV300", SEG_FSEG, 0, "ERROR #0  t.asm(4): FDATA segment not implemented.\n", SEG_FSEG},
        SegmentCase{"KV350", SEG_FSEG, 0x100, "ERROR #28 t.asm(4): FDATA segment below base.\n", SEG_FSEG, 0x100},
        SegmentCase{"KV350", SEG_FSEG, 0x400, "ERROR #28 t.asm(4): FDATA segment above limit.\n", SEG_FSEG, 0x400},
        SegmentCase{"KV350", SEG_FSEG, 0x3FF, "", SEG_FSEG, 0x3FF},
        SegmentCase{"KV370", SEG_FSEG, 0x300, "", SEG_FSEG, 0x300}));

TEST(ChipSegmentSelection, ASegmentTheChipLacksIsRefusedAndTheOldOneStays) {
  voltax_test::Console console;
  AsmContext ctx;
  on_chip(ctx, console, "KV350");
  select_segment(ctx, SEG_DSEG, {4, 1, 4, 5});
  select_segment(ctx, SEG_XSEG, {4, 1, 4, 5});
  EXPECT_EQ(ctx.info.segment, SEG_DSEG);
  EXPECT_EQ(console.err(), "ERROR #0  t.asm(4): XDATA segment not implemented.\n");
}

TEST(ChipSegmentSelection, OrgMeetsTheLimitsOfTheCurrentSegment) {
  voltax_test::Console console;
  AsmContext ctx;
  on_chip(ctx, console, "KV350");
  const SourceLocation at = {4, 1, 4, 5};
  struct {
    int32_t segment;
    int32_t address;
    const char* err;
  } const cases[] = {
      {SEG_CSEG, 0x1000, "ERROR #28 t.asm(4): CODE segment above limit.\n"},
      {SEG_ESEG, 0x200, "ERROR #28 t.asm(4): EDATA Segment above limit.\n"},
      {SEG_ISEG, 0x100, "ERROR #28 t.asm(4): IDATA Segment above limit.\n"},
      {SEG_FSEG, 0x400, "ERROR #28 t.asm(4): FDATA segment above limit.\n"},
      {SEG_FSEG, 0x3FF, ""},
  };
  for (const auto& c : cases) {
    voltax_test::Console one;
    ctx.env.console = one.streams();
    ctx.info.segment = c.segment;
    org(ctx, {c.address, ST_NUMBER}, at);
    EXPECT_EQ(one.err(), c.err) << c.segment << " " << c.address;
  }
}

}  // namespace
