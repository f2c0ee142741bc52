// Image lists: drawing enabled and disabled, masks, change links.
#include "GraphicsTestSupport.h"
#include "ImgList.h"
#include "Streaming.h"

namespace {

// Two 8 x 8 images side by side: a blue square on fuchsia, then a red square on fuchsia.
std::unique_ptr<TBitmap> TwoImages() {
  auto strip = WhiteBitmap(16, 8, pfDevice);
  TCanvas* c = strip->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 16, 8));
  c->Brush()->SetColor(clBlue);
  // The right and bottom edges are not filled, so the square covers pixels 2 to 5. The red one
  // starts at 10 - 8 = 2 in its own image, so both images can be probed at the same places.
  c->FillRect(Rect(2, 2, 6, 6));
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(10, 2, 14, 6));
  return strip;
}

class ImageListTest : public ::testing::Test {
 protected:
  // The list has no owner; the fixture holds it, and each test gets a new one.
  TImageList list{nullptr};
  std::unique_ptr<TBitmap> target = WhiteBitmap(20, 20);
  void SetUp() override {
    // The size is set while the list is empty, because a new width would throw away images added
    // before.
    list.SetWidth(8);
    list.SetHeight(8);
    target->Canvas()->Brush()->SetColor(clLime);
    target->Canvas()->FillRect(Rect(0, 0, 20, 20));
  }
  TColor At(int x, int y) { return target->Canvas()->Pixel(x, y); }
};

