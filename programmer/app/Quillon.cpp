// quillon: the device programmer over the programmer's USB driver.
#include "Clock.h"
#include "ProgramMain.h"
#include "Win32DriverPort.h"

int main() {
  TWin32DriverPort driver;
  TSystemClock clock;
  ProgramMain({&driver, &clock, SystemPlatformId()});
  return 0;
}
