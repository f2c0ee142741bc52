// The $ controls: switches of the listing and the run, names of output files,
// page sizes, titles and dates, and the saved listing states.
#include "controls.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "context.h"
#include "parser.tab.h"
#include "text_format.h"

namespace {

// Primary controls (token names beginning P_) act only in pass 1, before the first
// body line; there a misplaced one is reported and does nothing.
bool control_acts(AsmContext& ctx, int token, const SourceLocation& at) {
  // The first letter of the grammar's token name decides the kind, so renaming a token can change
  // when its control acts. The other controls act in both passes.
  if (token_name(token)[0] != 'P') return true;
  // The second pass reads the same line again and drops it quietly, so a primary control takes
  // effect, or is reported as misplaced, once.
  if (!first_pass(ctx)) return false;
  if (!ctx.statement.in_body) return true;
  do_err(ctx, "Control preceded by non-control lines", at, 37, PASS1);
  return false;
}

// Controls that set one or two switches to fixed values.
struct SwitchSetting {
  // A null member pointer, which is what {} gives, means there is nothing to set.
  int8_t AssemblerInfo::*field;
  int8_t value;
};

struct SwitchControl {
  int token;
  SwitchSetting first;
  SwitchSetting second;
};

// $SYMBOLS and $XREF each turn the other off, so the later of the two wins. P_NOTABS is listed
// with two empty settings: it is accepted and changes nothing.
const SwitchControl kSwitchControls[] = {
    {G_COND, {&AssemblerInfo::cond_mode, 1}, {}},
    {G_NOCOND, {&AssemblerInfo::cond_mode, 0}, {}},
    {G_CONDONLY, {&AssemblerInfo::cond_mode, 2}, {}},
    {G_GEN, {&AssemblerInfo::gen_mode, 1}, {}},
    {G_NOGEN, {&AssemblerInfo::gen_mode, 0}, {}},
    {G_GENONLY, {&AssemblerInfo::gen_mode, 2}, {}},
    {G_LIST, {&AssemblerInfo::list_on, 1}, {}},
    {G_NOLIST, {&AssemblerInfo::list_on, 0}, {}},
    {P_MACRO, {&AssemblerInfo::macros_on, 1}, {}},
    {P_NOMACRO, {&AssemblerInfo::macros_on, 0}, {}},
    {P_MOD51, {&AssemblerInfo::mod51, 1}, {}},
    {P_MOD52, {&AssemblerInfo::mod51, 1}, {&AssemblerInfo::mod52, 1}},
    {P_NOMOD51, {&AssemblerInfo::mod51, 0}, {&AssemblerInfo::mod52, 0}},
    {P_NOBUILTIN, {&AssemblerInfo::list_builtin, 0}, {}},
    {P_NOTABS, {}, {}},
    {P_NOPAGING, {&AssemblerInfo::paging, 0}, {}},
    {P_SYMBOLS, {&AssemblerInfo::list_symbols, 1}, {&AssemblerInfo::list_xref, 0}},
    {P_NOSYMBOLS, {&AssemblerInfo::list_symbols, 0}, {}},
    {P_XREF, {&AssemblerInfo::list_xref, 1}, {&AssemblerInfo::list_symbols, 0}},
    {P_NOXREF, {&AssemblerInfo::list_xref, 0}, {}},
};

// Controls of tri-state switches: they change only what the command line left
// free (0 and 1) and warn when it fixed the other way.
struct TriStateControl {
  // Values 0 and 1 are off and on and still free; 2 and 3 are off and on as fixed by the command
  // line. Bit 0 is therefore the effective state in either case.
  int token;
  int8_t AssemblerInfo::*field;
  bool on;
  const char* refusal;  // none: refused silently
};

const TriStateControl kTriStateControls[] = {
    {P_OBJECT, &AssemblerInfo::object_file, true, "Control overridden on comand line, $OBJECT ignored"},
    {P_NOOBJECT, &AssemblerInfo::object_file, false, "Control overridden on comand line, $NOOBJECT ignored"},
    {P_PRINT, &AssemblerInfo::list_file, true, "Control overridden on command line, $PRINT ignored"},
    {P_NOPRINT, &AssemblerInfo::list_file, false, "Control overridden on command line, $NOPRINT ignored"},
    {P_PAGING, &AssemblerInfo::paging, true, "Control overridden on command line, $PAGING ignored"},
    {P_UNIFIED, &AssemblerInfo::unified, true, "Control overridden on command line, $UNIFIED ignored"},
    {P_DEBUG, &AssemblerInfo::debug_info, true, nullptr},
    {P_NODEBUG, &AssemblerInfo::debug_info, false, nullptr},
};

// The name argument of $OBJECT, $PRINT and $DEBUG, and when it is refused.
struct NameControl {
  // The refusal is used as a format string, so it must hold exactly one %s, for the refused name.
  int token;
  std::string AssemblerInfo::*name;
  bool refused_only_over_command_line;  // else refused whenever a name is known
  const char* refusal;
};

const NameControl kNameControls[] = {
    {P_OBJECT, &AssemblerInfo::object_name, false, "object file previous defined, ignoring %s\n"},
    {P_PRINT, &AssemblerInfo::list_name, true, "list file specified on command line, ignoring $PRINT(%s)\n"},
    {P_DEBUG, &AssemblerInfo::omf_name, false, "debug file previous defined, ignoring %s\n"},
};

void set_switch(AsmContext& ctx, const SwitchSetting& setting) {
  // The test is needed because most rows leave the second setting empty, and writing through a
  // null member pointer is undefined.
  if (setting.field) ctx.info.*setting.field = setting.value;
}

// Only the free opposite value is flipped. For $PRINT, 0 becomes 1, 1 and 3 are already on and
// pass quietly, and 2 stays 2 with the warning.
void set_tri_state(AsmContext& ctx, const TriStateControl& control) {
  int8_t& value = ctx.info.*control.field;
  int8_t from = control.on ? 0 : 1;
  if (value == from) value = static_cast<int8_t>(1 - from);
  else if (value == (control.on ? 2 : 3) && control.refusal) warn(ctx, "%s", control.refusal);
}

// A token belongs to one table only: a match in the first ends the search, and one found in
// neither changes nothing.
void apply_switch(AsmContext& ctx, int token) {
  for (const SwitchControl& control : kSwitchControls) {
    if (control.token != token) continue;
    set_switch(ctx, control.first);
    set_switch(ctx, control.second);
    return;
  }
  for (const TriStateControl& control : kTriStateControls)
    if (control.token == token) set_tri_state(ctx, control);
}

// A page size: the text read as a C integer, 0 when it holds none.
long long page_size(const char* text) { return strtoll(text, nullptr, 0); }

}  // namespace

