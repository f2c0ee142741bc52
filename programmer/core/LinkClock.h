// Time for the programmer link's waits: the reply time-out, the bulk read
// deadline and the pauses around opening and closing the device. Tests run the
// time-outs on a clock of their own; the program uses the system's.
#pragma once

class TLinkClock {
 public:
  virtual ~TLinkClock() = default;

  // Monotonic seconds from an arbitrary origin.
  virtual double Seconds() = 0;
  // Local date and time as days since 30 December 1899 (fresh device entries).
  virtual double DateTimeNow() = 0;
  // Sleeps until a window message arrives or MaxSeconds have passed.
  virtual void Idle(double MaxSeconds) = 0;
};

class TSystemClock final : public TLinkClock {
 public:
  double Seconds() override;
  double DateTimeNow() override;
  void Idle(double MaxSeconds) override;
};

// Days since 30 December 1899 for a calendar date and time; false when any part
// is out of range (device data is not trusted).
bool EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second, int Millisecond, double& Result);
