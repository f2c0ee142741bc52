#include "buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <ostream>
#include <streambuf>

#include "text_format.h"

// ---------------------------------------------------------------- the image

MemoryImage::MemoryImage(std::int32_t size) : MemoryImage(size, Folded{0, size}) {}

MemoryImage::MemoryImage(std::int32_t size, Folded folded)
    : size_(size > 0 ? size : 0), begin_(folded.begin), end_(folded.end) {
  if (size_ == 0) return;
  storage_.reset(static_cast<std::uint8_t*>(std::calloc(2, static_cast<std::size_t>(size_))));
  if (!storage_) throw std::bad_alloc();
}

std::int64_t MemoryImage::position(std::int64_t address) const {
  if (size_ == 0 || address < begin_ || address >= end_) return -1;
  const std::int64_t p = address < size_ ? address : address % size_;
  return (p - landing_.start % size_ + size_) % size_ < -landing_.offset ? -1 : p;
}

void MemoryImage::land(Placement placement) { landing_ = placement; }

void MemoryImage::set_address(std::int64_t address) { address_ = address; }

bool MemoryImage::written(std::int64_t address) const { return written_at(position(address)); }

std::uint8_t MemoryImage::byte(std::int64_t address) const { return byte_at(position(address)); }

bool MemoryImage::written_at(std::int64_t p) const { return p >= 0 && p < size_ && flags()[p] != 0; }

std::uint8_t MemoryImage::byte_at(std::int64_t p) const { return p >= 0 && p < size_ ? storage_[p] : 0; }

WriteResult MemoryImage::put_byte(std::uint8_t value) {
  const std::int64_t p = position(address_);
  set_address(address_ + 1);
  if (p < 0) return WriteResult::outside;
  if (flags()[p]) return WriteResult::overlap;
  storage_[p] = value;
  flags()[p] = 1;
  if (in_statement_) statement_stores_.push_back(p);
  lowest_ = highest_ < 0 ? p : std::min(lowest_, p);
  highest_ = std::max(highest_, p);
  return WriteResult::stored;
}

void MemoryImage::begin_statement() {
  in_statement_ = true;
  statement_stores_.clear();
  lowest_before_ = lowest_;
  highest_before_ = highest_;
}

void MemoryImage::end_statement(bool keep) {
  in_statement_ = false;
  if (!keep) {
    for (std::int64_t p : statement_stores_) storage_[p] = flags()[p] = 0;
    lowest_ = lowest_before_;
    highest_ = highest_before_;
  }
  statement_stores_.clear();
}

// Outside wins over overlap: it is the error the user has to see first.
static WriteResult worse(WriteResult a, WriteResult b) {
  if (a == WriteResult::outside || b == WriteResult::outside) return WriteResult::outside;
  if (a == WriteResult::overlap || b == WriteResult::overlap) return WriteResult::overlap;
  return WriteResult::stored;
}

WriteResult MemoryImage::put_word(std::uint16_t value) {
  const WriteResult high = put_byte(static_cast<std::uint8_t>(value >> 8));
  if (high == WriteResult::stored) return put_byte(static_cast<std::uint8_t>(value));
  // The low byte is kept back, but the caller's counter still moves past it.
  const WriteResult low = position(address_) < 0 ? WriteResult::outside : WriteResult::overlap;
  set_address(address_ + 1);
  return worse(high, low);
}

WriteResult MemoryImage::put_string(std::string_view text) {
  WriteResult result = WriteResult::stored;
  for (char c : text) result = worse(result, put_byte(static_cast<std::uint8_t>(c)));
  return result;
}

std::int32_t MemoryImage::written_count() const {
  return static_cast<std::int32_t>(std::count(flags(), flags() + size_, 1));
}

std::int64_t MemoryImage::next_written(std::int64_t position) const {
  if (highest_ < position) return size();
  position = std::max(position, lowest_);
  const void* found = std::memchr(flags() + position, 1, static_cast<std::size_t>(highest_ + 1 - position));
  return static_cast<const std::uint8_t*>(found) - flags();
}

