// Shows the programmer selection dialog over two simulated programmers, for
// tools/screenshot; not a test of its own.
#include "Clock.h"
#include "SimDriver.h"
#include "USB.h"

#include <memory>

int main() {
  InitApplication();
  SimDriver driver;
  SimProgrammer& older =
      driver.Plug("\\\\?\\usb#vid_1234&pid_0001#a#{6acbf362-9e5b-4441-a6ab-795ccf197240}", L"Quillon USB Programmer");
  older.SecondPart = L"Rev B";
  older.TimeStamp[4] = 10;
  SimProgrammer& newer =
      driver.Plug("\\\\?\\usb#vid_1234&pid_0001#b#{6acbf362-9e5b-4441-a6ab-795ccf197240}", L"VORTEQ Firmware v1.20");
  newer.DriverVersion = 0x0A0B000C;
  TSystemClock clock;
  const std::unique_ptr<TForm_USB> dialog(CreateUsbDialog(nullptr, {&driver, &clock, 2}));
  dialog->ShowModal();
  return 0;
}
