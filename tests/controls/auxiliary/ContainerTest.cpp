// String and wave lists: item records byte for byte, containers through streams and form
// descriptions, list files and WAV files that vmr_oracle.py wrote, and damaged streams,
// which must leave a list as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AuxTestSupport.h"
#include "Streaming.h"
#include "SysUtils.h"
#include "VmrStreamUtils.h"
#include "VmrStringList.h"
#include "VmrWave.h"
#include "VmrWaveList.h"

namespace {
// Checks that lists of strings and waves survive being stored as single item records, container
// streams with or without an offset table, form descriptions and list files. The helpers turn
// items and waves into plain bytes or lines, so that a test can compare what went in with what
// came out; ChangeNotices adds how often a list reported a change. A list whose load or assignment
// fails must come out unchanged and silent. The last test writes streams together with a plain
// listing of their contents. The oracle's files must already be in the working folder.
Bytes ItemRecord(TVmrListItem* item) {
  TMemoryStream stream;
  item->WriteItem(&stream);
  return stream.Bytes();
}

Bytes Riff(const std::string& name) { return FileBytes(OracleFile(name)); }

// The stream ends with this call, so the wave must keep its own copy of the bytes. Empty bytes are
// a valid load and leave the wave without data.
void LoadWave(TVmrWave* wave, const Bytes& bytes) {
  TMemoryStream stream;
  Fill(stream, bytes);
  wave->LoadFromStream(&stream);
}

// Saving is not without effect on the wave: one without data holds an empty stream afterwards,
// which StoresItsBytesAsData relies on.
Bytes WaveBytes(TVmrWave* wave) {
  TMemoryStream stream;
  wave->SaveToStream(&stream);
  return stream.Bytes();
}

std::vector<std::string> Lines(TVmrStringListItem* item) {
  std::vector<std::string> lines;
  for (int i = 0; i < item->Items()->Count(); ++i) lines.push_back(item->Items()->Get(i));
  return lines;
}

// Counts a list's notices and remembers the last sender.
struct ChangeNotices {
  int Count = 0;
  TObject* Sender = nullptr;
  void Watch(TVmrCustomContainer& list) {
    list.OnChange = [this](TObject* sender) {
      ++Count;
      Sender = sender;
    };
  }
};

// A string list of three items: lines, empty, and a long description with the top ident.
void FillStrings(TVmrStringList& list, bool compressed) {
  // Set before the first append, because a new item takes its compression from the list's default.
  list.DefaultCompressed = compressed;
  list.AppendItem();
  list.Item(0)->SetDescription("lines");
  list.Item(0)->SetIdent(7);
  // The blank line in the middle must survive, so the text has three lines and 25 bytes, the 19
  // hex seen in the item record.
  list.Item(0)->Items()->SetText("first line\r\n\r\nlast line\r\n");
  list.AppendItem();
  list.AppendItem();
  list.Item(2)->SetDescription(std::string(300, 'd'));
  list.Item(2)->SetIdent(65535);
  list.Item(2)->Items()->Add("one");
}

TEST(ItemRecord, HoldsOnlyThePartsThatArePresent) {
  TVmrStringList list(nullptr);
  FillStrings(list, false);
  EXPECT_EQ(Hex(ItemRecord(list.Item(1))), "00");
  const Bytes text = BytesOf("first line\r\n\r\nlast line\r\n");
  // Flags 0e, a length byte and the description, the ident as four bytes with the low one first,
  // then the text behind its four-byte length: 1 + 6 + 4 + 4 + 25 = 40 bytes. Item 1 has none of
  // these parts, and its record is the flag byte alone.
  EXPECT_EQ(Hex(ItemRecord(list.Item(0))),
            "0e"
            "056c696e6573"
            "07000000"
            "19000000" +
                Hex(text));
  // A description of 300 characters is written as its first 255.
  const Bytes record = ItemRecord(list.Item(2));
  EXPECT_EQ(record[0], 0x0e);
  EXPECT_EQ(record[1], 255);
  // One flag byte, one length byte and 255 characters put the ident at 257.
  EXPECT_EQ(Hex(Bytes(record.begin() + 257, record.begin() + 261)), "ffff0000");

  TVmrWaveList waves(nullptr);
  waves.AppendItem();
  // An empty wave still writes its (empty) block.
  EXPECT_EQ(Hex(ItemRecord(waves.Item(0))),
            "00"
            "00000000");
  // The lowest flag bit tells that the block is compressed; here only that bit changes, as an
  // empty block is four zero bytes either way.
  waves.Item(0)->SetCompressed(true);
  EXPECT_EQ(Hex(ItemRecord(waves.Item(0))),
            "01"
            "00000000");
}

TEST(ItemRecord, ReadsBackWhatItWrote) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    TVmrStringList list(nullptr);
    FillStrings(list, compressed);
    TVmrStringList copy(nullptr);
    for (int i = 0; i < list.ItemCount(); ++i) {
      TMemoryStream stream;
      Fill(stream, ItemRecord(list.Item(i)));
      copy.AppendItem();
      // A line that the record does not hold: reading must replace the old contents, also for the
      // empty item, whose record has no text to overwrite it with.
      copy.Item(i)->Items()->Add("old");
      copy.Item(i)->ReadItem(&stream);
      EXPECT_EQ(stream.Position(), stream.Size());
      // The copy's DefaultCompressed is left alone, so the flag has to come from the record.
      EXPECT_EQ(copy.Item(i)->Compressed(), compressed);
      EXPECT_EQ(copy.Item(i)->Ident(), list.Item(i)->Ident());
      EXPECT_EQ(Lines(copy.Item(i)), Lines(list.Item(i)));
    }
    EXPECT_EQ(copy.Item(2)->Description(), std::string(255, 'd'));
  }
}

