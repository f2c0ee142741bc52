// The assembler driver: the settings record, the passes and the exit status.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.h"
#include "device.h"
#include "environment.h"

struct AsmContext;

enum Segment : int32_t { SEG_CSEG = 0, SEG_DSEG, SEG_ESEG, SEG_ISEG, SEG_FSEG, SEG_XSEG, SEG_BSEG };

// Indexes of the location counters, bases and usage counters.
enum SegIndex { PC_BSEG = 0, PC_CSEG, PC_DSEG, PC_ESEG, PC_ISEG, PC_FSEG, PC_XSEG, PC_COUNT };

struct SavedListState {
  int8_t list_on;
  int8_t gen_mode;
  int8_t cond_mode;
};

// A symbol -D defines.
struct DefinedSymbol {
  std::string name;
  int32_t value;
  uint8_t type;
};

// Tri-state switches: bit 0 on/off, bit 1 fixed by the command line.
struct AssemblerInfo {
  OptionTable* options = nullptr;
  int8_t list_on = 1;
  int8_t gen_mode = 1;
  int8_t cond_mode = 1;
  int8_t list_file = 0;
  int8_t object_file = 1;
  int8_t data_file = 1;
  int8_t debug_info = 0;
  int8_t omf_file = 0;
  int8_t macros_on = 1;
  int8_t mapfseg_set = 0;
  int8_t paging = 1;
  int8_t list_builtin = 1;
  int8_t mod51 = 1;
  int8_t mod52 = 0;
  int8_t list_symbols = 1;
  int8_t list_xref = 0;
  int8_t verbosity = 1;
  int8_t columns = 0;
  int8_t fseg_physical = 0;
  int8_t unified = 0;
  uint8_t page_width = 72;
  uint16_t page_length = 64;
  std::string module_name;
  std::string list_title;
  std::string date;
  std::string source_name;
  std::string object_name;
  std::string list_name;
  std::string omf_name;
  std::string data_name;
  uint8_t file_type = FT_INTEL;
  int8_t dptr_mode = 0;
  std::vector<SavedListState> save_stack;  // $SAVE, newest last
  int32_t segment = SEG_CSEG;
  int32_t seg_pc[PC_COUNT] = {};
  int32_t seg_base[PC_COUNT] = {};
  int64_t seg_used[PC_COUNT] = {};  // a counter may pass over its segment again and again
  int32_t dev_code_size = 65536;
  int32_t dev_eram_size = 65536;
  int32_t dev_ram_size = 256;
  int32_t dev_fdata_size = 65536;
  int32_t fseg_offset = 0;
  int32_t fseg_start = 0;
  int32_t reg_bank = 0;
  int32_t banks_used = 0;
  int32_t extmem = 0;
  int32_t local_count = 0;
  int8_t target_given = 0;
  const DeviceInfo* device = nullptr;
  DeviceSelection selection;           // the chip row chosen by --target or $DEVICE
  std::vector<DefinedSymbol> defines;  // -D, in command-line order
};

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 2;
// The notice of the banner and the default listing title.
extern const char* const kNotice;

enum ExitStatus { EXIT_OK = 0, EXIT_ERRORS = 1, EXIT_ABORT = 2 };

// The whole program: parses argv, assembles, returns the process exit status.
int voltax_main(int argc, char** argv, const Environment& environment = {});

// The settings the options ask for; none without a source file, or when a value is refused
// (a number that is not one, two names for one file). Warnings and refusals go to the
// console's standard output.
std::optional<AssemblerInfo> get_info(OptionTable* table, const Console& console);
std::string strip_ext(const std::string& name);
std::string strip_path(const std::string& name);

// Index into seg_pc / seg_base / seg_used for a segment code.
int seg_index(int32_t segment);

// Selects the chip row named `name` (any case, every byte of it), or the default row when
// there is no name; a name without a row leaves the default row, for the caller to report.
// Sets the device size fields and the FSEG base. False when a name has no row.
bool choose_device(AsmContext& ctx, std::optional<std::string_view> name);
// Defines the device symbols of the selected row ("??DEVICE", "??CODE_SIZE" ...); a -D of
// such a name keeps its value, with a warning.
void define_device_symbols(AsmContext& ctx);
// Whether the run writes a flash data file, given the flash data bytes counted: one of its own
// when there is flash data, and always the one the command line named (without flash data it
// holds an empty object, not what its name held before).
bool writes_data_file(const AssemblerInfo& info, int64_t fdata_bytes);
// Remaps FSEG from "offset[:start]", numbers in the assembler's notations (number.h);
// negative values become 0 with a warning on standard output. The command line also knows
// "physical[:offset]". False, changing nothing, when a piece is not a number whole.
bool map_fseg(AssemblerInfo& info, const Console& console, const char* text, bool physical_form);