void switch_control(AsmContext& ctx, int token, const SourceLocation& at) {
  if (control_acts(ctx, token, at)) apply_switch(ctx, token);
}

// Takes ownership of the name and frees it on every path, even when the control does not act. The
// switch is applied first and stands even if the name is then refused.
void name_control(AsmContext& ctx, int token, std::string* name, const SourceLocation& at) {
  if (control_acts(ctx, token, at)) {
    apply_switch(ctx, token);
    for (const NameControl& control : kNameControls) {
      if (control.token != token) continue;
      std::string& known = ctx.info.*control.name;
      // A second $OBJECT name is refused because the first is known. A second $PRINT name replaces
      // the first unless list_file is 3, a value set_tri_state never produces itself.
      bool refused = !known.empty() && (!control.refused_only_over_command_line || ctx.info.list_file == 3);
      if (refused) warn(ctx, control.refusal, name->c_str());
      else known = name->c_str();
    }
  }
  delete name;
}

// Text may be null, for a control without an argument: the date then comes from the clock of the
// run's environment, and deleting null does nothing.
void date_control(AsmContext& ctx, std::string* text, const SourceLocation& at) {
  if (control_acts(ctx, P_DATE, at)) ctx.info.date = text ? std::string(text->c_str()) : listing_date(*ctx.env.clock);
  delete text;
}

// A name of no chip is an error of the source, whether or not --target overrides it; the rest
// of the source is still checked, against the chip of --target or the default chip.
void device_control(AsmContext& ctx, std::string* name, const SourceLocation& at) {
  if (control_acts(ctx, P_DEVICE, at)) {
    bool known = true;
    if (ctx.info.target_given) {
      // Here the lookup serves only to tell a known name, which is overridden with a warning, from
      // an unknown one, which is an error below.
      known = select_device(*name).found;
      if (known) warn(ctx, "Device overridden on command line, $DEVICE ignored");
    } else {
      known = choose_device(ctx, *name);
      define_device_symbols(ctx);
    }
    if (!known) {
      const std::string used = ctx.info.target_given ? "the device of --target" : "the default device";
      do_err(ctx, ("No device " + quoted(*name) + " (--devices lists them), " + used + " is used").c_str(), at, 0,
             PASS1);
    }
  }
  delete name;
}

