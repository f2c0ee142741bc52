// The simulator's socket kept in files between runs: every memory a run programs comes back
// as it was left, and the files keep whatever the run did not change, others' changes and
// bytes beyond the chip included.
#include "CapturedBoxes.h"
#include "SimChip.h"
#include "SimSocketFiles.h"
#include "folder_names.h"
#include "killed_saves.h"
#include "temp_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string SocketFile(const std::string& stem) {
  const std::string file = test_support::temp_path(stem).string() + ".flash";
  for (const char* suffix : {"", ".data", ".lock", ".fuses"}) {
    std::filesystem::remove_all(file + suffix);
    test_support::remove_at_exit(file + suffix);
  }
  return file;
}

// Read in one go: files here run to 150 MB.
Bytes FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteBytes(const std::string& name, const Bytes& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Pattern(std::size_t size, std::uint8_t start) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), start);
  return bytes;
}

Bytes Joined(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The KV320 and the KV360 (families T1 and T2) as their programmer drives them: frames after
// the preamble AA 55, memory pages with their address high byte first.
struct SocketWire {
  std::size_t CodePage;
  std::uint8_t FuseCommand;
  std::size_t FuseBytes;
};
constexpr SocketWire KV320Wire{32, 0xE1, 19};
constexpr SocketWire KV360Wire{64, 0xF1, 12};

class Programmer {
 public:
  Programmer(SimChip& chip, const SocketWire& wire) : chip_(chip), wire_(wire) {
    chip_.TargetModePacket(0x03);
    Send({0xAC, 0x53});
  }
  ~Programmer() { chip_.TargetModePacket(0x00); }

  void Code(std::uint16_t address, std::uint8_t value) { Page(0x50, address, value, wire_.CodePage); }
  void Data(std::uint16_t address, std::uint8_t value) { Page(0xD0, address, value, 64); }
  void Lock(std::uint8_t first, std::uint8_t second) { Send({0xE4, 0x00, 0x00, first, second}); }
  void Fuses(std::uint8_t value) { Send(Joined({wire_.FuseCommand, 0x00, 0x00}, Bytes(wire_.FuseBytes, value))); }
  void Erase() { Send({0x8A}); }

 private:
  void Page(std::uint8_t command, std::uint16_t address, std::uint8_t value, std::size_t size) {
    Send(Joined({command, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)},
                Bytes(size, value)));
  }
  void Send(const Bytes& command) { chip_.Clock(Joined({0xAA, 0x55}, command), {}); }

  SimChip& chip_;
  const SocketWire& wire_;
};

// One run of the program over the socket: the chip made and its files read, as a start reads
// them. An operation holds the chip from its first frame to its last.
struct SocketRun {
  SocketRun(const char* chipName, const std::string& file) : Chip(MakeSimChip(chipName)), Socket(*Chip, file) {
    Socket.Load();
  }
  void Operation(const SocketWire& wire, const std::function<void(Programmer&)>& frames) {
    Programmer programmer(*Chip, wire);
    frames(programmer);
  }

  std::unique_ptr<SimChip> Chip;
  SimSocket Socket;
};

// A KV360 programmed in every memory is saved and read back by the next run; the flash is a
// raw binary other tools read.
TEST(SocketFiles, EveryMemoryARunProgrammedComesBackAndTheFlashStaysARawBinary) {
  const std::string file = SocketFile("socket_all");
  test_support::TCapturedBoxes boxes;
  SocketRun run("KV360", file);
  run.Operation(KV360Wire, [](Programmer& wire) {
    wire.Code(0x0040, 0x12);
    wire.Data(0x0100, 0x34);
    wire.Lock(0x00, 0xFF);
    wire.Fuses(0x5A);
  });
  EXPECT_TRUE(run.Socket.Save());
  const auto& left = run.Chip;
  EXPECT_EQ(FileBytes(file), left->Code);
  EXPECT_EQ(FileBytes(file + ".data"), left->Data);
  EXPECT_EQ(left->Code[0x40], 0x12);

  const auto next = MakeSimChip("KV360");
  SimSocket(*next, file).Load();
  EXPECT_EQ(next->Code, left->Code);
  EXPECT_EQ(next->Data, left->Data);
  EXPECT_EQ(next->Lock, left->Lock);
  EXPECT_EQ(next->Fuses, left->Fuses);
  EXPECT_TRUE(boxes.Shown.empty());
}

