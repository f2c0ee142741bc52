#include "voltax.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "buffer.h"
#include "debug.h"
#include "device.h"
#include "error.h"
#include "hash.h"
#include "lex.h"
#include "macro.h"
#include "parser.tab.h"
#include "symbol.h"

AssemblerInfo* assembler = nullptr;
int pass = 0;
FILE* list_stream = nullptr;
std::string list_data;
int page_n = 1;
int line_n = 18;
const char* const kNotice = "Copyright (c) 2009 Orvex Corp.";

namespace {

const char* const kUsage[] = {
    "Usage: voltax [options] <file> [options]",
    "Options:",
    "   -d <datafile>  : Generate data object called datafile",
    "   -f <O|G|I|M|B> : Specify object file format",
    "   -g             : Generate debug information in OMF format",
    "   -h             : This help text",
    "   -I <dir>       : Specify additional include directories",
    "   -l [filename]  : Generate list file optionally called filename",
    "   -o <filename>  : Generate object file called filename",
    "   -q             : Suppress information messages",
    "   -D <symbol>[=<value>[:type]]",
    "                  : Define symbol optionally with value and type",
    "More Options:",
    "   --columns         : Print error column information",
    "   --datafile <file> : Generate data object called file",
    "   --debug           : Generate debug information in OMF format",
    "   --devices         : List supported devices",
    "   --dptr            : Enable DPTR mode instruction aliases",
    "   --help            : This help text",
    "   --include <dir>   : Specify additional include dirs.",
    "   --listfile [list] : Create list file optionally called list",
    "   --nolist          : Disable list file",
    "   --noobject        : Disable object file",
    "   --nopaging        : Disable paging in listing file",
    "   --omf-51 [file]   : Generate OMF object optionally file called file",
    "   --outfile <obj>   : Generate object file called obj",
    "   --quiet           : Suppress information messages",
    "   --target          : Use specified device",
    "   --version         : Version information",
    "   --filetype <O|G|I|M|B>",
    "                     : Specify object file format",
    "   --define <symbol>[=<value>[:type]]",
    "                     : Define symbol optionally with value and type",
    "   --mapfseg <offset>[:start]]",
    "                     : Remap FSEG location",
    "",
    "",
    "Report bugs to voltax@orvex.example",
};

struct TypeLetter {
  char letter;
  uint8_t type;
};

const TypeLetter kDefineTypes[] = {
    {'B', ST_BIT}, {'C', ST_CODE}, {'D', ST_DATA}, {'E', ST_EDATA}, {'F', ST_FDATA}, {'I', ST_IDATA}, {'X', ST_XDATA},
};

// The chip row chosen by --target (or the default row).
DeviceSelection selected_device;

bool fdata_at_eram() { return assembler->device && (assembler->device->flags & DeviceFlags::FdataAtEram); }

void apply_device(const DeviceSelection& selection) {
  selected_device = selection;
  const DeviceInfo& row = *selection.row;
  assembler->device = &row;
  assembler->dev_code_size = row.code_size;
  assembler->dev_eram_size = row.eram_size;
  assembler->dev_fdata_size = row.fdata_size;
  assembler->dev_ram_size = row.ram_size;
  // Nothing is placed yet ($DEVICE stands before the first body line): FSEG starts afresh.
  int32_t fseg_base = (row.flags & DeviceFlags::FdataAtEram) ? row.eram_size : 0;
  assembler->seg_base[PC_FSEG] = assembler->seg_pc[PC_FSEG] = fseg_base;
}

void predefine(const std::vector<PredefinedNumber>& symbols) {
  for (const PredefinedNumber& symbol : symbols) predef_symb(symbol.name.c_str(), ST_NUMBER, symbol.value);
}

void print_usage() {
  for (const char* line : kUsage) fprintf(out_stream, "%s\n", line);
}

void print_banner() {
  fprintf(out_stream, "\nVOLTAX 8051 Macro Assembler V%d.%d\n%s\n\n", kVersionMajor, kVersionMinor, kNotice);
}

void reset_run_state() {
  reset_diagnostics();
  destroy_symTbl();
  free_macros();
  pass = 0;
  page_n = 1;
  line_n = 18;
  in_body = body_done = 0;
}

// The C integer at the start of text; false when there is none.
bool read_c_integer(const char* text, int32_t* value) {
  char* end = nullptr;
  long long read = strtoll(text, &end, 0);
  if (end == text) return false;
  *value = static_cast<int32_t>(static_cast<uint32_t>(read));
  return true;
}

uint8_t define_type(const char* text) {
  char letter = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
  for (const TypeLetter& row : kDefineTypes)
    if (row.letter == letter) return row.type;
  return ST_NUMBER;
}

// "name[=value[:type]]" from -D.
void define_from_command_line(const char* word) {
  std::string text(word);
  size_t equals = text.find('=');
  std::string name = text.substr(0, equals);
  int32_t value = 0xFFFF;
  uint8_t type = ST_NUMBER;
  if (equals != std::string::npos) {
    std::string rest = text.substr(equals + 1);
    size_t colon = rest.find(':');
    std::string number = rest.substr(0, colon);
    if (!read_c_integer(number.c_str(), &value)) value = 1;
    if (colon != std::string::npos) type = define_type(rest.c_str() + colon + 1);
  }
  predef_symb(name.c_str(), type, value);
}

int32_t positive(int32_t value, const char* warning) {
  if (value >= 0) return value;
  fprintf(out_stream, "WARNING: %s\n", warning);
  return 0;
}

// Pieces of text between ':' characters, empty ones left out.
std::vector<std::string> colon_pieces(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (pieces.empty()) pieces.push_back(text);
  return pieces;
}

void print_pass_result(int number, bool failed, int warnings, int errors) {
  fprintf(out_stream, "\nPass %d %s with ", number, failed ? "failed" : "completed");
  if (warnings) fprintf(out_stream, "%d warnings and ", warnings);
  else fputs("no warnings and ", out_stream);
  if (errors) fprintf(out_stream, "%d errors\n", errors);
  else fputs("no errors\n", out_stream);
}

// The derived output names, for those still unset.
void name_outputs(const std::string& base) {
  if ((assembler->object_file & 1) && assembler->object_name.empty())
    assembler->object_name = base + object_extension(assembler->file_type);
  if ((assembler->list_file & 1) && assembler->list_name.empty()) assembler->list_name = base + ".lst";
  if ((assembler->object_file & 1) && assembler->data_name.empty())
    assembler->data_name = data_file_name(base, assembler->file_type);
  if (assembler->omf_file && assembler->omf_name.empty()) assembler->omf_name = base + ".omf";
}

FILE* open_list_file() {
  FILE* file = fopen(assembler->list_name.c_str(), "wb");
  if (!file) {
    fprintf(err_stream, "I/O ERROR: %s\n", strerror(errno));
    fprintf(err_stream, "ERROR: could not open %s for writing\n", assembler->list_name.c_str());
  }
  return file;
}

void close_list_file() {
  if (list_stream) fclose(list_stream);
  list_stream = nullptr;
}

void drop_save_stack() {
  while (SavedListState* saved = assembler->save_stack) {
    assembler->save_stack = saved->next;
    delete saved;
  }
}

// The FSEG counter starts at the ERAM size on chips that map flash data there.
void start_fseg() {
  if (!fdata_at_eram()) return;
  assembler->seg_pc[PC_FSEG] = assembler->seg_base[PC_FSEG] = assembler->dev_eram_size;
}

void reset_for_pass2() {
  reset_symMacros();
  pass = 1;
  lineno = linenog = 1;
  body_done = 0;
  assembler->segment = SEG_CSEG;
  for (int i = 0; i < PC_COUNT; ++i) {
    assembler->seg_pc[i] = 0;
    assembler->seg_base[i] = 0;
    if (i != PC_FSEG) assembler->seg_used[i] = 0;
  }
  assembler->reg_bank = assembler->banks_used = assembler->local_count = 0;
  assembler->list_on = assembler->gen_mode = assembler->cond_mode = 1;
  // macros_on stays: $NOMACRO acts in pass 1 only, and pass 2 must expand the
  // same calls as pass 1 or the addresses of the two passes part.
  drop_save_stack();
  start_fseg();
}

void start_listing(int32_t fdata_bytes_pass1) {
  if (!list_stream) return;
  if (assembler->paging & 1) header();
  asm_header(fdata_bytes_pass1);
}

void new_page() {
  if (!(assembler->paging & 1)) return;
  ++page_n;
  header();
}

void finish_listing() {
  if (!list_stream) return;
  new_page();
  fputs("\nSegment usage:\n", list_stream);
  print_segment_usage(list_stream);
  int paging = assembler->paging & 1;
  if (assembler->list_symbols) {
    new_page();
    print_symbols(list_stream, assembler->list_builtin, assembler->page_length, &page_n, paging);
  }
  if (assembler->list_xref) {
    new_page();
    print_xref(list_stream, assembler->list_builtin, assembler->page_length, assembler->page_width, &page_n, paging);
  }
}

void write_objects() {
  if (!(assembler->object_file & 1)) return;
  PlacementSettings settings;
  settings.unified = assembler->unified != 0;
  settings.mapfseg_set = assembler->mapfseg_set & 1;
  settings.fseg_physical = assembler->fseg_physical & 1;
  settings.fdata_at_eram = fdata_at_eram();
  settings.fseg_offset = assembler->fseg_offset;
  settings.fseg_start = assembler->fseg_start;
  settings.dev_code_size = assembler->dev_code_size;
  settings.dev_eram_size = assembler->dev_eram_size;
  ObjectRequest request;
  request.placement = fdata_placement(settings);
  request.file_type = assembler->file_type;
  request.unified = settings.unified;
  request.data_file = (assembler->data_file & 1) && assembler->seg_used[PC_FSEG] > 0;
  request.object_name = assembler->object_name;
  request.data_name = assembler->data_name;
  write_object_files(request);
}

void write_omf(const std::string& base) {
  if (!assembler->omf_file) return;
  if (assembler->omf_name.empty()) assembler->omf_name = base + ".omf";
  if (assembler->module_name.empty()) assembler->module_name = strip_path(base);
  std::vector<OmfSymbol> symbols;
  for (Symbol* symbol = order_table(); symbol; symbol = symbol->sorted_next)
    symbols.push_back({symbol->name, symbol->type, symbol->value});
  dump_omf(assembler->omf_name, assembler->module_name, assembler->debug_info != 0, assembler->banks_used, symbols);
}

// One pass of the parser over the source; the parser's result.
int parse_pass(FILE* source) {
  rewind(source);
  scan_start(source);
  return yyparse();
}

}  // namespace

