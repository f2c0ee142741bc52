// The GIF format without the picture classes: every fixture's frames decode to Pillow's
// pixels, broken files yield what they hold, and what the encoder writes decodes back.
#include <gtest/gtest.h>

#include <random>

#include "ZqGIFCodec.h"
#include "picture_fixtures.h"

using namespace zqgif;
using picture_fixtures::Bytes;

namespace {

// Checks the GIF codec on plain records, without any picture object. Bytes go through ReadGif into
// a file record, ApplyGraphicControl turns a frame's control block into timing and a transparent
// colour, and DecodeToDib produces an in-memory bitmap file whose pixels DibColor looks up.
// Expected values come from Pillow's frames, from hand-built byte arrays, or from pixels that
// EncodeLzw has just packed. ApplyGraphicControl runs ahead of decoding wherever transparency
// matters, because the colour it reports can differ from the one stored in the file.
TFileRecord Read(const std::vector<uint8_t>& bytes) { return ReadGif(bytes.data(), bytes.size()); }

// Bit 0x40 of the packed byte is the interlace flag. Passing it on lets the decoder put interlaced
// rows back in screen order, which the pixel comparisons rely on.
TDecodedFrame Decode(const TFrameRecord& f) {
  return DecodeToDib(f.Table, f.BitsPerPixel, f.Width, f.Height, (f.Packed & 0x40) != 0, f.Raster);
}

// The colour of pixel (x, y) of a decoded bitmap file (rows bottom up).
uint32_t DibColor(const std::vector<uint8_t>& file, int x, int y) {
  // Offsets follow the BMP layout: bits offset at 10, width at 18, height at 22, depth at 28. Two
  // bytes of each are enough here, since GIF sizes are 16-bit and the headers plus 256 palette
  // entries stay far below 64 KiB.
  const int width = int(file[18] | file[19] << 8), height = int(file[22] | file[23] << 8), depth = file[28];
  // Rows are padded to 4 bytes: 7 pixels of 1 bit give (7 + 31) / 32 * 4 = 4 bytes.
  const size_t offset = file[10] | (file[11] << 8), stride = size_t((depth * width + 31) / 32 * 4);
  const uint8_t* row = file.data() + offset + size_t(height - 1 - y) * stride;
  // The leftmost pixel sits in the highest bits of a byte: at 4 bits x = 0 is the upper nibble, at
  // 1 bit x = 0 is bit 7.
  const int index = depth == 8   ? row[x]
                    : depth == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                 : (row[x / 8] >> (7 - x % 8)) & 1;
  // The palette follows the 14-byte file header and the 40-byte info header. Entries are stored
  // blue, green, red, and the result has red in the low byte, the order of TransparentColor and
  // ColorAt.
  const uint8_t* entry = file.data() + 54 + 4 * index;
  return entry[2] | (entry[1] << 8) | (uint32_t(entry[0]) << 16);
}

TEST(GifCodec, EveryFrameDecodesToPillowsPixelsOnItsRectangle) {
  for (const char* gif : picture_fixtures::kGifs) {
    SCOPED_TRACE(gif);
    TFileRecord file = Read(Bytes(gif));
    const auto pillow = picture_fixtures::PillowFrames(gif);
    ASSERT_EQ(file.Frames.size(), pillow.size());
    for (size_t i = 0; i < pillow.size(); ++i) {
      TFrameRecord& frame = file.Frames[i];
      // Must come before Decode: the transparent colour may be nudged to a value not in the file,
      // and the decoded pixels are compared with that value below.
      const TFrameTiming timing = ApplyGraphicControl(frame);
      const TDecodedFrame decoded = Decode(frame);
      EXPECT_FALSE(decoded.Corrupted);
      ASSERT_EQ(frame.Left, pillow[i].Left);
      ASSERT_EQ(frame.Top, pillow[i].Top);
      ASSERT_EQ(frame.Width, pillow[i].Width);
      ASSERT_EQ(frame.Height, pillow[i].Height);
      int compared = 0;
      for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
          const uint32_t ours = DibColor(decoded.File, x, y);
          // Transparent pixels are recognised by colour and skipped, as their placeholder colour
          // need not match what Pillow shows there.
          if (ours == timing.TransparentColor) continue;
          ASSERT_EQ(ours, pillow[i].ColorAt(x, y)) << "frame " << i << " at " << x << "," << y;
          ++compared;
        }
      // Guards against a vacuous pass, where each pixel of a frame would have been skipped as
      // transparent.
      EXPECT_GT(compared, 0);
    }
  }
}

