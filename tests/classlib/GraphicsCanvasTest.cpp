// Pixel probes of every canvas operation on a white 24-bit bitmap.
#include "GraphicsTestSupport.h"

namespace {

// Each test draws on its own bitmap through the canvas pointer, which belongs to that bitmap. A
// test that replaces the bitmap must fetch the canvas again, as DrawTextHonoursItsFlags does, or
// the pointer dangles.
class CanvasTest : public ::testing::Test {
 protected:
  std::unique_ptr<TBitmap> bitmap = WhiteBitmap(60, 40);
  // Must stay declared after the bitmap: members are initialised in the order of their
  // declaration.
  TCanvas* canvas = bitmap->Canvas();
  TColor At(int x, int y) { return canvas->Pixel(x, y); }
  // The bounding box of the pixels that are not white.
  TRect Painted() {
    // Right and bottom are exclusive, so the box compares directly with the rectangle that was
    // drawn. With no painted pixel the result is NoPixels.
    return BoundingBox(bitmap.get(), [](TColor c) { return c != clWhite; });
  }
};

TEST_F(CanvasTest, NewBitmapIsWhite) {
  EXPECT_EQ(At(0, 0), clWhite);
  EXPECT_EQ(At(59, 39), clWhite);
}

TEST_F(CanvasTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  canvas->Pen()->SetColor(clRed);
  canvas->Brush()->SetColor(clBlue);
  canvas->Rectangle(5, 5, 15, 12);
  EXPECT_EQ(At(5, 5), clRed);
  EXPECT_EQ(At(14, 11), clRed);  // right and bottom are exclusive
  EXPECT_EQ(At(15, 12), clWhite);
  EXPECT_EQ(At(10, 8), clBlue);
  // The box shows that nothing was painted outside the rectangle, which the single probes cannot.
  EXPECT_EQ(Painted(), Rect(5, 5, 15, 12));
}

TEST_F(CanvasTest, ClearBrushLeavesTheInside) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(5, 5, 15, 12);
  // The pen was left alone, and its default colour is black.
  EXPECT_EQ(At(5, 5), clBlack);
  EXPECT_EQ(At(10, 8), clWhite);
  // A colour makes a clear brush solid again.
  canvas->Brush()->SetColor(clLime);
  EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
  canvas->Rectangle(20, 5, 30, 12);
  EXPECT_EQ(At(25, 8), clLime);
}

TEST_F(CanvasTest, FillRectAndFrameRectUseTheBrushOnly) {
  // Red must not turn up anywhere: the pen is set so that using it by mistake would change the
  // probed pixels.
  canvas->Pen()->SetColor(clRed);
  canvas->Brush()->SetColor(clGreen);
  canvas->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(At(0, 0), clGreen);
  EXPECT_EQ(At(9, 9), clGreen);
  EXPECT_EQ(At(10, 10), clWhite);
  canvas->Brush()->SetColor(clNavy);
  // The frame is one pixel thick and lies inside the rectangle, so (29, 9) is its last corner.
  canvas->FrameRect(Rect(20, 0, 30, 10));
  EXPECT_EQ(At(20, 0), clNavy);
  EXPECT_EQ(At(29, 9), clNavy);
  EXPECT_EQ(At(25, 5), clWhite);
}

TEST_F(CanvasTest, LinesEndBeforeTheirEndPointAndMoveThePen) {
  canvas->Pen()->SetColor(clMaroon);
  canvas->MoveTo(0, 20);
  canvas->LineTo(10, 20);
  EXPECT_EQ(At(0, 20), clMaroon);
  EXPECT_EQ(At(9, 20), clMaroon);
  EXPECT_EQ(At(10, 20), clWhite);
  EXPECT_EQ(canvas->PenPos(), Point(10, 20));
  canvas->Pen()->SetWidth(3);
  // Starts at (10, 20), where the previous line left the pen. A width of 3 centred on x = 10
  // covers columns 9 to 11.
  canvas->LineTo(10, 30);
  EXPECT_EQ(At(9, 25), clMaroon);
  EXPECT_EQ(At(11, 25), clMaroon);
  canvas->Polyline({Point(30, 0), Point(30, 5), Point(35, 5)});
  EXPECT_EQ(At(30, 3), clMaroon);
  EXPECT_EQ(At(33, 5), clMaroon);
}