std::int64_t MemoryImage::last_written_before(std::int64_t end) const {
  for (std::int64_t p = std::min(end, highest_ + 1) - 1; p >= lowest_; --p)
    if (flags()[p]) return p;
  return -1;
}

// ---------------------------------------------------------------- process-wide images

static MemoryImage the_code_image;
static MemoryImage the_fdata_image;

MemoryImage& code_image() { return the_code_image; }
MemoryImage& fdata_image() { return the_fdata_image; }

void init_buffers(std::int32_t code_size, std::int32_t fdata_size, Folded fdata_memory) {
  the_code_image = MemoryImage(code_size);
  the_fdata_image = MemoryImage(fdata_size > 0 ? fdata_size : 8, fdata_memory);
}

void free_buffers() {
  the_code_image = MemoryImage();
  the_fdata_image = MemoryImage();
}

void set_addr(std::int64_t address) { the_code_image.set_address(address); }
void set_daddr(std::int64_t address) { the_fdata_image.set_address(address); }
WriteResult set_byte(std::uint8_t value) { return the_code_image.put_byte(value); }
WriteResult set_word(std::uint16_t value) { return the_code_image.put_word(value); }
WriteResult set_string(std::string_view text) { return the_code_image.put_string(text); }
WriteResult set_dbyte(std::uint8_t value) { return the_fdata_image.put_byte(value); }
WriteResult set_dword(std::uint16_t value) { return the_fdata_image.put_word(value); }
WriteResult set_dstring(std::string_view text) { return the_fdata_image.put_string(text); }
std::uint8_t get_byte(std::int64_t position) { return the_code_image.byte(position); }
std::uint8_t get_dbyte(std::int64_t address) { return the_fdata_image.byte(address); }

// ---------------------------------------------------------------- walks and records

namespace {

// One pass over an image: position (start + k) modulo the size goes to output
// address base + k, for k from 0 to size - 1; base is never below 0.
struct Walk {
  const MemoryImage* image;
  std::int64_t start;
  std::int64_t base;

  std::int64_t position(std::int64_t k) const { return image->size() > 0 ? (start + k) % image->size() : start + k; }
  bool written(std::int64_t k) const { return image->written_at(position(k)); }
  std::uint8_t byte(std::int64_t k) const { return image->byte_at(position(k)); }

  // The first written k at or after k, or the size when there is none: the
  // positions from start + k to the end, then those below start.
  std::int64_t next_written(std::int64_t k) const {
    const std::int64_t size = image->size();
    if (k >= size) return size;
    if (start + k < size) {
      const std::int64_t p = image->next_written(start + k);
      if (p < size) return p - start;
      k = size - start;
    }
    const std::int64_t p = image->next_written(start + k - size);
    return p < start ? p + size - start : size;
  }