// Files of a larger chip fill only a smaller one's memories; a missing file or a short one
// leaves the rest erased.
TEST(SocketFiles, FilesFillOnlyWhatTheyHoldAndWhatFits) {
  const std::string file = SocketFile("socket_sizes");
  WriteBytes(file, Pattern(8192, 1));
  WriteBytes(file + ".data", Pattern(1024, 0x41));
  WriteBytes(file + ".lock", {0x5A});

  const auto erased = MakeSimChip("KV350");
  const auto smaller = MakeSimChip("KV350");
  SimSocket(*smaller, file).Load();
  EXPECT_EQ(smaller->Code, Pattern(4096, 1));
  EXPECT_EQ(smaller->Data, Pattern(512, 0x41));
  EXPECT_EQ(smaller->Lock, (Bytes{0x5A, 0xFF}));
  EXPECT_EQ(smaller->Fuses, erased->Fuses) << "no .fuses file: erased";
}

// A run writes only what its operations changed. A file longer than the chip keeps what lies
// beyond the chip as it stands when written, and a file another tool rewrote meanwhile keeps
// the tool's bytes unless the run changed that memory too.
TEST(SocketFiles, ARunWritesOnlyWhatItChangedAndKeepsWhatLiesBeyondTheChip) {
  const std::string file = SocketFile("socket_changed");
  test_support::TCapturedBoxes boxes;
  const Bytes code = Pattern(4096, 7), fuses = Pattern(64, 0x80), lock = {0x5A, 0xFF};
  WriteBytes(file, code);
  WriteBytes(file + ".fuses", fuses);
  WriteBytes(file + ".lock", lock);

  {
    SocketRun looked("KV320", file);  // read and verified only
    looked.Operation(KV320Wire, [](Programmer& wire) {
      wire.Code(0x0000, 0xFF);  // programs nothing
      wire.Lock(0x5A, 0xFF);    // as it stands
    });
    EXPECT_TRUE(looked.Socket.Save()) << "nothing to write is nothing lost";
  }
  EXPECT_EQ(FileBytes(file), code);
  EXPECT_EQ(FileBytes(file + ".fuses"), fuses);
  EXPECT_EQ(FileBytes(file + ".lock"), lock);
  EXPECT_FALSE(std::filesystem::exists(file + ".data")) << "a KV320 has no DATA, and nothing made it";

  SocketRun written("KV320", file);
  const Bytes toolsLock = {0x12, 0x34}, toolsTail = Pattern(2048, 0x99);
  WriteBytes(file + ".lock", toolsLock);
  WriteBytes(file, Joined(code, toolsTail));  // another tool lengthened it meanwhile
  written.Operation(KV320Wire, [](Programmer& wire) { wire.Code(0x0020, 0x00); });
  EXPECT_TRUE(written.Socket.Save());
  Bytes expected(code.begin(), code.begin() + 2048);
  std::fill_n(expected.begin() + 0x20, 32, 0x00);
  EXPECT_EQ(FileBytes(file), Joined(Joined(expected, Bytes(code.begin() + 2048, code.end())), toolsTail));
  EXPECT_EQ(FileBytes(file + ".lock"), toolsLock);
  EXPECT_EQ(FileBytes(file + ".fuses"), fuses);
  EXPECT_TRUE(boxes.Shown.empty());
}

