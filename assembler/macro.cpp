// Macros and repeat blocks: records, body recording, and the text each
// expansion plays through the scanner.
#include "macro.h"

#include <charconv>
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "context.h"
#include "hash.h"

namespace {

// Words are ASCII, as the scanner's identifiers are.
bool word_start(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || ch == '?'; }
bool word_char(char ch) { return word_start(ch) || (ch >= '0' && ch <= '9'); }

bool has_name(const TextList& names, std::string_view name) {
  for (const std::string& known : names)
    if (same_name(known, name)) return true;
  return false;
}

// LOCAL names become ??nnnn, fresh numbers for every expansion; the first LOCAL
// name gets the lowest. Newest first, the order they are replaced in.
std::vector<std::string> local_names(AsmContext& ctx, const MacroDef& record) {
  std::vector<std::string> names;
  names.reserve(record.locals.size());
  for (size_t index = record.locals.size(); index-- > 0;) {
    // "??" and the number with at least four digits, zeros in front.
    char digits[16];
    const int32_t number = ctx.info.local_count + static_cast<int32_t>(index);
    const auto length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    std::string& name = names.emplace_back("??");
    if (length < 4) name.append(4 - length, '0');
    name.append(digits, length);
  }
  ctx.info.local_count += static_cast<int32_t>(record.locals.size());
  return names;
}

// A word of a body and the text that takes its place in an expansion.
struct Replacement {
  std::string_view name;
  std::string_view text;
};

// Calls found(start, end, index) for every whole word of text outside quotes and
// comments (or right after '&') that is one of the replacements' names, with the
// index of the first it matches.
template <typename Found>
void find_words(std::string_view text, std::span<const Replacement> replacements, Found found) {
  bool in_double = false;
  bool in_single = false;
  bool in_comment = false;
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (word_start(ch)) {
      bool quoted = in_double || in_single || in_comment;
      if (!quoted || (i > 0 && text[i - 1] == '&')) {
        size_t end = i;
        while (end < text.size() && word_char(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        for (size_t index = 0; index < replacements.size(); ++index) {
          if (!same_name(word, replacements[index].name)) continue;
          found(i, end, index);
          break;
        }
        i = end;
        continue;
      }
      ++i;  // quoted text is stepped over a character at a time
      continue;
    }
    if (ch == '"' && !in_comment && !in_single) in_double = !in_double;
    if (ch == '\'' && !in_comment && !in_double) in_single = !in_single;
    if (ch == ';' && !in_double && !in_single) in_comment = true;
    if (ch == '\n') in_double = in_single = in_comment = false;
    ++i;
  }
}

// Where text holds the words find_words finds.
std::vector<BodyWord> words_in(std::string_view text, std::span<const Replacement> replacements) {
  std::vector<BodyWord> words;
  find_words(text, replacements, [&](size_t start, size_t end, size_t index) { words.push_back({start, end, index}); });
  return words;
}

// The text with those words replaced by their texts; what lies between them is
// copied in runs.
std::string with_words_replaced(std::string_view text, const std::vector<BodyWord>& words,
                                std::span<const Replacement> replacements) {
  size_t length = text.size();
  for (const BodyWord& word : words) {
    length += replacements[word.name].text.size();
    length -= word.end - word.start;
  }
  std::string out;
  out.reserve(length);
  size_t copied = 0;  // the text before it is in `out`
  for (const BodyWord& word : words) {
    out.append(text, copied, word.start - copied);
    out += replacements[word.name].text;
    copied = word.end;
  }
  out.append(text, copied, std::string_view::npos);
  return out;
}

// Whether a replacement's text is invisible to the replacements after it: no quote,
// comment, line end or '&' that would change how they read the text, and no word
// any of them replaces.
bool inert(std::string_view text, std::span<const Replacement> replacements) {
  if (text.find_first_of("\"';\n&") != std::string_view::npos) return false;
  bool named = false;
  find_words(text, replacements, [&](size_t, size_t, size_t) { named = true; });
  return !named;
}

// Where a record's body holds the names it replaces (its LOCAL names newest first,
// then its parameters): found once, played at every expansion.
const std::vector<BodyWord>& body_words(MacroDef& record, std::span<const Replacement> replacements) {
  if (record.words_of_body != record.body.size() || record.words_of_names != replacements.size()) {
    record.words = words_in(record.body, replacements);
    record.words_of_body = record.body.size();
    record.words_of_names = replacements.size();
  }
  return record.words;
}

// The replacements are made one after the other, each over the text the ones
// before it left, so an argument's text may be replaced by a later parameter. When
// no text can be, the body's words are replaced where they stand, with the same
// result.
std::string replaced(MacroDef& record, std::span<const Replacement> replacements) {
  bool one_pass = true;
  for (const Replacement& replacement : replacements) one_pass = one_pass && inert(replacement.text, replacements);
  if (!one_pass) {
    std::string text = record.body;
    for (const Replacement& replacement : replacements) text = strrplc(text, replacement.name, replacement.text);
    return text;
  }
  return with_words_replaced(record.body, body_words(record, replacements), replacements);
}

// The LOCAL names of an expansion, newest first, then its parameters in order.
std::string expansion_text(AsmContext& ctx, MacroDef& record, const TextList* args) {
  const std::vector<std::string> locals = local_names(ctx, record);
  std::vector<Replacement> replacements;
  replacements.reserve(record.locals.size() + record.params.size());
  for (size_t i = 0; i < locals.size(); ++i)
    replacements.push_back({record.locals[record.locals.size() - 1 - i], locals[i]});
  for (size_t index = 0; index < record.params.size(); ++index) {
    const bool given = args && index < args->size();
    replacements.push_back({record.params[index], given ? std::string_view((*args)[index]) : std::string_view()});
  }
  return replaced(record, replacements);
}

}  // namespace

TextList* add_param(AsmContext& ctx, TextList* list, std::string* name, const SourceLocation& at) {
  std::unique_ptr<std::string> owned(name);
  std::unique_ptr<TextList> names(list ? list : new TextList);
  if (has_name(*names, *name)) do_err(ctx, "Illegal parameter specification", at, 48, PASS1);
  names->push_back(std::move(*name));
  return names.release();
}

TextList* add_arg(std::string* first, TextList* rest) {
  std::unique_ptr<std::string> owned(first);
  std::unique_ptr<TextList> args(rest);
  if (!args) {
    args = std::make_unique<TextList>();
    args->reserve(4);  // the arguments are put in front one by one
  }
  args->insert(args->begin(), first ? std::move(*first) : std::string());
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

void macro_append(MacroDef* record, std::string_view line) {
  if (!record) return;
  record->body += strpcmt(line);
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
  // A negative count plays the body once: taken as 1 here, so that counting the iterations
  // down never passes the least count.
  record.count = count < 0 ? 1 : count;
  record.line = line;
  scan_record(ctx, true);
}

bool expand_macro(AsmContext& ctx, const Symbol* symbol, const TextList* args) {
  MacroDef* record = symbol->macro;
  if (!record || record->body.empty()) {
    error(ctx, "Missing macro body");
    return false;
  }
  return switch_macro(ctx, record->name.c_str(), strpamp(expansion_text(ctx, *record, args)), 0, symbol->value);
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
  std::string text = expansion_text(ctx, *record, nullptr);
  --record->count;
  if (switch_macro(ctx, record->name.c_str(), text, record->count, record->line)) return true;
  exit_repeat(ctx.macros);
  return false;
}

void exit_repeat(MacroTable& table) {
  if (!table.repeats.empty()) table.repeats.pop_back();
}

std::string strrplc(const std::string& text, std::string_view name, std::string_view replacement) {
  const Replacement only[] = {{name, replacement}};
  return with_words_replaced(text, words_in(text, only), only);
}

std::string strpamp(std::string text) {
  if (text.find('&') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;  // the text before it is in `out`
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&' || (i > 0 && text[i - 1] == '&')) continue;
    out.append(text, copied, i - copied);  // the first of each run goes
    copied = i + 1;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

std::string strpcmt(std::string_view line) {
  std::string text(line);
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

std::string* arg_number(int32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%d", static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)));
  return new std::string(text);
}
