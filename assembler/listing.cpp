// The list file of pass 2: page headers, the listed lines with their code columns,
// the error blocks under them, and the segment usage at the end.
#include "listing.h"

#include <algorithm>
#include <string>

#include "buffer.h"
#include "context.h"
#include "text_format.h"

namespace {

const char* column_head(const AsmContext& ctx) {
  return ctx.info.extmem ? " Line    I  Addr   Code           Source\n\n"
                         : " Line    I  Addr Code           Source\n\n";
}

// The page number's width in the header; every digit counts, so that the header
// keeps its width on any page.
int digits(int value) {
  int count = 1;
  while (value > 9) {
    value /= 10;
    ++count;
  }
  return count;
}

// The current line is listed.
bool listing_active(const AsmContext& ctx) {
  return listing_written(ctx) && (ctx.info.list_file & 1) && ctx.info.list_on;
}

// After every listed line: a new page with its header and column head when the page is full.
void page_step(AsmContext& ctx) {
  ListingState& listing = ctx.listing;
  if (!(ctx.info.paging & 1)) return;
  if (listing.page_line < ctx.info.page_length) {
    ++listing.page_line;
    return;
  }
  listing.page_line = 3;
  ++listing.page;
  header(ctx);
  fputs(column_head(ctx), listing.stream);
  listing.page_line += 2;
}

// A listed line starts with its number and six characters that show the macro and
// include depth. Depths beyond two digits show as 99, so the code column never moves.
void start_line(const AsmContext& ctx, std::string& line) {
  const int macro = std::clamp(ctx.source.macro_level, 0, 99);
  const int include = std::clamp(ctx.source.include_level, 0, 99);
  line.clear();
  append_decimal(line, ctx.source.global_line - 1, 5);
  if (macro) {
    line += '+';
    append_decimal(line, macro, 3, true);
  } else {
    line += ":   ";
  }
  if (include) append_decimal(line, include, 2, include <= 9);
  else line += "  ";
}

void write_line(AsmContext& ctx, const std::string& line) {
  fwrite(line.data(), 1, line.size(), ctx.listing.stream);
  page_step(ctx);
}

struct TypeColumn {
  char letter;
  const char* normal;
  const char* wide;
};

const TypeColumn kTypeColumns[] = {
    {'U', "     %c      %04X", "       %c    %06X"},     {'R', "     %c         A", "       %c         A"},
    {'R', "     %c        R%d", "       %c        R%d"}, {'B', "     %c        %02X", "       %c        %02X"},
    {'C', "     %c      %04X", "       %c    %06X"},     {'D', "     %c        %02X", "       %c        %02X"},
    {'E', "     %c      %04X", "       %c      %04X"},   {'I', "     %c        %02X", "       %c        %02X"},
    {'F', "     %c      %04X", "       %c      %04X"},   {'X', "     %c      %04X", "       %c      %04X"},
    {'M', "     %c      %04X", "       %c      %04X"},   {'N', "     %c      %04X", "       %c    %06X"},
};
const TypeColumn kOtherType = {'-', "     %c      %04X", "       %c      %04X"};

const TypeColumn& type_column(uint8_t type) { return type <= ST_NUMBER ? kTypeColumns[type] : kOtherType; }

// The source text of a listed line: with paging cut to the page width less the
// columns in front of it, and given back its line feed. Taken by its length: a
// source line may hold NUL bytes.
void append_source_text(const AsmContext& ctx, std::string& line, std::string_view text, size_t columns_before) {
  size_t room = ctx.info.page_width > columns_before ? ctx.info.page_width - columns_before : 0;
  size_t length = text.size() - (!text.empty() && text.back() == '\n' ? 1 : 0);
  bool cut = (ctx.info.paging & 1) && length > room;
  line.append(text.substr(0, cut ? room : text.size()));
  if (cut) line += '\n';
}

// After every line: the pending error blocks go under a listed line; without a
// list file they were reported on standard error already.
void finish_line(AsmContext& ctx) {
  if (listing_active(ctx)) {
    std::string& blocks = blocks_to_list(ctx.diagnostics);
    if (!blocks.empty()) {
      fputs(blocks.c_str(), ctx.listing.stream);
      fputc('\n', ctx.listing.stream);
      blocks.clear();
    }
  } else if (!ctx.listing.stream) {
    ctx.diagnostics.blocks.clear();
  }
  ctx.listing.code.clear();
}

// The segment usage, a row a counter.
struct UsageRow {
  const char* label;
  int index;
  const char* unit;
};

// clang-format off
const UsageRow kUsageRows[] = {
    {"Code", PC_CSEG, "bytes"},
    {"Data", PC_DSEG, "bytes"},
    {"Idata", PC_ISEG, "bytes"},
    {"Edata", PC_ESEG, "bytes"},
    {"Fdata", PC_FSEG, "bytes"},
    {"Xdata", PC_XSEG, "bytes"},
    {"Bit", PC_BSEG, "bits"},
};
// clang-format on

void new_page(AsmContext& ctx) {
  if (!(ctx.info.paging & 1)) return;
  ++ctx.listing.page;
  header(ctx);
}

}  // namespace

