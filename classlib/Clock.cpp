/*
 * Supplies monotonic seconds, the local time and a bounded wait from the running system.
 */
#include "Clock.h"

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

double TSystemClock::Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TDateTime TSystemClock::DateTimeNow() { return Now(); }

void TSystemClock::Idle(double MaxSeconds) {
  if (MaxSeconds <= 0) return;
#ifdef _WIN32
  // Truncating and adding 1 rounds short waits up: 0.0004 s gives 0 + 1 = 1 ms.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(MaxSeconds * 1000.0) + 1, QS_ALLINPUT);
#else
  std::this_thread::sleep_for(std::chrono::duration<double>(MaxSeconds));
#endif
}
