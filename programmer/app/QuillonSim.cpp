// quillon-sim: the device programmer over the device simulator, with one genuine programmer
// plugged in and a chip in its socket, so the program runs end to end without hardware.
//   QUILLON_SIM_CHIP   the chip in the socket (default KV320; a name without a model leaves
//                      the socket empty)
//   QUILLON_SIM_FLASH  a raw binary file holding the chip's CODE flash: read when the program
//                      starts, written when its windows have closed, so others can read what
//                      was programmed
#include "Clock.h"
#include "ProgramMain.h"
#include "SimDriver.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* ProgrammerPath = "\\\\?\\usb#vid_1234&pid_0001#sim#{6acbf362-9e5b-4441-a6ab-795ccf197240}";

std::string Environment(const char* Name, const char* Default) {
  const char* value = std::getenv(Name);
  return value && *value ? value : Default;
}

// A missing file leaves the flash erased; a short one fills only its own length.
void ReadFlash(const std::string& File, std::vector<std::uint8_t>& Flash) {
  std::ifstream in(File, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::copy_n(bytes.begin(), std::min(bytes.size(), Flash.size()), Flash.begin());
}

// Written beside the file and moved over it, so a reader never finds it half-written.
void WriteFlash(const std::string& File, const std::vector<std::uint8_t>& Flash) {
  const std::string temporary = File + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Flash.data()), static_cast<std::streamsize>(Flash.size()));
    if (!out) return;
  }
  MoveFileExA(temporary.c_str(), File.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int main() {
  const std::string chip = Environment("QUILLON_SIM_CHIP", "KV320");
  const std::string flash = Environment("QUILLON_SIM_FLASH", "");
  SimDriver driver;
  SimChip* socket = driver.Plug(ProgrammerPath, L"Quillon USB Programmer", chip.c_str()).Firmware.Chip.get();
  if (socket && !flash.empty()) ReadFlash(flash, socket->Code);
  TSystemClock clock;
  // Only the running instance programs the chip; a start that handed over leaves the file.
  if (ProgramMain({&driver, &clock, SystemPlatformId()}) == TProgramEnd::Ran && socket && !flash.empty())
    WriteFlash(flash, socket->Code);
  return 0;
}