TEST_F(CanvasTest, PenModesMixWithTheDestination) {
  // The modes work bit by bit on red, 0x0000FF, and white, 0xFFFFFF. pmXor gives 0xFFFFFF ^
  // 0x0000FF = 0xFFFF00, pmNotCopy inverts the pen to the same 0xFFFF00, and pmMask gives 0xFFFFFF
  // & 0x0000FF, which is red. pmNot ignores the pen and turns white into black.
  const struct {
    TPenMode mode;
    TColor onWhite;
  } cases[] = {{pmNot, clBlack},   {pmXor, TColor(0xFFFF00)},     {pmNop, clWhite},
               {pmBlack, clBlack}, {pmNotCopy, TColor(0xFFFF00)}, {pmMask, clRed}};
  int y = 0;
  for (const auto& c : cases) {
    canvas->Pen()->SetColor(clRed);
    canvas->Pen()->SetMode(c.mode);
    canvas->MoveTo(0, y);
    canvas->LineTo(5, y);
    EXPECT_EQ(At(2, y), c.onWhite) << "mode " << c.mode;
    // Every mode gets a fresh row, so it mixes with white and not with the result of the mode
    // before.
    y += 2;
  }
}

TEST_F(CanvasTest, DashedPenLeavesGaps) {
  canvas->Pen()->SetStyle(psDot);
  canvas->MoveTo(0, 0);
  canvas->LineTo(40, 0);
  int painted = 0;
  // Adds 1 for each black pixel. The bounds below are wide because the lengths of dots and gaps
  // are left to GDI; they merely rule out a solid line and an empty one.
  for (int x = 0; x < 40; ++x) painted += At(x, 0) == clBlack;
  EXPECT_GT(painted, 5);
  EXPECT_LT(painted, 35);
}

TEST_F(CanvasTest, ShapesFillTheirInsideOnly) {
  canvas->Brush()->SetColor(clRed);
  canvas->Ellipse(0, 0, 20, 20);
  EXPECT_EQ(At(10, 10), clRed);
  // Inside the bounding box but outside the curve: (1, 1) is about 12.7 pixels from the centre
  // (10, 10), and the radius is 10.
  EXPECT_EQ(At(1, 1), clWhite);
  canvas->RoundRect(25, 0, 45, 20, 10, 10);
  EXPECT_EQ(At(35, 10), clRed);
  EXPECT_EQ(At(25, 0), clWhite);  // the corner is rounded off
  EXPECT_EQ(At(35, 0), clBlack);  // the top edge is not
  // Three points are enough, as Polygon joins the last one to the first.
  canvas->Polygon({Point(0, 39), Point(20, 39), Point(10, 25)});
  EXPECT_EQ(At(10, 35), clRed);
  EXPECT_EQ(At(1, 26), clWhite);
}

TEST_F(CanvasTest, PieChordAndArcFollowTheirRadials) {
  canvas->Brush()->SetColor(clBlue);
  // A quarter from three o'clock counter-clockwise to twelve: the upper right quarter.
  canvas->Pie(0, 0, 30, 30, 30, 15, 15, 0);
  EXPECT_EQ(At(22, 8), clBlue);
  EXPECT_EQ(At(8, 22), clWhite);
  EXPECT_EQ(At(8, 8), clWhite);
  // Around the centre (45, 15) the chord runs counter-clockwise from three o'clock to nine, so the
  // upper half is filled and the lower one stays white.
  canvas->Chord(30, 0, 60, 30, 60, 15, 30, 15);
  EXPECT_EQ(At(45, 5), clBlue);
  EXPECT_EQ(At(45, 25), clWhite);
  canvas->Pen()->SetColor(clRed);
  // The same half turn around (30, 25) puts the top of the arc at (30, 10). An arc has no inside,
  // so its centre stays white although the brush is blue.
  canvas->Arc(0, 10, 60, 40, 60, 25, 0, 25);
  EXPECT_EQ(At(30, 10), clRed);
  EXPECT_EQ(At(30, 25), clWhite);
}