bool listing_written(const AsmContext& ctx) { return ctx.pass == 1 && ctx.listing.stream; }

void header(AsmContext& ctx) {
  FILE* stream = ctx.listing.stream;
  const std::string& title = ctx.info.list_title;
  const std::string& date = ctx.info.date;
  int width = ctx.info.page_width;
  int date_length = date.empty() ? 0 : static_cast<int>(date.size()) + 1;
  int page_digits = digits(ctx.listing.page);
  int pad = width - static_cast<int>(title.size()) - date_length - page_digits - 18;
  fprintf(stream, "\f\nVOLTAX V%d.%d ", kVersionMajor, kVersionMinor);
  if (pad > 0) {
    fprintf(stream, "%*s%s%*s", (pad + 1) / 2, "", title.c_str(), pad / 2, "");
  } else {
    int room = std::max(0, width - date_length - page_digits - 18);
    fprintf(stream, "%.*s", room, title.c_str());
  }
  if (!date.empty()) fprintf(stream, " %s", date.c_str());
  fprintf(stream, " PAGE %d\n\n\n\n", ctx.listing.page);
  ctx.listing.page_line += 4;
}

void asm_header(AsmContext& ctx, int64_t fdata_bytes_pass1) {
  FILE* stream = ctx.listing.stream;
  const AssemblerInfo& info = ctx.info;
  fprintf(stream, "\n\n        8051 Macro Assembler   V O L T A X   V %d.%d\n", kVersionMajor, kVersionMinor);
  fprintf(stream, "        %s\n\n\n\n", std::string(42, '=').c_str());
  fprintf(stream, "        Source File:     %s\n", info.source_name.c_str());
  if (info.object_file & 1) {
    fprintf(stream, "        Object File(s):  %s", info.object_name.c_str());
    // Only the files the run writes: a flash data file that -u, $UNIFIED or --nodata leave
    // unwritten is not named; one the command line named is written without flash data too.
    if (writes_data_file(info, fdata_bytes_pass1)) fprintf(stream, " %s", info.data_name.c_str());
    if (info.omf_file) fprintf(stream, " %s", info.omf_name.c_str());
    fputc('\n', stream);
  } else if (info.omf_file) {
    fprintf(stream, "        Object File:     %s\n", info.omf_name.c_str());
  } else {
    fputs("        Object File:     none\n", stream);
  }
  fprintf(stream, "        List File:       %s\n\n\n\n", info.list_name.c_str());
  fputs(column_head(ctx), stream);
}

void do_list(AsmContext& ctx, std::string_view text) {
  if (listing_active(ctx)) {
    std::string& line = ctx.listing.line;
    const std::string& code = ctx.listing.code;
    const size_t code_width = ctx.info.extmem ? 21 : 16;
    start_line(ctx, line);
    line += ' ';
    line += code;
    if (code.size() < code_width) line.append(code_width - code.size(), ' ');
    line += "    ";
    append_source_text(ctx, line, text, 32);
    write_line(ctx, line);
  }
  finish_line(ctx);
}

