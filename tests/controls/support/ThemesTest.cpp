// Themed backgrounds: the plain fill, the parent's erase painting moved and clipped, and
// the theme style flags.
#include "ExtCtrls.h"
#include "KsqXPVS.h"
#include "XPTestSupport.h"
#include "ZqThemes.h"

namespace {

// A panel that erases its background in stripes: row y in colour y (red channel), so a
// pixel tells which parent row was painted there, and records the origin it saw.
class StripedPanel : public TPanel {
 public:
  using TPanel::TPanel;
  POINT SeenOrigin{};
  void Dispatch(TMessage& m) override {
    if (m.Msg != WM_ERASEBKGND) {
      TPanel::Dispatch(m);
      return;
    }
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    GetWindowOrgEx(dc, &SeenOrigin);
    for (int y = 0; y < 100; ++y) {
      HBRUSH b = CreateSolidBrush(RGB(y, 0, 0));
      RECT r{0, y, 100, y + 1};
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
    m.Result = 1;
  }
};

using ThemesTest = XPFormTest;

TEST_F(ThemesTest, ParentErasesIntoTheControlsPlaceMovedAndClipped) {
  auto* panel = new StripedPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 100, 100);
  auto* window = new TZqExCustomControl(form.get());
  window->SetParent(panel);
  window->SetBounds(0, 12, 20, 20);
  auto* graphic = new TLabel(form.get());
  graphic->SetParent(panel);
  graphic->SetBounds(0, 12, 20, 20);
  form->Show();

  // A window control at y = 12: the parent's row 12 lands on the context's row 0.
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(20, 20);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, 20, 20));
  HDC dc = b->Canvas()->Handle();
  EraseParentBackground(window, dc, TRect(0, 0, 20, 10));
  EXPECT_EQ(PixelOf(b.get(), 5, 0).R, 12);
  EXPECT_EQ(PixelOf(b.get(), 5, 9).R, 21);
  EXPECT_EQ(PixelOf(b.get(), 5, 10), (Rgb{255, 255, 255})) << "clipped to the rectangle";
  EXPECT_EQ(panel->SeenOrigin.y, 12);
  // Origin and clipping are as they were afterwards.
  POINT origin;
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin.y, 0);
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, clip), 0);
  DeleteObject(clip);

  // A graphic control's origin is set to the negated offset; without clipping all rows come.
  EraseParentBackground(graphic, dc, POINT{0, 12}, kNoClipRect);
  EXPECT_EQ(panel->SeenOrigin.y, -12);
  // Without a parent nothing is painted.
  panel->SeenOrigin = {77, 77};
  TZqExCustomControl orphan(nullptr);
  EraseParentBackground(&orphan, dc, TRect(0, 0, 20, 20));
  EXPECT_EQ(panel->SeenOrigin.x, 77);
}

TEST_F(ThemesTest, APlainFillWhereTheParentsBackgroundCannotShow) {
  BindThemeApi();
  auto* c = Add<TZqExCustomControl>(0, 0);
  c->SetBounds(0, 0, 10, 10);
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(10, 10);
  TCanvas* canvas = b->Canvas();
  canvas->Brush()->SetColor(clBlue);
  struct Row {
    const char* Name;
    TColor Color;
    bool NeedsParent;
  };
  // A colour of its own, or a parent background the control does not take: always plain.
  const Row rows[] = {{"own colour", clRed, false}, {"needs parent background", clBtnFace, true}};
  for (const Row& r : rows) {
    PaintThemedBackground(c, canvas, TRect(0, 0, 10, 10), r.Color, r.NeedsParent);
    EXPECT_EQ(canvas->Pixel(5, 5), TColor(ColorToRGB(r.Color))) << r.Name;
    EXPECT_EQ(canvas->Brush()->Color(), clBlue) << r.Name << ": the brush is restored";
  }
  // The variant without colour fills in the brush's.
  canvas->Brush()->SetColor(clLime);
  TZqExCustomControl orphan(nullptr);
  PaintThemedBackground(&orphan, canvas, TRect(0, 0, 10, 10), false);
  EXPECT_EQ(canvas->Pixel(5, 5), clLime);
  UnbindThemeApi();
}

TEST(Themes, ThemeStyleFlagsOnly) {
  TZqExCustomControl c(nullptr);
  c.ControlStyle = {csOpaque};
  AddThemeStyle(&c, {csParentBackground, csOpaque, csFramed});
  EXPECT_EQ(c.ControlStyle, (TControlStyle{csOpaque, csParentBackground}));
  AddThemeStyle(&c, {csNeedsBorderPaint});
  EXPECT_EQ(ThemeStyleOf(&c), (TControlStyle{csNeedsBorderPaint, csParentBackground}));
  RemoveThemeStyle(&c, {csParentBackground, csOpaque});
  EXPECT_EQ(c.ControlStyle, (TControlStyle{csOpaque, csNeedsBorderPaint}));
}

}  // namespace
