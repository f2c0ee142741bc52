// Macros and repeat blocks: records, body recording, and the text each
// expansion plays through the scanner.
#include "macro.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "context.h"
#include "hash.h"

namespace {

bool word_start(char ch) { return isalpha(static_cast<unsigned char>(ch)) || ch == '_' || ch == '?'; }
bool word_char(char ch) { return word_start(ch) || isdigit(static_cast<unsigned char>(ch)); }

bool has_name(const TextList& names, const char* name) {
  for (const std::string& known : names)
    if (same_name(known.c_str(), name)) return true;
  return false;
}

// LOCAL names become ??nnnn, fresh numbers for every expansion. The newest LOCAL
// name is replaced first, with the highest number.
std::string replace_locals(AsmContext& ctx, std::string text, const MacroDef& record) {
  int32_t base = ctx.info.local_count;
  for (size_t index = record.locals.size(); index-- > 0;) {
    char name[32];
    snprintf(name, sizeof name, "??%04d", static_cast<int>(base + index));
    text = strrplc(text, record.locals[index].c_str(), name);
  }
  ctx.info.local_count += static_cast<int32_t>(record.locals.size());
  return text;
}

}  // namespace

TextList* add_param(AsmContext& ctx, TextList* list, char* name, const SourceLocation& at) {
  std::unique_ptr<TextList> names(list ? list : new TextList);
  if (has_name(*names, name)) do_err(ctx, "Illegal parameter specification", at, 48, PASS1);
  names->push_back(name);
  free(name);
  return names.release();
}

TextList* add_arg(char* first, TextList* rest) {
  std::unique_ptr<TextList> args(rest ? rest : new TextList);
  args->insert(args->begin(), first ? first : "");
  free(first);
  return args.release();
}

void add_local(AsmContext& ctx, MacroDef* record, const char* name) {
  if (!record) return;
  if (has_name(record->params, name)) {
    error(ctx, "Symbol already a parameter");
    return;
  }
  record->locals.push_back(name);
}

void macro_append(AsmContext& ctx, MacroDef* record, const char* line) {
  if (!record) return;
  try {
    record->body += strpcmt(line);
  } catch (const std::bad_alloc&) {
    error(ctx, "Out of memory!");
  }
}

MacroDef* innermost_repeat(MacroTable& table) { return table.repeats.empty() ? nullptr : &table.repeats.back(); }

void define_macro(AsmContext& ctx, Symbol* symbol, TextList* params, const SourceLocation& at) {
  std::unique_ptr<TextList> names(params);
  if (ctx.pass == 0 && symbol->type != ST_UNDEF) {
    do_err(ctx, "Duplicate symbol", at, 3, PASS1);
    do_err(ctx, "Illegal or missing macro name", at, 45, PASS1);
  }
  // A macro's line is that of its latest call; a new macro has had none.
  if (symbol->type != ST_MACRO) symbol->line = 0;
  symbol->type = ST_MACRO;
  symbol->value = ctx.source.line - 1;
  if (ctx.pass != 0) return;
  auto record = std::make_unique<MacroDef>();
  record->name = symbol->name;
  if (names) record->params = std::move(*names);
  symbol->macro = record.get();
  ctx.macros.macros.push_back(std::move(record));
}

void record_macro(AsmContext& ctx, MacroDef* record) {
  ctx.macros.recording = record;
  scan_record(ctx, false);
}

void record_repeat(AsmContext& ctx, int32_t count, int32_t line) {
  MacroDef& record = ctx.macros.repeats.emplace_back();
  record.name = "REPT";
  record.count = count;
  record.line = line;
  scan_record(ctx, true);
}

bool expand_macro(AsmContext& ctx, const Symbol* symbol, const TextList* args) {
  const MacroDef* record = symbol->macro;
  if (!record || record->body.empty()) {
    error(ctx, "Missing macro body");
    return false;
  }
  std::string text = replace_locals(ctx, record->body, *record);
  for (size_t index = 0; index < record->params.size(); ++index) {
    const bool given = args && index < args->size();
    text = strrplc(text, record->params[index].c_str(), given ? (*args)[index].c_str() : nullptr);
  }
  return switch_macro(ctx, record->name.c_str(), strpamp(text), 0, symbol->value);
}

bool expand_repeat(AsmContext& ctx) {
  MacroDef* record = innermost_repeat(ctx.macros);
  if (!record) return false;
  if (record->count == 0 || record->body.empty()) {
    // Nothing to play: the block is over at once, so it cannot stay the innermost one.
    if (record->count != 0) error(ctx, "Missing macro body");
    exit_repeat(ctx.macros);
    return false;
  }
  std::string text = replace_locals(ctx, record->body, *record);
  --record->count;
  if (switch_macro(ctx, record->name.c_str(), text, record->count, record->line)) return true;
  exit_repeat(ctx.macros);
  return false;
}

void exit_repeat(MacroTable& table) {
  if (!table.repeats.empty()) table.repeats.pop_back();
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
  char* copy = strdup(text);
  if (!copy) {
    error(ctx, "Out of memory!");
    throw ScannerAbort("Out of memory!");
  }
  return copy;
}
