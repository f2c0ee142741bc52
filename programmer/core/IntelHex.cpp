#include "IntelHex.h"

#include "Clock.h"
#include "MessageBoxes.h"
#include "ProgState.h"
#include "WholeFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

HexUi SilentUi;
HexUi* CurrentUi = &SilentUi;

// --- reading ---------------------------------------------------------------

constexpr std::array<std::int8_t, 256> MakeHexDigitTable() {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<std::int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<std::int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<std::int8_t>(c - 'a' + 10);
  return table;
}
constexpr auto HexDigitValue = MakeHexDigitTable();

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimLine(std::string_view s) {
  while (!s.empty() && IsBlankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

// Lines end at CR, LF or CR LF; a break at the very end adds no empty line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const auto end = rest_.find_first_of("\r\n");
    line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
      rest_.remove_prefix(end + (crlf ? 2 : 1));
    }
    return true;
  }

 private:
  std::string_view rest_;
};

int CountLines(std::string_view text) {
  LineReader reader(text);
  std::string_view line;
  int count = 0;
  while (reader.Next(line)) ++count;
  return count;
}

enum RecordType : std::uint8_t {
  RecData = 0x00,
  RecEndOfFile = 0x01,
  RecExtendedSegmentAddress = 0x02,
  RecExtendedLinearAddress = 0x04,
};

// One record: count, address high and low, type, data, checksum.
struct Record {
  std::array<std::uint8_t, 260> Bytes;
  std::uint8_t Count() const { return Bytes[0]; }
  std::uint16_t Address() const { return static_cast<std::uint16_t>(Bytes[1] << 8 | Bytes[2]); }
  std::uint8_t Type() const { return Bytes[3]; }
  const std::uint8_t* Data() const { return &Bytes[4]; }
};

// The shortest line that can hold a record: the colon, count, address, type and checksum.
constexpr std::size_t ShortestRecordLine = 11;

std::uint8_t ByteAt(std::string_view digits, std::size_t i) {
  return static_cast<std::uint8_t>(HexDigitValue[static_cast<unsigned char>(digits[2 * i])] << 4 |
                                   HexDigitValue[static_cast<unsigned char>(digits[2 * i + 1])]);
}

// The fields before a record's checksum in their order, each with its number of digits (the
// data's: twice the count) and the reason for a line that breaks off in it.
struct RecordField {
  std::size_t Digits;
  bool IsData;
  const char* CutReason;
};
constexpr RecordField FieldsBeforeChecksum[] = {
    {2, false, HexCutInCount},
    {4, false, HexCutInAddress},
    {2, false, HexCutInType},
    {0, true, HexCutInData},
};

// Where a line of hexadecimal digits too short for a record breaks off: in the field its first
// missing digit belongs to (a field of which nothing is there too). Its count is known once both
// of its digits are.
const char* WhereLineBreaksOff(std::string_view digits) {
  const std::size_t dataDigits = digits.size() >= 2 ? 2 * std::size_t{ByteAt(digits, 0)} : 0;
  std::size_t end = 0;
  for (const RecordField& field : FieldsBeforeChecksum) {
    end += field.IsData ? dataDigits : field.Digits;
    if (digits.size() < end) return field.CutReason;
  }
  return HexCutInChecksum;  // every field before it is whole
}

// Checks the line's form and decodes it; the reason on failure, else nullptr.
const char* DecodeRecord(std::string_view line, Record& record) {
  if (line.empty() || line.front() != ':') return HexNoColon;
  const auto digits = line.substr(1);
  if (std::any_of(digits.begin(), digits.end(),
                  [](char c) { return HexDigitValue[static_cast<unsigned char>(c)] < 0; }))
    return HexBadDigit;
  if (line.size() < ShortestRecordLine) return WhereLineBreaksOff(digits);
  const std::size_t count = ByteAt(digits, 0);
  if (line.size() != 2 * count + ShortestRecordLine) return HexBadLength;
  const std::size_t total = count + 5;
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < total; ++i) {
    record.Bytes[i] = ByteAt(digits, i);
    sum = static_cast<std::uint8_t>(sum + record.Bytes[i]);
  }
  if (sum != 0) return HexBadChecksum;
  return nullptr;
}

