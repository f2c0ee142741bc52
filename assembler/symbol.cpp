/*
 * Keeps the assembler's names in a hash table and prints them as two listings. Symbols come into
 * being in lookup_symb, which makes an undefined one for a name it does not find, so that
 * definitions and references meet in one object. Built-in names go through predefine_builtin,
 * which yields to names the command line has marked. Both listings walk the sorted list that
 * order_table threads through the symbols; it is made once, so the names have to be in the table
 * before the first listing.
 */
#include "symbol.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hash.h"
#include "context.h"

namespace {

// Made with new, which throws when memory runs out: the run then ends with its report.
Symbol* new_symbol(const char* name) {
  const size_t size = strlen(name) + 1;
  // Held by a unique_ptr because the next new may throw too; the symbol takes the copy over only
  // once both exist.
  std::unique_ptr<char[]> copy(new char[size]);
  memcpy(copy.get(), name, size);
  // The braces zero every field, so a new symbol is ST_UNDEF, has no references and carries no
  // command-line mark.
  auto* symbol = new Symbol{};
  symbol->name = copy.release();
  return symbol;
}

struct PredefinedName {
  const char* name;
  uint8_t value;
};

constexpr PredefinedName kRegs51[] = {
    {"P0", 0x80},  {"SP", 0x81},  {"DPL", 0x82}, {"DPH", 0x83}, {"PCON", 0x87}, {"TCON", 0x88}, {"TMOD", 0x89},
    {"TL0", 0x8A}, {"TL1", 0x8B}, {"TH0", 0x8C}, {"TH1", 0x8D}, {"P1", 0x90},   {"SCON", 0x98}, {"SBUF", 0x99},
    {"P2", 0xA0},  {"IE", 0xA8},  {"P3", 0xB0},  {"IP", 0xB8},  {"PSW", 0xD0},  {"ACC", 0xE0},  {"B", 0xF0},
};

// A bit's address is that of its register plus the bit number: EA, 0xAF, is bit 7 of IE at 0xA8.
// Registers and bits therefore share numbers (TCON and IT0 are both 0x88), and the type passed to
// define_all tells them apart.
constexpr PredefinedName kBits51[] = {
    {"IT0", 0x88}, {"IE0", 0x89}, {"IT1", 0x8A}, {"IE1", 0x8B},  {"TR0", 0x8C},  {"TF0", 0x8D}, {"TR1", 0x8E},
    {"TF1", 0x8F}, {"RI", 0x98},  {"TI", 0x99},  {"RB8", 0x9A},  {"TB8", 0x9B},  {"REN", 0x9C}, {"SM2", 0x9D},
    {"SM1", 0x9E}, {"SM0", 0x9F}, {"EX0", 0xA8}, {"ET0", 0xA9},  {"EX1", 0xAA},  {"ET1", 0xAB}, {"ES", 0xAC},
    {"EA", 0xAF},  {"RXD", 0xB0}, {"TXD", 0xB1}, {"INT0", 0xB2}, {"INT1", 0xB3}, {"T0", 0xB4},  {"T1", 0xB5},
    {"WR", 0xB6},  {"RD", 0xB7},  {"PX0", 0xB8}, {"PT0", 0xB9},  {"PX1", 0xBA},  {"PT1", 0xBB}, {"PS", 0xBC},
    {"P", 0xD0},   {"OV", 0xD2},  {"RS0", 0xD3}, {"RS1", 0xD4},  {"F0", 0xD5},   {"AC", 0xD6},  {"CY", 0xD7},
};

constexpr PredefinedName kRegs52[] = {
    {"T2CON", 0xC8}, {"T2MOD", 0xC9}, {"RCAP2L", 0xCA}, {"RCAP2H", 0xCB}, {"TL2", 0xCC}, {"TH2", 0xCD},
};

constexpr PredefinedName kBits52[] = {
    {"T2", 0x90},  {"T2EX", 0x91},  {"ET2", 0xAD},  {"PT2", 0xBD},  {"CPRL2", 0xC8}, {"CT2", 0xC9},
    {"TR2", 0xCA}, {"EXEN2", 0xCB}, {"TCLK", 0xCC}, {"RCLK", 0xCD}, {"EXF2", 0xCE},  {"TF2", 0xCF},
};

template <size_t N>
void define_all(AsmContext& ctx, const PredefinedName (&names)[N], uint8_t type, const char* by) {
  for (const auto& entry : names) predefine_builtin(ctx, entry.name, type, entry.value, by);
}

// The type column of both listings, nine characters.
const char* type_text(uint8_t type, bool xref) {
  static const char* const kTexts[] = {" UNDEF   ", " REGISTER", " REGISTER", " BIT     ", " CODE    ", " DATA    ",
                                       " EDATA   ", " IDATA   ", " EDATA   ", " XDATA   ", " MACRO   ", " NUMBER  "};
  if (type == ST_UNDEF && xref) return " undef   ";
  // A type past ST_NUMBER gets nine blanks, which keeps the value column in place.
  return type <= ST_NUMBER ? kTexts[type] : "         ";
}

// Name, type and value columns shared by both listings.
void print_name_type_value(FILE* file, const Symbol* symbol, bool xref) {
  size_t length = strlen(symbol->name);
  // The name takes 32 columns with at least one blank at its end: a name of 31 characters is
  // padded by one, a longer one is cut to 31.
  if (length < 32) fprintf(file, "%-32s", symbol->name);
  else fprintf(file, "%.31s ", symbol->name);
  fputs(type_text(symbol->type, xref), file);
  // Each form is five characters wide. The masks keep it so for negative or large values: a number
  // of -1 prints as FFFF, not as eight digits.
  switch (symbol->type) {
    case ST_REG: fprintf(file, "   R%d", symbol->value & 7); break;
    case ST_A: fputs("    A", file); break;
    case ST_UNDEF:
    case ST_MACRO: fputs("     ", file); break;
    case ST_DATA:
    case ST_BIT:
    case ST_IDATA: fprintf(file, "   %02X", static_cast<unsigned>(symbol->value) & 0xFF); break;
    default: fprintf(file, " %04X", static_cast<unsigned>(symbol->value) & 0xFFFF); break;
  }
}

void symbols_head(FILE* file) {
  fputs("SYMBOL                           TYPE     VALUE     LINE\n", file);
  fputs("--------------------------------------------------------\n", file);
}

void xref_head(FILE* file) {
  fputs("SYMBOL                           TYPE     VALUE  DEFINED   REFERENCED\n", file);
  fputs("---------------------------------------------------------------------\n", file);
}

// Line counting of both listings: a new page with the column head when the page is full.
// A continued cross-reference line can carry the counter past the page length:
// it still ends the page.
void page_step(AsmContext& ctx, FILE* file, int* line_counter, int page_length, int* page_n, void (*head)(FILE*)) {
  // With a page length of 60, a count that starts at 10 reaches 60 after 50 lines, and the 51st
  // turns the page.
  if (*line_counter >= page_length) {
    ++*page_n;
    header(ctx);
    head(file);
    *line_counter = 6;
  } else {
    ++*line_counter;
  }
}

// Names defined with -D count as predefined too, so they are left out along with the built-in
// ones.
bool listed(const Symbol* symbol, int list_builtin) { return !symbol->predefined || list_builtin; }

}  // namespace

