// Image and bitmap lists: image access in and out of range, strips and masks, the drawing
// styles as pixel probes, payloads and bitmap blocks (whose BMP images Pillow then reads),
// and bitmaps that load themselves from list files, resources and separate files that
// vmr_oracle.py wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AuxPixels.h"
#include "AuxTestSupport.h"
#include "Streaming.h"
#include "SysUtils.h"
#include "VmrBitmapList.h"
#include "VmrCompress.h"
#include "VmrCont.h"
#include "VmrImageList.h"

namespace {
// Fills an image item through its own reader: the payload of count images of width x
// height on the strip (and mask).
void LoadImages(TVmrImageListItem* item, int width, int height, int count, TBitmap* strip, TBitmap* mask = nullptr) {
  TMemoryStream payload;
  // The head byte has its lowest bit clear, which marks the payload as uncompressed.
  WriteByte(&payload, 0);
  // The height comes before the width. The reader takes the fields in exactly this order.
  WriteInt32(&payload, height);
  WriteInt32(&payload, width);
  WriteInt32(&payload, 4);
  WriteByte(&payload, mask ? 1 : 0);
  WriteInt32(&payload, count);
  // With a count of 0 no blocks follow the fields, so the strip and the mask may then be left out.
  if (count > 0) WriteBitmapBlock(&payload, strip, -1, false);
  if (count > 0 && mask) WriteBitmapBlock(&payload, mask, 2, false);
  // Writing leaves the position at the end, and the reader starts wherever the stream stands.
  payload.SetPosition(0);
  item->ReadItem(&payload);
}

// Two 2 x 2 images: the first red, lime / blue, black (transparent where black), the second
// all yellow; the mask is white at the first image's bottom right only.
class Images : public ::testing::Test {
 public:
  void SetUp() override {
    list = std::make_unique<TVmrImageList>(nullptr);
    // AppendItem returns an index, and the item is reached through it. The raw pointer is good
    // only as long as the list of the fixture exists.
    item = list->Item(list->AppendItem());
    auto strip = Filled(4, 2, clYellow);
    strip->Canvas()->SetPixel(0, 0, clRed);
    strip->Canvas()->SetPixel(1, 0, clLime);
    strip->Canvas()->SetPixel(0, 1, clBlue);
    strip->Canvas()->SetPixel(1, 1, clBlack);
    auto mask = Filled(4, 2, clBlack, pf1bit);
    mask->Canvas()->SetPixel(1, 1, clWhite);
    LoadImages(item, 2, 2, 2, strip.get(), mask.get());
    dest = Filled(6, 4, kGrey);
  }