// Where data records go. Addresses are linear: the base plus the record's offset plus the
// byte's index, so a record may run on across a 64 KiB boundary. The base is the last
// address record's: a type 04's value times 65536, a type 02's (segment) times 16, as the
// program's own DATA files begin with segment 0. Records that end beyond the image are
// dropped (for the DATA image that is every record behind a non-zero base of 64 KiB or
// more); what lies at or beyond the chip's size, dropped or not, is noted for the reader's
// box.
class ImageTarget {
 public:
  ImageTarget(std::span<std::uint8_t> image, std::uint64_t fit)
      : image_(image), fit_(std::min<std::uint64_t>(fit, image.size())) {}

  // The ranges in address order, those that overlap or meet joined.
  std::vector<HexSpan> Beyond() const {
    std::vector<HexSpan> spans = beyond_;
    std::sort(spans.begin(), spans.end(), [](const HexSpan& a, const HexSpan& b) { return a.First < b.First; });
    std::vector<HexSpan> joined;
    for (const HexSpan& span : spans) {
      if (!joined.empty() && Touch(joined.back(), span)) Join(joined.back(), span);
      else joined.push_back(span);
    }
    return joined;
  }

  bool Within() const { return within_; }

  const char* Apply(const Record& record) {
    switch (record.Type()) {
      case RecData: return StoreData(record);
      case RecExtendedSegmentAddress: return SetBase(record, 4);
      case RecExtendedLinearAddress: return SetBase(record, 16);
      default: return nullptr;  // end of file and start records change nothing
    }
  }

 private:
  const char* StoreData(const Record& record) {
    const std::uint32_t count = record.Count();
    if (count == 0) return nullptr;
    const std::uint64_t start = base_ + record.Address();
    const std::uint64_t last = start + count - 1;
    if (last > 0xFFFFFFFF) return HexAddressWraps;
    const bool stored = last < image_.size();
    if (stored) std::copy_n(record.Data(), count, image_.begin() + static_cast<std::ptrdiff_t>(start));
    if (last >= fit_) NoteBeyond({std::max(start, fit_), last});
    within_ = within_ || (stored && start < fit_);
    return nullptr;
  }

  // Records mostly follow one another: one that continues the last range lengthens it.
  void NoteBeyond(const HexSpan& span) {
    if (!beyond_.empty() && Touch(beyond_.back(), span)) Join(beyond_.back(), span);
    else beyond_.push_back(span);
  }

  // The record's two data bytes, most significant first, shifted into place.
  const char* SetBase(const Record& record, unsigned shift) {
    if (record.Count() < 2) return HexBadLength;  // its address would lie past the line's end
    base_ = (std::uint64_t{record.Data()[0]} << 8 | record.Data()[1]) << shift;
    return nullptr;
  }

  static bool Touch(const HexSpan& a, const HexSpan& b) { return b.First <= a.Last + 1 && a.First <= b.Last + 1; }
  static void Join(HexSpan& into, const HexSpan& span) {
    into.First = std::min(into.First, span.First);
    into.Last = std::max(into.Last, span.Last);
  }

  std::span<std::uint8_t> image_;
  std::uint64_t fit_;
  std::uint64_t base_ = 0;
  std::vector<HexSpan> beyond_;
  bool within_ = false;
};

// Text that is no 8-bit text, told by its byte order mark, or without one by the NULs that
// share the first colon's code unit (a UTF-16 unit of an ASCII character has one zero byte,
// a UTF-32 unit three: after the character in little-endian order, before it in big-endian,
// the unit starting at a multiple of its width). The longer marks and units come first:
// UTF-32's begin as UTF-16's do.
struct EncodingMark {
  std::string_view Mark;
  const char* Name;
};
struct EncodingUnit {
  std::size_t Width;
  bool LittleEndian;
  const char* Name;
};
using namespace std::string_view_literals;
constexpr const char* Utf32Little = "UTF-32 (little-endian)";
constexpr const char* Utf32Big = "UTF-32 (big-endian)";
constexpr const char* Utf16Little = "UTF-16 (little-endian)";
constexpr const char* Utf16Big = "UTF-16 (big-endian)";
constexpr EncodingMark EncodingMarks[] = {
    {"\xEF\xBB\xBF"sv, "UTF-8 with a byte order mark"},
    {"\xFF\xFE\0\0"sv, Utf32Little},
    {"\0\0\xFE\xFF"sv, Utf32Big},
    {"\xFF\xFE"sv, Utf16Little},
    {"\xFE\xFF"sv, Utf16Big},
};
constexpr EncodingUnit EncodingUnits[] = {
    {4, true, Utf32Little},
    {4, false, Utf32Big},
    {2, true, Utf16Little},
    {2, false, Utf16Big},
};