TEST_F(CanvasTest, PixelsTakeSystemColoursAsTheirRgb) {
  canvas->SetPixel(3, 4, clBtnFace);
  // The bitmap stores the resolved colour, so reading it back does not give the constant clBtnFace
  // itself.
  EXPECT_EQ(At(3, 4), TColor(ColorToRGB(clBtnFace)));
  canvas->SetPixel(5, 4, TColor(0x123456));
  EXPECT_EQ(At(5, 4), TColor(0x123456));
}

TEST_F(CanvasTest, FocusRectangleDrawnTwiceVanishes) {
  canvas->DrawFocusRect(Rect(5, 5, 30, 20));
  EXPECT_NE(Painted(), NoPixels);
  // The focus rectangle is drawn by XOR, so the second drawing inverts the same pixels back.
  canvas->DrawFocusRect(Rect(5, 5, 30, 20));
  EXPECT_EQ(Painted(), NoPixels);
}

TEST_F(CanvasTest, FloodFillStopsAtTheBorderOrTheSurfaceColour) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(10, 10, 30, 30);
  // Giving the brush a colour also ends bsClear; with a clear brush the fill would have nothing to
  // paint with.
  canvas->Brush()->SetColor(clLime);
  // fsBorder spreads until it meets the given colour, here the black outline. fsSurface below
  // spreads as long as it finds the given colour, so it covers the white outside and stops at the
  // same outline from the other side.
  canvas->FloodFill(20, 20, clBlack, fsBorder);
  EXPECT_EQ(At(20, 20), clLime);
  EXPECT_EQ(At(5, 5), clWhite);
  canvas->Brush()->SetColor(clYellow);
  canvas->FloodFill(1, 1, clWhite, fsSurface);
  EXPECT_EQ(At(5, 5), clYellow);
  EXPECT_EQ(At(20, 20), clLime);
}

TEST_F(CanvasTest, TextGoesInTheFontColourOnTheBrush) {
  canvas->Font()->SetColor(clRed);
  // A negative height measures the characters without the internal leading, so the cell that
  // TextExtent reports is at least 16 high.
  canvas->Font()->SetHeight(-16);
  canvas->Brush()->SetColor(clYellow);
  TSize size = canvas->TextExtent("Hg");
  EXPECT_GT(size.cx, 8);
  EXPECT_GE(size.cy, 16);
  canvas->TextOut(2, 2, "Hg");
  EXPECT_EQ(At(2, 2), clYellow);  // the opaque cell behind the text
  // The yellow cell is as large as the measured text, so measuring and drawing must use the same
  // font.
  EXPECT_EQ(Painted(), Bounds(2, 2, size.cx, size.cy));
  bool red = false;
  // Glyph shapes depend on the font, so the test looks for a red pixel somewhere in the cell and
  // not at a fixed place.
  for (int x = 2; x < 2 + size.cx; ++x)
    for (int y = 2; y < 2 + size.cy; ++y) red |= At(x, y) == clRed;
  EXPECT_TRUE(red);
  EXPECT_EQ(canvas->PenPos(), Point(2 + size.cx, 2));
}

TEST_F(CanvasTest, TextOnAClearBrushLeavesTheBackground) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(2, 2, "Hg");
  EXPECT_EQ(At(2, 2), clWhite);
  EXPECT_NE(Painted(), NoPixels);
}