  std::unique_ptr<TVmrImageList> list;
  TVmrImageListItem* item = nullptr;
  std::unique_ptr<TBitmap> dest;
};

TEST_F(Images, AccessByListAndImage) {
  EXPECT_EQ(list->GetImageCount(0), 2);
  EXPECT_EQ(list->GetDimension(0, 0), 2);
  EXPECT_EQ(list->GetDimension(0, 1), 2);
  // Dimension 0 is the width and 1 the height; another index gives 0.
  EXPECT_EQ(list->GetDimension(0, 2), 0);
  EXPECT_TRUE(list->IsMasked(0));
  EXPECT_TRUE(list->IsValidImage(0, 1));
  // Images lie side by side in the strip, so image 1 starts at 1 x 2 and ends at 2 x 2 pixels.
  EXPECT_EQ(list->GetImageRect(0, 1), Rect(2, 0, 4, 2));
  EXPECT_EQ(Name(list->GetPixel(Point(1, 0), 0, 0)), Name(clLime));
  EXPECT_EQ(Name(list->GetTransparentColor(0, 0)), Name(clBlue));  // the bottom-left pixel
  TBitmap copy;
  list->GetImageBitmap(0, 1, &copy);
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(Name(copy.Canvas()->Pixel(1, 1)), Name(clYellow));
  EXPECT_NE(list->ItemCanvas(0), nullptr);
}

TEST_F(Images, IndexesOutOfRangeReadNothing) {
  // The pairs are list and image: past the end and below zero for each of the two. The calls must
  // return their empty values and not raise.
  for (auto [l, i] : {std::pair{1, 0}, {-1, 0}, {0, 2}, {0, -1}}) {
    SCOPED_TRACE(std::to_string(l) + "," + std::to_string(i));
    EXPECT_FALSE(list->IsValidImage(l, i));
    EXPECT_EQ(list->GetImageRect(l, i), TRect());
    EXPECT_EQ(list->GetTransparentColor(l, i), kVmrNoPixel);
    EXPECT_EQ(list->GetPixel(Point(0, 0), l, i), kVmrNoPixel);
    TBitmap copy;
    list->GetImageBitmap(l, i, &copy);
    EXPECT_TRUE(copy.Empty());
    // Starts with values other than zero, so that the empty rectangle below must come from
    // DrawImageRect.
    TRect drawn(1, 1, 1, 1);
    list->DrawImage(dest->Canvas(), 0, 0, l, i);
    list->DrawImageRect(dest->Canvas(), Rect(0, 0, 6, 4), drawn, l, i, doStretch);
    list->DrawImageClipped(dest->Canvas(), Rect(0, 0, 6, 4), l, i, clNone, 0, doStretch);
    EXPECT_EQ(drawn, TRect());
    ExpectPixels(dest.get(), {{0, 0, kGrey}, {5, 3, kGrey}});
  }
  // A missing item of an image list counts as -1 images, while an existing one without images
  // counts 0.
  EXPECT_EQ(list->GetImageCount(1), -1);
  EXPECT_EQ(list->GetDimension(1, 0), 0);
  EXPECT_EQ(list->ItemCanvas(1), nullptr);
  EXPECT_EQ(list->GetPixel(Point(2, 0), 0, 0), kVmrNoPixel) << "outside the image";
}

TEST_F(Images, DrawingStylesAsPixels) {
  struct Case {
    const char* Name;
    uint8_t Style, Type;
    TColor Background, Blend;
    std::vector<Probe> Probes;
  };
  // The image is drawn at 1,1, so 1,1 on the destination is pixel 0,0 of the image, and the dither
  // parities count from the image's own corner. In style 0 the pixels 0,0, 1,0 and 0,1 each have
  // an even coordinate and turn white. In style 1 only 1,0 and 0,1 have coordinates of different
  // parity, so 0,0 stays red. Pixel 1,1 is transparent and shows the background, or the grey if
  // that is clNone. Style 3 ignores the background even when one is set.
  const Case cases[] = {
      {"transparent only", 3, 0, clAqua, clWhite, {{1, 1, clRed}, {2, 1, clLime}, {1, 2, clBlue}, {2, 2, kGrey}}},
      {"normal without background", 2, 0, clNone, clWhite, {{1, 1, clRed}, {2, 2, kGrey}}},
      {"normal on a background", 2, 0, clAqua, clWhite, {{1, 1, clRed}, {2, 1, clLime}, {2, 2, clAqua}}},
      {"style 0: even x or even y dithered",
       0,
       0,
       clAqua,
       clWhite,
       {{1, 1, clWhite}, {2, 1, clWhite}, {1, 2, clWhite}, {2, 2, clAqua}}},
      {"style 1: x and y of other parity dithered",
       1,
       0,
       clAqua,
       clWhite,
       {{1, 1, clRed}, {2, 1, clWhite}, {1, 2, clWhite}, {2, 2, clAqua}}},
      {"style 1 without a blend colour", 1, 0, clAqua, clNone, {{1, 1, clRed}, {2, 1, clLime}, {2, 2, clAqua}}},
      {"style 1 without a background", 1, 0, clNone, clNone, {{1, 1, clRed}, {2, 2, kGrey}}},
      {"image type 1: the mask", 3, 1, clNone, clNone, {{1, 1, clBlack}, {2, 2, clWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dest = Filled(6, 4, kGrey);
    item->DrawingStyle = c.Style;
    item->ImageType = c.Type;
    item->BackgroundColor = c.Background;
    item->BlendColor = c.Blend;
    list->DrawImage(dest->Canvas(), 1, 1, 0, 0);
    ExpectPixels(dest.get(), c.Probes);
    // These two pixels touch the image's area at the upper left and the right, so an image drawn
    // too far, or the neighbour in the strip, would show.
    ExpectPixels(dest.get(), {{0, 0, kGrey}, {3, 1, kGrey}});
    // Drawing in several raster steps may change the copy mode of the canvas; the caller must get
    // the default back.
    EXPECT_EQ(dest->Canvas()->CopyMode(), cmSrcCopy);
  }
  // Unmasked, the strip is copied as it is.
  dest = Filled(6, 4, kGrey);
  item->SetMasked(false);
  list->DrawImage(dest->Canvas(), 1, 1, 0, 0);
  ExpectPixels(dest.get(), {{1, 1, clRed}, {2, 2, clBlack}});
}

TEST_F(Images, DrawsIntoRectanglesThroughTheEngine) {
  TRect drawn;
  list->DrawImageRect(dest->Canvas(), Rect(0, 0, 6, 4), drawn, 0, 0, doStretch);
  EXPECT_EQ(drawn, Rect(0, 0, 6, 4));
  // Each source pixel becomes a 3 x 2 block, and the mask is stretched along with the image, so
  // the whole lower right block stays grey.
  ExpectPixels(dest.get(), {{0, 0, clRed}, {5, 0, clLime}, {0, 3, clBlue}, {5, 3, kGrey}});
  // Unmasked, the bottom-left pixel is the colour key when asked for.
  dest = Filled(6, 4, kGrey);
  item->SetMasked(false);
  list->DrawImageRect(dest->Canvas(), Rect(0, 0, 6, 4), drawn, 0, 0, doStretch | doColorKey);
  // Blue is the bottom left pixel and thus the key, so its block lets the grey through. The black
  // pixel, transparent under the mask before, is now painted.
  ExpectPixels(dest.get(), {{0, 0, clRed}, {0, 3, kGrey}, {5, 3, clBlack}});
  dest = Filled(6, 4, kGrey);
  // Image 1 is the yellow half of the strip; any red or lime here would mean that the source
  // rectangle began at the first image.
  list->DrawImageClipped(dest->Canvas(), Rect(1, 1, 3, 3), 0, 1, clNone, 0, doClip);
  ExpectPixels(dest.get(), {{1, 1, clYellow}, {2, 2, clYellow}, {3, 3, kGrey}});
}

TEST_F(Images, StripSettings) {
  int notices = 0;
  list->OnChange = [&notices](TObject*) { ++notices; };
  item->SetWidth(0);
  item->SetHeight(-3);
  item->SetWidth(2);
  EXPECT_EQ(item->ImageCount(), 2) << "0, negative and the same value are ignored";
  EXPECT_EQ(notices, 0);
  item->SetMasked(false);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(item->ImageCount(), 2);
  EXPECT_TRUE(item->Mask()->Empty());
  // Switching the mask on again does not bring back the old one: the new mask spans the strip of 4
  // pixels and is black throughout, so the pixel at 1,1 that was transparent now shows.
  item->SetMasked(true);
  EXPECT_EQ(item->Mask()->Width(), 4);
  EXPECT_TRUE(item->Mask()->Monochrome());
  ExpectPixels(item->Mask(), {{1, 1, clBlack}, {3, 1, clBlack}});  // a new mask shows every pixel
  item->SetWidth(4);
  // One notice each for taking the mask off, putting it on and changing the width.
  EXPECT_EQ(notices, 3);
  // Images of the old width cannot be cut anew from the strip, so a real change of the width
  // empties the item.
  EXPECT_EQ(item->ImageCount(), 0);
  EXPECT_EQ(item->UsedWidth(), 0);
  EXPECT_TRUE(item->IsEmptyItem());
}

TEST_F(Images, AddingImagesChecksBeforeItChanges) {
  // 2048 images of 16 pixels fill the 32768 a strip may have.
  TVmrImageListItem full(nullptr), one(nullptr), other(nullptr), none(nullptr);
  LoadImages(&full, 16, 16, 2048, Filled(32768, 16, clRed).get());
  LoadImages(&one, 16, 16, 1, Filled(16, 16, clLime).get());
  LoadImages(&other, 8, 16, 1, Filled(8, 16, clLime).get());
  TVmrImageListItem target(nullptr);
  int notices = 0;
  target.OnChange = [&notices](TObject*) { ++notices; };
  target.AddImagesFrom(&none);
  EXPECT_EQ(notices, 0) << "no images, no change";
  // A target without images takes the size of the source's images; from then on that size is
  // binding.
  target.AddImagesFrom(&full);
  EXPECT_EQ(target.ImageCount(), 2048);
  EXPECT_EQ(target.UsedWidth(), 32768);
  EXPECT_EQ(notices, 1);
  try {
    // One more image would need 2049 x 16 = 32784 pixels, 16 past the limit.
    target.AddImagesFrom(&one);
    FAIL() << "one image too many";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message, "Too many images");
  }
  try {
    // The size error is reported although the strip is also full.
    target.AddImagesFrom(&other);
    FAIL() << "another size";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message, "Invalid image size");
  }
  // Neither refusal may leave a trace: the count, the used width and the notices are as before,
  // and the hold has ended despite the exception.
  EXPECT_EQ(target.ImageCount(), 2048);
  EXPECT_EQ(target.UsedWidth(), 32768);
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(target.ChangesHeld());
  TVmrImageList images(nullptr);
  EXPECT_EQ(Name(images.GetPixel(Point(15, 15), 0, 2047)), Name(kVmrNoPixel));
  images.Item(images.AppendItem())->Assign(&full);  // Assign copies through AddImagesFrom
  // Image 2047 starts at 2047 x 16 = 32752, so its pixel 15 lies in column 32767, the last one a
  // full strip has.
  EXPECT_EQ(Name(images.GetPixel(Point(15, 15), 0, 2047)), Name(clRed));
}

TEST_F(Images, DamagedPayloadsLeaveTheItemAsItWas) {
  struct Case {
    const char* Name;
    int Width, Height, Count, StripWidth;
    const char* Error;
  };
  // In the third case 2049 x 16 = 32784 passes the limit of 32768. In the last, three images of 2
  // pixels need 6 columns and the strip has 4.
  const Case cases[] = {
      {"no width", 0, 2, 1, 2, "Invalid image size"},
      {"negative height", 2, -1, 1, 2, "Invalid image size"},
      {"offsets past 16 bits", 16, 2, 2049, 16, "Too many images"},
      {"a strip narrower than its images", 2, 2, 3, 4, "Invalid image size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      LoadImages(item, c.Width, c.Height, c.Count, Filled(c.StripWidth, 2, clRed).get());
      FAIL() << "read";
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message, c.Error);
    }
    EXPECT_EQ(item->ImageCount(), 2);
    EXPECT_EQ(item->Width(), 2);
    // The damaged payloads carry no mask, so an item still masked shows that the fields read were
    // not stored before all the checks had passed.
    EXPECT_TRUE(item->Masked());
    EXPECT_EQ(Name(list->GetPixel(Point(0, 0), 0, 0)), Name(clRed));
  }
}

TEST_F(Images, PayloadsRoundTripInEveryForm) {
  const TVmrSavePixelFormat formats[] = {spfDefault, spfMono, spf4bit, spf8bit, spf16bit};
  for (bool compressed : {false, true})
    for (TVmrSavePixelFormat format : formats) {
      SCOPED_TRACE(std::to_string(format) + (compressed ? " compressed" : ""));
      item->SetPixelFormat(format);
      item->SetCompressed(compressed);
      TMemoryStream stream;
      item->WriteItem(&stream);
      // The first byte joins the compression bit with the flags of the pixel format, which is how
      // the reader knows the form of the rest.
      EXPECT_EQ(stream.Bytes()[0], (compressed ? 1 : 0) | PixelFormatFlags(format));
      stream.SetPosition(0);
      TVmrImageList copy(nullptr);
      TVmrImageListItem* read = copy.Item(copy.AppendItem());
      read->ReadItem(&stream);
      // The reader must stop exactly at the end of its payload; in a longer stream the next record
      // begins there.
      EXPECT_EQ(stream.Position(), stream.Size());
      EXPECT_EQ(read->PixelFormat(), format);
      EXPECT_EQ(read->ImageCount(), 2);
      EXPECT_TRUE(read->Masked());
      TColor expected = format == spfMono ? clBlack : clBlue;  // blue is dark: black in two colours
      EXPECT_EQ(Name(copy.GetPixel(Point(0, 1), 0, 0)), Name(expected));
      EXPECT_EQ(Name(copy.GetPixel(Point(1, 1), 0, 1)), Name(format == spfMono ? clWhite : clYellow));
      // The mask keeps its two colours whatever format was chosen for the image.
      EXPECT_EQ(Name(read->Mask()->Canvas()->Pixel(1, 1)), Name(clWhite));
      EXPECT_EQ(Name(read->Mask()->Canvas()->Pixel(0, 1)), Name(clBlack));
    }
}

TEST_F(Images, OlderStreamsCarryThePayloadAsBitmap) {
  // "Bitmap" holds the payload without the item head; it is read, never written.
  TMemoryStream payload;
  item->WriteItem(&payload);
  // The first byte is the item head, which the older form does not have. Without it the width and
  // height have to come from their own properties.
  const Bytes bytes(payload.Bytes().begin() + 1, payload.Bytes().end());
  std::string hex;
  for (uint8_t b : bytes) hex += IntToHex(b, 2);
  const std::string text =
      "object Images: TVmrImageList\r\n  object TVmrImageListItem\r\n    Width = 2\r\n"
      "    Height = 2\r\n    Bitmap = {" +
      hex + "}\r\n  end\r\nend\r\n";
  TVmrImageList copy(nullptr);
  ReadComponentFromText(text, &copy);
  ASSERT_EQ(copy.ItemCount(), 1);
  EXPECT_EQ(copy.GetImageCount(0), 2);
  EXPECT_EQ(Name(copy.GetPixel(Point(0, 0), 0, 0)), Name(clRed));
  const std::string written = WriteComponentToText(&copy);
  EXPECT_EQ(written.find("Bitmap"), std::string::npos) << written;
  // Read in the old form, the item is written in the new one, so storing a component once converts
  // it.
  EXPECT_NE(written.find("Internal = {"), std::string::npos) << written;
}

// ---- Bitmap lists -------------------------------------------------------------------------
// The oracle's files by a Windows path, as the library builds its own from them.
std::string WindowsOracleFile(const std::string& name) { return "vmr_oracle\\" + name; }

// Each line holds a picture's number followed by its pixels as hexadecimal colours. The first line
// with the wanted number is returned.
std::vector<std::string> PicturePixels(int ident) {
  std::ifstream in(OracleFile("pictures.txt"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    int id;
    fields >> id;
    if (id != ident) continue;
    std::vector<std::string> pixels;
    for (std::string p; fields >> p;) pixels.push_back(p);
    return pixels;
  }
  ADD_FAILURE() << "picture " << ident << " missing";
  return {};
}

void ExpectPicture(TBitmap* bitmap, int ident) {
  // The size is asserted before the pixels are read. A failed assertion leaves only this helper,
  // and the calling test goes on.
  ASSERT_EQ(bitmap->Width(), 3);
  ASSERT_EQ(bitmap->Height(), 2);
  const std::vector<std::string> pixels = PicturePixels(ident);
  for (int i = 0; i < 6; ++i) {
    const int32_t c = ColorToRGB(bitmap->Canvas()->Pixel(i % 3, i / 3));
    // A colour value holds red in its lowest byte, then green, then blue, whereas the text is in
    // the order red, green, blue: clRed, 0x0000FF, becomes "ff0000".
    EXPECT_EQ(LowerCase(Format("%.2x%.2x%.2x", {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF})), pixels[size_t(i)]) << i;
  }
}

TEST(BitmapList, LoadsLazilyFromEachSource) {
  struct Case {
    const char* Name;
    TVmrSourceKind Kind;
    TVmrPathPrefix Prefix;
    std::string File;
    int Ident;
  };
  const Case cases[] = {
      {"list file", skListFile, ppFixed, WindowsOracleFile("bitmaps_p.vmrlist"), 2},
      {"compressed list file", skListFile, ppFixed, WindowsOracleFile("bitmaps_z.vmrlist"), 3},
      {"resources", skResources, ppProgram, "", 2},
      {"separate files", skFiles, ppFixed, WindowsOracleFile("pictures.bml"), 3},
      {"separate files, first three letters", skFiles, ppFixed, WindowsOracleFile("picture_list.x"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TVmrBitmapList list(nullptr);
    list.SourceKind = c.Kind;
    list.PathPrefix = c.Prefix;
    list.FileName = c.File;
    TVmrBitmapListItem* item = list.Item(list.AppendItem());
    item->SetIdent(static_cast<uint16_t>(c.Ident));
    int notices = 0;
    list.OnChange = [&notices](TObject*) { ++notices; };
    EXPECT_EQ(list.GetImageCount(0), 1);
    // Asking for the bitmap is what loads it. The getter reads the picture named by Ident from the
    // list's source, and that must count as no change, since otherwise a mere look would mark the
    // owner as modified.
    ExpectPicture(item->Bitmap(), c.Ident);
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(item->ChangesHeld());
  }
  // Source kind 0, or a module's, loads nothing; and nothing loads while loading.
  TVmrBitmapList list(nullptr);
  TVmrBitmapListItem* item = list.Item(list.AppendItem());
  EXPECT_TRUE(item->Bitmap()->Empty());
  list.SourceKind = skModule;
  EXPECT_TRUE(item->Bitmap()->Empty());
  list.SourceKind = skListFile;
  list.PathPrefix = ppFixed;
  list.FileName = WindowsOracleFile("bitmaps_p.vmrlist");
  item->SetState(csLoading, true);
  // Asking while loading must not use up the one chance to load: the same call succeeds once the
  // state is cleared.
  EXPECT_TRUE(item->Bitmap()->Empty());
  item->SetState(csLoading, false);
  EXPECT_FALSE(item->Bitmap()->Empty());
  // A list file of another kind, or a missing file, raises; the hold ends all the same.
  list.FileName = WindowsOracleFile("strings_p.vmrlist");
  // A fresh item is needed, because the first one already has its picture and would not go back to
  // the file.
  TVmrBitmapListItem* second = list.Item(list.AppendItem());
  EXPECT_THROW(second->Bitmap(), Exception);
  EXPECT_FALSE(second->ChangesHeld());
  list.SourceKind = skFiles;
  // With separate files the same file name leads to a picture file that does not exist, so the
  // error is that of opening a file.
  EXPECT_THROW(second->Bitmap(), EFOpenError);
}

TEST(BitmapList, AccessAndItemsRoundTrip) {
  TVmrBitmapList list(nullptr);
  list.SourceKind = skListFile;
  list.PathPrefix = ppFixed;
  list.FileName = WindowsOracleFile("bitmaps_p.vmrlist");
  list.AppendItem();
  list.Item(0)->SetIdent(1);
  EXPECT_TRUE(list.IsValidImage(0, 5)) << "one bitmap whatever the image index";
  EXPECT_EQ(list.GetDimension(0, 0), 3);
  EXPECT_EQ(list.GetImageRect(0, 0), Rect(0, 0, 3, 2));
  EXPECT_EQ(Name(list.GetPixel(Point(2, 1), 0, 0)), Name(clRed));
  EXPECT_EQ(Name(list.GetTransparentColor(0, 0)), Name(clBlack));
  EXPECT_FALSE(list.IsMasked(0));
  // Unlike an image list, which answers -1, a bitmap list gives 0 for an item it does not have.
  EXPECT_EQ(list.GetImageCount(1), 0);
  EXPECT_EQ(list.GetTransparentColor(1, 0), kVmrNoPixel);
  EXPECT_EQ(list.GetPixel(Point(3, 0), 0, 0), kVmrNoPixel);
  EXPECT_EQ(list.ItemCanvas(1), nullptr);

  auto dest = Filled(6, 4, kGrey);
  list.DrawImage(dest->Canvas(), 1, 1, 0, 0);
  // The 3 x 2 bitmap covers x from 1 to 3 and y from 1 to 2, so 4,1 is the first pixel to its
  // right.
  ExpectPixels(dest.get(), {{1, 1, clBlue}, {3, 1, clWhite}, {1, 2, clBlack}, {4, 1, kGrey}});
  TRect drawn;
  dest = Filled(6, 4, kGrey);
  list.DrawImageRect(dest->Canvas(), Rect(0, 0, 6, 4), drawn, 0, 0, doStretch | doBrushCopy);
  EXPECT_EQ(drawn, Rect(0, 0, 6, 4));
  dest = Filled(6, 4, kGrey);
  list.DrawImageClipped(dest->Canvas(), Rect(0, 0, 2, 2), 0, 0, clNone, 0, doClip | doTile);
  // Only 2 of the bitmap's 3 columns fit into the clipped rectangle; 2,0 would be painted without
  // the clip.
  ExpectPixels(dest.get(), {{0, 0, clBlue}, {1, 0, clBlue}, {2, 0, kGrey}});

  for (bool compressed : {false, true})
    for (TVmrSavePixelFormat format : {spfDefault, spf8bit, spf16bit}) {
      SCOPED_TRACE(std::to_string(format) + (compressed ? " compressed" : ""));
      list.Item(0)->SetCompressed(compressed);
      list.Item(0)->SetPixelFormat(format);
      TMemoryStream stream;
      list.SaveItems(&stream, true);
      stream.SetPosition(0);
      TVmrBitmapList copy(nullptr);
      // The copy is given no source kind and no file name, so its picture can come only from the
      // stream.
      copy.LoadItems(&stream, true);
      ExpectPicture(copy.Item(0)->Bitmap(), 1);
      EXPECT_EQ(copy.Item(0)->Ident(), 1);
      EXPECT_EQ(copy.Item(0)->PixelFormat(), format);
    }
  TVmrBitmapListItem empty(nullptr);
  TMemoryStream record;
  empty.WriteItem(&record);
  // An item without a picture is written as a single zero byte, with no fields or blocks after it.
  EXPECT_EQ(Hex(record.Bytes()), "00");
}

// BMP images of every colour count for Pillow, with what each must show.
TEST(BitmapBlocks, LeaveImagesForPillow) {
  const std::filesystem::path folder = "vmr_bitmaps";
  std::filesystem::create_directories(folder);
  std::ofstream manifest(folder / "bitmaps.txt");
  auto colours = Filled(4, 2, clRed);
  const TColor pixels[] = {clRed, clLime, clBlue, clYellow, clBlack, clWhite, clAqua, clFuchsia};
  for (int i = 0; i < 8; ++i) colours->Canvas()->SetPixel(i % 4, i / 4, pixels[i]);
  auto mono = Filled(4, 2, clBlack, pf1bit);
  mono->Canvas()->SetPixel(1, 0, clWhite);
  mono->Canvas()->SetPixel(2, 1, clWhite);
  struct Case {
    const char* File;
    TBitmap* Bitmap;
    int Colors, Bits;
  };
  auto eight = Filled(4, 2, clRed, pf8bit);
  for (int i = 0; i < 8; ++i) eight->Canvas()->SetPixel(i % 4, i / 4, pixels[i]);
  // Asking for 0 colours keeps the bitmap's own depth, 24 bits for the true colour bitmap and 8
  // for the paletted one. A count of 65536 is above what a colour table serves and gives 24 bits.
  const Case cases[] = {
      {"mono.bmp", mono.get(), 2, 1},           {"colors16.bmp", colours.get(), 16, 4},
      {"colors256.bmp", colours.get(), 256, 8}, {"own24.bmp", colours.get(), 0, 24},
      {"own8.bmp", eight.get(), 0, 8},          {"colors65536.bmp", colours.get(), 65536, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const Bytes image = WriteBitmapAsDib(c.Bitmap, c.Colors);
    WriteFile((folder / c.File).string(), image);
    // A manifest line holds the file name, the bits per pixel, the width of 4 and then the eight
    // colours row by row. They are taken from the bitmap itself, so they already show what its own
    // format made of them.
    manifest << c.File << " " << c.Bits << " 4";
    for (int i = 0; i < 8; ++i) {
      const int32_t p = ColorToRGB(c.Bitmap->Canvas()->Pixel(i % 4, i / 4));
      manifest << LowerCase(Format(" %.2x%.2x%.2x", {p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}));
    }
    manifest << "\n";
    // The same bytes make the block, and read back as the same picture.
    TMemoryStream block;
    WriteBitmapBlock(&block, c.Bitmap, c.Colors, false);
    // The block is the same image with four more bytes.
    EXPECT_EQ(block.Size(), static_cast<int64_t>(image.size()) + 4);
    block.SetPosition(0);
    TBitmap read;
    ReadBitmapBlock(&block, &read, false);
    EXPECT_EQ(Name(read.Canvas()->Pixel(1, 0)), Name(c.Bitmap->Canvas()->Pixel(1, 0)));
  }
  // Compressed, a monochrome bitmap is always two colours.
  TMemoryStream compressed;
  WriteBitmapBlock(&compressed, mono.get(), 256, true);
  compressed.SetPosition(0);
  TMemoryStream plain;
  DecompressStream(&compressed, &plain);
  // In a BMP file the bits per pixel stand at byte 28, 14 bytes of file header and 14 into the
  // info header. The value is 1 although 256 colours were asked for, and the unpacked data starts
  // directly with the image.
  EXPECT_EQ(plain.Bytes()[28], 1);
  TBitmap none;
  EXPECT_THROW(WriteBitmapAsDib(&none, 2), EInvalidGraphic);
}

TEST(GlobalLists, AStoredInternalNameFindsTheGlobalList) {
  EXPECT_EQ(GlobalImageListNamed("VmrBML30"), nullptr) << "no global container yet";
  GlobalContainer = new TVmrContainer(nullptr);
  EXPECT_EQ(GlobalImageListNamed("VmrBML30"), GlobalContainer->BitmapList());
  EXPECT_EQ(GlobalImageListNamed("VmrIML30"), GlobalContainer->ImageList());
  // Only the two picture lists can be found by this function; the string list's name gives null
  // although the global container exists.
  EXPECT_EQ(GlobalImageListNamed("VmrSLL30"), nullptr);
  // A container being designed copies its changed lists into the global one.
  TVmrContainer designed(nullptr);
  designed.SetDesigning(true);
  designed.StringList()->AppendItem();
  // The item was appended to the list of the designed container and arrived in the global one
  // through the change notice. The running container below does the same and leaves the global
  // lists alone.
  EXPECT_EQ(GlobalContainer->StringList()->ItemCount(), 1);
  TVmrContainer running(nullptr);
  running.WaveList()->AppendItem();
  EXPECT_EQ(GlobalContainer->WaveList()->ItemCount(), 0);
  // The global is freed and set to null before the two local containers go, and any later test
  // again starts without a global container.
  FreeAndNil(GlobalContainer);
}
}  // namespace
