/*
 * Gives monotonic seconds, the local time as a day count, and a wait that a window message can end
 * early. DateTimeNow passes the system's calendar fields to EncodeDateTime, which range-checks
 * them before counting days.
 */
#include "LinkClock.h"

#include <windows.h>

#include <chrono>

double TSystemClock::Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double TSystemClock::DateTimeNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  double result = 0;
  EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, result);
  return result;
}

void TSystemClock::Idle(double MaxSeconds) {
  if (MaxSeconds <= 0) return;
  // The cast drops the fraction, so 1 is added: 0.0004 s waits 1 ms, not 0, which would return at
  // once.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(MaxSeconds * 1000.0) + 1, QS_ALLINPUT);
}

namespace {

bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInMonth(int Year, int Month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

// Days from 1 January of year 1 to the given date (day 1 of year 1 is 1).
long DayNumber(int Year, int Month, int Day) {
  long days = Day;
  for (int m = 1; m < Month; ++m) days += DaysInMonth(Year, m);
  const long y = Year - 1;
  // Whole years before this one plus their leap days: for 1899, 474 - 18 + 4 = 460.
  return days + y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second, int Millisecond, double& Result) {
  // Month must be checked before DaysInMonth indexes its table with it.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month)) return false;
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || Millisecond < 0 ||
      Millisecond > 999)
    return false;
  constexpr long DaysBefore1899_12_30 = 693594;
  const double time = (((Hour * 60.0 + Minute) * 60.0 + Second) * 1000.0 + Millisecond) / 86400000.0;
  // 30 December 1899 is day 693594 and gives 0; noon on 1 January 1900 gives 2.5.
  Result = static_cast<double>(DayNumber(Year, Month, Day) - DaysBefore1899_12_30) + time;
  return true;
}
