// The zlib compress stream and the multi-file archive under Wine: when the staging buffer
// reaches the destination, the start of deflate, seek rules and texts, a restarted stream,
// zlib's errors; the archive's progress and events, stored paths, and what is refused before
// anything is written. check_archives.py reads archives that zq_pack writes.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "ZqZlibMultiple.h"
#include "error_of.h"
#include "temp_names.h"

namespace {
using test_support::ErrorOf;
// A destination that keeps each write's size.
class TRecordingStream : public TMemoryStream {
 public:
  int32_t Write(const void* buffer, int32_t count) override {
    // The count noted is the one asked for, before the base class writes, so the list shows how
    // the caller split its output.
    Writes.push_back(count);
    return TMemoryStream::Write(buffer, count);
  }
  std::vector<int32_t> Writes;
};

// The same seed gives the same bytes on every run, since the standard fixes the sequence of
// mt19937. The cast keeps the low byte of each number.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Every zlib stream one after the other in data, inflated.
std::vector<std::string> Inflate(const std::vector<uint8_t>& data) {
  std::vector<std::string> streams;
  size_t at = 0;
  while (at < data.size()) {
    // The zeroed structure leaves the allocator pointers null, which makes zlib use its own
    // allocation.
    z_stream s{};
    inflateInit(&s);
    s.next_in = const_cast<Bytef*>(data.data() + at);
    s.avail_in = static_cast<uInt>(data.size() - at);
    std::string out;
    int result;
    // Z_OK means there may be more to come. A truncated stream ends the loop too, because inflate
    // then returns Z_BUF_ERROR once it can make no progress.
    do {
      char chunk[4096];
      s.next_out = reinterpret_cast<Bytef*>(chunk);
      s.avail_out = sizeof chunk;
      result = inflate(&s, Z_NO_FLUSH);
      out.append(chunk, sizeof chunk - s.avail_out);
    } while (result == Z_OK);
    EXPECT_EQ(result, Z_STREAM_END);
    // What inflate left unread belongs to the next stream. With 30 bytes at offset 0 and 12 of
    // them unread, at becomes 18, where the second stream starts.
    at += data.size() - at - s.avail_in;
    inflateEnd(&s);
    streams.push_back(out);
    // After an error at may not have moved, and without this the outer loop could run forever.
    if (result != Z_STREAM_END) break;
  }
  return streams;
}

TEST(ZLibCompressStream, StagingGoesOutOnlyWhenFullOrFinished) {
  TRecordingStream destination;
  int notices = 0;
  std::string data = RandomBytes(300 * 1024, 1);  // random bytes do not shrink: several buffers
  {
    TWbrZLibCompressStream packed(&destination, -1);
    packed.OnBufferWritten = [&](TObject*) { ++notices; };
    EXPECT_EQ(packed.BufferSize(), 131072u);
    // 307 writes of 1000 bytes and a last one of 200 make up the 307,200 bytes, so no write lines
    // up with the 131,072-byte buffer.
    for (size_t at = 0; at < data.size(); at += 1000)
      packed.WriteBuffer(data.data() + at, static_cast<int32_t>(std::min<size_t>(1000, data.size() - at)));
    // Two full buffers are 262,144 bytes and a third would need 393,216, so the remainder is still
    // staged here. It is an ASSERT because the next lines index the list.
    ASSERT_EQ(destination.Writes.size(), 2u);
    EXPECT_EQ(destination.Writes[0], 131072);
    EXPECT_EQ(destination.Writes[1], 131072);
    // The position counts the bytes taken in, not the compressed bytes that went out.
    EXPECT_EQ(packed.Seek(0, soCurrent), static_cast<int64_t>(data.size()));
    uint32_t rest = packed.FinishDeflate();
    EXPECT_EQ(destination.Writes.size(), 3u);
    // FinishDeflate returns only what this last flush wrote, not the total of the stream.
    EXPECT_EQ(static_cast<int64_t>(rest), destination.Size() - 2 * 131072);
  }
  // There is one notice for each write to the destination. Checked after the block, it also shows
  // that destroying a finished stream writes nothing more.
  EXPECT_EQ(notices, 3);
  EXPECT_EQ(Inflate(destination.Bytes()), std::vector<std::string>{data});
}

TEST(ZLibCompressStream, DeflateStartsAtTheFirstWrite) {
  TMemoryStream destination;
  {
    TWbrZLibCompressStream packed(&destination, -1);
    // Nothing has been taken in, so the beginning is the current position and no move is asked
    // for. After 5000 bytes the same call is refused, as SeekRulesAndTexts checks.
    EXPECT_EQ(packed.Seek(0, soBeginning), 0);
    EXPECT_EQ(packed.FinishDeflate(), 0u);
    packed.RestartStream();  // nothing started: nothing to restart
  }
  EXPECT_EQ(destination.Size(), 0) << "never written to: no zlib stream at all";
  {
    TWbrZLibCompressStream packed(&destination, -1);
    // FinishDeflate is not called here. The destructor at the end of the block completes the
    // stream, which is why the destination is read only after it.
    EXPECT_EQ(packed.Write("", 0), 0);
  }
  EXPECT_EQ(Inflate(destination.Bytes()), std::vector<std::string>{""}) << "a write of nothing starts it";
}

TEST(ZLibCompressStream, RestartAppendsASecondStream) {
  TMemoryStream destination;
  TWbrZLibCompressStream packed(&destination, 9);
  packed.WriteBuffer("first part", 10);
  // The first stream must be ended properly here, or Inflate would not find Z_STREAM_END before
  // the second one.
  packed.RestartStream();
  EXPECT_EQ(packed.Seek(0, soCurrent), 0) << "a new stream counts anew";
  packed.WriteBuffer("second", 6);
  // The stream object is still alive when the destination is read, so its destructor cannot be
  // relied on to finish the data.
  packed.FinishDeflate();
  EXPECT_EQ(Inflate(destination.Bytes()), (std::vector<std::string>{"first part", "second"}));
}

TEST(ZLibCompressStream, ResizingTheBufferMidStreamKeepsWhatWasStaged) {
  TMemoryStream destination;
  // Level 0 stores without compressing, so the output is longer than the 5000 bytes put in and
  // must pass through the 1024-byte buffer in several parts.
  TWbrZLibCompressStream packed(&destination, 0);
  std::string data = RandomBytes(5000, 2);
  packed.WriteBuffer(data.data(), 2500);
  EXPECT_EQ(packed.ResizeBuffer(1024), 1024u);
  packed.WriteBuffer(data.data() + 2500, 2500);
  packed.FinishDeflate();
  EXPECT_EQ(Inflate(destination.Bytes()), std::vector<std::string>{data});
}

TEST(ZLibCompressStream, SeekRulesAndTexts) {
  TMemoryStream destination;
  TWbrZLibCompressStream packed(&destination, -1);
  std::string data(5000, 'x');
  packed.WriteBuffer(data.data(), 5000);
  EXPECT_EQ(packed.Seek(0, soCurrent), 5000);
  // The 32-bit seek takes its origin as a number: 0 is the beginning, 1 the current position, 2
  // the end. Any other number is answered with -1, not with an exception.
  EXPECT_EQ(packed.Seek32(0, 1), 5000);
  EXPECT_EQ(packed.Seek32(0, 3), -1) << "no such origin";
  const char* kSeek = "EWbrCompressionError: seek is not an supported operation.";
  EXPECT_EQ(ErrorOf([&] { packed.Seek(0, soBeginning); }), kSeek);
  EXPECT_EQ(ErrorOf([&] { packed.Seek(1, soCurrent); }), kSeek);
  EXPECT_EQ(ErrorOf([&] { packed.Seek(0, soEnd); }), kSeek);
  char byte;
  EXPECT_EQ(ErrorOf([&] { packed.Read(&byte, 1); }), "EWbrCompressionError: read is not an supported operation.");
}

// A stream whose 64-bit seek answers what it is told.
class TFarStream : public TWbrStream {
 public:
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    Origins.push_back(origin);
    // Doubling lets an offset that fits in 32 bits give a position that does not: 1,073,741,823
    // becomes 2,147,483,646, the next offset 2,147,483,648.
    return offset * 2;
  }
  std::vector<TSeekOrigin> Origins;
};