SymbolTable::~SymbolTable() { destroy_symTbl(*this); }

// Never returns null. The pointer stays good until the table is destroyed, since moving a symbol
// within its chain does not move the object.
Symbol* lookup_symb(SymbolTable& table, const char* name) {
  // Spellings that same_name holds equal must hash to the same bucket, or one name would get two
  // symbols.
  Symbol** bucket = &table.buckets[hash(name)];
  Symbol* previous = nullptr;
  for (Symbol* symbol = *bucket; symbol; previous = symbol, symbol = symbol->chain) {
    if (!same_name(symbol->name, name)) continue;
    if (previous) {  // move to front: names used again and again stay first
      previous->chain = symbol->chain;
      symbol->chain = *bucket;
      *bucket = symbol;
    }
    return symbol;
  }
  Symbol* symbol = new_symbol(name);
  symbol->chain = *bucket;
  *bucket = symbol;
  return symbol;
}

// Overwrites whatever type and value the name had; keeping a -D definition is left to
// predefine_builtin.
void predef_symb(SymbolTable& table, const char* name, uint8_t type, int32_t value) {
  Symbol* symbol = lookup_symb(table, name);
  symbol->type = type;
  symbol->value = value;
  symbol->def_mode = DEF_FIXED;
  symbol->predefined = 1;
}

// A built-in definition made earlier is overwritten here, and one that comes later is held off by
// the mark, so -D wins in either order.
void define_from_command_line(SymbolTable& table, const char* name, uint8_t type, int32_t value) {
  predef_symb(table, name, type, value);
  lookup_symb(table, name)->command_line = true;
}

void predefine_builtin(AsmContext& ctx, const char* name, uint8_t type, int32_t value, const char* by) {
  const Symbol* symbol = lookup_symb(ctx.symbols, name);
  if (symbol->command_line) warn(ctx, "Symbol %s overridden on command line, %s definition ignored", symbol->name, by);
  else predef_symb(ctx.symbols, name, type, value);
}

// Appends at the tail, so references stay in the order they were added without a walk of the list.
// A line that uses a name twice is kept twice.
void add_ref(Symbol* symbol, int32_t line) {
  auto* node = new XrefNode{line, nullptr};
  if (symbol->last_ref) symbol->last_ref->next = node;
  else symbol->refs = node;
  symbol->last_ref = node;
}