// A folder where a file should be is there and cannot be read: one box names it, the other
// files still load, the first operation that changes the chip says it is not stored, and
// nothing is written.
TEST(SocketFiles, AFileThatCannotBeReadIsReportedAndNothingOfTheRunIsStored) {
  const std::string file = SocketFile("socket_unread");
  const Bytes code = Pattern(8192, 3);
  WriteBytes(file, code);
  std::filesystem::create_directories(file + ".data");
  test_support::TCapturedBoxes boxes;
  SocketRun run("KV360", file);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_NE(boxes.Shown[0].Text.find(file + ".data"), std::string::npos) << boxes.Shown[0].Text;
  EXPECT_NE(boxes.Shown[0].Text.find("It is a folder"), std::string::npos) << boxes.Shown[0].Text;
  EXPECT_EQ(run.Chip->Code, code) << "the files that can be read are";
  EXPECT_FALSE(run.Socket.Storable());
  EXPECT_TRUE(run.Socket.Save()) << "nothing changed yet: nothing lost";

  for (int operation = 0; operation < 2; ++operation) {
    run.Operation(KV360Wire, [](Programmer& wire) {
      wire.Erase();
      wire.Code(0x0000, 0x00);
    });
  }
  ASSERT_EQ(boxes.Shown.size(), 2u) << "told at the first operation that changed the chip";
  EXPECT_NE(boxes.Shown[1].Text.find("not written"), std::string::npos) << boxes.Shown[1].Text;
  EXPECT_NE(boxes.Shown[1].Text.find(file + ".data"), std::string::npos) << boxes.Shown[1].Text;
  EXPECT_FALSE(run.Socket.Save()) << "what the run programmed is not in the files";
  EXPECT_EQ(FileBytes(file), code);
  EXPECT_EQ(boxes.Shown.size(), 2u);
}

// A changed memory's file that cannot be read when the run ends stops the save before
// anything is written, so the files never mix this run's bytes with the last run's.
TEST(SocketFiles, AFileThatCannotBeReadAtTheEndStopsTheSaveBeforeAnythingIsWritten) {
  const std::string file = SocketFile("socket_late");
  const Bytes code = Pattern(8192, 5), lock = {0xFF, 0xFF};
  WriteBytes(file, code);
  WriteBytes(file + ".lock", lock);
  test_support::TCapturedBoxes boxes;
  SocketRun run("KV360", file);
  run.Operation(KV360Wire, [](Programmer& wire) {
    wire.Code(0x0000, 0x00);
    wire.Lock(0x00, 0xFF);
  });
  std::filesystem::remove(file + ".lock");
  std::filesystem::create_directories(file + ".lock");
  EXPECT_FALSE(run.Socket.Save());
  EXPECT_EQ(FileBytes(file), code);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_NE(boxes.Shown[0].Text.find(file + ".lock"), std::string::npos) << boxes.Shown[0].Text;
}

// The file seam replaces no read-only file: when the last changed file is one, those already
// replaced get their old bytes back, and a file the run made goes again.
TEST(SocketFiles, AFileThatCannotBeReplacedPutsBackThoseAlreadyReplaced) {
  const std::string file = SocketFile("socket_rollback");
  const Bytes code = Pattern(8192, 9), fuses = Pattern(12, 0x30);
  WriteBytes(file, code);
  WriteBytes(file + ".fuses", fuses);
  namespace fs = std::filesystem;
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(file + ".fuses", kWrite, fs::perm_options::remove);
  test_support::TCapturedBoxes boxes;
  SocketRun run("KV360", file);
  run.Operation(KV360Wire, [](Programmer& wire) {
    wire.Code(0x0000, 0x00);
    wire.Data(0x0000, 0x00);
    wire.Fuses(0x00);
  });
  EXPECT_FALSE(run.Socket.Save());
  fs::permissions(file + ".fuses", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(FileBytes(file), code);
  EXPECT_FALSE(std::filesystem::exists(file + ".data"));
  EXPECT_EQ(FileBytes(file + ".fuses"), fuses);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text.find("Cannot replace file \"" + file + ".fuses\""), 0u) << boxes.Shown[0].Text;
  EXPECT_NE(boxes.Shown[0].Text.find("could not be moved into its place: The file is read-only"), std::string::npos)
      << "the stage and the reason: " << boxes.Shown[0].Text;
  EXPECT_EQ(boxes.Shown[0].Text.find("could not be put back"), std::string::npos) << boxes.Shown[0].Text;
}

