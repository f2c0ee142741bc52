// quillon: the device programmer over the programmer's USB driver. It ends with the status
// README.md lists (RunFailures.h).
#include "Clock.h"
#include "ProgramMain.h"
#include "Win32DriverPort.h"

int main() {
  TWin32DriverPort driver;
  TSystemClock clock;
  return ProgramMain({&driver, &clock, SystemPlatformId()}).ExitStatus();
}