TEST(ZLibCompressStream, ThirtyTwoBitSeeksOfTheBase) {
  TFarStream distant;
  EXPECT_EQ(distant.Seek32(1073741823, 0), 2147483646);
  EXPECT_EQ(distant.Seek32(1073741824, 0), -1) << "2,147,483,648 is beyond 32 bits";
  // The 64-bit answer is -2 here, and it comes back as -1.
  EXPECT_EQ(distant.Seek32(-1, 2), -1);
  EXPECT_EQ(distant.Seek32(5, 1), 10);
  // The 64-bit seek was reached by all four calls, also by those answered with -1, so the range
  // check is made on its result and not on the offset.
  EXPECT_EQ(distant.Origins, (std::vector<TSeekOrigin>{soBeginning, soBeginning, soEnd, soCurrent}));
  // A class that overrides no seek at all gets -1 from both forms.
  class TPlain : public TWbrStream {
   public:
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void*, int32_t) override { return 0; }
  } plain;
  EXPECT_EQ(plain.Seek(0, soCurrent), -1);
  EXPECT_EQ(plain.Seek32(0, 0), -1);
}

TEST(ZLibCompressStream, ZLibErrors) {
  struct Case {
    int result;
    std::string text;
  };
  // The texts are compared exactly, including the different capitals in the one for unknown codes,
  // which also carries the number.
  const Case cases[] = {{-1, "zlib returned: ERRNO"},
                        {-2, "zlib returned: Stream error"},
                        {-3, "zlib returned: data error"},
                        {-4, "zlib returned: memory error"},
                        {-5, "zlib returned: buffer error"},
                        {-6, "zlib returned: version error"},
                        {-7, "zLib returned: unknown error (-7)"}};
  for (const Case& c : cases) EXPECT_EQ(ErrorOf([&] { ZLibCheck(c.result); }), "EWbrCompressionError: " + c.text);
  // Results that are not errors pass through unchanged; 1 is Z_STREAM_END.
  EXPECT_EQ(ZLibCheck(1), 1);
  TMemoryStream destination;
  // zlib takes levels from 0 to 9, and -1 for its default. The constructor accepts 10 without
  // complaint because deflate is started, and the level checked, only at the first write.
  TWbrZLibCompressStream tooHigh(&destination, 10);
  EXPECT_EQ(ErrorOf([&] { tooHigh.WriteBuffer("x", 1); }), "EWbrCompressionError: zlib returned: Stream error");
}

