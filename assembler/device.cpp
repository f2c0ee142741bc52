#include "device.h"

#include <cstdio>

#include "hash.h"

// Sizes stand in the order code, RAM, flash data, ERAM. A row's place is its index, so a row put
// in between renumbers those after it, and the default must stay first. Flags add up: 0xB8 is
// CodeLimited, FdataAtEram, NoXseg and NoMac.
const std::array<DeviceInfo, kDeviceRows> device_list = {{
    {nullptr, 65536, 256, 65536, 65536, 0x00}, {"KV300", 2048, 256, 0, 0, 0xCF},
    {"KV310", 4096, 256, 0, 0, 0xCF},          {"KV320", 2048, 128, 0, 0, 0x8D},
    {"KV330", 2048, 128, 0, 0, 0x8D},          {"KV340", 2048, 128, 0, 0, 0x8D},
    {"KV350", 4096, 256, 512, 512, 0xB8},      {"KV370", 4096, 256, 256, 0, 0x0A},
    {"KV380", 8192, 256, 256, 0, 0x0A},        {"KV360", 8192, 256, 1024, 512, 0xB8},
    {"KV390", 32768, 256, 8192, 4096, 0xA0},   {"KV400", 65536, 256, 8192, 4096, 0xA0},
    {"KV410", 24576, 256, 0, 2048, 0x00},      {"KV411", 32768, 256, 0, 2048, 0x00},
    {"KV412", 32768, 256, 0, 2048, 0x00},      {"KV413", 65536, 256, 0, 2048, 0x00},
    {"KV414", 65536, 256, 4096, 2048, 0x00},   {"KV415", 65536, 256, 4096, 2048, 0x00},
    {"KV250", 2048, 256, 0, 0, 0xCF},          {"KV260", 4096, 256, 0, 0, 0xCF},
    {"KV200", 4096, 128, 0, 0, 0x4E},          {"KV210", 8192, 256, 0, 0, 0x4E},
    {"KV220", 12288, 256, 0, 0, 0x4E},         {"KV230", 8192, 256, 2048, 0, 0x4E},
    {"KV240", 12288, 256, 2048, 0, 0x4E},      {"KV280", 4096, 128, 0, 0, 0x4E},
    {"KV290", 8192, 256, 0, 0, 0x4E},          {"KV130", 2048, 128, 0, 0, 0xCF},
    {"KV140", 4096, 128, 0, 0, 0xCF},          {"KV100", 4096, 128, 0, 0, 0x4E},
    {"KV110", 8192, 256, 0, 0, 0x4E},          {"KV120", 20480, 256, 0, 0, 0x4E},
    {"KV150", 32768, 256, 0, 256, 0x4E},       {"KV160", 16384, 256, 0, 1024, 0x4E},
    {"KV161", 32768, 256, 0, 1024, 0x4E},      {"KV162", 65536, 256, 0, 1792, 0x4E},
    {"KV163", 32768, 256, 0, 1024, 0x4E},      {"KV164", 65536, 256, 2048, 1792, 0x4E},
    {"KV165", 65536, 256, 2048, 1792, 0x4E},
}};

namespace {

// Either flag is enough for 'N': 0xB8 has NoXseg and gives 'N', 0x4E has neither and gives 'Y'.
char xram_letter(const DeviceInfo& row) {
  return (row.flags & (DeviceFlags::NoXseg | DeviceFlags::NoExternalData)) ? 'N' : 'Y';
}

std::string table_line(const char* format, const char* name, const DeviceInfo& row) {
  char line[128];
  std::snprintf(line, sizeof line, format, name, static_cast<int>(row.code_size), static_cast<int>(row.fdata_size),
                static_cast<int>(row.ram_size), static_cast<int>(row.eram_size), xram_letter(row));
  return line;
}

}  // namespace

// The search starts at 1 because row 0 has no name to compare. "KV310" gives index 2; an unknown
// name gives row 0 with `found` false, while no name at all gives row 0 with `found` true.
DeviceSelection select_device(std::optional<std::string_view> name) {
  if (!name) return {};
  for (int i = 1; i < kDeviceRows; ++i) {
    if (same_name(device_list[i].name, *name)) return {i, &device_list[i], true};
  }
  return {0, &device_list[0], false};
}

std::vector<PredefinedNumber> device_symbols(const DeviceSelection& selection) {
  const DeviceInfo& row = *selection.row;
  return {{"??DEVICE", selection.index},
          {"??CODE_SIZE", row.code_size},
          {"??ERAM_SIZE", row.eram_size},
          {"??FDATA_SIZE", row.fdata_size},
          {"??RAM_SIZE", row.ram_size}};
}

std::vector<PredefinedNumber> row_symbols() {
  std::vector<PredefinedNumber> symbols;
  for (int i = 0; i < kDeviceRows; ++i) {
    // The default row's null name cannot go into a string, hence the substitute.
    const char* name = device_list[i].name ? device_list[i].name : "DEFAULT";
    symbols.push_back({std::string("??_") + name + "_", i});
  }
  return symbols;
}

std::string device_table() {
  std::string text =
      "Device name  |  Flash   |  Flash  | RAM | ERAM  | XRAM\n"
      "             |   Code   |   Data  |     |       | \n"
      "-------------+----------+---------+-----+-------+------\n";
  // Written apart from the loop, as its name is null. Both formats make the first column 13
  // characters wide, like the heading.
  text += table_line("  %s  |  %6d  |  %5d  | %3d | %5d | %c\n", "(default)", device_list[0]);
  for (int i = 1; i < kDeviceRows; ++i) {
    text += table_line(" %-11s |  %6d  |  %5d  | %3d | %5d | %c\n", device_list[i].name, device_list[i]);
  }
  return text;
}
