/*
 * Pins the numbers shared with the driver and the programmer as literals: control codes, the
 * packet size chosen by device description, and the length and reply of the opcodes tried. Because
 * the expected values are written out and not computed, a changed constant or table in the
 * contract fails here. The tests call the functions directly and share no state.
 */
#include "FirmwareContract.h"

#include <gtest/gtest.h>

namespace {

// A code is device << 16 | access << 14 | function << 2 | method. Function 0x803 with access 1 and
// method 2 gives 0x220000 + 0x4000 + 0x200C + 2 = 0x22600E.
TEST(FirmwareContract, ControlCodesAreDeviceTypeBufferedAnyAccess) {
  EXPECT_EQ(DriverControlCode(FnDriverVersion), 0x222000u);
  EXPECT_EQ(DriverControlCode(FnInfoReply), 0x222028u);
  EXPECT_EQ(DriverControlCode(FnProgSend), 0x22206Cu);
  EXPECT_EQ(MakeIoctlCode(0x22, 0x803, 1, 2), 0x22600Eu);
  EXPECT_EQ(DriverFunctionOf(DriverControlCode(FnTimeStamp)), FnTimeStamp);
  EXPECT_EQ(DriverFunctionOf(MakeIoctlCode(0x22, 0x803, 0, 1)), std::nullopt);  // other method
  EXPECT_EQ(DriverFunctionOf(MakeIoctlCode(0x2D, 0x803, 0, 0)), std::nullopt);  // other device
}

struct PacketCase {
  const char* Description;
  std::uint32_t Size;
};

class PacketSize : public testing::TestWithParam<PacketCase> {};

TEST_P(PacketSize, FollowsTheFirst21CharactersOfTheDescription) {
  EXPECT_EQ(PacketSizeForDescription(GetParam().Description), GetParam().Size);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, PacketSize,
                         testing::Values(PacketCase{"", 512}, PacketCase{"VORTEQ Firmware v1.2", 512},
                                         PacketCase{"VORTEQ Firmware v1.19", 512},
                                         PacketCase{"VORTEQ Firmware v1.20", 256},
                                         PacketCase{"VORTEQ Firmware v1.20 beta", 256},
                                         PacketCase{"VORTEQ Firmware v2.00", 256}, PacketCase{"ZZZ", 256},
                                         PacketCase{"Quillon USB", 512}));

TEST(FirmwareContract, OpcodeShapesGiveLengthAndReply) {
  struct Row {
    std::uint8_t Opcode;
    std::uint8_t Param;
    std::uint8_t Length;
    std::uint8_t Reply;
  };
  const Row rows[] = {{0x01, 3, 2, 1}, {0x02, 4, 7, 0},  {0x03, 1, 4, 1}, {0x04, 8, 2, 0}, {0x05, 1, 2, 1},
                      {0x06, 0, 2, 1}, {0x07, 2, 2, 0},  {0x08, 0, 1, 0}, {0x0D, 0, 1, 0}, {0x0E, 0x14, 2, 1},
                      {0x0F, 0, 1, 0}, {0x10, 1, 2, 28}, {0x10, 2, 2, 4}, {0x10, 9, 2, 0}};
  for (const auto& r : rows) {
    const auto shape = ProgOpcodeShape(r.Opcode, r.Param);
    // Stops the test before an empty optional is dereferenced; int{} makes the opcode print as a
    // number, not as a character.
    ASSERT_TRUE(shape) << int{r.Opcode};
    EXPECT_EQ(shape->Length, r.Length) << int{r.Opcode};
    EXPECT_EQ(shape->ReplyLength, r.Reply) << int{r.Opcode};
  }
  EXPECT_FALSE(ProgOpcodeShape(0x00, std::nullopt));
  EXPECT_FALSE(ProgOpcodeShape(0x11, std::nullopt));
  EXPECT_FALSE(ProgOpcodeShape(0x10, std::nullopt));  // its parameter decides
  EXPECT_EQ(InfoOpcodeShape(0x06)->ReplyLength, 1);
  EXPECT_EQ(InfoOpcodeShape(0x05)->Length, 2);
  EXPECT_FALSE(InfoOpcodeShape(0x01));
}

}  // namespace