void print_segment_usage(FILE* file) {
  const int32_t* used = assembler->seg_used;
  fprintf(file, "   Code      : %6d bytes\n", used[PC_CSEG]);
  fprintf(file, "   Data      : %6d bytes\n", used[PC_DSEG]);
  fprintf(file, "   Idata     : %6d bytes\n", used[PC_ISEG]);
  fprintf(file, "   Edata     : %6d bytes\n", used[PC_ESEG]);
  fprintf(file, "   Fdata     : %6d bytes\n", used[PC_FSEG]);
  fprintf(file, "   Xdata     : %6d bytes\n", used[PC_XSEG]);
  fprintf(file, "   Bit       : %6d bits\n\n", used[PC_BSEG]);
  fputs("   Register banks used: ", file);
  bool any = false;
  for (int bank = 0; bank < 4; ++bank) {
    if (!(assembler->banks_used & (1 << bank))) continue;
    fprintf(file, any ? ", %d" : "%d", bank);
    any = true;
  }
  fputs(any ? "\n\n" : "---\n\n", file);
  fprintf(file, "   Warnings: %d\n", get_warnings());
  fprintf(file, "   Errors:   %d\n\n", get_errors());
}

namespace {

std::string system_local_date() {
  time_t now = time(nullptr);
  char text[32];
  strftime(text, sizeof text, "%Y/%m/%d", localtime(&now));
  return text;
}

}  // namespace

