#include "args.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "hash.h"

const char* const kMapfsegForms = "<offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or 32768";

namespace {

struct OptionRow {
  OptionKind kind;
  char short_letter;
  const char* long_name;
  const char* default_value;
  const char* value;            // what the value is, as a complaint names it
  const char* known = nullptr;  // where the values it takes are listed, as a complaint points there
};

// In table order; the index is the OptionIndex.
constexpr OptionRow kOptionRows[OPT_COUNT] = {
    {OPT_REPEAT, 'D', "define", nullptr, "a symbol's definition"},
    {OPT_LIST, 'I', "include", nullptr, "include folders"},
    {OPT_FLAG, 0, "listmac", "1", ""},
    {OPT_REQUIRED, 0, "max_errors", "10", "the error limit"},
    {OPT_FLAG, 0, "devices", nullptr, ""},
    {OPT_FLAG, 0, "version", nullptr, ""},
    {OPT_FLAG, 'h', "help", nullptr, ""},
    {OPT_REPEAT, 'W', "warn", nullptr, "a warning"},
    {OPT_FILETYPE, 'f', "filetype", "INTEL", "the file type"},
    {OPT_OPTIONAL, 'l', "listfile", nullptr, "the list file's name"},
    {OPT_FLAG, 0, "nolist", nullptr, ""},
    {OPT_REQUIRED, 'o', "outfile", nullptr, "the object file's name"},
    {OPT_FLAG, 0, "noobject", nullptr, ""},
    {OPT_FLAG, 0, "nodata", nullptr, ""},
    {OPT_FLAG, 0, "nopaging", nullptr, ""},
    {OPT_OPTIONAL, 0, "omf-51", nullptr, "the OMF file's name"},
    {OPT_FLAG, 'g', "debug", nullptr, ""},
    {OPT_FLAG, 0, "dptr", nullptr, ""},
    {OPT_REQUIRED, 'd', "datafile", nullptr, "the flash data file's name"},
    {OPT_FLAG, 0, "verbose", nullptr, ""},
    {OPT_FLAG, 'q', "quiet", nullptr, ""},
    {OPT_FLAG, 'c', "columns", nullptr, ""},
    {OPT_REQUIRED, 0, "mapfseg", nullptr, "the FSEG mapping"},
    {OPT_FLAG, 'u', "unified", nullptr, ""},
    {OPT_REQUIRED, 0, "target", nullptr, "the device's name", "--devices lists them"},
    {OPT_FLAG, 'x', "extmem", nullptr, ""},
};

// A switch given with an option it leaves unused: no file of that name is written, nor one
// the option would shape (its file type, the flash data in it and where that lands). A row a
// pair.
struct Unusing {
  OptionIndex flag;
  OptionIndex named;
  int used_by_type = -1;  // a file type with which the named option is used all the same
};
// clang-format off
constexpr Unusing kUnusing[] = {
    {OPT_NOLIST, OPT_LISTFILE},
    {OPT_NOOBJECT, OPT_OUTFILE},
    {OPT_NOOBJECT, OPT_DATAFILE},
    {OPT_NOOBJECT, OPT_FILETYPE_OPT, FT_OMF51},  // -fO writes the OMF-51 object, which --noobject leaves
    {OPT_NOOBJECT, OPT_UNIFIED},
    {OPT_NOOBJECT, OPT_MAPFSEG},
    {OPT_NODATA, OPT_DATAFILE},
    {OPT_UNIFIED, OPT_DATAFILE},
};
// clang-format on

struct FileTypeName {
  const char* name;
  FileType type;
};

constexpr FileTypeName kFileTypeNames[] = {
    {"OMF51", FT_OMF51},   {"GENERIC", FT_GENERIC}, {"INTEL", FT_INTEL}, {"HEX", FT_INTEL}, {"MOTOROLA", FT_MOTOROLA},
    {"SREC", FT_MOTOROLA}, {"BINARY", FT_BINARY},   {"BIN", FT_BINARY},  {"MEMH", FT_MEMH},
};

struct FileTypeLetter {
  const char* letter;
  FileType type;
};

constexpr FileTypeLetter kFileTypeLetters[] = {
    {"O", FT_OMF51}, {"G", FT_GENERIC}, {"I", FT_INTEL}, {"M", FT_MOTOROLA}, {"B", FT_BINARY}, {"V", FT_MEMH},
};

// The names or letters a file type is given by, as a complaint lists them.
template <typename Row, std::size_t N>
std::string known(const Row (&rows)[N], const char* before, const char* Row::*text) {
  std::string list;
  for (const Row& row : rows) list += (list.empty() ? "" : ", ") + std::string(before) + (row.*text);
  return list;
}

int file_type_by_name(const char* word) {
  for (const auto& row : kFileTypeNames)
    if (same_name(row.name, word)) return row.type;
  return -1;
}

int file_type_by_letter(char letter) {
  for (const auto& row : kFileTypeLetters)
    if (letter && row.letter[0] == letter) return row.type;
  return -1;
}

// A file type letter missing or not known: what was typed, and the letters known.
void wrong_file_type_letter(FILE* out, const char* word, std::size_t at, const char* next) {
  const std::string letters = known(kFileTypeLetters, "-f", &FileTypeLetter::letter);
  if (word[at]) fprintf(out, "I/O ERROR: wrong file type '%c' in %s, known: %s\n", word[at], word, letters.c_str());
  else if (next)
    fprintf(out, "I/O ERROR: no file type in %s %s: the letter goes right after -f, known: %s\n", word, next,
            letters.c_str());
  else fprintf(out, "I/O ERROR: no file type after %s, known: %s\n", word, letters.c_str());
}

void io_error(FILE* out, const char* format, const char* argument) {
  fputs("I/O ERROR: ", out);
  fprintf(out, format, argument);
}

void io_error_letter(FILE* out, const char* format, char letter) {
  fputs("I/O ERROR: ", out);
  fprintf(out, format, letter);
}

// Appends every non-empty ';'-separated piece of text.
void add_split(OptionTable* table, std::vector<const char*>& list, const char* text) {
  std::string all(text);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) {
      table->owned_texts.push_back(all.substr(start, end - start));
      add_argu(list, table->owned_texts.back().c_str());
    }
    start = end + 1;
  }
}