TEST_F(CanvasTest, TextRectClipsAndFillsItsRectangle) {
  canvas->Brush()->SetColor(clAqua);
  // The text starts at x = 5, left of the rectangle, and is too wide for it. The box below equals
  // the rectangle only if the text is clipped and the brush fills the rest.
  canvas->TextRect(Rect(10, 10, 20, 30), 5, 12, "WWWWWWWW");
  EXPECT_EQ(Painted(), Rect(10, 10, 20, 30));
  EXPECT_EQ(At(10, 10), clAqua);
}

TEST_F(CanvasTest, FontChangesReachTheNextText) {
  canvas->Font()->SetHeight(-10);
  int small = canvas->TextHeight("X");
  canvas->Font()->SetSize(24);
  // A size in points becomes a negative height in pixels; at 96 pixels per inch, 24 points give
  // -32.
  EXPECT_EQ(canvas->Font()->Height(), -MulDiv(24, ScreenPixelsPerInch(), 72));
  EXPECT_GT(canvas->TextHeight("X"), small + 10);
  canvas->Font()->SetStyle({fsBold, fsItalic});
  canvas->TextWidth("x");  // selects the changed font
  TEXTMETRICA tm{};
  GetTextMetricsA(canvas->Handle(), &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_TRUE(tm.tmItalic);
}

TEST_F(CanvasTest, DrawTextHonoursItsFlags) {
  canvas->Font()->SetHeight(-12);
  const std::string text = "Quillon";
  const int width = canvas->TextWidth(text), height = canvas->TextHeight(text);
  // The allowed range follows from the measured width. With a width of 40, centred text must lie
  // between (60 - 40) / 2 - 1 = 9 and (60 + 40) / 2 + 1 = 51; the extra pixel on each side allows
  // for rounding.
  const struct {
    UINT flags;
    int minLeft, maxRight;  // where the painted pixels must lie across 0..60
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, 0, width},
      {DT_RIGHT | DT_SINGLELINE, 60 - width, 60},
      {DT_CENTER | DT_SINGLELINE, (60 - width) / 2 - 1, (60 + width) / 2 + 1},
  };
  for (const auto& c : cases) {
    // A fresh bitmap keeps the boxes of the cases apart. The old canvas goes with the old bitmap,
    // so the pointer and the font height must both be set again.
    bitmap = WhiteBitmap(60, 40);
    canvas = bitmap->Canvas();
    canvas->Font()->SetHeight(-12);
    TRect r(0, 0, 60, 40);
    canvas->DrawText(text, r, c.flags);
    TRect box = Painted();
    EXPECT_GE(box.left, c.minLeft) << c.flags;
    EXPECT_LE(box.right, c.maxRight) << c.flags;
  }
  TRect r(0, 0, 60, 40);
  // DT_CALCRECT draws nothing and shrinks r to the size of the text instead, so r has to be set
  // anew before each further use.
  canvas->DrawText(text, r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r, Rect(0, 0, width, height));
  // Word breaks put two words that do not fit side by side on two lines.
  r = Rect(0, 0, canvas->TextWidth("Quillon "), 40);
  int lines = canvas->DrawText("Quillon Quillon", r, DT_WORDBREAK | DT_CALCRECT);
  // The value returned is the height of the text in pixels and not a number of lines, so two lines
  // give twice the height of one.
  EXPECT_EQ(lines, 2 * height);
  // "&" marks a hot key unless DT_NOPREFIX says otherwise.
  r = Rect(0, 0, 60, 40);
  canvas->DrawText("&Q", r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Width(), canvas->TextWidth("Q"));
  r = Rect(0, 0, 60, 40);
  canvas->DrawText("&Q", r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.Width(), canvas->TextWidth("&Q"));
  // An ellipsis keeps a long text inside its rectangle.
  bitmap = WhiteBitmap(60, 40);
  canvas = bitmap->Canvas();
  r = Rect(0, 0, 30, 20);
  canvas->DrawText("Quillon Quillon Quillon", r, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(Painted().right, 30);
}

TEST_F(CanvasTest, RotatedFontCopiesWriteUpwards) {
  canvas->Font()->SetHeight(-14);
  TFont rotated;
  rotated.Assign(canvas->Font());
  // Orientation counts in tenths of a degree, counter-clockwise: 900 is a quarter turn, so the
  // text climbs from its starting point. It passes through two Assign calls before it is used.
  rotated.SetOrientation(900);
  canvas->Font()->Assign(&rotated);
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(20, 38, "WWWW");
  TRect box = Painted();
  EXPECT_GT(box.Height(), box.Width());
  EXPECT_LE(box.bottom, 39);

  // A font made elsewhere with an escapement keeps it as the orientation.
  LOGFONTA lf = canvas->Font()->LogFont();
  lf.lfEscapement = lf.lfOrientation = 2700;
  lf.lfWeight = FW_BOLD;
  TFont taken;
  // The font takes over the new handle, so the test does not delete it. Name, height, style and
  // orientation are all read back from the handle.
  taken.SetHandle(CreateFontIndirectA(&lf));
  EXPECT_EQ(taken.Orientation(), 2700);
  EXPECT_EQ(taken.Name(), canvas->Font()->Name());
  EXPECT_EQ(taken.Height(), -14);
  EXPECT_TRUE(taken.Style().Contains(fsBold));
}

TEST_F(CanvasTest, ClippingAndSavedStates) {
  canvas->Brush()->SetColor(clRed);
  int saved = canvas->SaveDC();
  canvas->IntersectClipRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 10, 10));
  canvas->FillRect(Rect(0, 0, 60, 40));
  EXPECT_EQ(Painted(), Rect(0, 0, 10, 10));
  // Restoring brings back the clipping of the saved state, which was the whole bitmap.
  canvas->RestoreDC(saved);
  EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 60, 40));

  // Leaves columns 0 to 19 open, hence the probes at 19 and 20.
  canvas->ExcludeClipRect(Rect(20, 0, 60, 40));
  canvas->Brush()->SetColor(clBlue);
  canvas->FillRect(Rect(0, 0, 60, 40));
  EXPECT_EQ(At(19, 30), clBlue);
  EXPECT_EQ(At(20, 30), clWhite);

  HRGN region = CreateEllipticRgn(30, 0, 60, 40);
  canvas->SelectClipRgn(region);
  // Selecting a clip region makes GDI copy it, so the original can be deleted at once.
  DeleteObject(region);
  canvas->Brush()->SetColor(clLime);
  canvas->FillRect(Rect(0, 0, 60, 40));
  // This pixel lay in the excluded part, so the new region must have replaced the earlier clipping
  // and not been combined with it. Pixel (10, 20) is outside the ellipse and keeps its blue.
  EXPECT_EQ(At(45, 20), clLime);
  EXPECT_EQ(At(30, 0), clWhite);
  EXPECT_EQ(At(10, 20), clBlue);
  canvas->SelectClipRgn(nullptr);
  canvas->FillRect(Rect(0, 0, 60, 40));
  EXPECT_EQ(At(30, 0), clLime);
}