// False means only that memory ran out; a control that does not act still returns true.
bool incdir_control(AsmContext& ctx, std::string* dir, const SourceLocation& at) {
  bool added = true;
  if (control_acts(ctx, P_INCDIR, at)) {
    try {
      OptionTable* options = ctx.info.options;
      options->owned_texts.push_back(dir->c_str());
      // The list holds a bare pointer into owned_texts, so the text is stored first and must stay
      // in place for as long as the list is read.
      options->entries[OPT_INCLUDE].list.push_back(options->owned_texts.back().c_str());
    } catch (const std::bad_alloc&) {
      error(ctx, "Unable to allocate memory\n");
      added = false;
    }
  }
  delete dir;
  return added;
}

void mapfseg_control(AsmContext& ctx, std::string* text, const SourceLocation& at) {
  if (control_acts(ctx, P_MAPFSEG, at)) {
    if (ctx.info.mapfseg_set == 3) {
      warn(ctx, "Control overridden on comand line, $MAPFSEG ignored");
    } else {
      // The mapping counts as set only after the text was accepted; a malformed one leaves
      // mapfseg_set as it was.
      if (map_fseg(ctx.info, ctx.env.console, text->c_str(), false)) ctx.info.mapfseg_set = 1;
      else error(ctx, "$MAPFSEG takes <offset>[:start], numbers as 8000H, 0x8000 or 32768, not '%s'", text->c_str());
    }
  }
  delete text;
}

void page_length_control(AsmContext& ctx, std::string* text, const SourceLocation& at) {
  if (control_acts(ctx, P_PAGELENGTH, at)) {
    long long length = page_size(text->c_str());
    if (length < 12) {
      length = 12;
      warn(ctx, "Page length must be >= 12");
    }
    // The limit is applied before the narrowing cast, since 65536 would otherwise become 0. Text
    // without a number reads as 0 and so ends up as 12, with the warning.
    ctx.info.page_length = static_cast<uint16_t>(std::min(length, 65535LL));
  }
  delete text;
}

void page_width_control(AsmContext& ctx, std::string* text, const SourceLocation& at) {
  // Out-of-range widths are adjusted silently: 40 becomes 72 and 300 becomes 255, where a bare
  // cast would give 44.
  if (control_acts(ctx, P_PAGEWIDTH, at))
    ctx.info.page_width = static_cast<uint8_t>(std::clamp(page_size(text->c_str()), 72LL, 255LL));
  delete text;
}

// The next listed line after this one starts a new page.
void eject(AsmContext& ctx) {
  // Setting the line count to the page length makes the current page look full. This matters only
  // in pass 2, with a listing open and paging on.
  if (ctx.pass == 1 && ctx.listing.stream && (ctx.info.paging & 1)) ctx.listing.page_line = ctx.info.page_length;
}

bool save_listing(AsmContext& ctx) {
  AssemblerInfo& info = ctx.info;
  try {
    // The three switches are saved together and in both passes, as no pass is tested here.
    info.save_stack.push_back({info.list_on, info.gen_mode, info.cond_mode});
  } catch (const std::bad_alloc&) {
    error(ctx, "Out of memory");
    return false;
  }
  return true;
}

void restore_listing(AsmContext& ctx, const SourceLocation& at) {
  AssemblerInfo& info = ctx.info;
  // Without a saved state the switches keep their values.
  if (info.save_stack.empty()) {
    do_err(ctx, "$RESTORE must be preceded by $SAVE!", at, 35, PASS1);
    return;
  }
  const SavedListState& saved = info.save_stack.back();
  info.list_on = saved.list_on;
  info.gen_mode = saved.gen_mode;
  info.cond_mode = saved.cond_mode;
  // The pop comes last because saved refers to the top entry, which the pop destroys.
  info.save_stack.pop_back();
}

// The argument has no influence: the control acts as a plain $MACRO and the text is just freed.
void macro_control(AsmContext& ctx, std::string* text, const SourceLocation& at) {
  switch_control(ctx, P_MACRO, at);
  delete text;
}

void error_control(AsmContext& ctx, std::string* text, const SourceLocation& at) {
  if (first_pass(ctx)) do_err(ctx, text->c_str(), at, 0, PASS1);
  delete text;
}

void warning_control(AsmContext& ctx, std::string* text) {
  // The text is passed as an argument and not as the format, so percent signs in it print as they
  // stand.
  if (first_pass(ctx)) warn(ctx, "%s\n", text->c_str());
  delete text;
}

void message_control(AsmContext& ctx, std::string* text) {
  if (first_pass(ctx)) fprintf(ctx.env.console.err, "%s\n", text->c_str());
  delete text;
}

void title_control(AsmContext& ctx, std::string* text) {
  // No pass or position is checked, so each title line read replaces the one before.
  ctx.info.list_title = text->c_str();
  delete text;
}
