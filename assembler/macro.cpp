// Macros and repeat blocks: records, body recording, and the text each
// expansion plays through the scanner.
#include "macro.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "context.h"
#include "hash.h"

namespace {

char* copy_of(AsmContext& ctx, const char* text) {
  char* copy = strdup(text ? text : "");
  if (!copy) {
    error(ctx, "Out of memory!");
    throw ScannerAbort("Out of memory!");
  }
  return copy;
}

MacroDef* new_record(AsmContext& ctx, const char* name) {
  auto* record = new MacroDef{};
  record->name = copy_of(ctx, name);
  return record;
}

bool word_start(char ch) { return isalpha(static_cast<unsigned char>(ch)) || ch == '_' || ch == '?'; }
bool word_char(char ch) { return word_start(ch) || isdigit(static_cast<unsigned char>(ch)); }

// LOCAL names become ??nnnn, fresh numbers for every expansion.
std::string replace_locals(AsmContext& ctx, std::string text, const MacroDef& record) {
  int32_t base = ctx.info.local_count;
  int32_t count = 0;
  for (const MacroName* local = record.locals; local; local = local->next, ++count) {
    char name[32];
    snprintf(name, sizeof name, "??%04d", base + local->index);
    text = strrplc(text, local->name, name);
  }
  ctx.info.local_count += count;
  return text;
}

}  // namespace

MacroTable::~MacroTable() {
  free_macros(*this);
  free_repeats(*this);
}

MacroDef* add_macro(AsmContext& ctx, const char* name, MacroName* params) {
  MacroDef* record = new_record(ctx, name);
  record->params = params;
  record->link = ctx.macros.macros;
  ctx.macros.macros = record;
  return record;
}

MacroName* add_param(AsmContext& ctx, MacroName* list, char* name, const SourceLocation& at) {
  auto* node = new MacroName{name, 0, nullptr};
  if (!list) return node;
  MacroName* last = list;
  for (MacroName* p = list; p; p = p->next) {
    if (same_name(p->name, name)) do_err(ctx, "Illegal parameter specification", at, 48, PASS1);
    last = p;
  }
  node->index = last->index + 1;
  last->next = node;
  return list;
}

void free_names(MacroName* list) {
  while (list) {
    MacroName* next = list->next;
    free(list->name);
    delete list;
    list = next;
  }
}

void add_local(AsmContext& ctx, MacroDef* record, const char* name) {
  if (!record) return;
  for (const MacroName* param = record->params; param; param = param->next) {
    if (same_name(param->name, name)) {
      error(ctx, "Symbol already a parameter");
      return;
    }
  }
  int index = record->locals ? record->locals->index + 1 : 0;
  record->locals = new MacroName{copy_of(ctx, name), index, record->locals};
}

MacroArg* add_arg(MacroArg* list, char* text) {
  auto* node = new MacroArg{text, 0, nullptr};
  if (!list) return node;
  MacroArg* last = list;
  while (last->next) last = last->next;
  node->index = last->index + 1;
  last->next = node;
  return list;
}

MacroArg* append_arg(MacroArg* list, MacroArg* more) {
  if (!list) return more;
  MacroArg* last = list;
  while (last->next) last = last->next;
  int index = last->index + 1;
  last->next = more;
  for (MacroArg* arg = more; arg; arg = arg->next) arg->index = index++;
  return list;
}

void free_args(MacroArg* list) {
  while (list) {
    MacroArg* next = list->next;
    free(list->text);
    delete list;
    list = next;
  }
}

void macro_append(AsmContext& ctx, MacroDef* record, const char* line) {
  if (!record) return;
  std::string text = strpcmt(line);
  size_t old_length = record->body ? strlen(record->body) : 0;
  auto* body = static_cast<char*>(realloc(record->body, old_length + text.size() + 1));
  if (!body) {
    error(ctx, "Out of memory!");
    return;
  }
  memcpy(body + old_length, text.c_str(), text.size() + 1);
  record->body = body;
}

void free_macro(MacroDef* record) {
  if (!record) return;
  free(record->name);
  free(record->body);
  free_names(record->params);
  free_names(record->locals);
  delete record;
}

void free_macros(MacroTable& table) {
  while (table.macros) {
    MacroDef* next = table.macros->link;
    free_macro(table.macros);
    table.macros = next;
  }
  table.recording = nullptr;
}

