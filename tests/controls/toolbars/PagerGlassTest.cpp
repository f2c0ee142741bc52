// The pager on glass, beside stand-ins of the composition library (composition on) and of
// the theme library (a visual style, recording what the caption asks of it): glass comes at
// creation and goes for good on any parent but the custom-caption form; on glass the band
// shows neither face nor title, which glow on the caption layer instead. Runs only as the
// CTest entry that puts both stand-ins beside the program.
#include <string>

#include "KsqToolBarForm.h"
#include "KsqOfficeCheckBox.h"  // the common controls' version
#include "KsqToolBarQuickAccess.h"
#include "FakeGlassRecord.h"
#include "ImgList.h"
#include "KsqXPVS.h"
#include "PagerTestSupport.h"

namespace {

class PagerGlassTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    ASSERT_TRUE(recorder_.Loaded()) << "the recording theme library is not the one loaded";
    SetComctlVersionSource([] { return 6; });  // as a program with the themed controls' manifest
    form = std::make_unique<TKsqToolBarForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(20, 20, 820, 260);
    pager = new TOpenPager(form.get());
    pager->SetAlign(alNone);
    pager->SetParent(form.get());
    pager->SetBounds(0, 0, 800, 149);
    form->Show();
    Record();  // what showing the form asked is not the caption's
  }
  void TearDown() override {
    form.reset();
    SetComctlVersionSource(nullptr);
    VclTest::TearDown();
  }
  TThemeRecord Record() { return recorder_.Take(); }
  // Pixels of the caption band in exactly the colour.
  int BandPixels(TKsqToolBarPager* p, TColor colour) {
    auto b = Painted(p);
    return CountPixels(b.get(), TRect(0, 0, p->Width(), 27), colour);
  }
  void ColourTheCaption(TKsqToolBarPager* p) {
    using V = ksq_toolbar::TVistaBackgroundValues;
    TVistaTextBackground* caption = p->CurrentStyler()->PagerCaption();
    caption->Set<&V::Color>(clLime);
    caption->Set<&V::ColorTo>(clLime);
    caption->Set<&V::ColorMirror>(clLime);
    caption->Set<&V::ColorMirrorTo>(clLime);
    caption->SetText<&TVistaTextBackgroundValues::TextColor>(clRed);
    p->SetAntiAlias(aaNone);
    p->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Quillon");
  }

  std::unique_ptr<TKsqToolBarForm> form;
  TOpenPager* pager = nullptr;

 private:
  TThemeRecorder recorder_;
};

TEST_F(PagerGlassTest, GlassComesAtCreationAndGoesForGoodOnAnyOtherParent) {
  EXPECT_TRUE(pager->Glass()) << "themed controls, Vista, a visual style and composition";
  EXPECT_TRUE(pager->ParentBackground());
  TForm plain(nullptr);
  TOpenPager moved(&plain);
  moved.SetParent(&plain);
  EXPECT_FALSE(moved.Glass());
  EXPECT_FALSE(moved.ParentBackground());
  moved.SetParent(form.get());
  EXPECT_FALSE(moved.Glass()) << "nothing gives it back";
  moved.SetParent(nullptr);
}

TEST_F(PagerGlassTest, OnGlassTheBandShowsNeitherFaceNorTitle) {
  ColourTheCaption(pager);
  EXPECT_EQ(BandPixels(pager, clLime), 0);
  EXPECT_EQ(BandPixels(pager, clRed), 0);
  EXPECT_EQ(pager->PagerCaption()->Get<&TKsqPageCaptionValues::Height>(), 27);
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Height>(40);
  EXPECT_EQ(pager->PagerCaption()->Get<&TKsqPageCaptionValues::Height>(), 27) << "glass keeps the caption's height";

  TForm plain(nullptr);
  plain.SetBounds(20, 300, 820, 200);
  TOpenPager off(&plain);
  off.SetAlign(alNone);
  off.SetParent(&plain);
  off.SetBounds(0, 0, 800, 149);
  plain.Show();
  ColourTheCaption(&off);
  EXPECT_GT(BandPixels(&off, clLime), 1000) << "off glass the same pager paints its band";
  EXPECT_GT(BandPixels(&off, clRed), 10);
}

