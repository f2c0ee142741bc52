// The symbol table: every name the assembler knows apart from keywords.
#pragma once
#include <cstdint>
#include <cstdio>

struct AsmContext;
struct MacroDef;

enum SymbolType : uint8_t {
  ST_UNDEF = 0,
  ST_A = 1,
  ST_REG = 2,
  ST_BIT = 3,
  ST_CODE = 4,
  ST_DATA = 5,
  ST_EDATA = 6,
  ST_IDATA = 7,
  ST_FDATA = 8,
  ST_XDATA = 9,
  ST_MACRO = 10,
  ST_NUMBER = 11,
};

// Definition modes.
enum : uint8_t { DEF_NONE = 0, DEF_FIXED = 1, DEF_SET = 2 };

struct XrefNode {
  int32_t line;
  XrefNode* next;
};

struct Symbol {
  char* name;
  uint8_t predefined;
  bool command_line;  // defined by -D: no built-in definition replaces it
  uint8_t type;
  uint8_t def_mode;
  int32_t value;
  int32_t line;
  MacroDef* macro;
  Symbol* chain;
  Symbol* sorted_next;
  Symbol* sorted_prev;
  XrefNode* refs;
  XrefNode* last_ref;
};

constexpr int kSymbolBuckets = 8192;

// Buckets of case-blind names; the symbols are the table's own.
struct SymbolTable {
  Symbol* buckets[kSymbolBuckets] = {};
  Symbol* sorted = nullptr;  // name order, made once the table is complete

  SymbolTable() = default;
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;
  ~SymbolTable();
};

Symbol* lookup_symb(SymbolTable& table, const char* name);
void predef_symb(SymbolTable& table, const char* name, uint8_t type, int32_t value);
// A symbol -D defines.
void define_from_command_line(SymbolTable& table, const char* name, uint8_t type, int32_t value);
// A built-in symbol (a register or bit name, a device's size), unless -D defined the name: the
// command line wins, as it does over the controls, and a warning names the symbol and the
// control (`by`) whose definition is left out, so that no typed value is replaced unseen.
void predefine_builtin(AsmContext& ctx, const char* name, uint8_t type, int32_t value, const char* by);
// Memory running out throws std::bad_alloc: the run ends with one report, as anywhere else,
// rather than one for every reference it could not keep.
void add_ref(Symbol* symbol, int32_t line);
void reset_symMacros(SymbolTable& table);
Symbol* order_table(SymbolTable& table);
// The listings of the symbol table; a full page goes on under a new page header.
void print_symbols(AsmContext& ctx, FILE* file, int list_builtin, int page_length, int* page_n, int paging);
void print_xref(AsmContext& ctx, FILE* file, int list_builtin, int page_length, int page_width, int* page_n,
                int paging);
void define_mod51(AsmContext& ctx);
void define_mod52(AsmContext& ctx);
void destroy_symTbl(SymbolTable& table);
