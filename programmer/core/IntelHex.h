// Intel HEX reader and writer of the CODE and DATA images.
//
// A reader parses into a private copy of the image and replaces the shared image
// only when the whole file was read without error. A writer writes a temporary
// file beside the target and replaces the target only once that file is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TClock;

// What the readers and writers show of themselves: the main window's progress
// gauge and its message pump, and the clock that times the pump. The default shows
// nothing and pumps nothing. Errors go to the error message box (ShowErrorBox).
class HexUi {
 public:
  virtual ~HexUi() = default;
  virtual void SetGaugeMax(int) {}
  virtual void SetGaugePosition(int) {}
  virtual void ProcessMessages() {}
  // The system's clock unless the front end has one of its own.
  virtual TClock& ReaderClock();
};

// The DATA reader lets pending window messages run once this much time has passed since it
// last did: the window stays alive, and a long file costs no more than its lines. It looks at
// the clock after each HexClockBytes of lines (at most that many lines), not at every line.
inline constexpr double HexPumpSeconds = 0.04;
inline constexpr std::size_t HexClockBytes = 4096;

// Installs the front end (nullptr: the silent default); returns the previous one.
HexUi* SetHexUi(HexUi* Ui);

// A file that exists but cannot be opened, or that cannot be created.
class EHexFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class HexImageKind {
  Code,
  Data,  // lets pending window messages run while it reads (HexPumpSeconds)
};

// Addresses (the base the last type 02 or 04 record set plus the record's) of the first and
// the last data byte of a range.
struct HexSpan {
  std::uint64_t First = 0, Last = 0;
  bool operator==(const HexSpan&) const = default;
};

struct HexParseResult {
  bool Ok = true;
  int Line = 0;        // 1-based number of the failing line; 0 for the file as a whole
  std::string Reason;  // the reason shown after the line number
  // The data that lies at or beyond the size the parse was given, whether the image holds it
  // or it was dropped: its ranges in address order, each as long as the data runs unbroken.
  std::vector<HexSpan> Beyond{};
  bool Within = false;  // some data lies below that size: the chip takes it
};

// Reasons a load fails with.
inline constexpr const char* HexFileNotFound = "File not found !";
inline constexpr const char* HexIsFolder = "This is a folder, not a file !";
inline constexpr const char* HexNoColon = "Line must begin with \":\" character!";
// A line that begins with ":" and is too short to hold any record (10 characters or fewer):
// the field in which it breaks off, the one its first missing digit belongs to.
inline constexpr const char* HexCutInCount = "Line too short: it breaks off in its byte count, before the checksum!";
inline constexpr const char* HexCutInAddress = "Line too short: it breaks off in its address, before the checksum!";
inline constexpr const char* HexCutInType = "Line too short: it breaks off in its record type, before the checksum!";
inline constexpr const char* HexCutInData = "Line too short: it breaks off in its data, before the checksum!";
inline constexpr const char* HexCutInChecksum = "Line too short: it breaks off in its checksum!";
inline constexpr const char* HexBadLength = "Line too short!";
inline constexpr const char* HexBadChecksum = "Checksum error!";
inline constexpr const char* HexBadDigit = "Invalid hexadecimal digit!";
inline constexpr const char* HexAddressWraps = "Record address wraps past FFFFFFFF!";
inline constexpr const char* HexNoRecords = "File holds no records!";         // at line 0
inline constexpr const char* HexNoEndRecord = "End of file record missing!";  // after the last line
inline constexpr const char* HexCannotRewrite = "Can not rewrite existing file!";
inline constexpr const char* HexTooLarge =
    "File larger than 256 MB: more than any image's HEX file holds!";  // at line 0

// The most a HEX file may hold. A whole 1 MB CODE image takes about 15 MB even in records of
// one byte each; a file past this is no image's, or one another program keeps appending to,
// whose reading would never end nor fit the program's memory.
inline constexpr std::uint64_t HexMostBytes = 256u * 1024 * 1024;

// Parses Intel HEX text into Image (whose size is the image's: 1 MiB for CODE, 64 KiB
// for DATA), advancing the gauge per line. Stops at the first failing line; the
// records before it may already be in Image. A text without any record, or without an end
// of file record (a file cut short at a line's end), fails: it is not a whole file; so does
// text in UTF-8 with a byte order mark, UTF-16 or UTF-32, naming its encoding. A data byte's
// address is the record's plus the base of the last type 02 (segment x 16) or type 04
// (x 65536) record. Data at or beyond Fit (the chip's memory) is noted in Beyond.
HexParseResult ParseHex(std::string_view Text, HexImageKind Kind, std::span<std::uint8_t> Image,
                        std::uint64_t Fit = UINT64_MAX);

// "Error at line " + n + "\r\n" + reason.
std::string HexErrorMessage(const HexParseResult& Result);

// Why no HEX file can be read by that name: HexFileNotFound, HexIsFolder, or nullptr when a
// file is there.
const char* HexFileAbsence(const std::string& FileName);

// What a load made of a file: false when the image did not take it.
struct HexLoadResult {
  bool Ok = false;
  bool Beyond = false;  // the file holds data the chip does not take (named in a box)
  bool Within = false;  // the file holds data the chip takes
  explicit operator bool() const { return Ok; }
};

// What a load made of the file, given before a box tells it: whatever ends the program while
// the box waits (the session's end) finds it counted. It answers whether the box tells it: a
// file nobody will use, loaded for a run that waits for nobody, is loaded without a word.
using HexLoadKnown = std::function<bool(const HexLoadResult& Result)>;

// Read FileName into CodeBuffer or DataBuffer; false (after the error box: the file's name,
// then HexErrorMessage) leaves the image exactly as it was, also for a name that is no file
// or a folder. Throws EHexFileError when the file exists but cannot be read. ChipSize is how
// much of the image the chip uses: data the file holds at or beyond it is never programmed
// nor saved, so a box names its ranges, and the result says so.
HexLoadResult LoadCodeHex(const std::string& FileName, std::uint64_t ChipSize = UINT64_MAX,
                          const HexLoadKnown& Known = {});
HexLoadResult LoadDataHex(const std::string& FileName, std::uint64_t ChipSize = UINT64_MAX,
                          const HexLoadKnown& Known = {});

// The Intel HEX text of an image (whole 16-byte records only), lines ending in CR LF.
std::string FormatCodeHex(std::span<const std::uint8_t> Image);
std::string FormatDataHex(std::span<const std::uint8_t> Image);

// Write the first CodeSize (DataSize) bytes of CodeBuffer (DataBuffer), the sizes
// the current chip form reports. False after "Can not rewrite existing file!" (and the
// stage and the system's reason) when the old file cannot be replaced, which leaves it
// untouched. Throws EHexFileError
// when the file cannot be created.
bool SaveCodeHex(const std::string& FileName, std::uint32_t CodeSize);
bool SaveDataHex(const std::string& FileName, std::uint32_t DataSize);
