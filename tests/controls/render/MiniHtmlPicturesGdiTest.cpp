// The mini-HTML pictures and backgrounds on memory bitmaps under Wine: container, cache,
// image-list and shell pictures where the markup puts them, text after them, print mode,
// tiling and its clipping. The shell's drawing is the oracle for the system icons.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImgList.h"
#include "MiniHtml.h"
#include "MiniHtmlSheet.h"
#include "PictureContainer.h"
#include "RenderProbe.h"

using namespace minihtml_sheet;
using namespace render_probe;

namespace {

// Text pixels: dark in every channel, unlike the pictures' colours.
bool Dark(TColor c) { return RgbOf(c).Near({0, 0, 0}, 127); }

// The pictures a text may name: an image list of one red 16-pixel image, container items
// "quad" (quad.bmp: red, lime, blue and white quarters of 40 by 30), "anim" (anim.gif at its
// frame 2: a red 10-pixel square at (10, 5) of a 40 by 30 area) and "dot" (one orange
// pixel), and a cache for addresses.
struct Pictures {
  TImageList images{nullptr};
  TPictureContainer container{nullptr};
  THTMLPictureCache cache;
  Pictures() {
    auto red = WhiteBitmap(16, 16);
    red->Canvas()->Brush()->SetColor(clRed);
    red->Canvas()->FillRect(Rect(0, 0, 16, 16));
    images.AddMasked(red.get(), clFuchsia);
    Add("quad", "quad.bmp");
    Add("anim", "anim.gif")->SetFrame(2);
    Add("dot", "dot.bmp");
  }
  THTMLPicture* Add(const std::string& name, const std::string& file) {
    TPictureItem* item = container.Items()->Add();
    item->SetName(name);
    item->Picture()->LoadFromFile(PicturePath(file));
    return item->Picture();
  }
};

// Draws text through an entry into a sheet; adjust sets more parameters.
struct Page {
  Sheet sheet;
  Pictures pictures;
  TMiniHtmlResults status;
  TMiniHtmlExResults grid;
  explicit Page(int width = 320, int height = 120) : sheet(width, height) {}
  Page& Status(const std::string& text, const std::function<void(TMiniHtmlParams&)>& adjust = {}) {
    TMiniHtmlParams p{.Canvas = sheet.Canvas(),
                      .Text = text,
                      .Rect = Rect(0, 0, sheet.bitmap->Width(), sheet.bitmap->Height()),
                      .Images = &pictures.images,
                      .WordWrap = true,
                      .Cache = &pictures.cache,
                      .Container = &pictures.container};
    if (adjust) adjust(p);
    DrawMiniHtml(p, status);
    return *this;
  }
  Page& Grid(const std::string& text) {
    DrawMiniHtmlEx({.Canvas = sheet.Canvas(),
                    .Text = text,
                    .Rect = Rect(0, 0, sheet.bitmap->Width(), sheet.bitmap->Height()),
                    .Images = &pictures.images,
                    .WordWrap = true,
                    .Cache = &pictures.cache,
                    .Container = &pictures.container},
                   grid);
    return *this;
  }
  TBitmap* Bitmap() { return sheet.bitmap.get(); }
  TRect Box(TColor colour) { return BoxOf(Bitmap(), colour); }
  TRect Text() { return BoundingBox(Bitmap(), Dark); }
};

TEST(MiniHtmlPicturesGdi, APictureStandsAtTheRunsCornerWithTheTextAfterIt) {
  const int x0 = 1 + W("ab"), gh = H();
  Page page;
  page.Status("ab<IMG src=\"quad\">cd");
  EXPECT_EQ(page.Box(clRed), Rect(x0, 0, x0 + 20, 15));
  EXPECT_EQ(page.Box(clBlue), Rect(x0, 15, x0 + 20, 30));
  const TRect text = page.Text();
  EXPECT_EQ(page.status.XSize, W("abcd") + 40 + 2);
  EXPECT_EQ(page.status.YSize, 30);
  // "cd" starts at the picture's right edge; the text stands on the picture's bottom line.
  Page after;
  after.Status("<IND x=\"" + std::to_string(x0 + 40 - 1) + "\">cd");
  const TRect cd = after.Text();
  EXPECT_EQ(text.right, cd.right);
  EXPECT_GE(text.bottom, 30 - gh);
  EXPECT_LE(text.bottom, 30);

  // The same from the cache, by a resource address of the test program.
  Page cached;
  cached.Status("ab<IMG src=\"RES://QUADGIF\">cd");
  EXPECT_EQ(cached.Box(clRed), Rect(x0, 0, x0 + 20, 15));
  EXPECT_EQ(cached.pictures.cache.Count(), 1);
}

TEST(MiniHtmlPicturesGdi, StretchAlignAndAnimationFrames) {
  Page stretched;
  stretched.Status("<IMG src=\"quad\" width=\"80\" height=\"60\">");
  EXPECT_EQ(stretched.Box(clRed), Rect(1, 0, 41, 30));
  EXPECT_EQ(stretched.Box(clLime), Rect(41, 0, 81, 30));
  EXPECT_FALSE(stretched.pictures.container.PictureByName("quad")->Stretch());  // the item keeps its own

  // Text beside a 30-pixel picture: on its bottom line, raised to its top, or centred.
  const int gh = H();
  struct Case {
    const char* align;
    int textBottom;
  };
  for (const Case& c : {Case{"", 30}, Case{" align=\"top\"", gh}, Case{" align=\"middle\"", 30 - (30 - gh) / 2}}) {
    Page page;
    page.Status(std::string("<IMG src=\"quad\"") + c.align + "><FONT color=\"clBlack\">Ag</FONT>");
    const TRect text = BoundingBox(page.Bitmap(), [](TColor colour) { return colour == clBlack; });
    EXPECT_LE(text.bottom, c.textBottom) << c.align;
    EXPECT_GT(text.bottom, c.textBottom - gh / 2) << c.align;
  }

  // Frame 2 of the animation is drawn at its offset; the grid clears the area first in the
  // canvas's brush colour, the status bar does not.
  for (bool grid : {false, true}) {
    Page page;
    page.sheet.Canvas()->Brush()->SetColor(clYellow);
    if (grid) page.Grid("<IMG src=\"anim\">");
    else page.Status("<IMG src=\"anim\">");
    EXPECT_EQ(page.Box(clRed), Rect(11, 5, 21, 15)) << grid;
    EXPECT_EQ(page.Box(clYellow), grid ? Rect(1, 0, 41, 30) : NoPixels) << grid;
  }
}

TEST(MiniHtmlPicturesGdi, ImageListPicturesAndWhatTakesNoRoom) {
  const int x0 = 1 + W("ab");
  Page shown;
  shown.Status("ab<IMG src=\"IDX:0\">cd");
  EXPECT_EQ(shown.Box(clRed), Rect(x0, 0, x0 + 16, 16));
  Page plain;  // two runs, as around a picture
  plain.Status("ab<B></B>cd");
  for (const char* source : {"IDX:1", "IDX:-1", "nobody", "FILE://missing.png", "HTTP://host/x.png"}) {
    Page page;
    page.Status("ab<IMG src=\"" + std::string(source) + "\">cd");
    EXPECT_TRUE(SamePixels(page.Bitmap(), plain.Bitmap())) << source;
    EXPECT_EQ(page.status.XSize, plain.status.XSize) << source;
  }
  Page noList;
  noList.Status("ab<IMG src=\"IDX:0\">cd", [](TMiniHtmlParams& p) { p.Images = nullptr; });
  EXPECT_TRUE(SamePixels(noList.Bitmap(), plain.Bitmap()));
}

// The shell's icon at (x, y) as the shell's own image list draws it.
std::unique_ptr<TBitmap> ShellDrawn(int width, int height, bool large, int index, int x, int y) {
  auto bitmap = WhiteBitmap(width, height);
  SHFILEINFOA info{};
  auto list = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoA("", 0, &info, sizeof info, SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON)));
  ImageList_Draw(list, index, bitmap->Canvas()->Handle(), x, y, ILD_TRANSPARENT);
  return bitmap;
}