bool ColonUnitIs(std::string_view text, std::size_t colon, const EncodingUnit& unit) {
  const std::size_t zeros = unit.Width - 1;
  if (!unit.LittleEndian && colon < zeros) return false;
  const std::size_t first = unit.LittleEndian ? colon : colon - zeros;
  if (first % unit.Width != 0 || first + unit.Width > text.size()) return false;
  const std::string_view rest = text.substr(unit.LittleEndian ? colon + 1 : first, zeros);
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c == '\0'; });
}

const char* NonAsciiEncoding(std::string_view text) {
  for (const EncodingMark& mark : EncodingMarks)
    if (text.starts_with(mark.Mark)) return mark.Name;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return nullptr;
  for (const EncodingUnit& unit : EncodingUnits)
    if (ColonUnitIs(text, colon, unit)) return unit.Name;
  return nullptr;
}

// Lets window messages run once HexPumpSeconds have passed by the front end's clock since
// the last time (or the start). The clock is looked at once HexClockBytes of lines were read
// since the last look: a look a line made a file of blank lines four times slower to read.
class MessagePump {
 public:
  explicit MessagePump(HexUi& ui) : ui_(ui), clock_(ui.ReaderClock()), next_(clock_.Seconds() + HexPumpSeconds) {}
  void AfterLine(std::size_t Bytes) {
    unlooked_ += Bytes;
    if (unlooked_ < HexClockBytes) return;
    unlooked_ = 0;
    const double now = clock_.Seconds();
    if (now < next_) return;
    ui_.ProcessMessages();
    next_ = now + HexPumpSeconds;
  }

 private:
  HexUi& ui_;
  TClock& clock_;
  double next_;
  std::size_t unlooked_ = 0;
};

bool PathExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0;
}

// Upper-case hexadecimal, at least four digits.
std::string AddressText(std::uint64_t address) {
  std::string text;
  for (int digit = 0; digit < 4 || address != 0; ++digit, address >>= 4)
    text.insert(text.begin(), "0123456789ABCDEF"[address & 15]);
  return text;
}