TEST_F(CanvasTest, CopyRectStretchesWithTheCopyMode) {
  auto source = WhiteBitmap(10, 10);
  source->Canvas()->Brush()->SetColor(clRed);
  source->Canvas()->FillRect(Rect(0, 0, 5, 10));
  // Twice the size: the red source columns 0 to 4 become target columns 0 to 9.
  canvas->CopyRect(Rect(0, 0, 20, 20), source->Canvas(), Rect(0, 0, 10, 10));
  EXPECT_EQ(At(9, 19), clRed);
  EXPECT_EQ(At(10, 0), clWhite);
  EXPECT_EQ(At(20, 0), clWhite);
  // The inverted copy turns red, 0x0000FF, into 0xFFFF00 and white into black.
  canvas->SetCopyMode(cmNotSrcCopy);
  canvas->CopyRect(Rect(30, 0, 40, 10), source->Canvas(), Rect(0, 0, 10, 10));
  EXPECT_EQ(At(30, 0), TColor(0xFFFF00));
  EXPECT_EQ(At(39, 0), clBlack);
}

TEST_F(CanvasTest, BrushCopyReplacesOneColourByTheBrush) {
  auto source = WhiteBitmap(10, 10);
  source->Canvas()->Brush()->SetColor(clRed);
  source->Canvas()->FillRect(Rect(0, 0, 5, 10));
  source->Canvas()->Brush()->SetColor(clBlue);
  source->Canvas()->FillRect(Rect(5, 0, 10, 10));
  canvas->Brush()->SetColor(clLime);
  canvas->BrushCopy(Rect(0, 0, 10, 10), source.get(), Rect(0, 0, 10, 10), clRed);
  EXPECT_EQ(At(2, 2), clLime);
  EXPECT_EQ(At(7, 7), clBlue);
  EXPECT_EQ(source->Canvas()->Pixel(2, 2), clRed);  // the source keeps its colours
}