int ShellIndex(const std::string& name, UINT flags) {
  SHFILEINFOA info{};
  SHGetFileInfoA(name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_SYSICONINDEX | flags);
  return info.iIcon;
}

TEST(MiniHtmlPicturesGdi, SystemIconsAreTheShellsDrawing) {
  // A folder that exists has its own icon; a name that does not, and a network path (never
  // looked at), the icon of their extension. An index names an icon already in the list.
  const int folder = ShellIndex("C:\\windows", 0);
  const int text = ShellIndex("x.txt", SHGFI_USEFILEATTRIBUTES);
  struct Case {
    std::string source;
    bool large;
    int index, size;
  };
  const Case cases[] = {
      {"SSYS:" + std::to_string(text), false, text, 16},
      {"LSYS:" + std::to_string(folder), true, folder, 32},
      {"SSYS:C:\\windows", false, folder, 16},
      {"LSYS:nothing here.txt", true, text, 32},
      {"SSYS:\\\\nohost\\share\\letter.txt", false, text, 16},
  };
  for (const Case& c : cases) {
    Page page(100, 40);
    page.Status("<IMG src=\"" + c.source + "\">ab");
    auto shell = ShellDrawn(100, 40, c.large, c.index, 1, 0);
    // Compare the icon's square: the text after it is the engine's own.
    auto icon = WhiteBitmap(c.size, c.size), expected = WhiteBitmap(c.size, c.size);
    icon->Canvas()->CopyRect(Rect(0, 0, c.size, c.size), page.sheet.Canvas(), Rect(1, 0, 1 + c.size, c.size));
    expected->Canvas()->CopyRect(Rect(0, 0, c.size, c.size), shell->Canvas(), Rect(1, 0, 1 + c.size, c.size));
    EXPECT_NE(BoundingBox(expected.get(), [](TColor colour) { return colour != clWhite; }), NoPixels) << c.source;
    EXPECT_TRUE(SamePixels(icon.get(), expected.get())) << c.source;
    EXPECT_EQ(page.status.XSize, c.size + W("ab") + 2) << c.source;
    EXPECT_EQ(page.status.YSize, c.size) << c.source;
  }
}

