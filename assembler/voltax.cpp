// The assembler driver: options, the two passes over the source and the output files.
#include "voltax.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "buffer.h"
#include "context.h"
#include "debug.h"
#include "device.h"
#include "file_identity.h"
#include "hash.h"
#include "lex.h"
#include "number.h"
#include "parser.tab.h"
#include "text_format.h"

const char* const kNotice = "Copyright (c) 2009 Orvex Corp.";

namespace {

const char* const kUsage[] = {
    "Usage: voltax [options] <file> [options]",
    "Options:",
    "   -c             : Print error column information",
    "   -d <datafile>  : Generate data object called datafile",
    "   -f<O|G|I|M|B|V>: Specify object file format: OMF-51, generic, Intel HEX,",
    "                    Motorola S-records, binary or memory dump, as in -fM",
    "   -g             : Generate debug information in OMF format",
    "   -h             : This help text",
    "   -I <dir>       : Specify additional include directories",
    "   -l [filename]  : Generate list file optionally called filename",
    "   -o <filename>  : Generate object file called filename",
    "   -q             : Suppress information messages",
    "   -u             : Generate one object file of code and flash data",
    "   -x             : Extended memory mode (24-bit addresses)",
    "   -D <symbol>[=<value>[:type]]",
    "                  : Define symbol optionally with value and type",
    "More Options:",
    "   --columns         : Print error column information",
    "   --datafile <file> : Generate data object called file",
    "   --debug           : Generate debug information in OMF format",
    "   --devices         : List supported devices",
    "   --dptr            : Enable DPTR mode instruction aliases",
    "   --extmem          : Extended memory mode (24-bit addresses)",
    "   --help            : This help text",
    "   --include <dir>   : Specify additional include dirs.",
    "   --listfile [list] : Create list file optionally called list",
    "   --nodata          : Disable data object file",
    "   --nolist          : Disable list file",
    "   --noobject        : Disable object file",
    "   --nopaging        : Disable paging in listing file",
    "   --omf-51 [file]   : Generate OMF object optionally file called file",
    "   --outfile <obj>   : Generate object file called obj",
    "   --quiet           : Suppress information messages",
    "   --target <device> : Use specified device",
    "   --unified         : Generate one object file of code and flash data",
    "   --verbose         : Print parser messages",
    "   --version         : Version information",
    "   --filetype <OMF51|GENERIC|HEX|SREC|BIN|MEMH>",
    "                     : Specify object file format",
    "   --define <symbol>[=<value>[:type]]",
    "                     : Define symbol optionally with value and type",
    "   --mapfseg <offset>[:start] or physical[:offset]",
    "                     : Remap FSEG location",
    "",
    "Numbers of --mapfseg and -D as in the source: 8000H, 0x8000, 32768, 100000Q",
    "",
    "Report bugs to voltax@orvex.example",
};

// A -D symbol's type, by its letter or its whole name.
struct DefineType {
  const char* name;
  uint8_t type;
};

const DefineType kDefineTypes[] = {
    {"BIT", ST_BIT},     {"CODE", ST_CODE},   {"DATA", ST_DATA},   {"EDATA", ST_EDATA},
    {"FDATA", ST_FDATA}, {"IDATA", ST_IDATA}, {"XDATA", ST_XDATA},
};

void apply_device(AsmContext& ctx, const DeviceSelection& selection) {
  AssemblerInfo& info = ctx.info;
  info.selection = selection;
  const DeviceInfo& row = *selection.row;
  info.device = &row;
  info.dev_code_size = row.code_size;
  info.dev_eram_size = row.eram_size;
  info.dev_fdata_size = row.fdata_size;
  info.dev_ram_size = row.ram_size;
  // Nothing is placed yet ($DEVICE stands before the first body line): FSEG starts afresh.
  int32_t fseg_base = (row.flags & DeviceFlags::FdataAtEram) ? row.eram_size : 0;
  info.seg_base[PC_FSEG] = info.seg_pc[PC_FSEG] = fseg_base;
}

// The device's symbols, which a -D of the same name keeps out.
void predefine(AsmContext& ctx, const std::vector<PredefinedNumber>& symbols) {
  for (const PredefinedNumber& symbol : symbols)
    predefine_builtin(ctx, symbol.name.c_str(), ST_NUMBER, symbol.value, "$DEVICE");
}

void print_usage(const Console& console) {
  for (const char* line : kUsage) fprintf(console.out, "%s\n", line);
}

void print_banner(const Console& console) {
  fprintf(console.out, "\nVOLTAX 8051 Macro Assembler V%d.%d\n%s\n\n", kVersionMajor, kVersionMinor, kNotice);
}

std::optional<uint8_t> define_type(const std::string& text) {
  for (const DefineType& row : kDefineTypes)
    if (same_name(row.name, text.c_str()) ||
        (text.size() == 1 && same_name(std::string(1, row.name[0]).c_str(), text.c_str())))
      return row.type;
  return std::nullopt;
}

// A name the source could use: a letter, '?' or '_' first, then those or digits.
bool is_symbol_name(const std::string& name) {
  const auto fits = [](char c, bool first) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '?' || c == '_' || (!first && std::isdigit(u));
  };
  if (name.empty() || !fits(name[0], true)) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char c) { return fits(c, false); });
}

