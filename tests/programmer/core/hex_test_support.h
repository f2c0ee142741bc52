// Temporary folders and a recording front end for the Intel HEX tests.
#pragma once

#include "CapturedBoxes.h"
#include "Clock.h"
#include "IntelHex.h"
#include "temp_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hextest {

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("quillon_") + info->test_suite_name() + "_" + info->name();
    for (auto& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    path_ = test_support::temp_path(name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A clock that moves only when the test moves it, and counts the looks at it.
class TStillClock final : public TClock {
 public:
  double Now = 100.0;
  int Looks = 0;
  double Seconds() override {
    ++Looks;
    return Now;
  }
  TDateTime DateTimeNow() override { return 46000.0; }
  void Idle(double MaxSeconds) override { Now += MaxSeconds; }
};

class RecordingUi : public HexUi {
 public:
  RecordingUi() { SetHexUi(this); }
  ~RecordingUi() override { SetHexUi(nullptr); }
  void SetGaugeMax(int max) override { Max = max; }
  // Each line takes SecondsPerLine of the clock.
  void SetGaugePosition(int position) override {
    Positions.push_back(position);
    Clock.Now += SecondsPerLine;
  }
  void ProcessMessages() override { ++Pumps; }
  TClock& ReaderClock() override { return Clock; }

  int Max = -99;
  std::vector<int> Positions;
  int Pumps = 0;
  TStillClock Clock;
  double SecondsPerLine = 0;
  // The error boxes the readers and writers showed.
  test_support::TCapturedBoxes Boxes;
};

}  // namespace hextest
