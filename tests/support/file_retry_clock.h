// The file seam's waits for another program's open handle (Windows), on a clock of the test's:
// they cost no time, and the test may act at each one (let the handle go, count them).
#pragma once

#ifdef _WIN32
#include <functional>

#include "Clock.h"
#include "WholeFiles.h"

namespace test_support {

class FileRetryClock : public TClock {
 public:
  FileRetryClock() : previous_(SetFileRetryClock(this)) {}
  ~FileRetryClock() override { SetFileRetryClock(previous_); }
  FileRetryClock(const FileRetryClock&) = delete;
  FileRetryClock& operator=(const FileRetryClock&) = delete;

  double Seconds() override { return now_; }
  TDateTime DateTimeNow() override { return 0; }
  void Idle(double seconds) override {
    now_ += seconds;
    ++waits;
    if (onWait) onWait();
  }
  int waits = 0;
  std::function<void()> onWait;

 private:
  double now_ = 0;
  TClock* previous_;
};

}  // namespace test_support
#endif