// ---- The archive ----
class Archive : public ::testing::Test {
 protected:
  static std::string Folder() {
    // The initialiser runs once per process, so the tests share one folder and must not rely on a
    // file name being unused by another test.
    static const std::filesystem::path folder = [] {
      auto f = test_support::temp_path("zq_archive");
      std::filesystem::create_directories(f);
      test_support::remove_at_exit(f);
      return f;
    }();
    return folder.string() + "\\";
  }
  static std::string MakeFile(const std::string& name, const std::string& bytes) {
    std::string path = Folder() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is returned. Binary mode keeps line ends from being translated.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Bytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  TZqZlibMultiple packer{nullptr};
  TStringList files;
  std::vector<std::string> log;
};

TEST_F(Archive, EventsAndProgressInOrder) {
  files.Add(MakeFile("empty.bin", ""));
  files.Add(MakeFile("k1024.bin", std::string(1024, 'k')));
  packer.OnCompressingFile = [&](TObject*, const std::string& f) { log.push_back("packing " + ExtractFileName(f)); };
  packer.OnProgress = [&](TObject*, int position, int total) {
    log.push_back(IntToStr(position) + "/" + IntToStr(total));
  };
  packer.OnCompressedFile = [&](TObject*, const std::string& f) { log.push_back("packed " + ExtractFileName(f)); };
  packer.OnCompletedAction = [&](TObject*) { log.push_back("done"); };
  std::string archive = Folder() + "events.zrv";
  packer.PackFilesToArchive(&files, archive);
  // The empty file still reports progress once, as 0/0, and the 1024-byte file reports its end
  // twice. The completed event comes once, after the last file.
  EXPECT_EQ(log, (std::vector<std::string>{"packing empty.bin", "0/0", "packed empty.bin", "packing k1024.bin",
                                           "1024/1024", "1024/1024", "packed k1024.bin", "done"}));
  // The 19 bytes are 1 for the path's length, 1 for the name's length, 9 of name and two sizes of
  // 4. The expected text is split after \x09 because the e of "empty" would otherwise be read as
  // another hex digit, and its length is given because it contains zeros.
  std::string bytes = Bytes(archive);
  // The empty file: no path, its name, size 0, packed size 0, no stream.
  EXPECT_EQ(bytes.substr(0, 19), std::string("\0\x09"
                                             "empty.bin\0\0\0\0\0\0\0\0",
                                             19));
}

TEST_F(Archive, EmptyListGivesAnEmptyArchive) {
  // The file has contents beforehand, so an empty result shows that packing replaced them.
  std::string archive = MakeFile("old.zrv", "old contents");
  bool done = false;
  packer.OnCompletedAction = [&](TObject*) { done = true; };
  packer.PackFilesToArchive(&files, archive);
  EXPECT_TRUE(done);
  EXPECT_EQ(Bytes(archive), "");
}

TEST_F(Archive, StoredPathsAreRelativeToTheSharedFolder) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> paths;
  };
  // Folders are compared without regard to case, but each path keeps its own spelling. Dots are
  // resolved first: C:\a\..\b\.\x.txt lies in C:\b, which is then the shared folder, so
  // C:\b\c\y.txt is stored under c\.
  const Case cases[] = {
      {{"C:\\logs\\QPLINK.LOG"}, {""}},
      {{"C:\\logs\\a.txt", "C:\\logs\\sub\\b.txt", "c:\\LOGS\\Sub\\deep\\c.txt"}, {"", "sub\\", "Sub\\deep\\"}},
      // Whole names: "log" is no folder of "logs".
      {{"C:\\log\\a.txt", "C:\\logs\\b.txt"}, {"log\\", "logs\\"}},
      // No drive, share or climbing in what is stored.
      {{"C:\\a\\x.txt", "D:\\b\\y.txt"}, {"a\\", "b\\"}},
      {{"\\\\server\\share\\in\\x.txt", "\\\\server\\share\\y.txt"}, {"in\\", ""}},
      {{"\\\\server\\share\\in\\x.txt", "\\\\other\\share\\y.txt"}, {"in\\", ""}},
      {{"C:\\a\\..\\b\\.\\x.txt", "C:\\b\\c\\y.txt"}, {"", "c\\"}},
      {{"..\\..\\up\\x.txt", "up\\y.txt"}, {"", ""}},
      {{"\\rooted\\x.txt", "\\rooted\\more\\y.txt"}, {"", "more\\"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    for (const std::string& f : c.files) list.Add(f);
    EXPECT_EQ(TZqZlibMultiple::StoredPaths(&list), c.paths) << c.files[0];
  }
}

TEST_F(Archive, WithoutPathsEveryPathIsEmpty) {
  files.Add(MakeFile("top.txt", "top"));
  files.Add(MakeFile("below\\low.txt", "low"));
  packer.StorePaths = false;
  std::unique_ptr<TMemoryStream> archive = packer.PackFilesToStream(&files);
  const auto& bytes = archive->Bytes();
  EXPECT_EQ(bytes[0], 0);
  // An entry is two length bytes, the 7 characters of top.txt, the size and the packed size, then
  // the stream. The packed size starts at offset 13, and its low byte is enough because three
  // packed bytes stay far below 256.
  size_t second = 1 + 1 + 7 + 8 + bytes[1 + 1 + 7 + 4];  // past the first entry
  EXPECT_EQ(bytes[second], 0);
  EXPECT_EQ(bytes[second + 1], 7);
}

TEST_F(Archive, RefusedBeforeAnythingIsWritten) {
  std::string archive = MakeFile("kept.zrv", "the old archive");
  // The name has 260 characters with its extension, and its length must fit in one byte. The file
  // is never created, so the length has to be checked before the file is opened.
  std::string tooLong = Folder() + std::string(256, 'n') + ".txt";
  struct Case {
    std::vector<std::string> files;
    std::string error;
  };
  // A good file stands first in each list, so the refusal must come before even the valid entry
  // replaces the old archive.
  std::string fine = MakeFile("fine.txt", "fine");
  // A file of 4 GiB (extended without writing: the Linux file under Wine stays sparse) is
  // refused without being read.
  std::string huge = Folder() + "huge.bin";
  {
    HANDLE h = CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    // This is 2 to the power of 32, one more than a 4-byte size can hold.
    size.QuadPart = 4294967296LL;
    SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
  }
  const Case cases[] = {
      {{fine, tooLong}, "EWbrCompressionError: The name of \"" + tooLong + "\" is longer than 255 characters"},
      {{fine, huge}, "EWbrCompressionError: \"" + huge + "\" holds 4 GiB or more, more than an archive entry can"},
      {{fine, Folder() + "missing.txt"}, "EFOpenError"},
  };
  for (const Case& c : cases) {
    TStringList list;
    for (const std::string& f : c.files) list.Add(f);
    bool done = false;
    // The handler is set anew in each round because it refers to that round's own variable.
    packer.OnCompletedAction = [&](TObject*) { done = true; };
    std::string error = ErrorOf([&] { packer.PackFilesToArchive(&list, archive); });
    // Only as much as the case gives is compared, so for the missing file the class name is enough
    // and the system's wording does not matter.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    EXPECT_FALSE(done);
    EXPECT_EQ(Bytes(archive), "the old archive") << "an archive is replaced only when complete";
  }
  std::filesystem::remove(huge);
  TMemoryStream header;
  EXPECT_EQ(ErrorOf([&] { packer.WriteEntryHeader(&header, std::string(256, 'p'), "n", 0, 0); }).substr(0, 34),
            "EWbrCompressionError: The stored p");
  // The lengths are checked before the first byte of the header goes out, so a refused entry
  // leaves no partial header behind.
  EXPECT_EQ(header.Size(), 0);
}
}  // namespace