std::string (*local_date)() = system_local_date;

bool choose_device(const char* name) {
  DeviceSelection selection = name ? select_device(std::string_view(name)) : select_device(std::nullopt);
  if (name && !selection.found) fprintf(out_stream, "WARNING: Unknown device %s, using the default device\n", name);
  apply_device(selection);
  return selection.found;
}

void define_device_symbols() { predefine(device_symbols(selected_device)); }

void map_fseg(AssemblerInfo* info, const char* text, bool physical_form) {
  std::vector<std::string> pieces = colon_pieces(text);
  const char* second = pieces.size() > 1 ? pieces[1].c_str() : nullptr;
  if (physical_form && same_name(pieces[0].c_str(), "physical")) {
    info->fseg_start = 0;
    info->fseg_physical = 3;
    info->fseg_offset = positive(second ? radix_sscanf(second) : 0, "FSEG offset must be positive");
    return;
  }
  info->fseg_offset = positive(radix_sscanf(pieces[0].c_str()), "FSEG offset must be positive");
  info->fseg_start = positive(second ? radix_sscanf(second) : 0, "FSEG start must be positive");
}

int seg_index(int32_t segment) {
  static const int kIndex[] = {PC_CSEG, PC_DSEG, PC_ESEG, PC_ISEG, PC_FSEG, PC_XSEG, PC_BSEG};
  return kIndex[segment];
}