  // The last written k, or -1 when there is none: positions below start come last.
  std::int64_t last_written() const {
    const std::int64_t size = image->size();
    if (const std::int64_t p = image->last_written_before(start); p >= 0) return p + size - start;
    const std::int64_t p = image->last_written_before(size);
    return p >= start ? p - start : -1;
  }
};

struct Record {
  std::int64_t address;
  std::uint8_t count;
  std::uint8_t bytes[16];
};

// Runs of up to 16 written bytes, each starting wherever a written run starts, handed
// to `visit` one at a time: a file's records are never all held at once.
template <typename Visit>
void for_each_record(const Walk& walk, Visit visit) {
  const std::int64_t size = walk.image->size();
  for (std::int64_t k = walk.next_written(0); k < size; k = walk.next_written(k)) {
    Record r{walk.base + k, 0, {}};
    while (r.count < 16 && k < size && walk.written(k)) r.bytes[r.count++] = walk.byte(k++);
    visit(r);
  }
}

// The walks an object file of the given kind holds, in file order. Flash data placed to
// begin before address 0 holds nothing there (the image took none of those bytes): its walk
// begins at address 0.
std::vector<Walk> walks_of(const MemoryImage& code, const MemoryImage& fdata, ImageKind kind, Placement placement) {
  const Walk code_walk{&code, 0, 0};
  const std::int64_t size = fdata.size();
  const std::int64_t start = placement.start - std::min<std::int64_t>(placement.offset, 0);
  const Walk fdata_walk{&fdata, size > 0 ? (start % size + size) % size : 0,
                        std::max<std::int64_t>(placement.offset, 0)};
  switch (kind) {
    case ImageKind::code: return {code_walk};
    case ImageKind::fdata: return {fdata_walk};
    case ImageKind::unified: return {code_walk, fdata_walk};
  }
  return {};
}

// A unified file that reaches past 64K leads with an upper-address HEX record
// and takes 24-bit S-records throughout.
bool unified_reaches_past_64k(const MemoryImage& code, const MemoryImage& fdata, Placement placement) {
  return std::int64_t{code.size()} + fdata.size() > 0x10000 || placement.offset + fdata.size() > 0xFFFF;
}

// Appends the two upper-case hex digits of the low byte of value.
void put_hex2(std::string& text, unsigned value) { append_hex(text, value & 0xFF, 2); }

std::string hex2(unsigned value) {
  std::string text;
  put_hex2(text, value);
  return text;
}

const char* const line_end = "\r\n";

// ---------------------------------------------------------------- Intel HEX

void hex_line(std::ostream& out, std::uint8_t type, std::uint16_t address, const std::uint8_t* bytes,
              std::uint8_t count) {
  std::string line = ":";
  for (unsigned head : {unsigned{count}, unsigned{address} >> 8, unsigned{address}, unsigned{type}})
    put_hex2(line, head);
  unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
  for (std::uint8_t i = 0; i < count; ++i) {
    put_hex2(line, bytes[i]);
    sum += bytes[i];
  }
  put_hex2(line, 0x100 - (sum & 0xFF));
  out << line << line_end;
}

// `upper` is the file's current upper address, kept across walks so a walk never
// relies on a record an earlier walk made stale. A run that crosses a 64K boundary is cut
// there: a record's 16-bit address wraps, and a reader would put its rest at the bottom of
// the same 64K.
void hex_walk(std::ostream& out, const Walk& walk, std::uint32_t& upper) {
  for_each_record(walk, [&](const Record& r) {
    for (std::uint8_t done = 0; done < r.count;) {
      const auto address = static_cast<std::uint32_t>(r.address + done);
      const auto count =
          static_cast<std::uint8_t>(std::min<std::uint32_t>(r.count - done, 0x10000 - (address & 0xFFFF)));
      if ((address >> 16) != upper) {
        upper = address >> 16;
        const std::uint8_t linear[2] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
        hex_line(out, 4, 0, linear, 2);
      }
      hex_line(out, 0, static_cast<std::uint16_t>(address), r.bytes + done, count);
      done = static_cast<std::uint8_t>(done + count);
    }
  });
}

// ---------------------------------------------------------------- Motorola S-records

void srec_line(std::ostream& out, char type, std::int64_t address, int address_bytes, const std::uint8_t* bytes,
               std::uint8_t count) {
  const unsigned length = address_bytes + count + 1;
  std::string line = {'S', type};
  put_hex2(line, length);
  unsigned sum = length;
  for (int shift = 8 * (address_bytes - 1); shift >= 0; shift -= 8) {
    const unsigned b = static_cast<unsigned>(address >> shift) & 0xFF;
    put_hex2(line, b);
    sum += b;
  }
  for (std::uint8_t i = 0; i < count; ++i) {
    put_hex2(line, bytes[i]);
    sum += bytes[i];
  }
  put_hex2(line, ~sum);
  out << line << line_end;
}

struct SrecWalk {
  Walk walk;
  bool wide;
};

}  // namespace

// ---------------------------------------------------------------- stream writers

void write_hex(std::ostream& out, const MemoryImage& code, const MemoryImage& fdata, ImageKind kind,
               Placement placement) {
  if (kind == ImageKind::unified && unified_reaches_past_64k(code, fdata, placement))
    out << ":020000040000FA" << line_end;
  std::uint32_t upper = 0;
  for (const Walk& walk : walks_of(code, fdata, kind, placement)) hex_walk(out, walk, upper);
  out << ":00000001FF" << line_end;
}

