// The directives that place things: segments and their AT addresses, ORG, USING,
// NAME, DB, DW, DS and DBIT.
#include "directives.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "buffer.h"
#include "context.h"

namespace {

// Why a segment cannot be selected on this chip, or none.
const char* missing_segment(AsmContext& ctx, int32_t segment) {
  switch (segment) {
    case SEG_XSEG: return device_has(ctx, DeviceFlags::NoXseg) ? "XDATA segment not implemented" : nullptr;
    case SEG_ESEG: return ctx.info.dev_eram_size == 0 ? "EDATA Segment not implemented" : nullptr;
    case SEG_FSEG: return ctx.info.dev_fdata_size == 0 ? "FDATA segment not implemented" : nullptr;
    default: return nullptr;
  }
}

// The FSEG upper limit (AT and ORG): only on chips with an ERAM size, the end of their
// flash data memory.
bool fdata_above_limit(AsmContext& ctx, int32_t value) {
  return ctx.info.dev_eram_size != 0 && value >= fdata_memory(ctx).end;
}

bool code_above_limit(AsmContext& ctx, int32_t value) {
  return device_has(ctx, DeviceFlags::CodeLimited) && value >= ctx.info.dev_code_size;
}

// An AT value that is still undefined: the message of this pass, or none in pass 2.
void unknown_at(AsmContext& ctx, ExprValue value, const SourceLocation& at, const char* pass2_message,
                int pass2_number) {
  if (value.type != ST_UNDEF) return;
  if (first_pass(ctx)) do_err(ctx, "expression must be known on pass 1", at, 10, PASS1);
  else if (pass2_message) do_err(ctx, pass2_message, at, pass2_number, PASS2);
}

// The upper limit ORG must stay below in the current segment, or none.
const char* org_above_limit(AsmContext& ctx, int32_t segment, int32_t v) {
  switch (segment) {
    case SEG_CSEG: return code_above_limit(ctx, v) ? "CODE segment above limit" : nullptr;
    case SEG_DSEG: return v >= 0x80 ? "DATA segment above limit" : nullptr;
    case SEG_ESEG: return v >= ctx.info.dev_eram_size ? "EDATA Segment above limit" : nullptr;
    case SEG_ISEG: return v >= ctx.info.dev_ram_size ? "IDATA Segment above limit" : nullptr;
    case SEG_FSEG: return fdata_above_limit(ctx, v) ? "FDATA segment above limit" : nullptr;
    default: return nullptr;
  }
}

// DB and DW place bytes only in the segments that have an image.
bool data_segment(AsmContext& ctx) { return ctx.info.segment == SEG_CSEG || ctx.info.segment == SEG_FSEG; }

MemoryImage& data_image(AsmContext& ctx) { return ctx.info.segment == SEG_CSEG ? code_image() : fdata_image(); }

int64_t& data_usage(AsmContext& ctx) { return ctx.info.seg_used[ctx.info.segment == SEG_CSEG ? PC_CSEG : PC_FSEG]; }

// Counts an item's `size` bytes in the current segment's usage and, in pass 2, stores
// it at the image address with the image's store for its kind (byte, word or string);
// what the image refused is reported once per item.
// Writing outside the image is reported once a statement: a long DB past the end of
// code memory is one fault, not one a byte.
template <typename Item>
void put_data(AsmContext& ctx, Item item, int32_t size, WriteResult (*to_code)(Item), WriteResult (*to_fdata)(Item),
              const SourceLocation& at, bool report_overlap) {
  bool code = ctx.info.segment == SEG_CSEG;
  data_usage(ctx) += size;
  if (first_pass(ctx)) return;
  WriteResult result = code ? to_code(item) : to_fdata(item);
  if (result == WriteResult::outside) {
    if (!ctx.statement.data_outside_reported)
      do_err(ctx, code ? outside_code_message : "Address outside flash data memory", at, 0, PASS2);
    ctx.statement.data_outside_reported = true;
  } else if (result == WriteResult::overlap && report_overlap) {
    do_err(ctx, "Address overlaps", at, 40, PASS2);
  }
}

// Error 28 for an address past a segment's end, by segment code (a row a segment, in
// the codes' order).
// clang-format off
const char* const kAboveLimit[] = {
    "CODE segment above limit",
    "DATA segment above limit",
    "EDATA segment above limit",
    "IDATA segment above limit",
    "FDATA segment above limit",
    "XDATA segment above limit",
    "BIT segment above limit",
};
// clang-format on

// An address a counter cannot take: past its segment's address space, or below 0 (a
// negative AT address, read as the unsigned number it is, lies above the end).
bool outside_space(const AsmContext& ctx, int32_t segment, int32_t address) {
  return static_cast<uint32_t>(address) > segment_end(ctx, segment);
}

// The segment becomes current and starts at the address, unless the address lies
// outside its address space: then its counter and base stay (the caller reports it).
bool start_segment_at(AsmContext& ctx, int32_t segment, int32_t address) {
  ctx.info.segment = segment;
  if (outside_space(ctx, segment, address)) return false;
  int index = seg_index(segment);
  ctx.info.seg_pc[index] = ctx.info.seg_base[index] = address;
  return true;
}

// An AT address of an internal segment above its end is taken to its low bits; a
// negative one is kept whole, so that the segment refuses it as it refuses a negative
// size.
int32_t low_bits_of_positive(int32_t address, int32_t mask) { return address < 0 ? address : address & mask; }

// What a reservation of `size` from the counter cannot be, or none.
const char* reservation_fault(AsmContext& ctx, int32_t segment, int32_t size) {
  if (size < 0) return "Size must not be negative";
  if (counter(ctx) + int64_t{size} > segment_end(ctx, segment)) return kAboveLimit[segment];
  return nullptr;
}

}  // namespace