std::string strip_ext(const std::string& name) {
  // Only a '.' in the last path component starts an extension.
  size_t dot = name.rfind('.');
  size_t separator = name.find_last_of("/\\");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return name;
  return name.substr(0, dot);
}

std::string strip_path(const std::string& name) {
  size_t separator = name.find_last_of("/\\");
  return separator == std::string::npos ? name : name.substr(separator + 1);
}

AssemblerInfo* get_info(OptionTable* table) {
  if (table->sources.empty()) return nullptr;
  auto* info = new AssemblerInfo;
  const auto& opt = table->entries;
  info->options = table;
  info->list_title = kNotice;
  info->source_name = table->sources.front();
  if (opt[OPT_LISTFILE].text || opt[OPT_LISTFILE].without_argument) {
    info->list_file = 3;
    if (opt[OPT_LISTFILE].text) info->list_name = opt[OPT_LISTFILE].text;
  }
  if (opt[OPT_NOLIST].flag) info->list_file = 2;
  if (opt[OPT_NOPAGING].flag) info->paging = 2;
  if (opt[OPT_OUTFILE].text) {
    info->object_name = opt[OPT_OUTFILE].text;
    info->object_file = 3;
  }
  if (opt[OPT_NOOBJECT].flag) info->object_file = info->data_file = 2;
  if (opt[OPT_NODATA].flag) info->data_file = 2;
  if (opt[OPT_FILETYPE_OPT].file_type >= 0) info->file_type = static_cast<uint8_t>(opt[OPT_FILETYPE_OPT].file_type);
  if (opt[OPT_OMF51].text || opt[OPT_OMF51].without_argument) {
    info->omf_file = 1;
    if (opt[OPT_OMF51].text) info->omf_name = opt[OPT_OMF51].text;
  }
  if (info->file_type == FT_OMF51) {
    info->omf_file = 1;
    info->object_file = 2;
  }
  if (opt[OPT_DEBUG].flag) {
    info->debug_info = 3;
    info->omf_file = 1;
  }
  if (opt[OPT_DATAFILE].text) info->data_name = opt[OPT_DATAFILE].text;
  info->dptr_mode = static_cast<int8_t>(opt[OPT_DPTR].flag);
  if (opt[OPT_VERBOSE].flag) info->verbosity = 2;
  if (opt[OPT_QUIET].flag) info->verbosity = 0;
  info->columns = static_cast<int8_t>(opt[OPT_COLUMNS].flag);
  info->unified = static_cast<int8_t>(opt[OPT_UNIFIED].flag);
  info->extmem = opt[OPT_EXTMEM].flag;
  if (opt[OPT_MAPFSEG].text) {
    info->mapfseg_set = 3;
    map_fseg(info, opt[OPT_MAPFSEG].text, true);
  }
  return info;
}