bool write_srec(std::ostream& out, const MemoryImage& code, const MemoryImage& fdata, ImageKind kind,
                Placement placement) {
  const bool unified_wide = kind == ImageKind::unified && unified_reaches_past_64k(code, fdata, placement);
  // The records are walked twice: their addresses decide the record type, and refuse
  // the file, before anything is written.
  std::vector<SrecWalk> walks;
  std::size_t count = 0;
  bool fits = true;
  for (const Walk& walk : walks_of(code, fdata, kind, placement)) {
    SrecWalk w{walk, walk.image->size() > 0x10000 || walk.base > 0xFFFF || unified_wide};
    for_each_record(walk, [&](const Record& r) {
      // Every byte's address, not only the record's first: a reader places each at the
      // record's address and its place in it.
      const std::int64_t last = r.address + r.count - 1;
      fits = fits && last <= 0xFFFFFF;
      // A 16-bit record cannot carry a higher address: such a walk takes 24-bit records.
      if (last > 0xFFFF) w.wide = true;
      ++count;
    });
    if (!fits) return false;
    walks.push_back(w);
  }

  out << "S0030000FC" << line_end;
  for (const SrecWalk& w : walks) {
    for_each_record(w.walk, [&](const Record& r) {
      srec_line(out, w.wide ? '2' : '1', r.address, w.wide ? 3 : 2, r.bytes, r.count);
    });
  }
  // Counts beyond 16 bits take the 24-bit count record.
  if (count > 0xFFFF) srec_line(out, '6', static_cast<std::int64_t>(count), 3, nullptr, 0);
  else srec_line(out, '5', static_cast<std::int64_t>(count), 2, nullptr, 0);

  bool s8 = false;
  switch (kind) {
    case ImageKind::code: s8 = code.size() > 0x10000; break;
    case ImageKind::fdata: s8 = fdata.size() > 0x10000 || placement.offset > 0xFFFF; break;
    case ImageKind::unified:
      s8 = std::int64_t{code.size()} + fdata.size() > 0x10000 || placement.offset > 0xFFFF;
      break;
  }
  out << (s8 ? "S804000000FB" : "S9030000FC") << line_end;
  return true;
}

namespace {

void put_fill(std::ostream& out, std::int64_t count, std::uint8_t fill) {
  char chunk[4096];
  std::memset(chunk, fill, sizeof chunk);
  while (count > 0) {
    const std::int64_t n = count < std::int64_t{sizeof chunk} ? count : std::int64_t{sizeof chunk};
    out.write(chunk, static_cast<std::streamsize>(n));
    count -= n;
  }
}

// The bytes a walk gives a binary file: from its first position through its last written one,
// at least one.
std::int64_t bin_extent(const Walk& walk) { return std::max<std::int64_t>(walk.last_written(), 0) + 1; }

void bin_walk(std::ostream& out, const Walk& walk, std::uint8_t fill) {
  const std::int64_t extent = bin_extent(walk);
  for (std::int64_t k = 0; k < extent; ++k) out.put(static_cast<char>(walk.written(k) ? walk.byte(k) : fill));
}

// Code and flash data whose bytes share the file from the flash data's offset on (the unified
// file refuses only bytes of both at one address): each address takes the byte written there.
void bin_merged(std::ostream& out, const Walk& code, const Walk& fdata, std::int64_t offset, std::uint8_t fill) {
  const std::int64_t code_end = bin_extent(code);
  const std::int64_t fdata_end = offset + bin_extent(fdata);
  for (std::int64_t a = 0; a < std::max(code_end, fdata_end); ++a) {
    if (a < code_end && code.written(a)) out.put(static_cast<char>(code.byte(a)));
    else if (a >= offset && a < fdata_end && fdata.written(a - offset))
      out.put(static_cast<char>(fdata.byte(a - offset)));
    else out.put(static_cast<char>(fill));
  }
}

}  // namespace

