// The command-line option table of the assembler.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "environment.h"

enum OptionKind : int32_t {
  OPT_FLAG = 0,
  OPT_REQUIRED = 1,
  OPT_OPTIONAL = 2,
  OPT_LIST = 3,  // split at ';'
  OPT_REPEAT = 4,
  OPT_FILETYPE = 5,
};

enum FileType : uint8_t {
  FT_OMF51 = 0,
  FT_GENERIC = 1,
  FT_INTEL = 2,
  FT_MOTOROLA = 3,
  FT_BINARY = 4,
  FT_MEMH = 5,
};

// An option's value: what the option kind says is kept.
struct OptionEntry {
  OptionKind kind = OPT_FLAG;
  char short_letter = 0;
  const char* long_name = "";
  int flag = 0;                       // flags: 1 once given
  const char* text = nullptr;         // required/optional argument, or the default
  const char* given_as = nullptr;     // the word of an option that took the next word; a file type as typed
  const char* given_alone = nullptr;  // a flag, or an optional argument given without one, as typed
  bool without_argument = false;      // optional argument given without one (the -1 marker)
  std::vector<const char*> list;      // kinds 3 and 4 (texts are not copied)
  int file_type = -1;                 // file type, -1 until given
};

// Option indexes, in table order.
enum OptionIndex {
  OPT_DEFINE,
  OPT_INCLUDE,
  OPT_LISTMAC,
  OPT_MAX_ERRORS,
  OPT_DEVICES,
  OPT_VERSION,
  OPT_HELP,
  OPT_WARN,
  OPT_FILETYPE_OPT,
  OPT_LISTFILE,
  OPT_NOLIST,
  OPT_OUTFILE,
  OPT_NOOBJECT,
  OPT_NODATA,
  OPT_NOPAGING,
  OPT_OMF51,
  OPT_DEBUG,
  OPT_DPTR,
  OPT_DATAFILE,
  OPT_VERBOSE,
  OPT_QUIET,
  OPT_COLUMNS,
  OPT_MAPFSEG,
  OPT_UNIFIED,
  OPT_TARGET,
  OPT_EXTMEM,
  OPT_COUNT
};

// A word an option took as its value, as typed.
struct TakenWord {
  int option;            // OptionIndex
  const char* given_as;  // the option's word
  const char* value;
};

struct OptionTable {
  std::vector<OptionEntry> entries;
  std::vector<TakenWord> taken;         // in command-line order
  std::vector<const char*> sources;     // words that do not begin with '-'
  std::deque<std::string> owned_texts;  // directory strings this table holds itself
};

OptionTable* alloc_args(int count);
void define_arg(OptionTable* table, int index, OptionKind kind, char short_letter, const char* long_name,
                const char* default_value);
// Complaints about the words go to the console's standard output; 0 after one.
int read_args(OptionTable* table, int argc, char** argv, const Console& console = {});
int add_argu(std::vector<const char*>& list, const char* text);
void free_args(OptionTable* table);
void load_environment(OptionTable* table);
// The 26 rows of the option table.
OptionTable* make_option_table();
// The forms --mapfseg takes, as complaints show them.
extern const char* const kMapfsegForms;
// What the value an option takes is, as a complaint names it ("the list file's name").
const char* value_of(int option);
// Where the values an option takes are listed ("--devices lists them"), or none.
const char* known_values(int option);
