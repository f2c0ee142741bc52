// The gauges: PaintGauge's blocks, stacked segments, smooth fill, vertical gauges, zones, the
// infinite chunk and its text against tables of settings; PaintPanelGauge's gaps over a
// background of its own; the progress bar's repaint rule, clamping, rounded corners and
// bouncing chunk.
#include "KsqGaugePaint.h"
#include "KsqProgressBar.h"
#include "OfficeTestSupport.h"
#include "Streaming.h"

namespace {

constexpr TColor kLevel0 = clLime, kLevel1 = clYellow, kLevel2 = TColor(0x53A9FF), kLevel3 = clRed;
constexpr TColor kBack = clWhite;

// Solid levels (no gradient), no border, no text: every pixel tells which part it is.
TGaugeSettings Solid(int64_t percent) {
  TGaugeSettings s;
  s.Level0Color = kLevel0;
  s.Level1Color = kLevel1;
  s.Level2Color = kLevel2;
  s.Level3Color = kLevel3;
  s.ShowGradient = false;
  s.ShowPosition = false;
  s.BackgroundColor = kBack;
  s.BorderColor = clBlack;
  s.Percent = percent;
  return s;
}

std::unique_ptr<TBitmap> Gauge(int w, int h, const TGaugeSettings& s) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  PaintGauge(b->Canvas(), TRect(0, 0, w, h), s);
  return b;
}

// The colour runs along one row (or column): [from, to) in colour.
struct ColorRun {
  int From, To;
  TColor Color;
};

void ExpectRuns(TBitmap* b, bool vertical, int across, int length, const std::vector<ColorRun>& runs, TColor rest) {
  for (int i = 0; i < length; ++i) {
    TColor want = rest;
    for (const ColorRun& run : runs)
      if (i >= run.From && i < run.To) want = run.Color;
    const int x = vertical ? across : i, y = vertical ? i : across;
    EXPECT_EQ(PixelOf(b, x, y), RgbOf(want)) << "at " << i;
  }
}

