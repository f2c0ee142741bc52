// The SPI clock divider from the target clock.
#include "ClockDivider.h"

#include "ProgState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TDividerCase {
  std::uint32_t Factor;
  double ClockMHz;
  int Divider;
};

class Divider : public testing::TestWithParam<TDividerCase> {};

TEST_P(Divider, FollowsTheTargetClock) {
  TargetClockMHz = GetParam().ClockMHz;
  // The whole optional is compared, so a refused clock fails here. The expected number is narrowed
  // to a byte, so rows must stay within 255.
  EXPECT_EQ(SpiClockDivider(GetParam().Factor), std::optional<std::uint8_t>(GetParam().Divider));
  TargetClockMHz = 8.0;
}

// Equal values of 96 x factor / clock give equal dividers: factor 16 at 4 MHz and factor 48 at 12
// MHz both make 384 and divider 3. At 1e-300 MHz the quotient is about 1.5e303, beyond any integer
// type, so the limit of 255 has to apply before a conversion.
INSTANTIATE_TEST_SUITE_P(Table, Divider,
                         testing::Values(TDividerCase{16, 1.0, 27}, TDividerCase{16, 2.0, 11}, TDividerCase{16, 4.0, 3},
                                         TDividerCase{16, 6.0, 1}, TDividerCase{16, 8.0, 1}, TDividerCase{16, 33.0, 1},
                                         TDividerCase{48, 1.0, 91}, TDividerCase{48, 4.0, 19}, TDividerCase{48, 8.0, 7},
                                         TDividerCase{48, 11.0592, 4}, TDividerCase{48, 12.0, 3},
                                         TDividerCase{48, 16.0, 1}, TDividerCase{48, 40.0, 1},
                                         // 96 x 16 / 4.9548387 is 310: the first clock with divider 1
                                         TDividerCase{16, 1536.0 / 310.0, 2}, TDividerCase{16, 1536.0 / 309.9, 1},
                                         // very slow clocks keep the slowest divider instead of wrapping to fast ones
                                         TDividerCase{48, 0.3686, 255}, TDividerCase{48, 0.001, 255},
                                         TDividerCase{16, 1e-300, 255}));

TEST(DividerRefused, ClockOfZeroOrBelowHasNoDivider) {
  // NaN fails every ordered comparison, so a plain test for zero or below would miss it, and
  // infinity is above zero. A tiny positive clock such as 0.001 gets 255, not a refusal.
  for (const double clock :
       {0.0, -0.0, -1.0, -8.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    TargetClockMHz = clock;
    EXPECT_EQ(SpiClockDivider(16), std::nullopt) << clock;
  }
  TargetClockMHz = 8.0;
}

}  // namespace