TEST_F(CanvasTest, EveryDrawingReportsItsChange) {
  int changing = 0, changed = 0;
  canvas->OnChanging = [&](TObject*) { ++changing; };
  canvas->OnChange = [&](TObject*) { ++changed; };
  canvas->FillRect(Rect(0, 0, 5, 5));
  canvas->TextOut(0, 0, "x");
  canvas->LineTo(5, 5);
  // OnChanging must come exactly once per drawing, while OnChange may come more often, so it has
  // just a lower bound.
  EXPECT_EQ(changing, 3);
  EXPECT_GE(changed, 3);
}

TEST(Canvas, WithoutAContextItRefusesToDraw) {
  TCanvas canvas;
  EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(Canvas, TheBareHandleHoldsTheCanvasTools) {
  // Paint code that draws on the handle itself (DrawTextA, DrawEdge) must find the canvas's
  // font, pen and brush there, also after they changed, not what the context held before.
  HDC dc = CreateCompatibleDC(nullptr);
  // Noted before the canvas touches the context, to check at the end that the canvas put it back.
  HGDIOBJ stockFont = GetCurrentObject(dc, OBJ_FONT);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font()->SetName("Tahoma");
    canvas.Font()->SetColor(clRed);
    canvas.Brush()->SetStyle(bsClear);
    // Asking for the handle brings the context up to date with font, pen and brush. After a later
    // change the handle must be asked for again, as is done below for the new font height.
    HDC handle = canvas.Handle();
    EXPECT_EQ(GetCurrentObject(handle, OBJ_FONT), canvas.Font()->Handle());
    EXPECT_EQ(GetCurrentObject(handle, OBJ_PEN), canvas.Pen()->Handle());
    EXPECT_EQ(GetCurrentObject(handle, OBJ_BRUSH), canvas.Brush()->Handle());
    EXPECT_EQ(GetTextColor(handle), RGB(255, 0, 0));
    EXPECT_EQ(GetBkMode(handle), TRANSPARENT);
    canvas.Font()->SetHeight(-30);
    EXPECT_EQ(GetCurrentObject(canvas.Handle(), OBJ_FONT), canvas.Font()->Handle());
  }
  // The inner block has ended, so the canvas is already destroyed here.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), stockFont);
  DeleteDC(dc);
}

TEST(Canvas, DrawsOnAContextOwnedElsewhere) {
  HDC dc = CreateCompatibleDC(nullptr);
  // At 32 bits with BI_RGB there is no colour table, so the header alone can stand in for a whole
  // BITMAPINFO.
  BITMAPINFOHEADER h{sizeof h, 8, 8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 8, 8));
  }
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 0, 0));
  // The canvas selected its tools out before they went: the context holds no dead brush.
  LOGBRUSH lb{};
  EXPECT_NE(GetObjectA(GetCurrentObject(dc, OBJ_BRUSH), sizeof lb, &lb), 0);
  // GDI does not delete a bitmap that is still selected, so the old one goes back in first.
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

}  // namespace

