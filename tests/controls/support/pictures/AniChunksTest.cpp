// The animated cursor's chunk walk: what the files say, and hostile files refused or read
// without reading past their data.
#include <gtest/gtest.h>

#include "ZqAniChunks.h"
#include "picture_fixtures.h"

using namespace zqani;
using picture_fixtures::Bytes;

namespace {

// The bytes in b are gone once this returns, so the tests can use Icons[0].File and the texts
// afterwards only because TAniFile holds its own copies.
TAniFile Read(const std::string& name) {
  const std::vector<uint8_t> b = Bytes(name);
  return ReadAni(b.data(), b.size());
}

TEST(AniChunks, ReadsHeaderTablesTextsAndIcons) {
  const TAniFile steps = Read("steps.ani");
  EXPECT_EQ(steps.Header.Frames, 3u);
  EXPECT_EQ(steps.Header.DefaultRate, 10u);
  EXPECT_EQ(steps.Header.Flags, kIconFlag | kSequenceFlag);
  // Rates and sequence count steps, not frames: five entries each over the three frames, so frames
  // 0 and 1 are shown twice, with a rate of their own each time.
  EXPECT_EQ(steps.Rates, (std::vector<int32_t>{10, 20, 30, 0, 5}));
  EXPECT_EQ(steps.Sequence, (std::vector<int32_t>{0, 1, 2, 1, 0}));
  EXPECT_EQ(steps.Title, "Steps");
  EXPECT_EQ(steps.Author, "Quillon tests");
  EXPECT_EQ(steps.Icons.size(), 3u);

  const TAniFile plain = Read("plain.ani");
  EXPECT_TRUE(plain.Rates.empty());
  EXPECT_TRUE(plain.Sequence.empty());
  EXPECT_EQ(Read("riff_full_size.ani").Icons.size(), 1u) << "a RIFF size of the whole file is read too";
}

TEST(AniChunks, IconDirectoriesGiveTypeColoursAndHotSpot) {
  const TAniFile cursors = Read("cursors.ani");
  ASSERT_EQ(cursors.Icons.size(), 2u);
  const TIconFileInfo cursor = InspectIconFile(cursors.Icons[0].File.data(), cursors.Icons[0].File.size());
  EXPECT_TRUE(cursor.Valid);
  EXPECT_FALSE(cursor.IsIcon);
  EXPECT_EQ(cursor.Colors, 16);
  EXPECT_EQ(cursor.HotX, 5);
  EXPECT_EQ(cursor.HotY, 7);
  const TAniFile icons = Read("plain.ani");
  const TIconFileInfo icon = InspectIconFile(icons.Icons[0].File.data(), icons.Icons[0].File.size());
  EXPECT_TRUE(icon.IsIcon);
  EXPECT_EQ(icon.Colors, 0) << "32-bit images count no colours";
}

TEST(AniChunks, RefusesWhatIsNoAnimatedCursor) {
  for (const char* name : {"not_acon.ani", "raw_frames.ani", "short_header.ani", "bad_offset.ani", "huge_chunk.ani"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(Read(name), TAniError);
  }
}

// The loop includes both ends. Length 0 may pass a null pointer and must be refused like any other
// short file; the last turn reads the whole file. An exception other than TAniError leaves the
// test and fails it.
TEST(AniChunks, EveryTruncationIsReadOrRefusedWithinTheData) {
  const std::vector<uint8_t> whole = Bytes("steps.ani");
  size_t read = 0;
  for (size_t length = 0; length <= whole.size(); ++length) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(length));  // exact size for the sanitizer
    try {
      const TAniFile file = ReadAni(cut.data(), cut.size());
      EXPECT_FALSE(file.Icons.empty());
      ++read;
    } catch (const TAniError&) {
    }
  }
  EXPECT_GT(read, 0u);
  EXPECT_NO_THROW(Read("truncated.ani"));
}

TEST(AniChunks, WritesChunksPaddedAndTheRiffSizeAsTheFileLessItsTag) {
  TAniFile file = Read("steps.ani");
  file.Title = "Title";  // 5 characters and a zero: INAM of 6, even, so no pad byte
  const std::vector<uint8_t> written = WriteAni(file);
  // Little-endian, lowest byte first. The top byte is cast before its shift because a uint8_t is
  // promoted to int, and 128 or more shifted by 24 would not fit a signed int.
  const uint32_t riff = written[4] | written[5] << 8 | written[6] << 16 | uint32_t(written[7]) << 24;
  EXPECT_EQ(riff, written.size() - 8);
  // The next chunk's tag, IART, belongs to the pattern: a pad byte wrongly written after the
  // even-sized text would stand between them and the search would find nothing.
  const std::vector<uint8_t> inam = {'I', 'N', 'A', 'M', 6, 0, 0, 0, 'T', 'i', 't', 'l', 'e', 0, 'I', 'A', 'R', 'T'};
  EXPECT_NE(std::search(written.begin(), written.end(), inam.begin(), inam.end()), written.end());
  const TAniFile again = ReadAni(written.data(), written.size());
  EXPECT_EQ(again.Title, "Title");
  EXPECT_EQ(again.Author, file.Author);
  EXPECT_EQ(again.Rates, file.Rates);
  EXPECT_EQ(again.Sequence, file.Sequence);
  EXPECT_EQ(again.Header, file.Header);
  // Fatal on a difference, since the loop below indexes both lists by the first one's size.
  ASSERT_EQ(again.Icons.size(), file.Icons.size());
  for (size_t i = 0; i < file.Icons.size(); ++i) EXPECT_EQ(again.Icons[i].File, file.Icons[i].File);
}

}  // namespace
