// quillon-sim: the device programmer over the device simulator, with one genuine programmer
// plugged in and a chip in its socket, so the program runs end to end without hardware.
//   QUILLON_SIM_CHIP   the chip in the socket (default KV320; a name without a model leaves
//                      the socket empty)
//   QUILLON_SIM_FLASH  a raw binary file holding the chip's CODE flash, with its DATA, lock and
//                      fuse bytes in files beside it (SimSocketFiles.h): read when this start
//                      is the running instance, and the files of the memories its operations
//                      changed written when its windows have closed, before another start may
//                      run, so the chip keeps all it was given from one run to the next and
//                      others can read what was programmed; a name with a letter the
//                      program's code page lacks, which it could open only as another file's
//                      name, leaves the socket empty and is told
// It ends with the status README.md lists (RunFailures.h), a socket that could not be saved
// counting as any file not saved.
#include "Clock.h"
#include "MessageBoxes.h"
#include "ProgramMain.h"
#include "SimDriver.h"
#include "SimSocketFiles.h"
#include "SystemNames.h"
#include "Unit_CmdLine.h"

#include <memory>
#include <string>

namespace {

constexpr const char* ProgrammerPath = "\\\\?\\usb#vid_1234&pid_0001#sim#{6acbf362-9e5b-4441-a6ab-795ccf197240}";
constexpr const char* SocketCaption = "Simulated socket";
constexpr const char* EmptySocketText = "The socket holds no chip in this run: no file of it is read or written.";

// Read as the system keeps it, each letter the code page lacks as "?".
std::string Environment(const char* Name, const char* Default) {
  const std::string value = EnvironmentText(Name).value_or("");
  return value.empty() ? Default : value;
}

}  // namespace

int main() {
  const std::string chip = Environment("QUILLON_SIM_CHIP", "KV320");
  const std::string flash = Environment("QUILLON_SIM_FLASH", "");
  // Spelt otherwise, the name would be another file's: the socket is left empty instead, so
  // every operation fails rather than work on that file.
  const char* unnamed = flash.empty() ? nullptr : NameNoFileHas(flash);
  SimDriver driver;
  SimChip* socketChip =
      driver.Plug(ProgrammerPath, L"Quillon USB Programmer", unnamed ? nullptr : chip.c_str()).Firmware.Chip.get();
  std::unique_ptr<SimSocket> socket;
  if (socketChip && !flash.empty()) socket = std::make_unique<SimSocket>(*socketChip, flash);
  TSystemClock clock;
  // Only the running instance uses the chip; a start that hands over leaves its files alone.
  TProgramCalls calls;
  calls.Running = [&] {
    if (unnamed)
      ShowErrorBox(nullptr, "QUILLON_SIM_FLASH: " + flash + "\r\n" + unnamed + "\r\n" + EmptySocketText, SocketCaption);
    if (socket) socket->Load();
  };
  calls.Closed = [&] {
    if (!socket || socket->Save()) return TRunFailures{};
    return TRunFailures{TRunFailure::NotSaved};
  };
  return ProgramMain({&driver, &clock, SystemPlatformId()}, calls).ExitStatus();
}