void write_bin(std::ostream& out, const MemoryImage& code, const MemoryImage& fdata, ImageKind kind,
               Placement placement, std::uint8_t fill) {
  const std::vector<Walk> walks = walks_of(code, fdata, kind, placement);
  const std::int64_t code_end = kind == ImageKind::fdata ? 0 : bin_extent(walks.front());
  if (kind == ImageKind::unified && walks.back().base < code_end) {
    bin_merged(out, walks.front(), walks.back(), walks.back().base, fill);
    return;
  }
  if (kind != ImageKind::fdata) bin_walk(out, walks.front(), fill);
  if (kind == ImageKind::code) return;
  put_fill(out, walks.back().base - code_end, fill);
  bin_walk(out, walks.back(), fill);
}

std::optional<std::int64_t> shared_address(const MemoryImage& code, const MemoryImage& fdata, Placement placement) {
  const std::vector<Walk> walks = walks_of(code, fdata, ImageKind::unified, placement);
  const Walk& code_walk = walks.front();
  const Walk& fdata_walk = walks.back();
  for (std::int64_t k = fdata_walk.next_written(0); k < fdata.size(); k = fdata_walk.next_written(k + 1)) {
    const std::int64_t address = fdata_walk.base + k;
    if (address >= 0 && address < code.size() && code_walk.written(address)) return address;
  }
  return std::nullopt;
}

void write_mem(std::ostream& out, const MemoryImage& code, const MemoryImage& fdata, ImageKind kind,
               Placement placement, MemStyle style) {
  for (const Walk& walk : walks_of(code, fdata, kind, placement)) {
    const char* format = "%04X";
    if (style == MemStyle::memh) format = walk.image->size() > 0x10000 || walk.base > 0xFFFF ? "@%06X" : "@%04X";
    for_each_record(walk, [&](const Record& r) {
      char address[24];
      std::snprintf(address, sizeof address, format, static_cast<unsigned>(r.address));
      out << address;
      for (std::uint8_t i = 0; i < r.count; ++i) out << ' ' << hex2(r.bytes[i]);
      out << line_end;
    });
  }
}

// ---------------------------------------------------------------- file writers

namespace {

// A stream buffer over a stdio file: the file's own buffer is the only one, so an
// object file is written as it is made, never held in memory whole.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    return std::fputc(ch, file_) == EOF ? traits_type::eof() : ch;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
  }

 private:
  std::FILE* file_;
};

}  // namespace

bool write_file(const std::string& name, const Environment& env, std::FILE* complaints,
                const std::function<std::string(std::ostream&)>& writer) {
  std::string reason;
  std::unique_ptr<OutputFile> file = open_output(env, name, reason);
  if (!file) {
    std::fprintf(env.console.err, "I/O ERROR: %s\n", reason.c_str());
    std::fprintf(complaints, "ERROR: Could not open %s for writing!\n", name.c_str());
    return false;
  }
  FileBuffer buffer(file->stream());
  std::ostream out(&buffer);
  const std::string refusal = writer(out);
  if (!refusal.empty()) {
    std::fprintf(complaints, "ERROR: %s, %s not written!\n", refusal.c_str(), name.c_str());
    return false;
  }
  // A write that failed stopped the writer: errno still holds its reason.
  if (!out.good()) reason = std::strerror(errno);
  if (!out.good() || !file->keep(reason)) {
    std::fprintf(env.console.err, "I/O ERROR: %s\n", reason.c_str());
    std::fprintf(complaints, "ERROR: Could not write %s!\n", name.c_str());
    return false;
  }
  return true;
}

namespace {

// An object file of the process-wide images through `write`. A unified file whose code and
// flash data have bytes at one address is refused: it would hold two bytes for one place,
// and a programmer would keep either.
bool dump(const std::string& name, ImageKind kind, Placement placement, const Environment& env, std::FILE* complaints,
          const std::function<std::string(std::ostream&)>& write) {
  return write_file(name, env, complaints, [&](std::ostream& out) {
    if (kind == ImageKind::unified) {
      if (const std::optional<std::int64_t> shared = shared_address(the_code_image, the_fdata_image, placement)) {
        char refusal[80];
        std::snprintf(refusal, sizeof refusal, "Code and flash data both at address %04llXH",
                      static_cast<unsigned long long>(*shared));
        return std::string(refusal);
      }
    }
    return write(out);
  });
}

}  // namespace

