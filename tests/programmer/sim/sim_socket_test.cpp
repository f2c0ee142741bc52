// The simulator's socket kept in files between runs: every memory comes back as it was left.
#include "SimChip.h"
#include "SimSocketFiles.h"
#include "SysUtils.h"
#include "temp_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string SocketFile(const std::string& stem) {
  const std::string file = test_support::temp_path(stem).string() + ".flash";
  for (const char* suffix : {"", ".data", ".lock", ".fuses"}) test_support::remove_at_exit(file + suffix);
  return file;
}

Bytes FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A KV360 holds CODE, DATA, lock bytes and a fuse row; each gets a pattern of its own.
std::unique_ptr<SimChip> PatternedChip() {
  auto chip = MakeSimChip("KV360");
  std::uint8_t start = 1;
  for (Bytes* memory : {&chip->Code, &chip->Data, &chip->Lock, &chip->Fuses}) {
    std::iota(memory->begin(), memory->end(), start);
    start += 0x40;
  }
  return chip;
}

TEST(SocketFiles, EveryMemoryComesBackAsItWasLeftAndTheFlashStaysARawBinary) {
  const std::string file = SocketFile("socket_all");
  const auto left = PatternedChip();
  SaveSocketFiles(*left, file);
  EXPECT_EQ(FileBytes(file), left->Code);
  EXPECT_EQ(FileBytes(file + ".data"), left->Data);

  const auto next = MakeSimChip("KV360");
  LoadSocketFiles(*next, file);
  EXPECT_EQ(next->Code, left->Code);
  EXPECT_EQ(next->Data, left->Data);
  EXPECT_EQ(next->Lock, left->Lock);
  EXPECT_EQ(next->Fuses, left->Fuses);
}

// Files of a larger chip fill only a smaller one's memories; a missing file or a short one
// leaves the rest erased.
TEST(SocketFiles, FilesFillOnlyWhatTheyHoldAndWhatFits) {
  const std::string file = SocketFile("socket_sizes");
  const auto left = PatternedChip();
  SaveSocketFiles(*left, file);
  std::filesystem::remove(file + ".fuses");
  std::ofstream(file + ".lock", std::ios::binary | std::ios::trunc) << '\x5A';

  const auto erased = MakeSimChip("KV350");
  const auto smaller = MakeSimChip("KV350");
  LoadSocketFiles(*smaller, file);
  EXPECT_TRUE(std::equal(smaller->Code.begin(), smaller->Code.end(), left->Code.begin()));
  EXPECT_TRUE(std::equal(smaller->Data.begin(), smaller->Data.end(), left->Data.begin()));
  EXPECT_EQ(smaller->Lock.front(), 0x5A);
  EXPECT_TRUE(std::equal(smaller->Lock.begin() + 1, smaller->Lock.end(), erased->Lock.begin() + 1));
  EXPECT_EQ(smaller->Fuses, erased->Fuses);

  const auto none = MakeSimChip("KV360");
  LoadSocketFiles(*none, SocketFile("socket_none"));
  EXPECT_EQ(none->Code, MakeSimChip("KV360")->Code) << "no files: erased";
}

// A folder where a file should be is there and cannot be read.
TEST(SocketFiles, AFileThatCannotBeReadIsReported) {
  const std::string file = SocketFile("socket_unread");
  std::filesystem::create_directories(file + ".data");
  const auto chip = MakeSimChip("KV360");
  EXPECT_THROW(LoadSocketFiles(*chip, file), EFOpenError);
}

}  // namespace