TEST_F(PagerGlassTest, TheTitleGlowsOnTheCaptionLayer) {
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Quillon");
  delete pager->CaptionLayer();  // the pager's own
  pager->PaintGlassCaption();
  EXPECT_EQ(Record().Draws, 0) << "no layer: nothing";
  auto* layer = new TCustomControl(form.get());
  layer->SetParent(pager);
  layer->SetBounds(0, 0, 800, 27);
  pager->SetCaptionLayer(layer);
  pager->PaintGlassCaption();
  const TThemeRecord r = Record();
  EXPECT_EQ(r.Opens, 1);
  EXPECT_EQ(r.Closes, 1);
  EXPECT_EQ(std::wstring(r.ClassList), L"CompositedWindow::Window");
  EXPECT_EQ(r.FontRequests, 1);
  EXPECT_EQ(r.FontId, 801);
  ASSERT_EQ(r.Draws, 1);
  EXPECT_EQ(std::wstring(r.Text), L"Quillon");
  EXPECT_EQ(r.Flags, 0x8044u) << "end ellipsis, expand tabs, vertical centre";
  EXPECT_EQ(r.BitsPerPixel, 32);
  int alignment = -1;
  TRect title;
  pager->GetCaptionTextRect(alignment, title);
  EXPECT_EQ(alignment, 0);
  EXPECT_GT(title.left, 100) << "a short title is centred over the band";
  EXPECT_EQ(r.Rect.left, title.left + 8);
  EXPECT_EQ(r.Rect.top, 6);
  EXPECT_EQ(r.Rect.right, 800 - 105);
  EXPECT_EQ(r.Rect.bottom, 27);
  delete layer;
  EXPECT_EQ(pager->CaptionLayer(), nullptr) << "the pager hears of the layer's end";
}

// The pager makes its own layer on glass and lays it over the band once loaded: right of the
// indent, of the quick-access bar in the band, or 5 pixels in caption-only mode, short of the
// caption buttons' 105 pixels, never of negative width; off glass it has none.
TEST_F(PagerGlassTest, ItsOwnCaptionLayerCoversTheBandRightOfTheIndentOrTheBar) {
  auto* layer = dynamic_cast<TCaptionLayer*>(pager->CaptionLayer());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Parent(), pager);
  EXPECT_FALSE(layer->Visible()) << "not placed before the pager is loaded";
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Quillon");
  pager->Loaded();
  EXPECT_TRUE(layer->Visible());
  EXPECT_EQ(layer->Caption(), "Quillon");
  const TRect band = pager->GetCaptionRect();
  const int indent = pager->PagerCaption()->Get<&TKsqPageCaptionValues::Indent>();
  EXPECT_EQ(TRect(layer->BoundsRect()), TRect(band.left + indent, band.top, band.right - 105, band.bottom));
  for (int width : {500, 150}) {
    pager->SetBounds(0, 0, width, 149);
    EXPECT_EQ(layer->Left(), pager->GetCaptionRect().left + indent) << width;
    EXPECT_EQ(layer->Width(), std::max(0, int(pager->GetCaptionRect().Width()) - indent - 105)) << width;
  }
  pager->SetBounds(0, 0, 800, 149);
  auto* bar = new TKsqQuickAccessToolBar(form.get());
  bar->SetParent(pager);
  pager->PlaceCaptionLayer();
  EXPECT_EQ(layer->Left(), pager->GetQATRect().left + bar->Width()) << "right of the bar in the band";
  TForm plain(nullptr);
  TOpenPager off(&plain);
  off.SetParent(&plain);
  EXPECT_EQ(off.CaptionLayer(), nullptr) << "off glass";
}

// The caption buttons' 105 pixels are kept off the title: a narrower band glows an empty one.
TEST_F(PagerGlassTest, ANarrowBandGivesTheTitleAnEmptyRectangleNeverAnInvertedOne) {
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Quillon");
  auto* layer = new TCustomControl(form.get());
  layer->SetParent(pager);
  pager->SetCaptionLayer(layer);
  for (int width : {300, 120, 60}) {
    pager->SetBounds(0, 0, width, 149);
    layer->SetBounds(0, 0, width, 27);
    pager->PaintGlassCaption();
    const TThemeRecord r = Record();
    ASSERT_EQ(r.Draws, 1) << width;
    EXPECT_LE(r.Rect.left, r.Rect.right) << width;
    if (width == 300) {
      EXPECT_EQ(r.Rect.right, 300 - 105);
    }
  }
}