// Run before pass 2, which meets the macro definitions again. Only the type changes; references
// and the other fields stay.
void reset_symMacros(SymbolTable& table) {
  for (Symbol* head : table.buckets)
    for (Symbol* symbol = head; symbol; symbol = symbol->chain)
      if (symbol->type == ST_MACRO) symbol->type = ST_UNDEF;
}

// Byte-wise name order, built once the table is complete. Names that compare equal
// (none do: the table's names differ in more than case) would stay in bucket order.
Symbol* order_table(SymbolTable& table) {
  // A symbol added after the list was made is not in it.
  if (table.sorted) return table.sorted;
  std::vector<Symbol*> symbols;
  for (Symbol* bucket : table.buckets)
    for (Symbol* symbol = bucket; symbol; symbol = symbol->chain) symbols.push_back(symbol);
  // Upper case sorts before lower case here, so "Zeta" comes before "alpha", although lookups
  // ignore case.
  std::stable_sort(symbols.begin(), symbols.end(),
                   [](const Symbol* a, const Symbol* b) { return strcmp(a->name, b->name) < 0; });
  Symbol* previous = nullptr;
  for (Symbol* symbol : symbols) {
    symbol->sorted_prev = previous;
    symbol->sorted_next = nullptr;
    if (previous) previous->sorted_next = symbol;
    previous = symbol;
  }
  table.sorted = symbols.empty() ? nullptr : symbols.front();
  return table.sorted;
}

void print_symbols(AsmContext& ctx, FILE* file, int list_builtin, int page_length, int* page_n, int paging) {
  fputs("              L I S T   O F   S Y M B O L S\n", file);
  fputs("              =============================\n\n\n", file);
  symbols_head(file);
  // The title and its blank lines take four lines more than the 6 a later page starts with.
  int line_counter = 10;
  for (Symbol* symbol = order_table(ctx.symbols); symbol; symbol = symbol->sorted_next) {
    if (!listed(symbol, list_builtin)) continue;
    print_name_type_value(file, symbol, false);
    if (!symbol->predefined) fprintf(file, "     %5d", symbol->line);
    fputc('\n', file);
    if (paging) page_step(ctx, file, &line_counter, page_length, page_n, symbols_head);
  }
}

void print_xref(AsmContext& ctx, FILE* file, int list_builtin, int page_length, int page_width, int* page_n,
                int paging) {
  fputs("              C R O S S - R E F E R E N C E - L I S T I N G\n", file);
  fputs("              =============================================\n\n\n", file);
  xref_head(file);
  int line_counter = 10;
  for (Symbol* symbol = order_table(ctx.symbols); symbol; symbol = symbol->sorted_next) {
    if (!listed(symbol, list_builtin)) continue;
    print_name_type_value(file, symbol, true);
    // Ten blanks, as wide as the line number they replace, keep the references aligned.
    if (symbol->predefined) fputs("          ", file);
    else fprintf(file, "     %5d", symbol->line);
    int column = 60;
    for (XrefNode* ref = symbol->refs; ref; ref = ref->next) {
      if (paging) {
        // Each reference takes six columns. At a page width of 78, three fit (at 60, 66 and 72)
        // and the fourth wraps; without paging they all stay on one line.
        if (page_width - column <= 5) {
          fprintf(file, "\n%56s", "");
          ++line_counter;
          column = 60;
          if (line_counter >= page_length) {
            ++*page_n;
            header(ctx);
            xref_head(file);
            line_counter = 6;
          }
        }
      }
      fprintf(file, " %5d", ref->line);
      column += 6;
    }
    fputc('\n', file);
    if (paging) page_step(ctx, file, &line_counter, page_length, page_n, xref_head);
  }
}

void define_mod51(AsmContext& ctx) {
  define_all(ctx, kRegs51, ST_DATA, "$MOD51");
  define_all(ctx, kBits51, ST_BIT, "$MOD51");
}

// Adds only the names of its own two tables; those of $MOD51 come from define_mod51 alone.
void define_mod52(AsmContext& ctx) {
  define_all(ctx, kRegs52, ST_DATA, "$MOD52");
  define_all(ctx, kBits52, ST_BIT, "$MOD52");
}

void destroy_symTbl(SymbolTable& table) {
  // The head is taken by reference so that each bucket ends up null: a second call, such as the
  // destructor's after an explicit one, finds nothing left to free.
  for (Symbol*& head : table.buckets) {
    while (head) {
      Symbol* next = head->chain;
      for (XrefNode* ref = head->refs; ref;) {
        XrefNode* after = ref->next;
        delete ref;
        ref = after;
      }
      delete[] head->name;
      delete head;
      head = next;
    }
  }
  table.sorted = nullptr;
}