TEST(GifCodec, ReadsScreenFramesTimingAndLoop) {
  TFileRecord animated = Read(Bytes("animated.gif"));
  EXPECT_EQ(animated.Version, 2);
  EXPECT_EQ(animated.ScreenWidth, 40);
  EXPECT_EQ(animated.ScreenHeight, 30);
  EXPECT_TRUE(animated.Looping);
  EXPECT_EQ(animated.RepeatCount, 7);
  ASSERT_EQ(animated.Frames.size(), 3u);
  const uint16_t intervals[] = {100, 250, 7000};
  const uint8_t disposals[] = {0, 1, 2};
  for (size_t i = 0; i < 3; ++i) {
    const TFrameTiming timing = ApplyGraphicControl(animated.Frames[i]);
    EXPECT_EQ(timing.IntervalMs, intervals[i]);
    EXPECT_EQ(timing.Disposal, disposals[i]);
  }
  EXPECT_EQ(Read(Bytes("v87a.gif")).Version, 1);
  EXPECT_FALSE(animated.Frames[0].LocalTable);
  EXPECT_TRUE(animated.Frames[1].LocalTable);
  EXPECT_EQ(Read(Bytes("pal1.gif")).Frames[0].BitsPerPixel, 1);
}

TEST(GifCodec, CommentsBeforeTheTrailerBelongToThePictureAndBeforeAFrameToTheFrame) {
  const TFileRecord file = Read(Bytes("comments.gif"));
  EXPECT_EQ(file.Comment, (std::vector<std::string>{"one", "two", "\r\n\r\n", "three"}));
  ASSERT_FALSE(file.Frames[0].Extensions.empty());
  // Looks at the last block because a comment may follow other extensions, such as a graphic
  // control, in front of the same frame.
  EXPECT_EQ(file.Frames[0].Extensions.back().Kind, ekComment);
  EXPECT_EQ(file.Frames[0].Extensions.back().Data, std::vector<std::string>{"frame"});
}

TEST(GifCodec, ATransparentColourFoundElsewhereInTheTableIsNudgedUntilUnique) {
  TFileRecord file = Read(Bytes("transparent.gif"));
  // Transparency is matched by colour and not by index, so two equal entries would make the opaque
  // one vanish too. The transparent entry moves by one step of blue, from 255 to 254, and entry 1
  // stays as it was.
  const TFrameTiming timing = ApplyGraphicControl(file.Frames[0]);
  EXPECT_EQ(timing.TransparentColor, 0xFE00FFu);  // magenta with blue 254; entry 1 keeps 255
  EXPECT_EQ(file.Frames[0].Table.ColorAt(1), 0xFF00FFu);
}

// A file of one 2x2 frame with the given extension blocks before it.
std::vector<uint8_t> TinyGif(const std::vector<uint8_t>& blocks) {
  // The packed byte 0x80 announces a global table with size field 0, which means 2 entries: the
  // black and the white that end this line. The blocks passed in must bring their own terminators.
  std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  f.insert(f.end(), blocks.begin(), blocks.end());
  // The image descriptor, minimum code size 2, one data sub-block of 2 bytes, its terminator and
  // the trailer. The tests built on this file read its records and do not decode its pixels.
  const uint8_t frame[] = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
  f.insert(f.end(), std::begin(frame), std::end(frame));
  return f;
}

TEST(GifCodec, APlainTextBlockDropsTheBlocksCollectedBeforeIt) {
  const std::vector<uint8_t> blocks = {0x21, 0xFE, 4,   'l', 'o',  's',  't', 0,  // a comment, then
                                       0x21, 0x01, 12,  0,   0,    0,    0,   0,   0,   0,   0,   0,
                                       0,    0,    0,  // plain text
                                       2,    'h',  'i', 0,   0x21, 0xFE, 4,   'k', 'e', 'p', 't', 0};
  const TFileRecord file = Read(TinyGif(blocks));
  ASSERT_EQ(file.Frames.size(), 1u);
  // Neither the first comment nor the plain text block itself is kept; what follows the text still
  // reaches the frame.
  ASSERT_EQ(file.Frames[0].Extensions.size(), 1u);
  EXPECT_EQ(file.Frames[0].Extensions[0].Data, std::vector<std::string>{"kept"});
}

