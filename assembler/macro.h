// Macros and repeat blocks: their records, recorded bodies and expansion texts.
#pragma once
#include <cstdint>
#include <string>

#include "error.h"

// A parameter or LOCAL name of a record.
struct MacroName {
  char* name;
  int index;
  MacroName* next;
};

// Macro records and repeat records share the layout.
struct MacroDef {
  char* name;         // "REPT" for a repeat block
  char* body;         // the recorded lines, none while nothing was recorded
  int32_t line;       // repeat block: the line of its REPT
  int32_t count;      // repeat block: iterations not yet started
  MacroName* params;  // declaration order
  MacroName* locals;  // newest first, the front holding the highest index
  MacroDef* link;     // macro: next of macroTbl; repeat: the enclosing repeat record
};

// A call argument; text none for an empty argument.
struct MacroArg {
  char* text;
  int index;
  MacroArg* next;
};

struct MacroTable {
  MacroDef* macros = nullptr;     // newest first
  MacroDef* repeats = nullptr;    // innermost repeat record
  MacroDef* recording = nullptr;  // the macro being recorded

  MacroTable() = default;
  MacroTable(const MacroTable&) = delete;
  MacroTable& operator=(const MacroTable&) = delete;
  ~MacroTable();
};

MacroDef* add_macro(AsmContext& ctx, const char* name, MacroName* params);
// Appends a parameter (takes the name); a name already in the list is reported and still added.
MacroName* add_param(AsmContext& ctx, MacroName* list, char* name, const SourceLocation& at);
void free_names(MacroName* list);
void add_local(AsmContext& ctx, MacroDef* record, const char* name);
// Appends an argument (takes the text, none for an empty one).
MacroArg* add_arg(MacroArg* list, char* text);
// list followed by more, renumbered to continue list's indexes.
MacroArg* append_arg(MacroArg* list, MacroArg* more);
void free_args(MacroArg* list);
void macro_append(AsmContext& ctx, MacroDef* record, const char* line);
void free_macro(MacroDef* record);
// Every macro record (end of the run) / every repeat record (start of a pass).
void free_macros(MacroTable& table);
void free_repeats(MacroTable& table);

// The macro name being defined: its symbol becomes a macro (pass 1 makes the record).
struct Symbol;
void define_macro(AsmContext& ctx, Symbol* symbol, MacroName* params, const SourceLocation& at);

// Recording and playing.
void record_macro(AsmContext& ctx, MacroDef* record);
void record_repeat(AsmContext& ctx, int32_t count, int32_t line);
// True when an expansion started.
bool expand_macro(AsmContext& ctx, const Symbol* symbol, const MacroArg* args);
bool expand_repeat(AsmContext& ctx);
void exit_repeat(MacroTable& table);

// Text steps of an expansion.
std::string strrplc(const std::string& text, const char* name, const char* replacement);
std::string strpamp(const std::string& text);
std::string strpcmt(const char* line);
// The text of a %expression argument: the low 16 bits as a signed number.
char* arg_number(AsmContext& ctx, int32_t value);