// A socket laid out as links to files elsewhere, the fuses' naming a file not made yet: the
// link stays a link, and the file it names gets the run's fuses.
TEST(SocketFiles, ASocketFileLinkedToAFileNotMadeYetStaysALinkAndItsFileIsWritten) {
  namespace fs = std::filesystem;
#ifdef _WIN32
  // Wine's own call that makes a link makes none: the build made this one anew for the run.
  const fs::path folder = fs::absolute("socket_links");
#else
  const fs::path folder = test_support::temp_path("socket_links");
  fs::remove_all(folder);
  fs::create_directory(folder);
  test_support::remove_at_exit(folder);
  fs::create_symlink("made.fuses", folder / "chip.flash.fuses");
#endif
  ASSERT_FALSE(fs::exists(folder / "made.fuses")) << "the link names a file not made yet";
  const std::string file = (folder / "chip.flash").string();
  test_support::TCapturedBoxes boxes;
  SocketRun run("KV320", file);
  run.Operation(KV320Wire, [](Programmer& wire) { wire.Fuses(0x00); });
  EXPECT_TRUE(run.Socket.Save());
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(FileBytes((folder / "made.fuses").string()), run.Chip->Fuses) << "the file the link names";
  EXPECT_EQ(FileBytes(file + ".fuses"), run.Chip->Fuses) << "read through the link";
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(folder / "chip.flash.fuses"));
#endif
  EXPECT_EQ(test_support::NamesIn(folder), (std::vector<std::string>{"chip.flash.fuses", "made.fuses"}))
      << "nothing else written or left";
}

// A run that changes nothing, its socket's files links to files not made yet: it makes no file,
// not even for a moment, where the links lead or beside them (only the file made there would tell
// a reading where a link leads, and another program would read it as the chip's memory, empty).
TEST(SocketFiles, ARunThatChangesNothingMakesNoFileThroughLinksToNothing) {
  namespace fs = std::filesystem;
#ifdef _WIN32
  // Wine's own call that makes a link makes none: the build made these anew for the run.
  const fs::path folder = fs::absolute("socket_reading_links");
  int looks = 0;
  test_support::AtLinkLook look([&] { ++looks; });
#else
  const fs::path folder = test_support::temp_path("socket_reading_links");
  fs::remove_all(folder);
  fs::create_directory(folder);
  test_support::remove_at_exit(folder);
  for (const char* suffix : {"", ".data", ".lock", ".fuses"})
    fs::create_symlink(std::string("flash") + suffix + ".bin", folder / (std::string("chip.flash") + suffix));
#endif
  const std::vector<std::string> before = test_support::NamesIn(folder);
  test_support::TCapturedBoxes boxes;
  SocketRun run("KV360", (folder / "chip.flash").string());
  EXPECT_EQ(run.Chip->Code, Bytes(run.Chip->Code.size(), 0xFF)) << "a blank chip";
  EXPECT_TRUE(run.Socket.Save());
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(test_support::NamesIn(folder), before);
  for (const char* suffix : {"", ".data", ".lock", ".fuses"})
    EXPECT_FALSE(fs::exists(folder / (std::string("flash") + suffix + ".bin"))) << suffix;
#ifdef _WIN32
  EXPECT_EQ(looks, 0) << "a file was made where a link leads, for a moment";
#endif
}

