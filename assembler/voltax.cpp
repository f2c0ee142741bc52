#include "voltax.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "error.h"
#include "hash.h"
#include "lex.h"
#include "parser.tab.h"
#include "symbol.h"

AssemblerInfo* assembler = nullptr;
int pass = 0;
FILE* list_stream = nullptr;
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

// Object file extensions by FileType.
const char* const kExtensions[] = {".omf", ".mem", ".hex", ".srec", ".bin", ".mem"};

struct TypeLetter {
  char letter;
  uint8_t type;
};

const TypeLetter kDefineTypes[] = {
    {'B', ST_BIT}, {'C', ST_CODE}, {'D', ST_DATA}, {'E', ST_EDATA}, {'F', ST_FDATA}, {'I', ST_IDATA}, {'X', ST_XDATA},
};

void print_usage() {
  for (const char* line : kUsage) fprintf(out_stream, "%s\n", line);
}

void print_banner() {
  fprintf(out_stream, "\nVOLTAX 8051 Macro Assembler V%d.%d\n%s\n\n", kVersionMajor, kVersionMinor, kNotice);
}

void reset_run_state() {
  reset_diagnostics();
  destroy_symTbl();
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

void read_mapfseg_option(AssemblerInfo* info, const char* value) {
  std::vector<std::string> pieces = colon_pieces(value);
  const char* second = pieces.size() > 1 ? pieces[1].c_str() : nullptr;
  info->mapfseg_set = 3;
  if (same_name(pieces[0].c_str(), "physical")) {
    info->fseg_start = 0;
    info->fseg_physical = 3;
    info->fseg_offset = positive(second ? radix_sscanf(second) : 0, "FSEG offset must be positive");
    return;
  }
  info->fseg_offset = positive(radix_sscanf(pieces[0].c_str()), "FSEG offset must be positive");
  info->fseg_start = positive(second ? radix_sscanf(second) : 0, "FSEG start must be positive");
}

void print_pass_result(int number, bool failed, int warnings, int errors) {
  fprintf(out_stream, "\nPass %d %s with ", number, failed ? "failed" : "completed");
  if (warnings)
    fprintf(out_stream, "%d warnings and ", warnings);
  else
    fputs("no warnings and ", out_stream);
  if (errors)
    fprintf(out_stream, "%d errors\n", errors);
  else
    fputs("no errors\n", out_stream);
}

// The derived output names, for those still unset.
void name_outputs(const std::string& base) {
  const char* extension = kExtensions[assembler->file_type];
  if ((assembler->object_file & 1) && assembler->object_name.empty()) assembler->object_name = base + extension;
  if ((assembler->list_file & 1) && assembler->list_name.empty()) assembler->list_name = base + ".lst";
  if ((assembler->object_file & 1) && assembler->data_name.empty())
    assembler->data_name = base + ".dat" + extension;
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
  drop_save_stack();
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
  if (opt[OPT_MAPFSEG].text) read_mapfseg_option(info, opt[OPT_MAPFSEG].text);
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
      assembler->seg_used[PC_FSEG] = 0;
      result = parse_pass(source);
      if (assembler->verbosity)
        print_pass_result(2, result != 0, get_warnings() - warnings1, get_errors() - errors1);
      fputc('\n', out_stream);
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
  if (status == EXIT_ABORT) return status;
  if (assembler->verbosity) {
    fputs("Segment usage:\n", out_stream);
    print_segment_usage(out_stream);
  }
  destroy_symTbl();
  return status;
}

void header() {}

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
      // the device table is printed by the chip table
    } else if ((assembler = get_info(table)) == nullptr) {
      fputs("I/O ERROR: no source file specified!\n", out_stream);
    } else {
      status = assemble();
    }
  }
  free_info();
  free_args(table);
  if (usage) print_usage();
  return status;
}
