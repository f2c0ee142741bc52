// TGDIPPicture: bytes kept untouched, drawn and measured through GDI+ under Wine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GDIPicture.h"
#include "RenderProbe.h"
#include "Streaming.h"

using namespace render_probe;

namespace {

// Records the picture's events in order.
struct Events {
  // Each change is noted with the width read while the handler runs, so "change 40" proves the
  // picture was already measured when OnChange came.
  std::vector<std::string> seen;
  // The handlers keep the address of this object and of the picture, so an Events has to stay
  // where it was built while the picture can still fire. Built after a load, it records only what
  // happens later.
  explicit Events(TGDIPPicture& p) {
    p.OnChange = [this, &p](TObject*) { seen.push_back("change " + std::to_string(p.Width())); };
    p.OnClear = [this](TObject*) { seen.push_back("clear"); };
  }
};

TEST(GDIPPicture, LoadsAFileUntouchedAndMeasuresItBeforeTheChange) {
  TGDIPPicture picture;
  EXPECT_TRUE(picture.Empty());
  Events events(picture);
  picture.LoadFromFile(PicturePath("quad.png"));
  EXPECT_FALSE(picture.Empty());
  EXPECT_EQ(picture.Width(), 40);
  EXPECT_EQ(picture.Height(), 30);
  // Loading from a file fires OnClear first, even on a picture that was empty, and OnChange once
  // the new size is known.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"clear", "change 40"}));
  EXPECT_EQ(SavedBytes(&picture), PictureBytes("quad.png"));
  picture.SetWidth(5);  // a picture's size is its file's
  EXPECT_EQ(picture.Width(), 40);
}

// The picture is filled first, so the failed load has old content to drop. It must neither throw
// nor keep the previous bytes.
TEST(GDIPPicture, AMissingOrUnreadableFileLeavesItEmptyWithoutBytes) {
  TGDIPPicture picture;
  picture.LoadFromFile(PicturePath("quad.png"));
  Events events(picture);
  EXPECT_NO_THROW(picture.LoadFromFile(PicturePath("missing.png")));
  EXPECT_TRUE(picture.Empty());
  EXPECT_TRUE(picture.Data().empty());
  EXPECT_TRUE(SavedBytes(&picture).empty());
  // Going from full to empty through a failed load stays silent: not even OnClear is fired.
  EXPECT_TRUE(events.seen.empty());
}

TEST(GDIPPicture, StreamsAndStoredFormsGiveBackTheSameBytes) {
  const std::vector<uint8_t> file = PictureBytes("quad.jpg");
  TGDIPPicture picture;
  Events events(picture);
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), static_cast<int32_t>(file.size()));  // read from its start
  picture.LoadFromStream(&stream);
  // A stream load gives just the change, without the "clear" that a file load puts before it.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"change 40"}));
  EXPECT_EQ(SavedBytes(&picture), file);

  TGDIPPicture stored;
  Events quiet(stored);
  TMemoryStream data;
  picture.WriteData(&data);
  // WriteData leaves the position behind the bytes it wrote, so the stream is wound back before
  // ReadData.
  data.SetPosition(0);
  stored.ReadData(&data);
  EXPECT_EQ(stored.Data(), file);
  EXPECT_FALSE(stored.Empty());
  EXPECT_EQ(stored.Width(), 0);  // not measured while a form is read
  EXPECT_TRUE(quiet.seen.empty());
  // A null stream is ignored: the bytes loaded earlier stay, where a missing file would have
  // dropped them.
  picture.LoadFromStream(nullptr);
  EXPECT_EQ(picture.Data(), file);
}

// The target is 80 x 40 but the picture stays 20 x 10 and sits at the top left corner of the
// target, covering (10,10) to (30,20). The magenta at (11,11) has to leave the white background
// showing.
TEST(GDIPPicture, ABmpIsDrawnAtItsSizeWithTheBottomLeftColourTransparent) {
  TGDIPPicture picture;
  picture.LoadFromFile(PicturePath("framed.bmp"));  // 20 x 10, magenta frame, red middle
  auto bitmap = WhiteBitmap(100, 60);
  picture.Draw(bitmap->Canvas(), Rect(10, 10, 90, 50));
  EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 20, 15), clRed, 0));
  EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 11, 11), clWhite, 0));
  // The frame is 4 pixels wide at the sides and 2 high above and below, so the red runs from 10+4
  // to 30-4 across and from 10+2 to 20-2 down.
  EXPECT_EQ(BoundingBoxOf(bitmap.get(), clRed, 0), Rect(14, 12, 26, 18));
}

