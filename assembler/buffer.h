// Memory images filled in pass 2 and the object-file writers that dump them.
//
// Two process-wide images exist: the code image (CSEG) and the flash-data image
// (FSEG). Every byte remembers whether it was written, so a position is never
// written twice and the writers can tell code from gaps. The code image's address
// is a plain position; the flash-data image takes the addresses of the chip's flash
// data memory, each modulo its size (where that memory lies above the image, at the
// ERAM size). Any other address lies outside the image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.h"
#include "environment.h"

// What a write into an image did. `outside` means the position lies before the
// image or past its end: nothing was stored and the caller reports the source
// error (outside_code_message); `overlap` means the position was written before
// and keeps its first value.
enum class WriteResult { stored, overlap, outside };

inline constexpr const char* outside_code_message = "Address outside code memory";

// The addresses from `begin` up to `end` that a folding image (the flash-data image)
// takes, each at its position modulo its size: those of the memory its segment maps.
struct Folded {
  std::int64_t begin;
  std::int64_t end;
};

// Where flash data lands in the output: the run of image positions that begins at
// `start` (modulo the size), the memory's first byte, goes to output address `offset`
// onwards. An offset below 0 puts the memory's first bytes before address 0.
struct Placement {
  std::int64_t offset = 0;
  std::int64_t start = 0;
};

class MemoryImage {
 public:
  // An image takes the addresses of its positions.
  explicit MemoryImage(std::int32_t size = 0);
  MemoryImage(std::int32_t size, Folded folded);

  std::int32_t size() const { return size_; }
  std::int64_t address() const { return address_; }
  void set_address(std::int64_t address);

  // Each write advances the address by the number of positions it covers,
  // whatever the outcome.
  WriteResult put_byte(std::uint8_t value);
  // High byte first; the low byte is stored only when the high byte was.
  WriteResult put_word(std::uint16_t value);
  WriteResult put_string(std::string_view text);

  // Position in the image for an address, or -1 when the address lies outside (before
  // 0, past the image, beside the addresses it folds, or where its placement would put
  // it before address 0).
  std::int64_t position(std::int64_t address) const;
  // Where the image will be written: it takes no byte that would land before address 0
  // (a placement moves bytes, it never folds one to another end of the file).
  void land(Placement placement);
  bool written(std::int64_t address) const;
  std::uint8_t byte(std::int64_t address) const;  // 0 outside the image
  // The same by position, as the writers walk the image: false and 0 outside it.
  bool written_at(std::int64_t position) const;
  std::uint8_t byte_at(std::int64_t position) const;

  // A statement whose line is rejected after it stored bytes takes them back, so that
  // the image keeps only what the location counter moved over: begin_statement before
  // its first write, end_statement after its line.
  void begin_statement();
  void end_statement(bool keep);

  std::int32_t written_count() const;
  // The first written position at or after `position`, or size() when there is none.
  // The writers step over the gaps of an image with these, not a position at a time.
  std::int64_t next_written(std::int64_t position) const;
  // The last written position before `end`, or -1 when there is none.
  std::int64_t last_written_before(std::int64_t end) const;

 private:
  struct Release {
    void operator()(std::uint8_t* block) const { std::free(block); }
  };
  std::uint8_t* flags() const { return storage_.get() + size_; }

  // The bytes, then their written flags (1 written, 0 not), in one zero-filled block:
  // a block this large comes zeroed from the system, so the pages a program never
  // writes are never touched.
  std::unique_ptr<std::uint8_t[], Release> storage_;
  std::int32_t size_ = 0;
  std::int64_t address_ = 0;
  std::int64_t begin_ = 0;     // the first address it takes
  std::int64_t end_ = 0;       // the first address past those it takes
  Placement landing_;          // where it will be written
  std::int64_t lowest_ = 0;    // the lowest written position, when highest_ >= 0
  std::int64_t highest_ = -1;  // the highest written position, -1 before the first
  // The statement being written: the positions it stored and the bounds before it.
  bool in_statement_ = false;
  std::vector<std::int64_t> statement_stores_;
  std::int64_t lowest_before_ = 0;
  std::int64_t highest_before_ = -1;
};

// The process-wide images, valid from init_buffers until free_buffers. Before
// the first init_buffers (pass 1) both are empty and refuse every write.
MemoryImage& code_image();
MemoryImage& fdata_image();

