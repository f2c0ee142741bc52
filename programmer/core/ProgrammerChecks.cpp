/*
 * Identifies the connected programmer in two ways: by the text items of its information block, and
 * by the name and revision its firmware reports. Each check queues its commands, runs the queue
 * and reads the received bytes only after the run succeeded. Without a USB dialog both fail at
 * once.
 */
#include "ProgrammerChecks.h"

#include "CommandChannels.h"
#include "FirmwareContract.h"
#include "ProgState.h"
#include "USB.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void ShowCheckError(const std::string& Text) { ShowErrorBox(Form_USB->MainWindow, Text); }

// The 0xFF fill and the offset's return to 0 keep bytes of an earlier read out of this one. The
// block is requested in whole packets, numbered from 0.
bool ReadInfoBlock() {
  InfoBlock.fill(0xFF);
  InfoOffset = 0;
  const std::uint32_t packetSize = Form_USB->PacketSize;
  for (std::uint32_t block = 0; block < InfoBlockSize / packetSize; ++block)
    InfoQueueAdd({OpInfoBlock, static_cast<std::uint8_t>(block)}, 0, packetSize);
  return InfoQueueRun();
}

}  // namespace

bool CheckProgrammerName(const std::string& Name) {
  if (!Form_USB) return false;
  InfoQueueAdd({OpInfoPresent}, 1, 0);
  if (!InfoQueueRun() || InfoPresent == 0) return false;
  if (!ReadInfoBlock()) return false;
  std::vector<std::string> lines;
  Form_USB->DecodeConfigArea(lines);
  const std::string wanted = "STRING:" + Name;
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

bool CheckFirmwareRevision(const std::string& Name, std::uint32_t MinRevision, std::uint32_t MaxRevision) {
  if (!Form_USB) return false;
  ProgQueueAdd({OpFirmware, FirmwareNameQuery}, FirmwareNameLength, 0);
  ProgQueueAdd({OpFirmware, FirmwareRevisionQuery}, FirmwareRevisionLength, 0);
  if (!ProgQueueRun()) return false;
  FirmwareName = FirmwareNameText();
  FirmwareRevision = FirmwareRevisionValue();

  const bool nameMatches = FirmwareName == Name;
  const bool tooOld = FirmwareRevision < MinRevision;
  const bool tooNew = FirmwareRevision > MaxRevision;
  // The conditions are tested independently, so a wrong name with an old revision shows two boxes.
  if (!nameMatches) ShowCheckError("[" + Name + "] Not detected!");
  if (tooOld) ShowCheckError(std::string(NewFirmwareRequiredText));
  if (tooNew) ShowCheckError(std::string(FirmwareTooNewText));
  return nameMatches && !tooOld && !tooNew;
}

std::string FirmwareNameText() {
  const auto* text = reinterpret_cast<const char*>(FirmwareNameBytes.data());
  // The length limit matters for a name that fills the array and so has no NUL.
  return std::string(text, strnlen(text, FirmwareNameBytes.size()));
}

std::uint32_t FirmwareRevisionValue() {
  // Bytes 01 02 03 04 give 0x01020304.
  return std::uint32_t{FirmwareRevisionBytes[0]} << 24 | std::uint32_t{FirmwareRevisionBytes[1]} << 16 |
         std::uint32_t{FirmwareRevisionBytes[2]} << 8 | FirmwareRevisionBytes[3];
}