TEST(MiniHtmlPicturesGdi, PrintingScalesPicturesButLeavesTheTextWhereTheScreenHasIt) {
  const int x0 = 1 + W("ab");
  auto print = [](TMiniHtmlParams& p) {
    p.Print = true;
    p.ResFactor = 2;
  };
  Page screen, printed;
  screen.Status("ab<IMG src=\"IDX:0\">cd");
  printed.Status("ab<IMG src=\"IDX:0\">cd", print);
  EXPECT_EQ(printed.Box(clRed), Rect(x0, 0, x0 + 32, 32));
  EXPECT_EQ(printed.Text(), screen.Text());
  EXPECT_EQ(printed.status.XSize, screen.status.XSize);

  // A system icon likewise: the shell's drawing on white, at twice its size.
  Page icon(100, 60);
  const int folder = ShellIndex("C:\\windows", 0);
  icon.Status("<IMG src=\"SSYS:" + std::to_string(folder) + "\">", print);
  auto small = ShellDrawn(16, 16, false, folder, 0, 0);
  auto expected = WhiteBitmap(100, 60);
  StretchBlt(expected->Canvas()->Handle(), 1, 0, 32, 32, small->Canvas()->Handle(), 0, 0, 16, 16, SRCCOPY);
  EXPECT_TRUE(SamePixels(icon.Bitmap(), expected.get()));
  EXPECT_EQ(icon.status.XSize, 16 + 2);
}

TEST(MiniHtmlPicturesGdi, TheBodyTilesOverItsColourWithinTheRectangle) {
  // The text rectangle (5, 5, 105, 75) on a larger sheet: tiles of 40 by 30 from its corner.
  Page page(130, 100);
  page.Status("<BODY background=\"quad\" bgcolor=\"clYellow\">",
              [](TMiniHtmlParams& p) { p.Rect = Rect(5, 5, 105, 75); });
  struct Probe {
    int x, y;
    TColor colour;
  };
  const Probe probes[] = {
      {5, 5, clRed},    {44, 5, clLime},   {45, 5, clRed},  {84, 5, clLime}, {85, 5, clRed},
      {104, 5, clRed},  {105, 5, clWhite}, {5, 35, clRed},  {5, 34, clBlue}, {5, 74, clRed},
      {5, 75, clWhite}, {104, 74, clRed},  {2, 5, clWhite}, {5, 4, clWhite},
  };
  for (const Probe& p : probes) EXPECT_EQ(PixelOf(page.Bitmap(), p.x, p.y), RgbOf(p.colour)) << p.x << "," << p.y;
  // The colour lies under the tiles; only the two pixels it reaches further left show.
  EXPECT_EQ(page.Box(clYellow), Rect(3, 5, 5, 75));

  // The caller's own clipping holds through the tiling and after it.
  Page clipped(130, 100);
  clipped.sheet.Canvas()->IntersectClipRect(Rect(0, 0, 50, 100));
  clipped.Status("<BODY background=\"quad\">");
  clipped.sheet.Canvas()->Brush()->SetColor(clNavy);
  clipped.sheet.Canvas()->FillRect(Rect(0, 90, 130, 100));
  EXPECT_EQ(clipped.Box(clRed).right, 50);  // the second column's red is cut
  EXPECT_EQ(clipped.Box(clNavy), Rect(0, 90, 50, 100));

  // One pixel over a free-running rectangle: only the sheet's pixels are drawn.
  Page dots(40, 20);
  dots.Status("<BODY background=\"dot\">", [](TMiniHtmlParams& p) { p.Rect = Rect(0, 0, 65535, 65535); });
  EXPECT_EQ(BoxOf(dots.Bitmap(), RGBColor(255, 128, 0)), Rect(0, 0, 40, 20));
}

