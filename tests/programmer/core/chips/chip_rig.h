// Chip forms over the device simulator: the link rig (fake clock, captured boxes, the
// simulated driver with one programmer), the test host standing in for the main window,
// the T1 units by name, and a sample of the chip form's status text and the host's gauge
// taken as each frame reaches the chip and while the form waits.
#pragma once

#include "../link_rig.h"
#include "KVChipForm.h"
#include "SimChip.h"
#include "chip_host.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// Bytes that look random, the same for the same seed.
inline void FillRandom(std::span<std::uint8_t> Bytes, unsigned Seed) {
  for (std::uint8_t& b : Bytes) b = static_cast<std::uint8_t>((Seed = Seed * 1103515245u + 12345u) >> 16);
}

// What the chip form and the host showed while a frame reached the chip.
struct TFrameSample {
  TBytes Frame;
  std::string Status;
  int GaugeMax;
  int GaugePosition;
};

struct TChipRig {
  TLinkRig Link;
  std::unique_ptr<TChipHostForm> Host;
  std::vector<TFrameSample> Samples;
  // The chip form's status texts as they changed, looked at with each frame and each wait.
  std::vector<std::string> StatusLog;
  // Runs after every reply the link reads (the simulator has answered a packet).
  std::function<void()> OnReply;

  // With Plugged false no programmer is attached; the programmer's description sets its
  // packet size (512, or 256 from "VORTEQ Firmware v1.20" on).
  explicit TChipRig(bool Plugged = true, const std::wstring& Description = L"Quillon USB Programmer");
  ~TChipRig();

  SimProgrammer& Programmer() { return Link.Driver.Programmer(ProgrammerPath); }
  SimChip& Chip() { return *Programmer().Firmware.Chip; }
  // Puts another chip (or none) into the programmer's socket.
  void Socket(const char* ChipName);

  // Selects the chip in the host's combo and shows its form, as a chip choice does.
  TKVChipForm* Show(const std::string& ChipName = "KV320");
  TKVChipForm* Form() const;

  // Frames that reached the chip and the packets sent on the programming channel since
  // the logs were last cleared.
  std::vector<TBytes> Frames() const;
  std::vector<TBytes> ProgPackets() const;
  std::vector<std::uint16_t> Waits() const;
  // Transfers the programmer accepted (each clocks one or more frames into the chip).
  std::size_t Transfers() const;
  void ClearLogs();

  std::string IniFile;

  // Adds the form's status text now to StatusLog (when it changed).
  void LogStatus();

 private:
  void Sample();
  std::size_t sampledEvents_ = 0;
};

// The fuse controls of a chip form, by their stored names.
TComboBox* Combo(TKVChipForm* Form, const char* Name);
class TKsqOfficeCheckBox;
TKsqOfficeCheckBox* CheckBox(TKVChipForm* Form, const char* Name);
class TSpinEdit;
TSpinEdit* Spin(TKVChipForm* Form);
