/*
 * Gathers the code address of each assembled instruction by source file, then writes the absolute
 * object module from these tables, the symbols and the two memory images. add_line fills a
 * process-wide list, and dump_omf passes it to write_omf, which puts out the records in a fixed
 * order. An OmfRecord holds back its body until written, because the length stands ahead of it.
 * free_lines empties the list, so it must come after dump_omf.
 */
#include "debug.h"

#include "buffer.h"

#include <cctype>
#include <iterator>
#include <ostream>

// ---------------------------------------------------------------- source lines

static std::vector<SourceLines> filelist;

static std::string_view without_directory(std::string_view name) {
  const auto slash = name.find_last_of("\\/");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// A file seen again goes on in its existing table, so names in the list stay unique and the search
// finds at most one.
void add_line(std::string_view currfile, std::int32_t lineno, std::int64_t address) {
  const std::string_view name = without_directory(currfile);
  SourceLines* file = nullptr;
  for (SourceLines& f : filelist)
    if (f.file_name == name) file = &f;
  if (!file) file = &filelist.emplace_back(SourceLines{std::string(name), {}});
  file->entries.push_back({static_cast<std::int32_t>(address), lineno - 1});
}

void free_lines() { filelist.clear(); }

const std::vector<SourceLines>& source_lines() { return filelist; }

// ---------------------------------------------------------------- records

namespace {

enum : std::uint8_t {
  module_header = 0x02,
  module_end = 0x04,
  content = 0x06,
  scope_definition = 0x10,
  debug_items = 0x12,
};
enum : std::uint8_t { begin_module_block = 0x00, end_module_block = 0x03 };
// First body byte of a debug_items record; it fixes the item layout, so symbols and lines never
// share a record.
enum : std::uint8_t { local_symbols = 0x00, line_numbers = 0x03 };

// The record length counts the body and the checksum and has 16 bits.
constexpr std::size_t max_body = 0xFFFF - 1;
// A name is a length byte and at most that many characters.
constexpr std::size_t max_name = 0xFF;

class OmfRecord {
 public:
  explicit OmfRecord(std::uint8_t type) : type_(type) {}

  OmfRecord& byte(std::uint8_t b) {
    body_.push_back(static_cast<char>(b));
    return *this;
  }
  // Low byte first, and bits above 16 are dropped: 0x1234 goes out as 0x34, 0x12.
  OmfRecord& word(std::uint32_t w) {
    return byte(static_cast<std::uint8_t>(w)).byte(static_cast<std::uint8_t>(w >> 8));
  }
  OmfRecord& bytes(std::string_view b) {
    body_ += b;
    return *this;
  }
  OmfRecord& name(std::string_view n) {
    // Cut before the length byte is taken, so that byte cannot wrap: 300 characters become 255.
    n = n.substr(0, max_name);
    return byte(static_cast<std::uint8_t>(n.size())).bytes(n);
  }
  std::size_t size() const { return body_.size(); }

  void write(std::ostream& out) const {
    const std::size_t length = body_.size() + 1;
    std::string head{static_cast<char>(type_), static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
    unsigned sum = 0;
    for (char c : head + body_) sum += static_cast<std::uint8_t>(c);
    // Brings the sum of all the record's bytes, this one included, to 0 modulo 256: a sum of 0x1F3
    // gives 0x0D. The outer mask turns 0x100 into 0 when the low byte is already 0.
    out << head << body_ << static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF);
  }

 private:
  std::uint8_t type_;
  std::string body_;
};

std::string upper(std::string_view text) {
  std::string u(text);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

void open_omf(std::ostream& out, std::string_view module_name) {
  OmfRecord(module_header).name(upper(module_name)).byte(0xFF).byte(0x00).write(out);
}

void close_omf(std::ostream& out, std::string_view module_name, std::int32_t banks_used) {
  OmfRecord(module_end)
      .name(upper(module_name))
      .byte(0)
      .byte(0)
      .byte(static_cast<std::uint8_t>(banks_used))
      .byte(0)
      .write(out);
}

void open_scope(std::ostream& out, std::string_view name) {
  OmfRecord(scope_definition).byte(begin_module_block).name(upper(name)).write(out);
}

void close_scope(std::ostream& out, std::string_view name) {
  OmfRecord(scope_definition).byte(end_module_block).name(upper(name)).write(out);
}

// Usage byte of a symbol item by symbol-table type; -1: not written (undefined,
// A, register, macro).
int usage_of(std::uint8_t type) {
  // Indexed by the type code, so the entries must keep the codes' order: code 3 gives 4, code 11
  // gives 5, and codes from 12 on fall outside and give -1.
  static const int usage[] = {-1,          -1,          -1,          /*BIT*/ 4, /*CODE*/ 0,  /*DATA*/ 2, /*EDATA*/ 6,
                              /*IDATA*/ 3, /*FDATA*/ 7, /*XDATA*/ 1, -1,        /*NUMBER*/ 5};
  return type < std::size(usage) ? usage[type] : -1;
}

// Symbols are gathered until their items pass 1023 bytes. An item takes 6 bytes and up to 255 of
// name, so a body has at most 1 + 1023 + 261 = 1285 bytes, far below max_body.
void dump_symbols(std::ostream& out, const std::vector<OmfSymbol>& symbols) {
  constexpr std::size_t gather_limit = 1023;
  OmfRecord record(debug_items);
  record.byte(local_symbols);
  std::size_t items = 0;
  for (const OmfSymbol& s : symbols) {
    const int usage = usage_of(s.type);
    if (usage < 0) continue;
    const std::size_t before = record.size();
    record.byte(0x00)
        .byte(static_cast<std::uint8_t>(usage))
        .word(static_cast<std::uint32_t>(s.value))
        .byte(0x00)
        .name(s.name);
    items += record.size() - before;
    if (items > gather_limit) {
      record.write(out);
      record = OmfRecord(debug_items);
      record.byte(local_symbols);
      items = 0;
    }
  }
  if (items > 0) record.write(out);
}

void dump_lines(std::ostream& out, const std::vector<SourceLines>& files) {
  constexpr std::size_t item_size = 5;
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    open_scope(out, file->file_name);
    // One record per file unless its table passes the record length: then several.
    OmfRecord record(debug_items);
    record.byte(line_numbers);
    for (auto e = file->entries.rbegin(); e != file->entries.rend(); ++e) {
      // Checked ahead of adding: 13106 items make a body of 1 + 65530 = 65531 bytes, and one more
      // would pass 65534. The entry in hand then opens the new record, so a split leaves no empty
      // one.
      if (record.size() + item_size > max_body) {
        record.write(out);
        record = OmfRecord(debug_items);
        record.byte(line_numbers);
      }
      record.byte(0x00).word(static_cast<std::uint32_t>(e->address)).word(static_cast<std::uint32_t>(e->line));
    }
    record.write(out);
    close_scope(out, file->file_name);
  }
}

// Every run of written positions as content records at its image position; a
// run longer than one record carries goes on in the next.
void dump_data(std::ostream& out, const MemoryImage& image, std::uint8_t segment_id) {
  // The segment byte and the address word take 3 bytes, which leaves 65531 for data. A fully
  // written image of 65536 bytes thus gives one record at 0 and one of 5 bytes at 0xFFFB.
  constexpr std::int32_t max_data = static_cast<std::int32_t>(max_body) - 3;
  const std::int32_t size = image.size();
  for (std::int32_t p = static_cast<std::int32_t>(image.next_written(0)); p < size;
       p = static_cast<std::int32_t>(image.next_written(p))) {
    OmfRecord record(content);
    record.byte(segment_id).word(static_cast<std::uint32_t>(p));
    for (std::int32_t n = 0; n < max_data && p < size && image.written_at(p); ++n) record.byte(image.byte_at(p++));
    record.write(out);
  }
}

}  // namespace

// The scopes follow one another and are not nested: the module's scope with the symbols is closed
// before the first file's scope opens. Content records carry segment 0 for code and 1 for flash
// data.
void write_omf(std::ostream& out, std::string_view module_name, bool debug, std::int32_t banks_used,
               const std::vector<OmfSymbol>& symbols, const std::vector<SourceLines>& files, const MemoryImage& code,
               const MemoryImage& fdata) {
  open_omf(out, module_name);
  if (debug) {
    open_scope(out, module_name);
    dump_symbols(out, symbols);
    close_scope(out, module_name);
    dump_lines(out, files);
  }
  dump_data(out, code, 0);
  dump_data(out, fdata, 1);
  close_omf(out, module_name, banks_used);
}

bool dump_omf(const std::string& file_name, std::string_view module_name, bool debug, std::int32_t banks_used,
              const std::vector<OmfSymbol>& symbols, const Environment& env) {
  return write_file(file_name, env, env.console.out, [&](std::ostream& out) {
    write_omf(out, module_name, debug, banks_used, symbols, filelist, code_image(), fdata_image());
    return std::string();
  });
}