void free_repeats(MacroTable& table) {
  while (table.repeats) exit_repeat(table);
}

void define_macro(AsmContext& ctx, Symbol* symbol, MacroName* params, const SourceLocation& at) {
  if (ctx.pass == 0 && symbol->type != ST_UNDEF) {
    do_err(ctx, "Duplicate symbol", at, 3, PASS1);
    do_err(ctx, "Illegal or missing macro name", at, 45, PASS1);
  }
  symbol->type = ST_MACRO;
  symbol->value = ctx.source.line - 1;
  symbol->line = ctx.source.global_line - 1;
  if (ctx.pass == 0) {
    symbol->macro = add_macro(ctx, symbol->name, params);
  } else {
    free_names(params);
  }
}

void record_macro(AsmContext& ctx, MacroDef* record) {
  ctx.macros.recording = record;
  scan_record(ctx, false);
}

void record_repeat(AsmContext& ctx, int32_t count, int32_t line) {
  MacroDef* record = new_record(ctx, "REPT");
  record->count = count;
  record->line = line;
  record->link = ctx.macros.repeats;
  ctx.macros.repeats = record;
  scan_record(ctx, true);
}

bool expand_macro(AsmContext& ctx, const Symbol* symbol, const MacroArg* args) {
  const MacroDef* record = symbol->macro;
  if (!record || !record->body) {
    error(ctx, "Missing macro body");
    return false;
  }
  std::string text = replace_locals(ctx, record->body, *record);
  const MacroArg* arg = args;
  for (const MacroName* param = record->params; param; param = param->next) {
    while (arg && arg->index < param->index) arg = arg->next;
    const char* value = arg && arg->index == param->index ? arg->text : nullptr;
    text = strrplc(text, param->name, value);
  }
  return switch_macro(ctx, record->name, strpamp(text), 0, symbol->value);
}

bool expand_repeat(AsmContext& ctx) {
  MacroDef* record = ctx.macros.repeats;
  if (!record) return false;
  if (record->count == 0 || !record->body) {
    // Nothing to play: the block is over at once, so it cannot stay the innermost one.
    if (record->count != 0) error(ctx, "Missing macro body");
    exit_repeat(ctx.macros);
    return false;
  }
  std::string text = replace_locals(ctx, record->body, *record);
  --record->count;
  if (switch_macro(ctx, record->name, text, record->count, record->line)) return true;
  exit_repeat(ctx.macros);
  return false;
}

void exit_repeat(MacroTable& table) {
  MacroDef* record = table.repeats;
  if (!record) return;
  table.repeats = record->link;
  free_macro(record);
}

std::string strrplc(const std::string& text, const char* name, const char* replacement) {
  std::string out;
  bool in_double = false;
  bool in_single = false;
  bool in_comment = false;
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (word_start(ch)) {
      size_t end = i;
      while (end < text.size() && word_char(text[end])) ++end;
      bool quoted = in_double || in_single || in_comment;
      if (!quoted || (i > 0 && text[i - 1] == '&')) {
        std::string word = text.substr(i, end - i);
        if (same_name(word.c_str(), name)) {
          if (replacement) out += replacement;
        } else {
          out += word;
        }
        i = end;
        continue;
      }
      out += ch;  // quoted text is stepped over a character at a time
      ++i;
      continue;
    }
    if (ch == '"' && !in_comment && !in_single) in_double = !in_double;
    if (ch == '\'' && !in_comment && !in_double) in_single = !in_single;
    if (ch == ';' && !in_double && !in_single) in_comment = true;
    if (ch == '\n') in_double = in_single = in_comment = false;
    out += ch;
    ++i;
  }
  return out;
}

std::string strpamp(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && (i == 0 || text[i - 1] != '&')) continue;  // the first of each run goes
    out += text[i];
  }
  return out;
}

std::string strpcmt(const char* line) {
  std::string text = line;
  bool in_double = false;
  bool in_single = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '"' && !in_single) in_double = !in_double;
    if (ch == '\'' && !in_double) in_single = !in_single;
    if (ch == ';' && !in_double && !in_single && i + 1 < text.size() && text[i + 1] == ';')
      return text.substr(0, i) + "\n";
  }
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}

char* arg_number(AsmContext& ctx, int32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%d", static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)));
  return copy_of(ctx, text);
}