TEST(WaveItem, AnEmptyWaveBetweenOthersKeepsTheStreamInStep) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    TVmrWaveList waves(nullptr);
    waves.DefaultCompressed = compressed;
    for (int i = 0; i < 3; ++i) waves.AppendItem();
    LoadWave(waves.Item(0)->Wave(), Riff("mono8.wav"));
    LoadWave(waves.Item(2)->Wave(), Riff("stereo16.wav"));
    // Item 1 stays without a wave. If its block were left out on writing or not consumed on
    // reading, the third item would be read from the wrong place, which its description and bytes
    // would show.
    waves.Item(2)->SetDescription("after the empty one");
    TMemoryStream stream;
    waves.SaveItems(&stream, false);
    stream.SetPosition(0);
    TVmrWaveList copy(nullptr);
    copy.LoadItems(&stream, false);
    ASSERT_EQ(copy.ItemCount(), 3);
    EXPECT_TRUE(copy.Item(1)->Wave()->IsEmptyWave());
    EXPECT_EQ(copy.Item(1)->Wave()->Data(), nullptr);
    EXPECT_EQ(copy.Item(2)->Description(), "after the empty one");
    EXPECT_EQ(WaveBytes(copy.Item(2)->Wave()), Riff("stereo16.wav"));
  }
}

TEST(Container, RoundTripsThroughStreamsWithAndWithoutOffsets) {
  TVmrStringList list(nullptr);
  FillStrings(list, false);
  for (bool offsets : {false, true}) {
    SCOPED_TRACE(offsets ? "offsets" : "no offsets");
    TMemoryStream stream;
    list.SaveItems(&stream, offsets);
    if (offsets) {
      // The offsets name each item's start in the stream.
      const Bytes bytes = stream.Bytes();
      // With offsets the stream begins with the count, then one int32 per item. Byte 8 holds the
      // second offset: 4 + 12 bytes of head and the 40 of the first record make 56.
      int32_t second = 0;
      std::memcpy(&second, bytes.data() + 8, 4);
      EXPECT_EQ(second, 4 + 12 + static_cast<int32_t>(ItemRecord(list.Item(0)).size()));
    }
    stream.SetPosition(0);
    TVmrStringList copy(nullptr);
    ChangeNotices notices;
    notices.Watch(copy);
    copy.LoadItems(&stream, offsets);
    EXPECT_EQ(notices.Count, 1);
    ASSERT_EQ(copy.ItemCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Lines(copy.Item(i)), Lines(list.Item(i)));
    EXPECT_EQ(stream.Position(), stream.Size());
  }
}