void do_blist(AsmContext& ctx, std::string_view text, int32_t count) {
  if (listing_active(ctx)) {
    std::string& line = ctx.listing.line;
    int32_t segment = ctx.info.segment;
    bool fdata = segment == SEG_FSEG;
    int32_t address = segment == SEG_CSEG || fdata ? ctx.info.seg_pc[seg_index(segment)] : 0;
    const MemoryImage& image = fdata ? fdata_image() : code_image();
    // Only what the image holds is shown: a byte past its end was not stored.
    int32_t shown = 0;
    while (shown < count && image.position(int64_t{address} + shown) >= 0) ++shown;
    const int address_digits = ctx.info.extmem ? 6 : 4;
    start_line(ctx, line);
    line += ' ';
    append_address(line, static_cast<uint32_t>(address), address_digits);
    for (int32_t i = 0; i < 4; ++i) {
      if (i < shown) {
        line += ' ';
        append_hex(line, image.byte(int64_t{address} + i), 2);
      } else {
        line += "   ";
      }
    }
    line += "    ";
    append_source_text(ctx, line, text, count > 4 ? 28 : 32);
    write_line(ctx, line);
    for (int32_t start = 4; start < shown; start += 4) {
      line.assign(12, ' ');
      append_address(line, static_cast<uint32_t>(address + start), address_digits);
      for (int32_t i = start; i < shown && i < start + 4; ++i) {
        line += ' ';
        append_hex(line, image.byte(int64_t{address} + i), 2);
      }
      line += '\n';
      write_line(ctx, line);
    }
  }
  finish_line(ctx);
}

void do_segmnt(AsmContext& ctx, int32_t address, int32_t size, uint8_t type, bool wide) {
  if (!listing_written(ctx)) return;
  const char* format = ctx.info.extmem ? (wide ? "%06X %c    %06X" : "    %02X %c        %02X")
                                       : (wide ? "%04X %c      %04X" : "  %02X %c        %02X");
  // The counter taken to its column, as the size is.
  const unsigned address_mask = wide ? (ctx.info.extmem ? 0xFFFFFFu : 0xFFFFu) : 0xFFu;
  char text[64];
  snprintf(text, sizeof text, format, static_cast<unsigned>(address) & address_mask, type_column(type).letter,
           static_cast<unsigned>(size) & 0xFFFF);
  ctx.listing.code = text;
}

void do_type(AsmContext& ctx, int32_t value, uint8_t type) {
  if (!listing_written(ctx)) return;
  const TypeColumn& column = type_column(type);
  // Every format takes the same value (the register number too): 16 bits, 24 in extended memory.
  int shown = static_cast<int>(static_cast<uint32_t>(value) & (ctx.info.extmem ? 0xFFFFFFu : 0xFFFFu));
  char text[64];
  snprintf(text, sizeof text, ctx.info.extmem ? column.wide : column.normal, column.letter, shown);
  ctx.listing.code = text;
}

void list_if(AsmContext& ctx, bool listed, std::string_view line) {
  if (listed) do_list(ctx, line);
  else ctx.listing.code.clear();
}

void print_segment_usage(AsmContext& ctx, FILE* file) {
  // The counts are 64-bit: written as text, as the Windows C library may not know %lld.
  for (const UsageRow& row : kUsageRows)
    fprintf(file, "   %-10s: %6s %s\n", row.label, std::to_string(ctx.info.seg_used[row.index]).c_str(), row.unit);
  fputc('\n', file);
  fputs("   Register banks used: ", file);
  bool any = false;
  for (int bank = 0; bank < 4; ++bank) {
    if (!(ctx.info.banks_used & (1 << bank))) continue;
    fprintf(file, any ? ", %d" : "%d", bank);
    any = true;
  }
  fputs(any ? "\n\n" : "---\n\n", file);
  fprintf(file, "   Warnings: %d\n", get_warnings(ctx));
  fprintf(file, "   Errors:   %d\n\n", get_errors(ctx));
}

void start_listing(AsmContext& ctx, int64_t fdata_bytes_pass1) {
  if (!ctx.listing.stream) return;
  if (ctx.info.paging & 1) header(ctx);
  asm_header(ctx, fdata_bytes_pass1);
}

void finish_listing(AsmContext& ctx) {
  FILE* stream = ctx.listing.stream;
  if (!stream) return;
  const AssemblerInfo& info = ctx.info;
  new_page(ctx);
  fputs("\nSegment usage:\n", stream);
  print_segment_usage(ctx, stream);
  int paging = info.paging & 1;
  if (info.list_symbols) {
    new_page(ctx);
    print_symbols(ctx, stream, info.list_builtin, info.page_length, &ctx.listing.page, paging);
  }
  if (info.list_xref) {
    new_page(ctx);
    print_xref(ctx, stream, info.list_builtin, info.page_length, info.page_width, &ctx.listing.page, paging);
  }
}