bool dump_hex(const std::string& name, ImageKind kind, Placement placement, const Environment& env) {
  return dump(name, kind, placement, env, env.console.err, [&](std::ostream& out) {
    write_hex(out, the_code_image, the_fdata_image, kind, placement);
    return std::string();
  });
}

bool dump_srec(const std::string& name, ImageKind kind, Placement placement, const Environment& env) {
  return dump(name, kind, placement, env, env.console.out, [&](std::ostream& out) {
    const bool fits = write_srec(out, the_code_image, the_fdata_image, kind, placement);
    return std::string(fits ? "" : "Addresses beyond 24 bits");
  });
}

bool dump_bin(const std::string& name, ImageKind kind, Placement placement, std::uint8_t fill, const Environment& env) {
  return dump(name, kind, placement, env, env.console.out, [&](std::ostream& out) {
    write_bin(out, the_code_image, the_fdata_image, kind, placement, fill);
    return std::string();
  });
}

bool dump_mem(const std::string& name, ImageKind kind, Placement placement, MemStyle style, const Environment& env) {
  return dump(name, kind, placement, env, env.console.out, [&](std::ostream& out) {
    write_mem(out, the_code_image, the_fdata_image, kind, placement, style);
    return std::string();
  });
}

// ---------------------------------------------------------------- object files of a run

std::string object_extension(std::uint8_t file_type) {
  static const char* const extensions[] = {".omf", ".mem", ".hex", ".srec", ".bin", ".mem"};
  return file_type < std::size(extensions) ? extensions[file_type] : "";
}

std::string data_file_name(const std::string& base, std::uint8_t file_type) {
  return base + ".dat" + object_extension(file_type);
}

Placement place_fdata(const PlacementSettings& s) {
  const bool code_sized = s.unified && !s.mapfseg_set;
  // The memory's first byte: at its first FSEG address, or at position 0 when the
  // memory is taken as it lies (physical) or lies from 0.
  const std::int64_t first = s.fdata_at_eram && !s.fseg_physical ? s.dev_eram_size : 0;
  const std::int64_t base = code_sized ? s.dev_code_size : s.fseg_offset;
  return {.offset = base + first - s.fseg_start, .start = first};
}

Placement fdata_placement(const PlacementSettings& s, const Console& console) {
  if (s.fdata_at_eram && !s.fseg_physical && s.fseg_start != 0 && s.fseg_start != s.dev_eram_size)
    std::fputs("WARNING: Wrong start to FSEG for this device\n", console.out);
  const Placement p = place_fdata(s);
  if (s.unified && p.offset < s.dev_code_size)
    std::fputs("WARNING: Unified FSEG may overlap CSEG space.\n", console.out);
  return p;
}

bool write_object_files(const ObjectRequest& r, const Environment& env) {
  auto write = [&](const std::string& name, ImageKind kind, Placement placement) {
    switch (r.file_type) {
      case FT_INTEL: return dump_hex(name, kind, placement, env);
      case FT_MOTOROLA: return dump_srec(name, kind, placement, env);
      case FT_BINARY: return dump_bin(name, kind, placement, 0xFF, env);
      case FT_GENERIC: return dump_mem(name, kind, placement, MemStyle::generic, env);
      case FT_MEMH: return dump_mem(name, kind, placement, MemStyle::memh, env);
      default: return true;  // OMF-51 has its own writer
    }
  };
  if (r.unified) return write(r.object_name, ImageKind::unified, r.placement);
  const bool code = write(r.object_name, ImageKind::code, Placement{});
  const bool fdata = !r.data_file || write(r.data_name, ImageKind::fdata, r.placement);
  return code && fdata;
}