TEST(Container, RoundTripsThroughAFormDescription) {
  TVmrWaveList waves(nullptr);
  waves.SetName("Sounds");
  waves.DefaultCompressed = true;
  waves.AppendItem();
  waves.Item(0)->SetDescription("chime");
  waves.Item(0)->SetIdent(12);
  LoadWave(waves.Item(0)->Wave(), Riff("mono8.wav"));
  waves.AppendItem();
  const std::string text = WriteComponentToText(&waves);
  EXPECT_NE(text.find("object Sounds: TVmrWaveList"), std::string::npos) << text;
  EXPECT_NE(text.find("DefaultCompressed = True"), std::string::npos) << text;
  EXPECT_NE(text.find("Description = 'chime'"), std::string::npos) << text;
  EXPECT_NE(text.find("Internal = {"), std::string::npos) << text;
  EXPECT_EQ(text.find("Wave ="), std::string::npos) << "the wave travels inside Internal only";

  TVmrWaveList copy(nullptr);
  ReadComponentFromText(text, &copy);
  ASSERT_EQ(copy.ItemCount(), 2);
  EXPECT_EQ(copy.Item(0)->Description(), "chime");
  EXPECT_EQ(copy.Item(0)->Ident(), 12);
  EXPECT_TRUE(copy.Item(0)->Compressed());
  EXPECT_EQ(WaveBytes(copy.Item(0)->Wave()), Riff("mono8.wav"));
  EXPECT_TRUE(copy.Item(1)->Wave()->IsEmptyWave());
  EXPECT_EQ(copy.Item(0)->Owner(), &copy);
}

TEST(Container, AppendClearAndCopyNotifyOnce) {
  TVmrStringList list(nullptr), other(nullptr);
  FillStrings(other, true);
  ChangeNotices notices;
  notices.Watch(list);
  // Created without an owner; appending hands it to the list, so the test does not delete it.
  auto* own = new TVmrStringListItem(nullptr);
  EXPECT_EQ(list.AppendItem(own), 0);
  EXPECT_EQ(own->Owner(), &list);
  // Adds copies behind the items already there: 1 + 3 = 4, with the other list's first item now at
  // index 1.
  list.CopyItems(&other);
  EXPECT_EQ(notices.Count, 2);
  EXPECT_EQ(list.ItemCount(), 4);
  EXPECT_TRUE(list.Item(1)->Compressed());
  EXPECT_EQ(Lines(list.Item(1)), Lines(other.Item(0)));
  // An item reports through its list, and the handler gets the item itself as the sender.
  list.Item(3)->NotifyChanged();
  EXPECT_EQ(notices.Sender, list.Item(3));
  delete list.Item(2);  // an item freed on its own leaves the list
  EXPECT_EQ(list.ItemCount(), 3);
  list.ClearItems();
  // Append, copy, the item's own notice and the clear make four; deleting an item sent none.
  EXPECT_EQ(notices.Count, 4);
  EXPECT_TRUE(list.IsEmptyList());
  EXPECT_THROW(list.GetItem(0), EListError);
}

TEST(Container, AssignsFromItsOwnKindOnly) {
  TVmrStringList list(nullptr), other(nullptr);
  FillStrings(other, true);
  list.AppendItem();
  ChangeNotices notices;
  notices.Watch(list);
  // Unlike CopyItems, this replaces the items and also takes over the list's compression default.
  list.Assign(&other);
  EXPECT_EQ(notices.Count, 1);
  EXPECT_TRUE(list.DefaultCompressed);
  ASSERT_EQ(list.ItemCount(), 3);
  EXPECT_EQ(list.Item(2)->Ident(), 65535);

  TVmrWaveList waves(nullptr);
  EXPECT_THROW(list.Assign(&waves), EConvertError);
  EXPECT_THROW(list.Item(0)->Assign(new TVmrWaveListItem(&waves)), EConvertError);
  EXPECT_EQ(list.ItemCount(), 3);
  EXPECT_EQ(notices.Count, 1);
}