TEST(MiniHtmlPicturesGdi, CornerPicturesOfTheStatusBarsBody) {
  Page page(200, 60);
  page.Status("<BODY bgtopleft=\"quad\" bgtopright=\"IDX:0\">");
  EXPECT_EQ(page.Box(clLime), Rect(20, 0, 40, 15));
  EXPECT_EQ(page.Box(clRed), Rect(0, 0, 200, 16));  // the quad's red quarter and the image at the right
  EXPECT_EQ(PixelOf(page.Bitmap(), 150, 5), RgbOf(clWhite));
  Page right(200, 60);
  right.Status("<BODY bgtopright=\"quad\">");
  EXPECT_EQ(right.Box(clRed), Rect(160, 0, 180, 15));
  Page grid(200, 60);
  grid.Grid("<BODY bgtopleft=\"quad\" bgtopright=\"quad\">");
  EXPECT_EQ(grid.Box(clRed), NoPixels);
}

TEST(MiniHtmlPicturesGdi, TheDrawingHelpers) {
  EXPECT_TRUE(IsDirectoryPath("C:\\windows"));
  EXPECT_FALSE(IsDirectoryPath(PicturePath("quad.bmp")));
  EXPECT_FALSE(IsDirectoryPath("C:\\no such folder"));

  // A bitmap's bits stretched: each pixel of a 2 by 1 bitmap becomes a 3 by 2 block.
  TBitmap two;
  two.SetPixelFormat(pf24bit);
  two.SetSize(2, 1);
  two.Canvas()->SetPixel(0, 0, clRed);
  two.Canvas()->SetPixel(1, 0, clBlue);
  auto sheet = WhiteBitmap(10, 4);
  StretchDrawBitmapDib(sheet->Canvas(), Rect(1, 1, 7, 3), &two);
  EXPECT_EQ(BoxOf(sheet.get(), clRed), Rect(1, 1, 4, 3));
  EXPECT_EQ(BoxOf(sheet.get(), clBlue), Rect(4, 1, 7, 3));

  // Measuring a shell icon draws nothing.
  auto blank = WhiteBitmap(40, 40);
  TSize size;
  DrawShellIcon(blank->Canvas(), 0, 0, size, 1, false, false, true, "C:\\windows");
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 32);
  EXPECT_EQ(BoundingBox(blank.get(), [](TColor c) { return c != clWhite; }), NoPixels);
}

// GDI objects the process can still make, up to limit.
int FreeGdiHandles(int limit) {
  std::vector<HRGN> made;
  for (HRGN r; static_cast<int>(made.size()) < limit && (r = CreateRectRgn(0, 0, 1, 1));) made.push_back(r);
  for (HRGN r : made) DeleteObject(r);
  return static_cast<int>(made.size());
}

// Holds all but spare of the process's GDI handles while it lives, so that code leaking a
// handle a call runs out of them within spare calls.
struct GdiSqueeze {
  std::vector<HRGN> held;
  explicit GdiSqueeze(int spare) {
    for (HRGN r; (r = CreateRectRgn(0, 0, 1, 1));) held.push_back(r);
    for (int i = 0; i < spare && !held.empty(); ++i) {
      DeleteObject(held.back());
      held.pop_back();
    }
  }
  ~GdiSqueeze() {
    for (HRGN r : held) DeleteObject(r);
  }
};

