// The chip table: sizes and feature flags of the supported chips, and the default row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Feature flags of a chip row: each bit takes something away from the default chip.
namespace DeviceFlags {
inline constexpr std::uint32_t NoExternalData = 0x01;  // MOVX refused
inline constexpr std::uint32_t NoBreak = 0x02;         // BREAK refused
inline constexpr std::uint32_t NoSecondDptr = 0x04;    // /DPTR forms of MOVC, MOVX refused
inline constexpr std::uint32_t NoMac = 0x08;           // MAC AB, ASR M, LSL M and the M operand refused
inline constexpr std::uint32_t NoXseg = 0x10;          // no XDATA segment
inline constexpr std::uint32_t FdataAtEram = 0x20;     // flash data mapped at the ERAM size
inline constexpr std::uint32_t ClassicSet = 0x40;      // JMP @A+PC, CJNE A,@Ri and /DPTR refused
inline constexpr std::uint32_t CodeLimited = 0x80;     // code above the code size refused
}  // namespace DeviceFlags

struct DeviceInfo {
  const char* name;  // nullptr for the default row
  std::int32_t code_size;
  std::int32_t ram_size;
  std::int32_t fdata_size;
  std::int32_t eram_size;
  std::uint32_t flags;
};

inline constexpr int kDeviceRows = 39;  // the default row and 38 chips
extern const std::array<DeviceInfo, kDeviceRows> device_list;

// A chosen row. A name without a row leaves the default row selected with `found`
// false, so every consumer always has a row to read.
struct DeviceSelection {
  int index = 0;
  const DeviceInfo* row = &device_list[0];
  bool found = true;
};

// Selects the row named `name` (any case), or the default row when no name is given.
DeviceSelection select_device(std::optional<std::string_view> name);

struct PredefinedNumber {
  std::string name;
  std::int32_t value;
  bool operator==(const PredefinedNumber&) const = default;
};

// "??DEVICE", "??CODE_SIZE", "??ERAM_SIZE", "??FDATA_SIZE", "??RAM_SIZE" of a selection,
// in the order they are defined.
std::vector<PredefinedNumber> device_symbols(const DeviceSelection& selection);
// One symbol per row, "??_DEFAULT_" and "??_<name>_", valued with the row index.
std::vector<PredefinedNumber> row_symbols();

// The table as `--devices` prints it.
std::string device_table();