TEST(GifCodec, LoopCountsAreCappedAndLongDelaysClampInsteadOfWrapping) {
  // The loop count is the little-endian pair 0xFF 0xFF, 65535, the largest the block can hold.
  const std::vector<uint8_t> loop = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S',  'C',  'A', 'P',
                                     'E',  '2',  '.', '0', 3,   1,   0xFF, 0xFF, 0};
  TFileRecord file = Read(TinyGif(loop));
  EXPECT_TRUE(file.Looping);
  EXPECT_EQ(file.RepeatCount, kMaxRepeatCount);

  // Delays are stored in hundredths and reported in 16-bit milliseconds. 6553 gives 65530 and
  // still fits; 6554 would be 65540, which wraps to 4 without the clamp.
  struct Case {
    uint16_t Hundredths;
    uint16_t Milliseconds;
  } cases[] = {{0, 0}, {123, 1230}, {6553, 65530}, {6554, 65535}, {7000, 65535}, {65535, 65535}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> control = {0x21, 0xF9, 4, 0, uint8_t(c.Hundredths), uint8_t(c.Hundredths >> 8), 0, 0};
    TFileRecord timed = Read(TinyGif(control));
    EXPECT_EQ(ApplyGraphicControl(timed.Frames[0]).IntervalMs, c.Milliseconds) << c.Hundredths;
  }
}

TEST(GifCodec, FailuresOfTheFormatRaiseTheirTexts) {
  // The first case has just 6 bytes and still expects the version text, so the signature must be
  // judged before the screen fields are read. Labels are reported in hex.
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
  } cases[] = {
      {"no signature", {'P', 'N', 'G', '8', '9', 'a'}, SUnknownVersion},
      {"version 90a", {'G', 'I', 'F', '9', '0', 'a', 1, 0, 1, 0, 0, 0, 0}, SUnknownVersion},
      {"short screen", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, SReadError},
      {"unknown label", TinyGif({0x21, 0x77, 0}), "Unrecognized extension block: 77"},
      {"stray byte", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x55, 1, 2}, SReadError},
  };
  for (const Case& c : cases) {
    try {
      Read(c.Bytes);
      ADD_FAILURE() << c.Name << " was read";
    } catch (const TGifError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.Name;
    }
  }
}

TEST(GifCodec, PatchedFilesDecodeWhatIsThereOrRefuseTooLargeFrames) {
  const TFileRecord width0 = Read(Bytes("width0.gif"));
  EXPECT_EQ(width0.Frames[0].Width, width0.ScreenWidth);

  const TFileRecord code12 = Read(Bytes("codesize12.gif"));
  EXPECT_TRUE(Decode(code12.Frames[0]).Corrupted);

  Decode(Read(Bytes("codes_past.gif")).Frames[0]);  // garbage codes: no fault, whatever it shows

  // Reading a huge frame succeeds because the size is only recorded; the refusal comes when
  // decoding needs the memory.
  const TFileRecord huge = Read(Bytes("huge.gif"));
  EXPECT_EQ(huge.Frames[0].Width, 65535);
  try {
    Decode(huge.Frames[0]);
    ADD_FAILURE() << "a 65535 x 65535 frame was decoded";
  } catch (const TGifError& e) {
    EXPECT_TRUE(e.TooLarge);
  }

  TFrameRecord colourless;
  colourless.Width = colourless.Height = 1;
  EXPECT_THROW(Decode(colourless), TGifError);
}

// Every prefix of every fixture: only a broken header raises; the rest reads, and a
// single frame cut before its last data sub-block is marked corrupted.
TEST(GifCodec, EveryTruncationReadsWhatIsThere) {
  for (const char* gif : picture_fixtures::kGifs) {
    SCOPED_TRACE(gif);
    const std::vector<uint8_t> whole = Bytes(gif);
    // Files with several frames are left out of the corruption check, since a cut in a later frame
    // leaves the earlier ones whole.
    const bool single = Read(whole).Frames.size() == 1;
    for (size_t length = 0; length < whole.size(); ++length) {
      TFileRecord file;
      try {
        file = ReadGif(whole.data(), length);
      } catch (const TGifError&) {
        // 13 bytes are the 6 of the signature and the 7 of the screen descriptor.
        ASSERT_LT(length, 13u) << "only the header may be refused";
        continue;
      }
      for (TFrameRecord& frame : file.Frames) {
        // Decoding a frame without colours raises an error instead of marking it corrupted, so
        // such remnants of a cut are passed over.
        if (frame.Table.Count == 0 || frame.Raster.empty()) continue;
        ApplyGraphicControl(frame);
        const bool corrupted = frame.Corrupted || Decode(frame).Corrupted;
        // At least three bytes are missing here. Losing just the last two, the block terminator
        // and the trailer, takes no pixel data away.
        if (single && length + 2 < whole.size()) {
          EXPECT_TRUE(corrupted) << length;
        }
      }
    }
  }
}