void select_segment(AsmContext& ctx, int32_t segment, const SourceLocation& at) {
  if (const char* missing = missing_segment(ctx, segment)) {
    do_err(ctx, missing, at, 0, PASS1);
    return;
  }
  ctx.info.segment = segment;
}

void segment_at(AsmContext& ctx, int32_t segment, ExprValue value, const SourceLocation& at) {
  do_type(ctx, value.value, value.type);
  int32_t v = value.value;
  switch (segment) {
    case SEG_CSEG:
      unknown_at(ctx, value, at, "expression not defined", 13);
      if (code_above_limit(ctx, v) || outside_space(ctx, segment, v)) do_err(ctx, kAboveLimit[segment], at, 28, PASS1);
      if (start_segment_at(ctx, segment, v)) set_addr(v);
      return;
    case SEG_DSEG:
      if (v > 0x7F || v < 0) do_err(ctx, "DATA segment above limit", at, 28, PASS1);
      unknown_at(ctx, value, at, nullptr, 0);
      start_segment_at(ctx, segment, low_bits_of_positive(v, 0x7F));
      return;
    case SEG_ISEG:
      if (v > 0xFF || v < 0) do_err(ctx, "IDATA segment above limit", at, 28, PASS1);
      else if (v >= ctx.info.dev_ram_size) do_err(ctx, "IDATA Segment above limit", at, 28, PASS1);
      unknown_at(ctx, value, at, nullptr, 0);
      start_segment_at(ctx, segment, low_bits_of_positive(v, 0xFF));
      return;
    case SEG_BSEG:
      if (v > 0x7F || v < 0) do_err(ctx, "BIT segment above limit", at, 28, PASS1);
      unknown_at(ctx, value, at, "expression not defined", 13);
      start_segment_at(ctx, segment, low_bits_of_positive(v, 0x7F));
      return;
    case SEG_XSEG:
      if (const char* missing = missing_segment(ctx, segment)) {
        do_err(ctx, missing, at, 0, PASS1);
        return;
      }
      ctx.info.segment = segment;
      unknown_at(ctx, value, at, "expression undefined", 10);
      if (value.type == ST_UNDEF) return;
      if (outside_space(ctx, segment, v)) do_err(ctx, kAboveLimit[segment], at, 28, PASS1);
      start_segment_at(ctx, segment, v);
      return;
    case SEG_ESEG:
      unknown_at(ctx, value, at, nullptr, 0);
      if (ctx.info.dev_eram_size == 0) {
        do_err(ctx, "EDATA segment not implemented", at, 0, PASS1);
        return;
      }
      if (v >= ctx.info.dev_eram_size || outside_space(ctx, segment, v))
        do_err(ctx, kAboveLimit[segment], at, 28, PASS1);
      start_segment_at(ctx, segment, v);
      return;
    case SEG_FSEG:
      ctx.info.segment = segment;
      unknown_at(ctx, value, at, nullptr, 0);
      if (ctx.info.dev_fdata_size == 0) do_err(ctx, "FDATA segment not implemented", at, 0, PASS1);
      else if (fdata_above_limit(ctx, v) || outside_space(ctx, segment, v))
        do_err(ctx, kAboveLimit[segment], at, 28, PASS1);
      else if (fdata_at_eram(ctx) && v < ctx.info.dev_eram_size) do_err(ctx, "FDATA segment below base", at, 28, PASS1);
      if (start_segment_at(ctx, segment, v)) set_daddr(v);
      return;
    default: return;
  }
}

void org(AsmContext& ctx, ExprValue value, const SourceLocation& at) {
  do_type(ctx, value.value, value.type);
  if (value.type == ST_UNDEF) {
    if (first_pass(ctx)) do_err(ctx, "Address must be known on pass 1", at, 10, PASS1);
    else do_err(ctx, "expression undefined", at, 10, PASS2);
    return;
  }
  int32_t segment = ctx.info.segment;
  const char* fault = org_above_limit(ctx, segment, value.value);
  if (!fault && value.value > segment_end(ctx, segment)) fault = kAboveLimit[segment];
  if (!fault && value.value < ctx.info.seg_base[seg_index(segment)]) fault = "Address below segment base";
  if (fault) {
    do_err(ctx, fault, at, 28, PASS1);
    return;
  }
  counter(ctx) = value.value;
  if (segment == SEG_CSEG) set_addr(value.value);
  if (segment == SEG_FSEG) set_daddr(value.value);
}

