/*
 * Tells a packet walk how far each opcode reaches and how many reply bytes belong to it. The
 * programming channel looks this up in a table indexed by opcode, except for the firmware query,
 * whose reply length depends on its parameter; the information channel uses a switch.
 */
#include "FirmwareContract.h"

#include <array>

namespace {

struct TOpcodeRow {
  // Must be at least 1 in a known row, since the walk advances by it and would otherwise never
  // end.
  std::uint8_t Length;
  std::uint8_t ReplyLength;
  bool Known;
};

// Programming channel opcodes 0x01 to 0x0F; 0x10 depends on its parameter.
constexpr std::array<TOpcodeRow, 16> ProgOpcodes{{
    {0, 0, false},  // 00
    {2, 1, true},   // 01 target mode
    {7, 0, true},   // 02 frame setup
    {4, 1, true},   // 03 frame execute
    {2, 0, true},   // 04
    {2, 1, true},   // 05 clock divider
    {2, 1, true},   // 06
    {2, 0, true},   // 07
    {1, 0, true},   // 08
    {1, 0, true},   // 09
    {1, 0, true},   // 0A
    {1, 0, true},   // 0B
    {1, 0, true},   // 0C
    {1, 0, true},   // 0D
    {2, 1, true},   // 0E settle
    {1, 0, true},   // 0F
}};

constexpr std::uint8_t FirmwareReplyLength(std::uint8_t Query) {
  switch (Query) {
    case FirmwareNameQuery: return FirmwareNameLength;
    case FirmwareRevisionQuery: return FirmwareRevisionLength;
    // An unknown query still takes its two bytes, so the walk goes on behind it.
    default: return 0;
  }
}

}  // namespace

std::optional<TOpcodeShape> ProgOpcodeShape(std::uint8_t Opcode, std::optional<std::uint8_t> Param) {
  if (Opcode == OpFirmware) {
    if (!Param) return std::nullopt;
    return TOpcodeShape{2, FirmwareReplyLength(*Param)};
  }
  if (Opcode >= ProgOpcodes.size() || !ProgOpcodes[Opcode].Known) return std::nullopt;
  return TOpcodeShape{ProgOpcodes[Opcode].Length, ProgOpcodes[Opcode].ReplyLength};
}

std::optional<TOpcodeShape> InfoOpcodeShape(std::uint8_t Opcode) {
  switch (Opcode) {
    case OpInfoBlock: return TOpcodeShape{2, 0};
    case OpInfoPresent: return TOpcodeShape{1, 1};
    default: return std::nullopt;
  }
}