TEST_F(PagerGlassTest, GroupCaptionsGlowBeforeTheTitle) {
  for (int i = 0; i < 3; ++i) {
    auto* page = new TOpenPage(form.get());
    page->SetCaption("Tab " + std::to_string(i));
    page->SetPager(pager);
  }
  pager->Loaded();
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::Caption>("Chip");
  group->Set<&TTabGroupItemValues::TabIndexStart>(1);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(2);
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Quillon");
  auto* layer = new TCustomControl(form.get());
  layer->SetParent(pager);
  layer->SetBounds(0, 0, 800, 27);
  pager->SetCaptionLayer(layer);
  pager->PaintGlassCaption();
  const TThemeRecord r = Record();
  EXPECT_EQ(r.Draws, 2) << "the group's caption, then the title";
  EXPECT_EQ(std::wstring(r.Text), L"Quillon");
  bool left = false, right = false;
  TRect g;
  pager->GetTabGroupRect(0, left, g, right);
  EXPECT_EQ(r.Rect.left, g.right + 8) << "the title starts right of the groups";
  EXPECT_EQ(r.FirstRect.left, g.left + 6) << "the group's caption";
  // With an image the caption glows right of it.
  auto* images = new TImageList(form.get());
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap square;
  square.SetSize(16, 16);
  images->Add(&square, nullptr);
  pager->SetImages(images);
  group->Set<&TTabGroupItemValues::ImageIndex>(0);
  group->Set<&TTabGroupItemValues::CaptionAlignment>(taLeftJustify);
  pager->PaintGlassCaption();
  EXPECT_EQ(Record().FirstRect.left, g.left + 6 + 16 + 3);
  // Caption-only: no group, the title 5 pixels in and kept off the caption buttons' room
  // alone, no right space given back.
  ASSERT_GT(pager->PagerCaption()->Get<&TKsqPageCaptionValues::RightSpace>(), 0);
  pager->SetCaptionOnly(true);
  pager->PaintGlassCaption();
  const TThemeRecord alone = Record();
  EXPECT_EQ(alone.Draws, 1) << "the title only";
  const int shift = layer->Left();  // the pager lays its layer from there too
  EXPECT_EQ(alone.Rect.left, 5 + 8 - shift);
  EXPECT_EQ(alone.Rect.right, 800 - shift - 105);
}

// A button of the quick-access toolbar painted into a 32-bit section that starts at alpha 0,
// as the glass band is.
class TOpenToolBarButton : public TKsqCustomToolBarButton {
 public:
  using TKsqCustomToolBarButton::DrawButton;
  using TKsqCustomToolBarButton::TKsqCustomToolBarButton;
};

struct TSectionPaint {
  explicit TSectionPaint(TOpenToolBarButton* button) : w(button->Width()), h(button->Height()) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    old = SelectObject(dc, section);
    TCanvas canvas;
    TCanvasLoan loan(canvas, dc);
    button->DrawButton(&canvas);
    GdiFlush();
  }
  ~TSectionPaint() {
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
  }
  TSectionPaint(const TSectionPaint&) = delete;
  TSectionPaint& operator=(const TSectionPaint&) = delete;
  uint32_t At(int x, int y) const { return bits[y * w + x]; }
  int Alpha(int x, int y) const { return int(At(x, y) >> 24); }
  // Pixels of the grey shadow a hot button casts (128, 128, 128).
  int ShadowPixels() const {
    int n = 0;
    for (int i = 0; i < w * h; ++i) n += (bits[i] & 0xFFFFFF) == 0x808080;
    return n;
  }
  int w, h;
  HDC dc;
  HBITMAP section;
  HGDIOBJ old;
  uint32_t* bits = nullptr;
};