// "name[=value[:type]]" from -D; none, reported with what was typed, when a part is not one.
std::optional<DefinedSymbol> read_define(const Console& console, const char* word) {
  const std::string text(word);
  const size_t equals = text.find('=');
  DefinedSymbol symbol{text.substr(0, equals), 0xFFFF, ST_NUMBER};
  if (!is_symbol_name(symbol.name)) {
    fprintf(console.out, "I/O ERROR: -D %s: '%s' is no symbol name (a letter, ? or _, then those or digits)\n", word,
            symbol.name.c_str());
    return std::nullopt;
  }
  if (!scans_as_symbol(symbol.name)) {
    fprintf(console.out,
            "I/O ERROR: -D %s: '%s' is a reserved word (an instruction, directive, operator or register), no "
            "symbol name\n",
            word, symbol.name.c_str());
    return std::nullopt;
  }
  if (equals == std::string::npos) return symbol;
  const std::string rest = text.substr(equals + 1);
  const size_t colon = rest.find(':');
  const std::string number = rest.substr(0, colon);
  const std::optional<int32_t> value = read_signed_number(number);
  if (!value) {
    fprintf(console.out, "I/O ERROR: -D takes a number after '=', not '%s' (as 10H, 0x10 or 16)\n", number.c_str());
    return std::nullopt;
  }
  symbol.value = *value;
  if (colon == std::string::npos) return symbol;
  const std::string type = rest.substr(colon + 1);
  const std::optional<uint8_t> known = define_type(type);
  if (!known) {
    fprintf(console.out,
            "I/O ERROR: no symbol type '%s' in -D %s, known: B, C, D, E, F, I, X or BIT, CODE, DATA, EDATA, FDATA, "
            "IDATA, XDATA\n",
            type.c_str(), word);
    return std::nullopt;
  }
  symbol.type = *known;
  return symbol;
}

int32_t positive(const Console& console, int32_t value, const char* warning) {
  if (value >= 0) return value;
  fprintf(console.out, "WARNING: %s\n", warning);
  return 0;
}

