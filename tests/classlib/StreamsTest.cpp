/*
 * Checks the pointer lists and the streams of Classes.h. The list tests follow element order
 * through a chain of edits and count live objects to see who deletes them. The stream tests write
 * bytes, move the position and read back, in memory and on disk, then check exception types and
 * message texts. Steps within a test build on the state left by earlier ones, so their order
 * matters. Files are created in the working directory and removed at the end of the test.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Classes.h"

namespace {
class TCounted : public TObject {
 public:
  // Keeps a reference, so the counter must outlive each instance; the test declares it outside the
  // scope that holds the list.
  explicit TCounted(int& alive) : alive_(alive) { ++alive_; }
  ~TCounted() override { --alive_; }

 private:
  int& alive_;
};

TEST(List, IndexErrorsCarryTheIndex) {
  TList l;
  int a = 1, b = 2, c = 3;
  l.Add(&a);
  l.Add(&b);
  l.Insert(0, &c);
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l[0], &c);
  // The order goes from c,a,b to a,b,c here, then to b,a,c by the exchange. Remove returns the
  // index the item had, 1 for a, or -1 once it is gone.
  l.Move(0, 2);
  EXPECT_EQ(l[2], &c);
  l.Exchange(0, 1);
  EXPECT_EQ(l[0], &b);
  EXPECT_EQ(l.Remove(&a), 1);
  EXPECT_EQ(l.Remove(&a), -1);
  try {
    l.Get(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (5)");
  }
  EXPECT_THROW(l.Delete(-1), EListError);
  // Two items are left, so even appending would be at index 2.
  EXPECT_THROW(l.Insert(3, &a), EListError);
  l.Add(nullptr);
  l.Pack();
  EXPECT_EQ(l.Count(), 2);
  // The comparer receives the stored pointers themselves, not the addresses of list slots.
  l.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
  EXPECT_EQ(l.First(), &b);
  EXPECT_EQ(l.Last(), &c);
}

TEST(List, ObjectListFreesWhatItOwns) {
  int alive = 0;
  {
    TObjectList owning;
    owning.Add(new TCounted(alive));
    owning.Add(new TCounted(alive));
    owning.Delete(0);
    EXPECT_EQ(alive, 1);
    TObject* kept = new TCounted(alive);
    owning.Add(kept);
    // Extract hands the object back without freeing it, so the test must delete it; had it stayed
    // in the list, it would be freed twice.
    owning.Extract(kept);
    delete kept;
  }
  EXPECT_EQ(alive, 0);
}

TEST(Streams, MemoryStreamReadWriteSeek) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  m.SetPosition(2);
  char buf[8] = {};
  // Read returns a short count at the end: 8 bytes asked at position 2 of 6 give 4. The zeroed
  // buffer terminates the string compared next.
  EXPECT_EQ(m.Read(buf, 8), 4);
  EXPECT_STREQ(buf, "cdef");
  // Lands on position 3, so the write replaces "def" and grows the stream to 7 bytes.
  m.Seek(-3, soEnd);
  m.WriteBuffer("XYZW", 4);
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 7), "abcXYZW");
  m.SetPosition(6);
  try {
    // One byte is left after position 6. Unlike Read, ReadBuffer raises when it can't deliver the
    // full count.
    m.ReadBuffer(buf, 2);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message, "Stream read error");
  }
  // Shrinking below the position pulls the position back to the new end.
  m.SetSize(2);
  EXPECT_EQ(m.Position(), 2);
  TStringStream s("hello");
  TMemoryStream copy;
  // A count of 0 copies the whole source.
  EXPECT_EQ(copy.CopyFrom(&s, 0), 5);
  EXPECT_EQ(std::string(copy.Bytes().begin(), copy.Bytes().end()), "hello");
}

TEST(Streams, FileStreamCreateOpenAndErrors) {
  const std::string name = "classlib_stream_test.bin";
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("0123456789", 10);
    // Cuts off "89"; the end of the block closes the file before it is opened again.
    f.SetSize(8);
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(f.Size(), 8);
    char buf[4];
    f.Seek(4, soBeginning);
    f.ReadBuffer(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "4567");
    EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
  }
  TMemoryStream m;
  m.LoadFromFile(name);
  EXPECT_EQ(m.Size(), 8);
  std::remove(name.c_str());
  try {
    TFileStream f("no_such_dir/missing.bin", fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    // rfind from position 0 serves as a prefix test. The system's reason follows the 44 characters
    // of the prefix and varies, so only its presence is checked.
    EXPECT_EQ(e.Message.rfind("Cannot open file \"no_such_dir/missing.bin\". ", 0), 0u) << e.Message;
    EXPECT_GT(e.Message.size(), 45u);
  }
  EXPECT_THROW(TFileStream("no_such_dir/new.bin", fmCreate), EFCreateError);
}
#ifdef _WIN32
TEST(Streams, ShareModesBlockOtherOpeners) {
  const std::string name = "classlib_share_test.bin";
  { TFileStream create(name, fmCreate); }
  struct Case {
    uint16_t first, second;
    bool secondOpens;
  };
  const Case cases[] = {
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},  // reading beside a reader
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone, false},
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
      {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
      {fmOpenWrite | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false},
  };
  for (const Case& c : cases) {
    // Closed at the end of each pass, so no case sees the locks of the one before.
    TFileStream first(name, c.first);
    bool opened = true;
    try {
      TFileStream second(name, c.second);
    } catch (const EFOpenError&) {
      opened = false;
    }
    EXPECT_EQ(opened, c.secondOpens) << std::hex << c.first << " then " << c.second;
  }
  std::remove(name.c_str());
}
#endif
}  // namespace