OptionEntry* find_long(OptionTable* table, const char* name) {
  for (auto& entry : table->entries)
    if (strcmp(entry.long_name, name) == 0) return &entry;
  return nullptr;
}

OptionEntry* find_short(OptionTable* table, char letter) {
  for (auto& entry : table->entries)
    if (entry.short_letter && entry.short_letter == letter) return &entry;
  return nullptr;
}

bool is_free(const char* word) { return word && word[0] != '-'; }

int index_of(const OptionTable* table, const OptionEntry& entry) {
  return static_cast<int>(&entry - table->entries.data());
}

// An option's value, taken from the word after the option's word `given_as`; false after
// reporting an empty one, or a second value of an option that keeps one.
bool store_argument(OptionTable* table, OptionEntry& entry, const char* given_as, const char* word, FILE* out) {
  const int index = index_of(table, entry);
  if (!*word) {
    fprintf(out, "I/O ERROR: %s took an empty word as %s", given_as, value_of(index));
    if (const char* known = known_values(index)) fprintf(out, ", %s", known);
    fputc('\n', out);
    return false;
  }
  const bool keeps_one = entry.kind == OPT_REQUIRED || entry.kind == OPT_OPTIONAL;
  if (keeps_one && entry.given_as && strcmp(entry.text, word) != 0) {
    fprintf(out, "I/O ERROR: %s %s and %s %s both give %s\n", entry.given_as, entry.text, given_as, word,
            value_of(index));
    return false;
  }
  table->taken.push_back({index, given_as, word});
  entry.given_as = given_as;
  if (keeps_one) entry.text = word;
  else if (entry.kind == OPT_REPEAT) add_argu(entry.list, word);
  else add_split(table, entry.list, word);
  return true;
}