// Pieces of text between ':' characters, empty ones too: a piece named and left empty
// (8000H: or :1) is no number, and is refused as one.
std::vector<std::string> colon_pieces(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

void print_pass_result(const Console& console, int number, bool failed, int warnings, int errors) {
  fprintf(console.out, "\nPass %d %s with ", number, failed ? "failed" : "completed");
  if (warnings) fprintf(console.out, "%d warnings and ", warnings);
  else fputs("no warnings and ", console.out);
  if (errors) fprintf(console.out, "%d errors\n", errors);
  else fputs("no errors\n", console.out);
}

// The derived output names, for those still unset.
void name_outputs(AssemblerInfo& info, const std::string& base) {
  if ((info.object_file & 1) && info.object_name.empty()) info.object_name = base + object_extension(info.file_type);
  if ((info.list_file & 1) && info.list_name.empty()) info.list_name = base + ".lst";
  if ((info.object_file & 1) && info.data_name.empty()) info.data_name = data_file_name(base, info.file_type);
  if (info.omf_file && info.omf_name.empty()) info.omf_name = base + ".omf";
}

// A file the run reads or writes, named by what it is to the run.
struct RunFile {
  const char* role;
  std::string name;
};

// The files the run writes once the passes are done.
std::vector<RunFile> outputs_of(const AssemblerInfo& info) {
  std::vector<RunFile> outputs;
  if (info.list_file & 1) outputs.push_back({"list file", info.list_name});
  if (info.object_file & 1) outputs.push_back({"object file", info.object_name});
  if (writes_data_file(info, info.seg_used[PC_FSEG])) outputs.push_back({"flash data file", info.data_name});
  if (info.omf_file) outputs.push_back({"OMF file", info.omf_name});
  return outputs;
}

bool unfinished_at(const std::string& path) {
  return is_unfinished_name(std::string_view(path).substr(folder_of(path).size()));
}

// Named as a run's new file: the first output a run makes removes such a file from its folder
// as an ended run's leftover, so a file the run reads by such a name, or writes, is refused.
bool named_as_unfinished(const AsmContext& ctx, const RunFile& file, const std::string& path) {
  if (!unfinished_at(path)) return false;
  fprintf(ctx.env.console.err,
          "FATAL ERROR: The %s %s is named as voltax names its unfinished files, no file written.\n", file.role,
          file.name.c_str());
  return true;
}

// So is an input reached by another name (a link, a short name, /dev/stdin): named after the
// file the system opened.
bool read_as_unfinished(const AsmContext& ctx, const RunFile& file, const InputFile& input) {
  if (named_as_unfinished(ctx, file, input.name)) return true;
  if (unfinished_at(input.path)) {
    fprintf(ctx.env.console.err,
            "FATAL ERROR: The %s %s is the file %s, named as voltax names its unfinished files, no file written.\n",
            file.role, file.name.c_str(), input.path.c_str());
    return true;
  }
  // Names it was opened by later (another of its hard links) come from includes.
  return std::any_of(input.other_names.begin(), input.other_names.end(), [&](const std::string& name) {
    return named_as_unfinished(ctx, {"include file", name}, name);
  });
}

// No output may take the place of a file the run reads or of another output, whatever
// names give them: each that would is reported, naming both, and the run writes
// nothing; so is each whose file cannot be told, which might be any. Devices and pipes
// are written through and replace nothing.
bool outputs_replace_nothing(const AsmContext& ctx) {
  std::vector<std::pair<RunFile, FileIdentity>> known;
  bool clear = true;
  for (const InputFile& input : ctx.inputs.plain_files()) {
    const RunFile file{input.name == ctx.info.source_name ? "source file" : "include file", input.name};
    if (read_as_unfinished(ctx, file, input)) clear = false;
    known.push_back({file, input.identity});
  }
  for (const RunFile& output : outputs_of(ctx.info)) {
    const std::optional<NamedFile> file = identify_name(output.name);
    if (!file || standard_stream_untold(output.name)) {
      fprintf(ctx.env.console.err, "FATAL ERROR: Cannot tell which file the %s %s is, no file written.\n", output.role,
              output.name.c_str());
      clear = false;
      continue;
    }
    if (!file->unwritable.empty()) {
      fprintf(ctx.env.console.err, "FATAL ERROR: The %s %s is %s, no file written.\n", output.role, output.name.c_str(),
              file->unwritable.c_str());
      clear = false;
      continue;
    }
    if (!file->plain) continue;
    if (named_as_unfinished(ctx, output, file->path)) {
      clear = false;
      continue;
    }
    const auto same =
        std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.second == file->identity; });
    if (same != known.end()) {
      fprintf(ctx.env.console.err, "FATAL ERROR: The %s %s is the same file as the %s %s, no file written.\n",
              output.role, output.name.c_str(), same->first.role, same->first.name.c_str());
      clear = false;
    }
    known.push_back({output, file->identity});
  }
  return clear;
}