TEST(GifCodec, EncodedPixelsDecodeBackAtEveryDepthAcrossTableResets) {
  // The fixed seed makes the noise, and so any failure, repeatable.
  std::mt19937 random(7);
  struct Case {
    int Depth, Width, Height;
    bool Interlaced;
  } cases[] = {{1, 7, 3, false},   {1, 300, 200, true}, {4, 33, 17, false}, {4, 257, 129, false},
               {8, 64, 64, false}, {8, 700, 300, true}, {8, 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Depth << " bits " << c.Width << "x" << c.Height);
    std::vector<uint8_t> pixels(size_t(c.Width) * size_t(c.Height));
    // Runs of equal pixels with noise: long strings and many table resets.
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = uint8_t((random() % 5 ? i / 7 : random()) & ((1 << c.Depth) - 1));
    TColorTable table;
    table.Count = 1u << c.Depth;
    // Entry i gets red i and nothing else, so DibColor returns the pixel's index directly and can
    // be compared with the input.
    for (uint32_t i = 0; i < table.Count; ++i) table.Rgb[i * 3] = uint8_t(i);
    const std::vector<uint8_t> raster = EncodeLzw(pixels, c.Width, c.Height, c.Depth, c.Interlaced);
    // The raster starts with the minimum code size, which GIF does not allow below 2, even for
    // 1-bit pixels.
    EXPECT_EQ(raster[0], std::max(c.Depth, 2));
    const TDecodedFrame decoded = DecodeToDib(table, c.Depth, c.Width, c.Height, c.Interlaced, raster);
    EXPECT_FALSE(decoded.Corrupted);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        ASSERT_EQ(DibColor(decoded.File, x, y), pixels[size_t(y) * size_t(c.Width) + size_t(x)]) << x << "," << y;
  }
}

TEST(GifCodec, WritingWhatWasReadKeepsEveryFramesRasterData) {
  for (const char* gif : picture_fixtures::kGifs) {
    SCOPED_TRACE(gif);
    const TFileRecord file = Read(Bytes(gif));
    const std::vector<uint8_t> written = WriteGif(file);
    const TFileRecord again = ReadGif(written.data(), written.size());
    ASSERT_EQ(again.Frames.size(), file.Frames.size());
    for (size_t i = 0; i < file.Frames.size(); ++i) {
      // The compressed bytes are compared, not the pixels: an encoder run could give equal pixels
      // from different codes.
      EXPECT_EQ(again.Frames[i].Raster, file.Frames[i].Raster);
      EXPECT_EQ(again.Frames[i].Extensions, file.Frames[i].Extensions);
      EXPECT_EQ(again.Frames[i].Table.ColorAt(0), file.Frames[i].Table.ColorAt(0));
    }
    EXPECT_EQ(again.Comment, file.Comment);
    EXPECT_EQ(again.RepeatCount, file.RepeatCount);
  }
}

TEST(GifCodec, TheGraphicControlBlockTakesDelayTransparencyAndDisposal) {
  TFrameRecord frame;
  frame.Table.Count = 4;
  frame.Table.Rgb[2 * 3 + 1] = 200;  // entry 2 is green 200
  UpdateGraphicControl(frame, {});
  EXPECT_TRUE(frame.Extensions.empty()) << "nothing to say: no block";
  // The colour is looked up in the frame's table and stored as index 2. The delay is cut to 1234 /
  // 10 = 123 hundredths, and disposal 2 goes in from bit 2 of the flags, next to transparency bit
  // 0.
  UpdateGraphicControl(frame, {200u << 8, 1234, 2});
  ASSERT_EQ(frame.Extensions.size(), 1u);
  EXPECT_EQ(frame.Extensions[0].Fixed, (std::vector<uint8_t>{4, 1 | (2 << 2), 123, 0, 2, 0}));
  // An existing block is rewritten in place and stays, even when it has nothing left to say.
  UpdateGraphicControl(frame, {0x123456, 0, 0});  // a colour the table lacks clears the flag
  EXPECT_EQ(frame.Extensions[0].Fixed, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0}));
}

TEST(GifCodec, TablesAreWrittenWithTheEntriesTheirSizeFieldPromises) {
  TFileRecord file = Read(Bytes("pal2.gif"));
  file.Global.Count = 3;  // as a bitmap of three colours leaves it
  const std::vector<uint8_t> written = WriteGif(file);
  // Size field n stands for 2^(n + 1) entries, so 3 colours round up to 4. Were just 9 table bytes
  // written, the reader would take the next 3 for colours and lose its place, which the raster
  // comparison would show.
  EXPECT_EQ(written[10] & 7, 1);  // 4 entries
  const TFileRecord again = ReadGif(written.data(), written.size());
  EXPECT_EQ(again.Frames[0].Raster, file.Frames[0].Raster);
}

}  // namespace