TEST(GDIPPicture, OtherFormatsAreStretchedToTheRectangle) {
  for (const char* name : {"quad.png", "quad.gif", "quad.tif"}) {
    TGDIPPicture picture;
    picture.LoadFromFile(PicturePath(name));
    auto bitmap = WhiteBitmap(100, 70);
    // The 40 x 30 picture fills 80 x 60, so each coloured quadrant becomes 40 x 30. The samples
    // lie 2 or 3 pixels inside the corners, away from the blended middle, and (8,3) lies just
    // outside the rectangle.
    picture.Draw(bitmap->Canvas(), Rect(10, 5, 90, 65));  // twice the size
    EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 12, 7), clRed)) << name;
    EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 87, 7), clLime)) << name;
    EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 12, 62), clBlue)) << name;
    EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 87, 62), clWhite)) << name;
    EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 8, 3), clWhite, 0)) << name;
  }
}

TEST(GDIPPicture, AssigningNothingChangesThenClears) {
  TGDIPPicture picture;
  picture.LoadFromFile(PicturePath("quad.png"));
  Events events(picture);
  picture.Assign(nullptr);
  EXPECT_TRUE(picture.Empty());
  EXPECT_TRUE(picture.Data().empty());
  // The order is the reverse of a file load: OnChange comes while the old width of 40 can still be
  // read, and OnClear follows.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"change 40", "clear"}));
}

TEST(GDIPPicture, AssignTakesPicturesBitmapsAndHolders) {
  TGDIPPicture source;
  source.LoadFromFile(PicturePath("quad.png"));
  TGDIPPicture copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Data(), source.Data());
  EXPECT_EQ(copy.Width(), 40);

  TGDIPPicture empty, fromEmpty;
  fromEmpty.Assign(&empty);
  EXPECT_TRUE(fromEmpty.Empty());

  auto bitmap = WhiteBitmap(12, 7);
  TGDIPPicture fromBitmap;
  fromBitmap.Assign(bitmap.get());
  EXPECT_FALSE(fromBitmap.Empty());
  // A bitmap is taken over as the bytes it would save to a stream, and the size is then measured
  // from those.
  EXPECT_EQ(fromBitmap.Data(), SavedBytes(bitmap.get()));
  EXPECT_EQ(fromBitmap.Width(), 12);
  EXPECT_EQ(fromBitmap.Height(), 7);

  TPicture holder;
  holder.SetBitmap(bitmap.get());
  TGDIPPicture fromHolder;
  fromHolder.Assign(&holder);
  EXPECT_EQ(fromHolder.Width(), 12);
}

// The two cases differ in result but are both silent: assigning a picture to itself keeps its
// bytes, while a source of an unsupported class empties it.
TEST(GDIPPicture, AnUnsupportedSourceOrItselfChangesNothingAudibly) {
  TGDIPPicture picture;
  picture.LoadFromFile(PicturePath("quad.png"));
  Events events(picture);
  picture.Assign(&picture);
  EXPECT_FALSE(picture.Empty());
  EXPECT_EQ(picture.Data(), PictureBytes("quad.png"));

  TStringList strings;
  EXPECT_NO_THROW(picture.Assign(&strings));
  EXPECT_TRUE(picture.Empty());
  EXPECT_TRUE(SavedBytes(&picture).empty());
  EXPECT_TRUE(events.seen.empty());
}

// A component that keeps a picture in a published property, as the glow button does.
class TPictureHolder : public TComponent {
  CLASSLIB_CLASS(TPictureHolder, TComponent)
  using TComponent::TComponent;
  // Publishing the getter and setter is what lets the component writer and reader reach the
  // picture under the name Glyph.
  static void Publish(TPublisher<TPictureHolder>& p) {
    p.Property("Glyph", &TPictureHolder::Glyph, &TPictureHolder::SetGlyph);
  }
  TGDIPPicture* Glyph() const { return glyph_.get(); }
  // Copies the content into the picture owned here. The argument stays the caller's, and null
  // empties the glyph.
  void SetGlyph(TGDIPPicture* glyph) { glyph_->Assign(glyph); }

 private:
  std::unique_ptr<TGDIPPicture> glyph_ = std::make_unique<TGDIPPicture>();
};
CLASSLIB_IMPLEMENT(TPictureHolder)

TEST(GDIPPicture, StoredFormsCarryTheBytesAsData) {
  RegisterClasses({TPictureHolder::StaticClass()});
  TPictureHolder holder(nullptr);
  holder.SetName("Holder");
  holder.Glyph()->LoadFromFile(PicturePath("quad.gif"));
  const std::string text = WriteComponentToText(&holder);
  // The picture is written as a nested binary property, its bytes between braces.
  EXPECT_NE(text.find("Glyph.Data = {"), std::string::npos) << text;
  TPictureHolder back(nullptr);
  ReadComponentFromText(text, &back);
  EXPECT_EQ(back.Glyph()->Data(), PictureBytes("quad.gif"));

  // After a failed load there are no bytes, so the stored text must not mention the property at
  // all.
  TPictureHolder none(nullptr);
  none.SetName("None");
  none.Glyph()->LoadFromFile(PicturePath("missing.gif"));
  EXPECT_EQ(WriteComponentToText(&none).find("Glyph"), std::string::npos);
}

}  // namespace