// Every call gives back what it made: a rotated font left open, printed pictures (image
// list and shell icon), the tiles' clipping, the form controls' theme data. With few GDI
// handles left, a thousand calls would use up any that one call kept.
TEST(MiniHtmlPicturesGdi, CallsGiveBackFontsBitmapsClippingAndThemes) {
  Page page(60, 40);
  const std::string text = "<BODY background=\"dot\"><R a=\"90\">up<IMG src=\"IDX:0\"><IMG src=\"SSYS:0\">";
  const std::string cell =
      "<CONTROL TYPE=\"COMBO\" ID=\"c\" WIDTH=\"40\"><CONTROL TYPE=\"CHECK\" ID=\"k\" WIDTH=\"9\">";
  auto draw = [&] {
    page.Status(text, [](TMiniHtmlParams& p) {
      p.Print = true;
      p.ResFactor = 1.5;
      p.Rect = Rect(0, 0, 4, 4);  // a few tiles
    });
    page.Grid(cell);
  };
  draw();  // what stays made once (the canvas's own font, cached lists) is made now
  constexpr int kSpare = 300;
  GdiSqueeze squeeze(kSpare);
  ASSERT_GT(squeeze.held.size(), 60000u);
  const int before = FreeGdiHandles(kSpare);
  for (int i = 0; i < 1000; ++i) draw();
  EXPECT_EQ(FreeGdiHandles(kSpare), before);
  EXPECT_EQ(page.sheet.Canvas()->Font()->Orientation(), 0);
}

// ---- Resolution ---------------------------------------------------------------------------
// Picture and icon sizes are in the canvas's pixels, scaled from 96 dots per inch: run at
// 96 in the shared prefix and at 144 in a prefix of its own (QUILLON_EXPECT_DPI says which).
TEST(MiniHtmlDpi, PicturesAndIconsTakeRoomAtTheCanvassResolution) {
  Page probe;
  const int dpi = GetDeviceCaps(probe.sheet.Canvas()->Handle(), LOGPIXELSX);
  if (const char* expected = std::getenv("QUILLON_EXPECT_DPI")) {
    ASSERT_EQ(dpi, std::atoi(expected));
  }
  auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  SHFILEINFOA info{};
  auto list =
      reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
  int icon = 0, iconHeight = 0;
  ImageList_GetIconSize(list, &icon, &iconHeight);
  // The container picture's size at 96 dots per inch is the loader's: it reads a bitmap's
  // pixels at the screen's resolution.
  THTMLPicture* quad = probe.pictures.container.PictureByName("quad");
  const int quadWidth = quad->AreaWidth(), quadHeight = quad->AreaHeight();
  struct Case {
    const char* text;
    int width, height;  // at 96 dots per inch
  };
  for (const Case& c :
       {Case{"<IMG src=\"quad\">", quadWidth, quadHeight},
        Case{"<IMG src=\"quad\" width=\"20\" height=\"10\">", 20, 10}, Case{"<IMG src=\"IDX:0\">", 16, 16},
        Case{"<IMG src=\"LSYS:C:\\windows\">", icon, iconHeight}}) {
    Page page;
    page.Status(c.text, [](TMiniHtmlParams& p) { p.CheckHeight = true; });
    EXPECT_EQ(page.status.XSize, scaled(c.width) + 2) << c.text;
    EXPECT_EQ(page.status.YSize, std::max(scaled(c.height), H())) << c.text;
  }
  // A container picture is drawn at the size it takes, stretched or not; text follows it.
  Page natural, stretched;
  natural.Status("<IMG src=\"quad\">x");
  stretched.Status("<IMG src=\"quad\" width=\"20\" height=\"10\">");
  const TRect red = natural.Box(clRed), small = stretched.Box(clRed);
  EXPECT_EQ(red.left, 1);
  EXPECT_NEAR(red.Width(), scaled(quadWidth) / 2, 1);
  EXPECT_NEAR(red.Height(), scaled(quadHeight) / 2, 1);
  EXPECT_EQ(small.right, 1 + scaled(10));  // half of the stretched width
  EXPECT_NEAR(small.bottom, scaled(10) / 2, 1);
  EXPECT_EQ(natural.Text().left, 1 + scaled(quadWidth));
}

}  // namespace