// The flash-data image folds the addresses of `fdata_memory`, the chip's flash data
// memory in the FSEG address space.
void init_buffers(std::int32_t code_size, std::int32_t fdata_size, Folded fdata_memory);
void free_buffers();

void set_addr(std::int64_t address);
void set_daddr(std::int64_t address);
WriteResult set_byte(std::uint8_t value);
WriteResult set_word(std::uint16_t value);
WriteResult set_string(std::string_view text);
WriteResult set_dbyte(std::uint8_t value);
WriteResult set_dword(std::uint16_t value);
WriteResult set_dstring(std::string_view text);
std::uint8_t get_byte(std::int64_t position);
std::uint8_t get_dbyte(std::int64_t address);

// Which images an object file holds.
enum class ImageKind { code = 0, fdata = 1, unified = 2 };

enum class MemStyle { generic = 0, memh = 1 };

// Stream writers: the file content, byte for byte (lines end in CR LF).
void write_hex(std::ostream& out, const MemoryImage& code, const MemoryImage& fdata, ImageKind kind,
               Placement placement);
// False when an address does not fit the widest record (24 bits): nothing is written.
bool write_srec(std::ostream& out, const MemoryImage& code, const MemoryImage& fdata, ImageKind kind,
                Placement placement);
void write_bin(std::ostream& out, const MemoryImage& code, const MemoryImage& fdata, ImageKind kind,
               Placement placement, std::uint8_t fill);
void write_mem(std::ostream& out, const MemoryImage& code, const MemoryImage& fdata, ImageKind kind,
               Placement placement, MemStyle style);
// The first output address at which a unified file would hold a code byte and a flash-data
// byte; none when their bytes stand apart.
std::optional<std::int64_t> shared_address(const MemoryImage& code, const MemoryImage& fdata, Placement placement);

// Writes `name` in the run's file system through `writer`; true when it was written
// whole. A file that cannot be made is reported ("I/O ERROR" and the system's reason
// on the console's error stream, the rest on `complaints`); so is a writer's refusal
// (a non-empty text) or a failed write, and the name keeps what it held.
bool write_file(const std::string& name, const Environment& env, std::FILE* complaints,
                const std::function<std::string(std::ostream&)>& writer);

// File writers over the process-wide images; false when the file could not be written
// (it is reported, and assembly goes on).
bool dump_hex(const std::string& name, ImageKind kind, Placement placement, const Environment& env = {});
bool dump_srec(const std::string& name, ImageKind kind, Placement placement, const Environment& env = {});
bool dump_bin(const std::string& name, ImageKind kind, Placement placement, std::uint8_t fill,
              const Environment& env = {});
bool dump_mem(const std::string& name, ImageKind kind, Placement placement, MemStyle style,
              const Environment& env = {});

// ".omf", ".mem", ".hex", ".srec" or ".bin" for a FileType; empty for an unknown one.
std::string object_extension(std::uint8_t file_type);
// The flash-data file beside the object file: base + ".dat" + the extension.
std::string data_file_name(const std::string& base, std::uint8_t file_type);

// What decides where flash data lands in the object files.
struct PlacementSettings {
  bool unified = false;
  bool mapfseg_set = false;    // bit 0 of the tri-state
  bool fseg_physical = false;  // bit 0 of the tri-state
  bool fdata_at_eram = false;  // the device maps flash data at its ERAM size
  std::int32_t fseg_offset = 0;
  std::int32_t fseg_start = 0;
  std::int32_t dev_code_size = 0;
  std::int32_t dev_eram_size = 0;
};

// Start and offset of the flash data: the byte at FSEG address fseg_start (its position,
// when physical) lands at fseg_offset, or at the code size in a unified file without a
// mapping, and each other byte as far from it as it lies in the memory.
Placement place_fdata(const PlacementSettings& settings);
// The same, with the placement warnings printed on standard output.
Placement fdata_placement(const PlacementSettings& settings, const Console& console = {});

struct ObjectRequest {
  std::uint8_t file_type = FT_INTEL;  // FileType
  bool unified = false;
  // A separate flash-data file: pass 2 counted flash-data bytes, or the command line named it.
  bool data_file = false;
  std::string object_name;
  std::string data_name;
  Placement placement;
};

// The end of assembly: the object file (code, or code and flash data when
// unified) and the flash-data file, in the requested format. OMF-51 writes
// nothing here. False when a file could not be written.
bool write_object_files(const ObjectRequest& request, const Environment& env = {});