// A CODE file longer than the chip, its save ended at a step as a killed program's would end:
// the file holds the last run's bytes or this run's, with every byte beyond the chip, and the
// next run loads them and saves over them with nothing lost, and nothing left beside the file
// but the complete new file a kill kept from its move, kept whole. Every
// step with a short tail; with 150 MB beyond the chip, the step that leaves the complete new
// file beside the old one, ready to take its place (on Windows: under the sanitizers that one
// case takes a minute).
TEST(SocketFiles, AFileLongerThanTheChipSurvivesASaveKilledAtAnyStep) {
  struct Case {
    TSaveStep Step;
    std::size_t Beyond;
  };
  std::vector<Case> cases;
  for (TSaveStep step : test_support::kSaveSteps) cases.push_back({step, 64 << 10});
#ifdef _WIN32
  cases.push_back({TSaveStep::Ready, 150u << 20});
#endif
  const std::string file = SocketFile("socket_killed");
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  const Bytes code = Pattern(8192, 11);
  const std::uint32_t ended = test_support::EndedProcessId();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(test_support::SaveStepName(c.Step)) + ", " + std::to_string(c.Beyond) + " bytes beyond");
    const Bytes beyond = Pattern(c.Beyond, 0x3C);
    WriteBytes(file, Joined(code, beyond));
    Bytes written;
    {
      SocketRun run("KV360", file);
      run.Operation(KV360Wire, [](Programmer& wire) { wire.Code(0x0100, 0x00); });
      written = run.Chip->Code;
      test_support::KillSavesAt kill(c.Step);
      EXPECT_THROW(run.Socket.Save(), test_support::SaveKilled);
    }
    const Bytes left = FileBytes(file);
    ASSERT_EQ(left.size(), code.size() + beyond.size());
    const Bytes& expected = c.Step == TSaveStep::Replaced ? written : code;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), left.begin())) << "the last run's or this one's";
    EXPECT_TRUE(std::equal(beyond.begin(), beyond.end(), left.begin() + code.size())) << "beyond the chip";

    test_support::HandOverLeftovers(folder, ended);
    test_support::TCapturedBoxes boxes;
    SocketRun next("KV360", file);
    EXPECT_EQ(next.Chip->Code, expected);
    next.Operation(KV360Wire, [](Programmer& wire) { wire.Code(0x0200, 0x00); });
    next.Socket.Save();
    const Bytes saved = FileBytes(file);
    ASSERT_EQ(saved.size(), code.size() + beyond.size());
    EXPECT_TRUE(std::equal(beyond.begin(), beyond.end(), saved.begin() + code.size())) << "beyond the chip";
    EXPECT_TRUE(boxes.Shown.empty());
    const std::string leftPrefix = std::filesystem::path(file).filename().string() + ".~";
    const std::string kept = file + ".~" + std::to_string(ended) + ".kept";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_FALSE(entry.path().filename().string().starts_with(leftPrefix) && entry.path() != kept)
          << entry.path() << " is left";
    if (c.Step == TSaveStep::Ready) {
      EXPECT_TRUE(FileBytes(kept) == Joined(written, beyond)) << "the killed save's file, whole";
    }
    std::filesystem::remove(kept);
  }
}

// A CODE file gone from its name, and beside it the complete copy of a save that did not
// finish: the next start puts the copy in its place and loads it; the file seam's notice says
// so once, under the file's name, and the socket adds no box of its own.
TEST(SocketFiles, ACompleteCopyAnUnfinishedSaveLeftIsPutBackAndTold) {
  const std::string file = SocketFile("socket_restored");
  const std::string copy = file + ".~" + std::to_string(test_support::EndedProcessId()) + ".ready";
  test_support::remove_at_exit(copy);
  const Bytes code = Pattern(8192, 13);
  WriteBytes(copy, code);
  test_support::TCapturedBoxes boxes;
  test_support::ToldLeftovers notices;
  SocketRun run("KV360", file);
  EXPECT_EQ(run.Chip->Code, code);
  EXPECT_EQ(FileBytes(file), code);
  EXPECT_FALSE(std::filesystem::exists(copy));
  ASSERT_EQ(notices.Told.size(), 1u);
  EXPECT_EQ(notices.Told[0].Name, file);
  EXPECT_NE(notices.Told[0].Text.find("did not finish"), std::string::npos) << notices.Told[0].Text;
  EXPECT_TRUE(boxes.Shown.empty()) << testing::PrintToString(boxes.Texts());
}

}  // namespace