// The file type, by a letter or a name, as typed (`typed`): a second type is refused as a second
// value of an option that keeps one; the same type again, by either of its forms, is taken once.
bool store_file_type(OptionTable* table, OptionEntry& entry, int type, std::string typed, FILE* out) {
  if (entry.file_type >= 0 && entry.file_type != type) {
    fprintf(out, "I/O ERROR: %s and %s both give %s\n", entry.given_as, typed.c_str(),
            value_of(index_of(table, entry)));
    return false;
  }
  table->owned_texts.push_back(std::move(typed));
  entry.given_as = table->owned_texts.back().c_str();
  entry.file_type = type;
  return true;
}

// `count` letters from `at` in a group, as typed: -u or -fM, or -u in -qu, -fM in -qfM.
std::string typed_letters(const char* word, size_t at, size_t count) {
  const std::string letters = "-" + std::string(word + at, count);
  return word[at + count] || at > 1 ? letters + " in " + word : letters;
}

// A flag, or an optional argument without one, given by a letter of a group, as typed.
void note_given_alone(OptionTable* table, OptionEntry& entry, const char* word, size_t at) {
  table->owned_texts.push_back(typed_letters(word, at, 1));
  entry.given_alone = table->owned_texts.back().c_str();
}

// An option as it was typed, with its value; empty when it was not given.
std::string typed(const OptionEntry& entry) {
  if (entry.kind == OPT_FILETYPE) return entry.file_type >= 0 ? entry.given_as : "";
  if ((entry.kind == OPT_REQUIRED || entry.kind == OPT_OPTIONAL) && entry.given_as)
    return std::string(entry.given_as) + " " + entry.text;
  return entry.given_alone ? entry.given_alone : "";
}

// A value option given with a switch that leaves it unused, or a second source name: something
// typed would not be used, and the run would end as if all was done.
bool all_is_used(const OptionTable* table, FILE* out) {
  const auto& opt = table->entries;
  for (const Unusing& row : kUnusing) {
    const std::string named = typed(opt[row.named]);
    const bool used_by_type = row.used_by_type >= 0 && opt[OPT_FILETYPE_OPT].file_type == row.used_by_type;
    if (!opt[row.flag].flag || named.empty() || used_by_type) continue;
    fprintf(out, "I/O ERROR: --%s leaves %s unused\n", opt[row.flag].long_name, named.c_str());
    return false;
  }
  if (opt[OPT_FILETYPE_OPT].file_type == FT_OMF51 && opt[OPT_DATAFILE].given_as) {
    fprintf(out, "I/O ERROR: the OMF-51 file type leaves %s %s unused: it writes no flash data file\n",
            opt[OPT_DATAFILE].given_as, opt[OPT_DATAFILE].text);
    return false;
  }
  if (table->sources.size() > 1) {
    fprintf(out, "I/O ERROR: more than one source file: %s and %s (one is assembled; -o names the object file)\n",
            table->sources[0], table->sources[1]);
    return false;
  }
  return true;
}

// The word after an option that takes one begins with '-', or there is none. A value that
// begins so (--mapfseg -1) is named, with the forms the option takes.
void no_argument(const OptionTable* table, const OptionEntry& entry, const char* word, const char* next, FILE* out) {
  if (next && index_of(table, entry) == OPT_MAPFSEG) {
    fprintf(out, "I/O ERROR: %s takes %s, not '%s'\n", word, kMapfsegForms, next);
    return;
  }
  io_error(out, "No argument supplied with option: %s\n", word);
}

// The first letter of a group that names no option, up to one that takes the next word as its
// value (letters after that are refused as such); the file type's letter after f aside.
char unknown_letter(OptionTable* table, const char* word) {
  for (size_t i = 1; word[i]; ++i) {
    const OptionEntry* entry = find_short(table, word[i]);
    if (!entry) return word[i];
    if (entry->kind == OPT_REQUIRED || entry->kind == OPT_REPEAT || entry->kind == OPT_LIST) return 0;
    if (entry->kind == OPT_FILETYPE && word[i + 1]) ++i;
  }
  return 0;
}