bool IsFolder(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Named one by one, so a gap between them is not taken for data; a file scattered over the
// whole image is named by its first ranges and where the last one ends.
std::string RangesText(const std::vector<HexSpan>& spans) {
  constexpr std::size_t Shown = 8;
  std::string text;
  for (std::size_t k = 0; k < std::min(spans.size(), Shown); ++k)
    text += (k == 0 ? "" : ", ") + AddressText(spans[k].First) + "-" + AddressText(spans[k].Last);
  if (spans.size() > Shown)
    text += " and " + std::to_string(spans.size() - Shown) + " more ranges up to " + AddressText(spans.back().Last);
  return text;
}

// The file name, where the data lies and what it means for the user.
std::string BeyondText(const std::string& fileName, HexImageKind kind, std::uint64_t chipSize,
                       const std::vector<HexSpan>& spans) {
  const std::string memory = kind == HexImageKind::Code ? "CODE" : "DATA";
  const std::string chip = chipSize == 0 ? "the chip, which has no " + memory
                                         : "the " + std::to_string(chipSize) + " bytes of " + memory + " the chip has";
  return fileName + "\r\nData at " + RangesText(spans) + " lies beyond " + chip +
         ":\r\nit is not programmed, and saving the image does not keep it.";
}

HexParseResult ReadHexFile(const std::string& fileName, HexImageKind kind, std::span<std::uint8_t> image,
                           std::uint64_t chipSize) {
  if (IsFolder(fileName)) return {false, 0, HexIsFolder, {}};
  std::string text, reason;
  const TFileRead read = ReadWholeFile(fileName, text, reason, HexMostBytes);
  if (read == TFileRead::Failed) throw EHexFileError("Cannot open file \"" + fileName + "\". " + reason);
  if (read == TFileRead::Missing) return {false, 0, HexFileNotFound, {}};
  if (read == TFileRead::TooLarge) return {false, 0, HexTooLarge, {}};
  return ParseHex(text, kind, image, chipSize);
}

HexLoadResult LoadHex(const std::string& fileName, HexImageKind kind, std::span<std::uint8_t> image,
                      std::uint64_t chipSize, const HexLoadKnown& known) {
  std::vector<std::uint8_t> copy(image.size(), 0xFF);
  if (!ClearBuffersOnLoad) std::copy(image.begin(), image.end(), copy.begin());
  const HexParseResult result = ReadHexFile(fileName, kind, copy, chipSize);
  if (!result.Ok) {
    // Named, as the box of data beyond the chip is: a file the history gave, or one of two
    // loaded together (Ctrl+R), is told apart.
    if (!known || known({})) ShowErrorBox(nullptr, fileName + "\r\n" + HexErrorMessage(result));
    return {};
  }
  std::copy(copy.begin(), copy.end(), image.begin());
  const HexLoadResult loaded{true, !result.Beyond.empty(), result.Within};
  const bool tell = !known || known(loaded);
  if (loaded.Beyond && tell)
    ShowWarningBox(nullptr, BeyondText(fileName, kind, std::min<std::uint64_t>(chipSize, image.size()), result.Beyond),
                   "Attention!");
  return loaded;
}

// --- writing ---------------------------------------------------------------

class HexTextWriter {
 public:
  explicit HexTextWriter(std::size_t records) { text_.reserve(records * 45 + 64); }

  void Record(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
    std::uint8_t sum = 0;
    text_ += ':';
    auto put = [&](std::uint8_t b) {
      static constexpr char digits[] = "0123456789ABCDEF";
      text_ += digits[b >> 4];
      text_ += digits[b & 15];
      sum = static_cast<std::uint8_t>(sum + b);
    };
    put(static_cast<std::uint8_t>(data.size()));
    put(static_cast<std::uint8_t>(address >> 8));
    put(static_cast<std::uint8_t>(address));
    put(type);
    for (auto b : data) put(b);
    put(static_cast<std::uint8_t>(-sum));
    text_ += "\r\n";
  }

  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

constexpr std::size_t BytesPerRecord = 16;

void WriteDataRecords(HexTextWriter& writer, std::span<const std::uint8_t> image, bool linearAddresses) {
  std::uint32_t lastUpper = 0;
  for (std::size_t k = 0; k < image.size() / BytesPerRecord; ++k) {
    const auto address = static_cast<std::uint32_t>(k * BytesPerRecord);
    const std::uint32_t upper = address >> 16;
    if (linearAddresses && (k == 0 || upper != lastUpper)) {
      const std::array<std::uint8_t, 2> base{static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
      writer.Record(RecExtendedLinearAddress, 0, base);
      lastUpper = upper;
    }
    writer.Record(RecData, static_cast<std::uint16_t>(address), image.subspan(k * BytesPerRecord, BytesPerRecord));
  }
  writer.Record(RecEndOfFile, 0, {});
}

// Through a temporary file beside the old one, so a failure at any stage leaves it whole. The
// messages name the stage and the system's reason.
bool SaveHexText(const std::string& fileName, const std::string& text) {
  std::string reason;
  const TFileWrite stage = TryReplaceWholeFile(fileName, text, reason);
  switch (stage) {
    case TFileWrite::Written: return true;
    case TFileWrite::NotReplaced:
    case TFileWrite::Changed: break;
    case TFileWrite::NotCreated:
      if (PathExists(fileName)) break;
      [[fallthrough]];
    case TFileWrite::NotWritten: throw EHexFileError(DescribeFailedWrite(fileName, stage, reason));
  }
  ShowErrorBox(nullptr, std::string(HexCannotRewrite) + "\r\n" + DescribeFileWrite(stage, reason));
  return false;
}

template <std::size_t N>
std::span<const std::uint8_t> Prefix(const std::array<std::uint8_t, N>& image, std::uint32_t size) {
  return std::span<const std::uint8_t>(image).first(std::min<std::size_t>(size, N));
}

}  // namespace

HexUi* SetHexUi(HexUi* Ui) {
  auto* previous = CurrentUi == &SilentUi ? nullptr : CurrentUi;
  CurrentUi = Ui ? Ui : &SilentUi;
  return previous;
}

TClock& HexUi::ReaderClock() {
  static TSystemClock system;
  return system;
}

HexParseResult ParseHex(std::string_view Text, HexImageKind Kind, std::span<std::uint8_t> Image, std::uint64_t Fit) {
  if (const char* encoding = NonAsciiEncoding(Text))
    return {false, 0, std::string("File is ") + encoding + " text, not ASCII!", {}};
  HexUi& ui = *CurrentUi;
  const int lines = CountLines(Text);
  ui.SetGaugeMax(lines - 1);
  ui.SetGaugePosition(0);
  ImageTarget target(Image, Fit);
  std::optional<MessagePump> pump;
  if (Kind == HexImageKind::Data) pump.emplace(ui);
  LineReader reader(Text);
  HexParseResult result;
  Record record;
  std::string_view raw;
  bool anyRecord = false, ended = false;
  for (int number = 1; reader.Next(raw); ++number) {
    ui.SetGaugePosition(number - 1);
    if (pump) pump->AfterLine(raw.size() + 1);
    const auto line = TrimLine(raw);
    if (line.empty() || line.front() == ';') continue;
    const char* reason = DecodeRecord(line, record);
    if (!reason) reason = target.Apply(record);
    if (reason) {
      result = {false, number, reason, {}};
      break;
    }
    anyRecord = true;
    ended |= record.Type() == RecEndOfFile;
  }
  ui.SetGaugePosition(0);
  if (result.Ok && !anyRecord) result = {false, 0, HexNoRecords, {}};
  else if (result.Ok && !ended) result = {false, lines + 1, HexNoEndRecord, {}};
  if (result.Ok) {
    result.Beyond = target.Beyond();
    result.Within = target.Within();
  }
  return result;
}

std::string HexErrorMessage(const HexParseResult& Result) {
  return "Error at line " + std::to_string(Result.Line) + "\r\n" + Result.Reason;
}

const char* HexFileAbsence(const std::string& FileName) {
  if (IsFolder(FileName)) return HexIsFolder;
  return PathExists(FileName) ? nullptr : HexFileNotFound;
}

HexLoadResult LoadCodeHex(const std::string& FileName, std::uint64_t ChipSize, const HexLoadKnown& Known) {
  return LoadHex(FileName, HexImageKind::Code, CodeBuffer, ChipSize, Known);
}

HexLoadResult LoadDataHex(const std::string& FileName, std::uint64_t ChipSize, const HexLoadKnown& Known) {
  return LoadHex(FileName, HexImageKind::Data, DataBuffer, ChipSize, Known);
}

std::string FormatCodeHex(std::span<const std::uint8_t> Image) {
  HexTextWriter writer(Image.size() / BytesPerRecord);
  WriteDataRecords(writer, Image, true);
  return writer.Take();
}

std::string FormatDataHex(std::span<const std::uint8_t> Image) {
  HexTextWriter writer(Image.size() / BytesPerRecord);
  const std::array<std::uint8_t, 2> segmentZero{0, 0};
  writer.Record(RecExtendedSegmentAddress, 0, segmentZero);
  WriteDataRecords(writer, Image, false);
  return writer.Take();
}

bool SaveCodeHex(const std::string& FileName, std::uint32_t CodeSize) {
  return SaveHexText(FileName, FormatCodeHex(Prefix(CodeBuffer, CodeSize)));
}

bool SaveDataHex(const std::string& FileName, std::uint32_t DataSize) {
  return SaveHexText(FileName, FormatDataHex(Prefix(DataBuffer, DataSize)));
}