namespace {

// Declared by hand, with int for the status, where 0 means success, and void* for the opaque
// objects. The signatures must match those of the GDI+ library, as no header checks them.
extern "C" int WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, void* collection, void** family);
extern "C" int WINAPI GdipDeleteFontFamily(void* family);
extern "C" int WINAPI GdiplusStartup(ULONG_PTR* token, const void* input, void* output);
extern "C" void WINAPI GdiplusShutdown(ULONG_PTR token);

// The faces the windows name exist in the test prefix, for GDI and for GDI+.
TEST(Fonts, TheNamedFacesAreThere) {
  const struct {
    const char* face;
    BYTE charset;
  } faces[] = {{"Tahoma", DEFAULT_CHARSET}, {"Arial", DEFAULT_CHARSET}, {"Marlett", SYMBOL_CHARSET}};
  auto bitmap = WhiteBitmap(4, 4);
  for (const auto& f : faces) {
    TCanvas* canvas = bitmap->Canvas();
    canvas->Font()->SetName(f.face);
    canvas->Font()->SetCharset(f.charset);
    // Measuring selects the font into the context, so that GetTextFaceA sees it.
    canvas->TextWidth("x");
    char face[LF_FACESIZE] = {};
    // GDI silently substitutes another face for a missing one, so the test asks which face was
    // really selected.
    GetTextFaceA(canvas->Handle(), LF_FACESIZE, face);
    EXPECT_STREQ(face, f.face);
  }
  ULONG_PTR token = 0;
  // Laid out like the start-up input of GDI+, so the order and types of the fields must not
  // change.
  struct {
    UINT32 version = 1;
    void* callback = nullptr;
    BOOL noThread = FALSE, noCodecs = FALSE;
  } input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), 0);
  for (const WCHAR* name : {L"Tahoma", L"Arial"}) {
    void* family = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(name, nullptr, &family), 0) << name;
    // The family stays null if the lookup failed, and then there is nothing to free. Families must
    // be freed before the shutdown below.
    if (family) GdipDeleteFontFamily(family);
  }
  GdiplusShutdown(token);
}

}  // namespace

namespace {

// Every setter that changes something reports once; setting the same value is silent.
TEST(GraphicsObjects, ChangesAreReportedOncePerRealChange) {
  int fontChanges = 0, penChanges = 0, brushChanges = 0;
  TFont font;
  TPen pen;
  TBrush brush;
  font.OnChange = [&](TObject*) { ++fontChanges; };
  pen.OnChange = [&](TObject*) { ++penChanges; };
  brush.OnChange = [&](TObject*) { ++brushChanges; };
  font.SetName("Arial");
  font.SetName("Arial");
  font.SetSize(font.Size());
  font.SetColor(clRed);
  font.SetStyle({fsItalic});
  font.SetOrientation(900);
  // Name, colour, style and orientation count once each; the repeated name and the unchanged size
  // add nothing.
  EXPECT_EQ(fontChanges, 4);
  pen.SetWidth(2);
  pen.SetWidth(2);
  pen.SetStyle(psDash);
  pen.SetMode(pmXor);
  pen.SetColor(clBlack);
  // Width, style and mode. Black is the colour a new pen already has, so setting it is silent.
  EXPECT_EQ(penChanges, 3);
  brush.SetStyle(bsCross);
  brush.SetColor(clWhite);  // the same colour on a hatched brush: silent
  brush.SetStyle(bsClear);
  brush.SetColor(clWhite);  // makes a clear brush solid: a change
  EXPECT_EQ(brush.Style(), bsSolid);
  // The change to bsCross, the change to bsClear and the return to solid.
  EXPECT_EQ(brushChanges, 3);

  TFont copy;
  copy.Assign(&font);
  EXPECT_EQ(copy.Name(), "Arial");
  EXPECT_EQ(copy.Color(), clRed);
  EXPECT_EQ(copy.Orientation(), 900);
  EXPECT_TRUE(copy.Style().Contains(fsItalic));
  EXPECT_THROW(copy.Assign(&pen), EConvertError);
}

}  // namespace