// A letter of a group that would take the next word as its value while letters follow it:
// those would go unread (-lold.lst is no list file's name, and -lq no -q), so it is refused,
// in the words typed.
void letters_left_unread(const OptionTable* table, const OptionEntry& entry, const char* word, size_t at,
                         const char* next, FILE* out) {
  fprintf(out, "I/O ERROR: -%c in %s would take %s as %s and leave %s unread\n", word[at], word,
          *next ? next : "an empty word", value_of(index_of(table, entry)), word + at + 1);
}

// Whether letters read as options of their own with no word after them: each names one that
// takes no value then (a file type's letter after f aside).
bool reads_as_options_alone(OptionTable* table, const char* letters) {
  for (size_t i = 0; letters[i]; ++i) {
    const OptionEntry* entry = find_short(table, letters[i]);
    if (!entry) return false;
    if (entry->kind == OPT_FILETYPE) {
      if (file_type_by_letter(letters[++i]) < 0) return false;
      continue;
    }
    if (entry->kind != OPT_FLAG && entry->kind != OPT_OPTIONAL) return false;
  }
  return true;
}

// A letter whose value is optional takes it only from the next word; with none there, the
// letters after it are read as options. Where they are none (-lold.lst at the line's end, its
// letters meant as the list file's name) that is what is told, in the words typed, not the
// fault of one of them (-o without its value).
bool value_left_in_group(OptionTable* table, const char* word, const char* next, FILE* out) {
  if (is_free(next)) return false;
  for (size_t i = 1; word[i]; ++i) {
    const OptionEntry* entry = find_short(table, word[i]);
    if (!entry) return false;
    if (entry->kind == OPT_FILETYPE) {
      if (!word[i + 1]) return false;
      ++i;
      continue;
    }
    if (entry->kind != OPT_OPTIONAL || !word[i + 1] || reads_as_options_alone(table, word + i + 1)) continue;
    fprintf(out, "I/O ERROR: -%c in %s takes %s only from the next word, not %s\n", word[i], word,
            value_of(index_of(table, *entry)), word + i + 1);
    return true;
  }
  return false;
}

// One "--name" word; returns false after reporting an error. *next is consumed by setting *used.
bool read_long(OptionTable* table, const char* word, const char* next, bool* used, FILE* out) {
  OptionEntry* entry = find_long(table, word + 2);
  if (!entry) {
    io_error(out, "Unknown option: %s\n", word);
    return false;
  }
  switch (entry->kind) {
    case OPT_FLAG:
      entry->flag = 1;
      entry->given_alone = word;
      return true;
    case OPT_OPTIONAL:
      if (!is_free(next)) {
        entry->without_argument = true;
        entry->given_alone = word;
        return true;
      }
      *used = true;
      return store_argument(table, *entry, word, next, out);
    case OPT_REQUIRED:
    case OPT_REPEAT:
    case OPT_LIST:
      if (!is_free(next)) {
        no_argument(table, *entry, word, next, out);
        return false;
      }
      *used = true;
      return store_argument(table, *entry, word, next, out);
    case OPT_FILETYPE: {
      const std::string names = known(kFileTypeNames, "", &FileTypeName::name);
      if (!next) {
        fprintf(out, "I/O ERROR: missing argument for option %s, known: %s\n", word, names.c_str());
        return false;
      }
      *used = true;
      int type = file_type_by_name(next);
      if (type < 0) {
        fprintf(out, "I/O ERROR: wrong file type %s, known: %s\n", next, names.c_str());
        return false;
      }
      return store_file_type(table, *entry, type, std::string(word) + " " + next, out);
    }
  }
  return false;
}