// On glass the quick-access toolbar's buttons fill, outline, draw their arrow and their images
// through GDI+, so what they paint keeps its alpha on the composited band, where the
// platform's drawing leaves alpha 0 (and the band shows glass through it); they cast no
// shadow there. Off glass they paint through the platform.
TEST_F(PagerGlassTest, TheQuickAccessBarsButtonsKeepTheirAlphaOnGlass) {
  TForm plain(nullptr);
  auto* offPager = new TOpenPager(&plain);
  offPager->SetParent(&plain);
  for (bool glass : {true, false}) {
    TKsqToolBarPager* holder = glass ? pager : offPager;
    auto* bar = new TKsqQuickAccessToolBar(holder->Owner());
    bar->SetParent(pager);
    bar->SetParent(holder);  // off the custom-caption form glass is left for good
    ASSERT_EQ(bar->Glass(), glass);
    auto* images = new TImageList(bar);
    images->SetWidth(16);
    images->SetHeight(16);
    TBitmap square;
    square.SetPixelFormat(pf24bit);
    square.SetSize(16, 16);
    square.Canvas()->Brush()->SetColor(clFuchsia);
    square.Canvas()->FillRect(TRect(0, 0, 16, 16));
    square.Canvas()->Brush()->SetColor(clBlue);
    square.Canvas()->FillRect(TRect(2, 2, 14, 14));
    images->AddMasked(&square, clFuchsia);
    bar->SetImages(images);
    auto* button = new TOpenToolBarButton(bar);
    button->SetParent(bar);
    button->SetImageIndex(0);
    button->SetDropDownButton(true);
    ASSERT_EQ(button->QuickAccessToolBar(), bar);
    button->Perform(CM_MOUSEENTER, 0, 0);  // hot: styled fill and border, and the shadow
    ASSERT_TRUE(button->IsHot()) << glass;
    const TSectionPaint painted(button);
    const int opaque = glass ? 255 : 0;
    const TRect dd(button->Width() - button->DropDownWidth(), 0, button->Width(), button->Height());
    const int arrowX = dd.left + (dd.Width() - 5) / 2, arrowY = dd.top + (dd.Height() - 3) / 2 + 1;
    EXPECT_EQ(painted.Alpha(3, button->Height() / 2), opaque) << glass << ": the face";
    EXPECT_EQ(painted.Alpha(button->Width() / 2, 0), opaque) << glass << ": the border";
    EXPECT_EQ(painted.At(arrowX + 2, arrowY) & 0xFFFFFF, 0u) << glass << ": the arrow is black";
    EXPECT_EQ(painted.Alpha(arrowX + 2, arrowY), opaque) << glass << ": the arrow";
    int blue = 0, blueOpaque = 0;
    for (int y = 0; y < painted.h; ++y)
      for (int x = 0; x < painted.w; ++x)
        if ((painted.At(x, y) & 0xFFFFFF) == 0x0000FF) {
          ++blue;
          blueOpaque += painted.Alpha(x, y) == opaque;
        }
    EXPECT_EQ(blue, 12 * 12) << glass << ": the image";
    EXPECT_EQ(blueOpaque, blue) << glass;
    EXPECT_EQ(painted.ShadowPixels() > 0, !glass) << glass << ": the shadow";
  }
}

// The form shows through the top-right corner at every width; under 100 pixels no part of
// the top 18 rows is left.
TEST_F(PagerGlassTest, TheRegionLacksItsTopRightCornerAtAnyWidth) {
  ASSERT_TRUE(pager->Glass());
  for (int width : {800, 300, 101, 100, 60}) {
    pager->SetBounds(0, 0, width, 149);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(pager->Handle(), rgn), ERROR) << width;
    const struct {
      int X, Y;
      bool Inside;
    } probes[] = {{width - 1, 0, false},
                  {std::max(width - 100, 0), 17, false},
                  {width - 101, 0, width > 100},
                  {width - 1, 18, true},
                  {0, 148, true},
                  {width - 1, 148, true},
                  {std::max(width - 101, 0), 17, width > 100}};
    for (const auto& p : probes)
      EXPECT_EQ(PtInRegion(rgn, p.X, p.Y) != 0, p.Inside) << width << ": " << p.X << ", " << p.Y;
    DeleteObject(rgn);
  }
}

// The frame handler on the composition stand-in (no DwmDefWindowProc: nothing handled there).
TEST_F(PagerGlassTest, TheFrameHandlerExtendsTheGlassAndTakesTheCaptionIntoTheClient) {
  auto kept = reinterpret_cast<void(WINAPI*)(int*)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("dwmapi.dll"), "FakeDwmKeptMargins")));
  ASSERT_NE(kept, nullptr);
  const HWND window = form->Handle();
  for (const auto& [state, top] : {std::pair{wsNormal, 29}, std::pair{wsMaximized, 35}}) {
    bool callDefault = false;
    EXPECT_EQ(DwmFrameMessage(window, WM_ACTIVATE, WA_ACTIVE, 0, callDefault, state), 0);
    EXPECT_TRUE(callDefault);
    int margins[4];
    kept(margins);
    EXPECT_EQ(margins[0], 1);
    EXPECT_EQ(margins[1], 1);
    EXPECT_EQ(margins[2], top);
    EXPECT_EQ(margins[3], 1);
  }
  const struct { RECT In, Out; } rects[] = {{{10, 20, 300, 400}, {18, 20, 292, 392}}, {{0, 0, 10, 5}, {8, 0, 8, 0}}};
  for (const auto& c : rects) {
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = c.In;
    bool callDefault = true;
    EXPECT_EQ(DwmFrameMessage(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params), callDefault, wsNormal),
              0);
    EXPECT_FALSE(callDefault);
    EXPECT_EQ(TRect(params.rgrc[0]), TRect(c.Out));
  }
  bool callDefault = false;
  EXPECT_EQ(DwmFrameMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"), callDefault, wsNormal), 0);
  EXPECT_TRUE(callDefault) << "anything else goes on to the form";
}

}  // namespace