// A list file that cannot be made is reported; assembly goes on without it.
void open_list_file(AsmContext& ctx) {
  const std::string& name = ctx.info.list_name;
  std::string reason;
  ctx.listing.file = open_output(ctx.env, name, reason);
  ctx.listing.stream = ctx.listing.file ? ctx.listing.file->stream() : nullptr;
  if (ctx.listing.file) return;
  fprintf(ctx.env.console.err, "I/O ERROR: %s\n", reason.c_str());
  fprintf(ctx.env.console.err, "ERROR: could not open %s for writing\n", name.c_str());
  ctx.output_failed = true;
}

// The list file being written goes, leaving what its name held.
void drop_list_file(AsmContext& ctx) {
  ctx.listing.stream = nullptr;
  ctx.listing.file.reset();
}

void close_list_file(AsmContext& ctx) {
  std::unique_ptr<OutputFile> file = std::move(ctx.listing.file);
  ctx.listing.stream = nullptr;
  std::string reason;
  if (!file || file->keep(reason)) return;
  fprintf(ctx.env.console.err, "I/O ERROR: %s\n", reason.c_str());
  fprintf(ctx.env.console.err, "ERROR: could not write %s\n", ctx.info.list_name.c_str());
  ctx.output_failed = true;
}

// The FSEG counter starts at the ERAM size on chips that map flash data there.
void start_fseg(AsmContext& ctx) {
  if (!fdata_at_eram(ctx)) return;
  ctx.info.seg_pc[PC_FSEG] = ctx.info.seg_base[PC_FSEG] = ctx.info.dev_eram_size;
}

void reset_for_pass2(AsmContext& ctx) {
  AssemblerInfo& info = ctx.info;
  reset_symMacros(ctx.symbols);
  ctx.pass = 1;
  ctx.source.line = ctx.source.global_line = 1;
  ctx.statement.body_done = false;
  info.segment = SEG_CSEG;
  for (int i = 0; i < PC_COUNT; ++i) {
    info.seg_pc[i] = 0;
    info.seg_base[i] = 0;
    if (i != PC_FSEG) info.seg_used[i] = 0;
  }
  info.reg_bank = info.banks_used = info.local_count = 0;
  info.list_on = info.gen_mode = info.cond_mode = 1;
  // macros_on stays: $NOMACRO acts in pass 1 only, and pass 2 must expand the
  // same calls as pass 1 or the addresses of the two passes part.
  info.save_stack.clear();
  start_fseg(ctx);
}

PlacementSettings placement_settings(const AsmContext& ctx) {
  const AssemblerInfo& info = ctx.info;
  PlacementSettings settings;
  settings.unified = (info.unified & 1) != 0;
  settings.mapfseg_set = info.mapfseg_set & 1;
  settings.fseg_physical = info.fseg_physical & 1;
  settings.fdata_at_eram = fdata_at_eram(ctx);
  settings.fseg_offset = info.fseg_offset;
  settings.fseg_start = info.fseg_start;
  settings.dev_code_size = info.dev_code_size;
  settings.dev_eram_size = info.dev_eram_size;
  return settings;
}

// The flash data goes into an object file, where its placement moves it: the image takes no
// byte the placement would put before address 0, and the statement that put one is told so.
void place_fdata_image(const AsmContext& ctx) {
  const AssemblerInfo& info = ctx.info;
  if ((info.object_file & 1) && ((info.unified & 1) || (info.data_file & 1)))
    fdata_image().land(place_fdata(placement_settings(ctx)));
}