TEST(GaugePaint, BlocksOfSevenWithTwoPixelGaps) {
  struct Case {
    int G;
    std::vector<ColorRun> Runs;
  };
  // A gauge 102 wide: size 100, so G is the percent.
  const Case cases[] = {
      {9, {{2, 10, kLevel0}}},                     // one partial block, G - 1 long
      {10, {{2, 9, kLevel0}}},                     // one block, no remainder
      {19, {{2, 9, kLevel0}, {11, 18, kLevel0}}},  // 19 mod 9 = 1: no remainder
      {23, {{2, 9, kLevel0}, {11, 18, kLevel0}, {20, 24, kLevel0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.G);
    auto b = Gauge(102, 16, Solid(c.G));
    std::vector<ColorRun> runs = c.Runs;
    runs.insert(runs.begin(), {0, 1, kBack});
    ExpectRuns(b.get(), false, 8, 101, runs, kBack);
    EXPECT_EQ(PixelOf(b.get(), 5, 1), RgbOf(kBack));  // blocks keep 2 pixels from the top
    EXPECT_EQ(PixelOf(b.get(), 5, 2), RgbOf(kLevel0));
    EXPECT_EQ(PixelOf(b.get(), 5, 13), RgbOf(kLevel0));
    EXPECT_EQ(PixelOf(b.get(), 5, 14), RgbOf(kBack));
  }
  // A full gauge is level 3, from 90 % level 2, from 70 % level 1.
  EXPECT_EQ(PixelOf(Gauge(102, 16, Solid(100)).get(), 5, 8), RgbOf(kLevel3));
  EXPECT_EQ(PixelOf(Gauge(102, 16, Solid(95)).get(), 5, 8), RgbOf(kLevel2));
  EXPECT_EQ(PixelOf(Gauge(102, 16, Solid(75)).get(), 5, 8), RgbOf(kLevel1));
}

TEST(GaugePaint, StackedSegmentsSmoothFillsAndVerticalGauges) {
  TGaugeSettings stacked = Solid(80);
  stacked.Stacked = true;
  auto b = Gauge(102, 16, stacked);
  // Level 0 for 70 %, level 1 for the next 10 %; rows from 1 to 15.
  ExpectRuns(b.get(), false, 8, 101, {{2, 70, kLevel0}, {70, 80, kLevel1}}, kBack);
  EXPECT_EQ(PixelOf(b.get(), 5, 1), RgbOf(kLevel0));
  // Full and stacked: the third segment fills up to the end in level 2, never level 3.
  stacked.Percent = 100;
  b = Gauge(102, 16, stacked);
  ExpectRuns(b.get(), false, 8, 101, {{2, 70, kLevel0}, {70, 90, kLevel1}, {90, 100, kLevel2}}, kBack);

  TGaugeSettings smooth = Solid(50);
  smooth.CompletionSmooth = true;
  b = Gauge(102, 16, smooth);
  ExpectRuns(b.get(), false, 8, 101, {{2, 50, kLevel0}}, kBack);

  TGaugeSettings vertical = Solid(19);
  vertical.Orientation = goVertical;
  b = Gauge(16, 102, vertical);
  // Blocks from the bottom up: 102 - 9 .. 102 - 2, then 9 higher.
  ExpectRuns(b.get(), true, 8, 102, {{93, 100, kLevel0}, {84, 91, kLevel0}}, kBack);
  EXPECT_EQ(PixelOf(b.get(), 1, 95), RgbOf(kBack));
  EXPECT_EQ(PixelOf(b.get(), 2, 95), RgbOf(kLevel0));
}

TEST(GaugePaint, BackgroundZonesAndTheInfiniteChunk) {
  TGaugeSettings zones = Solid(0);
  zones.Level0BkColor = clSilver;
  zones.Level1BkColor = clAqua;
  zones.Level2BkColor = clFuchsia;
  auto b = Gauge(102, 16, zones);
  ExpectRuns(b.get(), false, 8, 101, {{2, 70, clSilver}, {70, 90, clAqua}, {90, 100, clFuchsia}}, kBack);

  struct Case {
    int Pos;
    int From, To;
  };
  // l = round(pos / 100 * (102 - 4)); the chunk shows from l - 10 to l + 12, inside 2 .. 100.
  const Case cases[] = {{0, 2, 12}, {50, 39, 61}, {100, 88, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pos);
    TGaugeSettings infinite = Solid(30);
    infinite.Infinite = true;
    infinite.CompletionSmooth = true;
    infinite.InfinitePos = c.Pos;
    b = Gauge(102, 16, infinite);
    ExpectRuns(b.get(), false, 8, 101, {{c.From, c.To, kLevel0}}, kBack);
  }
  TGaugeSettings text = Solid(30);
  text.Infinite = true;
  EXPECT_EQ(GaugeText(text), "30%");
}

// The same text drawn by hand where the gauge is to put it, by the canvas's own extents.
std::unique_ptr<TBitmap> WithTextByHand(int w, int h, TGaugeSettings s, const std::string& text, TFont* font) {
  s.ShowPosition = false;
  auto b = Gauge(w, h, s);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(font);
  const TSize size = c->TextExtent(text);
  if (s.Orientation == goHorizontal) {
    c->TextOut(w / 2 - size.cx / 2, h / 2 - size.cy / 2, text);
  } else {
    c->Font()->SetOrientation(900);
    c->TextOut(w / 2 - size.cy / 2, h / 2 + size.cx / 2, text);
  }
  return b;
}

bool SameBitmaps(TBitmap* a, TBitmap* b) {
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (a->Canvas()->Pixel(x, y) != b->Canvas()->Pixel(x, y)) return false;
  return true;
}

TEST(GaugePaint, TextsAreCentredByTheirExtentsAndFormatsNeverRaise) {
  TFont verdana;  // Verdana falls back under Wine: the extents say where the text goes
  verdana.SetName("Verdana");
  verdana.SetSize(10);
  TGaugeSettings s = Solid(42);
  s.Font = &verdana;
  s.ShowPosition = true;
  auto painted = Gauge(128, 18, s);
  EXPECT_TRUE(SameBitmaps(painted.get(), WithTextByHand(128, 18, s, "42%", &verdana).get()));
  EXPECT_NE(BoxOf(painted.get(), clBlack), NoPixels);
  s.Orientation = goVertical;
  painted = Gauge(24, 120, s);
  EXPECT_TRUE(SameBitmaps(painted.get(), WithTextByHand(24, 120, s, "42%", &verdana).get()));

  struct Case {
    const char* Format;
    bool ShowPercentage;
    const char* Want;
  };
  const Case cases[] = {
      {"", true, "42%"},
      {"", false, "420"},
      {"%d of %d bytes", true, "420 of 1000 bytes"},
      {"%s and %s", true, "%s and %s"},  // not two integers: drawn as it stands
      {"%d%%", true, "420%"},
      {"%d %d %d", true, "%d %d %d"},
  };
  for (const Case& c : cases) {
    TGaugeSettings t = Solid(42);
    t.Position = 420;
    t.Max = 1000;
    t.Format = c.Format;
    t.ShowPercentage = c.ShowPercentage;
    EXPECT_EQ(GaugeText(t), c.Want) << c.Format;
    t.Font = &verdana;
    EXPECT_NO_THROW(Gauge(128, 18, t));
  }
}

TEST(GaugePaint, MoreThanFullIsDrawnFullAndTheTextKeepsTheValue) {
  // A position left above a lowered Max: 170 %, drawn as 100 (level 3, no block past the
  // end), shown as "170%".
  TGaugeSettings over = Solid(170);
  auto b = Gauge(102, 16, over);
  EXPECT_EQ(PixelOf(b.get(), 5, 8), RgbOf(kLevel3));
  EXPECT_EQ(PixelOf(b.get(), 101, 8), RgbOf(kBack));
  EXPECT_EQ(GaugeText(over), "170%");
  // Millions of percent draw as quickly as 100.
  over.Percent = 214748364700;
  b = Gauge(102, 16, over);
  EXPECT_EQ(PixelOf(b.get(), 5, 8), RgbOf(kLevel3));
  EXPECT_EQ(GaugeText(over), "214748364700%");
  over.Percent = -5;
  b = Gauge(102, 16, over);
  EXPECT_EQ(PixelOf(b.get(), 5, 8), RgbOf(kBack));
}

// A checkered background, so restored pixels are told from painted ones.
std::unique_ptr<TBitmap> Checkered(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->Canvas()->SetPixel(x, y, (x + y) % 2 ? clNavy : clTeal);
  return b;
}

TEST(GaugePaint, PanelGaugeGapsShowTheBackgroundUnderThem) {
  TPanelGaugeSettings s;
  s.Level0Color = kLevel0;
  s.ShowGradient = false;
  s.ShowPercentage = false;
  s.BackgroundColor = clNone;
  auto b = Checkered(120, 18);
  auto original = Checkered(120, 18);
  PaintPanelGauge(b->Canvas(), TRect(10, 0, 110, 18), 60, s);
  // Filled from 12 to 10 + round(60 * 98 / 100) = 69, rows 2 .. 14; gaps at 20, 29, ... .
  const int y = 8;
  for (int x = 12; x < 69; ++x) {
    const bool gap = x >= 20 && (x - 20) % 9 < 2;
    if (gap) {
      EXPECT_EQ(b->Canvas()->Pixel(x, y), original->Canvas()->Pixel(x, y)) << x;
    } else {
      EXPECT_EQ(PixelOf(b.get(), x, y), RgbOf(kLevel0)) << x;
    }
  }
  EXPECT_EQ(b->Canvas()->Pixel(80, y), original->Canvas()->Pixel(80, y));
  // With a background colour the gaps take it.
  s.BackgroundColor = clWhite;
  PaintPanelGauge(b->Canvas(), TRect(10, 0, 110, 18), 60, s);
  EXPECT_EQ(PixelOf(b.get(), 20, y), RgbOf(clWhite));
  EXPECT_EQ(PixelOf(b.get(), 80, y), RgbOf(clWhite));
  // Max < Min left the quotient undivided: millions of percent, drawn full without looping
  // over millions of gaps (full: level 3).
  s.Level3Color = kLevel3;
  PaintPanelGauge(b->Canvas(), TRect(10, 0, 110, 18), PanelGaugePercent(100000200, 200, 0), s);
  EXPECT_EQ(PixelOf(b.get(), 100, y), RgbOf(kLevel3));
}

// Counts its own paints: the Position setter paints synchronously.
class CountingBar : public TKsqProgressBar {
 public:
  explicit CountingBar(TComponent* owner) : TKsqProgressBar(owner) {}
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TKsqProgressBar::Paint();
  }
};

using ProgressBarTest = OfficeFormTest;

TEST_F(ProgressBarTest, PositionsPaintOnceAPercentAndOutOfRangeValuesClampSilently) {
  auto* bar = Add<CountingBar>(10, 10, 128, 18);
  bar->SetMax(8191);
  bar->Paints = 0;
  std::vector<int> painted;
  for (int p = 0; p <= 8191; ++p) {
    const int before = bar->Paints;
    bar->SetPosition(p);
    if (bar->Paints != before) painted.push_back(p);
  }
  ASSERT_EQ(painted.size(), 102u);
  EXPECT_EQ(painted[1], 81);
  EXPECT_EQ(painted[2], 162);
  // 100 -> 170 crosses a step.
  bar->SetPosition(100);
  bar->Paints = 0;
  bar->SetPosition(170);
  EXPECT_EQ(bar->Paints, 1);
  // Outside the range: clamped, no paint.
  bar->Paints = 0;
  bar->SetPosition(9000);
  EXPECT_EQ(bar->Position(), 8191);
  bar->SetPosition(-4);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(bar->Paints, 0);
  // Min and Max never clamp: a position above a lowered Max stays and shows as more than full.
  bar->SetPosition(170);
  bar->SetMax(100);
  EXPECT_EQ(bar->Position(), 170);
  EXPECT_EQ(bar->Percent(), 170);
  // Min = 50, Max = 150, Position 100: 50 %.
  bar->SetMin(50);
  bar->SetMax(150);
  bar->SetPosition(100);
  EXPECT_EQ(bar->Percent(), 50);
  bar->SetMin(150);
  EXPECT_EQ(bar->Percent(), 0);  // Min = Max
}

TEST_F(ProgressBarTest, RoundedCornersShowTheParent) {
  form->SetColor(clYellow);
  auto* bar = Add<TKsqProgressBar>(10, 10, 128, 18);
  auto b = Painted(form.get());
  EXPECT_EQ(PixelOf(b.get(), 10, 10), RgbOf(clYellow));
  EXPECT_EQ(PixelOf(b.get(), 137, 27), RgbOf(clYellow));
  EXPECT_EQ(PixelOf(b.get(), 74, 11), RgbOf(clWhite));  // inside: the background
  bar->SetRounded(false);
  b = Painted(form.get());
  EXPECT_EQ(PixelOf(b.get(), 10, 10), RgbOf(TColor(0x808080)));
}

TEST_F(ProgressBarTest, TheInfiniteChunkBouncesBetweenTheEnds) {
  auto* bar = Add<TKsqProgressBar>(10, 10, 128, 18);
  bar->SetInfinite(true);
  bar->SetAnimated(true);
  std::vector<int> seen;
  for (int i = 0; i < 30; ++i) {
    bar->InfiniteTick();
    seen.push_back(bar->InfinitePosition());
  }
  // The first tick keeps 0 and turns round; then 4 .. 100 and back.
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], 4);
  EXPECT_EQ(seen[25], 100);
  EXPECT_EQ(seen[26], 96);
  bar->SetInfinite(false);
  bar->SetInfinite(true);
  EXPECT_EQ(bar->InfinitePosition(), 0);
}

TEST_F(ProgressBarTest, PublishesItsDefaults) {
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object Gauge: TKsqProgressBar
    Max = 8191
    Position = 4000
    Stacked = True
    Level1Perc = 60
    Version = '0.0.0.0'
  end
end
)",
                         "Dialog.dfm");
  auto* bar = dynamic_cast<TKsqProgressBar*>(dialog.FindComponent("Gauge"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Max(), 8191);
  EXPECT_EQ(bar->Position(), 4000);
  EXPECT_EQ(bar->Levels().Level1Perc, 60);
  EXPECT_EQ(bar->Version(), "1.2.0.0");
  EXPECT_EQ(bar->Width(), 128);
  EXPECT_EQ(bar->Height(), 18);
  EXPECT_EQ(bar->Font()->Name(), "Verdana");
  EXPECT_TRUE(bar->Rounded());
  EXPECT_EQ(bar->Steps(), 8);
  const std::string text = WriteComponentToText(&dialog);
  EXPECT_NE(text.find("ShowBorder = True"), std::string::npos) << text;  // always stored
  EXPECT_NE(text.find("Position = 4000"), std::string::npos) << text;
  EXPECT_EQ(text.find("Version"), std::string::npos) << text;
}

}  // namespace
