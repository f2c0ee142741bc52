// quillon-sim: the device programmer over the device simulator, with one genuine programmer
// plugged in and a chip in its socket, so the program runs end to end without hardware.
//   QUILLON_SIM_CHIP   the chip in the socket (default KV320; a name without a model leaves
//                      the socket empty)
//   QUILLON_SIM_FLASH  a raw binary file holding the chip's CODE flash, with its DATA, lock and
//                      fuse bytes in files beside it (SimSocketFiles.h): read when the program
//                      starts, written when its windows have closed, so the chip keeps all it
//                      was given from one run to the next and others can read what was
//                      programmed
#include "Clock.h"
#include "MessageBoxes.h"
#include "ProgramMain.h"
#include "SimDriver.h"
#include "SimSocketFiles.h"

#include <cstdlib>
#include <string>

namespace {

constexpr const char* ProgrammerPath = "\\\\?\\usb#vid_1234&pid_0001#sim#{6acbf362-9e5b-4441-a6ab-795ccf197240}";

std::string Environment(const char* Name, const char* Default) {
  const char* value = std::getenv(Name);
  return value && *value ? value : Default;
}

void ReportSocketFault(const Exception& e) {
  ShowMessageBox(nullptr, e.Message, "Simulated socket", MB_OK | MB_ICONERROR);
}

// A chip whose files could not be read is not written back: they keep what they held.
bool LoadSocket(SimChip& Chip, const std::string& File) {
  try {
    LoadSocketFiles(Chip, File);
    return true;
  } catch (const EFOpenError& e) {
    ReportSocketFault(e);
    return false;
  }
}

void SaveSocket(const SimChip& Chip, const std::string& File) {
  try {
    SaveSocketFiles(Chip, File);
  } catch (const EFCreateError& e) {
    ReportSocketFault(e);
  }
}

}  // namespace

int main() {
  const std::string chip = Environment("QUILLON_SIM_CHIP", "KV320");
  const std::string flash = Environment("QUILLON_SIM_FLASH", "");
  SimDriver driver;
  SimChip* socket = driver.Plug(ProgrammerPath, L"Quillon USB Programmer", chip.c_str()).Firmware.Chip.get();
  const bool kept = socket && !flash.empty() && LoadSocket(*socket, flash);
  TSystemClock clock;
  // Only the running instance programs the chip; a start that handed over leaves the files.
  if (ProgramMain({&driver, &clock, SystemPlatformId()}) == TProgramEnd::Ran && kept) SaveSocket(*socket, flash);
  return 0;
}