void free_info() {
  if (!assembler) return;
  drop_save_stack();
  delete assembler;
  assembler = nullptr;
}

void load_arg_defines() {
  predef_symb("??VOLTAX", ST_NUMBER, 0x8051);
  predef_symb("??VERSION", ST_NUMBER, 0x120);
  define_device_symbols();
  predefine(row_symbols());
  for (const char* word : assembler->options->entries[OPT_DEFINE].list) define_from_command_line(word);
}

int run_lex() {
  FILE* source = fopen(assembler->source_name.c_str(), "rb");
  if (!source) {
    fprintf(err_stream, "I/O ERROR: %s\n", strerror(errno));
    fprintf(err_stream, "FATAL ERROR: Could not open input file %s.\n", assembler->source_name.c_str());
    return EXIT_ABORT;
  }
  free(currfile);
  currfile = strdup(assembler->source_name.c_str());
  std::string base = strip_ext(assembler->source_name);
  int status = EXIT_OK;
  start_fseg();
  try {
    pass = 0;
    int result = parse_pass(source);
    int errors1 = get_errors();
    int warnings1 = get_warnings();
    if (assembler->verbosity) print_pass_result(1, result != 0, warnings1, errors1);
    if (result != 0) {
      status = EXIT_ABORT;
    } else {
      name_outputs(base);
      list_stream = (assembler->list_file & 1) ? open_list_file() : nullptr;
      reset_for_pass2();
      init_buffers(assembler->dev_code_size, assembler->dev_fdata_size);
      set_addr(assembler->seg_pc[PC_CSEG]);
      set_daddr(assembler->seg_pc[PC_FSEG]);
      start_listing(assembler->seg_used[PC_FSEG]);
      assembler->seg_used[PC_FSEG] = 0;
      result = parse_pass(source);
      if (assembler->verbosity) print_pass_result(2, result != 0, get_warnings() - warnings1, get_errors() - errors1);
      fputc('\n', out_stream);
      finish_listing();
      close_list_file();
      status = result != 0 ? EXIT_ABORT : get_errors() ? EXIT_ERRORS : EXIT_OK;
    }
  } catch (const ScannerAbort&) {
    close_list_file();
    status = EXIT_ABORT;
  }
  scan_finish();
  fclose(source);
  return status;
}

int assemble() {
  load_arg_defines();
  int status = run_lex();
  if (status != EXIT_ABORT) {
    write_objects();
    write_omf(strip_ext(assembler->source_name));
    if (assembler->verbosity) {
      fputs("Segment usage:\n", out_stream);
      print_segment_usage(out_stream);
    }
  }
  free_lines();
  free_buffers();
  destroy_symTbl();
  free_macros();
  return status;
}