void using_bank(AsmContext& ctx, ExprValue value, const SourceLocation& at) {
  if (value.type == ST_UNDEF) do_err(ctx, "USING must be known in pass 1!", at, 34, PASS1);
  else if (value.value < 0 || value.value > 3) do_err(ctx, "USING must be between 0-3 !", at, 34, PASS1);
  ctx.info.reg_bank = value.value & 3;
  ctx.info.banks_used |= 1 << ctx.info.reg_bank;
}

void name_module(AsmContext& ctx, Symbol* symbol) {
  if (!first_pass(ctx)) return;
  if (!ctx.info.module_name.empty()) {
    error(ctx, "Module name already defined!");
    return;
  }
  ctx.info.module_name = symbol->name;
  symbol->line = ctx.source.global_line - 1;
}

// The image of the current segment starts at its location counter.
void start_data(AsmContext& ctx) {
  if (ctx.info.segment == SEG_CSEG) set_addr(counter(ctx));
  if (ctx.info.segment == SEG_FSEG) set_daddr(counter(ctx));
  StatementState& statement = ctx.statement;
  statement.data_open = data_segment(ctx);
  statement.data_outside_reported = false;
  if (!statement.data_open) return;
  statement.data_usage_before = data_usage(ctx);
  data_image(ctx).begin_statement();
}

void end_data(AsmContext& ctx, bool accepted) {
  StatementState& statement = ctx.statement;
  if (!statement.data_open) return;
  statement.data_open = false;
  data_image(ctx).end_statement(accepted);
  if (!accepted) data_usage(ctx) = statement.data_usage_before;
}

int32_t data_count(AsmContext& ctx, int32_t count, const char* refusal, const SourceLocation& at) {
  if (data_segment(ctx)) return count;
  do_err(ctx, refusal, at, 30, PASS1);
  return 0;
}

int32_t data_byte(AsmContext& ctx, ExprValue value, const SourceLocation& at) {
  if (!data_segment(ctx)) return 0;
  if (!first_pass(ctx) && value.type == ST_UNDEF) do_err(ctx, "Expression is undefined", at, 13, PASS2);
  else if (value.value > 255 || value.value < -128) do_err(ctx, "Expression greater than 8-bits", at, 32, PASS2);
  put_data(ctx, static_cast<uint8_t>(value.value), 1, set_byte, set_dbyte, at, true);
  return 1;
}

int32_t data_string(AsmContext& ctx, std::string* text, const SourceLocation& at) {
  std::unique_ptr<std::string> owned(text);
  std::string_view bytes(*text);
  bytes = bytes.size() >= 2 ? bytes.substr(1, bytes.size() - 2) : std::string_view();
  if (!data_segment(ctx)) return 0;
  const auto size = static_cast<int32_t>(bytes.size());
  put_data<std::string_view>(ctx, bytes, size, set_string, set_dstring, at, true);
  return size;
}

int32_t data_word(AsmContext& ctx, ExprValue value, const SourceLocation& at) {
  if (!data_segment(ctx)) return 0;
  if (!first_pass(ctx)) {
    if (value.type == ST_UNDEF) do_err(ctx, "Expression is undefined", at, 13, PASS2);
    else if (value.value > 0xFFFF || value.value < -32768) warn(ctx, "Expression greater than 16-bits");
  }
  // A word stores its low byte only where its high byte was stored.
  put_data(ctx, static_cast<uint16_t>(value.value), 2, set_word, set_dword, at, false);
  return 2;
}

int32_t word_string(AsmContext& ctx, std::string* text, const SourceLocation& at) {
  delete text;
  do_err(ctx, "Character strings not allowed", at, 31, PASS1);
  return 0;
}

int32_t reserve(AsmContext& ctx, ExprValue size, const SourceLocation& at, bool bits) {
  int32_t segment = ctx.info.segment;
  if (bits != (segment == SEG_BSEG)) {
    do_err(ctx, bits ? "DBIT only allowed in BSEG!" : "DS not allowed in BSEG!", at, 30, PASS1);
    return 0;
  }
  do_segmnt(ctx, counter(ctx), size.value, size.type, wide_segment(segment));
  const int32_t line = ctx.source.global_line - 1;
  std::vector<int32_t>& unknown = ctx.statement.unknown_sizes;
  if (first_pass(ctx) && size.type == ST_UNDEF) unknown.push_back(line);
  if (const char* fault = reservation_fault(ctx, segment, size.value)) {
    const bool pass2_only = !first_pass(ctx) && std::binary_search(unknown.begin(), unknown.end(), line);
    do_err(ctx, fault, at, 28, pass2_only ? PASS2 : PASS1);
    return 0;
  }
  ctx.info.seg_used[seg_index(segment)] += size.value;
  return size.value;
}
