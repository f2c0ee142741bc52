// The framed in-system-programming transfer every chip family sends its command
// frames through: a setup packet, then the frame on the OUT pipe guarded by a
// byte sum and an execute packet, tried up to five times.
#pragma once

#include "CommandChannels.h"

#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::string_view TransferErrorText = "USB Transfer error !";
inline constexpr int TransferTries = 5;

// The frame followed by zeros up to the packet size.
extern TBulkArea SpiFrameBuffer;

// Sends the first Len bytes of Frame: Rep command frames of FrameLen bytes, each
// answered with AnswerLen bytes that land in ReplyData (frame k's at
// k x AnswerLen); Wait is the firmware's pause per frame. True when the
// programmer accepted the frame. A refused frame or a failed frame write is tried
// again, five tries in all; an execute packet without its own status and answer
// ends the transfer at once. A failure sets AbortRequested and shows
// "USB Transfer error !"; a frame longer than the packet, more frames than the
// count byte carries or answers beyond ReplyData are refused that way before
// anything is sent.
bool SpiTransfer(std::span<const std::uint8_t> Frame, std::uint16_t Len, std::uint16_t Rep, std::uint16_t AnswerLen,
                 std::uint16_t FrameLen, std::uint16_t Wait);
