// quillon-sim: the device programmer over the device simulator, with one genuine programmer
// plugged in and a chip in its socket, so the program runs end to end without hardware.
//   QUILLON_SIM_CHIP   the chip in the socket (default KV320; a name without a model leaves
//                      the socket empty)
//   QUILLON_SIM_FLASH  a raw binary file holding the chip's CODE flash, with its DATA, lock and
//                      fuse bytes in files beside it (SimSocketFiles.h): read when this start
//                      is the running instance, and the files of the memories its operations
//                      changed written when its windows have closed, before another start may
//                      run, so the chip keeps all it was given from one run to the next and
//                      others can read what was programmed
// It ends with the status README.md lists (RunFailures.h), a socket that could not be saved
// counting as any file not saved.
#include "Clock.h"
#include "ProgramMain.h"
#include "SimDriver.h"
#include "SimSocketFiles.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* ProgrammerPath = "\\\\?\\usb#vid_1234&pid_0001#sim#{6acbf362-9e5b-4441-a6ab-795ccf197240}";

std::string Environment(const char* Name, const char* Default) {
  const char* value = std::getenv(Name);
  return value && *value ? value : Default;
}

}  // namespace

int main() {
  const std::string chip = Environment("QUILLON_SIM_CHIP", "KV320");
  const std::string flash = Environment("QUILLON_SIM_FLASH", "");
  SimDriver driver;
  SimChip* socketChip = driver.Plug(ProgrammerPath, L"Quillon USB Programmer", chip.c_str()).Firmware.Chip.get();
  std::unique_ptr<SimSocket> socket;
  if (socketChip && !flash.empty()) socket = std::make_unique<SimSocket>(*socketChip, flash);
  TSystemClock clock;
  // Only the running instance uses the chip; a start that hands over leaves its files alone.
  TProgramCalls calls;
  calls.Running = [&] {
    if (socket) socket->Load();
  };
  calls.Closed = [&] {
    if (!socket || socket->Save()) return TRunFailures{};
    return TRunFailures{TRunFailure::NotSaved};
  };
  return ProgramMain({&driver, &clock, SystemPlatformId()}, calls).ExitStatus();
}