void write_objects(AsmContext& ctx) {
  const AssemblerInfo& info = ctx.info;
  if (!(info.object_file & 1)) return;
  const PlacementSettings settings = placement_settings(ctx);
  ObjectRequest request;
  request.placement = fdata_placement(settings, ctx.env.console);
  request.file_type = info.file_type;
  request.unified = settings.unified;
  request.data_file = writes_data_file(info, info.seg_used[PC_FSEG]);
  request.object_name = info.object_name;
  request.data_name = info.data_name;
  if (!write_object_files(request, ctx.env)) ctx.output_failed = true;
}

void write_omf(AsmContext& ctx, const std::string& base) {
  AssemblerInfo& info = ctx.info;
  if (!info.omf_file) return;
  if (info.omf_name.empty()) info.omf_name = base + ".omf";
  if (info.module_name.empty()) info.module_name = strip_path(base);
  std::vector<OmfSymbol> symbols;
  for (Symbol* symbol = order_table(ctx.symbols); symbol; symbol = symbol->sorted_next)
    symbols.push_back({symbol->name, symbol->type, symbol->value});
  if (!dump_omf(info.omf_name, info.module_name, info.debug_info != 0, info.banks_used, symbols, ctx.env))
    ctx.output_failed = true;
}

// One pass of the parser over the source; the parser's result.
int parse_pass(AsmContext& ctx, FILE* source) {
  rewind(source);
  scan_start(ctx, source);
  return yyparse(ctx);
}

}  // namespace

std::string listing_date(TClock& clock) {
  int year, month, day;
  DecodeDate(clock.DateTimeNow(), year, month, day);
  char text[32];
  snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
  return text;
}

TClock& system_clock() {
  static TSystemClock clock;
  return clock;
}

std::unique_ptr<OutputFile> open_output(const Environment& env, const std::string& name, std::string& reason) {
  static const ReadFiles none;
  return env.files.open(name, env.files.read ? *env.files.read : none, *env.clock, reason);
}

bool choose_device(AsmContext& ctx, std::optional<std::string_view> name) {
  DeviceSelection selection = select_device(name);
  apply_device(ctx, selection);
  return selection.found;
}

bool writes_data_file(const AssemblerInfo& info, int64_t fdata_bytes) {
  return (info.object_file & 1) && !(info.unified & 1) && (info.data_file & 1) &&
         (fdata_bytes > 0 || info.data_file == 3);
}

void define_device_symbols(AsmContext& ctx) { predefine(ctx, device_symbols(ctx.info.selection)); }