TEST_F(ImageListTest, AddMaskedCutsAStripAndLeavesTheMaskColourOut) {
  auto strip = TwoImages();
  // The result is the index of the first image added. The strip is cut by the list's width: 16 / 8
  // gives two images.
  EXPECT_EQ(list.AddMasked(strip.get(), clFuchsia), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(strip->Canvas()->Pixel(0, 0), clFuchsia);  // the caller's bitmap is untouched
  list.Draw(target->Canvas(), 0, 0, 1);
  EXPECT_EQ(At(3, 3), clRed);
  EXPECT_EQ(At(0, 0), clLime);
  list.Draw(target->Canvas(), 10, 10, 0);
  // The image starts at (10, 10), so this is its pixel (3, 3), inside the square.
  EXPECT_EQ(At(13, 13), clBlue);
  EXPECT_EQ(At(10, 10), clLime);
}

TEST_F(ImageListTest, ImagesWithAMaskBitmap) {
  auto image = WhiteBitmap(8, 8, pfDevice);
  image->Canvas()->Brush()->SetColor(clNavy);
  image->Canvas()->FillRect(Rect(0, 0, 8, 8));
  auto mask = WhiteBitmap(8, 8, pf1bit);  // white: transparent
  mask->Canvas()->Brush()->SetColor(clBlack);
  // Black marks what is drawn: columns 0 to 3 show the image, columns 4 to 7 let the target
  // through.
  mask->Canvas()->FillRect(Rect(0, 0, 4, 8));
  EXPECT_EQ(list.Add(image.get(), mask.get()), 0);
  list.Draw(target->Canvas(), 0, 0, 0);
  EXPECT_EQ(At(1, 1), clNavy);
  EXPECT_EQ(At(6, 1), clLime);
}

TEST_F(ImageListTest, DisabledImagesAreEmbossedInTheButtonColours) {
  auto strip = TwoImages();
  list.AddMasked(strip.get(), clFuchsia);
  list.Draw(target->Canvas(), 0, 0, 0, false);
  // The button colours are symbolic values of the system. They have to be resolved first, as a
  // pixel holds the actual colour.
  const TColor shadow = TColor(ColorToRGB(clBtnShadow)), highlight = TColor(ColorToRGB(clBtnHighlight));
  // The square covers 2 to 5 and its shifted copy 3 to 6. Both cover (3, 3), where the shadow has
  // to lie on top; only the copy reaches (6, 6), and neither reaches (7, 7).
  EXPECT_EQ(At(3, 3), shadow);     // the square itself
  EXPECT_EQ(At(6, 6), highlight);  // its copy one pixel down and right shows past it
  EXPECT_EQ(At(0, 0), clLime);     // the transparent part stays
  EXPECT_EQ(At(7, 7), clLime);
}

TEST_F(ImageListTest, IndexesOutsideTheListDrawNothing) {
  auto strip = TwoImages();
  list.AddMasked(strip.get(), clFuchsia);
  // With two images, 2 is the first index past the end. Draw ignores a bad index, while Delete
  // raises an error.
  list.Draw(target->Canvas(), 0, 0, 2);
  list.Draw(target->Canvas(), 0, 0, -1);
  EXPECT_EQ(At(3, 3), clLime);
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
}

TEST_F(ImageListTest, ImagesComeBackAsBitmapsAndIcons) {
  auto strip = TwoImages();
  list.AddMasked(strip.get(), clFuchsia);
  TBitmap image;
  list.GetBitmap(1, &image);
  EXPECT_EQ(image.Width(), 8);
  EXPECT_EQ(image.Canvas()->Pixel(3, 3), clRed);
  // A bitmap has no transparency to carry here, so the part left out by the mask arrives as white.
  EXPECT_EQ(image.Canvas()->Pixel(0, 0), clWhite);
  TIcon icon;
  list.GetIcon(0, &icon);
  EXPECT_EQ(icon.Width(), 8);
  target->Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(At(3, 3), clBlue);
  EXPECT_EQ(At(0, 0), clLime);
  EXPECT_EQ(list.AddIcon(&icon), 2);
  list.Delete(0);
  // The icon made three images, and one was deleted.
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(ImageListTest, ChangeLinksHearOfChangesUntilEitherSideGoes) {
  int heard = 0;
  auto link = std::make_unique<TChangeLink>();
  link->OnChange = [&](TObject*) { ++heard; };
  list.RegisterChanges(link.get());
  EXPECT_EQ(link->Sender, &list);
  auto strip = TwoImages();
  list.AddMasked(strip.get(), clFuchsia);
  list.Clear();
  // Adding the strip counts as one change although it brought two images; clearing is the second.
  EXPECT_EQ(heard, 2);
  link.reset();  // unregisters itself
  list.AddMasked(strip.get(), clFuchsia);
  EXPECT_EQ(heard, 2);

  // Here the list goes first. It has to reset Sender, or the link would keep pointing to a list
  // that is gone.
  TChangeLink survivor;
  {
    TImageList gone(nullptr);
    gone.RegisterChanges(&survivor);
  }
  EXPECT_EQ(survivor.Sender, nullptr);
}

TEST_F(ImageListTest, ANewSizeEmptiesTheListAndAssignCopiesIt) {
  auto strip = TwoImages();
  list.AddMasked(strip.get(), clFuchsia);
  TImageList copy(nullptr);
  copy.Assign(&list);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Width(), 8);
  copy.Draw(target->Canvas(), 0, 0, 1);
  EXPECT_EQ(At(3, 3), clRed);
  // The copy was made before this, so it must keep its own images while the list loses them.
  list.SetWidth(16);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(copy.Count(), 2);
}

TEST_F(ImageListTest, ImagesAreStoredInTheDescriptionInTheSystemsFormat) {
  auto strip = TwoImages();
  list.SetName("Images");
  // The high word is the top and the low word the left, and the shift binds before the or. The
  // text below shows them as Top = 40 and Left = 24.
  list.SetDesignInfo(40 << 16 | 24);
  list.AddMasked(strip.get(), clFuchsia);
  std::string text = WriteComponentToText(&list);
  EXPECT_EQ(text.rfind("object Images: TImageList\r\n  Height = 8\r\n  Width = 8\r\n  Left = 24\r\n  Top = 40\r\n"
                       "  Bitmap = {\r\n    494C0101",
                       0),
            0u)
      << text;
  // The block is what the system writes: "IL", version 1.1, the image count and size.
  TMemoryStream block;
  list.WriteData(&block);
  const std::vector<uint8_t>& b = block.Bytes();
  ASSERT_GT(b.size(), 28u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4), (std::vector<uint8_t>{'I', 'L', 1, 1}));
  // The 16-bit fields are stored low byte first and put together by hand.
  EXPECT_EQ(b[4] | b[5] << 8, 2);    // images
  EXPECT_EQ(b[10] | b[11] << 8, 8);  // width
  EXPECT_EQ(b[12] | b[13] << 8, 8);  // height

  // Read back: the images with their transparency, at the stored size.
  TImageList back(nullptr);
  ReadComponentFromText(text, &back);
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Width(), 8);
  EXPECT_EQ(back.DesignInfo(), 40 << 16 | 24);
  back.Draw(target->Canvas(), 0, 0, 1);
  back.Draw(target->Canvas(), 10, 10, 0);
  EXPECT_EQ(At(3, 3), clRed);
  EXPECT_EQ(At(0, 0), clLime);
  EXPECT_EQ(At(13, 13), clBlue);
  EXPECT_EQ(At(10, 10), clLime);
  // Equal text shows that the name, position, size and image data all survived the trip.
  EXPECT_EQ(WriteComponentToText(&back), text);

  // An empty list stores no block; a damaged block is refused and leaves the list as it was.
  TImageList empty(nullptr);
  EXPECT_EQ(WriteComponentToText(&empty).find("Bitmap"), std::string::npos);
  // The cuts leave nothing, a part of the four opening bytes, the fields checked above without all
  // that follows, and half of the block.
  for (size_t keep : {size_t{0}, size_t{3}, size_t{28}, b.size() / 2}) {
    TMemoryStream damaged;
    damaged.WriteBuffer(b.data(), static_cast<int32_t>(keep));
    damaged.SetPosition(0);
    try {
      back.ReadData(&damaged);
      ADD_FAILURE() << "no error after " << keep << " bytes";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message, "Failed to read ImageList data from stream");
    }
    // The same list takes each damaged block in turn, so a failed read must not have emptied or
    // half filled it.
    EXPECT_EQ(back.Count(), 2) << keep;
  }
}

}  // namespace
