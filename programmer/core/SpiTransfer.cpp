#include "SpiTransfer.h"

#include "FirmwareContract.h"
#include "ProgState.h"
#include "USB.h"

#include <algorithm>
#include <numeric>

TBulkArea SpiFrameBuffer{};

namespace {

std::uint8_t Low(std::uint16_t Value) { return static_cast<std::uint8_t>(Value & 0xFF); }

std::uint8_t High(std::uint16_t Value) { return static_cast<std::uint8_t>(Value >> 8); }

bool Fail() {
  AbortRequested = true;
  if (Form_USB) ShowErrorBox(Form_USB->MainWindow, std::string(TransferErrorText));
  return false;
}

// The frame goes out whole on every try; a short write is no frame.
bool WriteFrame(std::uint32_t PacketSize) {
  std::uint32_t count = PacketSize;
  return ProgBulkWrite(SpiFrameBuffer, count) && count == PacketSize;
}

}  // namespace

bool SpiTransfer(std::span<const std::uint8_t> Frame, std::uint16_t Len, std::uint16_t Rep, std::uint16_t AnswerLen,
                 std::uint16_t FrameLen, std::uint16_t Wait) {
  if (!Form_USB) return Fail();
  const std::uint32_t packetSize = Form_USB->PacketSize;
  const std::uint32_t answerBytes = std::uint32_t{AnswerLen} * Rep;
  // Only Rep's low byte reaches the firmware: more frames would be clocked as fewer.
  if (Len > Frame.size() || Len > packetSize || packetSize > SpiFrameBuffer.size() || Rep > 0xFF ||
      answerBytes > ReplyData.size())
    return Fail();

  // Sent once per transfer; without it the firmware would clock the frame with another's lengths.
  ProgQueueAdd({OpFrameSetup, Low(FrameLen), High(FrameLen), Low(AnswerLen), High(AnswerLen), Low(Wait), High(Wait)}, 0,
               0);
  if (!ProgQueueRun()) return Fail();

  SpiFrameBuffer.fill(0);
  std::copy_n(Frame.begin(), Len, SpiFrameBuffer.begin());
  const auto sum = static_cast<std::uint16_t>(std::accumulate(Frame.begin(), Frame.begin() + Len, 0u));

  for (int tries = 0; tries < TransferTries && Form_USB->IsOpen(); ++tries) {
    if (!WriteFrame(packetSize)) continue;  // the frame goes out again with the next try
    ProgQueueAdd({OpFrameExecute, Low(Rep), Low(sum), High(sum)}, 1, answerBytes);
    // Only this execute packet's own status counts. Without it (driver error, time-out,
    // short answer) a late reply could pass for the next try's: no retry.
    if (!ProgQueueRun()) break;
    if (TransferStatus == 0) return true;
  }
  return Fail();
}
