// Macros and repeat blocks: their records, recorded bodies and expansion texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"

// The parameter names of a definition, or the arguments of a call in order (an
// empty text for an empty argument).
using TextList = std::vector<std::string>;

// Macro records and repeat records share the layout.
// A name that an expansion replaces where it stands in a body: its characters and
// its place among the names (LOCAL names newest first, then the parameters).
struct BodyWord {
  size_t start;
  size_t end;
  size_t name;
};

struct MacroDef {
  std::string name;   // "REPT" for a repeat block
  std::string body;   // the recorded lines, each with its line feed
  int32_t line = 0;   // repeat block: the line of its REPT
  int32_t count = 0;  // repeat block: iterations not yet started
  TextList params;
  TextList locals;  // in the order of their LOCAL lines
  // The body's names, found by the first expansion of the body and names as they
  // stand, so that further expansions only copy.
  std::vector<BodyWord> words;
  size_t words_of_body = std::string::npos;  // the body length and name count they were found for
  size_t words_of_names = 0;
};

struct MacroTable {
  std::vector<std::unique_ptr<MacroDef>> macros;  // every macro of the run; symbols point at them
  std::vector<MacroDef> repeats;                  // the open repeat blocks, innermost last
  MacroDef* recording = nullptr;                  // the macro being recorded
  // The lines (counted over all sources) of the REPT lines whose count pass 1 did not know.
  std::vector<int32_t> unknown_counts;
};

// The parameter list of a definition with one more name (taken); a name already in
// it is reported and still added. A list of none is made.
TextList* add_param(AsmContext& ctx, TextList* list, std::string* name, const SourceLocation& at);
// A call's arguments: `first` (taken; none for an empty argument) in front of `rest`
// (taken; none for no more arguments).
TextList* add_arg(std::string* first, TextList* rest);
void add_local(AsmContext& ctx, MacroDef* record, const char* name);
void macro_append(MacroDef* record, std::string_view line);
// The innermost open repeat block, none outside one.
MacroDef* innermost_repeat(MacroTable& table);

// The macro name being defined: its symbol becomes a macro (pass 1 makes the record
// and keeps the parameters, which are taken).
struct Symbol;
void define_macro(AsmContext& ctx, Symbol* symbol, TextList* params, const SourceLocation& at);

// Recording and playing.
void record_macro(AsmContext& ctx, MacroDef* record);
void record_repeat(AsmContext& ctx, int32_t count, int32_t line);
// True when an expansion started.
bool expand_macro(AsmContext& ctx, const Symbol* symbol, const TextList* args);
bool expand_repeat(AsmContext& ctx);
void exit_repeat(MacroTable& table);

// Text steps of an expansion.
// Every whole word `name` outside quotes and comments (or right after '&') becomes
// `replacement`; an empty one deletes it.
std::string strrplc(const std::string& text, std::string_view name, std::string_view replacement);
// Every run of n '&' becomes n - 1.
std::string strpamp(std::string text);
std::string strpcmt(std::string_view line);
// The text of a %expression argument: the low 16 bits as a signed number.
std::string* arg_number(int32_t value);