TEST(Container, AFailedLoadLeavesTheListAsItWas) {
  TVmrStringList good(nullptr);
  FillStrings(good, false);
  TMemoryStream saved;
  good.SaveItems(&saved, true);
  const Bytes bytes = saved.Bytes();

  struct Case {
    const char* Name;
    Bytes Stream;
    bool SkipOffsets;
  };
  Bytes huge = bytes;
  // The count is the stream's first four bytes, low byte first: FF FF FF 0F is 268435455, far more
  // items than the stream could hold. Setting the top bit of byte 3 below makes the count
  // negative.
  huge[0] = 0xFF, huge[1] = 0xFF, huge[2] = 0xFF, huge[3] = 0x0F;
  Bytes negative = bytes;
  negative[3] = 0x80;
  // Three items need 4 + 12 bytes of count and offsets, so a cut at 12 lacks the last offset. The
  // two cuts at the end fall in the third item, after two were read whole.
  const Case cases[] = {
      {"a count past the stream", huge, true},
      {"a negative count", negative, true},
      {"counted offsets past the stream", Bytes(bytes.begin(), bytes.begin() + 12), true},
      {"the last item cut short", Bytes(bytes.begin(), bytes.end() - 2), true},
      {"an item block past the stream", Bytes(bytes.begin(), bytes.end() - 10), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TVmrStringList list(nullptr);
    list.AppendItem();
    list.Item(0)->Items()->Add("kept");
    ChangeNotices notices;
    notices.Watch(list);
    TMemoryStream stream;
    Fill(stream, c.Stream);
    EXPECT_THROW(list.LoadItems(&stream, c.SkipOffsets), EReadError);
    ASSERT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(Lines(list.Item(0)), std::vector<std::string>{"kept"});
    EXPECT_EQ(list.ComponentCount(), 1) << "the items read so far are freed";
    EXPECT_EQ(notices.Count, 0);
    list.AppendItem();  // notices flow again
    EXPECT_EQ(notices.Count, 1);
  }
}

TEST(ListFile, ReadsTheFilesOfTheOracle) {
  for (const char* name : {"strings_p.vmrlist", "strings_z.vmrlist"}) {
    SCOPED_TRACE(name);
    const std::string file = OracleFile(name);
    int32_t count = 0;
    std::vector<int32_t> offsets;
    ASSERT_EQ(ReadListFileHeader(file, count, &offsets), ltStringList);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(offsets.size(), 3u);
    TVmrStringList list(nullptr);
    // AppendItem gives the new index, and Item then the empty item to load into. Without offsets
    // each call reads the file's head again.
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(LoadListFileItem(file, ltStringList, nullptr, i, list.Item(list.AppendItem())));
    EXPECT_EQ(list.Item(0)->Description(), "lines");
    EXPECT_EQ(list.Item(0)->Ident(), 7);
    // Character 8 of the file name is the p or z after strings_.
    EXPECT_EQ(list.Item(0)->Compressed(), name[8] == 'z');
    EXPECT_EQ(Lines(list.Item(0)).size(), 5u);
    // The bytes above 7f must arrive as they are in the file, one byte per character.
    EXPECT_EQ(list.Item(0)->Items()->Get(2), "\xe9t\xe9 \xb0");
    EXPECT_EQ(list.Item(0)->Items()->Get(3), std::string(300, 'x'));
    EXPECT_TRUE(list.Item(1)->IsEmptyItem());
    EXPECT_EQ(list.Item(2)->Description(), std::string(255, 'd'));
    EXPECT_EQ(list.Item(2)->Ident(), 65535);
    EXPECT_EQ(list.Item(2)->Items()->Count(), 40);
    // With the offsets given the head is not read again; an index past them reads nothing.
    EXPECT_TRUE(LoadListFileItem(file, ltStringList, &offsets, 1, list.Item(0)));
    EXPECT_TRUE(list.Item(0)->IsEmptyItem());
    // Three offsets mean indexes 0 to 2; 3 and -1 are answered with false, not with an exception.
    EXPECT_FALSE(LoadListFileItem(file, ltStringList, &offsets, 3, list.Item(0)));
    EXPECT_FALSE(LoadListFileItem(file, ltStringList, nullptr, -1, list.Item(0)));
  }
  for (const char* name : {"waves_p.vmrlist", "waves_z.vmrlist"}) {
    SCOPED_TRACE(name);
    TVmrWaveList list(nullptr);
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(LoadListFileItem(OracleFile(name), ltWaveList, nullptr, i, list.Item(list.AppendItem())));
    EXPECT_EQ(WaveBytes(list.Item(0)->Wave()), Riff("mono8.wav"));
    EXPECT_TRUE(list.Item(1)->Wave()->IsEmptyWave());
    EXPECT_EQ(list.Item(2)->Description(), "stereo");
    EXPECT_EQ(WaveBytes(list.Item(2)->Wave()), Riff("stereo16.wav"));
  }
}

TEST(ListFile, OtherTypesAndUnknownSignatures) {
  int32_t count = -1;
  std::vector<int32_t> offsets{1, 2};
  EXPECT_EQ(ReadListFileHeader(OracleFile("unknown.vmrlist"), count, &offsets), ltUnknown);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(offsets, (std::vector<int32_t>{1, 2})) << "no offsets are read for an unknown signature";

  TVmrStringList list(nullptr);
  list.AppendItem();
  const std::string file = OracleFile("waves_p.vmrlist");
  try {
    // The type asked for is compared with the file's own, and a mismatch is an exception, not a
    // false result as for a bad index.
    LoadListFileItem(file, ltStringList, nullptr, 0, list.Item(0));
    FAIL() << "a wave list read as a string list";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot open file %s: " + file);
  }
  EXPECT_THROW(ReadListFileHeader("vmr_oracle/missing.vmrlist", count, nullptr), EFOpenError);

  EXPECT_EQ(ListFileExtension(ltImageList, true), ".iml");
  EXPECT_EQ(ListFileExtension(ltListType4, false), "*");
  EXPECT_EQ(ListFileExtension(ltListType5, true), ".rtf");
  EXPECT_EQ(ListFileSignature(ltBitmapList), "VmrBML30");
}

TEST(ListFile, CountsAndOffsetsAreCheckedAgainstTheFile) {
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  // A head is a length byte, the signature of that length, the count and one int32 offset per
  // item. The third case counts two items but has one offset, 4 of 8 bytes; the fourth promises
  // eight signature bytes and has four.
  const Case cases[] = {
      {"a count past the file",
       "08"
       "566d72534c4c3330"
       "ffffff7f"},
      {"a negative count",
       "08"
       "566d72534c4c3330"
       "ffffffff"},
      {"offsets cut short",
       "08"
       "566d72534c4c3330"
       "02000000"
       "11000000"},
      {"a head cut short",
       "08"
       "566d7253"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream stream;
    Fill(stream, FromHex(c.Bytes));
    int32_t count = 0;
    std::vector<int32_t> offsets;
    EXPECT_THROW(ReadListHeader(&stream, count, &offsets), EReadError);
  }
  // An offset outside the file.
  const std::string file = (std::filesystem::path("vmr_blocks") / "bad_offset.vmrlist").string();
  std::filesystem::create_directories("vmr_blocks");
  // The only offset, 00100000, is 4096 in a file of 1 + 8 + 4 + 4 = 17 bytes.
  WriteFile(file, FromHex("08"
                          "566d72534c4c3330"
                          "01000000"
                          "00100000"));
  TVmrStringList list(nullptr);
  list.AppendItem();
  EXPECT_THROW(LoadListFileItem(file, ltStringList, nullptr, 0, list.Item(0)), EReadError);
}

TEST(Wave, ChecksTheRiffHeadOfPythonsFiles) {
  struct Case {
    const char* File;
    bool Pcm;
    TVmrWaveChannels Channels;
    uint32_t Rate;
  };
  const Case cases[] = {
      {"mono8.wav", true, wcMono, 11025},
      {"stereo16.wav", true, wcStereo, 44100},
      {"float.wav", false, wcMono, 11025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TMemoryStream stream;
    Fill(stream, Riff(c.File));
    // A position other than 0 shows that GetWaveInfo looks at the start of the stream wherever the
    // caller left it, and returns there.
    stream.SetPosition(7);
    TVmrWaveInfo info;
    ASSERT_TRUE(GetWaveInfo(&stream, info));
    EXPECT_EQ(info.Pcm, c.Pcm);
    EXPECT_EQ(info.Channels, c.Channels);
    EXPECT_EQ(info.SampleRate, c.Rate);
    EXPECT_EQ(stream.Position(), 0);
  }
  TVmrWaveInfo info;
  TMemoryStream stream;
  EXPECT_FALSE(GetWaveInfo(nullptr, info));
  EXPECT_FALSE(GetWaveInfo(&stream, info));
  // Long enough for a head, so the signature is what gets it refused. The real file cut to 20
  // bytes below raises an exception instead, and the stream still goes back to 0.
  Fill(stream, BytesOf("RIFX and some more text than a head needs"));
  EXPECT_FALSE(GetWaveInfo(&stream, info));
  const Bytes riff = Riff("mono8.wav");
  Fill(stream, Bytes(riff.begin(), riff.begin() + 20));
  try {
    GetWaveInfo(&stream, info);
    FAIL() << "a head cut short";
  } catch (const EErrorCheckingWave& e) {
    EXPECT_EQ(e.Message, "GetWaveData: Cannot open file %s");
  }
  EXPECT_EQ(stream.Position(), 0);
}

TEST(Wave, LoadsWavesOnlyAndStopsTheSoundWhenDataGoes) {
  static int stops = 0;
  // The static is set up once per process, so a repeated run of the test needs it set back to 0.
  // It is static because only a lambda without captures converts to the plain function pointer.
  stops = 0;
  void (*system)() = StopPlayingSound;
  StopPlayingSound = [] { ++stops; };
  {
    // The inner scope ends the waves while the counter is still installed, before the real
    // function is put back.
    TVmrWave wave;
    int notices = 0;
    wave.OnChanged = [&notices](TObject*) { ++notices; };
    LoadWave(&wave, Riff("mono8.wav"));
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(wave.WaveSize(), static_cast<int64_t>(Riff("mono8.wav").size()));
    try {
      LoadWave(&wave, BytesOf("not a wave at all, but long enough to be read"));
      FAIL() << "text loaded as a wave";
    } catch (const EInvalidWave& e) {
      EXPECT_EQ(e.Message, "TVmrWave: Cannot open file %s");
    }
    EXPECT_EQ(WaveBytes(&wave), Riff("mono8.wav")) << "the old data stays";
    LoadWave(&wave, Riff("stereo16.wav"));
    // Only the second good load replaced data. The refused text counts neither as a stop nor as a
    // notice.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(notices, 2);
    TVmrWave copy;
    copy.Assign(&wave);
    EXPECT_EQ(WaveBytes(&copy), Riff("stereo16.wav"));
    EXPECT_EQ(copy.Data()->Position(), 0);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Data(), nullptr);
    // An empty stream is no error but clears the wave, and that is a change worth a notice.
    LoadWave(&wave, {});
    EXPECT_EQ(wave.Data(), nullptr);
    EXPECT_EQ(notices, 3);
  }
  StopPlayingSound = system;
}

TEST(Wave, FilesAndCompressedBlocks) {
  const std::string file = (std::filesystem::path("vmr_blocks") / "copy.wav").string();
  std::filesystem::create_directories("vmr_blocks");
  TVmrWave wave(OracleFile("stereo16.wav"));
  wave.SaveToFile(file);
  EXPECT_EQ(FileBytes(file), Riff("stereo16.wav"));
  TMemoryStream stream;
  wave.WriteCompressed(&stream);
  EXPECT_LT(stream.Size(), wave.WaveSize());
  stream.SetPosition(0);
  TVmrWave restored;
  restored.ReadCompressed(&stream);
  EXPECT_EQ(WaveBytes(&restored), Riff("stereo16.wav"));
  EXPECT_THROW(TVmrWave("vmr_oracle/missing.wav"), EFOpenError);
}

// A component that stores a wave, for the "Data" property.
class TWaveHolder : public TComponent {
  CLASSLIB_CLASS(TWaveHolder, TComponent)
  explicit TWaveHolder(TComponent* owner) : TComponent(owner) {}
  static void Publish(TPublisher<TWaveHolder>& p) { p.Property("Sound", &TWaveHolder::Sound, &TWaveHolder::SetSound); }
  TVmrWave* Sound() const { return wave.get(); }
  // Copies the bytes into the holder's own wave; the pointer passed in is not kept.
  void SetSound(TVmrWave* w) { wave->Assign(w); }
  // Exists from the start, so that reading Sound.Data finds a wave to fill.
  std::unique_ptr<TVmrWave> wave = std::make_unique<TVmrWave>();
};
CLASSLIB_IMPLEMENT(TWaveHolder)

TEST(Wave, StoresItsBytesAsData) {
  TWaveHolder holder(nullptr);
  EXPECT_EQ(WriteComponentToText(&holder).find("Data"), std::string::npos) << "no data, no property";
  LoadWave(holder.Sound(), Riff("mono8.wav"));
  const std::string text = WriteComponentToText(&holder);
  EXPECT_NE(text.find("Sound.Data = {"), std::string::npos) << text;
  TWaveHolder copy(nullptr);
  ReadComponentFromText(text, &copy);
  EXPECT_EQ(WaveBytes(copy.Sound()), Riff("mono8.wav"));

  // A wave that was written once holds an empty stream; it must read back as empty.
  TWaveHolder empty(nullptr);
  WaveBytes(empty.Sound());
  TWaveHolder emptyCopy(nullptr);
  ReadComponentFromText(WriteComponentToText(&empty), &emptyCopy);
  EXPECT_TRUE(emptyCopy.Sound()->IsEmptyWave());
}

// Item records for vmr_oracle.py to parse: the container stream with offsets, and beside it
// what each item holds.
TEST(ItemRecord, LeavesStreamsForTheOracle) {
  const std::filesystem::path folder = "vmr_blocks";
  std::filesystem::create_directories(folder);
  for (bool compressed : {false, true}) {
    const std::string tag = compressed ? "z" : "p";
    TVmrStringList strings(nullptr);
    FillStrings(strings, compressed);
    TVmrWaveList waves(nullptr);
    waves.DefaultCompressed = compressed;
    for (int i = 0; i < 3; ++i) waves.AppendItem();
    LoadWave(waves.Item(0)->Wave(), Riff("mono8.wav"));
    waves.Item(0)->SetIdent(3);
    waves.Item(2)->SetDescription("stereo");
    LoadWave(waves.Item(2)->Wave(), Riff("stereo16.wav"));
    for (TVmrCustomContainer* list : std::initializer_list<TVmrCustomContainer*>{&strings, &waves}) {
      // Gives the stems string_p, wave_p, string_z and wave_z, each with an items and an expected
      // file.
      const std::string stem = (folder / ((list == &strings ? "string_" : "wave_") + tag)).string();
      TMemoryStream stream;
      list->SaveItems(&stream, true);
      WriteFile(stem + ".items", stream.Bytes());
      std::ofstream expected(stem + ".expected");
      for (int i = 0; i < list->ItemCount(); ++i) {
        TVmrListItem* item = list->GetItem(i);
        // Cut as the record cuts it, or the listing would differ from the stream.
        std::string description = item->Description().substr(0, 255);
        // The payload is listed uncompressed in both modes. Which list it is decides the item's
        // class, so the casts hold.
        Bytes payload = list == &strings ? BytesOf(static_cast<TVmrStringListItem*>(item)->Items()->Text())
                                         : WaveBytes(static_cast<TVmrWaveListItem*>(item)->Wave());
        // Hex writes an empty value as -, so a line has four fields whatever the item holds.
        expected << Hex(BytesOf(description)) << " " << item->Ident() << " " << item->Compressed() << " "
                 << Hex(payload) << "\n";
      }
    }
  }
}
}  // namespace