namespace {

const char* column_head() {
  return assembler->extmem ? " Line    I  Addr   Code           Source\n\n"
                           : " Line    I  Addr Code           Source\n\n";
}

// The page number's width in the header; every digit counts, so that the header
// keeps its width on any page.
int digits(int value) {
  int count = 1;
  while (value > 9) {
    value /= 10;
    ++count;
  }
  return count;
}

bool listing_active() { return pass == 1 && list_stream && (assembler->list_file & 1) && assembler->list_on; }

// After every listed line: a new page with its header and column head when the page is full.
void page_step() {
  if (!(assembler->paging & 1)) return;
  if (line_n < assembler->page_length) {
    ++line_n;
    return;
  }
  line_n = 3;
  ++page_n;
  header();
  fputs(column_head(), list_stream);
  line_n += 2;
}

// The six characters that show the macro and include depth. Depths beyond two
// digits show as 99, so the code column never moves.
std::string level_indicator() {
  int macro = std::clamp(mac_level, 0, 99);
  int include = std::clamp(inc_level, 0, 99);
  char text[16];
  if (macro) snprintf(text, sizeof text, "+%-3d", macro);
  else snprintf(text, sizeof text, ":   ");
  std::string indicator = text;
  if (include) snprintf(text, sizeof text, include <= 9 ? "%d " : "%2d", include);
  else snprintf(text, sizeof text, "  ");
  return indicator + text;
}

struct TypeColumn {
  char letter;
  const char* normal;
  const char* wide;
};

const TypeColumn kTypeColumns[] = {
    {'U', "     %c      %04X", "       %c    %06X"},     {'R', "     %c         A", "       %c         A"},
    {'R', "     %c        R%d", "       %c        R%d"}, {'B', "     %c        %02X", "       %c        %02X"},
    {'C', "     %c      %04X", "       %c    %06X"},     {'D', "     %c        %02X", "       %c        %02X"},
    {'E', "     %c      %04X", "       %c      %04X"},   {'I', "     %c        %02X", "       %c        %02X"},
    {'F', "     %c      %04X", "       %c      %04X"},   {'X', "     %c      %04X", "       %c      %04X"},
    {'M', "     %c      %04X", "       %c      %04X"},   {'N', "     %c      %04X", "       %c    %06X"},
};
const TypeColumn kOtherType = {'-', "     %c      %04X", "       %c      %04X"};

const TypeColumn& type_column(uint8_t type) { return type <= ST_NUMBER ? kTypeColumns[type] : kOtherType; }

// The source text of a listed line: with paging cut to the page width less the
// columns in front of it, and given back its line feed.
std::string listed_text(const char* text, size_t columns_before) {
  std::string line = text ? text : "";
  size_t room = assembler->page_width > columns_before ? assembler->page_width - columns_before : 0;
  size_t length = line.size() - (!line.empty() && line.back() == '\n' ? 1 : 0);
  if ((assembler->paging & 1) && length > room) line = line.substr(0, room) + "\n";
  return line;
}

// After every line: the pending error blocks go under a listed line; without a
// list file they were reported on standard error already.
void finish_line() {
  if (listing_active()) {
    if (!errStr.empty()) {
      fputs(errStr.c_str(), list_stream);
      fputc('\n', list_stream);
      errStr.clear();
    }
  } else if (!list_stream) {
    errStr.clear();
  }
  list_data.clear();
}

}  // namespace

void header() {
  const std::string& title = assembler->list_title;
  int width = assembler->page_width;
  int date_length = assembler->date.empty() ? 0 : static_cast<int>(assembler->date.size()) + 1;
  int page_digits = digits(page_n);
  int pad = width - static_cast<int>(title.size()) - date_length - page_digits - 18;
  fprintf(list_stream, "\f\nVOLTAX V%d.%d ", kVersionMajor, kVersionMinor);
  if (pad > 0) {
    fprintf(list_stream, "%*s%s%*s", (pad + 1) / 2, "", title.c_str(), pad / 2, "");
  } else {
    int room = std::max(0, width - date_length - page_digits - 18);
    fprintf(list_stream, "%.*s", room, title.c_str());
  }
  if (!assembler->date.empty()) fprintf(list_stream, " %s", assembler->date.c_str());
  fprintf(list_stream, " PAGE %d\n\n\n\n", page_n);
  line_n += 4;
}

void asm_header(int32_t fdata_bytes_pass1) {
  fprintf(list_stream, "\n\n        8051 Macro Assembler   V O L T A X   V %d.%d\n", kVersionMajor, kVersionMinor);
  fprintf(list_stream, "        %s\n\n\n\n", std::string(42, '=').c_str());
  fprintf(list_stream, "        Source File:     %s\n", assembler->source_name.c_str());
  if (assembler->object_file & 1) {
    fprintf(list_stream, "        Object File(s):  %s", assembler->object_name.c_str());
    if (fdata_bytes_pass1) fprintf(list_stream, " %s", assembler->data_name.c_str());
    if (assembler->omf_file) fprintf(list_stream, " %s", assembler->omf_name.c_str());
    fputc('\n', list_stream);
  } else if (assembler->omf_file) {
    fprintf(list_stream, "        Object File:     %s\n", assembler->omf_name.c_str());
  } else {
    fputs("        Object File:     none\n", list_stream);
  }
  fprintf(list_stream, "        List File:       %s\n\n\n\n", assembler->list_name.c_str());
  fputs(column_head(), list_stream);
}

