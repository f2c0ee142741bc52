// The assembler driver: the settings record, the passes and the exit status.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "args.h"

struct DeviceInfo;

enum Segment : int32_t { SEG_CSEG = 0, SEG_DSEG, SEG_ESEG, SEG_ISEG, SEG_FSEG, SEG_XSEG, SEG_BSEG };

// Indexes of the location counters, bases and usage counters.
enum SegIndex { PC_BSEG = 0, PC_CSEG, PC_DSEG, PC_ESEG, PC_ISEG, PC_FSEG, PC_XSEG, PC_COUNT };

struct SavedListState {
  int8_t list_on;
  int8_t gen_mode;
  int8_t cond_mode;
  SavedListState* next;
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
  SavedListState* save_stack = nullptr;
  int32_t segment = SEG_CSEG;
  int32_t seg_pc[PC_COUNT] = {};
  int32_t seg_base[PC_COUNT] = {};
  int32_t seg_used[PC_COUNT] = {};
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
};

extern AssemblerInfo* assembler;
extern int pass;  // 0 in pass 1, 1 in pass 2

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 2;
// The notice of the banner and the default listing title.
extern const char* const kNotice;

enum ExitStatus { EXIT_OK = 0, EXIT_ERRORS = 1, EXIT_ABORT = 2 };

// The whole program: parses argv, assembles, returns the process exit status.
int voltax_main(int argc, char** argv);

AssemblerInfo* get_info(OptionTable* table);
void free_info();
void load_arg_defines();
int assemble();
int run_lex();
std::string strip_ext(const std::string& name);
std::string strip_path(const std::string& name);

// Index into seg_pc / seg_base / seg_used for a segment code.
int seg_index(int32_t segment);

// The segment usage, register banks and totals (list file and standard output).
void print_segment_usage(FILE* file);

// Today's local date as "%Y/%m/%d" (the clock); tests put their own in its place.
extern std::string (*local_date)();

// Selects the chip row named `name` (any case), or the default row when there is
// no name; a name without a row is reported and leaves the default row. Sets the
// device size fields and the FSEG base. True when a named row was found.
bool choose_device(const char* name);
// Defines the device symbols of the selected row ("??DEVICE", "??CODE_SIZE" ...).
void define_device_symbols();
// Remaps FSEG from "offset[:start]" read with radix_sscanf; negative values become 0
// with a warning on standard output. The command line also knows "physical[:offset]".
void map_fseg(AssemblerInfo* info, const char* text, bool physical_form);

// Line state of the grammar.
extern int in_body;    // the first body line of pass 1 was met
extern int body_done;  // END was met

// The list file and its page mechanism.
extern FILE* list_stream;  // the open list file, or none
extern int page_n;
extern int line_n;
extern std::string list_data;  // the code column of the current line
void header();
void asm_header(int32_t fdata_bytes_pass1);
void do_list(const char* text);
void do_type(int32_t value, uint8_t type);
// A DB or DW line with its bytes read back from the image, four to a line.
void do_blist(const char* text, int32_t count);
// The code column of DS and DBIT: the location counter, the size's type and the size.
void do_segmnt(int32_t address, int32_t size, uint8_t type, bool wide);