// One "-abc" group; returns false after reporting an error.
bool read_group(OptionTable* table, const char* word, const char* next, bool* used, FILE* out) {
  if (value_left_in_group(table, word, next, out)) return false;
  // A letter no option has is the fault, wherever it stands: not a value a letter before it took.
  if (const char letter = unknown_letter(table, word)) {
    io_error_letter(out, "Unknown option: -%c\n", letter);
    return false;
  }
  for (size_t i = 1; word[i] && !*used; ++i) {
    char letter = word[i];
    OptionEntry* entry = find_short(table, letter);
    if (!entry) {
      io_error_letter(out, "Unknown option: -%c\n", letter);
      return false;
    }
    bool more_letters = word[i + 1] != 0;
    switch (entry->kind) {
      case OPT_FLAG:
        entry->flag = 1;
        note_given_alone(table, *entry, word, i);
        break;
      case OPT_OPTIONAL:
        if (!is_free(next)) {
          entry->without_argument = true;
          note_given_alone(table, *entry, word, i);
          break;
        }
        if (more_letters) {
          letters_left_unread(table, *entry, word, i, next, out);
          return false;
        }
        *used = true;
        if (!store_argument(table, *entry, word, next, out)) return false;
        break;
      case OPT_REQUIRED:
      case OPT_REPEAT:
      case OPT_LIST:
        if (more_letters) {
          io_error_letter(out, "Option -%c must be followed by it's argument", letter);
          fprintf(out, " as the next word, not %s\n", word);
          return false;
        }
        if (!next) {
          io_error_letter(out, "No argument supplied with option: -%c\n", letter);
          return false;
        }
        if (!is_free(next)) {
          no_argument(table, *entry, word, next, out);
          return false;
        }
        *used = true;
        if (!store_argument(table, *entry, word, next, out)) return false;
        break;
      case OPT_FILETYPE: {
        // The format letter follows directly, as in -fM.
        int type = file_type_by_letter(word[i + 1]);
        if (type < 0) {
          wrong_file_type_letter(out, word, i + 1, next);
          return false;
        }
        if (!store_file_type(table, *entry, type, typed_letters(word, i, 2), out)) return false;
        ++i;  // the format letter is part of this option
        break;
      }
    }
  }
  return true;
}

}  // namespace

OptionTable* alloc_args(int count) {
  auto* table = new OptionTable;
  table->entries.resize(count);
  return table;
}

void define_arg(OptionTable* table, int index, OptionKind kind, char short_letter, const char* long_name,
                const char* default_value) {
  OptionEntry& entry = table->entries[index];
  entry.kind = kind;
  entry.short_letter = short_letter;
  entry.long_name = long_name;
  entry.text = default_value;
}

OptionTable* make_option_table() {
  OptionTable* table = alloc_args(OPT_COUNT);
  for (int i = 0; i < OPT_COUNT; ++i) {
    const OptionRow& row = kOptionRows[i];
    define_arg(table, i, row.kind, row.short_letter, row.long_name, row.default_value);
  }
  return table;
}

int add_argu(std::vector<const char*>& list, const char* text) {
  list.push_back(text);
  return 1;
}

int read_args(OptionTable* table, int argc, char** argv, const Console& console) {
  FILE* out = console.out;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    bool used = false;
    bool ok = true;
    if (word[0] == 0) {
      fputs("I/O ERROR: an empty word names no source file\n", out);
      ok = false;
    } else if (word[0] != '-') {
      add_argu(table->sources, word);
    } else if (word[1] == 0) {
      io_error(out, "Unknown option: %s\n", word);
      ok = false;
    } else if (word[1] == '-') {
      ok = read_long(table, word, next, &used, out);
    } else {
      ok = read_group(table, word, next, &used, out);
    }
    if (!ok) return 0;
    if (used) ++i;
  }
  return all_is_used(table, out) ? 1 : 0;
}

const char* value_of(int option) { return kOptionRows[option].value; }

const char* known_values(int option) { return kOptionRows[option].known; }

void free_args(OptionTable* table) { delete table; }

void load_environment(OptionTable* table) {
  const char* value = getenv("VOLTAXINC");
  if (!value) return;
  std::string all(value);
  size_t start = 0;
  bool first = true;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string dir = all.substr(start, end - start);
    if (first && !dir.empty() && static_cast<unsigned char>(dir.back()) < 32) dir.pop_back();
    first = false;
    if (!dir.empty()) {
      table->owned_texts.push_back(dir);
      add_argu(table->entries[OPT_INCLUDE].list, table->owned_texts.back().c_str());
    }
    start = end + 1;
  }
}