void do_list(const char* text) {
  if (listing_active()) {
    std::string code = list_data;
    size_t code_width = assembler->extmem ? 21 : 16;
    if (code.size() < code_width) code.resize(code_width, ' ');
    std::string line = listed_text(text, 32);
    fprintf(list_stream, "%5d%s %s    %s", linenog - 1, level_indicator().c_str(), code.c_str(), line.c_str());
    page_step();
  }
  finish_line();
}

void do_blist(const char* text, int32_t count) {
  if (listing_active()) {
    bool fdata = assembler->segment == SEG_FSEG;
    int32_t address = assembler->segment == SEG_CSEG || fdata ? assembler->seg_pc[seg_index(assembler->segment)] : 0;
    auto byte_at = [fdata](int32_t at) { return fdata ? get_dbyte(at) : get_byte(at); };
    const char* address_format = assembler->extmem ? "%06X" : "%04X";
    fprintf(list_stream, "%5d%s ", linenog - 1, level_indicator().c_str());
    fprintf(list_stream, address_format, static_cast<unsigned>(address));
    for (int32_t i = 0; i < 4; ++i) {
      if (i < count) fprintf(list_stream, " %02X", byte_at(address + i));
      else fputs("   ", list_stream);
    }
    fprintf(list_stream, "    %s", listed_text(text, count > 4 ? 28 : 32).c_str());
    page_step();
    for (int32_t start = 4; start < count; start += 4) {
      fputs("            ", list_stream);
      fprintf(list_stream, address_format, static_cast<unsigned>(address + start));
      for (int32_t i = start; i < count && i < start + 4; ++i) fprintf(list_stream, " %02X", byte_at(address + i));
      fputc('\n', list_stream);
      page_step();
    }
  }
  finish_line();
}

void do_segmnt(int32_t address, int32_t size, uint8_t type, bool wide) {
  const char* format = assembler->extmem ? (wide ? "%06X %c    %06X" : "    %02X %c        %02X")
                                         : (wide ? "%04X %c      %04X" : "  %02X %c        %02X");
  char text[64];
  snprintf(text, sizeof text, format, static_cast<unsigned>(address), type_column(type).letter,
           static_cast<unsigned>(size) & 0xFFFF);
  list_data = text;
}

void do_type(int32_t value, uint8_t type) {
  const TypeColumn& column = type_column(type);
  // Every format takes the same value (the register number too): 16 bits, 24 in extended memory.
  int shown = static_cast<int>(static_cast<uint32_t>(value) & (assembler->extmem ? 0xFFFFFFu : 0xFFFFu));
  char text[64];
  snprintf(text, sizeof text, assembler->extmem ? column.wide : column.normal, column.letter, shown);
  list_data = text;
}

int voltax_main(int argc, char** argv) {
  reset_run_state();
  OptionTable* table = make_option_table();
  load_environment(table);
  int status = EXIT_OK;
  bool usage = false;
  if (read_args(table, argc, argv)) {
    const auto& opt = table->entries;
    if (!opt[OPT_QUIET].flag) print_banner();
    if (opt[OPT_HELP].flag || argc <= 1) {
      usage = true;
    } else if (opt[OPT_VERSION].flag) {
      // the banner was the answer
    } else if (opt[OPT_DEVICES].flag) {
      fputs(device_table().c_str(), out_stream);
    } else if ((assembler = get_info(table)) == nullptr) {
      fputs("I/O ERROR: no source file specified!\n", out_stream);
    } else {
      const char* target = opt[OPT_TARGET].text;
      if (choose_device(target) && target) assembler->target_given = 1;
      status = assemble();
    }
  }
  free_info();
  free_args(table);
  if (usage) print_usage();
  return status;
}