bool map_fseg(AssemblerInfo& info, const Console& console, const char* text, bool physical_form) {
  const std::vector<std::string> pieces = colon_pieces(text);
  const bool physical = physical_form && same_name(pieces[0].c_str(), "physical");
  if (pieces.size() > 2) return false;
  std::vector<int32_t> values;
  for (size_t i = physical ? 1 : 0; i < pieces.size(); ++i) {
    const std::optional<int32_t> value = read_signed_number(pieces[i]);
    if (!value) return false;
    values.push_back(*value);
  }
  const auto value_or_0 = [&](size_t i) { return i < values.size() ? values[i] : 0; };
  if (physical) {
    info.fseg_start = 0;
    info.fseg_physical = 3;
    info.fseg_offset = positive(console, value_or_0(0), "FSEG offset must be positive");
    return true;
  }
  info.fseg_offset = positive(console, value_or_0(0), "FSEG offset must be positive");
  info.fseg_start = positive(console, value_or_0(1), "FSEG start must be positive");
  return true;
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

std::optional<AssemblerInfo> get_info(OptionTable* table, const Console& console) {
  if (table->sources.empty()) return std::nullopt;
  std::optional<AssemblerInfo> made(std::in_place);
  AssemblerInfo& info = *made;
  const auto& opt = table->entries;
  info.options = table;
  info.list_title = kNotice;
  info.source_name = table->sources.front();
  if (opt[OPT_LISTFILE].text || opt[OPT_LISTFILE].without_argument) {
    info.list_file = 3;
    if (opt[OPT_LISTFILE].text) info.list_name = opt[OPT_LISTFILE].text;
  }
  if (opt[OPT_NOLIST].flag) info.list_file = 2;
  if (opt[OPT_NOPAGING].flag) info.paging = 2;
  if (opt[OPT_OUTFILE].text) {
    info.object_name = opt[OPT_OUTFILE].text;
    info.object_file = 3;
  }
  if (opt[OPT_NOOBJECT].flag) info.object_file = info.data_file = 2;
  if (opt[OPT_NODATA].flag) info.data_file = 2;
  if (opt[OPT_FILETYPE_OPT].file_type >= 0) info.file_type = static_cast<uint8_t>(opt[OPT_FILETYPE_OPT].file_type);
  if (opt[OPT_OMF51].text || opt[OPT_OMF51].without_argument) {
    info.omf_file = 1;
    if (opt[OPT_OMF51].text) info.omf_name = opt[OPT_OMF51].text;
  }
  if (info.file_type == FT_OMF51) {
    info.omf_file = 1;
    info.object_file = 2;
    // The object file is the OMF file: a name given to -o names it.
    if (const char* object = opt[OPT_OUTFILE].text) {
      if (!info.omf_name.empty() && info.omf_name != object) {
        fprintf(console.out, "I/O ERROR: -o %s and --omf-51 %s both name the OMF-51 object file\n", object,
                info.omf_name.c_str());
        return std::nullopt;
      }
      info.omf_name = object;
      info.object_name.clear();
    }
  }
  if (opt[OPT_DEBUG].flag) {
    info.debug_info = 3;
    info.omf_file = 1;
  }
  info.dptr_mode = static_cast<int8_t>(opt[OPT_DPTR].flag);
  if (opt[OPT_VERBOSE].flag) info.verbosity = 2;
  if (opt[OPT_QUIET].flag) info.verbosity = 0;
  info.columns = static_cast<int8_t>(opt[OPT_COLUMNS].flag);
  info.unified = static_cast<int8_t>(opt[OPT_UNIFIED].flag);
  info.extmem = opt[OPT_EXTMEM].flag;
  if (opt[OPT_DATAFILE].text) {
    // The named file is written whatever the source holds: the command line wins over
    // $NOOBJECT and $UNIFIED, which would leave it unwritten.
    info.data_name = opt[OPT_DATAFILE].text;
    info.data_file = info.object_file = 3;
    info.unified = 2;
  }
  if (opt[OPT_MAPFSEG].text) {
    info.mapfseg_set = 3;
    if (!map_fseg(info, console, opt[OPT_MAPFSEG].text, true)) {
      fprintf(console.out, "I/O ERROR: --mapfseg takes %s, not '%s'\n", kMapfsegForms, opt[OPT_MAPFSEG].text);
      return std::nullopt;
    }
  }
  std::vector<const TakenWord*> define_words;  // the word of each of info.defines
  for (const TakenWord& taken : table->taken) {
    if (taken.option != OPT_DEFINE) continue;
    std::optional<DefinedSymbol> symbol = read_define(console, taken.value);
    if (!symbol) return std::nullopt;
    const auto same = std::find_if(info.defines.begin(), info.defines.end(),
                                   [&](const DefinedSymbol& earlier) { return same_name(earlier.name, symbol->name); });
    if (same == info.defines.end()) {
      info.defines.push_back(std::move(*symbol));
      define_words.push_back(&taken);
    } else if (same->value != symbol->value || same->type != symbol->type) {
      const TakenWord& earlier = *define_words[static_cast<size_t>(same - info.defines.begin())];
      fprintf(console.out, "I/O ERROR: %s %s and %s %s both define %s\n", earlier.given_as, earlier.value,
              taken.given_as, taken.value, same->name.c_str());
      return std::nullopt;
    }
  }
  return made;
}

namespace {

void load_arg_defines(AsmContext& ctx) {
  predef_symb(ctx.symbols, "??VOLTAX", ST_NUMBER, 0x8051);
  predef_symb(ctx.symbols, "??VERSION", ST_NUMBER, 0x120);
  define_device_symbols(ctx);
  predefine(ctx, row_symbols());
  for (const DefinedSymbol& symbol : ctx.info.defines)
    define_from_command_line(ctx.symbols, symbol.name.c_str(), symbol.type, symbol.value);
}

// Pass 2 over the source pass 1 read without fault, with the list file open. The
// outputs are checked against the files read before it and again after it, for an
// include pass 1 skipped (a condition on a later symbol).
int second_pass(AsmContext& ctx, FILE* source, int warnings1, int errors1) {
  AssemblerInfo& info = ctx.info;
  const Console& console = ctx.env.console;
  name_outputs(info, strip_ext(info.source_name));
  if (!outputs_replace_nothing(ctx)) return EXIT_ABORT;
  if (info.list_file & 1) open_list_file(ctx);
  reset_for_pass2(ctx);
  init_buffers(info.dev_code_size, info.dev_fdata_size, fdata_memory(ctx));
  place_fdata_image(ctx);
  set_addr(info.seg_pc[PC_CSEG]);
  set_daddr(info.seg_pc[PC_FSEG]);
  start_listing(ctx, info.seg_used[PC_FSEG]);
  info.seg_used[PC_FSEG] = 0;
  int result = parse_pass(ctx, source);
  if (info.verbosity)
    print_pass_result(console, 2, result != 0, get_warnings(ctx) - warnings1, get_errors(ctx) - errors1);
  // Quiet runs write nothing to standard output: an object written there stays whole.
  if (info.verbosity) fputc('\n', console.out);
  finish_listing(ctx);
  if (!outputs_replace_nothing(ctx)) {
    drop_list_file(ctx);
    return EXIT_ABORT;
  }
  close_list_file(ctx);
  return result != 0 ? EXIT_ABORT : get_errors(ctx) ? EXIT_ERRORS : EXIT_OK;
}

int run_lex(AsmContext& ctx) {
  const AssemblerInfo& info = ctx.info;
  const Console& console = ctx.env.console;
  // Named before it is read: a source from a pipe is read whole first, and running out
  // of memory there is told at its name.
  ctx.source.file = info.source_name;
  const OwnedStream source(ctx.inputs.open(info.source_name));
  if (!source) {
    fprintf(console.err, "I/O ERROR: %s\n", strerror(errno));
    fprintf(console.err, "FATAL ERROR: Could not open input file %s.\n", info.source_name.c_str());
    return EXIT_ABORT;
  }
  int status = EXIT_OK;
  start_fseg(ctx);
  try {
    ctx.pass = 0;
    int result = parse_pass(ctx, source.get());
    int errors1 = get_errors(ctx);
    int warnings1 = get_warnings(ctx);
    if (info.verbosity) print_pass_result(console, 1, result != 0, warnings1, errors1);
    status = result != 0 ? EXIT_ABORT : second_pass(ctx, source.get(), warnings1, errors1);
  } catch (const ScannerAbort&) {
    // The listing pass 2 made so far is kept, unless it would take the place of a file
    // read since pass 2 began (an include pass 1 skipped, whose line was too long).
    if (ctx.listing.file && !outputs_replace_nothing(ctx)) drop_list_file(ctx);
    close_list_file(ctx);
    status = EXIT_ABORT;
  }
  scan_finish(ctx);
  return status;
}

void write_outputs(AsmContext& ctx) {
  write_objects(ctx);
  write_omf(ctx, strip_ext(ctx.info.source_name));
  if (ctx.info.verbosity) {
    fputs("Segment usage:\n", ctx.env.console.out);
    print_segment_usage(ctx, ctx.env.console.out);
  }
}

// Memory ran out, wherever in the run: it ends with status 2, and the output being
// written is dropped, so that no name holds a part of one. The report itself needs no
// memory.
int out_of_memory(AsmContext& ctx) {
  drop_list_file(ctx);
  error(ctx, "Out of memory");
  return EXIT_ABORT;
}

// A file read once held more than a run keeps of one: the run ends as when memory runs
// out, long before it would have.
int input_too_long(AsmContext& ctx, const InputTooLong& refusal) {
  drop_list_file(ctx);
  error(ctx, "%s", refusal.what());
  return EXIT_ABORT;
}

int assemble(AsmContext& ctx) {
  int status;
  try {
    load_arg_defines(ctx);
    status = run_lex(ctx);
    if (status != EXIT_ABORT) write_outputs(ctx);
  } catch (const std::bad_alloc&) {
    status = out_of_memory(ctx);
  } catch (const InputTooLong& refusal) {
    status = input_too_long(ctx, refusal);
  }
  free_lines();
  free_buffers();
  // An output the run was asked for and could not write is a failure, whatever the source.
  return ctx.output_failed ? EXIT_ABORT : status;
}

struct FreeArgs {
  void operator()(OptionTable* table) const { free_args(table); }
};

// Without a source name, the user is told which option took each word that might have been it.
void no_source(const OptionTable& table, const Console& console) {
  fputs("I/O ERROR: no source file specified!", console.out);
  for (const TakenWord& taken : table.taken)
    fprintf(console.out, " %s took %s as %s.", taken.given_as, taken.value, value_of(taken.option));
  fputc('\n', console.out);
}

// A rejected option or a missing source name ends with status 2, as a source that cannot be
// opened does: nothing was assembled, and a script must not go on with yesterday's object.
int run_command_line(int argc, char** argv, const Environment& environment) {
  const Console& console = environment.console;
  const std::unique_ptr<OptionTable, FreeArgs> owned(make_option_table());
  OptionTable* table = owned.get();
  load_environment(table);
  if (!read_args(table, argc, argv, console)) return EXIT_ABORT;
  const auto& opt = table->entries;
  if (!opt[OPT_QUIET].flag) print_banner(console);
  if (opt[OPT_HELP].flag || argc <= 1) {
    print_usage(console);
    return EXIT_OK;
  }
  if (opt[OPT_VERSION].flag) return EXIT_OK;  // the banner was the answer
  if (opt[OPT_DEVICES].flag) {
    fputs(device_table().c_str(), console.out);
    return EXIT_OK;
  }
  if (table->sources.empty()) {
    no_source(*table, console);
    return EXIT_ABORT;
  }
  std::optional<AssemblerInfo> info = get_info(table, console);
  if (!info) return EXIT_ABORT;
  AsmContext ctx(environment);
  ctx.info = std::move(*info);
  const char* target = opt[OPT_TARGET].text;
  if (!choose_device(ctx, target ? std::optional<std::string_view>(target) : std::nullopt)) {
    fprintf(console.out, "I/O ERROR: --target %s names no device, %s\n", quoted(target).c_str(),
            known_values(OPT_TARGET));
    return EXIT_ABORT;
  }
  ctx.info.target_given = target != nullptr;
  return assemble(ctx);
}

}  // namespace

int voltax_main(int argc, char** argv, const Environment& environment) {
  try {
    return run_command_line(argc, argv, environment);
  } catch (const std::bad_alloc&) {
    // Memory ran out before the run had its settings (an assembly tells its own).
    fputs("FATAL ERROR: Unable to allocate memory\n", environment.console.out);
    return EXIT_ABORT;
  }
}
