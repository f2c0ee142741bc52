// Time as the program's waits and stamps see it: monotonic seconds for time-outs,
// the local date and time for stamps, and an idle wait. Tests run time-outs on a
// clock of their own; the program uses the system's. Portable, so any program of
// the project can take it.
#pragma once

#include "SysUtils.h"

class TClock {
 public:
  virtual ~TClock() = default;

  // Monotonic seconds from an arbitrary origin.
  virtual double Seconds() = 0;
  // Local date and time.
  virtual TDateTime DateTimeNow() = 0;
  // Sleeps until MaxSeconds have passed or, on Windows, a window message arrives.
  virtual void Idle(double MaxSeconds) = 0;
};

class TSystemClock final : public TClock {
 public:
  double Seconds() override;
  TDateTime DateTimeNow() override;  // SysUtils' Now()
  void Idle(double MaxSeconds) override;
};
